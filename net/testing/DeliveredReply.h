// Test-only: what one completion of the request layer received.
#pragma once
#include "net/NetService.h"
#include "platform/foundation/RunLoop.h"

namespace nvx::testing {

// What one completion received.
struct Delivered {
  int calls = 0;
  ServerReply reply;
  bool onMain = false;

  OnceCompletion<void(ServerReply)> completion() {
    return OnceCompletion<void(ServerReply)>([this](ServerReply r) {
      ++calls;
      reply = std::move(r);
      onMain = platform::RunLoop::main().isMainThread();
    });
  }
};

}  // namespace nvx::testing
