// Bill instalments paid end to end, as a user drives them from the entry: the real swipe screen,
// the simulated reader box, the stand-in's checks of every request and the receipt of the
// instalment; and a commit whose answer is lost, which only ever shows the time-out page.
#include <gtest/gtest.h>

#include "pay/PayScreens.h"
#include "pay/SwipeResultViewController.h"
#include "pay/SwipeTimeOutViewController.h"
#include "pay/SwipeViewController.h"
#include "pay/testing/SwipeAndPin.h"
#include "platform/testing/Settle.h"
#include "repay/BillBrigeViewControler.h"
#include "repay/BillSelectItem.h"
#include "repay/InstalmentViewController.h"
#include "repay/VerifyStageViewController.h"
#include "repay/testing/InstalmentTestFixture.h"
#include "standin/mainapi/PayRoutes.h"

namespace nvx {
namespace {

using platform::Strings;
using Scripted = standin::MainApiStandin::Scripted;

class InstalmentRoadTest : public testing::InstalmentTestFixture {
 protected:
  void SetUp() override {
    InstalmentTestFixture::SetUp();
    if (HasFatalFailure()) return;
    pay::registerScreens();
    ASSERT_NO_FATAL_FAILURE(startBox());
  }
  std::vector<standin::PayState::Commit> payCommits() {
    auto lock = server->lock();
    return server->feature<standin::PayState>().commits;
  }
  // From the entry, opened by its class name as the home box opens it, to the option choice.
  std::shared_ptr<BillChooseViewController> entryToChoice(const std::string& bankName) {
    auto screen = ScreenRegistry::shared().create(InstalmentViewController::kClassName);
    auto entry = std::dynamic_pointer_cast<InstalmentViewController>(screen);
    EXPECT_TRUE(entry);
    if (!entry) return nullptr;
    push(entry);
    pump([&] { return !entry->isListLoading() && !spinnerShown(); }, 10);
    EXPECT_TRUE(inspector().tap(Strings::localized("InstalmentStart")).isOk());
    auto form = awaitTop<BillByStageViewController>(5);
    EXPECT_TRUE(form);
    if (!form) return nullptr;
    chooseBank(*form, bankName);
    typeInto(*form->creditCardNumberField(), kCard);
    typeInto(*form->reputCreditCardNumberField(), kCard);
    form->closeKeyboards();
    EXPECT_TRUE(inspector().tap(Strings::localized("Next")).isOk());
    return awaitTop<BillChooseViewController>();
  }
  std::shared_ptr<SwipeViewController> awaitSwipe() {
    auto swipe = awaitTop<SwipeViewController>();
    platform::RunLoop::main().advance(1);
    return swipe;
  }
  bool swipeAndPin(SwipeViewController& swipe) { return testing::swipeTypePinAndTapDone(*box, swipe, pump); }
  std::shared_ptr<SwipeResultViewController> awaitReceipt() { return awaitTop<SwipeResultViewController>(60); }
  static bool hasRow(const SwipeResultViewController& receipt, const std::string& left, const std::string& right) {
    for (const auto& row : receipt.rows()) {
      if (row->leftValue() == left && row->rightValue() == right) return true;
    }
    return false;
  }
};

TEST_F(InstalmentRoadTest, TheSecondOptionProvedByPinPaysTheCurrentPeriodToTheInstalmentReceipt) {
  auto choice = entryToChoice("招商银行");
  ASSERT_TRUE(choice);
  ASSERT_TRUE(inspector().tapTag(BillSelectItem::kButtonTagBase + 2).isOk());
  typeCode(*choice, "123456");
  ASSERT_TRUE(inspector().tap(Strings::localized("Next")).isOk());
  auto swipe = awaitSwipe();
  ASSERT_TRUE(swipe) << top()->className();
  EXPECT_EQ(lastFields("queryTrans", "16M").size() > 0, true);
  EXPECT_EQ(valueOf(lastFields("queryTrans", "16M"), "installment"), "6");
  ASSERT_TRUE(swipeAndPin(*swipe));
  auto receipt = awaitReceipt();
  ASSERT_TRUE(receipt) << top()->className();

  auto commits = payCommits();
  ASSERT_EQ(commits.size(), 1u);
  EXPECT_EQ(commits[0].busid, "16X");
  EXPECT_EQ(commits[0].amountFen, 100000);
  EXPECT_EQ(commits[0].srcsid, "M1");
  EXPECT_TRUE(commits[0].withPin);
  EXPECT_EQ(server->lastVerdict("commitTransaction")->macOk, true);
  EXPECT_EQ(receipt->businessType(), 15);
  EXPECT_TRUE(hasRow(*receipt, "信用卡卡号", kCard));
  EXPECT_TRUE(hasRow(*receipt, "交易项目", "信用卡账单分期"));
  EXPECT_TRUE(inspector().byText("账单分期办理成功"));
  // Each request in its own screen's shape, which the server cannot tell from another screen's of the method.
  EXPECT_EQ(server->brokenLastLines({"BillChooseViewController commitTransaction@16X"}), std::vector<std::string>{});
}

TEST_F(InstalmentRoadTest, TheConfirmingBanksPlanIsConfirmedAndItsPriceIsPaidNow) {
  auto choice = entryToChoice("广发银行");
  ASSERT_TRUE(choice);
  typeCode(*choice, "123456");
  ASSERT_TRUE(inspector().tap(Strings::localized("Next")).isOk());
  auto verify = awaitTop<VerifyStageViewController>();
  ASSERT_TRUE(verify);
  // Each period of the plan chosen (three, 0.90% a period): 4000.00 / 3 + 36.00.
  EXPECT_TRUE(inspector().containingText("1369.33")) << inspector().render();
  ASSERT_TRUE(inspector().tap(Strings::localized("Ok")).isOk());
  auto result = awaitTop<BillBrigeViewControler>();
  ASSERT_TRUE(result);
  EXPECT_TRUE(inspector().byText("1200.00 元(未分期余额)"));
  ASSERT_TRUE(inspector().tap(Strings::localized("Pay_Now")).isOk());
  auto swipe = awaitSwipe();
  ASSERT_TRUE(swipe);
  ASSERT_TRUE(swipeAndPin(*swipe));
  auto receipt = awaitReceipt();
  ASSERT_TRUE(receipt) << top()->className();
  auto commits = payCommits();
  ASSERT_EQ(commits.size(), 1u);
  EXPECT_EQ(commits[0].amountFen, 120000);
  EXPECT_EQ(commits[0].srcsid, "C1");
  EXPECT_EQ(receipt->businessType(), 16);
  EXPECT_TRUE(hasRow(*receipt, "信用卡卡号", kCard));
  EXPECT_EQ(instalments().provedPinLengths, (std::vector<size_t>{6, 6}));
  // Each request in its own screen's shape, which the server cannot tell from another screen's of the method.
  EXPECT_EQ(server->brokenLastLines({"BillBrigeViewControler commitTransaction@16X"}), std::vector<std::string>{});
}

TEST_F(InstalmentRoadTest, ACommitLostAfterTheServerTookItShowsOnlyTheTimeOutPageOnce) {
  auto choice = entryToChoice("中国建设银行");
  ASSERT_TRUE(choice);
  typeCode(*choice, "8888");
  ASSERT_TRUE(inspector().tap(Strings::localized("Next")).isOk());
  ASSERT_TRUE(awaitTop<BillBrigeViewControler>());
  ASSERT_TRUE(inspector().tap(Strings::localized("Pay_Now")).isOk());
  auto swipe = awaitSwipe();
  ASSERT_TRUE(swipe);
  server->script("commitTransaction", Scripted::dropAfterProcessing(), 1);
  ASSERT_TRUE(swipeAndPin(*swipe));
  ASSERT_TRUE(pump([&] { return topAs<SwipeTimeOutViewController>() != nullptr; }, 60)) << top()->className();
  platform::RunLoop::main().advance(60);
  ASSERT_TRUE(platform::testing::settleIo());  // a resend on its way would be counted
  EXPECT_EQ(calls("commitTransaction"), 1u);
  EXPECT_EQ(payCommits().size(), 1u);
  EXPECT_FALSE(topAs<SwipeResultViewController>());
}

}  // namespace
}  // namespace nvx
