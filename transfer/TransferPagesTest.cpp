// The transfer's text pages: the agreements and the fee scale come over HTTPS only, the
// instructions page of the large-transfer management too, and the transfer agreement is the
// server's description of business M50010_1.
#include <gtest/gtest.h>

#include "app/ui/DownloadServerConfig.h"
#include "transfer/TransferBigOpenManageViewController.h"
#include "transfer/TransferPages.h"
#include "transfer/testing/TransferTestFixture.h"

namespace nvx {
namespace {

using Scripted = standin::MainApiStandin::Scripted;

class TransferPagesTest : public testing::TransferTestFixture {};

TEST_F(TransferPagesTest, PagesThatBindTheUserAreAskedOverHttps) {
  DownloadServerConfig::current().setHost("pages.test");
  User::currentUser().setUserId("U42");
  auto fees = push(TransferFeeRuleViewController::create());
  EXPECT_EQ(fees->remoteUrl(), "https://pages.test/nvxmbl/html/fee_scale.html");
  EXPECT_EQ(fees->title(), "收费规则");
  auto big = push(TransferBigProtocolViewController::create());
  EXPECT_EQ(big->remoteUrl(), "https://pages.test/nvxmbl/html/largetransfers.html");
  EXPECT_EQ(big->title(), "大额转账服务协议");
  auto manage = push(TransferBigOpenManageViewController::create());
  ASSERT_TRUE(pump([&] { return manage->webView() != nullptr; }, 5));
  ASSERT_TRUE(manage->webView()->request());
  EXPECT_EQ(manage->webView()->request()->url, "https://pages.test//nvxmbl/html/open_instruction.html");
}

TEST_F(TransferPagesTest, TheTransferAgreementIsTheDescriptionOfItsBusiness) {
  auto page = push(TransferProtocolViewController::create());
  ASSERT_TRUE(pump([&] { return calls("getBusiDesc") > 0 && platform::ui::Hud::on(*services->mainWindow).empty(); }, 5));
  ASSERT_TRUE(lastRequestTo("getBusiDesc"));
  EXPECT_NE(lastRequestTo("getBusiDesc")->query.find("busId=M50010_1"), std::string::npos);
  EXPECT_EQ(page->title(), "服务协议");
  ASSERT_TRUE(page->webview()->hasPage());
  EXPECT_NE(page->webview()->pageText().find("业务说明"), std::string::npos);
}

// A refused description leaves the page empty: the user is told why, in the server's words.
TEST_F(TransferPagesTest, ARefusedAgreementSaysSo) {
  server->script("getBusiDesc", Scripted::error("3009", "业务说明维护中"), 1);
  auto page = push(TransferProtocolViewController::create());
  pump([&] { return calls("getBusiDesc") > 0 && prompt().has_value(); }, 5);
  EXPECT_FALSE(page->webview()->hasPage());
  EXPECT_EQ(prompt(), std::optional<std::string>("业务说明维护中"));
}

}  // namespace
}  // namespace nvx
