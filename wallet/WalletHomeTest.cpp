#include <gtest/gtest.h>

#include "wallet/ActivationWalletViewController.h"
#include "wallet/RechargeViewController.h"
#include "wallet/RedPageInfoViewController.h"
#include "wallet/TransferViewController.h"
#include "wallet/WalletViewController.h"
#include "wallet/testing/WalletScreenFixture.h"

namespace nvx {
namespace {

using Scripted = standin::MainApiStandin::Scripted;

class WalletHomeTest : public testing::WalletScreenFixture {
 protected:
  void SetUp() override {
    WalletScreenFixture::SetUp();
    ScreenRegistry::shared().add(LoginScreen::kClassName, [this] {
      auto login = std::make_shared<testing::TestLoginScreen>();
      logins.push_back(login);
      return login;
    });
    {
      auto lock = server->lock();
      server->feature<standin::MultiPayState>().redPackets = {{"GIFT00000401AB", 500, "话费红包", 3}};
    }
    // The wallet page stands inside the home screen, the root of the stack.
    page = WalletViewController::create();
    page->view()->setFrame({0, 0, 320, 548});
    services->root->view()->addSubview(page->view());
    page->viewWillAppear(false);
    settle(0);
  }
  // The refresh's two replies in.
  void refresh() {
    page->getRequest();
    ASSERT_TRUE(await([&] {
      settle(0);
      return page->redPager() && !page->amountLb()->text().empty();
    })) << callLog();
    settle(0);
    inspector().render();
  }
  std::shared_ptr<WalletViewController> page;
  std::vector<std::shared_ptr<testing::TestLoginScreen>> logins;
};

TEST_F(WalletHomeTest, ARefreshShowsBalanceAndCountOnlyForALoggedInUser) {
  User::currentUser().setUserToken("");
  page->getRequest();
  settle(1);
  EXPECT_EQ(calls("queryTrans"), 0u);
  EXPECT_EQ(page->amountLb()->text(), "");

  User::currentUser().setUserToken(standin::fixture::kUserToken);
  signInVirtual();
  refresh();
  EXPECT_EQ(page->amountLb()->text(), "100.00元");
  EXPECT_EQ(page->redPageLb()->text(), "3个");
  EXPECT_EQ(User::currentUser().amount(), "100.00");
  EXPECT_FALSE(spinnerShown());  // the page's own spinners, not the window's

  // A count that is not text shows nothing rather than "0个".
  // Both of the page's inquiries (balance and red packets) go out at once and arrive in either
  // order, so both get this answer; the test waits until both replies are handled.
  server->script("queryTrans",
                 Scripted::success(platform::Json{{"pan", "P1"}, {"amount", "10000"}, {"tamount", "10000"},
                                                  {"giftno", "G1"}, {"giftamount", "0"}, {"giftnum", 3}}),
                 2);
  page->getRequest();
  ASSERT_TRUE(await([&] {
    settle(0);
    return !page->amountLb()->text().empty() && !page->isLoadingRedPackets();
  }));
  EXPECT_EQ(page->redPageLb()->text(), "");

  // Logout clears the red packets.
  page->clearRedPager();
  EXPECT_FALSE(page->redPager());
}

TEST_F(WalletHomeTest, EntriesResumeAfterTheLoginAndTheActivationGates) {
  User::currentUser().setUserToken("");
  ASSERT_TRUE(inspector().tap("充值").isOk()) << inspector().render();
  settle(1);
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_EQ(logins.back()->boxTitle, "RechargeViewController");

  // Logged in, the wallet not active: the activation, then the recharge.
  User::currentUser().setUserToken(standin::fixture::kUserToken);
  services->navigation->popToRoot(false);
  if (auto delegate = logins.back()->delegate.lock()) delegate->gotoViewOfBoxTitle("RechargeViewController");
  settle(1);
  auto activation = std::dynamic_pointer_cast<ActivationWalletViewController>(top());
  ASSERT_TRUE(activation);
  EXPECT_EQ(activation->ctrTitle(), "RechargeViewController");
  typeDigits(*activation, *activation->payTextFiled(), "123456");
  tap("确定");
  ASSERT_TRUE(prompted(ActivationWalletViewController::kActivated)) << callLog();
  settle(1.1);
  EXPECT_TRUE(std::dynamic_pointer_cast<RechargeViewController>(top()));

  // "转账" before the wallet information: it is loaded first, then the transfer opens.
  services->navigation->popToRoot(false);
  settle(3);
  // The recharge's own requests end (and their spinner with them) before the user taps on.
  ASSERT_TRUE(await([&] {
    settle(0);
    return !spinnerShown();
  }));
  ASSERT_FALSE(page->walletInfo());
  inspector().render();
  ASSERT_TRUE(inspector().tap("转账").isOk()) << inspector().render();
  ASSERT_TRUE(await([&] {
    settle(0);
    return top() && top()->className() == "TransferViewController";
  })) << callLog();
  EXPECT_TRUE(page->walletInfo());

  // An inactive wallet opens the activation even with the information there.
  services->navigation->popToRoot(false);
  User::currentUser().setStatus(false);
  // The transfer screen's own requests end (and their spinner with them) first.
  ASSERT_TRUE(await([&] {
    settle(1);
    return !spinnerShown();
  }));
  ASSERT_TRUE(inspector().tap("提现").isOk()) << inspector().render();
  settle(1);
  activation = std::dynamic_pointer_cast<ActivationWalletViewController>(top());
  ASSERT_TRUE(activation);
  EXPECT_EQ(activation->ctrTitle(), "transToCard");
}

// The wallet information is the account of the user it was asked for: after another user has
// logged in, the transfer never opens with the previous user's balance and wallet account (its
// number would go out as the paying wallet), even when the new user's refresh failed.
TEST_F(WalletHomeTest, AnotherUsersTransferNeverOpensWithThePreviousUsersWallet) {
  signInVirtual();
  User::currentUser().setStatus(true);
  refresh();
  ASSERT_TRUE(page->walletInfo());
  const std::string previousPan = page->walletInfo()->pan;

  User::currentUser().setLoginName(standin::fixture::kOtherLoginName);
  User::currentUser().setUserToken(standin::fixture::kOtherUserToken);
  server->script("queryTrans", Scripted::error("9999", "查询失败"), 1);
  const size_t before = calls("queryTrans");
  ASSERT_TRUE(inspector().tap("转账").isOk()) << inspector().render();
  ASSERT_TRUE(await([&] {
    settle(0);
    return calls("queryTrans") > before;
  })) << "the previous user's wallet was taken as the new user's";
  settle(2.5);
  auto transfer = std::dynamic_pointer_cast<TransferViewController>(top());
  EXPECT_FALSE(transfer && transfer->walletinfo() && transfer->walletinfo()->pan == previousPan);
}

// A refresh answered after its user has logged out shows nothing to the next user: neither the
// balance nor the red packets (the home screen cleared those at the logout).
TEST_F(WalletHomeTest, ARefreshAnsweredAfterALogoutShowsTheNextUserNothing) {
  signInVirtual();
  User::currentUser().setStatus(true);
  server->script("queryTrans", Scripted::heldReply(), 2);
  page->getRequest();
  ASSERT_TRUE(await([&] { return server->http().heldCount() == 2; })) << callLog();

  User::currentUser().setLoginName(standin::fixture::kOtherLoginName);
  User::currentUser().setUserToken(standin::fixture::kOtherUserToken);
  page->clearRedPager();
  server->http().releaseHeld();
  ASSERT_TRUE(await([&] {
    settle(0);
    return !page->isLoadingRedPackets() && !page->isLoadingBalance();
  })) << callLog();
  settle(1);
  EXPECT_FALSE(page->redPager());
  EXPECT_EQ(page->redPageLb()->text(), "");
  EXPECT_EQ(page->amountLb()->text(), "");
  EXPECT_FALSE(page->walletInfo());
}

TEST_F(WalletHomeTest, TheRedPacketRowOpensTheListWithThePacketsItHolds) {
  signInVirtual();
  refresh();
  const size_t before = calls("queryTrans");
  ASSERT_TRUE(inspector().tapCellWithText("红包").isOk()) << inspector().render();
  settle(1);
  auto list = std::dynamic_pointer_cast<RedPageInfoViewController>(top());
  ASSERT_TRUE(list);
  EXPECT_EQ(calls("queryTrans"), before);  // the packets it holds, no new request
  ASSERT_EQ(list->redPageArray().size(), 1u);
  EXPECT_EQ(list->redPageArray()[0].giftNum, 3);
}

}  // namespace
}  // namespace nvx
