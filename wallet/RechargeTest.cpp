#include <gtest/gtest.h>

#include "app/ui/NVXBaseProtocolViewController.h"
#include "core/text/UrlEscaping.h"
#include "net/PaymentJournal.h"
#include "platform/foundation/Strings.h"
#include "pay/SwipeTimeOutViewController.h"
#include "pay/SwipeViewController.h"
#include "platform/testing/FullDisk.h"
#include "platform/ui/testing/ScriptedWebEngine.h"
#include "wallet/OtherPaymengTypeView.h"
#include "wallet/ActivationWalletViewController.h"
#include "wallet/RechargeViewController.h"
#include "wallet/testing/WalletScreenFixture.h"

namespace nvx {
namespace {

using platform::Json;
using Scripted = standin::MainApiStandin::Scripted;

class RechargeTest : public testing::WalletScreenFixture {
 protected:
  void SetUp() override {
    WalletScreenFixture::SetUp();
    User& user = User::currentUser();
    user.setStatus(true);
    user.setPan("6288000000000001");
  }
  // The screen with both parameter replies in.
  std::shared_ptr<RechargeViewController> openRecharge() {
    auto screen = show(RechargeViewController::create());
    EXPECT_TRUE(await([&] {
      settle(0);
      return screen->maxArray().size() == 2 && !screen->retArray().empty();
    })) << callLog();
    settle(0);
    inspector().render();
    return screen;
  }
  // The screen once both parameter replies are in, whatever the limit holds: a reply still in
  // flight takes its spinner away and the prompt under test with it.
  std::shared_ptr<RechargeViewController> openRechargeWithAnyLimit() {
    auto screen = show(RechargeViewController::create());
    EXPECT_TRUE(await([&] {
      settle(0);
      return !screen->maxArray().empty() && !screen->retArray().empty();
    })) << callLog();
    settle(0);
    inspector().render();
    return screen;
  }
  // The amount typed, then "下一步": the prompt it gives, if any.
  std::optional<std::string> tryAmount(RechargeViewController& screen, const std::string& amount) {
    screen.moneyTf()->setText(amount);
    auto status = inspector().tap("下一步");
    EXPECT_TRUE(status.isOk()) << status.message() << inspector().render();
    settle(0);
    auto shown = prompt();
    settle(2.5);  // the prompt goes
    return shown;
  }
};

TEST_F(RechargeTest, TheAmountIsCheckedInWholeFenAgainstTheLimitOfTheServiceLevel) {
  auto screen = openRecharge();
  EXPECT_EQ(screen->maxArray()[0], "单笔充值限额5000元");
  EXPECT_TRUE(inspector().byText("单笔充值限额5000元")) << inspector().render();
  struct Case {
    const char* amount;
    std::optional<std::string> prompt;
  };
  for (const Case& c : {Case{"5000.01", RechargeViewController::kOverLimit}, Case{"0", RechargeViewController::kEnterAmount},
                        Case{"", RechargeViewController::kEnterAmount}, Case{"0.00", RechargeViewController::kEnterAmount}}) {
    SCOPED_TRACE(c.amount);
    EXPECT_EQ(tryAmount(*screen, c.amount), c.prompt);
  }
  EXPECT_EQ(calls("commitTransaction"), 0u);

  // Not activated: the activation comes first, whatever the amount.
  User::currentUser().setStatus(false);
  screen->moneyTf()->setText("9999999");
  tap("下一步");
  auto activation = awaitTop<ActivationWalletViewController>();
  ASSERT_TRUE(activation);
  EXPECT_EQ(activation->ctrTitle(), "ChargeView");
}

TEST_F(RechargeTest, BeforeTheLimitArrivesOrWithoutAMaximumEveryAmountIsRefused) {
  server->script("getParameter", Scripted::heldReply(), 2);
  auto early = show(RechargeViewController::create());
  // As a tap would once the other parameter's reply has taken the spinner away.
  early->moneyTf()->setText("1");
  early->nextStep();
  EXPECT_EQ(prompt(), RechargeViewController::kOverLimit);
  settle(2.5);
  // Both requests held at the server before they are let go (a late one would wait for ever).
  ASSERT_TRUE(await([&] { return server->http().heldCount() == 2; })) << callLog();
  server->http().releaseHeld();
  // The held replies in, and their spinner gone, before the next screen's prompt is read.
  EXPECT_TRUE(await([&] {
    settle(0);
    return !early->maxArray().empty() && !early->retArray().empty();
  })) << callLog();
  services->navigation->popToRoot(false);
  settle(1);

  server->setParameter("QBCZXE1", "", Json::array({Json{{"dictKey", "QBCZXE1"}, {"dictValue", "单笔不限"}}}));
  auto unlimited = openRechargeWithAnyLimit();
  EXPECT_EQ(tryAmount(*unlimited, "1"), RechargeViewController::kOverLimit);
}

TEST_F(RechargeTest, AFailedOrEmptyLimitLeavesTheScreenASecondAfterItsPrompt) {
  auto root = top();
  // The limit alone fails: the recharge ways still come.
  server->setParameter("QBCZXE1", "", Json::array());
  auto screen = show(RechargeViewController::create());
  ASSERT_TRUE(prompted(platform::Strings::localized("ReturnDataIsNil"))) << callLog();
  EXPECT_EQ(top(), screen);
  settle(0.9);
  EXPECT_EQ(top(), screen);
  settle(0.2);
  EXPECT_EQ(top(), root);
}

TEST_F(RechargeTest, OnlyTheClientsOwnLinksOfTypeOneOpenAPage) {
  auto screen = openRecharge();
  auto& web = *platform::ui::WebView::create();
  auto escaped = [](const std::string& json) { return text::URLEncodedString(json).value_or(""); };
  struct Case {
    const char* name;
    std::string link;
    bool loads;
    bool opens;
  };
  const std::vector<Case> cases{
      {"the web's own link", "http://127.0.0.1/x.html", true, false},
      {"type 1", "nvx://open?params=" + escaped(R"({"type":"1","url_suffix":"http://127.0.0.1/a?title=说明"})"), false,
       true},
      {"type as a number", "nvx://open?params=" + escaped(R"({"type":1,"url_suffix":"http://127.0.0.1/a"})"), false,
       false},
      {"no params", "nvx://open", false, false},
      {"bad JSON", "nvx://open?params=" + escaped("{\"type\":"), false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(screen->webViewShouldStartLoad(web, platform::ui::WebRequest{c.link}, platform::ui::WebNavigationType::LinkClicked),
              c.loads);
    settle(1);
    auto page = std::dynamic_pointer_cast<NVXBaseProtocolViewController>(top());
    EXPECT_EQ(page != nullptr, c.opens);
    if (page) {
      EXPECT_EQ(page->title(), "说明");
      services->navigation->pop(false);
      settle(1);
    }
  }
}

// A recharge way's explanation page loads its address made safe once: an address with text that
// cannot stand in one as it is reaches the server escaped, never escaped twice; one that is no
// text loads nothing.
TEST_F(RechargeTest, AWaysExplanationLoadsItsAddressEscapedOnce) {
  auto engine = std::make_shared<platform::ui::ScriptedWebEngine>();
  platform::ui::WebView::setDefaultEngine(engine);
  const struct {
    const char* name;
    std::string url;
    std::optional<std::string> loaded;
  } cases[] = {
      {"plain", "http://127.0.0.1:1/way.html?id=1", "http://127.0.0.1:1/way.html?id=1"},
      {"text to escape", "http://127.0.0.1:1/说明.html", "http://127.0.0.1:1/%E8%AF%B4%E6%98%8E.html"},
      {"no text", std::string("http://127.0.0.1:1/\xff.html"), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t asked = engine->requested().size();
    auto page = OtherPaymengTypeView::create();
    page->initWithtitle("说明", c.url);
    services->navigation->push(page, false);
    settle(0.5);
    EXPECT_EQ(page->title(), "说明");
    if (c.loaded) {
      ASSERT_EQ(engine->requested().size(), asked + 1);
      EXPECT_EQ(engine->requested().back(), *c.loaded);
    } else {
      EXPECT_EQ(engine->requested().size(), asked);
    }
    services->navigation->pop(false);
    settle(0.5);
  }
  platform::ui::WebView::setDefaultEngine(nullptr);
}

TEST_F(RechargeTest, ARechargeByCardCreditsTheWalletAndReturnsToTheMultiPayScreen) {
  ASSERT_NO_FATAL_FAILURE(startBox());
  // Activated since the login: the account number comes from the wallet's reply first.
  User::currentUser().setPan("");
  signInVirtual();
  auto multiPay = show(std::make_shared<testing::NamedTestScreen>("NVXMultPayViewController"));
  auto screen = RechargeViewController::create();
  screen->initWithPreviousController(multiPay);
  services->navigation->push(screen, false);
  ASSERT_TRUE(await([&] {
    settle(0);
    return screen->maxArray().size() == 2 && !spinnerShown();
  }));
  settle(0);
  inspector().render();
  screen->moneyTf()->setText("5000");
  tap("下一步");
  ASSERT_TRUE(pump([&] { return std::dynamic_pointer_cast<SwipeViewController>(top()) != nullptr; }, 20));
  auto swipe = std::dynamic_pointer_cast<SwipeViewController>(top());
  platform::RunLoop::main().advance(1);
  ASSERT_TRUE(swipePinAndDone(*swipe)) << callLog();

  ASSERT_EQ(receipts.size(), 1u);
  EXPECT_EQ(receipts.back()->businessType, RechargeViewController::kBusinessType);
  EXPECT_EQ(receipts.back()->transactionData.value("POP_CONTROLER", ""), "NVXMultPayViewController");
  auto verdict = server->lastVerdict("commitTransaction");
  ASSERT_TRUE(verdict);
  EXPECT_EQ(verdict->retCode, "0000");
  EXPECT_TRUE(verdict->macOk.value_or(false));
  EXPECT_TRUE(verdict->pinOk.value_or(false));
  EXPECT_EQ(wallet().recharges, std::vector<int64_t>{500000});
  auto lock = server->lock();
  EXPECT_EQ(server->feature<standin::MultiPayState>().balanceFen, 10000 + 500000);
}

// The recharge takes its serial before the pay screen opens: with the disk full it stops there
// with the alert every payment shows when its record cannot be written, not a prompt to sign in
// again; no pay screen opens and nothing is sent.
TEST_F(RechargeTest, AFullDiskStopsTheRechargeWithTheStorageAlert) {
  ASSERT_NO_FATAL_FAILURE(startBox());
  auto screen = openRecharge();
  screen->moneyTf()->setText("100.00");
  {
    platform::testing::FullDisk disk;
    ASSERT_TRUE(disk);
    tap("下一步");
    // Through the reader gate, up to the commit's serial.
    EXPECT_TRUE(pump([&] { return alert() || prompt() || top() != screen; }, 20));
  }
  ASSERT_TRUE(alert()) << prompt().value_or("no prompt either");
  EXPECT_EQ(alert()->message(), PaymentJournal::notStartedText());
  EXPECT_FALSE(prompt());
  EXPECT_EQ(top(), screen);
  EXPECT_EQ(calls("commitTransaction"), 0u);
}

TEST_F(RechargeTest, ARechargeLostAfterTheServerTookItShowsOnlyTheTimeOutPageAndGoesOutOnce) {
  ASSERT_NO_FATAL_FAILURE(startBox());
  server->script("commitTransaction", Scripted::dropAfterProcessing(), 1);
  auto screen = openRecharge();
  screen->moneyTf()->setText("100.00");
  tap("下一步");
  ASSERT_TRUE(pump([&] { return std::dynamic_pointer_cast<SwipeViewController>(top()) != nullptr; }, 20));
  auto swipe = std::dynamic_pointer_cast<SwipeViewController>(top());
  platform::RunLoop::main().advance(1);
  ASSERT_TRUE(swipePinAndDone(*swipe)) << callLog();
  settle(1);
  ASSERT_TRUE(top());
  EXPECT_EQ(top()->className(), SwipeTimeOutViewController::kClassName);
  EXPECT_TRUE(receipts.empty());
  EXPECT_EQ(calls("commitTransaction"), 1u);
  EXPECT_EQ(wallet().recharges, std::vector<int64_t>{10000});  // the server did credit it
}

}  // namespace
}  // namespace nvx
