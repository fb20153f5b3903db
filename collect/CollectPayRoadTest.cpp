// Card payments of the collections end to end, with the real pay screen and receipt, the simulated
// reader box and the stand-in judging every call: a payer's item paid on the collector's phone
// (mode, gate, amount check, the item's signed update, swipe, PIN, the "M80002" commit, the
// receipt, the item read again); and a scanned bill paid by card ("M50005", "M20013").
#include <gtest/gtest.h>

#include "app/ui/NVXContext.h"
#include "app/ui/testing/BarcodeTestFrame.h"
#include "collect/QRCodeBillPayViewController.h"
#include "collect/Scan2DCodeViewController.h"
#include "collect/testing/CollectTestFixture.h"
#include "pay/PayScreens.h"
#include "pay/SwipeResultViewController.h"
#include "pay/SwipeTimeOutViewController.h"
#include "pay/SwipeViewController.h"
#include "pay/SwiperCommitFailViewController.h"
#include "pay/testing/PayTestSupport.h"
#include "pay/testing/SwipeAndPin.h"
#include "platform/media/Camera.h"
#include "standin/mainapi/BillsRoutes.h"
#include "standin/mainapi/PayRoutes.h"

namespace nvx {
namespace {

using platform::Json;
using Scripted = standin::MainApiStandin::Scripted;

class CollectPayRoadTest : public testing::CollectTestFixture {
 protected:
  void SetUp() override {
    CollectTestFixture::SetUp();
    if (HasFatalFailure()) return;
    pay::registerScreens();
  }

  // From the item's sheet to the mode chooser's Save.
  void swipeReceivable(ReceivableGroupViewController& group, int row) {
    auto button = detailButton(group, row);
    ASSERT_TRUE(button && button->tap());
    ASSERT_TRUE(inspector().chooseInSheet(L("SwipeReceivable")).isOk());
    ASSERT_TRUE(pump([&] { return group.chooser() && group.chooser()->alert(); }, 10));
    ASSERT_TRUE(inspector().tap(L("Save")).isOk()) << inspector().render();
  }
  std::shared_ptr<SwipeViewController> awaitSwipe() {
    pump([&] { return std::dynamic_pointer_cast<SwipeViewController>(top()) != nullptr; }, 20);
    platform::RunLoop::main().advance(1);
    return std::dynamic_pointer_cast<SwipeViewController>(top());
  }
  bool payOn(SwipeViewController& swipe, std::string_view pin = "123456") {
    if (!testing::swipeTypePinAndTapDone(*box, swipe, pump, pin)) return false;
    return pump([&] { return !swipe.isCommitRunning() && top().get() != &swipe; }, 60);
  }
  std::vector<std::pair<std::string, std::string>> lastForm(std::string_view method) {
    auto request = lastRequestTo(method);
    return request ? request->formFields : std::vector<std::pair<std::string, std::string>>{};
  }
  static std::string valueOf(const std::vector<std::pair<std::string, std::string>>& fields, std::string_view name) {
    for (const auto& f : fields) {
      if (f.first == name) return f.second;
    }
    return "<absent>";
  }
  std::vector<standin::CollectState::Commit> itemCommits() {
    auto lock = server->lock();
    return collectState().commits;
  }
};

TEST_F(CollectPayRoadTest, AnItemPaidByCardOnThisPhoneIsCommittedOnceAndShownCollectedInItsPlace) {
  ASSERT_NO_FATAL_FAILURE(startBox());
  auto group = startGroup("25.00", "2");
  ASSERT_TRUE(group);
  ASSERT_EQ(group->entries().size(), 2u);
  const auto paid = group->entries()[0];
  ASSERT_NO_FATAL_FAILURE(swipeReceivable(*group, 0));
  auto swipe = awaitSwipe();
  ASSERT_TRUE(swipe) << top()->className();
  EXPECT_EQ(group->transType(), std::optional<std::string>("1"));
  EXPECT_EQ(calls("checkAmountLimit"), 1u);
  // The item's update: the order of the new-group form, signed, its amount in twelve-digit fen.
  auto update = lastForm("updateKTWItem");
  std::vector<std::string> names;
  for (const auto& f : update) {
    if (f.first != "ver" && f.first != "custlev" && f.first != "mac" && f.first != "amount") names.push_back(f.first);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"uid", "vercode", "userToken", "groupId", "itemId", "state", "payType",
                                             "termid", "busid", "mobile", "tranType", "billno"}));
  EXPECT_EQ(valueOf(update, "amount"), "000000001250");
  EXPECT_EQ(valueOf(update, "termid"), kBoxKsn);
  EXPECT_NE(valueOf(update, "mac"), "<absent>");
  EXPECT_EQ(server->lastVerdict("updateKTWItem")->macOk, std::optional<bool>(true));
  EXPECT_EQ(calls("commitRemitTransaction"), 0u);

  ASSERT_TRUE(payOn(*swipe));
  auto receipt = std::dynamic_pointer_cast<SwipeResultViewController>(top());
  ASSERT_TRUE(receipt) << top()->className();
  EXPECT_EQ(server->lastVerdict("commitRemitTransaction")->retCode, "0000");
  auto commit = lastForm("commitRemitTransaction");
  EXPECT_EQ(valueOf(commit, "busid"), "M80002");
  EXPECT_EQ(valueOf(commit, "amount"), "000000001250");
  // The item was not paid by card before: "savMark" "1".
  EXPECT_EQ(valueOf(commit, "savMark"), "1");
  auto commits = itemCommits();
  ASSERT_EQ(commits.size(), 1u);
  EXPECT_EQ(commits[0].itemId, paid->itemId);
  EXPECT_EQ(commits[0].amountFen, 1250);
  EXPECT_EQ(receipt->transactionData()["K_TRANSACTION_AMOUNT"], "12.500000");

  // The group reads that item again: collected by card, at its place.
  pump([&] { return paid->state == ReceivableEntry::kCollected; });
  EXPECT_EQ(group->entries()[0], paid);
  EXPECT_EQ(paid->payType, ReceivableEntry::kPaidByCard);
  EXPECT_EQ(group->stateLine(*paid), L("HaveCompleteSwipeReceivable"));
  EXPECT_EQ(group->entries()[1]->state, ReceivableEntry::kOpen);

  // The receipt's "返回" goes back to the group (its business), which the home screen has no box for.
  ASSERT_TRUE(inspector().tap("返回").isOk());
  settle();
  EXPECT_EQ(top(), group);
  // Each request in its own screen's shape, which the server cannot tell from another screen's of the method.
  EXPECT_EQ(server->brokenLastLines({"ReceivableViewController updateKTWItem"}), std::vector<std::string>{});
}

TEST_F(CollectPayRoadTest, TheAmountCheckStopsThePaymentBeforeTheItemIsTouched) {
  // No reader: the gate says no and nothing is sent.
  auto group = startGroup("25.00", "2");
  ASSERT_TRUE(group);
  ASSERT_NO_FATAL_FAILURE(swipeReceivable(*group, 0));
  settle();
  EXPECT_EQ(calls("checkAmountLimit"), 0u);
  EXPECT_EQ(calls("updateKTWItem"), 0u);
  platform::ui::AlertView::dismissAll();

  // Beyond the day's limit: the lead text and the server's own, and no update.
  ASSERT_NO_FATAL_FAILURE(startBox());
  {
    auto lock = server->lock();
    transferState().dayLimitFen = 1000;
  }
  ASSERT_NO_FATAL_FAILURE(swipeReceivable(*group, 0));
  ASSERT_TRUE(pump([&] { return calls("checkAmountLimit") == 1 && prompt().has_value(); }, 20));
  EXPECT_EQ(prompt(), L("ReceivableBalance") + "超出当日累计转账限额");
  EXPECT_EQ(calls("updateKTWItem"), 0u);

  // An answer that is no envelope, a connection dropped, a reply lost: the payment stops there, and
  // the user is told why (it stopped in silence, as if the tap did nothing): a gateway's page is
  // data that cannot be read, not a network that failed.
  {
    auto lock = server->lock();
    transferState().dayLimitFen = 5000000;
  }
  size_t checks = calls("checkAmountLimit");
  const std::pair<Scripted, const char*> answers[] = {
      {Scripted::htmlErrorPage(502), "Error_Data"},
      {Scripted::dropConnection(), "NetworkConnectionFailed"},
      {Scripted::dropAfterProcessing(), "NetworkConnectionFailed"},
  };
  for (const auto& [answer, told] : answers) {
    SCOPED_TRACE(told);
    settle();
    server->script("checkAmountLimit", answer, 1);
    ASSERT_NO_FATAL_FAILURE(swipeReceivable(*group, 0));
    ++checks;
    ASSERT_TRUE(pump([&] { return calls("checkAmountLimit") == checks && prompt().has_value(); }, 20));
    EXPECT_EQ(prompt(), L(told));
    EXPECT_EQ(calls("updateKTWItem"), 0u);
  }
}

// The day's amount check answered by an expired login: the group reads it itself, so the login
// screen comes over it at once (whatever screen the client tracks), with the server's words, and
// the item is not touched.
TEST_F(CollectPayRoadTest, AnExpiredLoginAtTheAmountCheckBringsTheLoginOverTheGroup) {
  ASSERT_NO_FATAL_FAILURE(startBox());
  auto group = startGroup("25.00", "2");
  ASSERT_TRUE(group);
  NVXContext::sharedContext().setVisibleViewController(nullptr);
  server->script("checkAmountLimit", Scripted::tokenExpired(), 1);
  ASSERT_NO_FATAL_FAILURE(swipeReceivable(*group, 0));
  ASSERT_TRUE(pump([&] { return calls("checkAmountLimit") == 1 && prompt().has_value(); }, 20));
  EXPECT_EQ(prompt(), std::string(Scripted::kTokenExpiredText));
  idle();
  EXPECT_EQ(calls("updateKTWItem"), 0u);
  EXPECT_TRUE(std::dynamic_pointer_cast<testing::TestLoginScreen>(top()));
  EXPECT_EQ(platform::ui::AlertView::top(), nullptr);
  const auto stack = services->navigation->stack();
  ASSERT_GE(stack.size(), 2u);
  EXPECT_EQ(stack[stack.size() - 2], group);
}

TEST_F(CollectPayRoadTest, AnItemsOrderWithoutItsSerialNumberOrWithAmountsThatAreNoMoneyIsNeverPaid) {
  ASSERT_NO_FATAL_FAILURE(startBox());
  auto group = startGroup("25.00", "2");
  ASSERT_TRUE(group);
  const Json order = {{"sid", "S9"}, {"billno", "B7"}, {"orderId", "O5"}, {"price", "2550"}, {"fee", "50"}};
  auto without = [&](const char* name) {
    Json changed = order;
    changed.erase(name);
    return changed;
  };
  auto with = [&](const char* name, Json value) {
    Json changed = order;
    changed[name] = std::move(value);
    return changed;
  };
  struct Case {
    const char* name;
    Json order;
  };
  const Case cases[] = {
      {"no serial number", without("sid")},
      {"no price", without("price")},
      {"a price that is no amount", with("price", "25.50")},
      {"a negative fee", with("fee", "-50")},
      {"not an object", Json::array({order})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server->script("updateKTWItem", Scripted::success(c.order), 1);
    const size_t updates = calls("updateKTWItem");
    ASSERT_NO_FATAL_FAILURE(swipeReceivable(*group, 0));
    ASSERT_TRUE(pump([&] { return calls("updateKTWItem") > updates && prompt().has_value(); }, 20));
    EXPECT_EQ(prompt(), L("Error_Data"));
    EXPECT_EQ(top(), group);
    idle();
    settle();
    settle();
  }
  EXPECT_EQ(calls("commitRemitTransaction"), 0u);

  // Without a fee the order charges its price (fen on the wire).
  server->script("updateKTWItem", Scripted::success(without("fee")), 1);
  ASSERT_NO_FATAL_FAILURE(swipeReceivable(*group, 0));
  auto swipe = awaitSwipe();
  ASSERT_TRUE(swipe);
  const auto& rows = swipe->info()->labelSource();
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[3]->amount(), 0);
  EXPECT_EQ(rows[4]->amount(), 2550);
}

TEST_F(CollectPayRoadTest, TheAmountCheckLeavesTheMainLoopFreeAndAGroupLeftMeanwhileTouchesNothing) {
  ASSERT_NO_FATAL_FAILURE(startBox());
  auto group = startGroup("25.00", "2");
  ASSERT_TRUE(group);
  server->script("checkAmountLimit", Scripted::heldReply(), 1);
  ASSERT_NO_FATAL_FAILURE(swipeReceivable(*group, 0));
  ASSERT_TRUE(pump([&] { return server->http().heldCount() == 1; }, 20));
  // The main loop runs its timers while the check waits.
  bool fired = false;
  platform::RunLoop::main().after(platform::secs(0.5), [&] { fired = true; });
  platform::RunLoop::main().advance(1);
  EXPECT_TRUE(fired);

  services->navigation->popToRoot(false);
  std::weak_ptr<ReceivableGroupViewController> gone = group;
  group.reset();
  platform::RunLoop::main().advance(1);
  EXPECT_TRUE(gone.expired());
  server->http().releaseHeld();
  ASSERT_TRUE(pump([&] { return calls("checkAmountLimit") == 1 && server->http().heldCount() == 0; }, 20));
  idle();
  EXPECT_EQ(calls("updateKTWItem"), 0u);
  EXPECT_FALSE(prompt());
  EXPECT_EQ(top(), services->navigation->stack().front());
}

TEST_F(CollectPayRoadTest, ACommitLostAfterTheServerTookItShowsTheTimeOutPageAndTheGroupReadsTheItemAgain) {
  ASSERT_NO_FATAL_FAILURE(startBox());
  auto group = startGroup("25.00", "2");
  ASSERT_TRUE(group);
  const auto paid = group->entries()[0];
  ASSERT_NO_FATAL_FAILURE(swipeReceivable(*group, 0));
  auto swipe = awaitSwipe();
  ASSERT_TRUE(swipe);
  server->script("commitRemitTransaction", Scripted::dropAfterProcessing(), 1);
  ASSERT_TRUE(payOn(*swipe));
  platform::RunLoop::main().advance(2);
  ASSERT_TRUE(std::dynamic_pointer_cast<SwipeTimeOutViewController>(top())) << top()->className();
  EXPECT_EQ(paid->state, ReceivableEntry::kOpen);  // nothing is claimed on the phone
  platform::RunLoop::main().advance(60);
  EXPECT_EQ(calls("commitRemitTransaction"), 1u);
  EXPECT_EQ(itemCommits().size(), 1u);

  // Back on the group: the server says how the item stands.
  const size_t reads = calls("getKTWItems");
  services->navigation->popTo(*group, false);
  settle();
  pump([&] { return calls("getKTWItems") > reads && paid->state == ReceivableEntry::kCollected; });
  EXPECT_EQ(paid->state, ReceivableEntry::kCollected);
  EXPECT_EQ(calls("commitRemitTransaction"), 1u);
}

TEST_F(CollectPayRoadTest, ARefusedItemPaymentsFailurePageLeadsBackToTheGroupEitherWay) {
  ASSERT_NO_FATAL_FAILURE(startBox());
  for (const char* button : {"重新交易", "返回首页"}) {
    auto group = startGroup("25.00", "2");
    ASSERT_TRUE(group);
    ASSERT_NO_FATAL_FAILURE(swipeReceivable(*group, 0));
    auto swipe = awaitSwipe();
    ASSERT_TRUE(swipe);
    server->script("commitRemitTransaction", Scripted::error("0001", "余额不足"), 1);
    ASSERT_TRUE(payOn(*swipe));
    ASSERT_TRUE(std::dynamic_pointer_cast<SwiperCommitFailViewController>(top())) << top()->className();
    ASSERT_TRUE(inspector().tap(button).isOk()) << inspector().render();
    settle();
    EXPECT_EQ(top(), group) << button;
  }
}

TEST_F(CollectPayRoadTest, AScannedBillIsPaidByCardAfterLoggingInWithoutASecondTap) {
  ASSERT_NO_FATAL_FAILURE(startBox());
  const std::string code = standin::makeBillCode(*server, "8800123", 1999);
  User::currentUser().setUserToken("");
  auto scanner = std::dynamic_pointer_cast<Scan2DCodeViewController>(
      ScreenRegistry::shared().create(Scan2DCodeViewController::kClassName));
  ASSERT_TRUE(scanner);
  services->navigation->push(scanner, true);
  settle();
  ASSERT_TRUE(platform::media::Camera::shared()
                  .show(testing::barcodeFrame(ZXing::BarcodeFormat::QRCode, code, 230, 230, 10))
                  .isOk());
  platform::RunLoop::main().runUntilIdle();
  pump([&] { return std::dynamic_pointer_cast<QRCodeBillPayViewController>(top()) != nullptr; });
  auto bill = std::dynamic_pointer_cast<QRCodeBillPayViewController>(top());
  ASSERT_TRUE(bill) << top()->className();
  idle();  // the bill's picture has come
  settle();
  EXPECT_TRUE(inspector().byText("19.99"));
  // Logged out, the bill's picture is refused: the view stays empty, without a word.
  EXPECT_FALSE(bill->qrCodeImgeView()->image());

  auto tapped = inspector().tap("下一步");
  ASSERT_TRUE(tapped.isOk()) << tapped.message() << inspector().render();
  auto login = std::dynamic_pointer_cast<testing::TestLoginScreen>(top());
  ASSERT_TRUE(login);
  EXPECT_EQ(login->boxTitle, "QRCodeBillPayViewController");
  // The login screen, once the user is in, leaves and hands its title back.
  login->logIn(kLoginName, kUserToken);
  services->navigation->pop(false);
  login->delegate.lock()->gotoViewOfBoxTitle(login->boxTitle);
  auto swipe = awaitSwipe();
  ASSERT_TRUE(swipe) << top()->className();
  ASSERT_TRUE(swipe->paymentOrder());
  // The receipt's two buttons stand on their own line; Done leads home.
  EXPECT_EQ(testing::describeTraits(swipe->paymentOrder()->traits),
            "pin:optional button:返回 button:返回首页 buttons-line way-back");
  auto inquiry = lastForm("queryTrans");
  EXPECT_EQ(valueOf(inquiry, "busid"), "M50005");
  EXPECT_EQ(valueOf(inquiry, "billno"), "8800123");
  EXPECT_EQ(valueOf(inquiry, "amount"), "000000001999");

  // A bill of the service goes without a PIN.
  ASSERT_TRUE(payOn(*swipe, ""));
  auto receipt = std::dynamic_pointer_cast<SwipeResultViewController>(top());
  ASSERT_TRUE(receipt) << top()->className();
  EXPECT_EQ(receipt->businessType(), 34);
  auto commit = lastForm("commitTransaction");
  EXPECT_EQ(valueOf(commit, "busid"), "M20013");
  EXPECT_EQ(valueOf(commit, "issms"), "1");
  EXPECT_EQ(valueOf(commit, "billno"), "8800123");
  // The commit names the inquiry's serial and the bill's amount.
  std::string inquired;
  {
    auto lock = server->lock();
    for (const auto& [sid, asked] : server->feature<standin::BillsState>().inquiries) {
      if (asked.busid == "M50005" && asked.billno == "8800123") inquired = sid;
    }
  }
  ASSERT_FALSE(inquired.empty());
  EXPECT_EQ(valueOf(commit, "srcsid"), inquired);
  EXPECT_EQ(valueOf(commit, "amount"), "000000001999");
  EXPECT_EQ(server->lastVerdict("commitTransaction")->retCode, "0000");
  receipt->doneButtonPressed();
  settle();
  EXPECT_EQ(services->navigation->stack().size(), 1u);
  // Each request in its own screen's shape, which the server cannot tell from another screen's of the method.
  EXPECT_EQ(server->brokenLastLines({"QRCodeBillPayViewController queryTrans@M50005", "QRCodeBillPayViewController commitTransaction@M20013"}), std::vector<std::string>{});
}

}  // namespace
}  // namespace nvx
