// The withdrawal's identity step and form, driven as a user would against the lottery stand-in
// (which checks and books each withdrawal) and the main-API stand-in (the bank list and the
// notices), and how the account's text pages (the withdrawal menu and form, the top-up form) tell
// that their notice did not come.
#include <gtest/gtest.h>

#include "lottery/core/AccountGetMoneyController.h"
#include "lottery/core/AccountGetMoneyThreeController.h"
#include "lottery/core/AccountGetMoneyTwoController.h"
#include "lottery/core/ChargeViewController.h"
#include "lottery/core/JVQChargeTwoViewController.h"
#include "lottery/core/LoadingView.h"
#include "lottery/core/testing/LotteryScreenFixture.h"
#include "net/NetUiHooks.h"
#include "net/testing/ScopedNetUiHooks.h"
#include "net/ServerConfig.h"
#include "platform/device/UrlOpener.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Hud.h"
#include "standin/MainApiStandin.h"
#include "standin/mainapi/LotteryNotices.h"
#include "standin/PageStandin.h"

namespace nvx::lottery {
namespace {

using standin::LotteryStandin;

class AccountGetMoneyTest : public testing::LotteryScreenFixture {
 protected:
  void SetUp() override {
    LotteryScreenFixture::SetUp();
    auto settings = standin::MainApiStandin::Settings::fromProjectFiles();
    ASSERT_TRUE(settings.isOk()) << settings.error();
    mainApi = std::make_unique<standin::MainApiStandin>(settings.value());
    ASSERT_TRUE(mainApi->start().isOk());
    ServerConfig::current().setMainApiBase(mainApi->apiBaseAddress());
    standin::setLotteryNoticeBase(*mainApi, server->baseAddress());
    mainApi->addSession("m1", "host-token");
    server->script([](LotteryStandin::Script& s) { s.account.withdrawable = "20001.00"; });
    auto& state = StaticVariable::shared();
    state.setUid("70001");
    state.setKeTiMoney("20001.00");
    state.setPersonID("110101199001011234");
    state.setTrueName(std::nullopt);
    state.setShuaxin(false);
    // What the lottery's entry kept for its logins.
    state.setFinalUserName("m1");
    state.setFinalPassWord(std::string(LotteryStandin::kLotteryPassword));
    state.setFinalTokenid("host-token");
  }
  void TearDown() override {
    if (mainApi) mainApi->stop();
    LotteryScreenFixture::TearDown();
  }
  // The identity step pushed (nothing opens it yet), the name typed and submitted.
  std::shared_ptr<AccountGetMoneyTwoController> identityStep(const std::string& name, const std::string& id = "") {
    auto step = std::dynamic_pointer_cast<AccountGetMoneyTwoController>(
        ScreenRegistry::shared().create(AccountGetMoneyTwoController::kClassName));
    EXPECT_TRUE(step);
    host->navigation->push(step, false);
    settle();
    if (!name.empty()) {
      EXPECT_TRUE(inspector().type("请填写真实姓名", name).isOk());
    }
    if (!id.empty()) {
      EXPECT_TRUE(inspector().type("请填写真实身份证号码", id).isOk());
    }
    tap("提交");
    return step;
  }
  std::shared_ptr<AccountGetMoneyThreeController> verifiedForm() {
    const size_t before = server->messages(1116).size();
    identityStep("张三");
    EXPECT_TRUE(answered(1116, before + 1));
    settle();
    return std::dynamic_pointer_cast<AccountGetMoneyThreeController>(top());
  }
  // Bound by the typed ID: no card or bank known yet, so the form asks for both.
  std::shared_ptr<AccountGetMoneyThreeController> boundForm() {
    StaticVariable::shared().setPersonID("");
    const size_t before = server->messages(1115).size();
    identityStep("张三", "11010119900101123X");
    EXPECT_TRUE(answered(1115, before + 1));
    settle();
    return std::dynamic_pointer_cast<AccountGetMoneyThreeController>(top());
  }
  void withdraw(const std::string& amount) {
    ASSERT_TRUE(inspector().type("请填写提款金额", amount).isOk());
    tap("提交");
  }

  std::unique_ptr<standin::MainApiStandin> mainApi;
};

TEST_F(AccountGetMoneyTest, VerifiedCardWithdrawalIsCheckedByTheServerAndSetsTheRefreshFlag) {
  auto form = verifiedForm();
  ASSERT_TRUE(form);
  EXPECT_EQ(StaticVariable::shared().trueName(), "张三");
  ASSERT_TRUE(await([&] { return mainApi->http().requests().size() >= 2; }));  // the notice, then the banks
  settle();
  // The bound card is shown fixed: no card fields; the form's own notice was asked first.
  EXPECT_FALSE(form->cardField());
  ASSERT_TRUE(await([&] { return form->noticeView()->hasPage(); }));
  EXPECT_NE(form->noticeView()->pageText().find("提款须知"), std::string::npos);
  // The hotline button asks before it dials.
  form->telAction();
  EXPECT_TRUE(inspector().chooseInSheet("取消").isOk());
  withdraw("150");
  ASSERT_TRUE(answered(1206, 1));
  settle();
  EXPECT_EQ(alertText(), "您的提现请求提交成功，我们将在3个工作日内处理您的请求。");
  EXPECT_TRUE(StaticVariable::shared().shuaxin());
  const auto booked = server->withdrawals();
  ASSERT_EQ(booked.size(), 1u);
  EXPECT_EQ(booked[0].amount, "150.00");
  EXPECT_EQ(booked[0].bankCode, "ICBC");
  EXPECT_EQ(booked[0].card, "6222020200001234567");
}

// The card the verification named is the account's own: the form shows it masked, never whole
// (it still goes whole in the withdrawal, as the test above shows).
TEST_F(AccountGetMoneyTest, TheBoundCardIsShownMaskedNeverWhole) {
  auto form = verifiedForm();
  ASSERT_TRUE(form);
  settle();
  EXPECT_TRUE(inspector().byText("622202******4567"));
  EXPECT_FALSE(inspector().containingText("6222020200001234567")) << inspector().render();
}

// The text fields of the identity step and of the form: Done closes the keyboard, nothing is
// auto-corrected, a clear button while editing; on the form a tap on the background closes the
// amount's number pad, which has no key for it.
TEST_F(AccountGetMoneyTest, FormFieldsCloseTheirKeyboardAndCorrectNothing) {
  const auto expectFormFields = [this](const auto& placeholders) {
    for (const char* placeholder : placeholders) {
      auto field = inspector().fieldByPlaceholder(placeholder);
      ASSERT_TRUE(field) << placeholder;
      EXPECT_EQ(field->autocorrectionType(), platform::ui::TextAutocorrection::No) << placeholder;
      EXPECT_EQ(field->returnKeyType(), platform::ui::ReturnKeyType::Done) << placeholder;
      EXPECT_EQ(field->clearButtonMode(), platform::ui::TextFieldViewMode::WhileEditing) << placeholder;
    }
  };
  StaticVariable::shared().setPersonID("");
  host->navigation->push(ScreenRegistry::shared().create(AccountGetMoneyTwoController::kClassName), false);
  settle();
  const char* const identityFields[] = {"请填写真实姓名", "请填写真实身份证号码"};
  expectFormFields(identityFields);
  ASSERT_TRUE(inspector().type("请填写真实姓名", "张三\n").isOk());
  EXPECT_FALSE(inspector().fieldByPlaceholder("请填写真实姓名")->isEditing());

  ASSERT_TRUE(inspector().type("请填写真实身份证号码", "11010119900101123X").isOk());
  tap("提交");
  ASSERT_TRUE(answered(1115, 1));
  settle();
  auto form = std::dynamic_pointer_cast<AccountGetMoneyThreeController>(top());
  ASSERT_TRUE(form);
  const char* const formFields[] = {"请填写提款金额", "请填银行卡号", "请再输一遍"};
  expectFormFields(formFields);
  ASSERT_TRUE(inspector().type("请填写提款金额", "150").isOk());
  ASSERT_TRUE(form->amountField()->isEditing());
  ASSERT_TRUE(inspector().tapAt(form->view()->convertToWindow({310, 120})).isOk());
  EXPECT_FALSE(form->amountField()->isEditing());
}

// With the card typed twice the form has its most rows: none of its texts, fields and buttons
// lies over another (the note under the repeat row, the notice under its title).
TEST_F(AccountGetMoneyTest, TheFormsRowsDoNotOverlap) {
  auto form = boundForm();
  ASSERT_TRUE(form);
  ASSERT_TRUE(form->repeatField());
  const platform::ui::Rect whole = form->view()->bounds();
  std::vector<std::shared_ptr<platform::ui::View>> shown;
  for (const auto& view : form->view()->subviews()) {
    const bool kind = std::dynamic_pointer_cast<platform::ui::Label>(view) ||
                      std::dynamic_pointer_cast<platform::ui::TextField>(view) ||
                      std::dynamic_pointer_cast<platform::ui::Button>(view) ||
                      std::dynamic_pointer_cast<platform::ui::WebView>(view);
    const bool background = view->frame().width >= whole.width && view->frame().height >= whole.height;
    if (kind && !view->isHidden() && !background) shown.push_back(view);
  }
  ASSERT_GE(shown.size(), 12u);
  for (size_t i = 0; i < shown.size(); ++i) {
    for (size_t j = i + 1; j < shown.size(); ++j) {
      const auto a = shown[i]->frame();
      const auto b = shown[j]->frame();
      const bool apart = a.maxX() <= b.x || b.maxX() <= a.x || a.maxY() <= b.y || b.maxY() <= a.y;
      EXPECT_TRUE(apart) << shown[i]->describe() << " over " << shown[j]->describe();
    }
  }
}

TEST_F(AccountGetMoneyTest, ABankListRefusalShowsTheServersTextOrAServerError) {
  using Scripted = standin::MainApiStandin::Scripted;
  const struct {
    std::optional<std::string> errMsg;
    const char* alert;
  } cases[] = {{std::nullopt, "服务器请求错误"}, {"", "服务器请求错误"}, {"银行列表维护中", "银行列表维护中"}};
  for (const auto& c : cases) {
    Scripted refusal;
    refusal.kind = Scripted::Kind::Envelope;
    refusal.retCode = "9999";
    refusal.errMsg = c.errMsg;
    mainApi->script("getCardInfoAndBankList", refusal, 1);
    const size_t before = mainApi->http().requests().size();
    auto form = verifiedForm();
    ASSERT_TRUE(form);
    ASSERT_TRUE(await([&] { return mainApi->http().requests().size() >= before + 2; }));
    settle();
    EXPECT_EQ(alertText(), c.alert) << c.errMsg.value_or("(none)");
    platform::ui::AlertView::dismissAll();
    host->navigation->popToRoot(false);
    settle();
  }
  // Each request in its own screen's shape, which the server cannot tell from another screen's of the method.
  EXPECT_EQ(mainApi->brokenLastLines({"AccountGetMoneyController getBusiDesc"}), std::vector<std::string>{});
}

TEST_F(AccountGetMoneyTest, TheBankPanelSlidesAndTheNoticeCoversTheFormUntilItsLoadEnds) {
  // No bank known yet, so the form offers the bank list.
  auto form = boundForm();
  ASSERT_TRUE(form);
  ASSERT_TRUE(await([&] { return mainApi->http().requests().size() >= 2; }));
  settle();
  ASSERT_TRUE(form->bankButton());
  EXPECT_EQ(form->bankButton()->currentTitle(), "中国工商银行");
  EXPECT_EQ(inspector().first<LoadingView>(), nullptr);

  const double bottom = form->view()->frame().height;
  auto panel = form->picker()->superview();
  ASSERT_TRUE(inspector().tapControl(*form->bankButton()).isOk());
  EXPECT_EQ(panel->frame().y, bottom - 220);   // where it goes
  platform::RunLoop::main().advance(0.35);
  EXPECT_FALSE(panel->isHidden());
  ASSERT_TRUE(inspector().pick(*form->picker(), 0, 1).isOk());
  tap("确定");
  platform::RunLoop::main().advance(0.35);
  EXPECT_TRUE(panel->isHidden());
  EXPECT_EQ(panel->frame().y, bottom);
  EXPECT_EQ(form->bankButton()->currentTitle(), "中国建设银行");

  // A notice page held by its server covers the form while it loads; the server going away
  // ends the load, and the overlay goes with it.
  standin::PageStandin pages;
  ASSERT_TRUE(pages.start().isOk());
  pages.holdPage("/notice");
  form->noticeView()->loadRequest(platform::ui::WebRequest{pages.url("/notice")});
  ASSERT_TRUE(await([&] { return pages.waitingCount() == 1; }));
  settle();
  EXPECT_NE(inspector().first<LoadingView>(), nullptr);
  pages.stop();
  ASSERT_TRUE(await([&] { return !form->noticeView()->isLoading(); }));
  settle();
  EXPECT_EQ(inspector().first<LoadingView>(), nullptr);
}

TEST_F(AccountGetMoneyTest, FormChecksComeInOrderAndNothingIsSentUntilTheyPass) {
  auto form = verifiedForm();
  ASSERT_TRUE(form);
  settle();
  const struct {
    const char* amount;
    const char* alert;
  } cases[] = {
      {"", "请填写提款金额"},
      {"0", "提款金额应该大于0元"},
      {"20000", "可提金额不足,需预留手续费"},
  };
  for (const auto& c : cases) {
    form->amountField()->setText("");
    if (*c.amount) {
      withdraw(c.amount);
    } else {
      tap("提交");
    }
    EXPECT_EQ(alertText(), c.alert) << c.amount;
    platform::ui::AlertView::dismissAll();
  }
  EXPECT_TRUE(server->messages(1206).empty());
}

TEST_F(AccountGetMoneyTest, ADropAfterBookingShowsOnlyThePendingPageAndIsNotResent) {
  auto form = verifiedForm();
  ASSERT_TRUE(form);
  ASSERT_TRUE(await([&] { return mainApi->http().requests().size() >= 2; }));  // the notice, then the banks
  settle();
  server->setFault(1206, standin::ScriptedAnswer::dropAfterProcessing());
  withdraw("100");
  ASSERT_TRUE(answered(1206, 1));
  settle();
  EXPECT_EQ(alertText(), "<none>");
  ASSERT_TRUE(top());
  EXPECT_EQ(top()->className(), WithdrawalPendingController::kClassName);
  EXPECT_EQ(server->withdrawals().size(), 1u);
  // Back on the form, "提交" sends nothing again.
  host->navigation->pop(false);
  settle();
  tap("提交");
  settle();
  EXPECT_EQ(server->messages(1206).size(), 1u);
  EXPECT_FALSE(StaticVariable::shared().shuaxin());
}

// While the withdrawal is on its way the back button does not leave the form: left, the form
// would drop the reply and the user never learn whether the money went.
TEST_F(AccountGetMoneyTest, TheBackButtonWaitsForTheWithdrawalsReply) {
  auto form = verifiedForm();
  ASSERT_TRUE(form);
  ASSERT_TRUE(await([&] { return mainApi->http().requests().size() >= 2; }));  // the notice, then the banks
  settle();
  server->script([](LotteryStandin::Script& s) { s.withdrawalResult = 2; });
  server->setFault(1206, standin::ScriptedAnswer::heldReply());
  withdraw("150");
  ASSERT_TRUE(await([&] { return server->http().heldCount() == 1; }));
  (void)inspector().tap("返回");
  settle();
  EXPECT_EQ(top(), form);
  server->setFault(1206, standin::ScriptedAnswer::normal());
  server->http().releaseHeld();
  settle();
  EXPECT_EQ(alertText(), "取现失败");
  platform::ui::AlertView::dismissAll();
  // The reply came: back leaves again.
  tap("返回");
  settle();
  EXPECT_NE(top(), form);
}

// The form shows and checks what the account holds now, not what the session's last login said:
// after a withdrawal the form opened again shows what is left, refuses a figure above it (less the
// fee reserve) without asking the server, and takes one within it.
TEST_F(AccountGetMoneyTest, TheFormShowsAndChecksTheAmountTheAccountHoldsNow) {
  auto form = verifiedForm();
  ASSERT_TRUE(form);
  ASSERT_TRUE(answered(1505, 1));
  settle();
  EXPECT_EQ(form->withdrawableLabel()->text(), "￥20001.00");
  withdraw("19000");
  ASSERT_TRUE(answered(1206, 1));
  settle();
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  settle();

  // The login held: the amount is on its way, and "提交" waits for it.
  server->setFault(1505, standin::ScriptedAnswer::heldReply());
  form = verifiedForm();
  ASSERT_TRUE(form);
  EXPECT_TRUE(inspector().first<LoadingView>());
  tap("提交");
  settle();
  server->setFault(1505, standin::ScriptedAnswer::normal());
  server->http().releaseHeld();
  ASSERT_TRUE(answered(1505, 2));
  settle();
  EXPECT_EQ(alertText(), "<none>") << "nothing is judged before the amount has come";
  EXPECT_EQ(form->withdrawableLabel()->text(), "￥1001.00");
  EXPECT_EQ(StaticVariable::shared().keTiMoney(), "1001.00");
  withdraw("1000");
  EXPECT_EQ(alertText(), "可提金额不足,需预留手续费");
  platform::ui::AlertView::dismissAll();
  EXPECT_EQ(server->messages(1206).size(), 1u);
  form->amountField()->setText("");
  withdraw("999");
  ASSERT_TRUE(answered(1206, 2));
  settle();
  EXPECT_EQ(alertText(), "您的提现请求提交成功，我们将在3个工作日内处理您的请求。");
}

// A login that fails leaves the last amount known, and says why.
TEST_F(AccountGetMoneyTest, AFailedLoginOfTheFormSaysSoAndKeepsTheLastAmount) {
  server->script([](LotteryStandin::Script& s) { s.loginResult = 0; });
  auto form = verifiedForm();
  ASSERT_TRUE(form);
  ASSERT_TRUE(answered(1505, 1));
  settle();
  EXPECT_EQ(alertText(), "用户名或密码错误");
  EXPECT_EQ(form->withdrawableLabel()->text(), "￥20001.00");
  EXPECT_EQ(inspector().first<LoadingView>(), nullptr);
}

// An expired host login on the notices and the bank list is the re-login handling's to tell: the
// menu and the form add no alert of their own (an empty one, or "服务器请求错误"), and the form asks
// nothing more once its notice found the login expired.
TEST_F(AccountGetMoneyTest, AnExpiredHostLoginTakenOverAddsNoAlertOfTheScreensOwn) {
  using Scripted = standin::MainApiStandin::Scripted;
  int takenOver = 0;
  NetUiHooks hooks;
  hooks.handleExpiredLogin = [&takenOver](const std::shared_ptr<platform::ui::ViewController>&) {
    ++takenOver;
    return true;
  };
  nvx::testing::ScopedNetUiHooks counting(hooks);
  mainApi->script("getBusiDesc", Scripted::tokenExpired());
  mainApi->script("getCardInfoAndBankList", Scripted::tokenExpired());

  auto menu = ScreenRegistry::shared().create(AccountGetMoneyController::kClassName);
  ASSERT_TRUE(menu);
  host->navigation->push(menu, false);
  ASSERT_TRUE(await([&] { return takenOver == 1; }));
  settle();
  EXPECT_TRUE(platform::ui::AlertView::visible().empty()) << alertText();

  auto form = verifiedForm();
  ASSERT_TRUE(form);
  ASSERT_TRUE(await([&] { return takenOver == 2; }));
  settle();
  EXPECT_TRUE(platform::ui::AlertView::visible().empty()) << alertText();
  EXPECT_EQ(takenOver, 2);
}

// The account's three text pages tell each way their notice fails alike: in the words of every
// text page of the client, once, in the lottery's alert without title with "确认", the box left
// empty and the spinner gone; an expired login the re-login handling took over is its alone.
TEST_F(AccountGetMoneyTest, TheAccountsTextPagesTellAFailedNoticeOneWay) {
  using Scripted = standin::MainApiStandin::Scripted;
  using platform::Strings;
  const struct {
    const char* name;
    std::function<std::shared_ptr<platform::ui::WebView>()> open;
  } pages[] = {
      {"the withdrawal menu",
       [&] {
         auto menu = std::dynamic_pointer_cast<AccountGetMoneyController>(
             ScreenRegistry::shared().create(AccountGetMoneyController::kClassName));
         host->navigation->push(menu, false);
         return menu->noticeView();
       }},
      {"the withdrawal form",
       [&] {
         auto form = verifiedForm();
         return form ? form->noticeView() : nullptr;
       }},
      {"the top-up form",
       [&] {
         host->navigation->push(ChargeViewController::create(), false);
         settle();
         EXPECT_TRUE(inspector().tapCell(0, 0).isOk());
         auto form = std::dynamic_pointer_cast<JVQChargeTwoViewController>(top());
         return form ? form->remindPage() : nullptr;
       }},
  };
  enum Login { Live, Expired, ExpiredTakenOver };   // taken over by the re-login handling
  const struct {
    const char* name;
    Scripted answer;
    Login login;
    std::optional<std::string> told;
  } failures[] = {
      {"refused", Scripted::error("3009", "暂无说明"), Live, "暂无说明"},
      {"dropped", Scripted::dropConnection(), Live, Strings::localized("NetworkConnectionFailed")},
      {"outcome unknown: the gateway's error page", Scripted::httpStatus(504), Live, Strings::localized("Error_Data")},
      // Told in its own words by the expired-login handling, not by the page.
      {"an expired login nobody took over", Scripted::tokenExpired(), Expired, std::nullopt},
      {"an expired login taken over", Scripted::tokenExpired(), ExpiredTakenOver, std::nullopt},
  };
  auto noticesAsked = [&] {
    size_t n = 0;
    for (const auto& r : mainApi->http().requests()) n += r.path.find("getBusiDesc") != std::string::npos;
    return n;
  };
  for (const auto& page : pages) {
    for (const auto& failure : failures) {
      SCOPED_TRACE(std::string(page.name) + ", " + failure.name);
      NetUiHooks hooks;
      const bool takenOver = failure.login == ExpiredTakenOver;
      hooks.handleExpiredLogin = [takenOver](const std::shared_ptr<platform::ui::ViewController>&) { return takenOver; };
      std::vector<std::string> expiryPrompts;
      hooks.promptExpiry = [&expiryPrompts](const std::string& words) { expiryPrompts.push_back(words); };
      nvx::testing::ScopedNetUiHooks handling(failure.login == Live ? NetUiHooks{} : hooks);
      mainApi->script("getBusiDesc", failure.answer, 1);
      // An expired login is expired for every call the page would make after its notice.
      if (failure.login != Live) mainApi->script("getCardInfoAndBankList", failure.answer, 1);
      const size_t before = noticesAsked();

      auto box = page.open();
      ASSERT_TRUE(box);
      ASSERT_TRUE(await([&] { return noticesAsked() > before; }));
      settle();
      const auto alerts = platform::ui::AlertView::visible();
      ASSERT_EQ(alerts.size(), failure.told ? 1u : 0u) << alertText();
      if (failure.told) {
        EXPECT_EQ(alerts[0]->title(), "");
        EXPECT_EQ(alerts[0]->message(), *failure.told);
        EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), "确认");
      }
      EXPECT_FALSE(box->hasPage());
      EXPECT_TRUE(platform::ui::Hud::within(*host->mainWindow).empty()) << inspector().render();
      if (failure.login == Expired) {
        ASSERT_FALSE(expiryPrompts.empty());
        EXPECT_EQ(expiryPrompts[0], Strings::localized("Error_Token_Effectiveness"));
      } else {
        EXPECT_TRUE(expiryPrompts.empty());
      }

      platform::ui::AlertView::dismissAll();
      mainApi->clearScripts();
      host->navigation->popToRoot(false);
      settle();
    }
  }
}

TEST_F(AccountGetMoneyTest, MenuShowsItsNoticeOpensTheIdentityStepAndBackRefreshes) {
  auto menu = std::dynamic_pointer_cast<AccountGetMoneyController>(
      ScreenRegistry::shared().create(AccountGetMoneyController::kClassName));
  ASSERT_TRUE(menu);
  host->navigation->push(menu, false);
  ASSERT_TRUE(await([&] { return menu->noticeView()->hasPage(); }));
  settle();
  EXPECT_NE(menu->noticeView()->pageText().find("提款提示"), std::string::npos);
  EXPECT_NE(mainApi->http().lastRequest()->query.find("busId=B00013_2"), std::string::npos);
  // Its "详情" opens the lottery server's account help outside, where the help tab loads it: on the
  // configured base, port and all.
  ASSERT_TRUE(inspector().followLink("详情").isOk()) << inspector().render();
  settle();
  EXPECT_EQ(platform::UrlOpener::shared().opened(), (std::vector<std::string>{server->baseAddress() + "/360/account.html"}));
  ASSERT_TRUE(inspector().tapCellWithText("立即提款").isOk());
  settle();
  ASSERT_TRUE(std::dynamic_pointer_cast<AccountGetMoneyTwoController>(top()));
  host->navigation->pop(false);
  settle();
  menu->cancelOne();
  EXPECT_TRUE(StaticVariable::shared().shuaxin());
}

TEST_F(AccountGetMoneyTest, IdentityStepModesAndStops) {
  // Nothing to withdraw: the refresh flag and the alert, no request.
  StaticVariable::shared().setKeTiMoney("0.00");
  identityStep("张三");
  EXPECT_EQ(alertText(), "可提金额为零");
  EXPECT_TRUE(StaticVariable::shared().shuaxin());
  platform::ui::AlertView::dismissAll();
  host->navigation->popToRoot(false);

  // A stored ID of 3 to 14 characters binds with the typed ID (1115), never sends the stored one.
  StaticVariable::shared().setKeTiMoney("100.00");
  StaticVariable::shared().setPersonID("1234567");
  auto step = identityStep("张三", "11010119900101123X");
  EXPECT_FALSE(step->verifyMode());
  ASSERT_TRUE(answered(1115, 1));
  settle();
  EXPECT_TRUE(server->messages(1116).empty());
  EXPECT_EQ(server->messages(1115)[0].fields[2], "11010119900101123X");
  EXPECT_TRUE(std::dynamic_pointer_cast<AccountGetMoneyThreeController>(top()));
  EXPECT_EQ(AccountGetMoneyTwoController::maskedId("110101199001011234"), "11010119900101****");
}

}  // namespace
}  // namespace nvx::lottery
