// What tests may do to an HTTP stand-in beyond its public calls.
#pragma once
#include <functional>
#include <utility>

#include "standin/HttpStandin.h"

namespace standin {

class HttpStandinTesting {
 public:
  // Set before start(): beforeLoopBegins runs on the accept loop's thread once its first connection
  // has come, just before the loop begins (a test that keeps it there makes the loop begin as late
  // as it likes); beforeJoin runs in stop() once the stop has told the loop to end, just before it
  // waits for the loop's thread. Empty: nothing runs.
  static void setHooks(HttpStandin& server, std::function<void()> beforeLoopBegins, std::function<void()> beforeJoin) {
    server.setTestHooks(std::move(beforeLoopBegins), std::move(beforeJoin));
  }
  // Ends an accept loop under way with the library's own stop, which reaches only a loop that has
  // begun: how a test frees a stop that waits for good.
  static void stopLoopAsTheLibraryDoes(HttpStandin& server) { server.stopLoopAsTheLibraryDoes(); }
};

}  // namespace standin
