// The scanned bill's screen: its rows from the verification reply (the amount exact from fen, the
// order time or nothing), the bill's picture fetched, fetched again and saved to the album, and a
// bill whose amount is no money never asked for.
#include "collect/QRCodeBillPayViewController.h"

#include <gtest/gtest.h>

#include "app/ui/NVXContext.h"
#include "collect/testing/CollectTestFixture.h"
#include "collect/ScannedText.h"
#include "pay/PayMoney.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/SavedPhotosAlbum.h"
#include "standin/mainapi/CollectRoutes.h"

namespace nvx {
namespace {

using platform::Json;
using Scripted = standin::MainApiStandin::Scripted;

class QRCodeBillPayViewControllerTest : public testing::CollectTestFixture {
 protected:
  // The bill screen as the scanner opens it for a code of the stand-in.
  std::shared_ptr<QRCodeBillPayViewController> openBill(Json reply) {
    const std::string code = standin::makeBillCode(*server, "8800123", 1999);
    auto parsed = ScannedText::serviceCode(code);
    auto bill = QRCodeBillPayViewController::create();
    bill->setDataDic(ScannedText::billData(std::move(reply), *parsed));
    push(bill);
    idle();
    return bill;
  }
  int pictureRequests() {
    auto lock = server->lock();
    return collectState().pictureRequests;
  }
};

TEST_F(QRCodeBillPayViewControllerTest, TheBillsRowsShowItsAmountExactlyAndAnUnreadableTimeAsNothing) {
  struct Case {
    const char* name;
    Json am;
    Json ot;
    std::string amount;
    std::string time;
  };
  const std::vector<Case> cases = {
      {"fen as text", "1999", "20261211093000", "19.99", "2026-12-11 09:30"},
      {"five fen", "5", Json(), "0.05", ""},
      {"beyond a float's precision", 123456789, "2026-12-11", "1234567.89", ""},
      {"no amount", "abc", 20261211093000, "", ""},
      {"negative", "-100", "20261311093000", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto bill = openBill(Json{{"bid", "M50005"}, {"bn", "8800123"}, {"oid", "OD1"}, {"mn", "商户"}, {"am", c.am},
                              {"ot", c.ot}});
    EXPECT_EQ(bill->amountFen() ? PayMoney::yuanFromFen(*bill->amountFen()) : std::string(), c.amount);
    EXPECT_EQ(bill->orderTime(), c.time);
    if (!c.amount.empty()) {
      EXPECT_TRUE(inspector().byText(c.amount));
    }
    services->navigation->popToRoot(false);
    settle();
  }
  // A bill whose amount is no money is never asked for.
  ASSERT_NO_FATAL_FAILURE(startBox());
  auto bad = openBill(Json{{"bid", "M50005"}, {"bn", "8800123"}, {"am", "12.5x"}});
  ASSERT_TRUE(inspector().tap("下一步").isOk());
  pump([&] { return prompt().has_value(); });
  EXPECT_EQ(prompt(), L("Error_Data"));
  EXPECT_EQ(calls("queryTrans"), 0u);
}

// The bill's inquiry as the server may answer it: each failure is said (an expired login by the
// re-login alert alone) and no pay screen opens.
TEST_F(QRCodeBillPayViewControllerTest, AnInquiryThatFailsIsSaidAndPaysNothing) {
  struct Case {
    const char* name;
    Scripted reply;
    std::optional<std::string> prompt;  // nothing: no prompt
    bool reloginAlert;
  };
  const Case cases[] = {
      {"the connection lost", Scripted::dropConnection(), L("NetworkConnectionFailed"), false},
      {"a refusal", Scripted::error("3002", "账单不存在"), std::string("账单不存在"), false},
      {"the login expired", Scripted::tokenExpired("1023"), std::nullopt, true},
      {"data that is no object", Scripted::success(Json::array({1})), L("Error_Data"), false},
  };
  ASSERT_NO_FATAL_FAILURE(startBox());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto bill = openBill(Json{{"bid", "M50005"}, {"bn", "8800123"}, {"oid", "OD1"}, {"mn", "商户"}, {"am", "1999"}});
    NVXContext::sharedContext().setVisibleViewController(bill);  // as the client's screen tracking does
    const size_t asked = calls("queryTrans");
    server->script("queryTrans", c.reply, 1);
    settle();
    ASSERT_TRUE(inspector().tap("下一步").isOk());
    pump([&] { return calls("queryTrans") > asked && (prompt().has_value() || inspector().topAlert() != nullptr); });
    EXPECT_EQ(calls("queryTrans"), asked + 1);
    EXPECT_EQ(prompt(), c.prompt);
    EXPECT_EQ(inspector().topAlert() != nullptr, c.reloginAlert);
    EXPECT_EQ(top(), bill) << "no pay screen";
    platform::ui::AlertView::dismissAll();
    services->navigation->popToRoot(false);
    settle();
  }
}

TEST_F(QRCodeBillPayViewControllerTest, SavingBeforeThePictureFetchesItAgainAndTheAlbumMayRefuse) {
  server->script("towcodeForDill", Scripted::htmlErrorPage(502), 1);
  auto bill = openBill(Json{{"bid", "M50005"}, {"bn", "8800123"}, {"am", "1999"}});
  EXPECT_FALSE(bill->qrCodeImgeView()->image());
  auto& album = platform::ui::SavedPhotosAlbum::shared();
  ASSERT_TRUE(inspector().tap("保存二维码").isOk());
  idle();
  EXPECT_TRUE(album.savedImages().empty());
  ASSERT_TRUE(bill->qrCodeImgeView()->image());
  // The address carries the data escaped twice and the sign as read.
  auto request = lastRequestTo("towcodeForDill");
  ASSERT_TRUE(request);
  EXPECT_NE(request->query.find("bid=M50005&data=bid%253DM50005%2526bn%253D8800123%2526am%253D1999&sign="),
            std::string::npos)
      << request->query;

  ASSERT_TRUE(inspector().tap("保存二维码").isOk());
  pump([&] { return prompt().has_value(); });
  EXPECT_EQ(prompt(), "成功保存到相册");
  EXPECT_EQ(album.savedImages().size(), 1u);
  settle();

  album.setWriteAllowed(false);
  ASSERT_TRUE(inspector().tap("保存二维码").isOk());
  pump([&] { return prompt().has_value(); });
  EXPECT_EQ(prompt(), "请确定 隐私-照片-诺维萨 开关打开！");
  EXPECT_EQ(album.savedImages().size(), 1u);
}

}  // namespace
}  // namespace nvx
