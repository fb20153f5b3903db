// A wallet transfer held at the host while the client is opened from outside: a push message
// (types 1, 2 and 5) or a merchant's checkout link takes the stack to the root, and the
// confirmation that sent the transfer is gone. When the held reply comes, lost after the host
// took the money, the transfer is still named: its time-out page shows over wherever the user is,
// and its record stays until the user leaves that page.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "client/NVXAppDelegate.h"
#include "client/WizardView.h"
#include "client/testing/StartupTestFixture.h"
#include "core/session/User.h"
#include "net/TerminalManager.h"
#include "pay/CommitJournal.h"
#include "pay/NVXMultPayViewController.h"
#include "pay/SwipeTimeOutViewController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Hud.h"
#include "platform/ui/Switch.h"
#include "standin/StandinFixture.h"
#include "standin/mainapi/MultiPayRoutes.h"
#include "standin/mainapi/WalletRoutes.h"
#include "wallet/ToWalletDetailViewController.h"
#include "wallet/TransferToWalletView.h"
#include "wallet/TransferViewController.h"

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
    api->script("commitTransaction", Scripted::dropAfterProcessing().heldUntilReleased(), 1);
    tap("确认转账");
    ASSERT_TRUE(await([&] { return api->http().heldCount() == 1; }));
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
    // The user leaves the page (what the link opened meanwhile may stand over it).
    navigation->popTo(*page, false);
    navigation->pop(false);
    settle();
    EXPECT_TRUE(CommitJournal::leftBehind().empty()) << "its page was left";
    platform::ui::AlertView::dismissAll();
    navigation->popToRoot(false);
    settle();
  }
}

}  // namespace
}  // namespace nvx::testing
