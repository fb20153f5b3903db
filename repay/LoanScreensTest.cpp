// The loan screens against the main-API stand-in: the entry's preloads and its advance, the
// repayment form's modes, fee, limits and inquiry, the group screens with their checks and
// reminders, the bank chooser, the history and the logo cache.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "app/ui/NVXResponseErrorHandler.h"
#include "core/shell/LoginScreen.h"
#include "core/text/MoneyFormat.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Strings.h"
#include "app/ui/GHPickerView.h"
#include "platform/media/PictureDecoder.h"
#include "platform/testing/HangGuard.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "repay/LoanInfoCell.h"
#include "repay/LoanPages.h"
#include "repay/testing/InstalmentTestFixture.h"
#include "repay/testing/LoanTestFixture.h"

namespace nvx {
namespace {

using platform::Json;
using platform::Strings;
using Scripted = standin::MainApiStandin::Scripted;

class LoanScreensTest : public testing::LoanTestFixture {
 protected:
  std::shared_ptr<LoanLoadingViewController> openEntry() {
    auto entry = LoanLoadingViewController::create();
    push(entry);
    return entry;
  }
  size_t indicators() const { return platform::ui::Hud::on(*services->navigation->view()).size(); }
  bool settled(const LoanLoadingViewController& entry) const { return entry.requestsRunning() == 0; }
  void awaitEntry(const LoanLoadingViewController& entry) {
    ASSERT_TRUE(awaitReply([&] { return settled(entry); }));
  }
};

// --- the entry -----------------------------------------------------------------------------------

TEST_F(LoanScreensTest, TheEntryPreloadsWithAnIndicatorEachAndGivesWayTwoSecondsAfterTheLastReply) {
  addIcbcGroup();
  addIcbcGroup("车贷");
  server->script("getGrhdGroups", Scripted::heldReply(), 1);
  auto entry = openEntry();
  ASSERT_TRUE(awaitReply([&] {
    for (const char* method : {"getBusiDesc", "getGrhdGroups", "getBankListForPay", "getFee"}) {
      if (!lastRequestTo(method)) return false;
    }
    return true;
  }));
  EXPECT_EQ(indicators(), 4u);
  // Sent as the server's paths expect them, "//" after the base included.
  EXPECT_NE(lastRequestTo("getBusiDesc")->path.find("/iphone//getBusiDesc.json"), std::string::npos);
  EXPECT_EQ(lastRequestTo("getBusiDesc")->query.rfind("busId=168&uid=", 0), 0u);
  EXPECT_EQ(lastRequestTo("getGrhdGroups")->path, "/iphone//getGrhdGroups/13800000000.json");
  EXPECT_EQ(lastRequestTo("getGrhdGroups")->query.rfind("userToken=token-1&uid=", 0), 0u);
  EXPECT_NE(lastRequestTo("getBankListForPay")->query.find("&busId=168_1"), std::string::npos);
  // Logged before its handler holds it: released before then, it would wait for ever.
  ASSERT_TRUE(awaitReply([&] { return server->http().heldCount() == 1; }));
  server->http().releaseHeld();
  awaitEntry(*entry);
  EXPECT_EQ(indicators(), 0u);
  ASSERT_TRUE(entry->adContent());
  EXPECT_EQ(*entry->adContent(), standin::MainApiStandin::kBusiDesc);

  platform::RunLoop::main().advance(1.9);
  EXPECT_EQ(top(), entry);
  platform::RunLoop::main().advance(0.2);
  auto pay = topAs<RepayloanViewController>();
  ASSERT_TRUE(pay);
  ASSERT_TRUE(pay->repayGroup());
  EXPECT_EQ(pay->repayGroup()->groupName, "房贷");
  EXPECT_EQ(pay->repayGroups().size(), 2u);
  // The entry gave its place: back from the repayment screen is the root.
  EXPECT_EQ(services->navigation->stack().size(), 2u);
}

TEST_F(LoanScreensTest, WithoutAGroupTheStartButtonOpensTheNewLoanAboveTheRepaymentAndBackGoesHome) {
  auto entry = openEntry();
  awaitEntry(*entry);
  platform::RunLoop::main().advance(5);
  EXPECT_EQ(top(), entry);  // no group: no advance
  ASSERT_TRUE(entry->startButton()->tap());
  settle();
  ASSERT_TRUE(topAs<NewLoanViewController>());
  const auto& stack = services->navigation->stack();
  ASSERT_EQ(stack.size(), 3u);
  EXPECT_TRUE(std::dynamic_pointer_cast<RepayloanViewController>(stack[1]));
  topAs<NewLoanViewController>()->backButtonPressed();
  settle();
  EXPECT_EQ(services->navigation->stack().size(), 1u);
}

TEST_F(LoanScreensTest, AnEmptyDescriptionOrAFailedRequestKeepsTheEntryAndOnlyTheMissingIsAskedAgain) {
  addIcbcGroup();
  server->script("getFee", Scripted::dropConnection(), 1);
  server->script("getBusiDesc", Scripted::success(Json::array()), 1);
  auto entry = openEntry();
  awaitEntry(*entry);
  platform::RunLoop::main().advance(5);
  EXPECT_EQ(top(), entry);
  EXPECT_FALSE(entry->adContent());
  EXPECT_FALSE(entry->feeRules());
  EXPECT_EQ(std::make_tuple(calls("getGrhdGroups"), calls("getBankListForPay")), std::make_tuple(1u, 1u));

  entry->viewDidAppear(false);
  awaitEntry(*entry);
  EXPECT_EQ(std::make_tuple(calls("getBusiDesc"), calls("getGrhdGroups"), calls("getBankListForPay"), calls("getFee")),
            std::make_tuple(2u, 1u, 1u, 2u));
  ASSERT_TRUE(entry->feeRules());
  platform::RunLoop::main().advance(2.1);
  EXPECT_TRUE(topAs<RepayloanViewController>());
}

// An expired login read on a preload brings the login screen over the entry: the entry's advance
// waits under it (the repayment screen never covers the login), and comes once the entry shows
// again.
TEST_F(LoanScreensTest, AnExpiredLoginOverTheEntryIsNeverCoveredByTheRepayment) {
  addIcbcGroup();
  server->script("getFee", Scripted::tokenExpired("1012"), 1);
  auto entry = openEntry();
  awaitEntry(*entry);
  settle();
  ASSERT_NE(top(), entry);
  const auto login = top();
  EXPECT_EQ(login->className(), "LoginViewController");
  platform::RunLoop::main().advance(5);
  EXPECT_EQ(top(), login);
  EXPECT_FALSE(topAs<RepayloanViewController>());

  services->navigation->pop(false);
  awaitEntry(*entry);
  EXPECT_EQ(calls("getFee"), 2u);
  platform::RunLoop::main().advance(2.1);
  EXPECT_TRUE(topAs<RepayloanViewController>());
  EXPECT_EQ(services->navigation->stack().size(), 2u);
}

// A preload the service refuses, or that fails, is told (the user waited under its indicator),
// once however many fail, also while another request's alert is up (an expired login's, its
// reply come first); the entry then stays as before.
TEST_F(LoanScreensTest, ARefusedOrFailedPreloadIsToldOnce) {
  struct Case {
    std::vector<std::pair<const char*, Scripted>> failing;
    std::vector<std::string> told;   // one of them, once
    bool alertUp = false;
  };
  const std::vector<Case> cases = {
      {{{"getFee", Scripted::error("1030", "交易超时")}}, {"交易超时"}},
      {{{"getBusiDesc", Scripted::error("3001", "暂无说明")}}, {"暂无说明"}},
      {{{"getGrhdGroups", Scripted::dropConnection()}}, {Strings::localized("NetworkConnectionFailed")}},
      {{{"getBankListForPay", Scripted::error("5001", "系统繁忙")}, {"getFee", Scripted::error("1030", "交易超时")}},
       {"系统繁忙", "交易超时"}},
      {{{"getFee", Scripted::error("1030", "交易超时")}}, {"交易超时"}, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.told.front());
    services->navigation->setViewControllers({services->navigation->stack().front()}, false);
    platform::RunLoop::main().advance(3);
    for (const auto& [method, failure] : c.failing) server->script(method, failure, 1);
    auto other = platform::ui::AlertView::create("登录失效", "您的登录已失效，请重新登录", std::nullopt, {"重新登录"});
    other->setTag(NVXResponseErrorHandler::kReloginAlertTag);
    if (c.alertUp) other->show();
    auto entry = openEntry();
    std::vector<std::string> told;
    ASSERT_TRUE(awaitReply([&] {
      if (auto now = prompt(); now && (told.empty() || told.back() != *now)) told.push_back(*now);
      return settled(*entry);
    }));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(std::find(c.told.begin(), c.told.end(), told.front()), c.told.end()) << told.front();
    EXPECT_EQ(top(), entry);
    if (c.alertUp) other->dismissWithClickedButtonIndex(0, false);
  }
  // Each request in its own screen's shape, which the server cannot tell from another screen's of the method.
  EXPECT_EQ(server->brokenLastLines({"LoanLoadingViewController getBusiDesc"}), std::vector<std::string>{});
}

TEST_F(LoanScreensTest, ATapDuringTheWaitAdvancesOnceAndTheTimerThenDoesNothing) {
  addIcbcGroup();
  auto entry = openEntry();
  awaitEntry(*entry);
  platform::RunLoop::main().advance(1);
  ASSERT_TRUE(entry->startButton()->tap());
  settle();
  auto pay = topAs<RepayloanViewController>();
  ASSERT_TRUE(pay);
  const auto depth = services->navigation->stack().size();
  platform::RunLoop::main().advance(3);
  EXPECT_EQ(top(), pay);
  EXPECT_EQ(services->navigation->stack().size(), depth);
}

// The entry's indicators cover the whole navigation view: an entry taken off the stack while its
// preloads run (another app's call takes the stack to the root) still takes them away with its
// last reply, so the screens below stay usable.
TEST_F(LoanScreensTest, AnEntryTakenAwayWhileLoadingLeavesNoIndicatorBehind) {
  addIcbcGroup();
  server->script("getGrhdGroups", Scripted::heldReply(), 1);
  auto entry = openEntry();
  ASSERT_TRUE(awaitReply([&] { return server->http().heldCount() == 1; }));
  ASSERT_TRUE(awaitReply([&] { return entry->requestsRunning() == 1; }));
  EXPECT_EQ(indicators(), 4u);  // one for each preload, all gone with the last
  services->navigation->popToRoot(false);
  settle();
  server->http().releaseHeld();
  awaitEntry(*entry);
  EXPECT_EQ(indicators(), 0u);
  // Nor does it come back by itself.
  platform::RunLoop::main().advance(3);
  EXPECT_EQ(services->navigation->stack().size(), 1u);
}

// The entry leaves at the start button whatever it has: a form left without the fee rules asks for
// them itself, so its modes get their names and their fee rather than blank rows and 0.00.
TEST_F(LoanScreensTest, AFormLeftWithoutTheFeeRulesAsksForThemAndNamesItsModes) {
  struct Case {
    const char* name;
    bool tapWhileComingIn;  // the start tapped while the entry still slides in, before it asks
    bool feeFails;          // the entry's request for the rules fails
  };
  for (const Case& c : {Case{"tapped while coming in", true, false}, Case{"the entry's request failed", false, true}}) {
    SCOPED_TRACE(c.name);
    services->navigation->setViewControllers({services->navigation->stack().front()}, false);
    if (c.feeFails) server->script("getFee", Scripted::dropConnection(), 1);
    auto entry = LoanLoadingViewController::create();
    services->navigation->push(entry, /*animated=*/c.tapWhileComingIn);
    if (!c.tapWhileComingIn) awaitEntry(*entry);
    ASSERT_TRUE(entry->startButton()->tap());
    settle();
    // No group yet: the new loan above the repayment screen; its save hands the group over.
    const auto stack = services->navigation->stack();
    ASSERT_EQ(stack.size(), 3u);
    auto pay = std::dynamic_pointer_cast<RepayloanViewController>(stack[1]);
    ASSERT_TRUE(pay);
    preloadBanks();
    addIcbcGroup();
    pay->setRepayGroups(serverGroups());
    pay->setRepayGroup(serverGroups().front());
    ASSERT_TRUE(awaitReply([&] { return pay->tranTypeWithCode("2") != nullptr; }));
    services->navigation->setViewControllers({stack.front(), pay}, false);
    settle();
    EXPECT_TRUE(inspector().byText("次日到账"));
    EXPECT_TRUE(inspector().byText("普通到账"));
    typeInto(*pay->amountField(), "1000");
    ASSERT_TRUE(inspector().tapCellWithText("次日到账").isOk());
    EXPECT_EQ(pay->feeField()->textField()->text(), "1.50元");
    {
      auto lock = server->lock();
      loans().groups[kLoginName].clear();
    }
  }
}

// The form's own request for the rules, when the entry left without them, fails as any request
// may: its modes stay unnamed and its fee 0.00, and the user is told why rather than left with
// blank rows.
TEST_F(LoanScreensTest, AFormsOwnFeeRulesThatFailAreTold) {
  addIcbcGroup();
  preloadBanks();
  const std::pair<Scripted, std::string> cases[] = {
      {Scripted::error("1030", "交易超时"), "交易超时"},
      {Scripted::dropConnection(), Strings::localized("NetworkConnectionFailed")}};
  for (const auto& [failure, told] : cases) {
    SCOPED_TRACE(told);
    services->navigation->setViewControllers({services->navigation->stack().front()}, false);
    platform::RunLoop::main().advance(3);  // the last case's prompt gone
    ASSERT_FALSE(prompt());
    server->script("getFee", failure, 1);
    const size_t before = calls("getFee");
    auto pay = RepayloanViewController::create();
    pay->setRepayGroups(serverGroups());
    pay->setRepayGroup(serverGroups().front());
    push(pay);
    ASSERT_TRUE(awaitReply([&] { return calls("getFee") > before && prompt() == told; })) << prompt().value_or("(none)");
    EXPECT_FALSE(pay->tranTypeWithCode("1"));
    EXPECT_EQ(top(), pay);
  }
}

// --- the repayment form --------------------------------------------------------------------------

TEST_F(LoanScreensTest, ModesFollowTheBankFlagsAndTheFeeFollowsTheChosenMode) {
  addGroup("房贷", "01050000", "中国建设银行", kCcbDebit);  // batch, common and payment
  preloadBanks();
  auto pay = openRepay(serverGroups());
  EXPECT_EQ(pay->modeCodes(), (std::vector<std::string>{"2", "1", "3"}));
  EXPECT_EQ(pay->payInfo()->tranType, "1");
  typeInto(*pay->amountField(), "10000");
  EXPECT_EQ(pay->feeField()->textField()->text(), "10.00元");   // 0.001, 2.00 .. 25.00
  pay->chooseMode("3");                                          // 0.0015, 3.00 .. 50.00
  EXPECT_EQ(pay->feeField()->textField()->text(), "15.00元");
  auto retype = [&](const std::string& amount) {
    pay->amountField()->textField()->setText("");
    typeInto(*pay->amountField(), amount);
  };
  retype("2010");                                                // 3.015: half a fen goes up
  EXPECT_EQ(pay->feeField()->textField()->text(), "3.02元");
  retype("10000");
  pay->chooseMode("3");
  EXPECT_EQ(pay->payInfo()->tranType, "3");
  ASSERT_TRUE(inspector().tapCellWithText("普通到账").isOk());
  EXPECT_EQ(pay->payInfo()->tranType, "1");
  EXPECT_EQ(pay->feeField()->textField()->text(), "10.00元");
  // The help button of a mode opens that mode's rule.
  auto helps = inspector().findAll([](const platform::ui::View& v) {
    auto button = dynamic_cast<const platform::ui::Button*>(&v);
    return button && button->frame().width == 32;
  });
  ASSERT_EQ(helps.size(), 3u);
  ASSERT_TRUE(inspector().tapControl(*std::dynamic_pointer_cast<platform::ui::Button>(helps[2])).isOk());
  settle();
  ASSERT_TRUE(topAs<RepayRuleViewController>());
  EXPECT_EQ(topAs<RepayRuleViewController>()->label()->text(), "实时到账收费标准为转账金额的1.5‰，最低3.00元/笔，最高50.00元/笔。");
}

TEST_F(LoanScreensTest, ABankWithoutTheCommonModeStartsAtItsFirstModeAndOneWithNoneIsRefused) {
  addGroup("车贷", "09990000", "诺维萨测试银行", "6234560000000000789");
  BankCenter::sharedCenter().setBanks(Json::array(
      {Json{{"bankname", "诺维萨测试银行"}, {"bankcode", "09990000"}, {"batchflag", "1"}, {"commonflag", "0"}, {"paymentflag", "1"}}}));
  auto pay = openRepay(serverGroups());
  EXPECT_EQ(pay->modeCodes(), (std::vector<std::string>{"2", "3"}));
  EXPECT_EQ(pay->payInfo()->tranType, "2") << "a mode the user is offered";
  typeInto(*pay->amountField(), "10000");
  EXPECT_EQ(pay->feeField()->textField()->text(), "8.00元");
  ASSERT_TRUE(inspector().tapCellWithText("实时到账").isOk());
  EXPECT_EQ(pay->payInfo()->tranType, "3");
  services->navigation->popToRoot(false);
  settle();
  // A bank that offers no mode at all: Next asks nothing.
  BankCenter::sharedCenter().setBanks(Json::array(
      {Json{{"bankname", "诺维萨测试银行"}, {"bankcode", "09990000"}, {"batchflag", "0"}, {"commonflag", "0"}, {"paymentflag", "0"}}}));
  auto none = openRepay(serverGroups());
  EXPECT_TRUE(none->modeCodes().empty());
  typeInto(*none->amountField(), "10000");
  EXPECT_EQ(tapNext(*none), Strings::localized(RepayloanViewController::kNoMode));
  EXPECT_TRUE(loans().lastInquiryFields.empty()) << "nothing asked";
}

TEST_F(LoanScreensTest, TheLimitsAreComparedInWholeFenWithTheirPrompts) {
  addIcbcGroup();
  preloadBanks();
  {
    auto lock = server->lock();
    transferState().busMaxAmount.erase("168");  // the defaults 1.00 and 20000.00
  }
  auto pay = openRepay(serverGroups());
  struct Case {
    const char* amount;
    std::optional<std::string> prompt;
  };
  for (const Case& c : {Case{"", "请输入还款金额"}, Case{"1.00", "还款金额必须大于1.00元"}, Case{"20000.01", "还款金额不能超过20000.00元"}}) {
    pay->amountField()->textField()->setText("");
    typeInto(*pay->amountField(), c.amount);
    EXPECT_EQ(tapNext(*pay), c.prompt) << c.amount;
    platform::RunLoop::main().advance(3);
  }
  EXPECT_EQ(calls("queryRemitTrans"), 0u);
}

TEST_F(LoanScreensTest, TheServersLimitsReplaceTheDefaults) {
  addIcbcGroup();
  preloadBanks();
  {
    auto lock = server->lock();
    transferState().busMaxAmount["168"] = Json::array({Json{{"payAmount", "500.00"}, {"minAmount", "10"}}});
  }
  auto pay = openRepay(serverGroups());
  EXPECT_EQ(pay->payInfo()->maxFen, 50000);
  typeInto(*pay->amountField(), "500.01");
  EXPECT_EQ(tapNext(*pay), "还款金额不能超过500.00元");
  platform::RunLoop::main().advance(3);
  pay->amountField()->textField()->setText("");
  typeInto(*pay->amountField(), "10");
  EXPECT_EQ(tapNext(*pay), "还款金额必须大于10.00元");
}

TEST_F(LoanScreensTest, TheHistoryRowCountsTheRecordsAndOpensTheHistory) {
  const std::string id = addIcbcGroup();
  preloadBanks();
  {
    auto lock = server->lock();
    for (int64_t fen : {100000, 200050, 5}) loans().repayments.push_back({kLoginName, id, fen, 1'370'000'000'000});
  }
  auto pay = openRepay(serverGroups());
  ASSERT_TRUE(awaitReply([&] { return pay->repayHistery().has_value(); }));
  settle();
  ASSERT_TRUE(inspector().tapCellWithText("3次还款记录").isOk());
  settle();
  ASSERT_TRUE(topAs<RepayHisteryViewController>());
  EXPECT_TRUE(inspector().byText("累计还贷：3000.55元"));
  EXPECT_TRUE(inspector().byText("2000.50元"));
  EXPECT_EQ(inspector().findAll([](const platform::ui::View& v) {
                         auto label = dynamic_cast<const platform::ui::Label*>(&v);
                         return v.tag() == RepayHisteryViewController::kDateTag && label && label->text().ends_with("日");
                       }).size(),
            3u);
  EXPECT_TRUE(inspector().byText("2013年05月31日"));

  // A record's amount and a total that are no money say so, never as a figure or as nothing.
  auto unreadable = RepayHisteryViewController::create();
  unreadable->setHistory(*LoanHistory::fromJson(
      Json::object({{"grhdRecord", Json::array({Json::object({{"amount", "lots"}})})}, {"totalAmount", "-"}})));
  push(unreadable);
  settle();
  EXPECT_TRUE(inspector().byText("累计还贷：" + std::string(text::kUnreadableAmount)));
  EXPECT_TRUE(inspector().byText(std::string(text::kUnreadableAmount)));
}

// However many rows stand above it (the history, three modes), the amount being typed stands with
// its centre 100 points below the table's top, above the amount pad; editing ends back at the top.
TEST_F(LoanScreensTest, TheAmountBeingTypedStandsWithItsCentreOneHundredPointsBelowTheTableTop) {
  const std::string id = addGroup("房贷", "01050000", "中国建设银行", kCcbDebit);  // three modes
  preloadBanks();
  {
    auto lock = server->lock();
    loans().repayments.push_back({kLoginName, id, 100000, 1'370'000'000'000});
  }
  auto pay = openRepay(serverGroups());
  ASSERT_TRUE(awaitReply([&] { return pay->repayHistery().has_value(); }));
  settle();
  ASSERT_TRUE(inspector().containingText("次还款记录"));
  auto table = pay->tableView();
  auto& text = *pay->amountField()->textField();
  ASSERT_TRUE(text.becomeFirstResponder());
  settle();
  const auto bounds = text.bounds();
  const double centreBelowTop = text.convertToWindow({bounds.x + bounds.width / 2, bounds.y + bounds.height / 2}).y -
                                table->convertToWindow(platform::ui::Point{0, 0}).y - table->contentOffset().y;
  EXPECT_DOUBLE_EQ(centreBelowTop, 100);
  pay->closeKeyboards();
  settle();
  EXPECT_EQ(table->contentOffset().y, 0);
}

TEST_F(LoanScreensTest, WithoutRecordsThereIsNoHistoryRow) {
  addIcbcGroup();
  preloadBanks();
  auto pay = openRepay(serverGroups());
  ASSERT_TRUE(awaitReply([&] { return pay->repayHistery().has_value(); }));
  settle();
  EXPECT_FALSE(inspector().containingText("次还款记录"));
}

class LoanInquiryTest : public LoanScreensTest {
 protected:
  void SetUp() override {
    LoanScreensTest::SetUp();
    if (HasFatalFailure()) return;
    ScreenRegistry::shared().add(PaymentOrder::kSwipeScreen, [orders = orders_] {
      auto screen = std::make_shared<testing::RecordedOrderScreen>();
      orders->push_back(screen);
      return screen;
    });
  }
  // The form filled and Next through the gate and the inquiry.
  std::optional<std::string> inquire(RepayloanViewController& pay, const std::string& amount) {
    typeInto(*pay.amountField(), amount);
    return tapNext(pay);
  }
  std::shared_ptr<std::vector<std::shared_ptr<testing::RecordedOrderScreen>>> orders_ =
      std::make_shared<std::vector<std::shared_ptr<testing::RecordedOrderScreen>>>();
};

TEST_F(LoanInquiryTest, TheInquirySendsItsFieldsInOrderAndTheOrderShowsFeeAndPriceFromFen) {
  ASSERT_NO_FATAL_FAILURE(startBox());
  const std::string id = addGroup("房贷", "01050000", "中国建设银行", kCcbDebit);
  preloadBanks();
  auto pay = openRepay(serverGroups());
  EXPECT_EQ(inquire(*pay, "1000"), std::nullopt);
  ASSERT_TRUE(pump([&] { return !orders_->empty(); }, 10));

  EXPECT_EQ(loans().lastInquiryFields,
            (std::vector<std::string>{"uid", "vercode", "busid", "termid", "mobile", "userToken", "tranType", "ebkcode",
                                      "qscode", "bankname", "ebkname", "blname", "billno", "groupName", "groupId",
                                      "maxAmount", "minAmount"}));
  const PaymentOrder& order = *orders_->back()->order;
  EXPECT_EQ(order.traits.businessType, 13);
  EXPECT_EQ(order.traits.pin, PaymentTraits::PinRule::DebitCardOnly) << "a card without a PIN may repay";
  EXPECT_EQ(order.commitField("busid"), "169");
  EXPECT_EQ(order.commitField("billno"), kCcbDebit);
  EXPECT_EQ(order.commitField("srcsid"), "L1");
  EXPECT_EQ(order.commitField("amount"), "1000.00");
  EXPECT_EQ(order.commitField("itemId"), id);
  EXPECT_EQ(order.commitField("orderId"), "LO0000000001");
  EXPECT_EQ(order.amountFen, 100200);
  ASSERT_EQ(order.summary.size(), 6u);
  std::vector<std::string> labels;
  for (const auto& row : order.summary) labels.push_back(row->leftValue());
  EXPECT_EQ(labels, (std::vector<std::string>{"贷款项目", "贷款银行账户", "到账模式", "还款金额", "手续费", "刷卡金额"}));
  EXPECT_EQ(order.summary[1]->rightValue(), "张三-中国建设银行");
  EXPECT_EQ(order.summary[1]->rightValue2(), "6217 **** 0456");
  EXPECT_EQ(order.summary[4]->amount(), 200);
  EXPECT_EQ(order.summary[5]->amount(), 100200);
  EXPECT_TRUE(order.summary[5]->isRed());
  EXPECT_EQ(order.display, (Json{{"K_TRANSACTION_TARGET", "6217 **** 0456"}, {"K_TRANSACTION_AMOUNT", "1000.00"},
                                 {"K_TRANSACTION_INFO", "房贷"}}));
  EXPECT_EQ(order.texts.doneButtonTitle, Strings::localized("LoanPayCommit"));
  // The receipt is the loan's own.
  ASSERT_TRUE(order.traits.receipt);
  EXPECT_EQ(order.traits.receipt(order.display, Json::object()).successText, "还贷成功");
}

TEST_F(LoanInquiryTest, AnInquiryWithoutAmountOrWithNothingOwedKeepsThePayScreenClosed) {
  ASSERT_NO_FATAL_FAILURE(startBox());
  addIcbcGroup();
  preloadBanks();
  auto pay = openRepay(serverGroups());
  struct Case {
    Json amount;
    std::string prompt;
  };
  for (const Case& c : {Case{"", "还款金额不能为空"}, Case{"0.00", Strings::localized("NotArrearsTip")}}) {
    server->script("queryRemitTrans", Scripted::success(Json{{"sid", "L9"}, {"orderId", "X"}, {"amount", c.amount}}), 1);
    pay->amountField()->textField()->setText("");
    EXPECT_EQ(inquire(*pay, "100"), c.prompt);
    platform::RunLoop::main().advance(3);
  }
  EXPECT_TRUE(orders_->empty());
}

// The loan bank list failed at the entry: the form knows no bank's modes. That says nothing about
// the chosen bank, so the repayment goes with the common mode, the server judging it, and the user
// is never told the bank repays with no mode.
TEST_F(LoanInquiryTest, WithoutTheBankListTheRepaymentGoesWithTheCommonMode) {
  ASSERT_NO_FATAL_FAILURE(startBox());
  addIcbcGroup();
  ASSERT_FALSE(BankCenter::sharedCenter().banks());
  auto pay = openRepay(serverGroups());
  EXPECT_TRUE(pay->modeCodes().empty());
  EXPECT_EQ(inquire(*pay, "1000"), std::nullopt);
  ASSERT_TRUE(pump([&] { return !orders_->empty(); }, 10));
  EXPECT_EQ(calls("queryRemitTrans"), 1u);
  EXPECT_EQ(orders_->back()->order->commitField("amount"), "1000.00");
  EXPECT_EQ(pay->payInfo()->tranType, "1");
}

// The form showed the fee of its rule beside the amount; the card pays the bill. A bill charging
// another fee or total is told with both figures before the pay screen opens, so before any card
// is read: declined, the form stays and nothing is paid; accepted, the pay screen charges what the
// question named.
TEST_F(LoanInquiryTest, ABillChargingOtherThanTheFormShowedIsAskedForBeforeThePayScreenOpens) {
  ASSERT_NO_FATAL_FAILURE(startBox());
  addIcbcGroup();
  preloadBanks();
  auto pay = openRepay(serverGroups());
  const struct {
    const char* name;
    Json bill;
    int64_t charged;
    const char* told;  // nullptr: the pay screen opens at once
  } cases[] = {
      {"the form's figures", Json{{"fee", "200"}, {"price", "100200"}}, 100200, nullptr},
      {"a higher fee", Json{{"fee", "250"}, {"price", "100250"}}, 100250,
       "您确认的手续费为2.00元，刷卡金额1002.00元；本次实际手续费为2.50元，刷卡金额1002.50元。是否继续付款？"},
      {"the form's fee, another total", Json{{"fee", "200"}, {"price", "100300"}}, 100300,
       "您确认的手续费为2.00元，刷卡金额1002.00元；本次实际手续费为2.00元，刷卡金额1003.00元。是否继续付款？"},
      {"no fee named: the amount alone", Json::object(), 100000,
       "您确认的手续费为2.00元，刷卡金额1002.00元；本次实际手续费为0.00元，刷卡金额1000.00元。是否继续付款？"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Json bill = c.bill;
    bill["sid"] = "L7";
    bill["orderId"] = "LO7";
    for (const bool accept : {false, true}) {
      if (!c.told && !accept) continue;
      server->script("queryRemitTrans", Scripted::success(bill), 1);
      pay->amountField()->textField()->setText("");
      EXPECT_EQ(inquire(*pay, "1000"), std::nullopt);
      EXPECT_EQ(pay->feeField()->textField()->text(), "2.00元");
      if (c.told) {
        auto alert = platform::ui::AlertView::top();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), ConfirmedCharge::kTitle);
        EXPECT_EQ(alert->message(), c.told);
        ASSERT_TRUE(inspector().answerAlert(accept ? ConfirmedCharge::kGoOn : ConfirmedCharge::kCancel).isOk());
        settle();
      }
      if (!accept) {
        EXPECT_EQ(top(), pay) << "no pay screen";
        EXPECT_TRUE(orders_->empty());
        continue;
      }
      ASSERT_TRUE(pump([&] { return !orders_->empty(); }, 10));
      const PaymentOrder& order = *orders_->back()->order;
      EXPECT_EQ(order.amountFen, c.charged) << "what the card pays";
      EXPECT_EQ(order.summary.back()->amount(), c.charged);
      services->navigation->popTo(*pay, false);
      orders_->clear();
      platform::RunLoop::main().advance(3);
    }
  }
  EXPECT_EQ(calls("commitRemitTransaction"), 0u);
}

// The amounts at the limits pass (1.01 above the minimum, the maximum itself); an inquiry that
// fails is said and opens no pay screen.
TEST_F(LoanInquiryTest, AmountsAtTheLimitsAreAskedAndAFailedInquiryOpensNothing) {
  ASSERT_NO_FATAL_FAILURE(startBox());
  addIcbcGroup();
  preloadBanks();
  {
    auto lock = server->lock();
    transferState().busMaxAmount.erase("168");  // the defaults 1.00 and 20000.00
  }
  auto pay = openRepay(serverGroups());
  for (const char* amount : {"1.01", "20000.00"}) {
    SCOPED_TRACE(amount);
    const size_t asked = calls("queryRemitTrans");
    pay->amountField()->textField()->setText("");
    EXPECT_EQ(inquire(*pay, amount), std::nullopt);
    EXPECT_EQ(calls("queryRemitTrans"), asked + 1);
    ASSERT_TRUE(pump([&] { return !orders_->empty(); }, 10));
    EXPECT_EQ(orders_->back()->order->commitField("amount"), amount);
    services->navigation->popTo(*pay, false);
    orders_->clear();
    platform::RunLoop::main().advance(3);
  }
  struct Case {
    const char* name;
    Scripted reply;
    std::optional<std::string> prompt;
  };
  const Case cases[] = {
      {"a refusal", Scripted::error("3002", "贷款账户不存在"), std::string("贷款账户不存在")},
      {"the connection lost", Scripted::dropConnection(), Strings::localized("NetworkConnectionFailed")},
      {"a reply that is no envelope", Scripted::badJson(), Strings::localized("Error_Data")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server->script("queryRemitTrans", c.reply, 1);
    pay->amountField()->textField()->setText("");
    EXPECT_EQ(inquire(*pay, "100"), c.prompt);
    EXPECT_TRUE(orders_->empty());
    platform::RunLoop::main().advance(3);
  }
}

// The service holds one repayment to the limits it gives, also when they changed after the form
// asked for them.
TEST_F(LoanInquiryTest, TheStandinRefusesARepaymentOutsideTheLimitsItGives) {
  ASSERT_NO_FATAL_FAILURE(startBox());
  addIcbcGroup();
  preloadBanks();
  {
    auto lock = server->lock();
    transferState().busMaxAmount.erase("168");  // the form keeps its defaults 1.00 and 20000.00
  }
  auto pay = openRepay(serverGroups());
  settle();
  {
    auto lock = server->lock();
    transferState().busMaxAmount["168"] = Json::array({Json::object({{"payAmount", "500.00"}, {"minAmount", "10.00"}})});
  }
  const struct {
    const char* amount;
    std::optional<std::string> refused;
  } cases[] = {{"500.01", std::string("单笔还款金额超限")},
               {"9.99", std::string("还款金额低于最低限额")},
               {"500.00", std::nullopt},
               {"10.00", std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.amount);
    pay->amountField()->textField()->setText("");
    EXPECT_EQ(inquire(*pay, c.amount), c.refused);
    EXPECT_EQ(orders_->empty(), c.refused.has_value());
    services->navigation->popTo(*pay, false);
    orders_->clear();
    platform::RunLoop::main().advance(3);
  }
}

// --- the groups ----------------------------------------------------------------------------------

class LoanGroupsTest : public LoanScreensTest {
 protected:
  // The repayment screen without a group and the new-loan form above it.
  std::shared_ptr<NewLoanViewController> openNewLoan() {
    pay_ = openRepay({});
    pay_->newLoan();
    settle();
    return topAs<NewLoanViewController>();
  }
  void chooseBank(const std::string& name) {
    ASSERT_TRUE(inspector().tapCellWithText("贷款银行").isOk());
    ASSERT_TRUE(awaitReply([&] { return inspector().byText(name) != nullptr; })) << name;
    settle();
    ASSERT_TRUE(inspector().tapCellWithText(name).isOk());
    settle();
  }
  void fill(NewLoanViewController& form, const std::string& name, const std::string& card, const std::string& again,
            const std::string& borrower) {
    for (const auto& [field, text] : {std::pair{form.groupNameField(), name}, std::pair{form.cardNoField(), card},
                                      std::pair{form.reCardNoField(), again}, std::pair{form.accountNameField(), borrower}}) {
      field->textField()->setText("");
      typeInto(*field, text);
    }
  }
  void pickDay(LoanGroupFormBase& form, int day) {
    form.chooseRemindDay();
    settle();
    auto picker = inspector().first<GHPickerViewCore>();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->internalePicker()->numberOfRows(0), 29);
    ASSERT_TRUE(inspector().pick(*picker->internalePicker(), 0, day).isOk());
    picker->done();
    settle();
  }
  std::shared_ptr<RepayloanViewController> pay_;
};

TEST_F(LoanGroupsTest, TheNewLoanChecksRunInOrderWithTheirPrompts) {
  auto form = openNewLoan();
  ASSERT_TRUE(form);
  // The checks' prompts stay 2 s; the name's length alone is told for 1.4 s.
  auto stillShownAfter = [&](double seconds) {
    platform::RunLoop::main().advance(seconds);
    const bool shown = prompt().has_value();
    platform::RunLoop::main().advance(3);
    return shown;
  };
  EXPECT_EQ(tapNext(*form), "请输入项目名称");
  EXPECT_TRUE(stillShownAfter(1.7));
  fill(*form, "房贷", "", "", "");
  EXPECT_EQ(tapNext(*form), "请选择贷款银行");
  EXPECT_TRUE(stillShownAfter(1.7));
  ASSERT_NO_FATAL_FAILURE(chooseBank("中国工商银行"));
  struct Case {
    std::string card, again, name, prompt;
    bool twoSeconds;
  };
  const std::string name32(32, 'a');
  for (const Case& c : {Case{kIcbcDebit, "", "张三", "请填写完整账户信息", true},
                        Case{kIcbcDebit, std::string(kIcbcDebit) + "1", "张三", "两次输入的账号不一致", true},
                        Case{kIcbcDebit, kIcbcDebit, name32 + "a", Strings::localized("Error_NameLength"), false}}) {
    fill(*form, "房贷", c.card, c.again, c.name);
    EXPECT_EQ(tapNext(*form), c.prompt);
    EXPECT_EQ(stillShownAfter(1.7), c.twoSeconds) << c.prompt;
  }
  EXPECT_EQ(calls("getbankByCardNo"), 0u);
  // 32 characters pass to the card check.
  fill(*form, "房贷", kIcbcDebit, kIcbcDebit, name32);
  tapNext(*form);
  EXPECT_EQ(calls("getbankByCardNo"), 1u);
}

TEST_F(LoanGroupsTest, OnlyADebitCardOfTheChosenBankIsSaved) {
  {
    auto lock = server->lock();
    repayState().bins["622203"] = {"01020000", "中国工商银行", "0003"};
    repayState().bins["622204"] = {"01020000", "中国工商银行", "0009"};
    repayState().bins["622205"] = {"01020000", "中国工商银行", "0002"};
  }
  auto form = openNewLoan();
  ASSERT_TRUE(form);
  ASSERT_NO_FATAL_FAILURE(chooseBank("中国工商银行"));
  struct Case {
    std::string card;
    std::string prompt;
  };
  for (const Case& c : {Case{kCcbDebit, "卡号与所选银行不匹配"}, Case{"6222050000000000001", "还贷账号不支持信用卡"},
                        Case{"6222030000000000001", "还贷账号不支持预付卡"},
                        Case{"6222040000000000001", "还贷账号只支持借记卡"}, Case{"9999990000000000001", "未知卡号"}}) {
    fill(*form, "房贷", c.card, c.card, "张三");
    EXPECT_EQ(tapNext(*form), c.prompt) << c.card;
    // The card check's refusals stay 2 s.
    platform::RunLoop::main().advance(1.7);
    EXPECT_TRUE(prompt()) << c.card;
    platform::RunLoop::main().advance(3);
  }
  server->script("getbankByCardNo", Scripted::error("9999", "获取数据失败"), 1);
  fill(*form, "房贷", kIcbcDebit, kIcbcDebit, "张三");
  EXPECT_EQ(tapNext(*form), "输入的卡号有误");
  platform::RunLoop::main().advance(3);
  // A "0000" without any data is told as such, for the card check as for the add.
  server->script("getbankByCardNo", Scripted::successWithoutData(), 1);
  EXPECT_EQ(tapNext(*form), Strings::localized("ReturnDataIsNil"));
  platform::RunLoop::main().advance(3);
  // "无提醒" chosen on the picker is sent as the day "0".
  ASSERT_NO_FATAL_FAILURE(pickDay(*form, 0));
  server->script("addGrhdGroup", Scripted::successWithoutData(), 1);
  EXPECT_EQ(tapNext(*form), Strings::localized("ReturnDataIsNil"));
  EXPECT_EQ(top(), form);
  ASSERT_TRUE(lastRequestTo("addGrhdGroup"));
  const auto added = lastRequestTo("addGrhdGroup")->formFields;
  EXPECT_NE(std::find(added.begin(), added.end(), std::pair<std::string, std::string>{"remindDay", "0"}), added.end());
  platform::RunLoop::main().advance(3);
  EXPECT_EQ(calls("addGrhdGroup"), 1u);
  EXPECT_TRUE(serverGroups().empty());
}

TEST_F(LoanGroupsTest, AFieldBeingEditedStandsWithItsCentreOneHundredPointsBelowTheTableTop) {
  auto form = openNewLoan();
  ASSERT_TRUE(form);
  auto table = form->tableView();
  // The field's centre in the table's content, less how far the content is scrolled.
  auto centreBelowTop = [&](platform::ui::TextField& text) {
    const auto bounds = text.bounds();
    return text.convertToWindow({bounds.x + bounds.width / 2, bounds.y + bounds.height / 2}).y -
           table->convertToWindow(platform::ui::Point{0, 0}).y - table->contentOffset().y;
  };
  // The name's row is near the top: the table stays where it is.
  ASSERT_TRUE(form->groupNameField()->textField()->becomeFirstResponder());
  settle();
  EXPECT_EQ(table->contentOffset().y, 0);
  double lastOffset = 0;
  for (const auto& field : {form->cardNoField(), form->reCardNoField(), form->accountNameField()}) {
    ASSERT_TRUE(field->textField()->becomeFirstResponder());
    settle();
    EXPECT_DOUBLE_EQ(centreBelowTop(*field->textField()), NewLoanViewController::kEditCentre);
    EXPECT_GT(table->contentOffset().y, lastOffset);
    lastOffset = table->contentOffset().y;
  }
  form->closeKeyboards();
  settle();
  EXPECT_EQ(table->contentOffset().y, 0);
}

// The loan's name and the borrower's are words; the accounts are digits.
TEST_F(LoanGroupsTest, NamesAreTypedOnTheLettersKeyboardAndAccountsOnTheNumberPad) {
  auto form = openNewLoan();
  ASSERT_TRUE(form);
  auto editor = LoanGroupEditViewController::create();
  LoanGroup group;
  group.groupId = "1";
  group.groupName = "房贷";
  editor->setEditGroup(group);
  push(editor);
  settle();
  using platform::ui::KeyboardType;
  struct Case {
    const char* field;
    std::shared_ptr<FormField> shown;
    KeyboardType keyboard;
  };
  for (const Case& c : {Case{"loan name", form->groupNameField(), KeyboardType::Default},
                        Case{"borrower", form->accountNameField(), KeyboardType::Default},
                        Case{"account", form->cardNoField(), KeyboardType::NumberPad},
                        Case{"account again", form->reCardNoField(), KeyboardType::NumberPad},
                        Case{"edited loan name", editor->groupNameField(), KeyboardType::Default}}) {
    SCOPED_TRACE(c.field);
    ASSERT_TRUE(c.shown);
    EXPECT_EQ(c.shown->textField()->keyboardType(), c.keyboard);
  }
}

TEST_F(LoanGroupsTest, TheLoanAccountIsShownInFoursEditedAsDigitsAndSentAsDigits) {
  auto form = openNewLoan();
  ASSERT_TRUE(form);
  ASSERT_NO_FATAL_FAILURE(chooseBank("中国工商银行"));
  fill(*form, "房贷", kIcbcDebit, kIcbcDebit, "张三");
  for (const auto& field : {form->cardNoField(), form->reCardNoField()}) {
    auto& text = *field->textField();
    EXPECT_EQ(text.text(), "6222 0200 0000 0000 123");
    // Edited again without the spaces, and never beyond 32 digits.
    ASSERT_TRUE(text.becomeFirstResponder());
    EXPECT_EQ(text.text(), kIcbcDebit);
    text.typeText(std::string(20, '4'));
    EXPECT_EQ(text.text(), std::string(kIcbcDebit) + std::string(13, '4'));
    for (int i = 0; i < 13; ++i) {
      ASSERT_TRUE(text.deleteBackward());
    }
    form->closeKeyboards();
    settle();
  }
  tapNext(*form);
  ASSERT_TRUE(pump([&] { return top() == pay_; }, 10));
  ASSERT_TRUE(lastRequestTo("addGrhdGroup"));
  const auto added = lastRequestTo("addGrhdGroup")->formFields;
  EXPECT_NE(std::find(added.begin(), added.end(), std::pair<std::string, std::string>{"cardNo", kIcbcDebit}),
            added.end());
}

TEST_F(LoanGroupsTest, AnotherBankClearsTheAccountAndTheBorrowerAndTheSameBankKeepsThem) {
  auto form = openNewLoan();
  ASSERT_TRUE(form);
  ASSERT_NO_FATAL_FAILURE(chooseBank("中国工商银行"));
  fill(*form, "房贷", kIcbcDebit, kIcbcDebit, "张三");
  ASSERT_NO_FATAL_FAILURE(chooseBank("中国工商银行"));
  EXPECT_EQ(form->cardNoField()->textField()->text(), "6222 0200 0000 0000 123");
  ASSERT_NO_FATAL_FAILURE(chooseBank("中国建设银行"));
  EXPECT_EQ(form->bankCode(), "01050000");
  for (const auto& field : {form->cardNoField(), form->reCardNoField(), form->accountNameField()}) {
    EXPECT_EQ(field->textField()->text(), "");
  }
  EXPECT_EQ(form->groupNameField()->textField()->text(), "房贷");
}

TEST_F(LoanGroupsTest, AnAddedGroupIsChosenAndRemindedMonthlyAndEditingAndDeletingFollow) {
  auto form = openNewLoan();
  ASSERT_TRUE(form);
  ASSERT_NO_FATAL_FAILURE(chooseBank("中国工商银行"));
  fill(*form, "房贷", kIcbcDebit, kIcbcDebit, "张三");
  ASSERT_NO_FATAL_FAILURE(pickDay(*form, 15));
  tapNext(*form);
  ASSERT_TRUE(pump([&] { return top() == pay_; }, 10));
  ASSERT_EQ(serverGroups().size(), 1u);
  const std::string id = serverGroups()[0].groupId;
  ASSERT_TRUE(pay_->repayGroup());
  EXPECT_EQ(pay_->repayGroup()->groupId, id);
  EXPECT_EQ(serverGroups()[0].remindDay, 15);

  auto reminders = loanReminders();
  ASSERT_EQ(reminders.size(), 1u);
  EXPECT_EQ(reminders[0]->reminderID, "loan_" + id);
  EXPECT_EQ(reminders[0]->category, "个人还贷");
  EXPECT_EQ(reminders[0]->customContent, "今天是您的还贷日期");
  EXPECT_TRUE(reminders[0]->isRepeat);
  auto at = platform::calendar::components(*reminders[0]->reminderTime);
  EXPECT_EQ(std::make_tuple(at.day, at.hour, at.minute), std::make_tuple(15, 5, 0));
  ASSERT_FALSE(recorder().scheduled().empty());
  auto fires = platform::calendar::components(recorder().scheduled().back().fireDate);
  EXPECT_EQ(std::make_tuple(fires.day, fires.hour), std::make_tuple(15, 5));
  EXPECT_EQ(recorder().scheduled().back().repeatInterval, platform::ui::LocalNotification::Repeat::Month);
  // The reminder names the group only.
  EXPECT_EQ(ReminderManager::reminders().back()->customContent->find(kIcbcDebit), std::string::npos);

  // Edit: day 3, at 09:00 with the edit's text.
  ASSERT_TRUE(inspector().tapCellWithText("房贷-张三").isOk());
  auto list = awaitTop<GroupListViewController>();
  ASSERT_TRUE(list);
  list->edit();
  settle();
  ASSERT_TRUE(inspector().tapCellWithText("房贷-张三").isOk());
  auto editor = awaitTop<LoanGroupEditViewController>();
  ASSERT_TRUE(editor);
  editor->groupNameField()->textField()->setText("");
  typeInto(*editor->groupNameField(), "新房贷");
  ASSERT_NO_FATAL_FAILURE(pickDay(*editor, 3));
  tapNext(*editor);
  ASSERT_TRUE(pump([&] { return top() == list && !spinnerShown(); }, 10));
  EXPECT_EQ(serverGroups()[0].groupName, "新房贷");
  EXPECT_EQ(pay_->repayGroup()->groupName, "新房贷");
  reminders = loanReminders();
  ASSERT_EQ(reminders.size(), 1u);
  at = platform::calendar::components(*reminders[0]->reminderTime);
  EXPECT_EQ(std::make_tuple(at.day, at.hour), std::make_tuple(3, 9));
  EXPECT_EQ(reminders[0]->customContent, "您有还贷项目提醒");

  // Back to no reminder: none is kept, and the server forgets the day too.
  ASSERT_TRUE(inspector().tapCellWithText("新房贷-张三").isOk());
  editor = awaitTop<LoanGroupEditViewController>();
  ASSERT_TRUE(editor);
  ASSERT_NO_FATAL_FAILURE(pickDay(*editor, 0));
  tapNext(*editor);
  ASSERT_TRUE(pump([&] { return top() == list && !spinnerShown(); }, 10));
  EXPECT_TRUE(loanReminders().empty());
  EXPECT_EQ(serverGroups()[0].remindDay, 0);

  // Delete after the question: the list is empty, the repayment screen has no group, and back
  // from the list opens the new-loan form.
  ASSERT_TRUE(inspector().tapCellWithText("新房贷-张三").isOk());
  editor = awaitTop<LoanGroupEditViewController>();
  ASSERT_TRUE(editor);
  editor->deleteGroup();
  ASSERT_TRUE(inspector().topAlert());
  EXPECT_EQ(inspector().topAlert()->title(), "确定删除当前还贷项目?");
  ASSERT_TRUE(inspector().answerAlert(Strings::localized("Ok")).isOk());
  ASSERT_TRUE(pump([&] { return top() == list && !spinnerShown(); }, 10));
  EXPECT_TRUE(serverGroups().empty());
  EXPECT_FALSE(pay_->repayGroup());
  EXPECT_TRUE(list->groups() && list->groups()->empty());
  list->backButtonPressed();
  settle();
  EXPECT_TRUE(topAs<NewLoanViewController>());
}

// The list's reload after 保存 refused: the group is added all the same, so the form gives way to
// the repayment screen (its groups as they were) and says why the new group is not there. An
// expired login ("1012") brings the login screen over the form at once, with the server's words;
// the form stays under it, to be left once the user is back.
TEST_F(LoanGroupsTest, ARefusedReloadAfterTheAddSaysWhyAndLeavesTheForm) {
  struct Case {
    const char* name;
    Scripted reload;
    std::string told;
    bool loginOver = false;
  };
  const std::vector<Case> cases = {
      {"the service's text", Scripted::error("5001", "系统繁忙"), "系统繁忙"},
      {"a dropped connection", Scripted::dropConnection(), Strings::localized("NetworkConnectionFailed")},
      {"an expired login", Scripted::tokenExpired(), std::string(Scripted::kTokenExpiredText), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    services->navigation->setViewControllers({services->navigation->stack().front()}, false);
    platform::RunLoop::main().advance(3);
    auto form = openNewLoan();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(chooseBank("中国工商银行"));
    fill(*form, "房贷", kIcbcDebit, kIcbcDebit, "张三");
    server->script("getGrhdGroups", c.reload, 1);
    const auto groupsBefore = serverGroups().size();
    const auto told = tapNext(*form);
    ASSERT_TRUE(pump([&] { return top() != form && !spinnerShown(); }, 10));
    settle();
    EXPECT_EQ(serverGroups().size(), groupsBefore + 1);
    const auto& stack = services->navigation->stack();
    EXPECT_FALSE(pay_->repayGroup());
    EXPECT_EQ(told, c.told);
    if (c.loginOver) {
      EXPECT_TRUE(std::dynamic_pointer_cast<LoginScreen>(top()));
      ASSERT_GE(stack.size(), 2u);
      EXPECT_EQ(stack[stack.size() - 2], form) << "the login comes over the form";
      continue;
    }
    EXPECT_EQ(std::find(stack.begin(), stack.end(), form), stack.end()) << "the form, whose group is added, is left";
    EXPECT_EQ(top(), pay_);
  }
}

TEST_F(LoanGroupsTest, AnotherUsersGroupCannotBeReachedThroughTheStandin) {
  addIcbcGroup();
  {
    auto lock = server->lock();
    loans().groups["13900000000"].push_back(Json{{"groupId", 99}, {"groupName", "别人的"}, {"cardNo", kCcbDebit}});
  }
  bool done = false;
  std::optional<std::string> refused;
  LoanOperations::deleteGroup("99", [&](Reply<Done> reply) {
    done = true;
    if (!reply.isOk()) refused = reply.text();
  });
  ASSERT_TRUE(awaitReply([&] { return done; }));
  EXPECT_EQ(refused, "还贷项目不存在");
  auto lock = server->lock();
  EXPECT_EQ(loans().groups["13900000000"].size(), 1u);
}

// --- the bank chooser and the logos ---------------------------------------------------------------

TEST_F(LoanScreensTest, TheBankChooserReportsTheTappedBankAndABadListIsAPrompt) {
  struct Chosen : BankListViewControllerDelegate {
    void bankListController(BankListViewController&, const Json& bank) override { banks.push_back(bank); }
    std::vector<Json> banks;
  };
  auto delegate = std::make_shared<Chosen>();
  server->script("getBankListForPay", Scripted::success(Json{{"not", "a list"}}), 1);
  auto chooser = BankListViewController::create();
  chooser->setBusid("168");
  chooser->setDelegate(delegate);
  chooser->setSelectedBankCode("01050000");
  services->navigation->push(chooser, false);
  // The prompt is read with the clock held: it stays up for its while.
  ASSERT_TRUE(awaitReply([&] { return prompt().has_value(); }));
  EXPECT_EQ(chooser->bankListView()->numberOfRows(0), 0);
  EXPECT_FALSE(BankCenter::sharedCenter().banks());
  platform::RunLoop::main().advance(3);

  chooser->loadBanks();
  awaitSpinner();
  ASSERT_TRUE(awaitReply([&] { return inspector().byText("中国建设银行") != nullptr; }));
  ASSERT_TRUE(inspector().tapCellWithText("中国建设银行").isOk());
  settle();
  ASSERT_EQ(delegate->banks.size(), 1u);
  EXPECT_EQ(delegate->banks[0].value("bankcode", ""), "01050000");
  EXPECT_EQ(chooser->selectedBankCode(), "01050000");
  EXPECT_NE(top(), chooser);
}

TEST_F(LoanScreensTest, LogosAreCachedAsPngInsideLibraryImgAndWhatIsNoPictureIsNotKept) {
  const std::string good = server->baseUrl() + "/images/loan/01020000.png";
  auto png = LoanLogoCache::loadNow(good);
  ASSERT_TRUE(png);
  auto file = LoanLogoCache::fileFor(good);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->parent_path(), platform::Sandbox::caches().parent_path() / "img");
  auto stored = platform::fs::read(*file);
  ASSERT_TRUE(stored);
  EXPECT_TRUE(platform::media::PictureDecoder::size(*stored));
  EXPECT_EQ(std::filesystem::status(*file).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  // "../" stays in the folder; a name the file system refuses, or bytes that are no picture, are
  // not kept and give no logo.
  auto climbing = LoanLogoCache::fileFor("http://x/../../etc/passwd");
  ASSERT_TRUE(climbing);
  EXPECT_EQ(climbing->parent_path(), LoanLogoCache::folder());
  EXPECT_FALSE(LoanLogoCache::fileFor(server->baseUrl() + "/" + std::string(300, 'a')));
  EXPECT_FALSE(LoanLogoCache::loadNow(server->baseUrl() + "/" + std::string(300, 'a') + ".png"));
  const std::string notPicture = server->baseUrl() + "/images/loan/nothing.txt";
  EXPECT_FALSE(LoanLogoCache::loadNow(notPicture));
  EXPECT_FALSE(platform::fs::exists(*LoanLogoCache::fileFor(notPicture)));
}

TEST_F(LoanScreensTest, TheLoanRowShowsNameBorrowerTheLastDigitsAndTheBanksLogo) {
  preloadBanks();
  {
    auto lock = server->lock();
    BankCenter::sharedCenter().setBanks(transferState().banksOfBusiness["168_1"]);
  }
  // The address served with the stand-in's own.
  auto banks = *BankCenter::sharedCenter().banks();
  for (auto& b : banks) b["bankimg"] = server->baseUrl() + b.value("bankimg", "");
  BankCenter::sharedCenter().setBanks(banks);
  auto cell = LoanInfoCell::create("loanInfo");
  cell->updateWithGroupInfo({"1", "房贷", "01020000", "中国工商银行", "张三", "6222020000000123", 0});
  EXPECT_EQ(cell->titleLabel()->text(), "房贷-张三");
  EXPECT_EQ(cell->bankNameLabel()->text(), "中国工商银行");
  EXPECT_EQ(cell->bankNoLabel()->text(), "**** 0123");
  // The logo comes from a worker of the operation queue (its download, decoding and storing),
  // with no timer involved: the virtual clock stands still while it takes however long a loaded
  // machine makes it, so that no step of virtual time runs past a worker still busy.
  ASSERT_TRUE(platform::RunLoop::main().drainIoUntil([&] { return cell->bankImageView()->image().has_value(); },
                                                     platform::testing::kHangGuard));
}

}  // namespace
}  // namespace nvx
