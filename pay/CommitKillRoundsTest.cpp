// The kill rounds' own bounds: a child that hangs, before its commit or in it, fails its round
// with the stacks of its threads and is killed, and the rounds go no further.
#include "pay/testing/CommitKillRounds.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <unistd.h>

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
  for (;;) ::pause();
}

TEST(CommitKillRoundsTest, AChildThatHangsFailsItsRoundWithItsStacksAndIsKilled) {
  for (const char* where : {kHangsBeforeItsCommit, kHangsInItsCommit}) {
    SCOPED_TRACE(where);
    CommitKillRounds rounds;
    // Only as long as the hang must last to be one: nothing else is waited for.
    rounds.setHangLimit(std::chrono::seconds(2));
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

}  // namespace
}  // namespace nvx
