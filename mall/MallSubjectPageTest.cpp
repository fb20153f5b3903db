// The subject page against the mall stand-in: what each of its links opens, and what never loads.
#include <gtest/gtest.h>

#include "app/ui/AdvertisingWebViewController.h"
#include "core/text/UrlEscaping.h"
#include "mall/MallCartManagement.h"
#include "mall/MallProductDetailViewController.h"
#include "mall/MallThemeViewController.h"
#include "mall/testing/MallAreaFixture.h"
#include "platform/foundation/Strings.h"

namespace nvx {
namespace {

using platform::Json;

// SetUp registers the page under this exact text. It has nothing to escape, so the address the
// page asks for is the one registered.
constexpr const char* kSubjectUrl = "http://mall.test/subject/9?title=Autumn&pCode=P1";

// The JSON has to be escaped: its quotes would otherwise end the href attribute that SetUp writes
// it into, and its braces and Chinese text do not belong raw in a query.
std::string nvxLink(const std::string& json) { return "nvx://mall?params=" + text::encodeURLString(json); }

class MallSubjectPageTest : public testing::MallAreaFixture {
 protected:
  // The base SetUp comes first because the steps after it already use mall and engine. Product "7"
  // is the one product stocked, so the "missing" link's 404 has nothing to find.
  void SetUp() override {
    MallAreaFixture::SetUp();
    mall->setProducts({standin::MallStandin::makeProduct("7", "T恤", 990)});
    std::string html = "<html><body>";
    // links is a member with an initializer, so it is filled before SetUp runs and can be read
    // here.
    for (const auto& [text, href] : links) html += "<a href=\"" + href + "\">" + text + "</a>";
    engine->setPage(kSubjectUrl, html + "<a href=\"http://mall.test/other\">other</a></body></html>");
    engine->setPage("http://mall.test/other", "<html><body>another page</body></html>");
  }

  // Opens the subject page with the given banner picture; the default null stands for a subject
  // without one. The page must have loaded by the time this returns, since follow() looks for its
  // links.
  std::shared_ptr<MallThemeViewController> open(Json image = nullptr) {
    ThematicMallEntity subject;
    subject.setUrl(kSubjectUrl);
    subject.setImage(std::move(image));
    auto page = MallThemeViewController::create();
    page->setThematicEntity(subject);
    show(page);
    EXPECT_TRUE(page->webview()->hasPage());
    return page;
  }

  // Follows the link, lets the queued action run and any fetch finish.
  void follow(const std::string& text) {
    // Advert and business links only queue their action, so the run loop has to turn once before
    // anything opens. A product link puts the spinner up until its reply, hence the wait, and the
    // last turn runs what the reply queued. A failed ASSERT leaves follow() alone, not the test
    // that called it.
    settle();
    auto followed = inspector().followLink(text);
    ASSERT_TRUE(followed.isOk()) << text << ": " << followed.message();
    platform::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(awaitReply([&] { return !spinnerShown(); }));
    platform::RunLoop::main().runUntilIdle();
  }

  // Each pair is the link's text, which follow() looks up, and its address. By the screens the
  // tests expect, type "0" leads to a product, "1" to an advert and "2" to a business code. The
  // url_suffix of "promoted" is what sets it apart from "plain".
  const std::vector<std::pair<std::string, std::string>> links = {
      {"promoted", nvxLink(R"({"type":"0","params":"7","url_suffix":{"pCode":"P100"}})")},
      {"plain", nvxLink(R"({"type":"0","params":"7"})")},
      {"missing", nvxLink(R"({"type":"0","params":"404"})")},
      {"advert", nvxLink(R"({"type":"1","params":"https://ad.test/秋季"})")},
      {"advert-file", nvxLink(R"({"type":"1","params":"file:///etc/passwd"})")},
      {"map", nvxLink(R"({"type":"2","params":"B00008"})")},
      {"repay", nvxLink(R"({"type":"2","params":"M50001"})")},
      {"lottery", nvxLink(R"({"type":"2","params":"JVQ001"})")},
      {"water", nvxLink(R"({"type":"2","params":"B00004"})")},
      {"group", nvxLink(R"({"type":"2","params":"B00002"})")},
      {"rental", nvxLink(R"({"type":"2","params":"ZuCheFuWu"})")},
      {"broken", "nvx://mall?params=%7Bnot-json"},
      {"empty", "nvx://mall?params="},
  };
};

TEST_F(MallSubjectPageTest, AProductLinkOpensTheProductWithTheSubjectsPictureAndItsPromotion) {
  // A known source is set first so that a change would show. The plain link has to be followed
  // before the promoted one, which replaces the source.
  MallCartManagement::shareCart().setMallSourceId("501");
  auto page = open("https://img.test/banner.png");
  follow("plain");
  ASSERT_EQ(topName(), "MallProductDetailViewController");
  // Without promotion data the source stays and no visit is recorded.
  EXPECT_EQ(MallCartManagement::shareCart().mallSourceId(), "501");
  // A recorded visit ends in the product and the source, so a wrongly recorded plain visit would
  // show as ",7,501".
  EXPECT_EQ(statistics().find(",7,501\n"), std::string::npos) << statistics();
  auto product = std::dynamic_pointer_cast<MallProductDetailViewController>(top());
  // The id is the link's own string "7", the image is the subject's banner, and limitNumber is
  // there as an empty text although the product states none.
  EXPECT_EQ(page->cartDic(), Json::parse(R"({"salePrice": 990, "title": "T恤", "id": "7",
                                             "image": "https://img.test/banner.png", "limitNumber": ""})"));
  EXPECT_EQ(platform::json::text(page->detailDic(), "title"), "T恤");

  // Back to the subject page, because the next link is on it and not on the product page.
  services->navigation->pop(false);
  follow("promoted");
  EXPECT_EQ(topName(), "MallProductDetailViewController");
  EXPECT_EQ(MallCartManagement::shareCart().mallSourceId(), "P100");
  EXPECT_NE(statistics().find("IOS00," + std::string(kLoginName) + ",7,P100\n"), std::string::npos) << statistics();
}

TEST_F(MallSubjectPageTest, AFailedProductFetchPromptsAndThePageStays) {
  auto page = open();
  follow("missing");
  EXPECT_EQ(top(), page);
  EXPECT_EQ(prompt(), "商品不存在");
}

TEST_F(MallSubjectPageTest, ClientLinksNeverLoadAndTheRestLoadsAsUsual) {
  auto page = open();
  // Counted after opening, since the subject page itself takes a load; from here on the number
  // must stand still.
  const size_t loads = engine->requested().size();
  for (const char* text : {"broken", "empty", "advert-file", "rental"}) {
    follow(text);
    EXPECT_EQ(top(), page) << text;
  }
  // Both are checked: no new request went out, and the web view still holds the subject page. The
  // "other" link then shows that an ordinary address is still let through.
  EXPECT_EQ(engine->requested().size(), loads);
  EXPECT_EQ(page->webview()->pageUrl(), kSubjectUrl);
  follow("other");
  EXPECT_EQ(page->webview()->pageUrl(), "http://mall.test/other");
}

TEST_F(MallSubjectPageTest, AnAdvertLinkOpensItsPageEscaped) {
  open();
  follow("advert");
  auto advert = std::dynamic_pointer_cast<AdvertisingWebViewController>(top());
  ASSERT_TRUE(advert);
  // Each of the two characters becomes its three UTF-8 bytes, 秋 as %E7%A7%8B and 季 as %E5%AD%A3,
  // while the scheme, host and slashes stay as they are.
  EXPECT_EQ(advert->adURL(), "https://ad.test/%E7%A7%8B%E5%AD%A3");
}

TEST_F(MallSubjectPageTest, BusinessesOpenBehindTheLoginWhereTheyNeedOne) {
  logOut();
  open();
  follow("map");
  EXPECT_EQ(topName(), "NVXMapViewController") << "the outlet map needs no login";
  services->navigation->pop(false);

  follow("repay");
  ASSERT_EQ(topName(), "LoginViewController");
  // The login screen carries the business code as its boxTitle. After the login the page gets it
  // back in gotoViewOfBoxTitle and jumps again, which is how the repayment screen comes up without
  // a second tap.
  EXPECT_EQ(logins().back()->boxTitle, "M50001");
  logInOnTop();
  EXPECT_EQ(topName(), "CreditCardRepaymentViewController");
}

TEST_F(MallSubjectPageTest, TheLotteryHidesTheBarAndGetsTheUserIdAlone) {
  User::currentUser().setUserId("8001");
  open();
  follow("lottery");
  EXPECT_EQ(topName(), "TabBarController");
  EXPECT_TRUE(services->navigation->isNavigationBarHidden());
  // An ASSERT, because the lines below index the first entry.
  ASSERT_EQ(home->lottery.size(), 1u);
  EXPECT_EQ(home->lottery[0].userID, "8001") << "the user id alone";
  EXPECT_EQ(home->lottery[0].finalTokenid, kUserToken);
}

TEST_F(MallSubjectPageTest, UtilityBillsAndGroupCollectionAreMadeWithTheirArguments) {
  open();
  follow("water");
  EXPECT_EQ(topName(), "PublicServiceViewController");
  EXPECT_EQ(home->utilityTypes, std::vector<int>{0});
  services->navigation->pop(false);
  follow("group");
  EXPECT_EQ(topName(), "ReceivableInfoViewController");
  // The title is looked up by its key rather than spelled out, so the expectation follows the
  // string table.
  EXPECT_EQ(home->receivables, std::vector<std::string>{platform::Strings::localized("AA-Receivables") + "|258|0|1"});
}

TEST_F(MallSubjectPageTest, TheStatisticsUploadPausesWhileThePageIsShown) {
  auto& statistics = DataStatistics::sharedDataStatistics();
  open();
  EXPECT_TRUE(statistics.isPauseUpload());
  services->navigation->pop(false);
  // The run loop turns before the flag is read, so that the pop has finished and viewWillDisappear
  // has run.
  platform::RunLoop::main().runUntilIdle();
  EXPECT_FALSE(statistics.isPauseUpload());
}

}  // namespace
}  // namespace nvx
