// The pages the client opens from its own addresses are served in the simulator: each shows its
// title and text, over plain HTTP or over HTTPS as the client asks for it, and so do the mall's
// notes page, the receipts' marketing advert and the transfer advert the client keeps with it.
#include <gtest/gtest.h>

#include <sstream>

#include "app/ui/DownloadServerConfig.h"
#include "app/ui/NVXBaseProtocolViewController.h"
#include "app/ui/WalletProtocolViewController.h"
#include "client/ClientMain.h"
#include "core/shell/AppServices.h"
#include "home/BuyNuvexaViewController.h"
#include "home/MoreView.h"
#include "lottery/schemes/AnnouncementLinks.h"
#include "movie/TicketHelpViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Sandbox.h"
#include "platform/testing/Settle.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WebView.h"
#include "repay/RepaySafeAuthViewController.h"
#include "sim/SimStandins.h"
#include "sim/Simulator.h"
#include "standin/ServicePages.h"
#include "standin/lottery/LotteryChaseRoutes.h"
#include "standin/mainapi/ReceiptRoutes.h"
#include "transfer/PhoneNumberRemittanceViewController.h"
#include "transfer/TransferBigOpenManageViewController.h"
#include "transfer/TransferPages.h"
#include "wallet/RechargeViewController.h"
#include "wallet/TransferViewController.h"

namespace nvx::sim {
namespace {

class ServicePagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(standins.start().isOk());
    startClient(platform::Sandbox::root());
    std::ostringstream out;
    Simulator simulator(out, &standins);
    std::istringstream launch("wait 3\nguide\n");
    ASSERT_EQ(simulator.run(launch), 0) << out.str();
    ASSERT_TRUE(AppServices::current().navigationController());
  }
  void TearDown() override { standins.stop(); }

  // The text of the page at the address, as the client's browser screen shows it.
  std::string pageText(const std::string& url) {
    auto page = NVXBaseProtocolViewController::create();
    page->setRemoteUrl(url);
    auto nav = AppServices::current().navigationController();
    nav->push(page, false);
    platform::testing::pumpUntil([&] { return page->webView() && !page->webView()->pageText().empty(); }, 30);
    std::string text = page->webView() ? page->webView()->pageText() : std::string();
    nav->popToRoot(false);
    return text;
  }

  SimStandins standins;
};

TEST_F(ServicePagesTest, EveryPageOfTheClientsOwnAddressesShowsItsTitle) {
  const auto& server = DownloadServerConfig::current();
  const struct {
    std::string url;
    const char* title;
  } pages[] = {
      {server.securePageUrl(MoreView::kHelpPath), "帮助"},
      {server.securePageUrl(WalletProtocolViewController::kAgreementPath), "诺维萨钱包服务协议"},
      {server.securePageUrl(TransferViewController::kFeeScalePath), "收费规则"},
      {server.securePageUrl(RechargeViewController::kExplanationPath), "充值说明"},
      {server.securePageUrl(BuyNuvexaViewController::kPurchasePagePath), "购买刷卡器"},
      {server.securePageUrl("/nvxmbl/html/bonus.html"), "红包规则"},
      {server.securePageUrl(TransferFeeRuleViewController::kPath), "转账收费规则"},
      {server.securePageUrl(TransferBigProtocolViewController::kPath), "大额转账说明"},
      {server.securePageUrl(std::string("/") + TransferBigOpenManageViewController::kInstructionPath), "开通说明"},
      {server.securePageUrl(PhoneNumberRemittanceViewController::kAgreementPath), "手机号汇款协议"},
      {server.securePageUrl(PhoneNumberRemittanceViewController::kMorePath), "手机汇款业务说明"},
      {server.securePageUrl(std::string("/") + NCCRepayProtocolViewController::kPath), "无卡还款服务协议"},
      {server.securePageUrl(TicketHelpViewController::kHelpPath), "购票帮助"},
      {standins.pages().url(standin::kMallNotesPath), "活动说明"},
  };
  for (const auto& page : pages) {
    const std::string text = pageText(page.url);
    EXPECT_TRUE(text.starts_with(page.title)) << page.url << ": " << text;
    EXPECT_GT(text.size(), std::string(page.title).size() + 20) << page.url << ": " << text;
  }
}

// The lottery server's notices link to a host of their own, without a port: the phone's network
// finds it on the page stand-in, and each notice's page shows its text.
TEST_F(ServicePagesTest, TheLotteryNoticesLinkToPagesThatAreServed) {
  for (const auto& notice : standin::lottery::defaultAnnouncements()) {
    SCOPED_TRACE(notice.link);
    auto page = lottery::schemes::announcementPage(notice.link);
    ASSERT_TRUE(page);
    const std::string text = pageText(page->scheme + ":" + page->address);
    EXPECT_NE(text.find(notice.title), std::string::npos) << text;
    EXPECT_NE(text.find(notice.text), std::string::npos) << text;
  }
}

TEST_F(ServicePagesTest, ReceiptsCarryAMarketingItemWhoseAdvertIsServed) {
  platform::Json item;
  {
    auto lock = standins.mainApi().lock();
    item = standins.mainApi().feature<standin::ReceiptState>().otherMarketing;
  }
  ASSERT_TRUE(item.is_object());
  EXPECT_FALSE(platform::json::text(item, "aContent").value_or("").empty());
  EXPECT_TRUE(pageText(platform::json::text(item, "aUrl").value_or("")).starts_with("新用户优惠"));
  // The home banner's transfer advert is a page the client carries.
  EXPECT_TRUE(platform::Bundle::main().resource("zzhk", "html"));
}

}  // namespace
}  // namespace nvx::sim
