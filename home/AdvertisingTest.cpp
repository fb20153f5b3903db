// The home banner's adverts: the server's list or the local set of the current period, the
// banner's paging, swiping and taps, and the home screen acting on a tapped advert.
#include "home/AdvertisingManager.h"

#include <gtest/gtest.h>

#include "app/ui/AdvertisingWebViewController.h"
#include "core/session/NVXData.h"
#include "core/text/DateFormats.h"
#include "home/testing/HomeScreenFixture.h"
#include "home/testing/ThemeStandins.h"
#include "home/testing/ThemeZip.h"
#include "net/ServerConfig.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Hud.h"
#include "platform/testing/Settle.h"
#include "standin/FileStandin.h"
#include "standin/MainApiStandin.h"
#include "standin/mainapi/ThemeRoutes.h"

namespace nvx {
namespace {

using platform::Json;
using Scripted = standin::MainApiStandin::Scripted;

// Moves the virtual wall clock, which decides the local set in use. The ASSERT ends only this
// helper when the text does not parse; the calling test runs on.
void setWallClock(const char* local) {
  auto when = parseDate(local, "yyyy-MM-dd HH:mm:ss");
  ASSERT_TRUE(when);
  platform::virtualClock()->setWall(*when);
}

std::vector<int> idsOf(const std::vector<std::shared_ptr<Advertising>>& ads) {
  std::vector<int> ids;
  for (const auto& ad : ads) ids.push_back(ad->adID);
  return ids;
}

// The two cases lie one second apart, on either side of the switch between the sets. Both run on
// the same manager, so its adverts are replaced by the second case while its cells add up.
TEST(AdvertisingLocal, TheLocalSetFollowsTheDateOnTheWallClock) {
  struct Case {
    const char* now;
    const char* key;
    std::vector<int> ids, types;
    std::vector<std::string> notes, pictures;
    std::vector<int> kinds;
  } cases[] = {
      {"2013-10-19 23:59:59", "Advertising_local1", {2, 3}, {6, 6}, {"B00001", "110001"},
       {"home_ad_2.jpg", "home_ad_3.jpg"}, {6, 7}},
      {"2013-10-20 00:00:00", "Advertising_local", {0, 1}, {1, 4}, {"B00001", "Advertising3"},
       {"home_ad_0.jpg", "home_ad_1.jpg"}, {1, 4}},
  };
  auto& manager = AdvertisingManager::shareAdsManager();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.now);
    setWallClock(c.now);
    // Nothing is stored under the case's key yet, so this call writes the built-in set there and
    // then builds a cell for each advert from its adID: ids 2 and 3 give "home_ad_2.jpg" and
    // "home_ad_3.jpg".
    manager.downloadLoacalData();
    EXPECT_TRUE(platform::UserDefaults::standard().data(c.key)) << "stored under " << c.key;
    ASSERT_EQ(manager.adverts().size(), 2u);
    ASSERT_GE(manager.ADImages()->size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
      const auto& ad = *manager.adverts()[i];
      EXPECT_EQ(ad.adID, c.ids[i]);
      EXPECT_EQ(ad.adType, c.types[i]);
      EXPECT_EQ(ad.adNote, c.notes[i]);
      // The newest two cells belong to this case. In the second case the list holds 4, so i = 0
      // and 1 read positions 2 and 3.
      const auto& cell = *(*manager.ADImages())[manager.ADImages()->size() - 2 + i];
      EXPECT_EQ(cell.defaultImageName(), c.pictures[i]);
      ASSERT_TRUE(cell.image()) << c.pictures[i];
      EXPECT_TRUE(cell.isDefault());
      // The kind comes from the picture, not from the advert: both older adverts have type 6, yet
      // the second shows "home_ad_3.jpg" and gives 7.
      EXPECT_EQ(cell.adTypeIfLoadLocalResource(), c.kinds[i]);
      // The same object, not an equal copy: cell and manager share the advert.
      EXPECT_EQ(cell.adDate().get(), manager.adverts()[i].get());
    }
  }
  EXPECT_EQ(manager.adverts()[1]->adContent, platform::Strings::localized("Advertising3"));
  // Two from each case, which also means that the manager had no cells when this test began.
  EXPECT_EQ(manager.ADImages()->size(), 4u) << "cells are only appended";
}

// A set already stored under the period's key wins over the built-in one. The stored advert has an
// id and an address that the built-in set of this period (ids 0 and 1, no address) could not
// produce.
TEST(AdvertisingLocal, AStoredSetOutlivesTheBuiltInOne) {
  setWallClock("2014-01-01 12:00:00");
  // Done here because the archive is written below, before downloadLoacalData makes the same call.
  Advertising::registerArchiveClass();
  auto own = std::make_shared<Advertising>();
  own->adID = 3;
  own->adType = 2;
  own->adUrl = "https://example.test/";
  // The key must match the clock: with a date in 2014 downloadLoacalData reads kLocalKey, and a
  // set under the older key would be passed over.
  platform::UserDefaults::standard().setData(AdvertisingManager::kLocalKey, platform::archiveList(std::vector{own}));
  auto& manager = AdvertisingManager::shareAdsManager();
  manager.downloadLoacalData();
  ASSERT_EQ(idsOf(manager.adverts()), std::vector<int>{3});
  EXPECT_EQ(manager.adverts()[0]->adUrl, "https://example.test/");
  // A local cell is named after the adID, 3, and not after the type, 2.
  EXPECT_EQ(manager.ADImages()->back()->defaultImageName(), "home_ad_3.jpg");
}

// The same type can give different pictures in the two periods: type 6 gives "home_ad_0.jpg" in
// the new one and "home_ad_3.jpg" before it. The period is passed in, so no clock is set.
TEST(AdvertisingLocal, ALocalPictureStandsInForADownloadByPeriodAndType) {
  struct Case {
    int type;
    bool newPeriod;
    const char* picture;
  } cases[] = {
      {4, true, "home_ad_1.jpg"}, {1, true, "home_ad_0.jpg"}, {6, true, "home_ad_0.jpg"},
      {1, false, "home_ad_2.jpg"}, {2, false, "home_ad_2.jpg"}, {3, false, "home_ad_3.jpg"},
      {4, false, "home_ad_3.jpg"}, {6, false, "home_ad_3.jpg"}, {5, false, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AdvertisingCell::localPictureFor(c.type, c.newPeriod), c.picture) << c.type << " " << c.newPeriod;
  }
}

// --- against the stand-ins ---

class AdvertisingServerTest : public testing::HomeScreenFixture {
 protected:
  void SetUp() override {
    HomeScreenFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(standins.start());
    files.put("/ad/7.png", testing::bundlePicture("add.png"));
    setWallClock("2020-05-01 09:00:00");
  }
  void TearDown() override { standins.stop(); }
  // One entry in the shape of the server's reply. The id also goes into the name and the address,
  // so that adverts can be told apart.
  Json advert(int id, int type, const std::string& picture) {
    return {{"id", id}, {"aName", "ad" + std::to_string(id)}, {"aImg", files.urlOf(picture)}, {"aType", type},
            {"aUrl", "https://example.test/" + std::to_string(id)}, {"aContent", "<p>通知</p>"}, {"note", "B00001"}};
  }
  // The request and the picture downloads it sets off finish in the background, so the results may
  // be read only after settleIo.
  void fetch() {
    AdvertisingManager::shareAdsManager().downloadAdsDateFromURL("ignored");
    ASSERT_TRUE(platform::testing::settleIo());
  }

  // Must stay declared before the two references below, which bind to its members. server refers
  // to the pointer itself, so it also sees a server that is created later, in start().
  testing::ThemeStandins standins;
  std::unique_ptr<standin::MainApiStandin>& server = standins.server;
  standin::FileStandin& files = standins.files;
};

TEST_F(AdvertisingServerTest, TheServersAdvertsAreSavedAndShownWithTheirPictures) {
  const Json list = Json::array({advert(7, 3, "/ad/7.png"), advert(8, 4, "/ad/missing.png")});
  server->feature<standin::ThemeState>().adverts = list;
  fetch();
  auto& manager = AdvertisingManager::shareAdsManager();
  EXPECT_EQ(idsOf(manager.adverts()), (std::vector<int>{7, 8}));
  EXPECT_EQ(NVXData::sharedNVXData().advertiseMents(), list);
  ASSERT_EQ(manager.ADImages()->size(), 2u);
  const auto& shown = *(*manager.ADImages())[0];
  EXPECT_FALSE(shown.isDefault());
  ASSERT_TRUE(shown.image());
  // The size of the downloaded picture, which shows that it has replaced the local one and not
  // only cleared the flag.
  EXPECT_EQ(shown.image()->size, (platform::ui::Size{30, 30}));
  // The picture that cannot be downloaded leaves its cell on the local picture of type 4.
  const auto& missing = *(*manager.ADImages())[1];
  EXPECT_TRUE(missing.isDefault());
  EXPECT_EQ(missing.defaultImageName(), "home_ad_1.jpg");
  EXPECT_EQ(missing.adTypeIfLoadLocalResource(), 4);
}

// Each bad reply must lead to the same result: the local adverts, two more cells, the saved list
// untouched and nothing said to the user. The cases share one manager, so cells are counted
// against the number before the fetch.
TEST_F(AdvertisingServerTest, AnyReplyWithoutGoodAdvertsShowsTheLocalSetAndKeepsTheSavedList) {
  const Json saved = Json::array({advert(1, 1, "/ad/7.png")});
  // Differs from what any of the replies carries, so a reply that was wrongly saved would show.
  NVXData::sharedNVXData().setAdvertiseMents(saved);
  // Id 9 is in neither the saved list nor the local set, so it would stand out in idsOf if the
  // error reply's list were used.
  const std::string withAdverts = platform::json::dump(Json::array({advert(9, 3, "/ad/7.png")}));
  struct Case {
    const char* label;
    Scripted reply;
  } cases[] = {
      {"an error reply carrying adverts",
       Scripted::rawBody(R"({"retStatus":{"retCode":"9999","errMsg":"维护中"},"retData":)" + withAdverts + "}")},
      {"an empty list", Scripted::success(Json::array())},
      {"an object instead of a list", Scripted::success(Json::object({{"id", 9}}))},
      {"no data", Scripted::successWithoutData()},
      {"bad JSON", Scripted::badJson()},
      {"an error page", Scripted::htmlErrorPage(502)},
      {"a dropped connection", Scripted::dropConnection()},
      // At launch nobody has logged in: a lapsed login is nothing to tell.
      {"an expired login", Scripted::tokenExpired("1012")},
      {"an invalid login", Scripted::tokenExpired("1023")},
  };
  auto& manager = AdvertisingManager::shareAdsManager();
  for (auto& c : cases) {
    SCOPED_TRACE(c.label);
    server->script("getAdverTisement", c.reply, 1);
    const size_t cellsBefore = manager.ADImages()->size();
    fetch();
    // Stays at two adverts however many cases have run, since downloadLoacalData assigns the list
    // instead of adding to it.
    EXPECT_EQ(idsOf(manager.adverts()), (std::vector<int>{0, 1}));
    EXPECT_EQ(manager.ADImages()->size(), cellsBefore + 2);
    EXPECT_EQ(NVXData::sharedNVXData().advertiseMents(), saved);
    // In silence: the banner is whole with the local set.
    EXPECT_EQ(platform::ui::AlertView::top(), nullptr) << platform::ui::AlertView::top()->message();
    for (const auto& hud : platform::ui::Hud::within(*services->mainWindow)) {
      EXPECT_NE(hud->mode(), platform::ui::Hud::Mode::Text) << hud->label();
    }
    EXPECT_EQ(lastLogin.lock(), nullptr) << "a login screen was opened";
  }
}

TEST_F(AdvertisingServerTest, ATappedAdvertOpensWhatItsTypeSays) {
  Json notice = advert(7, 4, "/ad/7.png");
  server->feature<standin::ThemeState>().adverts = Json::array({notice});
  showHome();
  ASSERT_TRUE(platform::testing::settleIo());
  auto banner = home->adView();
  ASSERT_TRUE(banner);
  EXPECT_EQ(banner->frame(), (platform::ui::Rect{0, -1, 320, 98}));
  // Built before the adverts arrived: the first step finds the one advert.
  platform::RunLoop::main().advance(1);
  // A banner built over no cells has its button off until a changePage finds one. With one advert
  // that step goes from index 0 to 0 + 1, which wraps back to 0.
  ASSERT_TRUE(banner->frontButton()->isEnabled());
  ASSERT_TRUE(inspector.tapControl(*banner->frontButton()).isOk());
  settle();
  auto web = std::dynamic_pointer_cast<AdvertisingWebViewController>(services->navigation->topViewController());
  ASSERT_TRUE(web) << topName();
  // The text comes from the advert's aContent, as type 4 opens a notice and not the aUrl address.
  EXPECT_EQ(web->notice(), "<p>通知</p>");
}

TEST_F(AdvertisingServerTest, ALocalAdvertActsByThePictureItShows) {
  // Before the change of 2013: the older set, whose second picture stands for the wallet.
  setWallClock("2013-10-01 10:00:00");
  // The lost request sends the manager to its local set, and the clock, already in 2013, selects
  // ids 2 and 3. Clock and script must both be in place before showHome, which starts the request.
  server->script("getAdverTisement", Scripted::dropConnection(), 1);
  showHome();
  ASSERT_TRUE(platform::testing::settleIo());
  auto banner = home->adView();
  ASSERT_TRUE(banner);
  platform::RunLoop::main().advance(1);
  // The banner was waiting at index 0 with no cells, so its first step lands on the second advert,
  // id 3.
  ASSERT_EQ(banner->currentIndex(), 1);
  ASSERT_EQ(AdvertisingManager::shareAdsManager().ADImages()->at(1)->defaultImageName(), "home_ad_3.jpg");
  EXPECT_EQ(home->animateView()->frame().y, 0);
  // That advert has type 6, but its picture "home_ad_3.jpg" gives kind 7, and the home screen must
  // act on the latter.
  ASSERT_TRUE(inspector.tapControl(*banner->frontButton()).isOk());
  settle();
  EXPECT_NE(home->animateView()->frame().y, 0) << "the wallet tab hides the banner";
  EXPECT_EQ(topName(), HomeViewController::kClassName);
}

// --- the banner ---

class AdvertisingBannerTest : public ::testing::Test {
 protected:
  void SetUp() override { setWallClock("2020-05-01 09:00:00"); }
  // The id names both the advert and its picture, so a test can tell from either one which cell is
  // in front.
  std::shared_ptr<AdvertisingCell> cell(int id) {
    auto ad = std::make_shared<Advertising>();
    ad->adID = id;
    return AdvertisingCell::initWithImageName("home_ad_" + std::to_string(id) + ".jpg", ad);
  }
  std::string front() const {
    const auto picture = banner->frontButton()->currentImage();
    return picture ? picture->name : "none";
  }
  // Numbers go on from the size of the list, so a cell's id equals its position. The banner holds
  // this same list and sees the additions without being told.
  void add(int count) {
    for (int i = 0; i < count; ++i) cells->push_back(cell(static_cast<int>(cells->size())));
  }

  std::shared_ptr<AdvertisingCells> cells = std::make_shared<AdvertisingCells>();
  std::shared_ptr<AdvertisingView> banner;
};

// The waiting timer runs every second. Its first step with cells finds two, moves from index 0 to
// 1 and changes to the 5 second interval, so the second advert is the first to be seen.
TEST_F(AdvertisingBannerTest, ABannerBuiltBeforeItsAdvertsShowsThemWithinASecond) {
  banner = AdvertisingView::initWithFrame({0, -1, 320, 98}, cells);
  EXPECT_FALSE(banner->frontButton()->isEnabled());
  EXPECT_FALSE(banner->scrollView()->isScrollEnabled());
  EXPECT_EQ(banner->timerInterval(), 1.0);
  // The middle of three pages of 320 points, where the front button lies and where the view rests
  // between swipes.
  EXPECT_EQ(banner->scrollView()->contentOffset().x, 320);
  add(2);
  platform::RunLoop::main().advance(1);
  EXPECT_EQ(banner->currentIndex(), 1);
  EXPECT_EQ(front(), "home_ad_1.jpg");
  EXPECT_TRUE(banner->frontButton()->isEnabled());
  EXPECT_TRUE(banner->scrollView()->isScrollEnabled());
  EXPECT_EQ(banner->timerInterval(), 5.0);
  EXPECT_EQ(banner->pushTransitions(), 1);
  EXPECT_EQ(banner->pageControl()->numberOfPages(), 0) << "dots counted when the banner was built";
}

// With a single cell the index wraps from 0 to 0, and changePage returns before it counts a
// transition or turns scrolling on.
TEST_F(AdvertisingBannerTest, OneLateAdvertShowsWithoutATransition) {
  banner = AdvertisingView::initWithFrame({0, 0, 320, 98}, cells);
  add(1);
  platform::RunLoop::main().advance(1);
  EXPECT_EQ(banner->currentIndex(), 0);
  EXPECT_EQ(front(), "home_ad_0.jpg");
  EXPECT_EQ(banner->pushTransitions(), 0);
  EXPECT_FALSE(banner->scrollView()->isScrollEnabled());
}

TEST_F(AdvertisingBannerTest, TheTimerPagesEveryFiveSecondsAndWraps) {
  add(3);
  banner = AdvertisingView::initWithFrame({0, 0, 320, 98}, cells);
  EXPECT_EQ(front(), "home_ad_0.jpg");
  EXPECT_EQ(banner->pageControl()->numberOfPages(), 3);
  EXPECT_FALSE(banner->pageControl()->isHidden());
  std::vector<int> seen;
  for (int step = 0; step < 4; ++step) {
    // Stops just short of the 5 seconds to show that nothing moves early; the 0.1 below completes
    // the interval.
    platform::RunLoop::main().advance(4.9);
    EXPECT_EQ(banner->currentIndex(), seen.empty() ? 0 : seen.back());
    platform::RunLoop::main().advance(0.1);
    seen.push_back(banner->currentIndex());
    EXPECT_EQ(banner->pageControl()->currentPage(), banner->currentIndex());
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));
}

TEST_F(AdvertisingBannerTest, SwipesWrapAtBothEndsAndRestartTheTimer) {
  add(3);
  banner = AdvertisingView::initWithFrame({0, 0, 320, 98}, cells);
  // Each swipe starts from the index the one before left. From 0, offset 0 goes back and wraps to
  // 2; 640 goes on and wraps to 0, then to 1; 320 is the resting place and keeps 1; 0 goes back to
  // 0.
  struct Swipe {
    double offset;
    int index;
  } swipes[] = {{0, 2}, {640, 0}, {640, 1}, {320, 1}, {0, 0}};
  for (const auto& s : swipes) {
    SCOPED_TRACE(s.offset);
    ASSERT_TRUE(banner->scrollView()->scrollTo({s.offset, 0}));
    EXPECT_EQ(banner->currentIndex(), s.index);
    EXPECT_EQ(front(), "home_ad_" + std::to_string(s.index) + ".jpg");
    EXPECT_EQ(banner->scrollView()->contentOffset().x, 320);
    // The cells lie over the pages only during a swipe; left there, they would cover the front
    // button.
    for (const auto& c : *cells) EXPECT_FALSE(c->superview());
    EXPECT_TRUE(banner->isTimerRunning());
  }
  EXPECT_EQ(banner->pageControl()->currentPage(), 0) << "the dots follow at the next timer step";
  // Of the two, only a timer step sets the dots: this one moves from index 0 to 1 and the dots
  // with it.
  platform::RunLoop::main().advance(5);
  EXPECT_EQ(banner->pageControl()->currentPage(), 1);
}

TEST_F(AdvertisingBannerTest, ATapGoesToTheDelegateAndAReleasedBannerStopsItsTimer) {
  struct Recorder : AdvertisingDelegate {
    void advertisingViewClickedAd(AdvertisingView&, AdvertisingCell& ad) override { ids.push_back(ad.adDate()->adID); }
    std::vector<int> ids;
  };
  add(2);
  banner = AdvertisingView::initWithFrame({0, 0, 320, 98}, cells);
  // The banner keeps its delegate weakly, so this local pointer is what keeps the recorder alive
  // for the taps.
  auto recorder = std::make_shared<Recorder>();
  banner->setAdDelegate(recorder);
  auto window = platform::ui::Window::create();
  window->makeKeyAndVisible();
  window->addSubview(banner);
  platform::ui::Inspector inspector;
  { auto st = inspector.tapControl(*banner->frontButton()); ASSERT_TRUE(st.isOk()) << st.message(); }
  // One step between the taps brings the second advert to the front, hence the ids 0 and then 1.
  platform::RunLoop::main().advance(5);
  ASSERT_TRUE(inspector.tapControl(*banner->frontButton()).isOk());
  EXPECT_EQ(recorder->ids, (std::vector<int>{0, 1}));

  const size_t timers = platform::RunLoop::main().timerCount();
  std::weak_ptr<AdvertisingView> gone = banner;
  // The window owns the banner too, so both references must go before it can be destroyed.
  banner->removeFromSuperview();
  banner.reset();
  // Holds only as long as the timer, scroll and button callbacks capture the banner weakly; a
  // strong capture would keep it alive.
  EXPECT_TRUE(gone.expired());
  EXPECT_EQ(platform::RunLoop::main().timerCount(), timers - 1);
  // Time for two page steps: a timer that outlived the banner would fire here.
  platform::RunLoop::main().advance(10);
}

}  // namespace
}  // namespace nvx
