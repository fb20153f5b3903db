// A payment walked against the service's refusals, as a user meets them: a wrong PIN the stand-in
// refuses, and the refusals a script makes the next commit carry (`refuse next`). Whatever the
// refusal, the user reads a text of the service's or the time-out page, never a payment failed
// that may have gone through, and each confirm sends one commit.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/ui/AlertView.h"
#include "platform/ui/Inspector.h"
#include "sim/SimStandins.h"
#include "sim/Simulator.h"
#include "sim/testing/BundledScript.h"
#include "sim/testing/ClientOnStandinsTest.h"
#include "sim/testing/PayBillScript.h"
#include "standin/mainapi/PayRoutes.h"

namespace nvx::sim {
namespace {

class PayRefusalScriptTest : public ClientOnStandinsTest {
 protected:
  // The commits the stand-in was sent, by their verdicts' codes.
  std::vector<std::string> commitCodes() {
    std::vector<std::string> codes;
    for (const auto& verdict : standins.mainApi().verdicts()) {
      if (verdict.method == "commitTransaction") codes.push_back(verdict.retCode);
    }
    return codes;
  }
  size_t booked() {
    auto& api = standins.mainApi();
    auto lock = api.lock();
    return api.feature<standin::PayState>().commits.size();
  }
  std::string run(Simulator& simulator, const std::string& script) {
    std::istringstream in(script);
    simulator.run(in);
    return out.str();
  }
  std::string top() const {
    auto screen = platform::ui::Inspector().topScreen();
    return screen ? screen->className() : std::string();
  }

  std::ostringstream out;
};

// The wrong PIN road: the service refuses 111111 with its text, the swipe and the screen stay, and
// 123456 typed anew (the PIN field cleared first) pays with the same swipe: one commit per
// confirm, one booked. The amount typed wrong and typed anew is the one paid.
TEST_F(PayRefusalScriptTest, AWrongPinIsRefusedAndTheRetryWithTheCardsPinPays) {
  Simulator simulator(out, &standins);
  simulator.setStopOnFailure(true);
  std::vector<std::string> passed;
  ASSERT_TRUE(runBundledScript(simulator, "pay-bill-retry.txt", passed));
  ASSERT_EQ(simulator.failures(), 0) << out.str();
  const std::string log = out.str();
  const auto refusal = log.find("AlertView");
  ASSERT_NE(refusal, std::string::npos) << log;
  EXPECT_NE(log.find("\"" + std::string(standin::kCardPinRefusedText) + "\"", refusal), std::string::npos) << log;
  EXPECT_EQ(commitCodes(), (std::vector<std::string>{std::string(standin::kCardPinRefused), "0000"}));
  auto& api = standins.mainApi();
  auto lock = api.lock();
  const auto& commits = api.feature<standin::PayState>().commits;
  ASSERT_EQ(commits.size(), 1u);
  EXPECT_EQ(commits[0].amountFen, 12050);
  EXPECT_EQ(std::find(passed.begin(), passed.end(), "SwiperCommitFailViewController"), passed.end());
  EXPECT_EQ(log.find("\"111111\""), std::string::npos) << "no PIN shows";
}

// A refusal scripted for the next commit reaches the user as the service's text, over the swipe
// screen that keeps the swipe and the PIN: confirmed again, the payment goes through.
TEST_F(PayRefusalScriptTest, ARefusalOfTheNextCommitShowsTheServicesText) {
  Simulator simulator(out, &standins);
  simulator.setStopOnFailure(true);
  const std::string log = run(simulator, std::string(kToTheSwipeScreen) +
                                             "refuse next commitTransaction 0055\ntap 确认付款\nwait for alert 确定\n");
  ASSERT_EQ(simulator.failures(), 0) << log;
  auto alert = platform::ui::AlertView::top();
  ASSERT_TRUE(alert) << log;
  EXPECT_EQ(alert->message(), "密码错误");
  EXPECT_EQ(top(), "SwipeViewController");
  run(simulator, "alert 确定\ntap 确认付款\nwait for text 账单号付款成功\n");
  ASSERT_EQ(simulator.failures(), 0) << out.str();
  EXPECT_EQ(commitCodes(), (std::vector<std::string>{"0055", "0000"}));
  EXPECT_EQ(booked(), 1u);
}

// A commit whose answer never says how it ended (a gateway's 504, a connection that broke before
// or after the server booked it) and the server's own time-out all show the time-out page: never
// the failure page, never a second commit.
struct UnknownOutcome {
  const char* refusal;
  size_t booked;
};

class PayUnknownOutcomeTest : public PayRefusalScriptTest, public ::testing::WithParamInterface<UnknownOutcome> {};

TEST_P(PayUnknownOutcomeTest, TheCommitShowsTheTimeOutPageNeverFailed) {
  Simulator simulator(out, &standins);
  simulator.setStopOnFailure(true);
  const std::string log = run(simulator, std::string(kToTheSwipeScreen) + "refuse next commitTransaction " +
                                             GetParam().refusal + "\ntap 确认付款\nwait for text 交易超时\nwait 2\n");
  ASSERT_EQ(simulator.failures(), 0) << log;
  EXPECT_EQ(top(), "SwipeTimeOutViewController") << log;
  EXPECT_EQ(log.find("SwiperCommitFailViewController"), std::string::npos) << log;
  EXPECT_EQ(platform::ui::Inspector().render().find("失败"), std::string::npos) << log;
  EXPECT_EQ(commitCodes().size(), 1u);
  EXPECT_EQ(booked(), GetParam().booked);
}

INSTANTIATE_TEST_SUITE_P(Refusals, PayUnknownOutcomeTest,
                         ::testing::Values(UnknownOutcome{"504", 0}, UnknownOutcome{"1030", 0}, UnknownOutcome{"drop", 0},
                                           UnknownOutcome{"lost", 1}),
                         [](const ::testing::TestParamInfo<UnknownOutcome>& info) {
                           return std::string("Refusal") + info.param.refusal;
                         });

// The refusals of the list, and what the simulator cannot refuse, named.
TEST_F(PayRefusalScriptTest, ARefusalLineNamesWhatItCannotDo) {
  Simulator simulator(out, &standins);
  const char* wrong[] = {"refuse next commitTransaction later", "refuse commitTransaction 0055",
                         "refuse next commitTransaction", "refuse next commitTransaction 3009"};
  for (const char* line : wrong) simulator.perform(line);
  EXPECT_EQ(simulator.failures(), 4) << out.str();
  EXPECT_NE(out.str().find("no refusal named later"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("say refuse next <method> <refusal> [text]"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("the code 3009 needs its text"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace nvx::sim
