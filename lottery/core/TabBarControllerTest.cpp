// The lottery's root against the lottery stand-in: the login made on entry, what its reply fills
// in or shows, the way back through the host's login, and the tabs.
#include "lottery/core/TabBarController.h"

#include <gtest/gtest.h>

#include "lottery/core/BuyTicketViewController.h"
#include "lottery/core/LoadingView.h"
#include "lottery/core/testing/LotteryScreenFixture.h"

namespace nvx::lottery {
namespace {

using Fault = standin::ScriptedAnswer;

class TabBarControllerTest : public testing::LotteryScreenFixture {
 protected:
  // The picture names of the four tab buttons.
  static std::vector<std::string> pictures(const TabBarController& root) {
    std::vector<std::string> out;
    for (int tag = 0; tag < 4; ++tag) {
      const auto& image = root.tabButton(tag)->image(platform::ui::ControlState::Normal);
      out.push_back(image ? image->name : "<none>");
    }
    return out;
  }
};

TEST_F(TabBarControllerTest, TheLoginOfTheHostUserFillsTheSession) {
  auto& session = StaticVariable::shared();
  session.setUid("stale");
  server->setFault(1505, Fault::heldReply());
  auto root = enter();
  ASSERT_TRUE(root);
  // A new root asks the account to reload and forgets the lottery user of an earlier visit.
  EXPECT_TRUE(session.shuaxin());
  EXPECT_FALSE(session.uid());
  EXPECT_EQ(session.finalUserName(), "m1;42;T9");
  EXPECT_EQ(session.finalPassWord(), "390857");

  // While the login runs: the overlay on the window, the hall's way back off.
  ASSERT_TRUE(await([&] { return server->http().heldCount() == 1; }));
  ASSERT_TRUE(root->loadingView());
  EXPECT_EQ(root->loadingView()->label()->text(), "登录中...");
  EXPECT_EQ(root->loadingView()->superview(), host->mainWindow);
  auto hall = root->buyTicketController();
  EXPECT_FALSE(hall->leftbtn()->isUserInteractionEnabled());
  EXPECT_FALSE(hall->leftBtnOne()->isEnabled());

  server->http().releaseHeld();
  ASSERT_TRUE(await([&] { return session.uid().has_value(); }));
  EXPECT_TRUE(hall->leftbtn()->isUserInteractionEnabled());
  EXPECT_TRUE(hall->leftBtnOne()->isEnabled());
  EXPECT_FALSE(root->loadingView());
  EXPECT_EQ(session.uid(), "70001");
  EXPECT_EQ(session.count(), "1");
  EXPECT_EQ(session.userName(), "lottery-user");
  EXPECT_EQ(session.trueName(), "张三");
  EXPECT_EQ(session.sexName(), "1");
  EXPECT_EQ(session.personID(), "110101199001011234");
  EXPECT_EQ(session.numPhone(), "13800000000");
  EXPECT_EQ(session.zhuangHuYuE(), "120.50");
  EXPECT_EQ(session.xianJinZongE(), "100.00");
  EXPECT_EQ(session.jiangJin(), "20.50");
  EXPECT_EQ(session.keTiMoney(), "100.00");
  EXPECT_EQ(session.dongJie(), "0.00");
  EXPECT_EQ(platform::ui::AlertView::top(), nullptr);

  // 1505 as the server read it: name, password, the fixed client facts and the host's token last.
  auto logins = server->messages(1505);
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_TRUE(logins[0].error.empty()) << logins[0].error;
  EXPECT_EQ(logins[0].fields[0], "m1;42;T9");
  EXPECT_EQ(logins[0].fields[1], "390857");
  EXPECT_EQ(logins[0].fields[2], "20");
  EXPECT_EQ(logins[0].fields[3], "ios");
  EXPECT_EQ(logins[0].fields.back(), "host-token");
}

TEST_F(TabBarControllerTest, EnteredFromTheMallTheLoginNameHasNoTerminal) {
  auto root = enter("42");
  ASSERT_TRUE(answered(1505, 1));
  EXPECT_EQ(server->messages(1505)[0].fields[0], "m1;42");
}

// Every failed login ends in its alert; its button logs the host user out and goes back through
// the host's login into the lottery box.
TEST_F(TabBarControllerTest, AFailedLoginLeadsBackThroughTheHostLogin) {
  struct Case {
    const char* name;
    Fault fault;
    int result;
    const char* alert;
    std::optional<std::string> count;
  } cases[] = {
      {"refused", Fault::error("3000", "请求被拒绝"), -1, "请求被拒绝", std::nullopt},
      {"no reply", Fault::empty(), -1, "连接超时", std::nullopt},
      {"wrong password", Fault::normal(), 0, "用户名或密码错误", "0"},
      // A reply cut short is a connection that broke, not a wrong password: nothing of it is stored.
      {"cut short", Fault::cut(), -1, "连接超时", std::nullopt},
      // An error page is a failed connection, never read as a login.
      {"error page", Fault::httpStatus(500), -1, "连接超时", std::nullopt},
      {"gateway", Fault::httpStatus(504), -1, "连接超时", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& session = StaticVariable::shared();
    session.setCount(std::nullopt);
    session.setUserName(std::nullopt);
    User::currentUser().setLoginName("m1");
    User::currentUser().setUserToken("host-token");
    host->businessCodes.clear();
    server->setFault(1505, c.fault);
    server->script([&](standin::LotteryStandin::Script& s) { s.loginResult = c.result; });
    auto root = enter();
    ASSERT_TRUE(await([] { return platform::ui::AlertView::top() != nullptr; }));
    EXPECT_EQ(alertText(), c.alert);
    EXPECT_EQ(platform::ui::AlertView::top()->tag(), 999);
    EXPECT_FALSE(session.uid());
    EXPECT_FALSE(session.userName());
    EXPECT_EQ(session.count(), c.count);
    EXPECT_TRUE(root->buyTicketController()->leftbtn()->isUserInteractionEnabled());

    ASSERT_TRUE(inspector().answerAlert("确定").isOk());
    settle();
    EXPECT_FALSE(User::currentUser().isLogined());
    EXPECT_EQ(host->navigation->topViewController(), host->home);
    EXPECT_EQ(host->businessCodes, std::vector<std::string>{"B00013"});
  }
}

TEST_F(TabBarControllerTest, AUidSetMeanwhileIsKeptAndUnreadableAmountsAreZero) {
  standin::LotteryStandin::Account account;
  account.uid = "80001";
  account.prize = "\xff\xfe";
  account.frozen = "\xc3";
  server->script([&](standin::LotteryStandin::Script& s) { s.account = account; });
  server->setFault(1505, Fault::heldReply());
  auto root = enter();
  ASSERT_TRUE(await([&] { return server->http().heldCount() == 1; }));
  // The account tab's own login answered first.
  StaticVariable::shared().setUid("70001");
  server->http().releaseHeld();
  ASSERT_TRUE(await([&] { return StaticVariable::shared().userName().has_value(); }));
  EXPECT_EQ(StaticVariable::shared().uid(), "70001");
  EXPECT_EQ(StaticVariable::shared().jiangJin(), "0.00");
  EXPECT_EQ(StaticVariable::shared().dongJie(), "0.00");
}

// The root that went (the user left while the login ran) hears nothing of the reply.
TEST_F(TabBarControllerTest, ALoginReplyAfterTheRootWentReachesNobody) {
  server->setFault(1505, Fault::heldReply());
  std::weak_ptr<TabBarController> weak;
  {
    auto root = enter();
    weak = root;
    ASSERT_TRUE(await([&] { return server->http().heldCount() == 1; }));
    host->navigation->popToRoot(false);
  }
  settle();
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(inspector().byText("登录中..."), nullptr) << "the overlay left with the root";
  server->http().releaseHeld();
  ASSERT_TRUE(await([&] { return server->http().heldCount() == 0; }));
  settle();
  EXPECT_EQ(platform::ui::AlertView::top(), nullptr);
  EXPECT_FALSE(StaticVariable::shared().uid());
}

TEST_F(TabBarControllerTest, TabsAndTheirPicturesFollowTheButtonsAndAddresses) {
  for (size_t tab = 1; tab < 4; ++tab) {
    const std::string name = TabBarController::kTabClasses[tab];
    ScreenRegistry::shared().add(name, [name] { return std::make_shared<testing::NamedLotteryTestScreen>(name); });
  }
  auto root = enter();
  ASSERT_TRUE(answered(1505, 1));
  EXPECT_EQ(pictures(*root), (std::vector<std::string>{"btn1_1.png", "btn2_0.png", "btn3_0.png", "btn4_0.png"}));
  EXPECT_NE(inspector().byText("购彩大厅"), nullptr);

  struct Case {
    const char* url;
    int tab;
  } cases[] = {
      {"nvx://lotteryTicket?page=2", 2}, {"nvx://lotteryTicket?page=9", 0}, {"nvx://lotteryTicket?page=3", 3},
      {"nvx://lotteryTicket?page=4", 3}, {"nvx://lotteryTicket", 0},        {"nvx://lotteryTicket?page=1", 1},
      {"nvx://lotteryTicket?page=", 0},
  };
  const char* titles[] = {"购彩大厅", "开奖公告", "我的彩票", "帮助"};
  for (const auto& c : cases) {
    root->handleUrlForTicket(c.url);
    settle();
    EXPECT_EQ(root->selectedIndex(), c.tab) << c.url;
    EXPECT_EQ(pictures(*root)[static_cast<size_t>(c.tab)], "btn" + std::to_string(c.tab + 1) + "_1.png") << c.url;
    EXPECT_NE(inspector().byText(titles[c.tab]), nullptr) << c.url;
  }
  // The tab buttons themselves.
  ASSERT_TRUE(inspector().tapControl(*root->tabButton(2)).isOk());
  EXPECT_EQ(root->selectedIndex(), 2);
  EXPECT_EQ(pictures(*root), (std::vector<std::string>{"btn1_0.png", "btn2_0.png", "btn3_1.png", "btn4_0.png"}));
  EXPECT_EQ(inspector().byText("购彩大厅"), nullptr) << "the hall's tab left the screen";
}

}  // namespace
}  // namespace nvx::lottery
