// The cinema choice as a user goes it: the cinemas near the user ten a page and more on a pull,
// the district panel, the fix already handled, a cinema's show times; and the cinemas tab with its
// city title, the cinema's page and its shows.
#include <gtest/gtest.h>

#include "movie/CinemaDetailViewController.h"
#include "movie/CinemaPriceViewController.h"
#include "movie/DetailMovieViewController.h"
#include "movie/TicketHelpViewController.h"
#include "movie/SelectPlayTimeViewController.h"
#include "movie/SelectSeatViewController.h"
#include "movie/testing/MovieBrowseFixture.h"
#include "net/DataStatistics.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/UserDefaults.h"

namespace nvx {
namespace {

using platform::LocationSimulator;
using platform::ui::Inspector;

class CinemaChoiceTest : public testing::MovieBrowseFixture {
 protected:
  void SetUp() override {
    MovieBrowseFixture::SetUp();
    MovieCityStore::store(fixtureCity("110"));
  }
  FilmInfoEntity film() {
    auto state = standinState<standin::MovieState>();
    return FilmInfoEntity::initWithJson(state->films[0]);
  }
  std::shared_ptr<SelectCinemaViewController> openChoice() {
    auto screen = std::make_shared<SelectCinemaViewController>();
    screen->setFilmItem(film());
    services->navigation->push(screen, false);
    settle(0);
    return screen;
  }
  template <class Screen>
  bool listed(const Screen& screen, size_t rows, bool nearby = true) {
    return settleUntil([&] {
      return (nearby ? screen.cinemasListLoc() : screen.cinemasListDis()).size() == rows;
    });
  }
  template <class T>
  std::shared_ptr<T> awaitTop() {
    std::shared_ptr<T> screen;
    EXPECT_TRUE(settleUntil([&] { return (screen = std::dynamic_pointer_cast<T>(top())) != nullptr; }))
        << (top() ? top()->className() : "nothing");
    return screen;
  }
};

TEST_F(CinemaChoiceTest, NearbyCinemasComeTenAPageAndMoreOnAPull) {
  auto screen = openChoice();
  ASSERT_TRUE(listed(*screen, 10));
  EXPECT_TRUE(screen->isNearbyMode());
  const std::string first = lastPairs("getCinemas");
  EXPECT_EQ(first.rfind("pageSize=10&pageNo=1&cityId=110&filmId=F1001&centx=116.40", 0), 0u) << first;
  EXPECT_NE(first.find("&centy=39.90"), std::string::npos) << first;
  // 1500 km is further than the list says; 999 km and 1500 m stand as sent.
  EXPECT_TRUE(inspector().byText(">1000km"));
  EXPECT_TRUE(inspector().byText("999km"));
  EXPECT_TRUE(inspector().byText("1500m"));
  EXPECT_TRUE(inspector().byText("35元起"));

  ASSERT_TRUE(inspector().drag(Inspector::Drag::PullUp).isOk());
  ASSERT_TRUE(listed(*screen, 20));
  settle(3);
  ASSERT_TRUE(inspector().drag(Inspector::Drag::PullUp).isOk());
  ASSERT_TRUE(listed(*screen, 25));
  EXPECT_NE(lastPairs("getCinemas").find("pageNo=3"), std::string::npos);
  settle(3);
  // Past the last page the server's empty list is no data.
  ASSERT_TRUE(inspector().drag(Inspector::Drag::PullUp).isOk());
  ASSERT_TRUE(settleUntil([&] { return prompt() == platform::Strings::localized("Error_Data"); }, 0.1));
  EXPECT_NE(lastPairs("getCinemas").find("pageNo=4"), std::string::npos);
  EXPECT_EQ(screen->cinemasListLoc().size(), 25u) << "the list keeps what it held";
  EXPECT_EQ(CinemaOrderTable::nextPage(10), 2);
  EXPECT_EQ(CinemaOrderTable::nextPage(15), 3);
}

TEST_F(CinemaChoiceTest, AFixAlreadyHandledAsksNothingWhileItsCinemasAreListed) {
  auto screen = openChoice();
  ASSERT_TRUE(listed(*screen, 10));
  const size_t asked = queriesOf("getCinemas");
  // The same fix delivered again (as a phone repeats its last one) asks nothing.
  screen->didUpdateToLocation(*platform::LocationManager::create(), *platform::LocationManager::lastFix(), std::nullopt);
  settle(1);
  EXPECT_EQ(queriesOf("getCinemas"), asked);
  EXPECT_TRUE(platform::UserDefaults::standard().contains(SelectCinemaViewController::kFixMomentKey));

  // A later visit opening on that fix still lists the cinemas near it.
  services->navigation->pop(false);
  auto again = openChoice();
  ASSERT_TRUE(listed(*again, 10));
  EXPECT_EQ(queriesOf("getCinemas"), asked + 1);
}

// The choice waits for the phone's position behind a spinner over the window; taken off the stack
// before any position came, it hears of none, and its spinner goes with it.
TEST_F(CinemaChoiceTest, AChoiceLeftWhileLocatingLeavesNoSpinnerOverTheWindow) {
  LocationSimulator::clearFix();
  auto screen = openChoice();
  auto spinners = [&] { return platform::ui::Hud::on(*services->mainWindow).size(); };
  EXPECT_EQ(spinners(), 1u) << "waiting for the position";
  services->navigation->pop(false);
  std::weak_ptr<SelectCinemaViewController> gone = screen;
  screen.reset();
  settle(1);
  ASSERT_TRUE(gone.expired());
  EXPECT_EQ(spinners(), 0u);
  LocationSimulator::fix(kBeijing);
  settle(1);
  EXPECT_EQ(queriesOf("getCinemas"), 0u);
}

TEST_F(CinemaChoiceTest, ADistrictIsChosenInThePanelAndCancellingReturnsToNearby) {
  auto screen = openChoice();
  ASSERT_TRUE(listed(*screen, 10));
  ASSERT_TRUE(inspector().tapControl(*screen->areaBt()).isOk());
  ASSERT_TRUE(settleUntil([&] { return screen->picker() && screen->picker()->isRaised(); }));
  EXPECT_EQ(lastPairs("getDistrictByCityId"), "cityId=110");
  ASSERT_EQ(screen->picker()->disArray().size(), 3u);
  EXPECT_EQ(screen->picker()->disArray()[0].districtName, DistrictPicker::kAllCinemas);
  ASSERT_TRUE(inspector().tap("取消").isOk());
  settle(DistrictPicker::kSlideSeconds);
  EXPECT_TRUE(screen->isNearbyMode()) << "cancelled before a district: back to nearby";
  EXPECT_EQ(screen->cinemasListLoc().size(), 10u);

  ASSERT_TRUE(inspector().tapControl(*screen->areaBt()).isOk());
  ASSERT_TRUE(settleUntil([&] { return screen->picker()->isRaised(); }));
  ASSERT_TRUE(inspector().pick(*screen->picker()->districtPickerView(), 0, 1).isOk());   // 东城区
  ASSERT_TRUE(inspector().tap("完成").isOk());
  ASSERT_TRUE(listed(*screen, 1, false));
  EXPECT_EQ(lastPairs("getCinemas").rfind("pageSize=10&pageNo=1&cityId=110&districtId=11001&filmId=F1001", 0), 0u)
      << lastPairs("getCinemas");
  EXPECT_TRUE(screen->orderTbLoc()->isHidden());

  // District errors leave only the whole city, and say why.
  server->script("getDistrictByCityId", standin::MainApiStandin::Scripted::error("9999", "失败"), 1);
  ASSERT_TRUE(inspector().tapControl(*screen->areaBt()).isOk());
  ASSERT_TRUE(settleUntil([&] { return screen->picker()->disArray().size() == 1; }));
  EXPECT_EQ(prompt(), "失败");
}

TEST_F(CinemaChoiceTest, WithoutLocationTheDistrictsOfTheWholeCityShowAtOnce) {
  LocationSimulator::setDenied(true);
  auto screen = openChoice();
  ASSERT_TRUE(listed(*screen, 10, false));
  EXPECT_FALSE(screen->isNearbyMode());
  EXPECT_EQ(lastPairs("getCinemas"), "pageSize=10&pageNo=1&cityId=110&filmId=F1001");
  ASSERT_TRUE(inspector().tapControl(*screen->locBt()).isOk());
  EXPECT_EQ(prompt(), SelectCinemaViewController::kLocationOff);
}

TEST_F(CinemaChoiceTest, ACinemaOpensItsShowTimesForTheFilm) {
  auto screen = openChoice();
  ASSERT_TRUE(listed(*screen, 10));
  ASSERT_TRUE(inspector().tapCellWithText("诺维萨影城(王府井店)").isOk());
  auto play = awaitTop<SelectPlayTimeViewController>();
  ASSERT_TRUE(play);
  EXPECT_EQ(lastPairs("getCinemaInfo"), "cinemaId=C2001");
  EXPECT_EQ(play->cinemaInfo().tel, "010-65000001");
  EXPECT_EQ(play->play()->dateArray(), (std::vector<std::string>{"2026-12-13", "2026-12-14"}));
}

// A film the cinema has nothing of to sell on its first day opens its show times with an empty list
// and no word: shows that come without any day (no tab to list them under), no shows at all, or
// days none of whose shows fall on the first.
TEST_F(CinemaChoiceTest, ACinemaWithNothingOfTheFilmToBuyOpensAnEmptyList) {
  platform::Json undated;
  {
    auto state = standinState<standin::MovieState>();
    undated = *state->show("S3001");
  }
  undated.erase("showDate");
  platform::Json ofAnotherDay = undated;
  ofAnotherDay["showDate"] = "2026-12-14";
  const struct {
    const char* name;
    platform::Json shows;
    platform::Json days;
    size_t tabs;
  } kCases[] = {
      {"shows without days", platform::Json::array({undated}), platform::Json::array(), 0},
      {"no shows", platform::Json::array(), platform::Json::array(), 0},
      {"days without a show of the first", platform::Json::array({ofAnotherDay}),
       platform::Json::array({"2026-12-13", "2026-12-14"}), 2},
  };
  auto screen = openChoice();
  ASSERT_TRUE(listed(*screen, 10));
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    server->script("getFilmShowTime", standin::MainApiStandin::Scripted::success(platform::Json::object(
                                          {{"show", c.shows}, {"showDate", c.days}})), 1);
    ASSERT_TRUE(inspector().tapCellWithText("诺维萨影城(王府井店)").isOk());
    auto play = awaitTop<SelectPlayTimeViewController>();
    ASSERT_TRUE(play);
    settle(0.5);
    EXPECT_FALSE(prompt());
    EXPECT_EQ(play->play()->allBtn().size(), c.tabs);
    EXPECT_TRUE(play->play()->tickets().empty());
    EXPECT_FALSE(inspector().tap(PlayTimeTable::kBuy).isOk()) << inspector().render();
    services->navigation->pop(false);
    settle(3);   // the prompt goes
  }
  // A film with shows on its first day says nothing.
  ASSERT_TRUE(inspector().tapCellWithText("诺维萨影城(王府井店)").isOk());
  auto play = awaitTop<SelectPlayTimeViewController>();
  ASSERT_TRUE(play);
  settle(0.5);
  EXPECT_EQ(play->play()->tickets().size(), 1u);
  EXPECT_FALSE(prompt());
}

// A cinema whose shows of the film come without a show list opens nothing: the reply is
// unreadable, and the choice stays where it was.
TEST_F(CinemaChoiceTest, ACinemaAnsweredWithoutAShowListOpensNoShowTimes) {
  auto screen = openChoice();
  ASSERT_TRUE(listed(*screen, 10));
  server->script("getFilmShowTime", standin::MainApiStandin::Scripted::success(platform::Json::object(
                                        {{"showDate", platform::Json::array({"2026-12-13"})}})), 1);
  ASSERT_TRUE(inspector().tapCellWithText("诺维萨影城(王府井店)").isOk());
  ASSERT_TRUE(settleUntil([&] { return prompt() == platform::Strings::localized("Error_Data"); }, 0.1))
      << inspector().render();
  settle(0.5);
  EXPECT_EQ(top(), screen);
}

// A day answered without a show list says so and is asked again when chosen again; one answered
// with an empty list lists nothing, silently, and is kept for the visit.
TEST_F(CinemaChoiceTest, ADayAnsweredWithoutAShowListSaysSoAndIsAskedAgain) {
  auto screen = openChoice();
  ASSERT_TRUE(listed(*screen, 10));
  ASSERT_TRUE(inspector().tapCellWithText("诺维萨影城(王府井店)").isOk());
  auto play = awaitTop<SelectPlayTimeViewController>();
  ASSERT_TRUE(play);
  ASSERT_TRUE(settleUntil([&] { return play->play()->tickets().size() == 1; }));
  EXPECT_FALSE(prompt());
  server->script("getFilmShowTime", standin::MainApiStandin::Scripted::success(platform::Json::object(
                                        {{"showDate", platform::Json::array()}})), 1);
  ASSERT_TRUE(inspector().tap("12月14日").isOk());
  ASSERT_TRUE(settleUntil([&] { return prompt() == SelectPlayTimeViewController::kNoShows; }, 0.1))
      << inspector().render();
  EXPECT_TRUE(play->play()->tickets().empty());
  EXPECT_EQ(play->play()->allBtn().size(), 2u) << "the tabs stay";
  settle(3);

  ASSERT_TRUE(inspector().tap("12月13日").isOk());
  EXPECT_EQ(play->play()->tickets().size(), 1u);
  {
    // The day's shows are gone: the server answers an empty list.
    auto state = standinState<standin::MovieState>();
    platform::Json kept = platform::Json::array();
    for (const auto& show : state->shows) {
      if (show.value("showDate", std::string()) != "2026-12-14") kept.push_back(show);
    }
    state->shows = kept;
  }
  const size_t asked = queriesOf("getFilmShowTime");
  ASSERT_TRUE(inspector().tap("12月14日").isOk());
  ASSERT_TRUE(settleUntil([&] { return queriesOf("getFilmShowTime") == asked + 1; }));
  settle(0.5);
  EXPECT_TRUE(play->play()->tickets().empty());
  EXPECT_FALSE(prompt()) << "an empty list is no missing one";
  // The day's tab takes the touch once the reply has landed (a busy machine may still be reading it).
  ASSERT_TRUE(settleUntil([&] { return inspector().tap("12月13日").isOk(); }));
  ASSERT_TRUE(inspector().tap("12月14日").isOk());
  settle(0.5);
  EXPECT_EQ(queriesOf("getFilmShowTime"), asked + 1) << "the empty day is kept";
  EXPECT_TRUE(play->play()->tickets().empty());
}

// Every city that lists films has cinemas showing them: a film of 上海 is bought there down to a
// show's seat page.
TEST_F(CinemaChoiceTest, AFilmOfAnotherCityReachesAShowOfThatCity) {
  MovieCityStore::store(fixtureCity("310"));
  FilmInfoEntity film;
  {
    auto state = standinState<standin::MovieState>();
    for (const auto& f : state->films) {
      if (f.value("filmId", std::string()) == "F3101") film = FilmInfoEntity::initWithJson(f);
    }
  }
  auto screen = std::make_shared<SelectCinemaViewController>();
  screen->setFilmItem(film);
  services->navigation->push(screen, false);
  ASSERT_TRUE(listed(*screen, 2)) << inspector().render();
  EXPECT_NE(lastPairs("getCinemas").find("cityId=310&filmId=F3101"), std::string::npos) << lastPairs("getCinemas");
  ASSERT_TRUE(inspector().tapCellWithText("申江影城(人民广场店)").isOk());
  auto play = awaitTop<SelectPlayTimeViewController>();
  ASSERT_TRUE(play);
  EXPECT_EQ(play->play()->dateArray(), (std::vector<std::string>{"2026-12-13", "2026-12-14"}));
  ASSERT_EQ(play->play()->tickets().size(), 1u);
  ASSERT_TRUE(inspector().tap(PlayTimeTable::kBuy).isOk());
  auto seats = awaitTop<SelectSeatViewController>();
  ASSERT_TRUE(seats);
  EXPECT_EQ(seats->ticketInfo().showId, "S3101");
  EXPECT_EQ(seats->cinemaInfo().cinemaId, "C3001");
}

TEST_F(CinemaChoiceTest, TheCinemasTabOpensACinemasPageWithItsFilmsAndShows) {
  {
    auto state = standinState<standin::MovieState>();
    state->cities["cityList"][0]["hot"] = "0";
    state->cities["cityList"][0]["cityName"] = "北京市";
  }
  MovieCityStore::store(fixtureCity("110"));
  EXPECT_EQ(CinemaPriceViewController::cityTitle(fixtureCity("110")), "选择影院-北京");
  EXPECT_EQ(CinemaPriceViewController::cityTitle(fixtureCity("310")), "上海");
  auto tab = std::make_shared<CinemaPriceViewController>();
  services->navigation->push(tab, false);
  ASSERT_TRUE(listed(*tab, 10));
  EXPECT_EQ(tab->nav()->titleLabel()->text(), "选择影院-北京");
  EXPECT_EQ(lastPairs("getCinemas").find("filmId"), std::string::npos) << "any film";
  ASSERT_TRUE(inspector().tapCellWithText("朝阳星光影院").isOk());
  auto page = awaitTop<CinemaDetailViewController>();
  ASSERT_TRUE(page);
  EXPECT_EQ(lastPairs("getFilms"), "cinemaId=C2002");
  ASSERT_TRUE(settleUntil([&] { return !page->playTabel()->tickets().empty(); }));
  EXPECT_EQ(page->filmInfo().filmId, "F1001");
  EXPECT_TRUE(DataStatistics::sharedDataStatistics().isPauseUpload());
  EXPECT_EQ(page->thirdRow(), 30 + 55.0);

  // The second poster: its shows; back to the first, nothing asked again.
  const size_t asked = queriesOf("getFilmShowTime");
  ASSERT_TRUE(inspector().tapTag(MovieScrollerView::kNextPosterTag).isOk());
  ASSERT_TRUE(settleUntil([&] {
    const auto& shows = page->playTabel()->tickets();
    return !shows.empty() && shows.front().filmId == "F1002";
  }));
  EXPECT_EQ(page->movie()->title()->text(), "长街灯火");
  ASSERT_TRUE(inspector().tapTag(MovieScrollerView::kPreviousPosterTag).isOk());
  settle(1);
  EXPECT_EQ(queriesOf("getFilmShowTime"), asked + 1);

  // The block unfolds; a show opens its seat page; leaving lifts the statistics pause.
  auto unfold = inspector().tapCell(*page->infoTable()->infoTable(), {0, 0});
  ASSERT_TRUE(unfold.isOk()) << unfold.message() << inspector().render();
  settle(CinemaDetailViewController::kFoldSeconds);
  EXPECT_EQ(page->firstRow(), CinemaDetailViewController::kUnfoldedRow);
  ASSERT_TRUE(inspector().tap(PlayTimeTable::kBuy).isOk());
  auto seats = awaitTop<SelectSeatViewController>();
  ASSERT_TRUE(seats);
  EXPECT_EQ(seats->ticketInfo().showId, "S3003");

  services->navigation->popTo(*tab, false);
  settle(1);
  tab->backButtonPressed();
  settle(1);
  EXPECT_EQ(top(), tab) << "no movie home on the stack: back has nowhere to go";
  EXPECT_FALSE(DataStatistics::sharedDataStatistics().isPauseUpload());
}

}  // namespace
}  // namespace nvx

namespace nvx {
namespace {

// A cinema without films has no page to open.
TEST_F(CinemaChoiceTest, ACinemaWithoutFilmsOpensNoPage) {
  auto tab = std::make_shared<CinemaPriceViewController>();
  services->navigation->push(tab, false);
  ASSERT_TRUE(listed(*tab, 10));
  server->script("getFilms", standin::MainApiStandin::Scripted::success(platform::Json::object(
                                 {{"filmResult", platform::Json::array()}})), 1);
  ASSERT_TRUE(inspector().tapCellWithText("朝阳星光影院").isOk());
  ASSERT_TRUE(settleUntil([&] { return prompt() == platform::Strings::localized("Error_Data"); }, 0.1));
  EXPECT_EQ(top(), tab);
}

// The film page's 购票 opens the cinema choice for that film: the cinemas listed are those that
// show it.
TEST_F(CinemaChoiceTest, TheFilmPagesBuyButtonChoosesCinemasForItsFilm) {
  FilmInfoEntity second;
  {
    auto state = standinState<standin::MovieState>();
    second = FilmInfoEntity::initWithJson(state->films[1]);
  }
  ASSERT_EQ(second.filmId, "F1002");
  auto detail = std::make_shared<DetailMovieViewController>();
  detail->setFilmItem(second);
  services->navigation->push(detail, false);
  settle(0);
  ASSERT_TRUE(inspector().tap(platform::Strings::localized("购票")).isOk()) << inspector().render();
  auto choice = awaitTop<SelectCinemaViewController>();
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->filmItem().filmId, "F1002");
  EXPECT_EQ(choice->title(), "长街灯火");
  ASSERT_TRUE(listed(*choice, 1));
  EXPECT_EQ(choice->cinemasListLoc()[0].cinemaId, "C2002") << "the one cinema showing it";
  EXPECT_NE(lastPairs("getCinemas").find("&filmId=F1002"), std::string::npos) << lastPairs("getCinemas");
}

// The buying help is the same page under the same title from the film page and the cinema choice.
TEST_F(CinemaChoiceTest, TheBuyingHelpIsOnePageFromTheFilmAndTheCinemaChoice) {
  std::vector<std::string> addresses;
  auto detail = std::make_shared<DetailMovieViewController>();
  detail->setFilmItem(film());
  services->navigation->push(detail, false);
  settle(0);
  auto choice = openChoice();
  ASSERT_TRUE(listed(*choice, 10));
  for (const std::shared_ptr<platform::ui::ViewController>& from : {std::static_pointer_cast<platform::ui::ViewController>(choice),
                                                                    std::static_pointer_cast<platform::ui::ViewController>(detail)}) {
    services->navigation->popTo(*from, false);
    settle(1);
    const int tag = from == choice ? SelectCinemaViewController::kHelpButtonTag : DetailMovieViewController::kHelpButtonTag;
    ASSERT_TRUE(inspector().tapTag(tag).isOk()) << inspector().render();
    auto help = awaitTop<TicketHelpViewController>();
    ASSERT_TRUE(help);
    EXPECT_EQ(help->title(), TicketHelpViewController::kTitle);
    addresses.push_back(help->remoteUrl());
  }
  ASSERT_EQ(addresses.size(), 2u);
  EXPECT_EQ(addresses[0], addresses[1]);
  EXPECT_TRUE(addresses[0].ends_with("//nvxmbl/html/movie_help.html")) << addresses[0];
  EXPECT_TRUE(addresses[0].starts_with("https://")) << "the service's own page, verified";
}

}  // namespace
}  // namespace nvx

namespace nvx {
namespace {

class CinemaPageTest : public CinemaChoiceTest {
 protected:
  std::shared_ptr<CinemaDetailViewController> openPage(const std::string& cinemaId) {
    CinemaInfoEntity cinema;
    std::vector<FilmInfoEntity> films;
    {
      auto state = standinState<standin::MovieState>();
      for (const auto& c : state->cinemas) {
        if (c.value("cinemaId", std::string()) == cinemaId) cinema = CinemaInfoEntity::initWithJson(c);
      }
      for (const auto& f : state->films) films.push_back(FilmInfoEntity::initWithJson(f));
    }
    auto page = std::make_shared<CinemaDetailViewController>();
    page->setCinemaInfo(cinema);
    page->setHotMovies(films);
    services->navigation->push(page, false);
    return page;
  }
  static std::vector<std::string> listedShows(const CinemaDetailViewController& page) {
    std::vector<std::string> ids;
    for (const auto& show : page.playTabel()->tickets()) ids.push_back(show.showId);
    return ids;
  }
  // Taps a date tab and waits until the list has settled on ids.
  bool tapDay(const CinemaDetailViewController& page, const char* tab, const std::vector<std::string>& ids) {
    EXPECT_TRUE(inspector().tap(tab).isOk()) << inspector().render();
    return settleUntil([&] { return listedShows(page) == ids; });
  }
};

// Each tab lists its own day's shows, whether they came with the film's first reply (which holds
// every day's), from the day's own reply or from what the page stored of either: a day already
// seen is not asked again, and a show is bought under the day it is on.
TEST_F(CinemaPageTest, EachDateTabListsItsOwnDaysShowsFromTheRepliesAndTheStore) {
  auto page = openPage("C2001");
  ASSERT_TRUE(settleUntil([&] { return listedShows(*page) == std::vector<std::string>{"S3001"}; }))
      << inspector().render();
  EXPECT_EQ(lastPairs("getFilmShowTime"), "filmId=F1001&cinemaId=C2001");
  ASSERT_EQ(page->playTabel()->allBtn().size(), 2u);
  const size_t asked = queriesOf("getFilmShowTime");

  ASSERT_TRUE(tapDay(*page, "12月14日", {"S3002"}));
  EXPECT_EQ(lastPairs("getFilmShowTime"), "filmId=F1001&cinemaId=C2001&showDate=2026-12-14");
  ASSERT_TRUE(tapDay(*page, "12月13日", {"S3001"})) << "the first day's own shows, not the whole first reply";
  ASSERT_TRUE(tapDay(*page, "12月14日", {"S3002"}));
  settle(1);
  EXPECT_EQ(queriesOf("getFilmShowTime"), asked + 1) << "each day asked once";
  EXPECT_EQ(page->thirdRow(), 30 + 55.0);

  // Back on the first day, its one show is bought as that day's.
  ASSERT_TRUE(tapDay(*page, "12月13日", {"S3001"}));
  ASSERT_TRUE(inspector().tap(PlayTimeTable::kBuy).isOk());
  auto seats = awaitTop<SelectSeatViewController>();
  ASSERT_TRUE(seats);
  EXPECT_EQ(seats->ticketInfo().showId, "S3001");
  EXPECT_EQ(seats->ticketInfo().showDate, "2026-12-13");
}

// A swipe of the posters that comes to rest on the film it started from keeps the day chosen
// under it; only another film centred lists its first day.
TEST_F(CinemaPageTest, APosterSwipeBackToItsOwnPageKeepsTheDayChosen) {
  auto page = openPage("C2001");
  ASSERT_TRUE(settleUntil([&] { return listedShows(*page) == std::vector<std::string>{"S3001"}; }));
  ASSERT_TRUE(tapDay(*page, "12月14日", {"S3002"}));
  const size_t asked = queriesOf("getFilmShowTime");
  ASSERT_TRUE(page->movie()->hFlowView()->scrollTo({0, 0}));
  settle(1);
  EXPECT_EQ(listedShows(*page), std::vector<std::string>{"S3002"});
  ASSERT_EQ(page->playTabel()->allBtn().size(), 2u);
  EXPECT_FALSE(page->playTabel()->allBtn()[1]->isEnabled()) << "the day chosen stays chosen";
  EXPECT_EQ(queriesOf("getFilmShowTime"), asked);
}

// A day whose shows cannot be had says why and keeps the tabs, so that the user can choose it
// again (it is asked again) or another day; a film that cannot be had empties the list and its
// tabs.
TEST_F(CinemaPageTest, ADayThatFailsKeepsTheTabsAndIsAskedAgain) {
  auto page = openPage("C2001");
  ASSERT_TRUE(settleUntil([&] { return listedShows(*page) == std::vector<std::string>{"S3001"}; }));
  const size_t asked = queriesOf("getFilmShowTime");
  server->script("getFilmShowTime", standin::MainApiStandin::Scripted::error("9999", "查询失败"), 1);
  ASSERT_TRUE(inspector().tap("12月14日").isOk());
  ASSERT_TRUE(settleUntil([&] { return prompt() == "查询失败"; }, 0.1));
  EXPECT_TRUE(page->playTabel()->tickets().empty());
  EXPECT_EQ(page->playTabel()->allBtn().size(), 2u) << "the tabs stay";
  EXPECT_FALSE(page->playTabel()->allBtn()[1]->isEnabled()) << "the day chosen";
  settle(3);

  // A day answered without shows says so, and keeps the tabs too.
  server->script("getFilmShowTime", standin::MainApiStandin::Scripted::success(platform::Json::object(
                                        {{"show", platform::Json::array()}, {"showDate", platform::Json::array()}})), 1);
  ASSERT_TRUE(tapDay(*page, "12月13日", {"S3001"}));
  ASSERT_TRUE(inspector().tap("12月14日").isOk());
  ASSERT_TRUE(settleUntil([&] { return prompt() == CinemaDetailViewController::kNoShows; }, 0.1));
  EXPECT_EQ(page->playTabel()->allBtn().size(), 2u);
  settle(3);

  // Neither was stored: the day is asked again and lists its show (the stand-in records only this
  // last query: the scripted answers stood in for its route).
  ASSERT_TRUE(tapDay(*page, "12月13日", {"S3001"}));
  ASSERT_TRUE(tapDay(*page, "12月14日", {"S3002"}));
  EXPECT_EQ(queriesOf("getFilmShowTime"), asked + 1);

  // The next film's shows fail: no tabs, nothing listed.
  server->script("getFilmShowTime", standin::MainApiStandin::Scripted::error("9999", "影片查询失败"), 1);
  ASSERT_TRUE(page->movie()->hFlowView()->scrollTo({MovieScrollerView::kPageWidth, 0}));
  ASSERT_TRUE(settleUntil([&] { return prompt() == "影片查询失败"; }, 0.1));
  EXPECT_TRUE(page->playTabel()->tickets().empty());
  EXPECT_TRUE(page->playTabel()->allBtn().empty());
}

// A film whose shows come without any day has no tab to list them under: the page says there are
// no shows and leaves nothing to buy, not the last film's shows under the new film's poster.
TEST_F(CinemaPageTest, AFilmWhoseShowsComeWithoutDaysLeavesNoOtherFilmsShowToBuy) {
  auto page = openPage("C2001");
  ASSERT_TRUE(settleUntil([&] { return listedShows(*page) == std::vector<std::string>{"S3001"}; }));
  platform::Json undated;
  {
    auto state = standinState<standin::MovieState>();
    undated = *state->show("S3004");
  }
  undated.erase("showDate");
  server->script("getFilmShowTime", standin::MainApiStandin::Scripted::success(platform::Json::object(
                                        {{"show", platform::Json::array({undated})}, {"showDate", platform::Json::array()}})), 1);
  ASSERT_TRUE(page->movie()->hFlowView()->scrollTo({MovieScrollerView::kPageWidth, 0}));
  ASSERT_TRUE(settleUntil([&] { return prompt() == CinemaDetailViewController::kNoShows; }, 0.1)) << inspector().render();
  EXPECT_EQ(page->filmInfo().filmId, "F1002");
  EXPECT_TRUE(page->playTabel()->tickets().empty()) << "not 星河归途's show";
  EXPECT_TRUE(page->playTabel()->allBtn().empty());
  settle(CinemaDetailViewController::kFoldSeconds);
  EXPECT_EQ(page->thirdRow(), 30.0);
  EXPECT_FALSE(inspector().tap(PlayTimeTable::kBuy).isOk()) << inspector().render();
  settle(3);

  // Back to the film and again to this one: each shows what it has, this one from its store.
  ASSERT_TRUE(page->movie()->hFlowView()->scrollTo({0, 0}));
  ASSERT_TRUE(settleUntil([&] { return listedShows(*page) == std::vector<std::string>{"S3001"}; }));
  ASSERT_TRUE(page->movie()->hFlowView()->scrollTo({MovieScrollerView::kPageWidth, 0}));
  ASSERT_TRUE(settleUntil([&] { return page->playTabel()->tickets().empty() && page->filmInfo().filmId == "F1002"; }));
  EXPECT_EQ(prompt(), CinemaDetailViewController::kNoShows);
  EXPECT_FALSE(inspector().tap(PlayTimeTable::kBuy).isOk());
}

// The film left while its shows were on their way: they are kept for it, not listed (and sold)
// under the film now centred.
TEST_F(CinemaPageTest, ShowsOfAFilmThePagerLeftAreNotListedUnderTheNextOne) {
  auto page = openPage("C2002");
  ASSERT_TRUE(settleUntil([&] { return listedShows(*page) == std::vector<std::string>{"S3003"}; }));
  server->script("getFilmShowTime", standin::MainApiStandin::Scripted::heldReply(), 1);
  ASSERT_TRUE(page->movie()->hFlowView()->scrollTo({MovieScrollerView::kPageWidth, 0}));
  ASSERT_TRUE(settleUntil([&] { return server->http().heldCount() == 1; }));
  ASSERT_TRUE(page->movie()->hFlowView()->scrollTo({0, 0}));
  settle(0);
  EXPECT_EQ(page->filmInfo().filmId, "F1001");
  const size_t asked = queriesOf("getFilmShowTime");
  server->http().releaseHeld();
  // The server has answered and the page has had the answer: its progress indicator is gone.
  ASSERT_TRUE(settleUntil([&] {
    return queriesOf("getFilmShowTime") == asked + 1 && platform::ui::Hud::on(*services->mainWindow).empty();
  }));
  settle(1);
  EXPECT_EQ(listedShows(*page), std::vector<std::string>{"S3003"}) << "not 长街灯火's show";
  EXPECT_FALSE(prompt());

  // Its shows were kept: centred again, it lists them without asking.
  ASSERT_TRUE(page->movie()->hFlowView()->scrollTo({MovieScrollerView::kPageWidth, 0}));
  ASSERT_TRUE(settleUntil([&] { return listedShows(*page) == std::vector<std::string>{"S3004"}; }));
  EXPECT_EQ(queriesOf("getFilmShowTime"), asked + 1);
}

// The cinema block unfolds and folds back on each tap of its name; unfolded, its phone offers to
// call the number the cinema's phone text begins with, never the text as it stands.
TEST_F(CinemaPageTest, TheCinemaBlockFoldsBackAndItsPhoneOffersTheNumberOnly) {
  {
    auto state = standinState<standin::MovieState>();
    for (auto& cinema : state->cinemas) {
      if (cinema.value("cinemaId", std::string()) == "C2001") cinema["tel"] = "010-65000001/65000002 转售票处";
    }
  }
  auto page = openPage("C2001");
  ASSERT_TRUE(settleUntil([&] { return !page->playTabel()->tickets().empty(); }));
  auto block = page->infoTable();
  for (const bool unfolded : {true, false, true}) {
    SCOPED_TRACE(unfolded);
    ASSERT_TRUE(inspector().tapCell(*block->infoTable(), {0, 0}).isOk());
    settle(CinemaDetailViewController::kFoldSeconds);
    EXPECT_EQ(block->isDetail(), unfolded);
    EXPECT_EQ(page->firstRow(), unfolded ? CinemaDetailViewController::kUnfoldedRow : CinemaDetailViewController::kFoldedRow);
    EXPECT_EQ(block->infoTable()->numberOfRows(0), unfolded ? 2 : 1);
    EXPECT_EQ(static_cast<bool>(inspector().byText("010-65000001/65000002 转售票处")), unfolded);
  }
  ASSERT_TRUE(inspector().tapTag(CinemaInfoTable::kPhoneButtonTag).isOk());
  auto sheet = inspector().topSheet();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->title(), "010-65000001");
  ASSERT_TRUE(inspector().chooseInSheet("取消").isOk());
}

TEST_F(CinemaPageTest, TheShowListGrowsWithItsShowsAndAFilmWithoutShowsSaysSo) {
  {
    auto state = standinState<standin::MovieState>();
    for (int i = 0; i < 4; ++i) {
      platform::Json show = *state->show("S3001");
      show["showId"] = "S50" + std::to_string(i);
      state->shows.push_back(show);
    }
    platform::Json odd = *state->show("S3002");
    odd["showId"] = "S5099";
    odd["showDate"] = "明天";   // not "yyyy-MM-dd": its tab shows it as sent
    state->shows.push_back(odd);
  }
  auto page = openPage("C2001");
  ASSERT_TRUE(settleUntil([&] { return page->playTabel()->tickets().size() == 5; }));
  settle(CinemaDetailViewController::kFoldSeconds);
  EXPECT_EQ(page->thirdRow(), 305.0) << "five shows of 55 pt under the 30-pt tabs";
  EXPECT_TRUE(inspector().byText("明天")) << "a day not written yyyy-MM-dd stands as sent";

  // 长街灯火 is not shown in this cinema.
  ASSERT_TRUE(page->movie()->hFlowView()->scrollTo({MovieScrollerView::kPageWidth, 0}));
  ASSERT_TRUE(settleUntil([&] { return prompt() == CinemaDetailViewController::kNoShows; }, 0.1));
  EXPECT_TRUE(page->playTabel()->tickets().empty());
  EXPECT_TRUE(page->playTabel()->allBtn().empty());
}

TEST_F(CinemaChoiceTest, OfflineTheCinemasTabOpensNoCityChoice) {
  auto tab = std::make_shared<CinemaPriceViewController>();
  services->navigation->push(tab, false);
  ASSERT_TRUE(listed(*tab, 10));
  platform::Reachability::setNetworkStatus(platform::NetworkStatus::NotReachable);
  settle(2);
  tab->chooseCity();
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->title(), "网络错误");
  EXPECT_FALSE(chooser());
}

}  // namespace
}  // namespace nvx
