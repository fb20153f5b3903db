// Test-only: kill rounds (pay/testing/CommitKillRounds.h) against the stand-ins: their barrier,
// and the staged rounds of a commit to the main-API stand-in. The stand-in holds the round's call of the method unprocessed (not taken: dropped once the
// child is killed) or processed with its reply held (in doubt: released once the child is
// killed); the child waits with the reply in hand at the stage it says (reply in hand); or the
// round runs to its end (judged).
#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "pay/testing/CommitKillRounds.h"
#include "platform/testing/HangGuard.h"
#include "standin/MainApiStandin.h"

namespace nvx::testing {

// The rounds' barrier: every one of these stand-ins has settled (done with what the child sent).
inline std::function<bool()> standinsSettled(std::vector<standin::HttpStandin*> servers) {
  return [servers = std::move(servers)] {
    for (standin::HttpStandin* server : servers) {
      if (!server->awaitSettled(platform::testing::kHangGuard)) return false;
    }
    return true;
  };
}

inline CommitKillRounds::Staged mainApiStaged(standin::MainApiStandin& server, const std::string& method,
                                              CommitKillRounds::Kill kill, CommitKillRounds::Child child,
                                              int replyInHand = CommitKillRounds::kReplyInHand) {
  using Kill = CommitKillRounds::Kill;
  using Scripted = standin::MainApiStandin::Scripted;
  CommitKillRounds::Staged staged{std::move(child), std::nullopt, {}, {}};
  standin::HttpStandin* http = &server.http();
  switch (kill) {
    case Kill::NotTaken:
    case Kill::InDoubt:
      server.script(method, kill == Kill::NotTaken ? Scripted::heldReply() : Scripted::heldReply().processingFirst(), 1);
      staged.serverHolds = [http] { return http->awaitHeld(1, platform::testing::kHangGuard); };
      staged.afterKill = [http, kill] { kill == Kill::NotTaken ? http->dropHeld() : http->releaseHeld(); };
      break;
    case Kill::ReplyInHand:
      staged.holdAt = replyInHand;
      break;
    case Kill::Judged:
      break;
  }
  return staged;
}

}  // namespace nvx::testing
