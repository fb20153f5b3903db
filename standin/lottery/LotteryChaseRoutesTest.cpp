// The chase plans as the lottery stand-in keeps them: which issue a cancel takes (and that it
// shows in the plan read next), pages of 15, and the announcements of the keys asked for.
#include "standin/lottery/LotteryChaseRoutes.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/foundation/Clock.h"

namespace standin::lottery {
namespace {

std::string chaseResultOf(const std::string& reply) {
  // status, message, result.
  const size_t message = static_cast<unsigned char>(reply.at(2));
  const size_t at = 3 + message;
  return reply.substr(at + 1, static_cast<unsigned char>(reply.at(at)));
}

TEST(LotteryChaseRoutesTest, OnlyAnIssueNotYetOnSaleStoredOrWaitingAndNotSentOnIsCancelled) {
  struct Case {
    const char* name;
    ChaseIssue issue;
    const char* result;
  } cases[] = {
      {"stored", {"I", "1", "", "0.00", "0", "-1", "0"}, "0000"},
      {"waiting", {"I", "1", "_", "0.00", "0", "0", "0"}, "0000"},
      {"sent on", {"I", "1", "", "0.00", "0", "-1", "1"}, "1001"},
      {"on sale", {"I", "1", "", "0.00", "1", "0", "0"}, "1001"},
      {"cancelled already", {"I", "1", "", "0.00", "0", "6", "0"}, "1001"},
      {"cancelled by the system", {"I", "1", "", "0.00", "0", "4", "0"}, "1001"},
      {"drawn", {"I", "1", "01,02#03", "0.00", "0", "0", "0"}, "1001"},
  };
  for (const auto& c : cases) {
    ChaseBook book;
    ChasePlan plan;
    plan.programId = "P";
    plan.issues = {c.issue};
    book.setPlans({plan});
    EXPECT_EQ(chaseResultOf(book.cancelIssue("I")), c.result) << c.name;
    const bool cancelled = std::string(c.result) == "0000";
    EXPECT_EQ(book.plans()[0].issues[0].orderState == "6", cancelled || c.issue.orderState == "6") << c.name;
  }
  ChaseBook book;
  EXPECT_EQ(chaseResultOf(book.cancelIssue("no such issue")), "1002");
  EXPECT_EQ(book.cancels().size(), 1u);
}

TEST(LotteryChaseRoutesTest, PagesHoldFifteenPlansAndAnnouncementsFollowTheKeys) {
  ChaseBook book;
  const std::string first = book.plansPage(1), second = book.plansPage(2), past = book.plansPage(3);
  auto count = [](const std::string& page) {
    const size_t message = static_cast<unsigned char>(page.at(2));
    return static_cast<unsigned char>(page.at(3 + message + 4));
  };
  EXPECT_EQ(count(first), 15);
  EXPECT_EQ(count(second), 3);
  EXPECT_EQ(count(past), 0);
  auto announced = [&](const std::string& keys) { return static_cast<unsigned char>(book.announcementsOf(keys).at(3)); };
  EXPECT_EQ(announced("n1#n2#n3"), 3);
  EXPECT_EQ(announced("n2"), 1);
  EXPECT_EQ(announced("n"), 0);
  EXPECT_EQ(announced(""), 0);
}

// The book makes its default plans only when first asked for, yet as of the server's clock when
// the book was made: a test that moves the clock before the first list sees the plans it would
// have seen had they been made at once.
TEST(LotteryChaseRoutesTest, TheDefaultPlansAreThoseOfTheClockWhenTheBookWasMade) {
  platform::VirtualClock* clock = platform::virtualClock();
  ASSERT_NE(clock, nullptr);
  auto ms = [](platform::WallTime t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
  };
  const int64_t madeAt = ms(clock->wallNow());
  ChaseBook book;
  clock->setWall(clock->wallNow() + std::chrono::hours(24 * 9));
  const std::vector<ChasePlan> made = defaultChasePlansAt(madeAt), listed = book.plans();
  const std::vector<ChasePlan> later = defaultChasePlansAt(ms(clock->wallNow()));
  ASSERT_EQ(listed.size(), made.size());
  ASSERT_EQ(later.size(), made.size());
  EXPECT_NE(later[1].createTime, made[1].createTime) << "the plans depend on the clock";
  for (size_t i = 0; i < made.size(); ++i) {
    SCOPED_TRACE(made[i].programId);
    EXPECT_EQ(listed[i].createTime, made[i].createTime);
    ASSERT_EQ(listed[i].issues.size(), made[i].issues.size());
    for (size_t j = 0; j < made[i].issues.size(); ++j) {
      EXPECT_EQ(listed[i].issues[j].period, made[i].issues[j].period);
      EXPECT_EQ(listed[i].issues[j].drawNumbers, made[i].issues[j].drawNumbers);
      EXPECT_EQ(listed[i].issues[j].saleState, made[i].issues[j].saleState);
    }
  }
}

}  // namespace
}  // namespace standin::lottery
