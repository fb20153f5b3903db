// The partner bank app's calls end to end against the stand-in: the verification, the login taken
// over (or the login and binding), the function's screen, and the return to the bank app.
#include <gtest/gtest.h>

#include "app/ui/testing/TestScreenServices.h"
#include "core/text/StringsTool.h"
#include "pay/testing/SwipeAndPin.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/AlertView.h"
#include "transfer/CMBSwipeTransferViewController.h"
#include "transfer/CMBTransferViewController.h"
#include "transfer/CMBWaitViewControler.h"
#include "transfer/VeriftBillViewController.h"
#include "transfer/testing/BankAppTestFixture.h"

namespace nvx {
namespace {

using platform::Json;
using platform::Strings;
using Scripted = standin::MainApiStandin::Scripted;

class BankAppCallTest : public testing::BankAppTestFixture {
 protected:
  // The confirmation page's gate and bill, the box's swipe, PIN 123456 and Done, up to the result.
  std::shared_ptr<SwipeResultViewController> payFromConfirmation(VeriftBillViewController& page) {
    if (!page.theNextButton()->tap()) return nullptr;
    auto swipe = awaitTop<SwipeViewController>();
    if (!swipe) return nullptr;
    platform::RunLoop::main().advance(1);
    if (!testing::swipeTypePinAndTapDone(*box, *swipe, pump)) return nullptr;
    return awaitTop<SwipeResultViewController>(60);
  }
  void type(FormField& field, const std::string& text) {
    auto typed = inspector().type(*field.textField(), text);
    ASSERT_TRUE(typed.isOk()) << typed.message();
  }
  // Next on a bank-app form, up to the confirmation page.
  std::shared_ptr<VeriftBillViewController> confirm(TransferRemittanceViewController& form) {
    form.closeKeyboards();
    settle();
    if (!form.nextButton()->tap()) return nullptr;
    return awaitTop<VeriftBillViewController>();
  }
};

TEST_F(BankAppCallTest, ABoundCustomersTransferIsPaidInTheBanksChannelAndDoneReturnsToTheBankLoggedOut) {
  ASSERT_NO_FATAL_FAILURE(startBox());
  bindCustomer();
  ASSERT_TRUE(call(function("2")));
  EXPECT_TRUE(serving());
  EXPECT_TRUE(std::dynamic_pointer_cast<CMBWaitViewControler>(top()));
  auto form = awaitTop<CMBTransferViewController>();
  ASSERT_TRUE(form);
  // The bound account is logged in under its own name.
  EXPECT_EQ(User::currentUser().loginName(), kLoginName);
  EXPECT_TRUE(User::currentUser().isLogined());
  EXPECT_EQ(form->title(), "刷卡转账");
  // The customer's first account and name stand as the payee.
  EXPECT_EQ(StringsTool::clearCardNumber(form->accountField()->textField()->text()), "6225880000000001");
  EXPECT_EQ(form->nameField()->textField()->text(), "王五");
  EXPECT_FALSE(inspector().fieldByPlaceholder(Strings::localized("再次确认卡号")));
  // The fee rules of the bank app's fee channel, and every other request the form opened with
  // answered (each keeps its spinner over the form until its own reply).
  ASSERT_TRUE(awaitReply([&] { return form->checkRuleArray().size() == 2u && !spinnerShown(); }));
  EXPECT_NE(lastRequestTo("getFee")->query.find("channel=90CNMB"), std::string::npos);

  // The payee bank from the bank app's list; the account and name stay.
  ASSERT_TRUE(inspector().tapCellWithText(Strings::localized("OpenBank")).isOk());
  auto chooser = awaitTop<ChooseBankViewController>();
  ASSERT_TRUE(chooser);
  ASSERT_TRUE(awaitReply([&] { return !chooser->banks().empty() && !spinnerShown(); }));
  settle();
  ASSERT_TRUE(inspector().tapCellWithText("中国建设银行").isOk());
  ASSERT_TRUE(pump([&] { return top() == form; }, 2));
  EXPECT_EQ(StringsTool::clearCardNumber(form->accountField()->textField()->text()), "6225880000000001");
  ASSERT_NO_FATAL_FAILURE(type(*form->amountField(), "100"));

  auto page = confirm(*form);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->initInfo().inquiryBusid, "17O");
  EXPECT_EQ(page->initInfo().billno, "6225880000000001");
  auto result = payFromConfirmation(*page);
  ASSERT_TRUE(result);
  // The bank app's commit: 17P of the 17O bill, the bank's channel, the bound customer, no fee.
  auto commits = bankApp().commits;
  ASSERT_EQ(commits.size(), 1u);
  EXPECT_EQ(commits[0].busid, "17P");
  EXPECT_EQ(commits[0].chncode, "9002MB");
  EXPECT_EQ(commits[0].bkcustid, kCustomer);
  EXPECT_EQ(commits[0].bkcustlev, "02");
  EXPECT_EQ(commits[0].amountFen, 10000);

  ASSERT_TRUE(pump([&] { return inspector().tap("返回首页").isOk(); }, 10));
  EXPECT_EQ(opened(), std::vector<std::string>{kReturnUrl});
  EXPECT_FALSE(User::currentUser().isLogined());
  EXPECT_FALSE(serving());
}

TEST_F(BankAppCallTest, AnUnboundCustomerLogsInIsBoundAndGetsTheSameFunctionWithoutASecondCheck) {
  ASSERT_TRUE(call(function("3")));
  ASSERT_TRUE(pump([&] { return !logins.empty(); }, 5));
  EXPECT_EQ(calls("zhaoHangVerify"), 1u);
  EXPECT_FALSE(User::currentUser().isLogined());
  logins.back()->logIn(kLoginName, kUserToken);
  auto screen = awaitTop<CMBSwipeTransferViewController>();
  ASSERT_TRUE(screen);
  EXPECT_EQ(calls("zhaoHangVerify"), 1u);
  // Bound to the account just logged in: the next call needs no login.
  {
    auto lock = server->lock();
    EXPECT_EQ(server->feature<standin::PartnerState>().bindings[kCustomer], kLoginName);
  }
  EXPECT_EQ(screen->businessBody().userID, kCustomer);
}

// A binding answered "0000" is made, whatever data comes with it: the function opens, never the
// give-up alert that would send the user back to the bank app as if nothing were bound.
TEST_F(BankAppCallTest, ABindingAnsweredWithDataOfAnyShapeOpensTheFunction) {
  ASSERT_TRUE(call(function("3")));
  ASSERT_TRUE(pump([&] { return !logins.empty(); }, 5));
  server->script("thirdPartyRediectRegiste", Scripted::success(Json("绑定成功")), 1);
  logins.back()->logIn(kLoginName, kUserToken);
  EXPECT_TRUE(awaitTop<CMBSwipeTransferViewController>());
  EXPECT_EQ(calls("thirdPartyRediectRegiste"), 1u);
  EXPECT_FALSE(inspector().topAlert());
}

TEST_F(BankAppCallTest, TheLoginsBackReturnsToTheBank) {
  ASSERT_TRUE(call(function("2")));
  ASSERT_TRUE(pump([&] { return !logins.empty(); }, 5));
  ASSERT_TRUE(pump([&] { return top() == logins.back(); }, 2));
  logins.back()->backButtonPressed();
  EXPECT_EQ(opened(), std::vector<std::string>{kReturnUrl});
  EXPECT_EQ(calls("thirdPartyRediectRegiste"), 0u);
}

TEST_F(BankAppCallTest, MessagesTheServerRefusesOpenNothingAndTheAlertReturnsToTheBank) {
  bindCustomer();
  standin::BankAppCall replayed = function("2");
  replayed.timeStamp = "20261211000001";
  ASSERT_TRUE(call(replayed));
  ASSERT_TRUE(awaitTop<CMBTransferViewController>());
  AppScheduller::sharedAppScheduller()->callback();

  std::string body = standin::bankAppBody(*server, function("2"));
  std::string tampered = body;
  tampered[3] = tampered[3] == 'A' ? 'B' : 'A';
  standin::BankAppCall unknownCrypt = function("2");
  unknownCrypt.cryptType = "DES";
  const struct {
    const char* name;
    std::string url;
  } cases[] = {
      {"tampered", standin::bankAppUrlOfMessage(standin::bankAppMessage(tampered, "AES256"))},
      {"replayed", standin::bankAppUrl(*server, replayed)},
      {"unknown crypt type", standin::bankAppUrl(*server, unknownCrypt)},
      {"no body", standin::bankAppUrlOfMessage("<CMB><Response><Head><CryptType>AES256</CryptType></Head></Response></CMB>")},
      {"bad escapes", "cmbnuvexa://cmbmobilebank&sResponseXml=%3CCMB%3E%FF%FE"},
  };
  for (const auto& c : cases) {
    User::currentUser().outOfLogin();
    const size_t before = opened().size();
    ASSERT_TRUE(call(c.url)) << c.name;
    auto alert = awaitAlert();
    ASSERT_TRUE(alert) << c.name;
    EXPECT_NE(alert->message().find("！点击确定，返回招行手机银行"), std::string::npos) << c.name << ": " << alert->message();
    EXPECT_FALSE(User::currentUser().isLogined()) << c.name;
    EXPECT_TRUE(std::dynamic_pointer_cast<CMBWaitViewControler>(top())) << c.name;
    ASSERT_TRUE(inspector().answerAlert("确定").isOk());
    EXPECT_EQ(openedSince(before), std::vector<std::string>{kReturnUrl}) << c.name;
  }
}

// An expired login in the verification is told once, by the request layer's re-login alert: the
// call gives up in silence, with no alert of its own beside it and no answer to the bank app.
TEST_F(BankAppCallTest, AnExpiredLoginInTheVerificationIsToldByTheExpiryHandlingAlone) {
  for (const char* code : {"1012", "1023"}) {
    SCOPED_TRACE(code);
    const size_t before = opened().size();
    server->script("zhaoHangVerify", Scripted::tokenExpired(code), 1);
    ASSERT_TRUE(call(function("2")));
    const std::string expiry = Strings::localized("Error_Token_Effectiveness");
    ASSERT_TRUE(pump([&] { return inspector().render().find(expiry) != std::string::npos; }, 5)) << inspector().render();
    settle();
    // Told once, by the expired-login handling (its alert, or its words where no screen takes it
    // over), with nothing of the call's own beside it.
    const std::string screen = inspector().render();
    EXPECT_EQ(screen.find("点击确定，返回"), std::string::npos) << screen;
    EXPECT_LE(platform::ui::AlertView::visible().size(), 1u) << screen;
    for (const auto& alert : platform::ui::AlertView::visible()) alert->dismissWithClickedButtonIndex(0, false);
    EXPECT_TRUE(openedSince(before).empty());
    settle();
    // The call has ended: its waiting screen, which has no back button, is gone.
    for (const auto& screen : services->navigation->stack()) {
      EXPECT_FALSE(std::dynamic_pointer_cast<CMBWaitViewControler>(screen)) << inspector().render();
    }
    EXPECT_FALSE(AppScheduller::handlerInHand()->isOtherAppLaunching());
  }
}

TEST_F(BankAppCallTest, OnlyAVerifiedAnswerNamingTheBoundAccountTakesTheLoginOver) {
  bindCustomer();
  const std::string param = "<CorpNo>CMB0001</CorpNo><UserID>CMBU001</UserID><FuncNo>2</FuncNo>";
  const struct {
    const char* name;
    Json answer;
    bool takesOver;
  } cases[] = {
      // Beside "not bound" and "no such user", the code is the server's own: the account it names
      // is the one.
      {"another inner code",
       Json{{"retCode", "0001"}, {"param", param}, {"userToken", kUserToken}, {"loginName", kLoginName}}, true},
      {"no inner code", Json{{"param", param}, {"userToken", kUserToken}, {"loginName", kLoginName}}, true},
      // The phone number that is the login name, and the account's id, written as numbers.
      {"the login name and id as numbers",
       Json{{"retCode", "0000"}, {"param", param}, {"userToken", kUserToken}, {"loginName", 13800000000LL},
            {"userId", 8001}},
       true},
      {"another inner code without the account", Json{{"retCode", "9999"}, {"param", param}}, false},
      {"empty token", Json{{"retCode", "0000"}, {"param", param}, {"userToken", ""}, {"loginName", kLoginName}}, false},
      {"no login name", Json{{"retCode", "0000"}, {"param", param}, {"userToken", "t"}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    User::currentUser().outOfLogin();
    const size_t before = opened().size();
    server->script("zhaoHangVerify", Scripted::success(c.answer), 1);
    ASSERT_TRUE(call(function("2")));
    if (c.takesOver) {
      ASSERT_TRUE(awaitTop<CMBTransferViewController>());
      EXPECT_EQ(User::currentUser().loginName(), kLoginName);
      EXPECT_EQ(User::currentUser().userToken(), kUserToken);
      if (c.answer.contains("userId")) {
        EXPECT_EQ(User::currentUser().userId(), "8001");
      }
      EXPECT_FALSE(inspector().topAlert());
      continue;
    }
    auto alert = awaitAlert();
    ASSERT_TRUE(alert);
    EXPECT_FALSE(User::currentUser().isLogined());
    EXPECT_EQ(User::currentUser().loginName(), "");
    EXPECT_FALSE(std::dynamic_pointer_cast<CMBTransferViewController>(top()));
    ASSERT_TRUE(inspector().answerAlert("确定").isOk());
    EXPECT_EQ(openedSince(before), std::vector<std::string>{kReturnUrl});
  }
}

TEST_F(BankAppCallTest, ACustomerTheServiceDoesNotKnowIsToldAndTheAlertLeadsBackToTheBank) {
  {
    auto lock = server->lock();
    server->feature<standin::BankAppState>().unknownUsers.insert(kCustomer);
  }
  ASSERT_TRUE(call(function("2")));
  auto alert = awaitAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message(), "用户不存在，请先注册！点击确定，返回招行手机银行");
  EXPECT_TRUE(logins.empty());
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  EXPECT_EQ(opened(), std::vector<std::string>{kReturnUrl});
}

TEST_F(BankAppCallTest, AnUnknownFunctionGivesUpAndTheReaderPurchaseKeepsTheLogin) {
  bindCustomer();
  ASSERT_TRUE(call(function("99")));
  auto alert = awaitAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message(), "没有对应的业务！点击确定，返回招行手机银行");
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());

  // Buying a reader needs no user: whoever is logged in stays.
  ScreenRegistry::shared().add("BuyNuvexaViewController",
                               [] { return std::make_shared<testing::NamedTestScreen>("BuyNuvexaViewController"); });
  User::currentUser().setLoginName("13900000009");
  User::currentUser().setUserToken("own-token");
  ASSERT_TRUE(call(function("10")));
  ASSERT_TRUE(pump([&] { return top()->className() == "BuyNuvexaViewController"; }, 5));
  EXPECT_EQ(User::currentUser().loginName(), "13900000009");
}

// Another app's URL that no handler takes does not end the bank's call: the waiting screen, which
// has no back button, still goes on to the business, the login still binds, and the give-up alert
// still returns to the bank.
TEST_F(BankAppCallTest, ACallGoesOnAfterAnotherAppsUrlWasRefused) {
  const std::string refused = "nvx://callIdentifier=com.other.bank&message=e30%3D";
  bindCustomer();
  {
    SCOPED_TRACE("while the give-up alert is up");
    ASSERT_TRUE(call(function("99")));
    ASSERT_TRUE(awaitAlert());
    ASSERT_FALSE(call(refused));
    const size_t before = opened().size();
    ASSERT_TRUE(inspector().answerAlert("确定").isOk());
    EXPECT_EQ(openedSince(before), std::vector<std::string>{kReturnUrl});
  }
  {
    SCOPED_TRACE("while the waiting screen waits");
    ASSERT_TRUE(call(function("2")));
    ASSERT_FALSE(call(refused));
    EXPECT_TRUE(awaitTop<CMBTransferViewController>());
  }
  {
    SCOPED_TRACE("while the login is asked");
    User::currentUser().outOfLogin();
    {
      auto lock = server->lock();
      server->feature<standin::PartnerState>().bindings.clear();
    }
    ASSERT_TRUE(call(function("3")));
    ASSERT_TRUE(pump([&] { return !logins.empty() && top() == logins.back(); }, 5));
    ASSERT_FALSE(call(refused));
    logins.back()->logIn(kLoginName, kUserToken);
    EXPECT_TRUE(awaitTop<CMBSwipeTransferViewController>());
  }
}

TEST_F(BankAppCallTest, ASecondCallStartsAgainFromHome) {
  bindCustomer();
  ASSERT_TRUE(call(function("2")));
  ASSERT_TRUE(awaitTop<CMBTransferViewController>());
  ASSERT_TRUE(call(function("3")));
  EXPECT_EQ(services->navigation->stack().size(), 2u);
  EXPECT_TRUE(std::dynamic_pointer_cast<CMBWaitViewControler>(top()));
  EXPECT_TRUE(awaitTop<CMBSwipeTransferViewController>());
  // A URL of another kind is not the bank app's.
  EXPECT_FALSE(std::make_shared<CMBAppScheduller>()->isAdapt());
}

}  // namespace
}  // namespace nvx
