// Test-only: the main-API stand-in the client is pointed at and a file server for the pictures
// and packages it names, both on loopback.
#pragma once
#include <gtest/gtest.h>

#include "pay/testing/ScriptedMainApi.h"
#include "standin/FileStandin.h"
#include "standin/MainApiStandin.h"
#include "standin/mainapi/ThemeRoutes.h"

namespace nvx::testing {

struct ThemeStandins : ScriptedMainApi {
  // Starts both; callers wrap it in ASSERT_NO_FATAL_FAILURE.
  void start() {
    ASSERT_NO_FATAL_FAILURE(ScriptedMainApi::start());
    ASSERT_TRUE(files.start().isOk());
  }
  void stop() {
    files.stop();
    ScriptedMainApi::stop();
  }
  standin::ThemeState& state() { return server->feature<standin::ThemeState>(); }

  standin::FileStandin files;
};

}  // namespace nvx::testing
