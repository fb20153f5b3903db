#include "traffic/NVXRullDisplayViewController.h"
#include "traffic/TVIntroViewController.h"
#include "traffic/TraficViolationChooseViewController.h"
#include "traffic/testing/TrafficTestFixture.h"

namespace nvx {
namespace {

using Scripted = standin::MainApiStandin::Scripted;
using platform::Strings;

class TrafficMenuTest : public testing::TrafficTestFixture {
 protected:
  void SetUp() override {
    TrafficTestFixture::SetUp();
    // The screens the menu opens, as the fines' other screens stand in for them here.
    for (const char* name : {TraficViolationChooseViewController::kQueryScreen,
                             TraficViolationChooseViewController::kSelfServiceScreen,
                             TraficViolationChooseViewController::kOrdersScreen}) {
      ScreenRegistry::shared().add(name, [name] { return std::make_shared<testing::NamedTestScreen>(name); });
    }
  }
  std::shared_ptr<TraficViolationChooseViewController> openMenu() {
    auto menu = std::dynamic_pointer_cast<TraficViolationChooseViewController>(
        ScreenRegistry::shared().create(TraficViolationChooseViewController::kClassName));
    EXPECT_TRUE(menu);
    return show(menu);
  }
  std::string topClass() const { return top() ? top()->className() : "nothing"; }
};

TEST_F(TrafficMenuTest, TheMenuOpensEachWayToPayAndTheOrders) {
  auto menu = openMenu();
  EXPECT_EQ(menu->title(), "交罚办理");
  const struct {
    const char* tap;  // a text, or a row number
    std::optional<int> row;
    const char* opens;
  } cases[] = {
      {"查询办理", std::nullopt, "TVQueryViewController"},
      {"自助办理", std::nullopt, "TVSelfManageViewController"},
      {"我的订单", std::nullopt, "TVMyOrdersViewController"},
      {nullptr, 0, "TVQueryViewController"},
      {nullptr, 1, "TVSelfManageViewController"},
      // Row 2 answers only through its button.
      {nullptr, 2, TraficViolationChooseViewController::kClassName},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.opens);
    const auto status = c.row ? inspector().tapCell(0, *c.row)
                        : std::string(c.tap) == "我的订单" ? inspector().tap(c.tap)
                                                        : inspector().tapCellWithText(c.tap);
    ASSERT_TRUE(status.isOk()) << status.message() << inspector().render();
    settle();
    EXPECT_EQ(topClass(), c.opens);
    services->navigation->popTo(*menu, false);
    settle();
  }
}

// The description shows the server's text; a page left without it says why (an entry without a
// text is no failure: the page stays empty without a word).
TEST_F(TrafficMenuTest, TheDescriptionShowsTheServersTextOrSaysWhyNot) {
  openMenu();
  tap("业务说明");
  auto intro = awaitTop<TVIntroViewController>();
  ASSERT_TRUE(intro);
  EXPECT_EQ(intro->title(), "交罚办理业务说明");
  ASSERT_TRUE(await([&] { return !intro->content().empty(); })) << callLog();
  EXPECT_NE(intro->content().find("交罚办理"), std::string::npos);
  EXPECT_EQ(intro->webView()->tag(), TVIntroViewController::kWebViewTag);

  const struct {
    const char* name;
    Scripted reply;
    std::optional<std::string> prompt;
  } cases[] = {
      {"refused", Scripted::error("3001", "暂无说明"), "暂无说明"},
      {"an entry without a text", Scripted::success(platform::Json::parse(R"([{"title":"t"}])")), std::nullopt},
      {"not a list", Scripted::success(platform::Json::object()), Strings::localized("Error_Data")},
      {"connection lost", Scripted::dropConnection(), Strings::localized("NetworkConnectionFailed")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    settle(3);
    server->script("getBusiDesc", c.reply, 1);
    const size_t before = calls("getBusiDesc");
    auto page = show(std::make_shared<TVIntroViewController>());
    ASSERT_TRUE(await([&] { return calls("getBusiDesc") > before; }));
    ASSERT_TRUE(await([&] {
      platform::RunLoop::main().runUntilIdle();
      return !spinnerShown();
    }));
    EXPECT_EQ(prompt(), c.prompt);
    EXPECT_TRUE(page->content().empty());
  }
  // Each request in its own screen's shape, which the server cannot tell from another screen's of the method.
  EXPECT_EQ(server->brokenLastLines({"TVIntroViewController getBusiDesc"}), std::vector<std::string>{});
}

TEST_F(TrafficMenuTest, TheRulesPageKeepsItsOpenersTitleAndShowsTheRules) {
  const std::string rules = Strings::localized("TV_NUVEXA_RULE");
  auto plain = NVXRullDisplayViewController::fineOrderRules(rules);
  show(plain);
  EXPECT_EQ(plain->title(), rules);
  EXPECT_EQ(plain->titleLabel()->text(), rules);
  ASSERT_TRUE(await([&] { return !plain->content().empty(); })) << callLog();
  EXPECT_NE(plain->content().find("交罚须知"), std::string::npos);
  EXPECT_EQ(server->http().lastRequest()->query, identity() + "&busId=J172&ver=28&custlev=1");

  auto titled = NVXRullDisplayViewController::fineOrderRules(rules);
  titled->setTitle(Strings::localized("TV_NUVEXA_RULE_Sim"));
  server->script("getBusiDesc", Scripted::error("3001", "暂无须知"), 1);
  show(titled);
  EXPECT_EQ(titled->title(), Strings::localized("TV_NUVEXA_RULE_Sim"));
  EXPECT_EQ(titled->titleLabel()->text(), rules);
  EXPECT_TRUE(prompted("暂无须知"));
  EXPECT_TRUE(titled->content().empty());
  // Each request in its own screen's shape, which the server cannot tell from another screen's of the method.
  EXPECT_EQ(server->brokenLastLines({"getBusiDesc"}), std::vector<std::string>{});
}

// A page closed before its reply: the request is cancelled and the late reply finds nobody.
TEST_F(TrafficMenuTest, APageClosedBeforeItsReplyIsLeftAlone) {
  auto menu = openMenu();
  server->script("getBusiDesc", Scripted::heldReply(), 1);
  tap("业务说明");
  ASSERT_TRUE(awaitTop<TVIntroViewController>());
  services->navigation->popTo(*menu, false);
  settle();
  server->http().releaseHeld();
  settle(3);
  EXPECT_EQ(topClass(), TraficViolationChooseViewController::kClassName);
  EXPECT_EQ(prompt(), std::nullopt);
}

}  // namespace
}  // namespace nvx
