// A wallet transfer held at the host while the client is opened from outside: a push message
// (types 1, 2 and 5) or a merchant's checkout link takes the stack to the root, and the
// confirmation that sent the transfer is gone. When the held reply comes, lost after the host
// took the money, the transfer is still named: its time-out page shows over wherever the user is,
// and its record stays until the user leaves that page.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

#include "client/NVXAppDelegate.h"
#include "client/WizardView.h"
#include "client/testing/StartupTestFixture.h"
#include "core/session/User.h"
#include "net/TerminalManager.h"
#include "pay/CommitJournal.h"
#include "pay/NVXMultPayViewController.h"
#include "pay/SwipeTimeOutViewController.h"
#include "platform/device/UrlOpener.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Hud.h"
#include "platform/ui/Switch.h"
#include "standin/StandinFixture.h"
#include "standin/mainapi/BankAppRoutes.h"
#include "standin/mainapi/MultiPayRoutes.h"
#include "standin/mainapi/WalletRoutes.h"
#include "wallet/ToWalletDetailViewController.h"
#include "wallet/TransferToWalletView.h"
#include "wallet/TransferViewController.h"
#include "wallet/WalletSucceedViewController.h"

namespace nvx::testing {
namespace {

using platform::Json;
using platform::ui::LifecycleDriver;
using Scripted = standin::MainApiStandin::Scripted;

constexpr const char* kHeldCheckoutLink =
    "nvx://callIdentifier=com.nuvexa.checkout&merId=M001&orderId=O42&amount=12.34&mac=ABCDEF&redirectURL=shopapp";

Json heldPush(const std::string& msgId, int type) {
  return Json{{"aps", {{"msgId", msgId}, {"type", type}, {"alert", "您有一条新消息"}}}};
}

class HeldTransferTest : public StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    launchAndStart();
    // The first run's guide covers the window: the user starts past it.
    auto guide = std::dynamic_pointer_cast<WizardView>(delegate->window()->subviews().back());
    ASSERT_TRUE(guide);
    ASSERT_TRUE(inspector.tapControl(*guide->startButton()).isOk());
    platform::RunLoop::main().advance(1);  // the splash goes
    api->addSession(std::string(standin::fixture::kLoginName), std::string(standin::fixture::kUserToken));
    User& user = User::currentUser();
    user.setLoginName(standin::fixture::kLoginName);
    user.setUserToken(standin::fixture::kUserToken);
    user.setUserId("U7");
    user.setCustlev("1");
    user.setPsamNo(standin::fixture::kVirtualTermid);
    TerminalManager wallet;
    ASSERT_TRUE(wallet.virtualTermSignWithViewController(nullptr, nullptr)) << wallet.error();
    user.setStatus(true);
    user.setHasPwd(true);
    user.setPan("6288000000000001");
    auto lock = api->lock();
    api->feature<standin::WalletState>().payPassword = "123456";
    auto& balance = api->feature<standin::MultiPayState>();
    balance.balanceFen = 1000000;
    balance.transferableFen = 1000000;
  }
  void TearDown() override {
    platform::ui::AlertView::dismissAll();
    StartupTest::TearDown();
  }

  std::shared_ptr<platform::ui::ViewController> top() const { return delegate->navigationController()->topViewController(); }
  template <class T>
  std::shared_ptr<T> awaitTop() {
    std::shared_ptr<T> found;
    await([&] { return (found = std::dynamic_pointer_cast<T>(top())) != nullptr; });
    return found;
  }
  bool spinnerShown() const {
    for (const auto& hud : platform::ui::Hud::on(*delegate->window())) {
      if (hud->mode() == platform::ui::Hud::Mode::Spinner) return true;
    }
    return false;
  }
  size_t commits() const {
    size_t n = 0;
    for (const auto& v : api->verdicts()) n += v.method == "commitTransaction";
    return n;
  }
  std::string callLog() const {
    std::string log = "\ncalls:\n";
    for (const auto& v : api->verdicts()) log += "  " + v.method + " -> " + v.retCode + "\n";
    return log;
  }
  void tap(std::string_view title) {
    auto status = inspector.tap(title);
    ASSERT_TRUE(status.isOk()) << status.message() << "\n" << inspector.render();
  }

  // A transfer of amount to another wallet, confirmed with the pay password and held at the host,
  // which takes the money and loses the reply once the test lets it go.
  void holdTransfer(const std::string& amount) {
    ASSERT_NO_FATAL_FAILURE(sendTransfer(amount, Scripted::dropAfterProcessing().heldUntilReleased()));
    ASSERT_TRUE(await([&] { return api->http().heldCount() == 1; }));
  }
  // A transfer of amount to another wallet, confirmed with the pay password; the host answers its
  // commit as scripted (as it does unscripted: paid).
  void sendTransfer(const std::string& amount, std::optional<Scripted> reply = std::nullopt) {
    WalletInfo info;
    info.pan = "6288000000000001";
    info.amount = "10000.00";
    info.tamount = "10000.00";
    auto screen = TransferViewController::create();
    screen->setIsTrans(true);
    screen->setWalletinfo(info);
    screen->setTitle(TransferViewController::kWalletTitle);
    delegate->navigationController()->push(screen, false);
    ASSERT_TRUE(await([&] { return !screen->toWalletView()->maxArray().empty(); }));
    auto& pane = *screen->toWalletView();
    pane.payeeTF()->setText("138-0000-0001");
    pane.monenyTF()->setText(amount);
    if (pane.smsSwitch()->isOn()) pane.smsSwitch()->setOn(false);
    tap("下一步");
    auto detail = awaitTop<ToWalletDetailViewController>();
    ASSERT_TRUE(detail) << callLog() << inspector.render();
    detail->passwordTF()->setText("123456");
    if (reply) api->script("commitTransaction", *reply, 1);
    tap("确认转账");
  }
};

TEST_F(HeldTransferTest, ATransferHeldWhileAPushOrACheckoutLinkOpensTheClientIsNamedWhereverTheUserIs) {
  setPushMessage("m1", Json{{"aContent", "<p>停机维护通知</p>"}, {"aUrl", "http://127.0.0.1:9/notice"}});
  setPushMessage("m2", Json{{"note", "M20020"}});
  setPushMessage("m5", Json{{"aUrl", "http://127.0.0.1:9/mall/theme?title=周末特惠&pCode=P100"}});
  auto openPush = [this](const std::string& msgId, int type) {
    return [this, msgId, type] {
      LifecycleDriver::remotePush(heldPush(msgId, type));
      ASSERT_TRUE(inspector.answerAlert("确定").isOk());
    };
  };
  struct Case {
    const char* name;
    std::function<void()> open;
  };
  const Case cases[] = {
      {"push type 1", openPush("m1", 1)},
      {"push type 2", openPush("m2", 2)},
      {"push type 5", openPush("m5", 5)},
      // The link opens its pay screen only after three replies (the bill, the pay types, the
      // inquiry); the held reply is let go once that screen is up and done asking, so the page
      // comes over it, as it would over any screen the user is on.
      {"checkout link",
       [this] {
         ASSERT_TRUE(LifecycleDriver::openURL(kHeldCheckoutLink));
         ASSERT_TRUE(await([&] { return std::dynamic_pointer_cast<NVXMultPayViewController>(top()) && !spinnerShown(); }))
             << callLog() << inspector.render();
       }},
  };
  auto navigation = delegate->navigationController();
  size_t sent = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(holdTransfer("20.00"));
    ASSERT_NO_FATAL_FAILURE(c.open());
    ASSERT_TRUE(await([&] { return !std::dynamic_pointer_cast<ToWalletDetailViewController>(top()) &&
                                   navigation->stack().size() <= 2; }))
        << "the stack went to the root";
    ASSERT_EQ(CommitJournal::leftBehind().size(), 1u);

    api->http().releaseHeld();
    auto page = awaitTop<SwipeTimeOutViewController>();
    ASSERT_TRUE(page) << "the held transfer is named over wherever the user is";
    EXPECT_EQ(page->amount(), "20.00");
    settle();
    platform::RunLoop::main().advance(1);  // the page has come in and is up for the user to read
    EXPECT_EQ(CommitJournal::leftBehind().size(), 1u) << "its page is up: a run that ended now shows it again";
    EXPECT_EQ(commits(), ++sent) << "never sent again";
    const auto kept = CommitJournal::leftBehind();
    ASSERT_EQ(kept.size(), 1u);
    ASSERT_TRUE(kept[0].record.series);
    EXPECT_EQ(page->billNumber(), kept[0].record.series) << "named by the serial it was sent with";
    // The user leaves the page by its own way (what the link opened meanwhile may stand over it).
    navigation->popTo(*page, false);
    settle();
    tap(platform::Strings::localized("PO_Back"));
    settle();
    EXPECT_TRUE(CommitJournal::leftBehind().empty()) << "its page was left";
    platform::ui::AlertView::dismissAll();
    navigation->popToRoot(false);
    settle();
  }
}


// A page that tells of a payment, up for seconds, taken away by another app: the partner bank's
// app calling the client, a merchant's checkout link or a push notice takes the stack to the
// root. The page is gone; its record is not, for the page was never left: the next start names
// the payment, with the number its page gave (the paid transfer's 交易流水号, the in-doubt one's
// query number), until the user leaves that page by its own 返回首页. Left by its own way in the
// run, a page takes its record, and the next start shows nothing.
enum class PageKind { TransferPaid, TransferInDoubt, StartUpPage };
enum class Intruder { BankApp, CheckoutLink, Push1, Push2, OwnWay };

class PaymentPageTakenAwayTest : public HeldTransferTest,
                                 public ::testing::WithParamInterface<std::tuple<PageKind, Intruder>> {
 protected:
  // What the next start's page must say of the payment.
  struct Named {
    bool made = false;
    std::optional<std::string> number, serial;
  };

  // The page of the case's kind, on top; what it names.
  Named showPage(PageKind kind) {
    switch (kind) {
      case PageKind::TransferPaid: {
        sendTransfer("20.00");
        auto page = awaitTop<WalletSucceedViewController>();
        EXPECT_TRUE(page) << callLog() << inspector.render();
        if (!page) return {};
        EXPECT_FALSE(page->exEntity().sysref.empty());
        return {true, std::nullopt, page->exEntity().sysref};
      }
      case PageKind::TransferInDoubt: {
        sendTransfer("20.00", Scripted::dropAfterProcessing());
        auto page = awaitTop<SwipeTimeOutViewController>();
        EXPECT_TRUE(page) << callLog() << inspector.render();
        if (!page) return {};
        EXPECT_TRUE(page->billNumber()) << "the in-doubt transfer's page names a number to ask with";
        return {false, page->billNumber(), std::nullopt};
      }
      case PageKind::StartUpPage: {
        // A card payment the last run was told was paid, whose receipt the user never left.
        auto record = CommitJournal::write({"M20013", "120.50", "Q2026", "2026-12-14T09:00:00Z"});
        EXPECT_TRUE(record && PaymentJournal::markPaid(*record, "SR0000000042"));
        restartAndStart();
        EXPECT_TRUE(std::dynamic_pointer_cast<SwipeTimeOutViewController>(top())) << inspector.render();
        return {true, "Q2026", "SR0000000042"};
      }
    }
    return {};
  }

  // The intruder takes the client away from page (or, for OwnWay, the user leaves it).
  void intrude(Intruder intruder, const std::shared_ptr<platform::ui::ViewController>& page) {
    auto gone = [&] {
      const auto& stack = delegate->navigationController()->stack();
      return std::find(stack.begin(), stack.end(), page) == stack.end();
    };
    switch (intruder) {
      case Intruder::BankApp:
        platform::UrlOpener::shared().setOpenable("mpbanknvx", true);
        ASSERT_TRUE(LifecycleDriver::openURL(standin::bankAppUrl(*api, {})));
        break;
      case Intruder::CheckoutLink:
        ASSERT_TRUE(LifecycleDriver::openURL(kHeldCheckoutLink));
        break;
      case Intruder::Push1:
      case Intruder::Push2:
        LifecycleDriver::remotePush(heldPush(intruder == Intruder::Push1 ? "m1" : "m2", intruder == Intruder::Push1 ? 1 : 2));
        ASSERT_TRUE(inspector.answerAlert("确定").isOk()) << inspector.render();
        break;
      case Intruder::OwnWay:
        tap(std::dynamic_pointer_cast<WalletSucceedViewController>(page) ? WalletSucceedViewController::kHome
                                                                          : platform::Strings::localized("PO_Back"));
        break;
    }
    // The bank's call goes on verifying behind its spinner; the page is gone at once.
    const bool waitsForReplies = intruder != Intruder::BankApp;
    ASSERT_TRUE(await([&] { return gone() && (!waitsForReplies || !spinnerShown()); })) << callLog() << inspector.render();
    if (waitsForReplies) settle();
  }

  // A new run of the client on the same phone, past its splash.
  void restartAndStart() {
    platform::ui::AlertView::dismissAll();
    restartClient();
    launchAndStart();
    platform::RunLoop::main().advance(1);
  }
};

TEST_P(PaymentPageTakenAwayTest, ThePaymentIsNamedAgainAtTheNextStartUntilThePageIsLeftByItsOwnWay) {
  const auto [kind, intruder] = GetParam();
  setPushMessage("m1", Json{{"aContent", "<p>停机维护通知</p>"}, {"aUrl", "http://127.0.0.1:9/notice"}});
  setPushMessage("m2", Json{{"note", "M20020"}});
  const Named named = showPage(kind);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(named.number || named.serial) << "the page gives a number to ask with";
  ASSERT_EQ(CommitJournal::leftBehind().size(), 1u);
  platform::RunLoop::main().advance(4);  // up for seconds
  ASSERT_NO_FATAL_FAILURE(intrude(intruder, top()));

  if (intruder == Intruder::OwnWay) {
    EXPECT_TRUE(CommitJournal::leftBehind().empty()) << "the user left the page by its own way";
    restartAndStart();
    EXPECT_EQ(delegate->navigationController()->stack().size(), 1u) << "nothing to name at the next start";
    return;
  }
  ASSERT_EQ(CommitJournal::leftBehind().size(), 1u) << "a page taken away was not left";
  restartAndStart();
  auto page = std::dynamic_pointer_cast<SwipeTimeOutViewController>(top());
  ASSERT_TRUE(page) << "the next start names the payment:\n" << inspector.render();
  EXPECT_EQ(page->paymentMade(), named.made);
  EXPECT_EQ(page->billNumber(), named.number);
  EXPECT_EQ(page->serialNumber(), named.serial);
  const std::string shown = inspector.render();
  for (const auto& number : {named.number, named.serial}) {
    if (number) {
      EXPECT_NE(shown.find(*number), std::string::npos) << *number << " is not shown:\n" << shown;
    }
  }
  // The user leaves it by its own way: the next start shows nothing.
  tap(platform::Strings::localized("PO_Back"));
  settle();
  EXPECT_TRUE(CommitJournal::leftBehind().empty());
  restartAndStart();
  EXPECT_EQ(delegate->navigationController()->stack().size(), 1u);
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<PageKind, Intruder>>& info) {
  static const char* const kinds[] = {"TransferPaid", "TransferInDoubt", "StartUpPage"};
  static const char* const intruders[] = {"BankApp", "CheckoutLink", "Push1", "Push2", "OwnWay"};
  return std::string(kinds[static_cast<int>(std::get<0>(info.param))]) + "_" +
         intruders[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(PageByIntruder, PaymentPageTakenAwayTest,
                         ::testing::Combine(::testing::Values(PageKind::TransferPaid, PageKind::TransferInDoubt,
                                                              PageKind::StartUpPage),
                                            ::testing::Values(Intruder::BankApp, Intruder::CheckoutLink,
                                                              Intruder::Push1, Intruder::Push2, Intruder::OwnWay)),
                         caseName);

}  // namespace
}  // namespace nvx::testing
