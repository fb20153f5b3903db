// The pay password on the roads a user takes: the password screen from the More menu to a wallet
// payment that asks no password, the recovery to a payment with the new password, and the wallet
// tab's records of a recharge and a payment.
#include <gtest/gtest.h>

#include "core/shell/ScreenRegistry.h"
#include "core/text/DateFormats.h"
#include "pay/NVXMultPayViewController.h"
#include "pay/PayTableHeaderView.h"
#include "pay/SwipeViewController.h"
#include "platform/foundation/Strings.h"
#include "standin/mainapi/AccountRoutes.h"
#include "wallet/FoundPWDViewController.h"
#include "wallet/FoundPwdSMSViewController.h"
#include "wallet/ModifyPayPasswordViewController.h"
#include "wallet/NewPasswordViewController.h"
#include "wallet/PasswordManageViewController.h"
#include "wallet/PaymentsDetailViewController.h"
#include "wallet/RechargeViewController.h"
#include "wallet/SearchWalletTrideViewController.h"
#include "wallet/WalletIncomDetailViewController.h"
#include "wallet/WalletViewController.h"
#include "wallet/testing/WalletScreenFixture.h"

namespace nvx {
namespace {

using Manage = PasswordManageViewController;
using platform::RunLoop;

class PayPasswordRoadTest : public testing::WalletScreenFixture {
 protected:
  // The session's status and the server's walletActive have to agree: a session that took the
  // wallet for inactive would be led to its activation instead of the password screens.
  void SetUp() override {
    WalletScreenFixture::SetUp();
    User& user = User::currentUser();
    user.setStatus(true);
    user.setPan("6288000000000001");
    user.setGiftno("6288000000000099");
    {
      // The lock lives only in this block, so it is released before the test body starts to drive
      // requests.
      auto lock = server->lock();
      server->feature<standin::mainapi::AccountState>().users[std::string(standin::fixture::kLoginName)].walletActive =
          true;
    }
  }
  // A phone recharge of 30.00 paid from the wallet on the multi-pay screen, the pay password typed
  // when the screen asks for one; the commit's verdict.
  std::string payFromTheWallet(std::optional<std::string> password) {
    auto screen = NVXMultPayViewController::create();
    screen->setPaymentOrder(walletPhoneRechargeOrder());
    services->navigation->push(screen, false);
    RunLoop::main().advance(1);
    // The wallet manager may not exist yet on the first polls, so the null check comes first. The
    // wallet header is tapped only once the initial amount shows.
    EXPECT_TRUE(await([&] { return screen->walletManager() && screen->walletManager()->isShowInitAmount(); })) << callLog();
    EXPECT_TRUE(screen->walletPayHeader()->tap());
    settle(1);
    // The screen asks for the pay password exactly when the server does.
    EXPECT_EQ(screen->walletManager()->isShowWalletPassword(), password.has_value());
    if (password) screen->passwordTextField()->setText(*password);
    // The count is taken before the tap because one test pays several times. The wait is for
    // exactly one more commit, and for the screen to be done with it.
    const size_t before = calls("commitTransaction");
    EXPECT_TRUE(screen->doneButton()->tap());
    EXPECT_TRUE(await([&] { return calls("commitTransaction") == before + 1 && !screen->isCommitRunning(); }));
    settle(1);
    auto verdict = server->lastVerdict("commitTransaction");
    // Back to the root, so that the next payment starts from the same place. This also takes the
    // management screen off the stack, which is why the first test shows it again afterwards.
    services->navigation->popToRoot(false);
    settle(1);
    // Without a verdict the result is "none", which equals no code a caller expects, so the
    // comparison fails instead of an empty optional being read.
    return verdict ? verdict->retCode : std::string("none");
  }
  // The field is emptied and focused before the keypad types, so what it holds afterwards comes
  // from these digits alone.
  template <class Screen>
  void enter(Screen& screen, platform::ui::TextField& field, std::string_view digits) {
    field.setText("");
    field.becomeFirstResponder();
    typeDigits(screen, field, digits);
  }
  bool alertShows(const std::string& message) {
    return await([&] { return alert() && alert()->message() == message; });
  }
};

TEST_F(PayPasswordRoadTest, ThePasswordSetAndSwitchedOnLetsAWalletPaymentGoWithoutIt) {
  // The screen is made by its registered name here, and the cast gives null if that name yields
  // another type.
  auto manage = std::dynamic_pointer_cast<Manage>(ScreenRegistry::shared().create(Manage::kClassName));
  ASSERT_TRUE(manage);
  show(manage);
  ASSERT_TRUE(inspector().tapCellWithText(Manage::kSetPay).isOk());
  auto modify = awaitTop<ModifyPayPasswordViewController>();
  ASSERT_TRUE(modify);
  enter(*modify, *modify->modifyPasswordTF(), "123456");
  enter(*modify, *modify->surePasswordTF(), "123456");
  tap(ModifyPayPasswordViewController::kOk);
  ASSERT_TRUE(alertShows(ModifyPayPasswordViewController::kSet)) << callLog();
  ASSERT_TRUE(inspector().answerAlert(ModifyPayPasswordViewController::kOk).isOk());
  settle(1);
  // The same object is on top again, so its rows had to follow the session's new state: the
  // recovery row was not there before the password was set.
  ASSERT_EQ(top(), manage);
  EXPECT_TRUE(inspector().byText(Manage::kRecoverPay));

  // The switch: on with the password typed in its alert.
  User::currentUser().setIsAsk(true);
  {
    // Session and server are both set to ask. With only one of them changed, the switch would
    // start from a position the server does not hold.
    auto lock = server->lock();
    server->feature<standin::WalletState>().asksPayPassword = true;
  }
  // The flag was changed without the screen taking part, and rows read the session only when they
  // are laid out, hence the reload.
  manage->tableView()->reloadData();
  ASSERT_TRUE(inspector().toggle(Manage::kNoPassword).isOk());
  ASSERT_TRUE(inspector().type(*manage->passwordTf(), "123456").isOk());
  ASSERT_TRUE(inspector().answerAlert("确定").isOk()) << inspector().render();
  // The flag is the reverse of the switch: switch on means isAsk false.
  ASSERT_TRUE(await([&] { return !User::currentUser().isAsk(); })) << callLog();
  settle(1);

  EXPECT_EQ(payFromTheWallet(std::nullopt), "0000") << callLog();
  {
    // The verdict "0000" alone would not tell whether a password went along, so the server's
    // record of the commit is read too.
    auto lock = server->lock();
    EXPECT_FALSE(server->feature<standin::MultiPayState>().commits.back().withPin);
  }

  // Off again: the next payment asks, and only the right password passes.
  show(manage);
  ASSERT_TRUE(inspector().toggle(Manage::kNoPassword).isOk());
  // Switching off asks for a confirmation only; no password is typed into this alert.
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  ASSERT_TRUE(await([&] { return User::currentUser().isAsk(); })) << callLog();
  settle(1);
  // A wrong password gives "0055". The right one then passes on a new screen, so the refusal did
  // not block the wallet.
  EXPECT_EQ(payFromTheWallet("111111"), "0055");
  EXPECT_EQ(payFromTheWallet("123456"), "0000");
}

TEST_F(PayPasswordRoadTest, ARecoveredPasswordIsTheOneAWalletPaymentTakes) {
  {
    // The old password is put on the server and the session is told of it below; without hasPwd
    // the screen would offer a first setting and no recovery row.
    auto lock = server->lock();
    auto& wallet = server->feature<standin::WalletState>();
    wallet.payPassword = "123456";
    wallet.asksPayPassword = true;
  }
  User& user = User::currentUser();
  user.setHasPwd(true);
  user.setIsAsk(true);
  auto manage = show(Manage::create());
  ASSERT_TRUE(inspector().tapCellWithText(Manage::kRecoverPay).isOk());
  auto found = awaitTop<FoundPWDViewController>();
  ASSERT_TRUE(found);
  std::string picture;
  // The code belongs to the token the screen sent, so it is looked up by that token on each poll,
  // with the lock held for one poll only. The spinner must be gone too before the form is typed
  // into.
  ASSERT_TRUE(await([&] {
    auto lock = server->lock();
    auto& codes = server->feature<standin::mainapi::AccountState>().pictureCodes;
    auto it = codes.find(found->token());
    if (it != codes.end()) picture = it->second;
    return !picture.empty() && !spinnerShown();
  }));
  ASSERT_TRUE(inspector().type(*found->mobileTf(), standin::fixture::kLoginName).isOk());
  ASSERT_TRUE(inspector().type(*found->codeTf(), picture).isOk());
  tap(FoundPWDViewController::kNext);
  auto sms = awaitTop<FoundPwdSMSViewController>();
  ASSERT_TRUE(sms) << callLog();
  std::string code;
  {
    auto lock = server->lock();
    code = server->feature<standin::mainapi::AccountState>().lastSmsCode(standin::fixture::kLoginName).value_or("");
  }
  ASSERT_TRUE(inspector().type(*sms->codeField(), code).isOk());
  tap(platform::Strings::localized("Next"));
  auto fresh = awaitTop<NewPasswordViewController>();
  ASSERT_TRUE(fresh) << callLog();
  enter(*fresh, *fresh->passwordTf(), "654321");
  tap(NewPasswordViewController::kOk);
  ASSERT_TRUE(alertShows(NewPasswordViewController::kDone)) << callLog();
  ASSERT_TRUE(inspector().answerAlert(NewPasswordViewController::kOk).isOk());
  settle(1);
  // Recovery ends on the root screen and not on the management screen it was started from.
  EXPECT_EQ(services->navigation->stack().size(), 1u);

  signInVirtual();
  // Both passwords are tried: the old one must be refused with "0055", or the recovery would only
  // have added a second valid password.
  EXPECT_EQ(payFromTheWallet("123456"), "0055");
  EXPECT_EQ(payFromTheWallet("654321"), "0000");
}

TEST_F(PayPasswordRoadTest, TheWalletTabsRecordsShowARechargeAndAPaymentAndFilterToToday) {
  // A fatal failure inside a helper ends only that helper; the macro makes it end the test as
  // well.
  ASSERT_NO_FATAL_FAILURE(startBox());
  signInVirtual();
  // A recharge of 50.00 by card.
  auto recharge = show(RechargeViewController::create());
  // Its limits and every other request it opened with have answered: no spinner of theirs covers
  // the form.
  ASSERT_TRUE(await([&] {
    // Pending main-loop work runs on each poll, so a request started by an earlier answer is seen
    // before the spinner is judged.
    settle(0);
    return recharge->maxArray().size() == 2 && !spinnerShown();
  }));
  settle(0);
  inspector().render();
  recharge->moneyTf()->setText("50");
  tap("下一步");
  ASSERT_TRUE(pump([&] { return std::dynamic_pointer_cast<SwipeViewController>(top()) != nullptr; }, 20));
  auto swipe = std::dynamic_pointer_cast<SwipeViewController>(top());
  RunLoop::main().advance(1);
  ASSERT_TRUE(swipePinAndDone(*swipe)) << callLog();
  services->navigation->popToRoot(false);
  settle(1);
  // A payment of 30.00 from the wallet.
  ASSERT_EQ(payFromTheWallet(std::nullopt), "0000") << callLog();

  show(WalletViewController::create());
  ASSERT_TRUE(inspector().tapCellWithText("收支记录").isOk());
  auto list = awaitTop<WalletIncomDetailViewController>();
  ASSERT_TRUE(list);
  // Exactly two records are expected, one for the recharge and one for the payment. Their amounts
  // differ, so the signs below cannot be matched to the wrong row.
  ASSERT_TRUE(await([&] { return list->detailArray().size() == 2 && !spinnerShown(); })) << callLog();
  settle(0);
  inspector().render();
  EXPECT_TRUE(inspector().byText("-30.00元"));
  EXPECT_TRUE(inspector().byText("+50.00元"));

  ASSERT_TRUE(inspector().tapCellWithText("+50.00元").isOk());
  auto detail = awaitTop<PaymentsDetailViewController>();
  ASSERT_TRUE(detail);
  EXPECT_TRUE(inspector().byText("充值金额："));
  EXPECT_TRUE(inspector().byText("50.00元"));
  tapBack(*detail);
  settle(1);

  tap(WalletIncomDetailViewController::kFilter);
  auto filter = awaitTop<SearchWalletTrideViewController>();
  ASSERT_TRUE(filter);
  // From today to today.
  const std::string day = formatDate(platform::clock().wallNow(), "yyyy-MM-dd");
  // Only the first row's date is picked. The other end is left alone and is expected to stand at
  // today already, as the period text below shows.
  ASSERT_TRUE(inspector().tapCell(0, 0).isOk());
  RunLoop::main().advance(0.6);
  ASSERT_TRUE(inspector().pickDate(day).isOk());
  tap("完成");
  RunLoop::main().advance(0.6);
  tap(platform::Strings::localized("Search"));
  settle(1);
  ASSERT_EQ(top(), list);
  ASSERT_TRUE(await([&] { return list->isSearch() && !spinnerShown(); }));
  settle(0);
  // Both records are from today, so the filter keeps two and the count alone would not show that
  // it was applied. The query sent is checked for that reason.
  EXPECT_EQ(list->detailArray().size(), 2u);
  EXPECT_TRUE(inspector().byText("时间段    " + day + " - " + day)) << inspector().render();
  auto sent = server->http().lastRequest();
  ASSERT_TRUE(sent);
  // The screen shows the day with dashes while the request carries it without: 2024-03-05 goes out
  // as 20240305.
  const std::string compact = formatDate(platform::clock().wallNow(), "yyyyMMdd");
  EXPECT_NE(sent->query.find("beginTermDate=" + compact + "&endTermDate=" + compact), std::string::npos) << sent->query;
  // The search starts again from the first page. The trailing "&" keeps a value such as 10 from
  // passing for 1.
  EXPECT_NE(sent->query.find("pageStart=1&"), std::string::npos);
}

}  // namespace
}  // namespace nvx
