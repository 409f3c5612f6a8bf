#pragma once
// Base of the test fixtures: each test starts and ends with the state of a fresh process
// (every service slot back to its default, no current instances or singletons, no player
// record, an empty asset cache), so the tests pass in any order.
#include <gtest/gtest.h>

#include "platform/core/content.h"
#include "platform/core/process_state.h"

namespace qv::test {

inline void ResetProcessState() {
  ProcessState::Reset();
  Assets::ClearCache();
}

class ProcessFixture : public ::testing::Test {
 protected:
  ProcessFixture() { ResetProcessState(); }
  ~ProcessFixture() override { ResetProcessState(); }
};

}  // namespace qv::test
