#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace qv {
namespace {

// Hooks run in their phase in the order added; one that removes itself or another, or adds a
// hook, while its phase runs changes the next frame only.
TEST(FrameHooks, ChangesDuringAPhaseTakeEffectNextFrame) {
  Engine engine;
  std::vector<std::string> log;
  int second = 0, added = 0;
  int first = engine.AddFrameHook(FramePhase::PreUpdate, [&] {
    log.push_back("first");
    engine.RemoveFrameHook(first);  // itself, while running
    engine.RemoveFrameHook(second);
    added = engine.AddFrameHook(FramePhase::PreUpdate, [&] { log.push_back("added"); });
  });
  second = engine.AddFrameHook(FramePhase::PreUpdate, [&] { log.push_back("second"); });
  engine.AddFrameHook(FramePhase::Render, [&] { log.push_back("render"); });

  engine.Step(1.0 / 60);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "render"}));
  log.clear();
  engine.Step(1.0 / 60);
  EXPECT_EQ(log, (std::vector<std::string>{"added", "render"}));
  engine.RemoveFrameHook(added);
  log.clear();
  engine.Step(1.0 / 60);
  EXPECT_EQ(log, (std::vector<std::string>{"render"}));
}

// A hook that runs a phase itself gets the nested run complete, and its own phase goes on.
TEST(FrameHooks, NestedRunFromAHook) {
  Engine engine;
  std::vector<std::string> log;
  bool nested = false;
  engine.AddFrameHook(FramePhase::Input, [&] {
    log.push_back("input");
    if (!nested) {
      nested = true;
      engine.Step(0);  // a frame from inside a hook
    }
  });
  engine.AddFrameHook(FramePhase::Input, [&] { log.push_back("input2"); });
  engine.Step(1.0 / 60);
  EXPECT_EQ(log, (std::vector<std::string>{"input", "input", "input2", "input2"}));
}

}  // namespace
}  // namespace qv
