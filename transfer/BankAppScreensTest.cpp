// The bank app's business screens against the stand-in: receiving into the customer's own
// account, the unbinding, the large-transfer cards of the bank's channel, the amount-limit offer
// of a served call; and the regional bank's transfer screens.
#include <gtest/gtest.h>

#include "core/text/StringsTool.h"
#include "pay/ThirdPartyAppScheduller.h"
#include "pay/testing/SwipeAndPin.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "standin/StandinFixture.h"
#include "transfer/CMBChooseBankAccountViewController.h"
#include "transfer/CMBLimitApplyServiceViewController.h"
#include "transfer/CMBLimitServiceOpenViewController.h"
#include "transfer/CMBSwipeTransferViewController.h"
#include "transfer/CMBTransferViewController.h"
#include "transfer/CMBUnbinderViewController.h"
#include "transfer/DYTransferRemittanceViewController.h"
#include "transfer/DYTransferViewController.h"
#include "transfer/VeriftBillViewController.h"
#include "transfer/testing/BankAppTestFixture.h"

namespace nvx {
namespace {

using platform::Json;
using platform::Strings;
using Scripted = standin::MainApiStandin::Scripted;

class BankAppScreensTest : public testing::BankAppTestFixture {
 protected:
  void type(FormField& field, const std::string& text) {
    field.textField()->setText("");
    auto typed = inspector().type(*field.textField(), text);
    ASSERT_TRUE(typed.isOk()) << typed.message();
  }
  std::shared_ptr<VeriftBillViewController> confirm(TransferRemittanceViewController& form) {
    form.closeKeyboards();
    settle();
    if (!form.nextButton()->tap()) return nullptr;
    return awaitTop<VeriftBillViewController>();
  }
  std::vector<standin::BankAppState::Card> cards() { return bankApp().cards[kCustomer]; }
  void addCard(const std::string& pan, const std::string& status) {
    auto lock = server->lock();
    server->feature<standin::BankAppState>().cards[kCustomer].push_back({pan, "王五", "中国建设银行", status});
  }
  std::string queryValue(std::string_view method, std::string_view key) {
    if (auto r = lastRequestTo(method)) {
      for (const auto& f : r->queryFields) {
        if (f.first == key) return f.second;
      }
    }
    return "<none>";
  }
  std::shared_ptr<CMBLimitApplyServiceViewController> openCardList() {
    bindCustomer();
    User::currentUser().setLoginName(kLoginName);
    User::currentUser().setUserToken(kUserToken);
    auto list = CMBLimitApplyServiceViewController::create();
    CMBBodyBody body = CMBBodyBody::parseParam("<UserID>CMBU001</UserID><UserType>02</UserType>");
    list->setBusinessBody(body);
    const size_t before = calls("queryTrans");
    push(list);
    awaitReply([&] { return calls("queryTrans") > before && !list->tableview()->isHidden(); });
    pass(1);
    return list;
  }
};

TEST_F(BankAppScreensTest, ReceivingPaysIntoTheChosenOwnAccountAtTheBank) {
  bindCustomer();
  ASSERT_TRUE(call(function("3")));
  auto form = awaitTop<CMBSwipeTransferViewController>();
  ASSERT_TRUE(form);
  ASSERT_TRUE(awaitReply([&] { return form->isSelectBank() && !spinnerShown(); }));
  settle();
  // The bank "308" of 17Q's list; its modes show.
  EXPECT_EQ(form->bankInfos()->bankCode(), "308");
  EXPECT_EQ(form->offeredModes(), std::vector<int>{TransferRemittanceViewController::kCommon});
  EXPECT_EQ(StringsTool::clearCardNumber(form->accountField()->textField()->text()), "6225880000000001");
  // Its card number, amount and fee stand 10 points left of the form's.
  for (const auto& field : {form->accountField(), form->amountField(), form->feeField()}) {
    EXPECT_EQ(field->textField()->frame().x, 100);
  }
  // The amount and fee captions stand where the account rows' do, and the fee row holds the one
  // fee-scale button at its own place.
  for (const std::string& caption : {std::string("转账金额"), Strings::localized("手续费")}) {
    auto label = inspector().byText(caption);
    ASSERT_TRUE(label) << caption;
    EXPECT_EQ(label->frame(), (platform::ui::Rect{20, 7, 120, 30})) << caption;
  }
  const auto rules = inspector().findAll([](const platform::ui::View& v) {
    auto button = dynamic_cast<const platform::ui::Button*>(&v);
    return button && button->currentTitle() == "收费规则";
  });
  ASSERT_EQ(rules.size(), 1u);
  EXPECT_EQ(rules[0]->frame(), (platform::ui::Rect{200, 12, 100, 20}));
  // The account is not typed: it is chosen from the customer's accounts.
  EXPECT_FALSE(form->accountField()->textField()->becomeFirstResponder());
  ASSERT_TRUE(inspector().tapCellWithText("卡号").isOk());
  auto list = awaitTop<CMBChooseBankAccountViewController>();
  ASSERT_TRUE(list);
  ASSERT_TRUE(inspector().tapCellWithText("6225 88 **** 0002").isOk());
  ASSERT_TRUE(pump([&] { return top() == form; }, 2));
  EXPECT_EQ(form->bankAccount(), "6225880000000002");

  ASSERT_NO_FATAL_FAILURE(type(*form->amountField(), "50"));
  auto page = confirm(*form);
  ASSERT_TRUE(page);
  const TransferOrder& info = page->initInfo();
  EXPECT_EQ(info.billno, "6225880000000002");
  EXPECT_EQ(info.inquiryBusid, "17Q");
  EXPECT_EQ(info.commitBusid, "17R");
  EXPECT_EQ(info.chncode, "9002MB");
  EXPECT_EQ(info.bkcustid, kCustomer);
  EXPECT_EQ(info.bkcustlev, "02");
}

// The list may write the bank's code as a number: 308 is the bank "308", compared as text.
TEST_F(BankAppScreensTest, ReceivingFindsItsBankWhoseCodeTheListWritesAsANumber) {
  bindCustomer();
  {
    auto lock = server->lock();
    auto& banks = server->feature<standin::TransferState>().banksOfBusiness["17Q_1"];
    bool numbered = false;
    for (auto& bank : banks) {
      if (bank.value("bankcode", "") != "308") continue;
      bank["bankcode"] = 308;
      numbered = true;
    }
    ASSERT_TRUE(numbered) << banks.dump();
  }
  ASSERT_TRUE(call(function("3")));
  auto form = awaitTop<CMBSwipeTransferViewController>();
  ASSERT_TRUE(form);
  ASSERT_TRUE(awaitReply([&] { return form->isSelectBank() && !spinnerShown(); }));
  EXPECT_EQ(form->bankInfos()->bankCode(), "308");
  EXPECT_TRUE(opened().empty()) << "the call stays in the client";
}

// The receiving page's two account rows say that another account can be chosen only when the
// customer has another; the list opens either way.
TEST_F(BankAppScreensTest, TheAccountRowsShowTheChoiceOnlyForACustomerOfSeveralAccounts) {
  bindCustomer();
  const struct {
    const char* accounts;
    platform::ui::TableViewCellAccessoryType mark;
  } cases[] = {
      {"6225880000000001|6225880000000002", platform::ui::TableViewCellAccessoryType::DisclosureIndicator},
      {"6225880000000001", platform::ui::TableViewCellAccessoryType::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.accounts);
    auto bankCall = function("3");
    bankCall.userAccount = c.accounts;
    ASSERT_TRUE(call(bankCall));
    auto form = awaitTop<CMBSwipeTransferViewController>();
    ASSERT_TRUE(form);
    ASSERT_TRUE(awaitReply([&] { return form->isSelectBank() && !spinnerShown(); }));
    settle();
    auto& table = *form->tableView();
    for (int row : {0, 1}) {
      auto cell = form->cellForRow(table, {0, row});
      EXPECT_EQ(cell->accessoryType(), c.mark) << "row " << row;
    }
    ASSERT_TRUE(inspector().tapCellWithText("卡号").isOk());
    ASSERT_TRUE(awaitTop<CMBChooseBankAccountViewController>());
  }
}

TEST_F(BankAppScreensTest, WithoutTheBanksOwnBankInTheListTheCallReturnsToTheBank) {
  bindCustomer();
  {
    auto lock = server->lock();
    server->feature<standin::TransferState>().banksOfBusiness["17Q_1"] = server->feature<standin::TransferState>().banks;
  }
  // The transfer screen's prompt, then the return (the prompt stays its two seconds over the home
  // screen). The screen itself may already have gone when the bank list comes back quickly.
  // The bank list comes back only once every other request of the screen has, and with the clock
  // held: a pump could run the prompt's two seconds out in the step that showed it, and a later
  // reply's spinner takes every prompt with it as it goes.
  server->script("getBankListForPay", Scripted::heldReply(), 1);
  ASSERT_TRUE(call(function("3")));
  ASSERT_TRUE(pump([&] { return server->http().heldCount() == 1; }, 10));
  ASSERT_TRUE(awaitReply([] { return platform::net::HttpRequest::unsettledStarts() == 1; }));
  server->http().releaseHeld();
  ASSERT_TRUE(awaitReply([&] { return prompt() == std::optional<std::string>(CMBSwipeTransferViewController::kNoBank); }));
  ASSERT_TRUE(pump([&] { return !opened().empty(); }, 5));
  EXPECT_EQ(opened(), std::vector<std::string>{kReturnUrl});
}

// Fee rules that cannot be loaded are told on the window even while an alert of another request
// is up (the re-login alert of an expired login, say), on both transfer screens of the bank app:
// the screens' own prompts wait for no alert, and the user would go on without a word.
TEST_F(BankAppScreensTest, FeeRulesThatFailAreToldOverAnotherRequestsAlert) {
  bindCustomer();
  for (const char* number : {"2", "3"}) {
    SCOPED_TRACE(std::string("function ") + number);
    // The refusal is held until the alert is up: the call itself closes what was in front.
    server->script("getFee", Scripted::error("9001", "手续费规则查询失败").heldUntilReleased(), 1);
    const size_t before = server->http().heldCount();
    ASSERT_TRUE(call(function(number)));
    ASSERT_TRUE(pump([&] { return server->http().heldCount() > before; }, 10));
    auto other = platform::ui::AlertView::create("登录失效", "您的登录已失效，请重新登录", std::nullopt, {"重新登录"});
    other->show();
    server->http().releaseHeld();
    EXPECT_TRUE(pump([&] { return prompt() == std::optional<std::string>("手续费规则查询失败"); }, 10))
        << prompt().value_or("(no prompt)");
    other->dismissWithClickedButtonIndex(0, false);
    pass(2.5);
  }
}

TEST_F(BankAppScreensTest, UnbindingAsksFirstReleasesTheBindingAndItsSuccessReturnsToTheBank) {
  bindCustomer();
  ASSERT_TRUE(call(function("11")));
  auto screen = awaitTop<CMBUnbinderViewController>();
  ASSERT_TRUE(screen);
  ASSERT_TRUE(inspector().tap("解除").isOk());
  ASSERT_TRUE(inspector().topAlert());
  EXPECT_EQ(inspector().topAlert()->message(), "确认解除诺维萨账户绑定?");
  ASSERT_TRUE(inspector().answerAlert("取消").isOk());
  EXPECT_EQ(calls("thirdPartyUnbind"), 0u);

  ASSERT_TRUE(inspector().tap("解除").isOk());
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  auto success = awaitTop<CMBUnbinderSuccessViewController>();
  ASSERT_TRUE(success);
  EXPECT_TRUE(inspector().byText("已成功解除诺维萨账户的绑定"));
  {
    auto lock = server->lock();
    EXPECT_EQ(server->feature<standin::PartnerState>().bindings.count(kCustomer), 0u);
  }
  success->backButtonPressed();
  EXPECT_EQ(opened(), std::vector<std::string>{kReturnUrl});
  EXPECT_FALSE(User::currentUser().isLogined());
}

// The unbinding is done once the server answers "0000", whatever data it sends with it: the user
// is never told of a failure while the binding is gone.
TEST_F(BankAppScreensTest, AnUnbindingAnsweredWithDataOfAnyShapeIsDone) {
  bindCustomer();
  for (const Json& data : {Json("解绑成功"), Json::array({"CMBU001"}), Json(true)}) {
    SCOPED_TRACE(data.dump());
    ASSERT_TRUE(call(function("11")));
    ASSERT_TRUE(awaitTop<CMBUnbinderViewController>());
    server->script("thirdPartyUnbind", Scripted::success(data), 1);
    ASSERT_TRUE(pump([&] { return inspector().tap("解除").isOk(); }, 5));
    ASSERT_TRUE(inspector().answerAlert("确定").isOk());
    EXPECT_TRUE(awaitTop<CMBUnbinderSuccessViewController>());
  }
}

TEST_F(BankAppScreensTest, TheUnbindingsSuccessStillReturnsToTheBankAfterAnotherAppsUrlWasRefused) {
  bindCustomer();
  ASSERT_TRUE(call(function("11")));
  ASSERT_TRUE(awaitTop<CMBUnbinderViewController>());
  ASSERT_TRUE(inspector().tap("解除").isOk());
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  auto success = awaitTop<CMBUnbinderSuccessViewController>();
  ASSERT_TRUE(success);
  // Another partner's call, which no handler takes, replaces the shared handler.
  EXPECT_FALSE(call("nvx://callIdentifier=com.other.bank&message=e30%3D"));
  ASSERT_EQ(top(), success);
  success->backButtonPressed();
  EXPECT_EQ(opened(), std::vector<std::string>{kReturnUrl});
  EXPECT_FALSE(User::currentUser().isLogined());
  EXPECT_FALSE(inspector().topAlert());
}

TEST_F(BankAppScreensTest, UnbindingWithoutTheCustomerSendsNothingAndTheAlertReturnsToTheCaller) {
  bindCustomer();
  ASSERT_TRUE(call(function("2")));
  ASSERT_TRUE(awaitTop<CMBTransferViewController>());
  // Opened with no body (another partner's function "11").
  auto screen = push(CMBUnbinderViewController::create());
  // Once the call's own requests have settled (their spinner takes no taps).
  ASSERT_TRUE(pump([&] { return inspector().tap("解除").isOk(); }, 5));
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  auto alert = awaitAlert(2);
  ASSERT_TRUE(alert);
  EXPECT_EQ(calls("thirdPartyUnbind"), 0u);
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  EXPECT_EQ(opened(), std::vector<std::string>{kReturnUrl});
}

TEST_F(BankAppScreensTest, TheCardListShowsEachStateAndClosingIsSentAtOnceThenReloads) {
  addCard("6222000000000001", "1");
  addCard("6222000000000002", "2");
  addCard("6222000000000009", "9");
  addCard("6222000000000000", "0");
  auto list = openCardList();
  ASSERT_EQ(list->accountArr().size(), 4u);
  EXPECT_EQ(queryValue("queryTrans", "chncode"), "9002MB");
  EXPECT_EQ(queryValue("queryTrans", "bkcustid"), kCustomer);
  EXPECT_EQ(queryValue("queryTrans", "bkcustlev"), "02");
  for (const char* state : {"已开通", "审核中", "开通失败", "已关闭"}) EXPECT_TRUE(inspector().byText(state)) << state;
  // Only the opened card closes and the failed one deletes.
  EXPECT_TRUE(inspector().byText("关闭"));
  EXPECT_TRUE(inspector().byText("删除"));

  ASSERT_TRUE(inspector().tap("关闭").isOk());
  EXPECT_FALSE(inspector().topAlert());
  ASSERT_TRUE(awaitReply([&] { return prompt() == std::optional<std::string>("删除成功"); }));
  EXPECT_EQ(cards().size(), 3u);
  const size_t lists = calls("queryTrans");
  platform::RunLoop::main().advance(0.4);
  EXPECT_EQ(calls("queryTrans"), lists);
  platform::RunLoop::main().advance(0.2);
  ASSERT_TRUE(awaitReply([&] { return list->accountArr().size() == 3u; }));
  // Each request in its own screen's shape, which the server cannot tell from another screen's of the method.
  EXPECT_EQ(server->brokenLastLines({"CMBLimitApplyServiceViewController queryTrans@M50030", "CMBLimitApplyServiceViewController queryTrans@M30030"}), std::vector<std::string>{});
}

// A list page whose data is no page (a list, a text) is told as the data error, not shown as an
// empty list.
TEST_F(BankAppScreensTest, ACardListPageOfAnotherShapeIsToldAsADataError) {
  addCard("6222000000000001", "1");
  auto list = openCardList();
  ASSERT_EQ(list->accountArr().size(), 1u);
  for (const Json& data : {Json::array({"6222000000000001||王五||中国建设银行||1"}), Json("6222000000000001")}) {
    SCOPED_TRACE(data.dump());
    platform::RunLoop::main().advance(3);
    server->script("queryTrans", Scripted::success(data), 1);
    const size_t before = calls("queryTrans");
    list->newRefreshList();
    ASSERT_TRUE(awaitReply([&] { return calls("queryTrans") > before && !spinnerShown(); }));
    EXPECT_EQ(prompt(), Strings::localized("Error_Data"));
    EXPECT_TRUE(list->accountArr().empty());
  }
}

TEST_F(BankAppScreensTest, OpeningChecksTheFormThenTheCardsBankAndShowsTheServersWordsBeforeGoingBack) {
  auto list = openCardList();
  ASSERT_TRUE(inspector().tap("大额转账业务开通").isOk());
  auto form = awaitTop<CMBLimitServiceOpenViewController>();
  ASSERT_TRUE(form);
  settle();
  ASSERT_TRUE(form->nextButton()->tap());
  EXPECT_EQ(prompt(), "请选择转出银行！");

  BankInfos bank;
  bank.setBankName("中国工商银行");
  bank.setBankCode("01020000");
  form->cbvcd(nullptr, std::make_shared<BankInfos>(bank));
  platform::RunLoop::main().advance(3);
  ASSERT_NO_FATAL_FAILURE(type(*form->bankAccountTf(), "622202123"));
  form->closeKeyboards();
  ASSERT_TRUE(form->nextButton()->tap());
  EXPECT_EQ(prompt(), "请输入正确的银行卡卡号！");
  platform::RunLoop::main().advance(2.1);
  EXPECT_TRUE(form->bankAccountTf()->textField()->isFirstResponder());

  // A card of another bank than the one chosen is refused by the card's check: nothing is opened.
  const std::string otherBanks = "6217001234567890122";
  ASSERT_NO_FATAL_FAILURE(type(*form->bankAccountTf(), otherBanks));
  ASSERT_NO_FATAL_FAILURE(type(*form->reBankAccountTf(), otherBanks));
  ASSERT_NO_FATAL_FAILURE(type(*form->accountNameTf(), "王五"));
  form->closeKeyboards();
  platform::RunLoop::main().advance(3);
  const size_t opensBefore = calls("queryTrans");
  ASSERT_TRUE(form->nextButton()->tap());
  ASSERT_TRUE(awaitReply([&] { return calls("getbankByCardNo") == 1u && !spinnerShown(); }));
  EXPECT_EQ(prompt(), "卡号与所选银行不符");
  EXPECT_EQ(calls("queryTrans"), opensBefore);
  EXPECT_TRUE(bankApp().cards[kCustomer].empty());
  platform::RunLoop::main().advance(3);

  // A card number of the bank that passes the check digit.
  const std::string pan = "6222021234567890128";
  ASSERT_NO_FATAL_FAILURE(type(*form->bankAccountTf(), pan));
  ASSERT_NO_FATAL_FAILURE(type(*form->reBankAccountTf(), pan));
  ASSERT_NO_FATAL_FAILURE(type(*form->accountNameTf(), "王 五&"));
  form->closeKeyboards();
  platform::RunLoop::main().advance(3);
  ASSERT_TRUE(form->nextButton()->tap());
  ASSERT_TRUE(awaitReply([&] { return bankApp().cards[kCustomer].size() == 1u; }))
      << prompt().value_or("(no prompt)") << " [" << form->bankAccountTf()->textField()->text() << "] ["
      << form->reBankAccountTf()->textField()->text() << "] [" << form->accountNameTf()->textField()->text() << "] ["
      << form->bankNameTf()->textField()->text() << "]";
  // The names went escaped and arrived whole.
  EXPECT_EQ(cards()[0].name, "王 五&");
  EXPECT_EQ(cards()[0].bankName, "中国工商银行");
  EXPECT_EQ(cards()[0].pan, pan);
  EXPECT_EQ(calls("getbankByCardNo"), 2u);
  // The server's own words for the opening (the stand-in's "成功"), not the client's "OK".
  EXPECT_TRUE(pump([&] { return prompt() == std::optional<std::string>("成功"); }, 1)) << prompt().value_or("(none)");
  ASSERT_TRUE(pump([&] { return top() == list; }, 3));
  ASSERT_TRUE(awaitReply([&] { return list->accountArr().size() == 1u; }));
  // Each request in its own screen's shape, which the server cannot tell from another screen's of the method.
  EXPECT_EQ(server->brokenLastLines({"CMBLimitServiceOpenViewController queryTrans@M20021"}), std::vector<std::string>{});
}

TEST_F(BankAppScreensTest, TheOpeningsCardFieldsAreEditedAgainWithoutTheirGrouping) {
  openCardList();
  ASSERT_TRUE(inspector().tap("大额转账业务开通").isOk());
  auto form = awaitTop<CMBLimitServiceOpenViewController>();
  ASSERT_TRUE(form);
  settle();
  for (const auto& field : {form->bankAccountTf(), form->reBankAccountTf()}) {
    auto& text = *field->textField();
    ASSERT_NO_FATAL_FAILURE(type(*field, "6222021234567890128"));
    form->closeKeyboards();
    EXPECT_EQ(text.text(), "6222 0212 3456 7890 128");
    // Editing again: the digits alone, so that a delete takes a digit and the 32 the filter
    // allows are digits.
    ASSERT_TRUE(text.becomeFirstResponder());
    EXPECT_EQ(text.text(), "6222021234567890128");
    ASSERT_TRUE(text.deleteBackward());
    text.typeText("7");
    EXPECT_EQ(text.text(), "6222021234567890127");
    text.typeText(std::string(20, '1'));
    form->closeKeyboards();
    EXPECT_EQ(text.text(), "6222 0212 3456 7890 1271 1111 1111 1111");
  }
}

TEST_F(BankAppScreensTest, TheOpeningsIntroStandsTwentyPointsInAboveRowsOfFiftyPoints) {
  openCardList();
  ASSERT_TRUE(inspector().tap("大额转账业务开通").isOk());
  ASSERT_TRUE(awaitTop<CMBLimitServiceOpenViewController>());
  settle();
  auto intro = inspector().byText(CMBLimitServiceOpenViewController::kIntro);
  auto caption = inspector().byText("转出银行");
  ASSERT_TRUE(intro);
  ASSERT_TRUE(caption);
  const auto introAt = intro->convertToWindow(platform::ui::Point{0, 0});
  const auto captionAt = caption->convertToWindow(platform::ui::Point{0, 0});
  EXPECT_EQ(introAt.x, 20);
  EXPECT_GE(captionAt.y, introAt.y + 35);
  // Each of the four rows is 50 points high.
  auto name = inspector().byText("开户姓名");
  ASSERT_TRUE(name);
  EXPECT_EQ(name->convertToWindow(platform::ui::Point{0, 0}).y - captionAt.y, 150);
}

// Another app's URL that no handler takes ends nothing: the screens of the bank app's call that
// give up still return to the bank, not to whatever handler took the shared slot meanwhile.
TEST_F(BankAppScreensTest, TheCallsScreensGiveUpToTheBankAfterAnotherAppsUrlWasRefused) {
  const std::string refused = "nvx://callIdentifier=com.other.bank&message=e30%3D";
  bindCustomer();
  {
    SCOPED_TRACE("the unbinding without the customer");
    ASSERT_TRUE(call(function("2")));
    ASSERT_TRUE(awaitTop<CMBTransferViewController>());
    push(CMBUnbinderViewController::create());
    ASSERT_FALSE(call(refused));
    ASSERT_TRUE(pump([&] { return inspector().tap("解除").isOk(); }, 5));
    ASSERT_TRUE(inspector().answerAlert("确定").isOk());
    auto alert = awaitAlert(2);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), std::string(CMBUnbinderViewController::kNoCustomer) + "！点击确定，返回" + CMBAppScheduller::kCallerName);
    const size_t before = opened().size();
    ASSERT_TRUE(inspector().answerAlert("确定").isOk());
    EXPECT_EQ(openedSince(before), std::vector<std::string>{kReturnUrl});
  }
  {
    SCOPED_TRACE("the transfer without the bank's own bank");
    {
      auto lock = server->lock();
      server->feature<standin::TransferState>().banksOfBusiness["17Q_1"] = server->feature<standin::TransferState>().banks;
    }
    server->script("getBankListForPay", Scripted::heldReply(), 1);
    ASSERT_TRUE(call(function("3")));
    ASSERT_TRUE(pump([&] { return server->http().heldCount() == 1; }, 10));
    ASSERT_FALSE(call(refused));
    const size_t before = opened().size();
    server->http().releaseHeld();
    ASSERT_TRUE(pump([&] { return opened().size() > before; }, 5));
    EXPECT_EQ(openedSince(before), std::vector<std::string>{kReturnUrl});
  }
}

TEST_F(BankAppScreensTest, AnOverLimitTransferOffersTheOpeningAndIsPaidOnceTheCardIsOpened) {
  ASSERT_NO_FATAL_FAILURE(startBox());
  bindCustomer();
  {
    // The service's own check lets the amount pass (a card of its own channel is opened); the
    // bank's channel has none.
    auto lock = server->lock();
    server->feature<standin::TransferState>().largeCards[kLoginName].push_back(
        {std::string(standin::fixture::kCardPan), "王五", "中国工商银行", "1", "01020000"});
  }
  // Also offered after another app's URL that no handler takes came while the call was served.
  std::shared_ptr<VeriftBillViewController> page;
  for (const bool refusedMeanwhile : {true, false}) {
    SCOPED_TRACE(refusedMeanwhile ? "another app's URL refused meanwhile" : "alone");
    ASSERT_TRUE(call(function("2")));
    auto form = awaitTop<CMBTransferViewController>();
    ASSERT_TRUE(form);
    ASSERT_TRUE(awaitReply([&] { return form->checkRuleArray().size() == 2u && !spinnerShown(); }));
    BankInfos bank;
    bank.setBankName("中国建设银行");
    bank.setBankCode("01050000");
    bank.setCommonflag(true);
    form->cbvcd(nullptr, std::make_shared<BankInfos>(bank));
    ASSERT_NO_FATAL_FAILURE(type(*form->amountField(), "30000"));
    page = confirm(*form);
    ASSERT_TRUE(page);
    if (refusedMeanwhile) {
      ASSERT_FALSE(call("nvx://callIdentifier=com.other.bank&message=e30%3D"));
    }
    ASSERT_TRUE(page->theNextButton()->tap());
    auto swipe = awaitTop<SwipeViewController>();
    ASSERT_TRUE(swipe);
    platform::RunLoop::main().advance(1);
    ASSERT_TRUE(testing::swipeTypePinAndTapDone(*box, *swipe, pump));
    auto alert = awaitAlert(30);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "温馨提示：");
    EXPECT_TRUE(bankApp().commits.empty());
    ASSERT_TRUE(inspector().answerAlert("确定").isOk());
    ASSERT_TRUE(awaitTop<CMBLimitApplyServiceViewController>());
  }
  // The card is opened in the bank's channel (as the form would), and the transfer goes through.
  {
    auto lock = server->lock();
    server->feature<standin::BankAppState>().cards[kCustomer].push_back(
        {std::string(standin::fixture::kCardPan), "王五", "中国工商银行", "1"});
  }
  services->navigation->popTo(*page, false);
  ASSERT_TRUE(page->theNextButton()->tap());
  auto swipe = awaitTop<SwipeViewController>();
  ASSERT_TRUE(swipe);
  platform::RunLoop::main().advance(1);
  ASSERT_TRUE(testing::swipeTypePinAndTapDone(*box, *swipe, pump));
  ASSERT_TRUE(awaitTop<SwipeResultViewController>(60));
  ASSERT_EQ(bankApp().commits.size(), 1u);
  EXPECT_EQ(bankApp().commits[0].amountFen, 3000000);
}

// --- the regional bank ----------------------------------------------------------------------------

TPVerifyDecryptEntity regionalCall(Json bankcards) {
  return TPVerifyDecryptEntity::fromJson(Json{{"channelNo", "DY0001"},
                                              {"userId", "DYU1"},
                                              {"accountName", "李四"},
                                              {"bankcards", std::move(bankcards)}});
}

TEST_F(BankAppScreensTest, TheRegionalBanksOwnAccountTransferHandsOverTheFullChosenAccount) {
  User::currentUser().setLoginName(kLoginName);
  User::currentUser().setUserToken(kUserToken);
  auto screen = DYTransferViewController::create();
  screen->setParamsEntity(regionalCall(Json::array({"6222020000000001", "6222020000000002"})));
  push(screen);
  ASSERT_TRUE(awaitReply([&] { return screen->isSelectBank() && !spinnerShown(); }));
  settle();
  EXPECT_EQ(screen->bankInfos()->bankCode(), "04986580");
  EXPECT_EQ(queryValue("getBankListForPay", "busId"), "M50010_1");
  // The business first, then the bank, right after the identity.
  const auto request = lastRequestTo("getBankListForPay");
  ASSERT_TRUE(request);
  ASSERT_GE(request->queryFields.size(), 4u);
  EXPECT_EQ(request->queryFields[2], (std::pair<std::string, std::string>{"busId", "M50010_1"}));
  EXPECT_EQ(request->queryFields[3], (std::pair<std::string, std::string>{"bankCode", "04986580"}));
  EXPECT_EQ(screen->accountField()->textField()->text(), "6222 02 **** 0001");
  EXPECT_EQ(screen->nameField()->textField()->text(), "李四");
  EXPECT_FALSE(screen->accountField()->textField()->becomeFirstResponder());

  ASSERT_TRUE(inspector().tapCellWithText(Strings::localized("PayeeAccount2")).isOk());
  EXPECT_TRUE(screen->isPickerShown());
  ASSERT_TRUE(inspector().tap("6222 02 **** 0002").isOk());
  EXPECT_FALSE(screen->isPickerShown());
  EXPECT_EQ(screen->accountField()->textField()->text(), "6222 02 **** 0002");

  ASSERT_NO_FATAL_FAILURE(type(*screen->amountField(), "100"));
  auto page = confirm(*screen);
  ASSERT_TRUE(page) << prompt().value_or("(no prompt)");
  EXPECT_EQ(page->initInfo().billno, "6222020000000002");
  EXPECT_EQ(page->initInfo().chncode, "DY0001");
  EXPECT_EQ(page->initInfo().bkcustid, "DYU1");
  // Each request in its own screen's shape, which the server cannot tell from another screen's of the method.
  EXPECT_EQ(server->brokenLastLines({"DYTransferViewController getBankListForPay"}), std::vector<std::string>{});
}

// A caller with more accounts than the picker's panel shows at once scrolls to the last one.
TEST_F(BankAppScreensTest, TheRegionalAccountPickerReachesEveryAccount) {
  Json cards = Json::array();
  for (int i = 1; i <= 7; ++i) cards.push_back("622202000000000" + std::to_string(i));
  auto screen = DYTransferViewController::create();
  screen->setParamsEntity(regionalCall(cards));
  push(screen);
  ASSERT_TRUE(awaitReply([&] { return screen->isSelectBank() && !spinnerShown(); }));
  settle();
  ASSERT_TRUE(inspector().tapCellWithText(Strings::localized("PayeeAccount2")).isOk());
  ASSERT_TRUE(screen->isPickerShown());
  const auto chosen = inspector().tap("6222 02 **** 0007");
  ASSERT_TRUE(chosen.isOk()) << chosen.message();
  EXPECT_FALSE(screen->isPickerShown());
  EXPECT_EQ(screen->bankAccount(), "6222020000000007");
  EXPECT_EQ(screen->accountField()->textField()->text(), "6222 02 **** 0007");
}

// The regional bank is fixed and so is the mode the form picks first: once the bank has come, its
// modes take the note's place, and no row but the account's answers a tap.
TEST_F(BankAppScreensTest, TheRegionalTransferKeepsTheFirstModeAndHasNoNoteOnceTheBankHasCome) {
  {
    auto lock = server->lock();
    for (auto& bank : transferState().banksByCodeOnly) {
      if (bank["bankcode"] == "04986580") {
        bank["batchflag"] = "1";
        bank["paymentflag"] = "1";
      }
    }
  }
  auto screen = DYTransferViewController::create();
  screen->setParamsEntity(regionalCall(Json::array({"6222020000000001"})));
  push(screen);
  ASSERT_TRUE(awaitReply([&] { return screen->isSelectBank() && !spinnerShown(); }));
  settle();
  EXPECT_EQ(screen->transferMode(), TransferRemittanceViewController::kCommon);
  ASSERT_TRUE(inspector().byText("实时到账"));
  for (const char* row : {"实时到账", "次日到账", "开户银行", "免费短信通知对方"}) {
    SCOPED_TRACE(row);
    (void)inspector().tapCellWithText(row);
    settle();
    EXPECT_EQ(screen->transferMode(), TransferRemittanceViewController::kCommon);
    EXPECT_EQ(top(), screen);
  }
  EXPECT_FALSE(inspector().byText("备注(选填)"));
  EXPECT_EQ(screen->tableView()->numberOfSections(), 4);
}

// An account of nine digits or fewer has nothing left to mask: it is shown nowhere, never whole
// (the bank's account chooser, the large-transfer card list, the regional bank's account field and
// picker), while longer ones beside it are shown masked.
TEST_F(BankAppScreensTest, AShortAccountIsShownNowhereRatherThanWhole) {
  const std::string shortOne = "622588001";
  const auto shownWhole = [&] { return inspector().render().find(shortOne) != std::string::npos; };
  {
    SCOPED_TRACE("the bank's large-transfer card list");
    addCard("6222000000000001", "1");
    addCard(shortOne, "1");
    auto list = openCardList();
    ASSERT_EQ(list->accountArr().size(), 2u);
    EXPECT_TRUE(inspector().byText("6222 00 **** 0001"));
    EXPECT_FALSE(shownWhole()) << inspector().render();
    services->navigation->popToRoot(false);
    settle();
  }
  {
    SCOPED_TRACE("the bank's account chooser");
    bindCustomer();
    auto bankCall = function("3");
    bankCall.userAccount = "6225880000000001|" + shortOne;
    ASSERT_TRUE(call(bankCall));
    auto form = awaitTop<CMBSwipeTransferViewController>();
    ASSERT_TRUE(form);
    ASSERT_TRUE(awaitReply([&] { return form->isSelectBank() && !spinnerShown(); }));
    settle();
    ASSERT_TRUE(inspector().tapCellWithText("卡号").isOk());
    ASSERT_TRUE(awaitTop<CMBChooseBankAccountViewController>());
    settle();
    EXPECT_TRUE(inspector().byText("6225 88 **** 0001"));
    EXPECT_FALSE(shownWhole()) << inspector().render();
    services->navigation->popToRoot(false);
    settle();
  }
  {
    SCOPED_TRACE("the regional bank's account field and picker");
    auto screen = DYTransferViewController::create();
    screen->setParamsEntity(regionalCall(Json::array({shortOne, "6222020000000002"})));
    push(screen);
    ASSERT_TRUE(awaitReply([&] { return screen->isSelectBank() && !spinnerShown(); }));
    settle();
    EXPECT_EQ(screen->accountField()->textField()->text(), "");
    ASSERT_TRUE(inspector().tapCellWithText(Strings::localized("PayeeAccount2")).isOk());
    EXPECT_TRUE(screen->isPickerShown());
    EXPECT_TRUE(inspector().byText("6222 02 **** 0002"));
    EXPECT_FALSE(shownWhole()) << inspector().render();
  }
}

TEST_F(BankAppScreensTest, TheRegionalTransferNamesTheCallersChannelOnlyForAVerifiedCall) {
  const struct {
    bool verified;
    const char* chncode;
  } cases[] = {{true, "DY0001"}, {false, "<none>"}};
  for (const auto& c : cases) {
    auto form = DYTransferRemittanceViewController::create();
    if (c.verified) form->setParamsEntity(regionalCall(Json::array()));
    push(form);
    ASSERT_TRUE(awaitReply([&] { return form->checkRuleArray().size() == 3u && !spinnerShown(); }));
    BankInfos bank;
    bank.setBankName("中国建设银行");
    bank.setBankCode("01050000");
    bank.setCommonflag(true);
    form->cbvcd(nullptr, std::make_shared<BankInfos>(bank));
    const TransferOrder info = form->getVeriftBillInfo();
    EXPECT_EQ(info.chncode.value_or("<none>"), c.chncode);
    services->navigation->popToRoot(false);
  }
}

}  // namespace
}  // namespace nvx
