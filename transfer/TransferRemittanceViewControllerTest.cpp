// The transfer form against the main-API stand-in: the mode rows and the fee, the choosers and the
// recent payee, Next's checks in their order, the server's day limit (with an expired login and
// another app served), the name's confirmation, the large-transfer check and the hand-off.
#include <gtest/gtest.h>

#include "app/ui/NVXResponseErrorHandler.h"
#include "app/ui/testing/TestScreenServices.h"
#include "core/shell/LoginScreen.h"
#include "core/shell/ScreenRegistry.h"
#include "pay/AppScheduller.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Text16.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Keyboard.h"
#include "transfer/ChooseBankAccountViewController.h"
#include "transfer/TransferBigPayViewController.h"
#include "transfer/TransferRemittanceViewController.h"
#include "transfer/VeriftBillViewController.h"
#include "transfer/testing/TransferTestFixture.h"

namespace nvx {
namespace {

using platform::Json;
using platform::Strings;
using Scripted = standin::MainApiStandin::Scripted;
using Form = TransferRemittanceViewController;

// A handler of another app's call: the client serves that app.
class OtherAppScheduller : public AppScheduller {
 public:
  void serve() { setIsOtherAppLaunching(true); }
};

std::shared_ptr<BankInfos> bank(const std::string& name, const std::string& code, bool common, bool batch, bool payment) {
  auto b = std::make_shared<BankInfos>();
  b->setBankName(name);
  b->setBankCode(code);
  b->setCommonflag(common);
  b->setBatchflag(batch);
  b->setPaymentflag(payment);
  return b;
}

class TransferRemittanceViewControllerTest : public testing::TransferTestFixture {
 protected:
  void SetUp() override {
    TransferTestFixture::SetUp();
    User::currentUser().setUserId("U42");
    User::currentUser().setPsamNo(kVirtualTermid);
  }
  void TearDown() override {
    AppScheduller::adpateSharedAppSchedullerWithUrl<AppScheduller>(std::nullopt);
    TransferTestFixture::TearDown();
  }
  std::shared_ptr<Form> openForm() {
    const size_t fees = calls("getFee");
    const size_t limits = calls("getBusMaxAmount");
    auto form = push(Form::create());
    EXPECT_TRUE(awaitReply([&] { return calls("getFee") > fees && calls("getBusMaxAmount") > limits; }));
    EXPECT_TRUE(awaitReply([&] { return form->checkRuleArray().size() == 3u; }));
    pass(1);
    return form;
  }
  void type(FormField& field, const std::string& text) {
    field.textField()->setText("");
    if (text.empty()) return;
    auto typed = inspector().type(*field.textField(), text);
    ASSERT_TRUE(typed.isOk()) << typed.message();
  }
  // A complete form: the bank, the card twice, the name and the amount.
  void fill(Form& form, const std::string& name = "张三", const std::string& amount = "100") {
    form.cbvcd(nullptr, bank("中国建设银行", "01050000", true, true, true));
    type(*form.accountField(), "6227001234567890123");
    type(*form.reAccountField(), "6227001234567890123");
    type(*form.nameField(), name);
    type(*form.amountField(), amount);
    form.closeKeyboards();
  }
  // Next, until its road has settled (a prompt, an alert, another screen).
  void next(Form& form) {
    settle();
    ASSERT_TRUE(form.nextButton()->tap());
    pumpUntilQuiet([&] { return prompt() || inspector().topAlert() || top().get() != &form; }, 3);
  }
  std::shared_ptr<VeriftBillViewController> confirmation() {
    return std::dynamic_pointer_cast<VeriftBillViewController>(top());
  }
  std::string queryValue(std::string_view method, std::string_view key) {
    if (auto r = lastRequestTo(method)) {
      for (const auto& f : r->queryFields) {
        if (f.first == key) return f.second;
      }
    }
    return "<none>";
  }
};

TEST_F(TransferRemittanceViewControllerTest, ModeRowsFollowTheBanksFlagsAndTheFeeFollowsAmountAndMode) {
  auto form = openForm();
  EXPECT_EQ(form->feeText(), "0.00");
  EXPECT_FALSE(inspector().byText("次日到账"));

  // Batch and payment only: batch first, and selected.
  form->cbvcd(nullptr, bank("中国建设银行", "01050000", false, true, true));
  EXPECT_EQ(form->offeredModes(), (std::vector<int>{Form::kBatch, Form::kPayment}));
  EXPECT_EQ(form->transferMode(), Form::kBatch);
  EXPECT_TRUE(inspector().byText("次日到账"));
  EXPECT_TRUE(inspector().byText("实时到账"));
  EXPECT_FALSE(inspector().byText("普通到账"));

  // The fee follows the amount as it is typed: 10000 x 0.0008.
  type(*form->amountField(), "10000");
  EXPECT_EQ(form->feeText(), "8.00");
  form->closeKeyboards();
  ASSERT_TRUE(inspector().tapCellWithText("实时到账").isOk());
  EXPECT_EQ(form->transferMode(), Form::kPayment);
  EXPECT_EQ(form->feeText(), "15.00");
  // Tapping the selected row again changes nothing.
  ASSERT_TRUE(inspector().tapCellWithText("实时到账").isOk());
  EXPECT_EQ(form->feeText(), "15.00");

  // Cleared, the fee is that of nothing.
  ASSERT_TRUE(form->amountField()->textField()->tap());
  ASSERT_TRUE(form->amountField()->textField()->tapClear());
  EXPECT_EQ(form->feeText(), "0.00");

  // Another bank keeps a mode it offers, and takes its first one otherwise.
  form->cbvcd(nullptr, bank("中国工商银行", "01020000", true, true, false));
  EXPECT_EQ(form->transferMode(), Form::kCommon);
}

TEST_F(TransferRemittanceViewControllerTest, AChosenBankEmptiesThePayeeAndShowsElevenCharacters) {
  auto form = openForm();
  ASSERT_TRUE(inspector().tapCellWithText(Strings::localized("OpenBank")).isOk());
  auto chooser = std::dynamic_pointer_cast<ChooseBankViewController>(top());
  ASSERT_TRUE(chooser);
  EXPECT_EQ(chooser->busId(), "M50010");
  ASSERT_TRUE(awaitReply([&] { return !chooser->banks().empty(); }));
  ASSERT_TRUE(inspector().tapCellWithText("中国建设银行").isOk());
  settle();
  EXPECT_EQ(top(), form);
  EXPECT_TRUE(form->isSelectBank());
  EXPECT_EQ(form->bankInfos()->bankCode(), "01050000");

  type(*form->accountField(), "6227001234567890123");
  type(*form->nameField(), "张三");
  form->closeKeyboards();
  form->cbvcd(nullptr, bank("诺维萨测试银行股份有限公司北京分行", "09990000", true, false, false));
  EXPECT_EQ(form->bankNameField()->textField()->text(), "诺维萨测试银行股份有限");
  EXPECT_EQ(form->accountField()->textField()->text(), "");
  EXPECT_EQ(form->reAccountField()->textField()->text(), "");
  EXPECT_EQ(form->nameField()->textField()->text(), "");
}

// Another bank starts the payee afresh: nothing of the old payee goes with the new one (its record
// mark included), and the mode the new bank lacks gives way to its first one, priced by that
// mode's rule. The amount and the note are the user's, whatever the bank, and stay.
TEST_F(TransferRemittanceViewControllerTest, AnotherBankSendsNothingOfTheOldPayeeNorTheModeItLacks) {
  auto form = openForm();
  auto payee = std::make_shared<BankAccount>();
  payee->cardNo = "6227009999999999999";
  payee->accountName = "王五";
  payee->bankName = "中国建设银行";
  form->takePayee(bank("中国建设银行", "01050000", true, true, true), payee, "0");
  type(*form->amountField(), "100");
  form->closeKeyboards();
  type(*form->noteField(), "房租");
  form->closeKeyboards();
  ASSERT_TRUE(inspector().tapCellWithText("实时到账").isOk());
  ASSERT_EQ(form->feeText(), "3.00");
  ASSERT_EQ(form->saveMark(), "0");

  form->cbvcd(nullptr, bank("中国工商银行", "01020000", true, true, false));
  EXPECT_EQ(form->transferMode(), Form::kCommon);
  EXPECT_EQ(form->feeText(), "2.00");
  type(*form->accountField(), "6222021234567890123");
  type(*form->reAccountField(), "6222021234567890123");
  type(*form->nameField(), "张三");
  form->closeKeyboards();
  next(*form);
  auto page = confirmation();
  ASSERT_TRUE(page) << prompt().value_or("(no prompt)");
  const TransferOrder expected{.billno = "6222021234567890123",
                               .amountFen = 10000,
                               .feeFen = 200,
                               .bankName = "中国工商银行",
                               .bankCode = "01020000",
                               .payeeName = "张三",
                               .tranType = "1",
                               .remark = "房租",
                               .saveMark = "1"};
  EXPECT_EQ(page->initInfo().saveMark, "1") << "the old payee's record mark";
  EXPECT_EQ(page->initInfo(), expected);
}

TEST_F(TransferRemittanceViewControllerTest, ARecentPayeeComesWithItsBanksModesAndHidesTheReEntryUntilTheCardChanges) {
  {
    auto lock = server->lock();
    transferState().payeeRecords[kLoginName].push_back(
        Json::object({{"cardId", "7"}, {"accountName", "李四"}, {"cardNo", "6222021234567890000"},
                      {"bankName", "中国工商银行"}, {"bankCode", "01020000"}, {"bankFullName", "中国工商银行北京分行"},
                      {"bankFullNameCode", "01020000"}, {"subBankFullNameCode", "102100099996"}}));
  }
  auto form = openForm();
  ASSERT_TRUE(inspector().tap(Form::kRecentPayees).isOk());
  auto list = std::dynamic_pointer_cast<HistoryTransferViewControllerViewController>(top());
  ASSERT_TRUE(list);
  ASSERT_TRUE(awaitReply([&] { return !list->accounts().empty(); }));
  EXPECT_EQ(list->title(), "常用收款人");
  ASSERT_TRUE(inspector().tapCellWithText("李四—中国工商银行").isOk());
  ASSERT_TRUE(pump([&] { return top() == form; }, 5));
  EXPECT_EQ(queryValue("getBankListForPay", "busId"), "M50010_1");
  EXPECT_EQ(queryValue("getBankListForPay", "bankCode"), "01020000");
  EXPECT_EQ(top(), form);
  EXPECT_TRUE(form->isSelectHistory());
  EXPECT_EQ(form->offeredModes(), (std::vector<int>{Form::kCommon, Form::kBatch}));
  EXPECT_EQ(form->accountField()->textField()->text(), "6222 0212 3456 7890 000");
  EXPECT_EQ(form->nameField()->textField()->text(), "李四");
  EXPECT_EQ(form->paymentNumber(), "6222021234567890000");
  EXPECT_FALSE(inspector().fieldByPlaceholder("再次确认卡号"));
  // Edited again, the number is typed without its spaces, and grouped again when editing ends.
  ASSERT_TRUE(inspector().type(*form->accountField()->textField(), "").isOk());
  EXPECT_EQ(form->accountField()->textField()->text(), "6222021234567890000");
  form->closeKeyboards();
  EXPECT_EQ(form->accountField()->textField()->text(), "6222 0212 3456 7890 000");
  EXPECT_TRUE(form->isSelectHistory());

  // The same card again keeps the payee; another brings the re-entry back.
  type(*form->accountField(), "6222021234567890000");
  form->closeKeyboards();
  EXPECT_TRUE(form->isSelectHistory());
  type(*form->accountField(), "6222021234567890001");
  form->closeKeyboards();
  EXPECT_FALSE(form->isSelectHistory());
  EXPECT_TRUE(inspector().fieldByPlaceholder("再次确认卡号"));
}

// A field the user moves to straight from another (tapped while the other is typed into, the table
// dragged first where the keyboard covers it) sits where it sits when the form is entered at it,
// clear of the keyboard: the end of the field left does not pull the form back to its top.
TEST_F(TransferRemittanceViewControllerTest, AFieldReachedFromAnotherSitsAsWhenTheFormIsEnteredAtIt) {
  auto form = openForm();
  form->smsSwitch()->setOn(true);
  form->reloadForm();
  settle();
  auto& table = *form->tableView();
  auto onScreen = [](const platform::ui::View& view) {
    platform::ui::Rect r = view.frameInWindow();
    if (auto w = view.window()) r = r.offsetBy(w->frame().x, w->frame().y);
    return r;
  };
  auto closeAll = [&] {
    form->closeKeyboards();
    settle();
    ASSERT_EQ(table.contentOffset().y, 0);
  };
  struct Case {
    const char* name;
    std::shared_ptr<FormField> from;
    const char* typed;
    std::shared_ptr<FormField> to;
    double drag;  // where the user drags the table before tapping the field
  } cases[] = {
      {"card to name", form->accountField(), "6227", form->nameField(), 0},
      {"amount to note", form->amountField(), "12", form->noteField(), 200},
      {"note to mobile", form->noteField(), "房租", form->phoneField(), 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Entered at the field with no keyboard up.
    ASSERT_TRUE(table.scrollTo({0, c.drag}));
    auto tapped = inspector().tapControl(*c.to->textField());
    ASSERT_TRUE(tapped.isOk()) << tapped.message();
    settle();
    const double entered = table.contentOffset().y;
    closeAll();

    auto typed = inspector().type(*c.from->textField(), c.typed);
    ASSERT_TRUE(typed.isOk()) << typed.message();
    settle();
    ASSERT_TRUE(table.scrollTo({0, c.drag}));
    tapped = inspector().tapControl(*c.to->textField());
    ASSERT_TRUE(tapped.isOk()) << tapped.message() << inspector().render();
    settle();
    ASSERT_TRUE(c.to->textField()->isEditing());
    EXPECT_EQ(table.contentOffset().y, entered);
    EXPECT_GE(table.contentOffset().y, c.to->editOffset);
    const platform::ui::Rect keyboard = platform::ui::Keyboard::frameOnScreen();
    ASSERT_GT(keyboard.height, 0);
    EXPECT_LE(onScreen(*c.to->textField()).maxY(), keyboard.y) << inspector().render();
    closeAll();
  }
}

TEST_F(TransferRemittanceViewControllerTest, NextChecksInOrderAndPromptsTheFirstThatFails) {
  {
    // No minimum the server gives can be money: 1.00 is the minimum.
    auto lock = server->lock();
    transferState().busMaxAmount["M50010"] = Json::array({Json::object({{"minAmount", "一元"}, {"payAmount", -5}})});
  }
  auto form = openForm();
  const std::string name32(32, 'a');
  struct Case {
    const char* name;
    std::function<void(Form&)> change;
    std::string prompt;  // empty: passes every check
  } cases[] = {
      {"complete", [](Form&) {}, ""},
      {"agreement not ticked", [](Form& f) { f.buttonSelected(); }, "请勾选已阅读服务协议"},
      {"re-entry empty", [&](Form& f) { type(*f.reAccountField(), ""); }, "请输入正确卡号"},
      {"cards differ", [&](Form& f) { type(*f.reAccountField(), "6227001234567890124"); },
       Strings::localized("Error_BeneficiaryAccount4")},
      {"name of spaces", [&](Form& f) { type(*f.nameField(), "   "); }, Strings::localized("Error_TrueName")},
      {"name of 32 with spaces", [&](Form& f) { type(*f.nameField(), " " + std::string(16, 'a') + " " + std::string(16, 'b')); }, "alert"},
      {"name of 33", [&](Form& f) { type(*f.nameField(), name32 + "a"); }, Strings::localized("Error_NameLength")},
      {"amount empty", [&](Form& f) { type(*f.amountField(), ""); }, "请输入金额"},
      {"amount 0", [&](Form& f) { type(*f.amountField(), "0"); }, Strings::localized("Error_TransferAmountRule1")},
      {"amount 1.00", [&](Form& f) { type(*f.amountField(), "1"); }, Strings::localized("Error_TransferAmountRule1")},
      {"amount 1.01", [&](Form& f) { type(*f.amountField(), "1.01"); }, ""},
      {"mobile wrong", [&](Form& f) {
         f.smsSwitch()->setOn(true);
         f.reloadForm();
         type(*f.phoneField(), "1380000");
       }, Strings::localized("Error_EnterMobileNumber")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fill(*form);
    if (!form->isAgreed()) form->buttonSelected();
    form->smsSwitch()->setOn(false);
    form->reloadForm();
    c.change(*form);
    form->closeKeyboards();
    next(*form);
    if (c.prompt.empty()) {
      EXPECT_TRUE(confirmation()) << prompt().value_or("");
    } else if (c.prompt == "alert") {
      ASSERT_TRUE(inspector().topAlert());
      EXPECT_EQ(inspector().topAlert()->tag(), Form::kCheckAlertTag);
      ASSERT_TRUE(inspector().answerAlert(Strings::localized("确定")).isOk());
      EXPECT_TRUE(pump([&] { return confirmation() != nullptr; }, 3));
    } else {
      EXPECT_EQ(prompt(), c.prompt);
      EXPECT_EQ(top(), form);
    }
    if (top() != form) services->navigation->popTo(*form, false);
    settle();
  }
  form->buttonSelected();
  EXPECT_FALSE(form->isAgreed());
}

// A minimum of 0 from the server is the default's 1.00: 0.01 and 1.00 are refused, 1.01 passes.
TEST_F(TransferRemittanceViewControllerTest, AServerMinimumOfZeroIsOneYuan) {
  {
    auto lock = server->lock();
    transferState().busMaxAmount["M50010"] = Json::array({Json::object({{"minAmount", 0}, {"payAmount", 0}})});
  }
  auto form = openForm();
  EXPECT_EQ(form->minAmountFen(), 100);
  EXPECT_EQ(form->payAmountFen(), Form::kDefaultMaxFen);
  for (const auto& [amount, passes] : {std::pair{"0.01", false}, std::pair{"1", false}, std::pair{"1.01", true}}) {
    SCOPED_TRACE(amount);
    fill(*form, "张三", amount);
    next(*form);
    if (passes) {
      EXPECT_TRUE(confirmation()) << prompt().value_or("");
    } else {
      EXPECT_EQ(prompt(), Strings::localized("Error_TransferAmountRule1"));
    }
    if (top() != form) services->navigation->popTo(*form, false);
    settle();
  }
}

TEST_F(TransferRemittanceViewControllerTest, TheDayLimitStopsNextWithItsPromptOrTheLogin) {
  auto form = openForm();
  fill(*form);
  // Over the day's limit: "1008" with the server's text.
  server->script("checkAmountLimit", Scripted::error("1008", "超出当日累计转账限额"), 1);
  next(*form);
  EXPECT_EQ(prompt(), Strings::localized("TransferBalance") + "超出当日累计转账限额");
  EXPECT_FALSE(confirmation());
  // A reply that cannot be judged stops Next and says so: a body without a status or the
  // gateway's error page with the client's text, a connection lost on the way with its own.
  const std::vector<std::pair<Scripted, std::string>> unjudged = {
      {Scripted::rawBody(R"({"retData":{}})"), Strings::localized("Error_Data")},
      {Scripted::htmlErrorPage(504), Strings::localized("Error_Data")},
      {Scripted::dropAfterProcessing(), Strings::localized("NetworkConnectionFailed")},
  };
  for (const auto& [answer, told] : unjudged) {
    server->script("checkAmountLimit", answer, 1);
    settle();
    next(*form);
    EXPECT_EQ(prompt(), told);
    EXPECT_FALSE(confirmation());
  }
  // "1023": the re-login alert with the server's text; the form goes no further.
  server->script("checkAmountLimit", Scripted::error("1023", "您的账号已在别处登录"), 1);
  settle();
  next(*form);
  EXPECT_FALSE(prompt());
  EXPECT_FALSE(confirmation());
  ASSERT_TRUE(inspector().topAlert());
  EXPECT_EQ(inspector().topAlert()->message(), "您的账号已在别处登录");
  platform::ui::AlertView::dismissAll();
  // "1012": the login screen at once.
  ScreenRegistry::shared().add(LoginScreen::kClassName, [] { return std::make_shared<testing::TestLoginScreen>(); });
  server->script("checkAmountLimit", Scripted::tokenExpired("1012"), 1);
  settle();
  next(*form);
  EXPECT_FALSE(confirmation());
  EXPECT_FALSE(inspector().topAlert());
  EXPECT_TRUE(std::dynamic_pointer_cast<testing::TestLoginScreen>(top())) << top()->className();
  services->navigation->popTo(*form, false);
  // The path names the user and the amount as the field wrote it.
  ASSERT_TRUE(lastRequestTo("checkAmountLimit"));
  EXPECT_NE(lastRequestTo("checkAmountLimit")->path.find("checkAmountLimit/13800000000/100.00"), std::string::npos);
}

TEST_F(TransferRemittanceViewControllerTest, AnExpiredLoginOnTheLargeTransferCheckIsShownAndStopsNext) {
  auto form = openForm();
  fill(*form);
  // Either expiry: the re-login alert, and the form goes no further.
  for (const char* code : {"1012", "1023"}) {
    SCOPED_TRACE(code);
    server->script("getParameter", Scripted::tokenExpired(code), 1);
    settle();
    next(*form);
    EXPECT_FALSE(confirmation());
    ASSERT_TRUE(inspector().topAlert());
    EXPECT_EQ(inspector().topAlert()->message(), Strings::localized("Error_Token_Effectiveness"));
    platform::ui::AlertView::dismissAll();
  }
  // Any other failure of this advisory check still lets the transfer go on to its confirmation.
  server->script("getParameter", Scripted::error("4001", "参数不存在"), 1);
  settle();
  next(*form);
  EXPECT_TRUE(confirmation());
}

TEST_F(TransferRemittanceViewControllerTest, TheDayLimitIsAskedByAWorkerWhileTheMainLoopGoesOn) {
  auto form = openForm();
  fill(*form);
  server->script("checkAmountLimit", Scripted::heldReply(), 1);
  bool fired = false;
  settle();
  ASSERT_TRUE(form->nextButton()->tap());
  ASSERT_TRUE(pump([&] { return server->http().heldCount() > 0; }, 1));
  platform::dispatchAfter(platform::secs(1), [&] { fired = true; });
  platform::RunLoop::main().advance(2);
  EXPECT_TRUE(fired) << "a timer waits for the limit check";
  EXPECT_FALSE(confirmation());
  // A second Next while the check runs sends nothing more.
  form->theNextStep();
  server->http().releaseHeld();
  ASSERT_TRUE(pump([&] { return confirmation() != nullptr; }, 10));
  EXPECT_EQ(calls("checkAmountLimit"), 1u);
}

TEST_F(TransferRemittanceViewControllerTest, AnotherAppsCallSkipsTheDayLimit) {
  AppScheduller::adpateSharedAppSchedullerWithUrl<OtherAppScheduller>(std::string("nvx://x"))->serve();
  auto form = openForm();
  fill(*form);
  next(*form);
  EXPECT_TRUE(confirmation());
  EXPECT_EQ(calls("checkAmountLimit"), 0u);
}

TEST_F(TransferRemittanceViewControllerTest, ANameNotAllChineseIsConfirmedFirst) {
  struct Case {
    const char* name;
    bool alert;
  } cases[] = {{"张三", false},      {"丁", false},  {"\u9FFE", false}, {"一", true},     {"\u9FFF", true},
               {"张 三", false},     {"张三a", true}, {"王·五", true},    {"李4", true}};
  auto form = openForm();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fill(*form, c.name);
    next(*form);
    if (c.alert) {
      ASSERT_TRUE(inspector().topAlert());
      EXPECT_EQ(inspector().topAlert()->message(), Form::kCheckMessage);
      EXPECT_FALSE(confirmation());
      ASSERT_TRUE(inspector().answerAlert(Strings::localized("确定")).isOk());
      pump([&] { return confirmation() != nullptr; }, 3);
    }
    EXPECT_TRUE(confirmation());
    services->navigation->popTo(*form, false);
  }
}

TEST_F(TransferRemittanceViewControllerTest, AboveTheThresholdThePayingCardMustBeOpened) {
  auto form = openForm();
  // Exactly the threshold goes straight on.
  fill(*form, "张三", "20000");
  next(*form);
  EXPECT_TRUE(confirmation());
  EXPECT_EQ(calls("queryTrans"), 0u);
  services->navigation->popTo(*form, false);

  // Above it, without an opened card: the tip, and the application for the transfer's road.
  fill(*form, "张三", "20000.01");
  next(*form);
  ASSERT_TRUE(awaitReply([&] { return calls("queryTrans") > 0; }));
  pump([&] { return inspector().topAlert() != nullptr; }, 3);
  EXPECT_EQ(queryValue("queryTrans", "busid"), "M50030");
  EXPECT_EQ(queryValue("queryTrans", "rownum"), "0");
  ASSERT_TRUE(inspector().topAlert());
  EXPECT_EQ(inspector().topAlert()->tag(), Form::kLargeTransferAlertTag);
  EXPECT_EQ(inspector().topAlert()->message(), form->limitTipStr());
  EXPECT_NE(form->limitTipStr().find("2万元"), std::string::npos);
  ASSERT_TRUE(inspector().answerAlert(Form::kOpenNow).isOk());
  settle();
  auto application = std::dynamic_pointer_cast<TransferBigPayViewController>(top());
  ASSERT_TRUE(application);
  EXPECT_TRUE(application->isTransfer());
  services->navigation->popTo(*form, false);

  // With an opened card the transfer goes on.
  {
    auto lock = server->lock();
    transferState().largeCards[kLoginName].push_back({"6222021234567890123", "张三", "中国工商银行", "1", "01020000"});
  }
  next(*form);
  EXPECT_TRUE(confirmation());
}

TEST_F(TransferRemittanceViewControllerTest, AThresholdThatCannotBeReadMeansNoLargeTransferCheck) {
  for (const char* value : {"提示|20000", "提示|两万|x", "提示|-5|x", "提示|0|x"}) {
    SCOPED_TRACE(value);
    server->setParameter("DEZZXE0", "0001", Json::array({Json::object({{"dictValue", value}})}));
    auto form = openForm();
    fill(*form, "张三", "30000");
    next(*form);
    EXPECT_TRUE(confirmation());
    EXPECT_EQ(calls("queryTrans"), 0u);
    services->navigation->popToRoot(false);
  }
}

TEST_F(TransferRemittanceViewControllerTest, TheHandOffCarriesTheFormsValuesAndTheMobileOnlyWhileTheSwitchIsOn) {
  auto form = openForm();
  fill(*form);
  ASSERT_TRUE(inspector().tapCellWithText("实时到账").isOk());
  type(*form->noteField(), "房租");
  form->closeKeyboards();
  next(*form);
  auto page = confirmation();
  ASSERT_TRUE(page);
  const TransferOrder expected{.billno = "6227001234567890123",
                               .amountFen = 10000,
                               .feeFen = 300,
                               .bankName = "中国建设银行",
                               .bankCode = "01050000",
                               .payeeName = "张三",
                               .tranType = "3",
                               .remark = "房租",
                               .saveMark = "1"};
  EXPECT_EQ(page->initInfo(), expected);
  EXPECT_EQ(page->ruleArray().size(), 3u);
  services->navigation->popTo(*form, false);

  ASSERT_TRUE(inspector().toggle("免费短信通知对方").isOk());
  type(*form->phoneField(), "13912345678");
  form->closeKeyboards();
  next(*form);
  ASSERT_TRUE(confirmation());
  EXPECT_EQ(confirmation()->initInfo().mobileno, "13912345678");
}

}  // namespace
}  // namespace nvx
