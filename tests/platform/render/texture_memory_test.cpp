#include <gtest/gtest.h>

#include "platform/render/render.h"

namespace qv {
namespace {

// Live totals follow a texture through its life: pixels, the opaque copy drawing asks for,
// the depth buffer of a target, and nothing left once it is gone or released.
TEST(TextureMemoryTest, LiveTotalsFollowEveryTextureThroughItsLife) {
  const Texture::LiveTotals before = Texture::Live();
  auto rgb = std::make_shared<Texture>(10, 20, TextureFormat::RGB24);
  EXPECT_EQ(Texture::Live().count, before.count + 1);
  EXPECT_EQ(Texture::Live().bytes, before.bytes + 10 * 20 * 3);
  ASSERT_NE(rgb->rgbaData(), nullptr);
  EXPECT_EQ(Texture::Live().bytes, before.bytes + 10 * 20 * (3 + 4));
  {
    auto target = RenderTexture::Create(8, 8, 24, TextureFormat::RGBA32);
    EXPECT_EQ(Texture::Live().bytes, before.bytes + 10 * 20 * 7 + 8 * 8 * (4 + sizeof(float)));
  }
  rgb->Release();
  EXPECT_EQ(Texture::Live().bytes, before.bytes);
  EXPECT_EQ(Texture::Live().count, before.count + 1);
  rgb.reset();
  EXPECT_EQ(Texture::Live().count, before.count);
}

}  // namespace
}  // namespace qv
