// The kill rounds' own bounds: a child that hangs, before its commit or in it, fails its round
// with the stacks of its threads and is killed, and the rounds go no further. The child says that
// it hangs, so the rounds take it as hung at once instead of after the hang guard.
#include "pay/testing/CommitKillRounds.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

namespace nvx {
namespace {

using testing::CommitKillRounds;

constexpr const char* kHangsBeforeItsCommit = "before its commit";
constexpr const char* kHangsInItsCommit = "in its commit";

// The child of the test below: it hangs where it is told to.
TEST(CommitKillRoundsHangChild, HangsWhereItIsTold) {
  const auto child = testing::KillRoundChild::ofThisProcess();
  if (!child) GTEST_SKIP() << "run by CommitKillRoundsTest";
  if (child->input() == kHangsInItsCommit) child->reached(CommitKillRounds::kSending);
  child->reached(CommitKillRounds::kHanging);
  for (;;) ::pause();
}

TEST(CommitKillRoundsTest, AChildThatHangsFailsItsRoundWithItsStacksAndIsKilled) {
  for (const char* where : {kHangsBeforeItsCommit, kHangsInItsCommit}) {
    SCOPED_TRACE(where);
    CommitKillRounds rounds;
    int after = 0;
    ::testing::TestPartResultArray failures;
    {
      ::testing::ScopedFakeTestPartResultReporter reporter(
          ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
      rounds.run(
          3, 1, [&](int) { return CommitKillRounds::Child{"CommitKillRoundsHangChild.*", where}; },
          [&](const CommitKillRounds::Round&) { ++after; });
    }
    EXPECT_EQ(after, 0) << "no round goes on after a hang";
    ASSERT_EQ(failures.size(), 1);
    const std::string message = failures.GetTestPartResult(0).message();
    EXPECT_TRUE(failures.GetTestPartResult(0).fatally_failed());
    EXPECT_NE(message.find(where == kHangsBeforeItsCommit ? "did not start its commit" : "did not end"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("its threads:"), std::string::npos) << message;
    if (::access("/usr/bin/gdb", X_OK) == 0) {
      const size_t body = message.find("TestBody () at ");
      EXPECT_NE(message.find("CommitKillRoundsTest.cpp:", body), std::string::npos) << "the line it hangs on: " << message;
    }
  }
}

// The child of the staged rounds' test: each stage of a commit, then its end; told "wait", it waits
// after its first stage until it is killed.
TEST(CommitKillRoundsStagedChild, SaysEachStage) {
  const auto child = testing::KillRoundChild::ofThisProcess();
  if (!child) GTEST_SKIP() << "run by CommitKillRoundsTest";
  child->reached(CommitKillRounds::kSending);
  if (child->input() == "wait") {
    for (;;) ::pause();
  }
  child->reached(CommitKillRounds::kReplyInHand);
  child->reached(CommitKillRounds::kJudged);
}

TEST(CommitKillRoundsTest, AStagedRoundIsKilledWhereItChoseAndTheServerGoesOnOnlyOnceTheChildIsGone) {
  CommitKillRounds rounds;
  std::vector<std::string> events;
  rounds.setSettled([&] {
    events.push_back("settled");
    return true;
  });
  std::vector<CommitKillRounds::Round> ran;
  rounds.runStaged(
      3,
      [&](int n) {
        CommitKillRounds::Staged staged{{"CommitKillRoundsStagedChild.*", n == 1 ? "wait" : ""}, std::nullopt, {}, {}};
        if (n == 0) staged.holdAt = CommitKillRounds::kReplyInHand;
        if (n == 1) {
          staged.serverHolds = [&] {
            events.push_back("held");
            return true;
          };
          staged.afterKill = [&] { events.push_back("let go"); };
        }
        return staged;
      },
      [&](const CommitKillRounds::Round& round) {
        events.push_back("after " + std::to_string(round.n));
        ran.push_back(round);
      });
  ASSERT_EQ(ran.size(), 3u);
  EXPECT_TRUE(ran[0].killed && !ran[0].exited);
  EXPECT_EQ(ran[0].stage, CommitKillRounds::kReplyInHand);
  EXPECT_FALSE(ran[0].judged());
  EXPECT_TRUE(ran[1].killed && !ran[1].exited);
  EXPECT_EQ(ran[1].stage, CommitKillRounds::kSending);
  EXPECT_TRUE(!ran[2].killed && ran[2].exited && ran[2].exitCode == 0 && ran[2].judged());
  EXPECT_EQ(events, (std::vector<std::string>{"settled", "after 0", "held", "let go", "settled", "after 1", "settled",
                                              "after 2"}));

  // A child that never comes to its chosen stage fails the round, and the rounds go no further.
  int after = 0;
  ::testing::TestPartResultArray failures;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    rounds.runStaged(
        2,
        [&](int) {
          return CommitKillRounds::Staged{{"CommitKillRoundsStagedChild.*", ""}, 9, {}, {}};
        },
        [&](const CommitKillRounds::Round&) { ++after; });
  }
  EXPECT_EQ(after, 0);
  ASSERT_EQ(failures.size(), 1);
  EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("ran past"), std::string::npos)
      << failures.GetTestPartResult(0).message();
}

}  // namespace
}  // namespace nvx
