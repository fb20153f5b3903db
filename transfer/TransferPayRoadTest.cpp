// A transfer paid by card from its confirmation page to the receipt, with the real card pay screen,
// the simulated reader box and the stand-in judging the commit (MAC, PIN block, the bill's serial
// number, the amount and the payee mark); the bill's fee, not the page's, asked for before any card
// is read; and the same commit lost after the server took it.
#include <gtest/gtest.h>

#include "app/ui/NVXKeyboardView.h"
#include "pay/PayResultScreen.h"
#include "pay/SwipeTimeOutViewController.h"
#include "pay/SwipeViewController.h"
#include "pay/testing/SwipeAndPin.h"
#include "platform/foundation/Json.h"
#include "platform/testing/Settle.h"
#include "platform/ui/AlertView.h"
#include "standin/mainapi/PayRoutes.h"
#include "transfer/VeriftBillViewController.h"
#include "transfer/testing/TransferTestFixture.h"

namespace nvx {
namespace {

using platform::Json;
using Scripted = standin::MainApiStandin::Scripted;

class TransferPayRoadTest : public testing::TransferTestFixture {
 protected:
  void SetUp() override {
    TransferTestFixture::SetUp();
    auto& registry = ScreenRegistry::shared();
    // Other suites of this program put a recording screen there; this one pays for real.
    registry.add(PaymentOrder::kSwipeScreen, [] { return SwipeViewController::create(); });
    registry.add(PayResultScreen::kReceiptClassName, [receipts = receipts_] {
      auto screen = std::make_shared<testing::RecordingResultScreen>(PayResultScreen::kReceiptClassName);
      receipts->push_back(screen);
      return screen;
    });
  }

  // The confirmation page, its gate and bill, the server's fee (not the page's) accepted, up to the
  // card pay screen.
  std::shared_ptr<SwipeViewController> confirmToSwipe() {
    auto page = push(VeriftBillViewController::initWithInfo(testing::transferToPay()));
    page_ = page;
    if (!askedForTheBillsFee(*page)) return nullptr;
    if (!inspector().answerAlert(VeriftBillViewController::kFeeChangedGoOn).isOk()) return nullptr;
    pump([&] { return std::dynamic_pointer_cast<SwipeViewController>(top()) != nullptr; });
    platform::RunLoop::main().advance(1);
    return std::dynamic_pointer_cast<SwipeViewController>(top());
  }
  // Confirmed on the page: the alert of the bill's fee is up, with the page still on top and the
  // reader not asked for a card.
  bool askedForTheBillsFee(VeriftBillViewController& page) {
    if (!page.theNextButton()->tap()) return false;
    pump([&] { return platform::ui::AlertView::top() != nullptr || top().get() != &page; });
    auto alert = platform::ui::AlertView::top();
    return alert && alert->title() == VeriftBillViewController::kFeeChangedTitle && top().get() == &page &&
           !box->isArmed();
  }
  // The box's swipe, PIN 123456 and Done; true once the commit's reply has been judged.
  bool swipePinAndDone(SwipeViewController& swipe) {
    if (!testing::swipeTypePinAndTapDone(*box, swipe, pump)) return false;
    return pump([&] { return !swipe.isCommitRunning() && top().get() != &swipe; }, 60);
  }
  std::vector<standin::PayState::Commit> payCommits() {
    auto lock = server->lock();
    return server->feature<standin::PayState>().commits;
  }
  std::vector<standin::TransferState::Commit> transferCommits() {
    auto lock = server->lock();
    return transferState().commits;
  }

  std::shared_ptr<VeriftBillViewController> page_;
  std::shared_ptr<std::vector<std::shared_ptr<testing::RecordingResultScreen>>> receipts_ =
      std::make_shared<std::vector<std::shared_ptr<testing::RecordingResultScreen>>>();
};

TEST_F(TransferPayRoadTest, AConfirmedTransferIsPaidByCardAndTheServerTakesItsBillOnce) {
  ASSERT_NO_FATAL_FAILURE(startBox());
  auto swipe = confirmToSwipe();
  ASSERT_TRUE(swipe);
  EXPECT_EQ(calls("commitRemitTransaction"), 0u);
  ASSERT_TRUE(swipePinAndDone(*swipe));

  ASSERT_EQ(receipts_->size(), 1u);
  EXPECT_EQ(receipts_->back()->businessType, 10);
  EXPECT_EQ(receipts_->back()->transactionBusId, "M80001");
  EXPECT_EQ(server->lastVerdict("commitRemitTransaction")->retCode, "0000");
  // The receipt's fee and total are the server's bill's.
  int64_t billFeeFen = 0;
  {
    auto lock = server->lock();
    billFeeFen = transferState().transferBillFeeFen(100000);
  }
  EXPECT_EQ(receipts_->back()->retData.value("fee", ""), std::to_string(billFeeFen));
  EXPECT_EQ(receipts_->back()->retData.value("price", ""), std::to_string(100000 + billFeeFen));

  // The shared checks (MAC, PIN block) and the transfer's own: the bill that was issued, for the
  // amount plus the fee, the payee kept, the service's own channel with its fee.
  auto pay = payCommits();
  ASSERT_EQ(pay.size(), 1u);
  EXPECT_TRUE(pay[0].withPin);
  EXPECT_EQ(pay[0].termid, kBoxKsn);
  auto transfers = transferCommits();
  ASSERT_EQ(transfers.size(), 1u);
  ASSERT_TRUE(page_->bill());
  EXPECT_EQ(transfers[0].busid, "M80001");
  EXPECT_EQ(transfers[0].srcsid, page_->bill()->sid);
  EXPECT_EQ(transfers[0].amountFen, 100000);  // the bill's amount; the fee goes apart
  EXPECT_EQ(transfers[0].savMark, "1");
  EXPECT_EQ(transfers[0].chncode, "NUVEXA");
  EXPECT_EQ(transfers[0].feeFen, std::optional<int64_t>(billFeeFen));
}

// The server's bill charges 2.50 where the page showed the form's 2.00: the user is asked with both
// figures before the pay screen opens, so no card is read first. Declined: the page stays, no pay
// screen opens, the reader is never asked for a card, and no commit is sent.
TEST_F(TransferPayRoadTest, ABillWhoseFeeIsNotThePagesIsAskedForBeforeAnyCardIsReadAndDeclinedSendsNothing) {
  ASSERT_NO_FATAL_FAILURE(startBox());
  auto page = push(VeriftBillViewController::initWithInfo(testing::transferToPay()));
  ASSERT_TRUE(askedForTheBillsFee(*page));
  EXPECT_EQ(platform::ui::AlertView::top()->message(),
            "您确认的手续费为2.00元，刷卡金额1002.00元；本次转账实际手续费为2.50元，刷卡金额1002.50元。是否继续转账？");
  ASSERT_TRUE(inspector().answerAlert(VeriftBillViewController::kFeeChangedCancel).isOk());
  pass(10);
  EXPECT_EQ(top(), page);
  EXPECT_FALSE(box->isArmed());
  for (const auto& screen : services->navigation->stack()) {
    EXPECT_FALSE(std::dynamic_pointer_cast<SwipeViewController>(screen)) << "a pay screen was opened";
  }
  EXPECT_EQ(calls("queryRemitTrans"), 1u);
  EXPECT_EQ(calls("commitRemitTransaction"), 0u);
  EXPECT_TRUE(payCommits().empty());
}

TEST_F(TransferPayRoadTest, ACommitLostAfterTheServerTookItShowsOnlyTheTimeOutPageAndIsNotSentAgain) {
  ASSERT_NO_FATAL_FAILURE(startBox());
  auto swipe = confirmToSwipe();
  ASSERT_TRUE(swipe);
  server->script("commitRemitTransaction", Scripted::dropAfterProcessing(), 1);
  ASSERT_TRUE(swipePinAndDone(*swipe));
  platform::RunLoop::main().advance(2);

  auto timeOut = std::dynamic_pointer_cast<SwipeTimeOutViewController>(top());
  ASSERT_TRUE(timeOut) << top()->className();
  ASSERT_TRUE(page_->bill());
  EXPECT_EQ(timeOut->billNumber(), std::optional<std::string>(page_->bill()->sid));
  EXPECT_TRUE(receipts_->empty());
  EXPECT_EQ(payCommits().size(), 1u);
  EXPECT_EQ(transferCommits().size(), 1u);
  // Time passes on the time-out page: nothing goes out again.
  platform::RunLoop::main().advance(60);
  ASSERT_TRUE(platform::testing::settleIo());  // a resend on its way would be counted
  EXPECT_EQ(calls("commitRemitTransaction"), 1u);
  EXPECT_EQ(transferCommits().size(), 1u);
}

}  // namespace
}  // namespace nvx
