// The home screen's dispatch: the login gate, the chain from a title to a screen, the special
// entries, and the entries by business code, by title and by lottery link.
#include <gtest/gtest.h>

#include "home/WalletCouponViewController.h"

#include "home/HomeDataUtil.h"
#include "home/HomeViewController.h"
#include "home/testing/HomeScreenFixture.h"
#include "pay/SwipeViewController.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/AlertView.h"

namespace nvx {
namespace {

class HomeDispatchTest : public testing::HomeScreenFixture {
 protected:
  void SetUp() override {
    HomeScreenFixture::SetUp();
    showHome();
  }
  // Back to the home screen, the stack as at start.
  void home_() {
    services->navigation->popToRoot(false);
    settle();
  }
  // The login screen in front, configured for the title with the home screen as delegate.
  void expectLoginFor(const std::string& title) {
    auto login = lastLogin.lock();
    ASSERT_TRUE(login);
    EXPECT_EQ(topName(), LoginScreen::kClassName);
    EXPECT_EQ(login->boxTitle, title);
    EXPECT_EQ(login->delegate.lock().get(), static_cast<LoginViewControllerDelegate*>(home.get()));
  }
  // The login screen's success: it pops itself and hands the title back.
  void finishLogin() {
    auto login = lastLogin.lock();
    ASSERT_TRUE(login);
    logIn();
    services->navigation->pop(false);
    settle();
    const std::string title = login->boxTitle;
    if (auto d = login->delegate.lock()) d->gotoViewOfBoxTitle(title);
    settle();
  }
  // Each page's boxes, shown one page after the other.
  std::vector<std::pair<int, HomeBoxList>> pages() {
    return {{10231, HomeDataUtil::getCardBoxData()},
            {10232, HomeDataUtil::getMobileBankBoxData()},
            {10233, HomeDataUtil::getLifeHelpBoxData()}};
  }
};

TEST_F(HomeDispatchTest, LoggedOutEveryGatedBoxAsksForALoginAndThenOpensItsBusiness) {
  const std::map<std::string, std::string> expected{
      {"信用卡还款", "CCRepayInputViewController"},     {"还款管理", "NCCRepayManageViewController"},
      {"账单分期", "InstalmentViewController"},         {"还款提醒", "CCRepayRemindViewController"},
      {"转账汇款", "TransferRemittanceViewController"}, {"余额查询", "BalanceSwiperViewController"},
      {"扫一扫", "Scan2DCodeViewController"},           {"我要收款", "ReceiptBankViewController"},
      {"手机号汇款", "PhoneNumberRemittanceViewController"}, {"还贷款", "LoanLoadingViewController"},
      {"保险理财", "InsuranceChooseViewController"},    {"交易查询", "TradingQueryViewController"},
      {"账单号付款", "BillNumberRemittanceVeiwController"}, {"手机充值", "MobileRechargeViewController"},
      {"彩票", "TabBarController"},                     {"电影票", "CinemaViewController"},
      {"支付宝付款", "TaobaoPaymentViewController"},     {"交罚办理", "TraficViolationChooseViewController"},
      {"游戏充值卡", "GameCardRechargeViewController"},  {"租车服务", "SZRentCarViewContrllerViewController"},
  };
  for (const auto& [tag, boxes] : pages()) {
    for (const auto& box : boxes) {
      User::currentUser().outOfLogin();
      home_();
      home->selectTag(tag);
      settle();
      const std::string title = box->title();
      tapBox(title);
      if (title == "积分管家") {
        expectLoginFor(title);
        continue;   // the reader gate follows the login (below)
      }
      if (title == "缴费" || title == "充值" || title == "提醒服务" || title == "网点地图") {
        EXPECT_NE(topName(), LoginScreen::kClassName) << title << " opens without a login";
        continue;
      }
      expectLoginFor(title);
      finishLogin();
      ASSERT_TRUE(expected.count(title)) << title;
      EXPECT_EQ(topName(), expected.at(title)) << title;
    }
  }
}

TEST_F(HomeDispatchTest, ExemptBoxesOpenWithoutALogin) {
  home->selectTag(10233);
  settle();
  for (const auto& [title, screen] : std::vector<std::pair<std::string, std::string>>{
           {"缴费", "PayBusinessViewController"},
           {"充值", "RechargeBusinessViewController"},
           {"提醒服务", "ReminderViewController"},
           {"网点地图", "NVXMapViewController"}}) {
    tapBox(title);
    EXPECT_EQ(topName(), screen) << title;
    home_();
  }
  ASSERT_TRUE(inspector.tapTag(HomeNavigationBar::kMallTag).isOk());
  tapBox("澜舟专区");
  EXPECT_EQ(topName(), "VornAreaViewController");
  home_();
  tapBox("每周特惠");
  EXPECT_EQ(topName(), "WeekCouponViewController");
}

TEST_F(HomeDispatchTest, UtilityBillsOpenTheUtilityScreenWithTheirType) {
  logIn();
  for (const auto& [key, type] : std::vector<std::pair<std::string, int>>{
           {"WaterRate", 0}, {"ElectricCharge", 1}, {"GasFee", 2}, {"CommunictionFee", 3}}) {
    home->gotoViewOfBoxTitle(HomeDataUtil::title(key));
    settle();
    EXPECT_EQ(topName(), "PublicServiceViewController") << key;
    ASSERT_FALSE(services->serviceTypes.empty());
    EXPECT_EQ(services->serviceTypes.back(), type) << key;
    home_();
  }
}

TEST_F(HomeDispatchTest, ByBusinessCode) {
  logIn();
  home->gotoFunctionView("M50001");
  settle();
  EXPECT_EQ(topName(), "CCRepayInputViewController");
  home_();
  home->gotoFunctionView("B00015");
  settle();
  EXPECT_EQ(topName(), "WeekCouponViewController");
  home_();

  // Logged out, only the first five exempt titles skip the login by code.
  User::currentUser().outOfLogin();
  home->gotoFunctionView("B00018");
  settle();
  expectLoginFor("澜舟专区");
  finishLogin();
  EXPECT_EQ(topName(), "VornAreaViewController");
  home_();
  User::currentUser().outOfLogin();
  home->gotoFunctionView("B00009");
  settle();
  EXPECT_EQ(topName(), "ReminderViewController");
}

TEST_F(HomeDispatchTest, TitlesThatNameNoBusinessOpenNothingAndTheMenusOpenThemselves) {
  logIn();
  // Not the saved-payee list: the home screen stays.
  for (const std::string title : {"", "不存在的业务", "广告"}) {
    home->gotoNewBusiness(title);
    settle();
    EXPECT_EQ(topName(), HomeViewController::kClassName) << title;
  }
  home->gotoFunctionView("NOPE");
  settle();
  EXPECT_EQ(topName(), HomeViewController::kClassName);
  User::currentUser().outOfLogin();
  home->gotoFunctionView("NOPE");
  settle();
  EXPECT_EQ(topName(), HomeViewController::kClassName) << "no login for a business that does not exist";

  // The payment and recharge menus by code: a login first, then their own screens.
  for (const auto& [code, screen] : std::vector<std::pair<std::string, std::string>>{
           {"B00019", "PayBusinessViewController"}, {"B00020", "RechargeBusinessViewController"}}) {
    User::currentUser().outOfLogin();
    home_();
    home->gotoFunctionView(code);
    settle();
    EXPECT_EQ(topName(), LoginScreen::kClassName) << code;
    finishLogin();
    EXPECT_EQ(topName(), screen) << code;
  }
}

TEST_F(HomeDispatchTest, TheReceiptWayBackPopsToHomeAndOpensTheBusiness) {
  logIn();
  services->navigation->push(std::make_shared<testing::NamedTestScreen>("SwipeResultViewController"), false);
  services->navigation->push(std::make_shared<testing::NamedTestScreen>("Other"), false);
  home->gotoNewBusiness(HomeDataUtil::title("MobileRecharge"));
  settle();
  ASSERT_EQ(services->navigation->stack().size(), 2u);
  EXPECT_EQ(topName(), "MobileRechargeViewController");
  // Logged out by then: the login first, then the business.
  User::currentUser().outOfLogin();
  home->gotoNewBusiness(HomeDataUtil::title("MobileRecharge"));
  settle();
  expectLoginFor("手机充值");
  finishLogin();
  EXPECT_EQ(topName(), "MobileRechargeViewController");
}

TEST_F(HomeDispatchTest, TheLotteryCopiesTheSessionAndALinkSelectsItsTab) {
  User::currentUser().setPsamNo("ABCDEF0123456789");
  home->selectTag(10233);
  settle();
  tapBox("彩票");
  expectLoginFor("彩票");
  finishLogin();
  EXPECT_EQ(topName(), "TabBarController");
  EXPECT_TRUE(services->navigation->isNavigationBarHidden());
  ASSERT_EQ(services->lotterySessions.size(), 1u);
  EXPECT_EQ(services->lotterySessions[0].finalTokenid, "token-1");
  EXPECT_EQ(services->lotterySessions[0].mobelNum, "13800000000");
  EXPECT_EQ(services->lotterySessions[0].userID, "U42;ABCDEF0123456789");
  EXPECT_EQ(home->ticketController(), services->navigation->topViewController());

  home_();
  home->handleUrlForTicket("nvx://lotteryTicket?page=3");
  settle();
  EXPECT_EQ(services->lotteryTabs, (std::vector<int>{3}));
  // Logged out, the link asks for a login; no frame is pushed, so no tab is selected.
  User::currentUser().outOfLogin();
  home_();
  home->handleUrlForTicket("nvx://lotteryTicket?page=2");
  settle();
  EXPECT_EQ(topName(), LoginScreen::kClassName);
  EXPECT_EQ(services->lotteryTabs.size(), 1u);
}

// A caller that waits for a box behind the login gate (the lottery's way to its records) hears
// when the box will not open for it: the user abandons the login, or no box has the code. Once the
// box opens, at once or after the login, it hears nothing.
TEST_F(HomeDispatchTest, ACallerWaitingBehindTheLoginGateHearsWhenTheBoxWillNotOpen) {
  int notOpened = 0;
  auto waiter = [&] { ++notOpened; };
  User::currentUser().outOfLogin();
  home->gotoFunctionViewOrElse(HomeViewController::kLotteryCode, waiter);
  settle();
  expectLoginFor("彩票");
  EXPECT_EQ(notOpened, 0) << "the login is still on its way";
  ASSERT_TRUE(lastLogin.lock());
  lastLogin.lock()->abandon();
  EXPECT_EQ(notOpened, 1);

  home_();
  home->gotoFunctionViewOrElse(HomeViewController::kLotteryCode, waiter);
  settle();
  expectLoginFor("彩票");
  finishLogin();
  EXPECT_EQ(topName(), "TabBarController");
  home_();
  home->gotoFunctionViewOrElse(HomeViewController::kLotteryCode, waiter);
  settle();
  EXPECT_EQ(topName(), "TabBarController") << "logged in, at once";
  EXPECT_EQ(notOpened, 1);

  home_();
  home->gotoFunctionViewOrElse("B99999", waiter);
  settle();
  EXPECT_EQ(notOpened, 2) << "no box has the code";
  EXPECT_EQ(services->navigation->stack().size(), 1u);
}

TEST_F(HomeDispatchTest, BalanceInquiryConfiguresItsSwipeScreen) {
  logIn();
  home->selectTag(10232);
  settle();
  tapBox("余额查询");
  EXPECT_EQ(topName(), "BalanceSwiperViewController");
  auto swipe = std::dynamic_pointer_cast<SwipeViewController>(services->navigation->topViewController());
  ASSERT_TRUE(swipe);
  EXPECT_EQ(swipe->navTitle(), "余额查询");
  EXPECT_EQ(swipe->businessType(), 0);
  EXPECT_EQ(swipe->cardPlaceholder(), "请刷借记卡");
  EXPECT_EQ(swipe->passwordPlaceholder(), "请输入借记卡密码");
  EXPECT_EQ(swipe->doneButtonTitle(), "下一步");
  ASSERT_TRUE(swipe->commentLabel());
  EXPECT_EQ(swipe->commentLabel()->text(), "*支持所有银联借记卡");
  EXPECT_EQ(swipe->commentLabel()->tag(), 1001);
  EXPECT_EQ(swipe->commentLabel()->textAlignment(), platform::ui::TextAlignment::Left);
  // Taps while it is being prepared are not taken twice; afterwards the dispatch is free again.
  home_();
  home->gotoBusiness("余额查询");
  settle();
  EXPECT_EQ(topName(), "BalanceSwiperViewController");
  EXPECT_TRUE(home->goBusTitle().empty() || home->goBusTitle() == "余额查询");
}

TEST_F(HomeDispatchTest, ThePointsCardRunsTheReaderGateFirst) {
  logIn();
  services->makeHub();
  home->selectTag(10233);
  settle();
  tapBox("积分管家");
  // No reader is plugged: the gate stops and says so; the points-card screen does not open.
  EXPECT_NE(topName(), "MemberCardInputViewController");
  ASSERT_TRUE(platform::ui::AlertView::top()) << inspector.render();
  EXPECT_TRUE(inspector.byText("未检测到刷卡器"));
}

TEST_F(HomeDispatchTest, TheAddBoxPresentsTheApplicationsList) {
  ASSERT_TRUE(inspector.tapTag(HomeNavigationBar::kCommonTag).isOk());
  tapBox("添加");
  auto presented = home->presentedViewController();
  ASSERT_TRUE(presented);
  auto nav = std::dynamic_pointer_cast<platform::ui::NavigationController>(presented);
  ASSERT_TRUE(nav);
  EXPECT_EQ(nav->stack().front()->className(), "AllControllerTable");
}

TEST_F(HomeDispatchTest, AnAdvertOfTypeThreeSendsTheTokenOnlyToTheServicesOwnHttpsHost) {
  const std::string own = "https://api.nuvexa.example:8443/iphone/";
  EXPECT_EQ(HomeViewController::advertAddress("https://api.nuvexa.example:8443/promo?id=1", own),
            "https://api.nuvexa.example:8443/promo?id=1") << "logged out: nothing added";
  logIn();
  const std::string mine = HomeViewController::advertAddress("https://api.nuvexa.example:8443/promo?id=1", own);
  EXPECT_NE(mine.find("userToken=token-1"), std::string::npos) << mine;
  EXPECT_NE(mine.find("mobile=13800000000"), std::string::npos) << mine;
  for (const std::string foreign : {"https://evil.example/promo", "http://api.nuvexa.example:8443/promo",
                                    "https://api.nuvexa.example:8443@evil.example/x",
                                    "https://api.nuvexa.example.evil.example:8443/x", "javascript:alert(1)", ""}) {
    EXPECT_EQ(HomeViewController::advertAddress(foreign, own), foreign) << foreign;
  }
  EXPECT_EQ(HomeViewController::advertAddress("https://api.nuvexa.example:8443/p", "http://api.nuvexa.example:8443/"),
            "https://api.nuvexa.example:8443/p")
      << "not over a plain-HTTP configuration either";

  // Advert cells by type.
  home->advertisingViewClickedAd(AdvertTap{false, 0, 1, "M50001", "", "", 7});
  settle();
  EXPECT_EQ(topName(), "CCRepayInputViewController");
  home_();
  home->advertisingViewClickedAd(AdvertTap{false, 0, 4, "", "", "<p>公告</p>", 8});
  settle();
  EXPECT_EQ(topName(), "AdvertisingWebViewController");
  home_();
  home->advertisingViewClickedAd(AdvertTap{false, 0, 1, "110001", "", "", 9});
  settle();
  EXPECT_FALSE(home->animateView()->frame().y == 0) << "the wallet tab hides the banner";
}

TEST_F(HomeDispatchTest, ACouponAdvertOpensTheCouponPageWithTheCampaignTitle) {
  struct Case {
    const char* name;
    bool loggedIn;
    AdvertTap tap;
    std::string couponUrl;
  };
  const std::string url = "https://api.nuvexa.example:8443/券?id=1";
  const Case cases[] = {
      {"a default advert, logged out: escaped", false, AdvertTap{true, 6, 0, "", url, "", 0},
       "https://api.nuvexa.example:8443/%E5%88%B8?id=1"},
      {"an advert of type six, logged in: as given", true, AdvertTap{false, 0, 6, "", url, "", 11}, url},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.loggedIn) logIn();
    home_();
    home->advertisingViewClickedAd(c.tap);
    settle();
    auto page = std::dynamic_pointer_cast<WalletCouponViewController>(services->navigation->topViewController());
    ASSERT_TRUE(page) << topName();
    EXPECT_EQ(page->title(), platform::Strings::localized("CouponCampaignTitle"));
    EXPECT_NE(page->title(), WalletCouponViewController::kCouponTitle) << "a campaign page gets the refresh button";
    EXPECT_EQ(page->couponUrl(), c.couponUrl);
  }
}

}  // namespace
}  // namespace nvx
