// A test of the whole client against the simulator's stand-ins: both started afresh for each test,
// the client on the test's own home folder.
#pragma once

#include <gtest/gtest.h>

#include "client/ClientMain.h"
#include "platform/foundation/Sandbox.h"
#include "sim/SimStandins.h"

namespace nvx::sim {

class ClientOnStandinsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(standins.start().isOk());
    startClient(platform::Sandbox::root());
  }
  void TearDown() override { standins.stop(); }

  SimStandins standins;
};

}  // namespace nvx::sim
