// A loan repaid end to end through the screens a user passes: the entry, the new loan with its
// reminder, the repayment form, the reader gate, the inquiry, the swipe screen with the Wi-Fi box and
// the PIN, the commit the stand-in checks, the receipt, the history; and a commit whose outcome is
// unknown, which shows only the time-out page and is sent once.
#include <gtest/gtest.h>

#include "app/ui/GHPickerView.h"
#include "pay/PayScreens.h"
#include "pay/SwipeResultViewController.h"
#include "pay/SwipeTimeOutViewController.h"
#include "pay/SwipeViewController.h"
#include "pay/testing/SwipeAndPin.h"
#include "platform/foundation/Strings.h"
#include "platform/testing/Settle.h"
#include "platform/ui/NavigationController.h"
#include "repay/LoanPages.h"
#include "repay/testing/LoanTestFixture.h"
#include "standin/mainapi/PayRoutes.h"

namespace nvx {
namespace {

using platform::Json;
using Scripted = standin::MainApiStandin::Scripted;

class LoanRoadTest : public testing::LoanTestFixture {
 protected:
  void SetUp() override {
    LoanTestFixture::SetUp();
    if (HasFatalFailure()) return;
    pay::registerScreens();
  }
  std::vector<standin::PayState::Commit> payCommits() {
    auto lock = server->lock();
    return server->feature<standin::PayState>().commits;
  }
  // The entry, then the new-loan form filled for a debit account of 中国工商银行, day 15, saved.
  std::shared_ptr<RepayloanViewController> newUserAddsALoan() {
    auto entry = LoanLoadingViewController::create();
    push(entry);
    awaitReply([&] { return entry->requestsRunning() == 0; });
    entry->startButton()->tap();
    settle();
    auto form = topAs<NewLoanViewController>();
    if (!form) return nullptr;
    if (!inspector().tapCellWithText("贷款银行").isOk()) return nullptr;
    awaitReply([&] { return inspector().byText("中国工商银行") != nullptr; });
    settle();
    if (!inspector().tapCellWithText("中国工商银行").isOk()) return nullptr;
    settle();
    typeInto(*form->groupNameField(), "房贷");
    typeInto(*form->cardNoField(), kIcbcDebit);
    typeInto(*form->reCardNoField(), kIcbcDebit);
    typeInto(*form->accountNameField(), "张三");
    form->chooseRemindDay();
    settle();
    if (auto picker = inspector().first<GHPickerViewCore>()) {
      if (!inspector().pick(*picker->internalePicker(), 0, 15).isOk()) return nullptr;
      picker->done();
    }
    settle();
    tapNext(*form);
    return awaitTop<RepayloanViewController>(10);
  }
  // Amount, mode, Next through the gate and the inquiry: the swipe screen.
  std::shared_ptr<SwipeViewController> repay(RepayloanViewController& pay, const std::string& amount) {
    pump([&] { return pay.payInfo() && pay.payInfo()->maxFen.has_value(); }, 10);
    typeInto(*pay.amountField(), amount);
    pay.chooseMode("2");
    settle();
    pay.nextButton()->tap();
    pump([&] { return topAs<SwipeViewController>() != nullptr; }, 30);
    platform::RunLoop::main().advance(1);
    return topAs<SwipeViewController>();
  }
};

TEST_F(LoanRoadTest, ANewUsersLoanIsAddedRemindedRepaidByCardAndShownInTheHistory) {
  ASSERT_NO_FATAL_FAILURE(startBox());
  auto pay = newUserAddsALoan();
  ASSERT_TRUE(pay);
  ASSERT_EQ(serverGroups().size(), 1u);
  const std::string id = serverGroups()[0].groupId;
  ASSERT_TRUE(pay->repayGroup());
  EXPECT_EQ(pay->repayGroup()->groupId, id);
  // The recorder holds the loan's monthly reminder on the 15th at 05:00.
  bool reminded = false;
  for (const auto& n : recorder().scheduled()) {
    const auto at = platform::calendar::components(n.fireDate);
    reminded = reminded || (n.userInfo.dump().find("loan_" + id) != std::string::npos && at.day == 15 && at.hour == 5 &&
                            n.repeatInterval == platform::ui::LocalNotification::Repeat::Month);
  }
  EXPECT_TRUE(reminded);

  auto swipe = repay(*pay, "1000");
  ASSERT_TRUE(swipe) << top()->className();
  ASSERT_TRUE(testing::swipeTypePinAndTapDone(*box, *swipe, pump));
  auto receipt = awaitTop<SwipeResultViewController>(60);
  ASSERT_TRUE(receipt) << top()->className();
  EXPECT_TRUE(inspector().containingText("还贷成功"));

  auto verdict = server->lastVerdict("commitRemitTransaction");
  ASSERT_TRUE(verdict);
  EXPECT_EQ(verdict->retCode, "0000");
  EXPECT_EQ(verdict->macOk, true);
  EXPECT_EQ(verdict->pinOk, true);
  // The prepared fields in their order, then the card's.
  auto names = lastFieldNames("commitRemitTransaction");
  ASSERT_GE(names.size(), 10u);
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 10),
            (std::vector<std::string>{"uid", "vercode", "busid", "termid", "mobile", "userToken", "billno", "srcsid",
                                      "itemId", "orderId"}));
  auto commits = payCommits();
  ASSERT_EQ(commits.size(), 1u);
  EXPECT_EQ(commits[0].busid, "169");
  EXPECT_EQ(commits[0].amountFen, 100000);
  {
    auto lock = server->lock();
    ASSERT_EQ(loans().repayments.size(), 1u);
    EXPECT_EQ(loans().repayments[0].groupId, id);
  }

  // The form under the receipt asks for its history again: its row shows the repayment. The
  // receipt leads home only.
  awaitSpinner();
  settle();
  ASSERT_TRUE(awaitReply([&] { return pay->repayHistery() && pay->repayHistery()->records.size() == 1; }));
  EXPECT_FALSE(inspector().byText("继续还贷"));
  ASSERT_TRUE(inspector().tap("返回首页").isOk()) << inspector().render();
  ASSERT_TRUE(pump([&] { return services->navigation->stack().size() == 1; }, 10));
}

TEST_F(LoanRoadTest, TheNextVisitGivesWayByItselfAfterTwoSeconds) {
  addIcbcGroup();
  auto entry = LoanLoadingViewController::create();
  push(entry);
  ASSERT_TRUE(awaitReply([&] { return entry->requestsRunning() == 0; }));
  platform::RunLoop::main().advance(2.1);
  EXPECT_TRUE(topAs<RepayloanViewController>());
}

TEST_F(LoanRoadTest, ACommitWhoseOutcomeIsUnknownShowsOnlyTheTimeOutPageAndIsSentOnce) {
  ASSERT_NO_FATAL_FAILURE(startBox());
  addIcbcGroup();
  preloadBanks();
  for (const Scripted& fault : {Scripted::dropAfterProcessing(), Scripted::httpStatus(504).processingFirst()}) {
    auto pay = openRepay(serverGroups());
    auto swipe = repay(*pay, "500");
    ASSERT_TRUE(swipe) << top()->className();
    const size_t before = payCommits().size();
    const size_t sent = calls("commitRemitTransaction");
    server->script("commitRemitTransaction", fault, 1);
    ASSERT_TRUE(testing::swipeTypePinAndTapDone(*box, *swipe, pump));
    ASSERT_TRUE(pump([&] { return topAs<SwipeTimeOutViewController>() != nullptr; }, 60)) << top()->className();
    EXPECT_FALSE(inspector().containingText("还贷成功"));
    platform::RunLoop::main().advance(60);
    ASSERT_TRUE(platform::testing::settleIo());  // a resend on its way would be counted
    EXPECT_EQ(calls("commitRemitTransaction"), sent + 1);
    EXPECT_EQ(payCommits().size(), before + 1);
    services->navigation->popToRoot(false);
    settle();
  }
}

}  // namespace
}  // namespace nvx
