#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/sdl/desktop.h"

namespace qv {
namespace {

// The real device opens on SDL's dummy driver and hands back to the silent one cleanly.
TEST(SdlAudioDeviceTest, OpensAndSwitchesBackToSilent) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  auto device = OpenSdlAudioDevice(22050);
  ASSERT_TRUE(device) << "the dummy driver always opens";
  EXPECT_STREQ(device->name(), "SDL");
  int rate = device->sampleRate();
  EXPECT_GT(rate, 0);
  AudioSystem& audio = Audio();
  audio.UseDevice(std::move(device));
  EXPECT_EQ(audio.mixer().sampleRate(), rate);
  audio.UseDevice(nullptr);
  EXPECT_STREQ(audio.device().name(), "silent");
  EXPECT_EQ(audio.mixer().sampleRate(), rate) << "voices keep their pace";
  audio.UseDevice(std::make_unique<NullAudioDevice>(44100));
  EXPECT_EQ(audio.mixer().sampleRate(), 44100);
}

}  // namespace
}  // namespace qv
