#include "lottery/core/UserHomeViewController.h"

#include <gtest/gtest.h>

#include "core/shell/WalletRechargeScreen.h"
#include "lottery/core/LoadingView.h"
#include "lottery/core/SGInfoAlert.h"
#include "lottery/core/testing/LotteryScreenFixture.h"
#include "platform/device/UrlOpener.h"
#include "platform/ui/Hud.h"

namespace nvx::lottery {
namespace {

using Fault = standin::ScriptedAnswer;

// The wallet's top-up as the account opens it: the class it returns to is recorded.
class RecordingRecharge : public testing::NamedLotteryTestScreen, public WalletRechargeScreen {
 public:
  RecordingRecharge() : NamedLotteryTestScreen(WalletRechargeScreen::kClassName) {}
  void initWithClass(std::string className) override { returnTo = std::move(className); }
  std::string returnTo;
};

class UserHomeViewControllerTest : public testing::LotteryScreenFixture {
 protected:
  // The base class goes first because it creates and starts the server that is scripted below.
  void SetUp() override {
    LotteryScreenFixture::SetUp();
    // The factory keeps the screen it hands out, so recharge is null until the top-up row is used
    // and is then the very object on screen.
    ScreenRegistry::shared().add(WalletRechargeScreen::kClassName, [this] {
      recharge = std::make_shared<RecordingRecharge>();
      return recharge;
    });
    ScreenRegistry::shared().add(UserHomeViewController::kChaseClassName, [] {
      return std::make_shared<testing::NamedLotteryTestScreen>(UserHomeViewController::kChaseClassName);
    });
    server->script([](standin::LotteryStandin::Script& s) {
      s.account.balance = "12.50";
      s.account.secondUid = "70002";
    });
  }
  // The lottery entered, its login answered, and the account tab shown with its refresh answered.
  std::shared_ptr<UserHomeViewController> openAccount(size_t logins = 2) {
    root = enter();
    // The entry login must be finished before the tab is switched, so that the second 1505 can
    // only be the account's refresh.
    EXPECT_TRUE(answered(1505, 1));
    root->handleUrlForTicket("nvx://lotteryTicket?page=2");
    EXPECT_TRUE(answered(1505, logins));
    settle();
    // Index 2 is the tab that page=2 selects. A missing tab, or a top screen of another class,
    // gives null, so callers assert on the result before using it.
    if (!root || !root->itemArray()[2]) return nullptr;
    return std::dynamic_pointer_cast<UserHomeViewController>(root->itemArray()[2]->topViewController());
  }
  std::shared_ptr<TabBarController> root;
  std::shared_ptr<RecordingRecharge> recharge;
};

TEST_F(UserHomeViewControllerTest, AnAppearanceAskingForARefreshLogsInOnceAndShowsTheBalance) {
  auto account = openAccount();
  ASSERT_TRUE(account);
  EXPECT_EQ(account->title(), "我的彩票");
  EXPECT_EQ(account->balanceBuyMoney()->text(), "¥ 12.50");
  auto& session = StaticVariable::shared();
  // SetUp scripts 70002 as the second uid only, so this value shows which of the reply's two
  // copies was stored.
  EXPECT_EQ(session.uid(), "70002") << "the second copy of the uid is kept";
  EXPECT_FALSE(session.shuaxin());
  // The root's login already held a uid when the refresh cleared it: the refresh reply found none.
  // The lottery's grey information bubble, low in the account's view, taking no touch of the rows.
  auto bubbles = [&] {
    std::vector<std::shared_ptr<SGInfoAlert>> found;
    for (const auto& v : account->view()->subviews()) {
      if (auto bubble = std::dynamic_pointer_cast<SGInfoAlert>(v)) found.push_back(bubble);
    }
    return found;
  };
  ASSERT_EQ(bubbles().size(), 1u);
  EXPECT_EQ(bubbles().front()->info(), "刷新成功");
  EXPECT_EQ(bubbles().front()->bgcolor(), platform::ui::Color::gray(0.5));
  EXPECT_DOUBLE_EQ(bubbles().front()->center().y, account->view()->frame().height * 0.9);
  EXPECT_TRUE(platform::ui::Hud::on(*account->view()).empty()) << "not the platform's prompt";
  // Shown 0.5 s before (the last settle), it fades out from 1.5 s and is gone at 3 s.
  platform::RunLoop::main().advance(2.0);
  EXPECT_EQ(bubbles().size(), 1u) << "still fading out";
  platform::RunLoop::main().advance(0.6);
  EXPECT_TRUE(bubbles().empty());

  // With the flag clear another appearance sends nothing.
  root->handleUrlForTicket("nvx://lotteryTicket?page=0");
  settle();
  ASSERT_TRUE(inspector().tapControl(*root->tabButton(2)).isOk());
  settle();
  EXPECT_EQ(server->messages(1505).size(), 2u);
}

TEST_F(UserHomeViewControllerTest, RefreshIsInertWhileALoginRunsAndSoIsAnAppearance) {
  auto account = openAccount();
  ASSERT_TRUE(account);
  // Holding the reply freezes the screen in the middle of its login, so everything up to
  // releaseHeld() happens while isRefreshing() is true.
  server->setFault(1505, Fault::heldReply());
  ASSERT_TRUE(inspector().tap("刷新").isOk());
  // Only the request's arrival is awaited here, since its reply cannot come until it is released.
  ASSERT_TRUE(await([&] { return server->messages(1505).size() == 3; }));
  EXPECT_TRUE(account->isRefreshing());
  EXPECT_FALSE(inspector().tap("刷新").isOk()) << "covered by the overlay";
  // The overlay stops taps only. Calling the method directly gets past it and shows that the
  // controller itself ignores a refresh during a login.
  account->shuaxin();
  // An appearance while the session asks for a refresh starts no second login.
  StaticVariable::shared().setShuaxin(true);
  account->viewWillAppear(false);
  settle();
  EXPECT_EQ(server->messages(1505).size(), 3u);
  // The fault is lifted before the held reply is let go, so a login wrongly started by that reply
  // would be answered and counted as a fourth message.
  server->setFault(1505, Fault::normal());
  server->http().releaseHeld();
  ASSERT_TRUE(await([&] { return !account->isRefreshing(); }));
  settle();
  EXPECT_EQ(server->messages(1505).size(), 3u);
  EXPECT_EQ(inspector().byKind("LoadingView").size(), 0u) << inspector().render();
  // The flag was raised during the login, yet it ends up clear, so the next appearance will not
  // log in again.
  EXPECT_FALSE(StaticVariable::shared().shuaxin());
}

// An error reply asks the user to log in again, while an empty, dropped or cut reply counts as a
// time-out. All four then take the same way out: uid cleared, alert confirmed, host login
// requested, home screen on top and the host user logged out.
TEST_F(UserHomeViewControllerTest, RefusedOrUnansweredRefreshesLeaveThroughTheHostLogin) {
  struct Case {
    Fault fault;
    const char* alert;
  } cases[] = {{Fault::error("3000", "请求被拒绝"), "请重新登录"},
               {Fault::empty(), "连接超时"},
               {Fault::dropAfterProcessing(), "连接超时"},
               {Fault::cut(), "连接超时"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.alert);
    auto account = openAccount();
    ASSERT_TRUE(account);
    server->setFault(1505, c.fault);
    const size_t before = server->messages(1505).size();
    account->shuaxin();
    ASSERT_TRUE(answered(1505, before + 1));
    ASSERT_TRUE(await([&] { return !account->isRefreshing(); }));
    settle();
    EXPECT_EQ(alertText(), c.alert);
    EXPECT_FALSE(StaticVariable::shared().uid());
    ASSERT_TRUE(inspector().answerAlert("确定").isOk());
    settle();
    // The host's list of codes grows from case to case, so only the last entry belongs to this
    // one.
    EXPECT_EQ(host->businessCodes.back(), "B00013");
    EXPECT_EQ(top(), host->home);
    EXPECT_FALSE(User::currentUser().isLogined());
    server->setFault(1505, Fault::normal());
    // The way out logged the host user out, so the token is put back before the next case enters
    // the lottery.
    User::currentUser().setUserToken("host-token");
    server->stop();
    server = std::make_unique<standin::LotteryStandin>(settings());
    ASSERT_TRUE(server->start().isOk());
    LotteryServerConfig::current().setBase(server->baseAddress());
  }
}

TEST_F(UserHomeViewControllerTest, WrongCredentialsOrNoNameSayWhyAndStay) {
  auto account = openAccount();
  ASSERT_TRUE(account);
  server->script([](standin::LotteryStandin::Script& s) { s.loginResult = 0; });
  account->shuaxin();
  ASSERT_TRUE(answered(1505, 3));
  settle();
  EXPECT_EQ(alertText(), "用户名或密码错误");
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  // Unlike a refused or unanswered refresh, wrong credentials do not send the user to the host
  // login, and the old balance stays on show.
  EXPECT_TRUE(host->businessCodes.empty());
  EXPECT_EQ(account->balanceBuyMoney()->text(), "¥ 12.50");

  // With no password stored the refresh stops before sending, so the count stays at 3 and only the
  // alert's text changes.
  StaticVariable::shared().setFinalPassWord(std::nullopt);
  account->shuaxin();
  settle();
  EXPECT_EQ(alertText(), "用户名或密码不能为空");
  EXPECT_EQ(server->messages(1505).size(), 3u);
}

TEST_F(UserHomeViewControllerTest, RowsOpenTopUpRecordsChasePlansAndTheHotline) {
  auto account = openAccount();
  ASSERT_TRUE(account);
  // The bet records: their back asks for a refresh.
  { auto s = inspector().tapCellWithText("投注记录"); ASSERT_TRUE(s.isOk()) << s.message(); }
  settle();
  ASSERT_TRUE(answered(1314, 1)) << top()->className() << inspector().render();
  ASSERT_TRUE(inspector().tap("返回").isOk());
  ASSERT_TRUE(answered(1505, 3));
  settle();
  // The chase plans: their back does not.
  ASSERT_TRUE(inspector().tapCellWithText("我的追号").isOk());
  settle();
  EXPECT_EQ(top()->className(), UserHomeViewController::kChaseClassName);
  top()->dismissModal(true);
  settle();
  EXPECT_EQ(server->messages(1505).size(), 3u);
  // The wallet's top-up, over the host's stack; its receipt marks the refresh and dismisses.
  ASSERT_TRUE(inspector().tapCellWithText("钱包充值").isOk());
  settle();
  ASSERT_TRUE(recharge);
  EXPECT_EQ(recharge->returnTo, "UserHomeViewController");
  EXPECT_EQ(top(), recharge);
  // The mark must be set before the dismissal, because the account reads it as it reappears. The
  // chase plans closed without it and sent nothing; here the count goes from 3 to 4.
  feature<LotteryEntry>()->setLotteryRefresh();
  recharge->dismissModal(false);
  ASSERT_TRUE(answered(1505, 4));
  // The hotline: cancel dials nothing; the call dials the service number.
  ASSERT_TRUE(inspector().tapCellWithText("客服电话").isOk());
  ASSERT_TRUE(inspector().chooseInSheet("取消").isOk());
  EXPECT_TRUE(platform::UrlOpener::shared().opened().empty());
  ASSERT_TRUE(inspector().tapCellWithText("客服电话").isOk());
  auto sheet = inspector().topSheet();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->title(), "是否拨打电话");
  ASSERT_TRUE(inspector().chooseInSheet(sheet->buttonTitleAtIndex(0)).isOk());
  // Comparing the whole list also proves that the cancelled sheet added no call and the confirmed
  // one added exactly one.
  EXPECT_EQ(platform::UrlOpener::shared().opened(), (std::vector<std::string>{"tel:400-000-0000"}));
}

}  // namespace
}  // namespace nvx::lottery
