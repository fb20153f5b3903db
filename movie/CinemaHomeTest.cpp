// The movie home and its city chooser as a user goes them: the first start without a city, the
// located and hot cities, the films of a city in the list and the pager, the prompts of a city
// without films and of a phone without Wi-Fi, the tool bar, and what the chooser stores.
#include <gtest/gtest.h>

#include "app/ui/AsynImageView.h"
#include "movie/CinemaViewController.h"
#include "movie/DetailMovieViewController.h"
#include "movie/MovieTableViewController.h"
#include "movie/SelectCinemaViewController.h"
#include "movie/testing/MovieBrowseFixture.h"
#include "platform/device/Device.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextMetrics.h"

namespace nvx {
namespace {

using platform::Json;
using platform::LocationSimulator;
using platform::NetworkStatus;
using platform::Reachability;

class CinemaHomeTest : public testing::MovieBrowseFixture {
 protected:
  std::shared_ptr<CinemaViewController> openHome() {
    auto home = std::make_shared<CinemaViewController>();
    services->navigation->push(home, false);
    settle(0);
    return home;
  }
  // The home with the stored city's films listed.
  std::shared_ptr<CinemaViewController> homeIn(const std::string& cityId) {
    MovieCityStore::store(fixtureCity(cityId));
    auto home = openHome();
    EXPECT_TRUE(settleUntil([&] { return !home->movieArray().empty(); })) << inspector().render();
    settle(2);
    return home;
  }
  // The home in the city with its films in the pager.
  std::shared_ptr<CinemaViewController> pagerIn(const std::string& cityId) {
    auto home = homeIn(cityId);
    home->changeMode();
    settle(CinemaViewController::kSwitchSeconds);
    EXPECT_TRUE(home->isPagerShown());
    return home;
  }
  std::shared_ptr<CinemaCitiesViewController> awaitChooserList() {
    std::shared_ptr<CinemaCitiesViewController> shown;
    EXPECT_TRUE(settleUntil([&] {
      shown = chooser();
      return shown && !shown->charactorArray().empty();
    })) << inspector().render();
    return shown;
  }
  // The picture view of the pager's page n, or nothing while that page is not built.
  static std::shared_ptr<AsynImageView> pagePoster(const CinemaViewController& home, int page) {
    for (const auto& view : home.movieScrol()->subviews()) {
      auto poster = std::dynamic_pointer_cast<AsynImageView>(view);
      if (poster && poster->tag() == page) return poster;
    }
    return nullptr;
  }
  std::string posterOf(const std::string& filmId, bool large = true) const {
    return server->apiBaseAddress() + standin::MovieState::posterPath(filmId, large);
  }
  // Whether the view shows the film's own poster as the stand-in serves it (each film's has a
  // size of its own), not another film's nor the placeholder.
  bool showsPosterOf(const AsynImageView& view, const std::string& filmId, bool large = true) {
    const auto served = standinState<standin::MovieState>()->posterSize(filmId, large);
    const auto& shown = view.image();
    return served && shown && shown->name.empty() && shown->pixelWidth() == served->width &&
           shown->pixelHeight() == served->height;
  }
  // The pager's page n shows the film's poster once it has loaded.
  bool pageShows(const CinemaViewController& home, int page, const std::string& filmId) {
    return settleUntil([&] {
      auto poster = pagePoster(home, page);
      return poster && showsPosterOf(*poster, filmId);
    });
  }
  // The stored city becomes cityId and the home, shown again, loads its films.
  void changeCity(CinemaViewController& home, const std::string& cityId, const std::string& firstFilmId) {
    MovieCityStore::store(fixtureCity(cityId));
    home.viewWillAppear(false);
    EXPECT_TRUE(settleUntil([&] { return !home.movieArray().empty() && home.movieArray()[0].filmId == firstFilmId; }))
        << inspector().render();
    settle(1);
  }
  static std::vector<std::string> sectionNames(const CinemaCitiesViewController& cities, const std::string& key) {
    std::vector<std::string> names;
    auto it = cities.cityDic().find(key);
    if (it != cities.cityDic().end()) {
      for (const auto& city : it->second) names.push_back(city.cityName);
    }
    return names;
  }
};

TEST(MovieCityTitle, HotCitiesReadWhatIsOnWithoutShi) {
  struct Case {
    std::optional<std::string> hot;
    std::string name;
    std::string title;
  };
  const Case cases[] = {
      {"0", "北京市", "正在热映-北京"},
      {std::nullopt, "市中市", "正在热映-中"},   // no "hot" reads as 0
      {"x1", "上海", "正在热映-上海"},             // nor text that does not begin with digits
      {"1", "广州市", "广州市"},
      {"12abc", "深圳", "深圳"},
  };
  for (const Case& c : cases) {
    FilmCityEntity city;
    city.cityName = c.name;
    if (c.hot) city.hot = *c.hot;
    EXPECT_EQ(MovieCityStore::cityTitle(city), c.title) << c.name;
  }
  EXPECT_EQ(MovieCityStore::cityTitle(std::nullopt), "正在热映-");
}

TEST_F(CinemaHomeTest, AFirstStartChoosesTheLocatedCityAndThenListsItsFilms) {
  auto home = openHome();
  EXPECT_EQ(home->nav()->titleLabel()->text(), "正在热映-");
  auto cities = awaitChooserList();
  ASSERT_TRUE(cities);
  EXPECT_EQ(lastPairs("getFilmCitys"), "cityName=%E5%8C%97%E4%BA%AC%E5%B8%82") << "the located name is sent";
  // The server's match first, the hot city, then the lettered ones in the server's order.
  EXPECT_EQ(cities->charactorArray(), (std::vector<std::string>{"定位", "热门", "B", "S"}));
  EXPECT_EQ(sectionNames(*cities, "定位"), std::vector<std::string>{"北京"});
  EXPECT_EQ(sectionNames(*cities, "热门"), std::vector<std::string>{"广州"});

  ASSERT_TRUE(inspector().tapCell(*cities->cityTable(), {0, 0}).isOk());
  settle(1);
  ASSERT_TRUE(MovieCityStore::storedCity()) << "stored";
  ASSERT_FALSE(chooser()) << "dismissed";
  ASSERT_TRUE(settleUntil([&] { return !chooser() && !home->movieArray().empty(); })) << inspector().render();
  EXPECT_EQ(MovieCityStore::storedCity()->cityId, "110");
  EXPECT_EQ(home->nav()->titleLabel()->text(), "北京");
  EXPECT_EQ(lastPairs("getFilms"), "cityId=110") << "the whole list, unpaged";
  ASSERT_TRUE(home->filmListViewController());
  EXPECT_EQ(home->filmListViewController()->filmTickets().size(), 2u);
  EXPECT_FALSE(home->isPagerShown()) << "the list is the starting mode";
  EXPECT_TRUE(home->scrollTitleView()->isHidden());
  EXPECT_EQ(home->totalPageLabel()->text(), "2");
  EXPECT_NE(inspector().byText("上映时间：2026年12月01日"), nullptr) << inspector().render();

  // Coming back to the home with the same city asks nothing again.
  const size_t asked = queriesOf("getFilms");
  home->viewWillAppear(false);
  settle(1);
  EXPECT_EQ(queriesOf("getFilms"), asked);
}

TEST_F(CinemaHomeTest, ACityWithoutFilmsSaysSoOncePerChoice) {
  standinState<standin::MovieState>()->films = Json::array();
  auto home = openHome();   // no city: the chooser opens
  auto cities = awaitChooserList();
  ASSERT_TRUE(cities);
  ASSERT_TRUE(inspector().tapCell(*cities->cityTable(), {1, 0}).isOk());   // 广州
  ASSERT_TRUE(settleUntil([&] { return prompt() == CinemaViewController::kNoFilms; }));
  EXPECT_EQ(home->totalPageLabel()->text(), "0");
  EXPECT_EQ(home->currentPageLabel()->text(), "0");
  EXPECT_EQ(home->nav()->titleLabel()->text(), "正在热映-广州");
  settle(3);
  ASSERT_FALSE(prompt());

  // The same city chosen again: the prompt once, without a new request.
  const size_t asked = queriesOf("getFilms");
  home->chooseCity();
  cities = awaitChooserList();
  ASSERT_TRUE(cities);
  ASSERT_TRUE(inspector().tapCell(*cities->cityTable(), {1, 0}).isOk());
  ASSERT_TRUE(settleUntil([&] { return !chooser(); }));
  EXPECT_EQ(prompt(), CinemaViewController::kNoFilms);
  EXPECT_FALSE(home->isFromCitySelect());
  settle(3);
  home->viewWillAppear(false);
  settle(0);
  EXPECT_FALSE(prompt()) << "once per choice";
  EXPECT_EQ(queriesOf("getFilms"), asked);
}

TEST_F(CinemaHomeTest, OfflineTheChooserDoesNotOpen) {
  Reachability::setNetworkStatus(NetworkStatus::NotReachable);
  openHome();
  settle(1);
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->title(), CinemaViewController::kChooserOfflineTitle);
  EXPECT_EQ(alert()->message(), CinemaViewController::kChooserOfflineMessage);
  EXPECT_FALSE(chooser());
}

TEST_F(CinemaHomeTest, ThePagerGrowsOnePageAheadAndItsBuyAreaBuys) {
  using Drag = platform::ui::Inspector::Drag;
  auto home = homeIn("110");
  // In the list mode the list lies over the pager: a finger's sideways drag finds no page.
  EXPECT_FALSE(inspector().drag(Drag::Left).isOk());
  EXPECT_EQ(home->movieScrol()->contentOffset().x, 0);
  home->changeMode();
  EXPECT_TRUE(home->filmListViewController());
  // A second tap while the flip runs is ignored.
  home->changeMode();
  settle(CinemaViewController::kSwitchSeconds);
  ASSERT_TRUE(home->isPagerShown());
  EXPECT_FALSE(home->scrollTitleView()->isHidden());
  const double W = home->view()->frame().width;
  EXPECT_EQ(home->movieScrol()->contentSize().width, 2 * W) << "page 0 built and the next one ahead";
  EXPECT_FALSE(pagePoster(*home, 1));
  // A user's drag to the left: the pager builds the page coming in and shows its film.
  ASSERT_TRUE(inspector().drag(Drag::Left).isOk()) << inspector().render();
  EXPECT_EQ(home->movieScrol()->contentOffset().x, W);
  EXPECT_TRUE(pagePoster(*home, 1));
  EXPECT_EQ(home->currentPageLabel()->text(), "2");
  EXPECT_EQ(home->titleLabel()->text(), "长街灯火");
  EXPECT_EQ(home->movieScrol()->contentSize().width, 2 * W) << "no film beyond the second";
  EXPECT_FALSE(inspector().drag(Drag::Left).isOk()) << "the last page";
  ASSERT_TRUE(inspector().drag(Drag::Right).isOk());
  EXPECT_EQ(home->currentPageLabel()->text(), "1");
  EXPECT_EQ(home->titleLabel()->text(), "星河归途");
  ASSERT_TRUE(inspector().drag(Drag::Left).isOk());
  EXPECT_EQ(home->currentPageLabel()->text(), "2");

  // A tap on the page opens the film with its full details, titled as the home.
  ASSERT_TRUE(inspector().tapTag(CinemaViewController::kPageButtonTag + 1).isOk());
  std::shared_ptr<DetailMovieViewController> detail;
  ASSERT_TRUE(settleUntil([&] { return (detail = std::dynamic_pointer_cast<DetailMovieViewController>(top())) != nullptr; }));
  EXPECT_EQ(lastPairs("getFilmInfo"), "filmId=F1002");
  EXPECT_EQ(detail->title(), "北京");
  EXPECT_EQ(detail->filmItem().director, "陈导");
  // The server's forms as the page reads them: its date and time, names by "/", lines by "<br/>".
  EXPECT_EQ(detail->showtimeLable()->text(), "2026-11-20");
  EXPECT_EQ(detail->starringLable()->text(), "孙主演、钱主演");
  EXPECT_EQ(detail->introductionView()->text(), "老城一条街的故事。\n一个夏天。");
  // The poster loads in the background: the page shows the default picture meanwhile.
  EXPECT_EQ(detail->movieView()->urlString(), posterOf("F1002", false));
  EXPECT_EQ(detail->movieView()->defaultImageName(), DetailMovieViewController::kDefaultPoster);

  // The title bar's buy area buys the film of the page shown.
  services->navigation->pop(false);
  settle(1);
  ASSERT_TRUE(inspector().tap(CinemaViewController::kBuyTitle).isOk()) << inspector().render();
  auto choice = std::dynamic_pointer_cast<SelectCinemaViewController>(top());
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->filmItem().filmId, "F1002");
}

// A load replaces every page of the pager: after a city change each page shows and buys the new
// city's film, and a page is built (its poster asked for) only when the user reaches it.
TEST_F(CinemaHomeTest, AfterACityChangeThePagerShowsAndBuysThatCitysFilms) {
  auto home = pagerIn("110");
  ASSERT_TRUE(home->isPagerShown());
  const double W = home->view()->frame().width;
  ASSERT_TRUE(pagePoster(*home, 0));
  EXPECT_EQ(pagePoster(*home, 0)->urlString(), posterOf("F1001"));
  EXPECT_FALSE(pagePoster(*home, 1)) << "the second page waits until it is reached";
  ASSERT_TRUE(home->movieScrol()->scrollTo({W, 0}));
  ASSERT_TRUE(pagePoster(*home, 1));
  EXPECT_EQ(pagePoster(*home, 1)->urlString(), posterOf("F1002"));

  // 上海 shows three films: its own first, then 北京's first, then another of its own.
  changeCity(*home, "310", "F3101");
  EXPECT_TRUE(home->isPagerShown()) << "a reload keeps the mode";
  EXPECT_EQ(home->movieScrol()->contentOffset().x, 0);
  EXPECT_EQ(home->totalPageLabel()->text(), "3");
  EXPECT_EQ(home->currentPageLabel()->text(), "1");
  EXPECT_EQ(home->titleLabel()->text(), "海上明月");
  ASSERT_TRUE(pagePoster(*home, 0));
  EXPECT_EQ(pagePoster(*home, 0)->urlString(), posterOf("F3101"));
  EXPECT_FALSE(pagePoster(*home, 1)) << "the last city's second page went with it";
  const struct {
    std::string filmId;
    std::string name;
  } shanghai[] = {{"F3101", "海上明月"}, {"F1001", "星河归途"}, {"F3102", "弄堂晨光"}};
  for (int page = 1; page < 3; ++page) {
    ASSERT_TRUE(home->movieScrol()->scrollTo({W * page, 0}));
    ASSERT_TRUE(pagePoster(*home, page)) << page;
    EXPECT_EQ(pagePoster(*home, page)->urlString(), posterOf(shanghai[page].filmId));
    EXPECT_EQ(home->titleLabel()->text(), shanghai[page].name);
  }
  EXPECT_EQ(home->movieScrol()->contentSize().width, 3 * W) << "no page beyond the city's films";
  // The page shown opens, and buys, its own film.
  ASSERT_TRUE(inspector().tapTag(CinemaViewController::kPageButtonTag + 2).isOk()) << inspector().render();
  ASSERT_TRUE(settleUntil([&] { return std::dynamic_pointer_cast<DetailMovieViewController>(top()) != nullptr; }));
  EXPECT_EQ(lastPairs("getFilmInfo"), "filmId=F3102");
  services->navigation->pop(false);
  settle(1);
  ASSERT_TRUE(inspector().tap(CinemaViewController::kBuyTitle).isOk()) << inspector().render();
  auto choice = std::dynamic_pointer_cast<SelectCinemaViewController>(top());
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->filmItem().filmId, "F3102");
  services->navigation->pop(false);
  ASSERT_TRUE(settleUntil([&] { return !prompt(); }));

  // Back in 北京, of fewer films: its first film on page 0, the third page gone, nothing to drag to
  // beyond the second.
  changeCity(*home, "110", "F1001");
  EXPECT_EQ(home->totalPageLabel()->text(), "2");
  ASSERT_TRUE(pagePoster(*home, 0));
  EXPECT_EQ(pagePoster(*home, 0)->urlString(), posterOf("F1001"));
  EXPECT_EQ(home->titleLabel()->text(), "星河归途");
  for (int page = 1; page < 3; ++page) EXPECT_FALSE(pagePoster(*home, page)) << page;
  EXPECT_FALSE(inspector().tapTag(CinemaViewController::kPageButtonTag + 2).isOk());
  ASSERT_TRUE(home->movieScrol()->scrollTo({W, 0}));
  ASSERT_TRUE(pagePoster(*home, 1));
  EXPECT_EQ(pagePoster(*home, 1)->urlString(), posterOf("F1002"));
  EXPECT_EQ(home->movieScrol()->contentSize().width, 2 * W);
}

// What the pager and the list show is each film's own poster as the world serves it: after a
// change of city no page shows the last city's picture, and back in the first city its own come
// back (from the picture cache).
TEST_F(CinemaHomeTest, EachPageAndRowShowsItsOwnFilmsPosterAcrossCityChanges) {
  auto home = pagerIn("110");
  ASSERT_TRUE(home->isPagerShown());
  const double W = home->view()->frame().width;
  EXPECT_TRUE(pageShows(*home, 0, "F1001")) << inspector().render();
  ASSERT_TRUE(home->movieScrol()->scrollTo({W, 0}));
  EXPECT_TRUE(pageShows(*home, 1, "F1002"));

  changeCity(*home, "310", "F3101");
  EXPECT_TRUE(pageShows(*home, 0, "F3101")) << "not 北京's first poster";
  for (const auto& [page, filmId] : std::vector<std::pair<int, std::string>>{{1, "F1001"}, {2, "F3102"}}) {
    ASSERT_TRUE(home->movieScrol()->scrollTo({W * page, 0}));
    EXPECT_TRUE(pageShows(*home, page, filmId)) << page;
  }
  // The list's rows show the small posters of the same films, in the same order.
  auto list = home->filmListViewController()->movieTable();
  const std::vector<std::string> shanghai = {"F3101", "F1001", "F3102"};
  EXPECT_TRUE(settleUntil([&] {
    const auto cells = list->visibleCells();
    if (cells.size() != shanghai.size()) return false;
    for (size_t row = 0; row < cells.size(); ++row) {
      auto cell = std::dynamic_pointer_cast<MovieCell>(cells[row]);
      if (!cell || !showsPosterOf(*cell->picture(), shanghai[row], false)) return false;
    }
    return true;
  })) << inspector().render();

  changeCity(*home, "110", "F1001");
  EXPECT_TRUE(pageShows(*home, 0, "F1001")) << "not 上海's first poster";
}

TEST_F(CinemaHomeTest, AHomeLeftBeforeItsFilmsCameHearsNothingOfThem) {
  MovieCityStore::store(fixtureCity("110"));
  std::weak_ptr<CinemaViewController> gone;
  {
    auto home = openHome();
    gone = home;
    services->navigation->pop(false);
  }
  ASSERT_TRUE(settleUntil([&] { return queriesOf("getFilms") == 1 && !prompt(); }));
  settle(2);
  EXPECT_TRUE(gone.expired());
  EXPECT_EQ(top(), services->screen);
}

TEST_F(CinemaHomeTest, OnMobileDataTheWifiQuestionComesOncePerProcess) {
  auto home = homeIn("110");
  home->changeMode();
  settle(CinemaViewController::kSwitchSeconds);
  Reachability::setNetworkStatus(NetworkStatus::ReachableViaWWAN);
  MovieCityStore::store(fixtureCity("310"));
  home->viewWillAppear(false);
  ASSERT_TRUE(settleUntil([&] { return alert() != nullptr; }));
  EXPECT_EQ(alert()->message(), CinemaViewController::kMobileMessage);
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  settle(CinemaViewController::kSwitchSeconds);
  EXPECT_FALSE(home->isPagerShown()) << "确定 shows the list";

  home->changeMode();
  settle(CinemaViewController::kSwitchSeconds);
  MovieCityStore::store(fixtureCity("110"));
  home->viewWillAppear(false);
  settle(2);
  EXPECT_FALSE(alert()) << "asked once per process";
  EXPECT_TRUE(home->isPagerShown()) << "a reload keeps the mode";
}

// A city chosen while the mode switch still runs, its films coming before the switch has ended:
// once it has ended the title bar is the one of the mode it ended in, shown over the pager with
// the new city's first film and count, hidden over the list.
TEST_F(CinemaHomeTest, FilmsThatComeDuringAModeSwitchShowTheBarOfTheModeItEndsIn) {
  // Runs what is ready and the replies of the network as they come, the clock standing still.
  const auto soon = [&](const std::function<bool()>& pred) {
    return await([&] {
      platform::RunLoop::main().runUntilIdle();
      return pred();
    });
  };
  for (const bool toPager : {true, false}) {
    SCOPED_TRACE(toPager ? "to the pager" : "to the list");
    auto home = toPager ? homeIn("110") : pagerIn("110");
    const auto switchStarted = platform::clock().now();
    ASSERT_TRUE(inspector().tapImage(toPager ? "yp_mode_view.png" : "yp_mode_list.png").isOk()) << inspector().render();
    // The title, 北京, opens the city choice.
    ASSERT_TRUE(inspector().tapControl(*home->nav()->titleButton()).isOk()) << inspector().render();
    ASSERT_TRUE(soon([&] { return chooser() && !chooser()->charactorArray().empty(); })) << inspector().render();
    settle(platform::ui::ViewController::kTransitionSeconds);
    ASSERT_TRUE(inspector().tapCellWithText("上海").isOk()) << inspector().render();
    ASSERT_TRUE(soon([&] { return !home->movieArray().empty() && home->movieArray()[0].filmId == "F3101"; }))
        << inspector().render();
    ASSERT_LT(platform::clock().now() - switchStarted, platform::secs(CinemaViewController::kSwitchSeconds))
        << "the films came while the switch ran";

    settle(CinemaViewController::kSwitchSeconds);
    ASSERT_FALSE(chooser());
    EXPECT_EQ(home->isPagerShown(), toPager);
    EXPECT_EQ(home->scrollTitleView()->isHidden(), !toPager);
    if (toPager) {
      EXPECT_NE(inspector().byText("3"), nullptr) << inspector().render();
      EXPECT_EQ(home->titleLabel()->text(), "海上明月");
      EXPECT_EQ(home->currentPageLabel()->text(), "1");
      ASSERT_TRUE(inspector().tap(CinemaViewController::kBuyTitle).isOk()) << inspector().render();
      auto choice = std::dynamic_pointer_cast<SelectCinemaViewController>(top());
      ASSERT_TRUE(choice);
      EXPECT_EQ(choice->filmItem().filmId, "F3101");
      // The cinemas it asked for come before the next case starts.
      EXPECT_TRUE(soon([&] { return platform::ui::Hud::on(*services->mainWindow).empty(); }));
    } else {
      EXPECT_EQ(inspector().byText("3"), nullptr) << inspector().render();
      EXPECT_FALSE(inspector().tap(CinemaViewController::kBuyTitle).isOk()) << "no buy button over the list";
    }
    services->navigation->popTo(*home, false);
    services->navigation->pop(false);
    settle(1);
  }
}

TEST_F(CinemaHomeTest, TheToolBarsShownTabDoesNothingAndAStackedTabIsPoppedTo) {
  auto home = homeIn("110");
  const size_t depth = services->navigation->stack().size();
  ASSERT_TRUE(inspector().tapImage("yp_ticket_movie.png").isOk() ||
              inspector().tapControl(*home->ypToolBar()->movieBtn()).isOk());
  EXPECT_EQ(services->navigation->stack().size(), depth);
  services->navigation->push(std::make_shared<testing::PlainScreen>("Above"), false);
  CustomToolBar::presentController(CinemaViewController::kClassName);
  EXPECT_EQ(top(), home);
}

TEST_F(CinemaHomeTest, TheChooserNamesEveryLocationFailure) {
  struct Case {
    int code;
    std::string version;
    std::optional<std::string> message;
  };
  const Case cases[] = {{1, "6.0", CinemaCitiesViewController::kDeniedMessage},
                        {1, "5.1", CinemaCitiesViewController::kDeniedMessageBefore6},
                        {0, "6.1", CinemaCitiesViewController::kNotFoundMessage},
                        {2, "6.1", std::nullopt}};
  for (const Case& c : cases) {
    EXPECT_EQ(CinemaCitiesViewController::locationFailureMessage(c.code, c.version), c.message) << c.code;
  }

  LocationSimulator::setDenied(true);
  openHome();
  auto cities = awaitChooserList();
  ASSERT_TRUE(cities);
  EXPECT_EQ(lastPairs("getFilmCitys"), "") << "no name without a position";
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->title(), CinemaCitiesViewController::kLocateFailedTitle);
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
}

TEST_F(CinemaHomeTest, TheLocationRowWithoutACityNeverStoresIt) {
  {
    auto state = standinState<standin::MovieState>();
    state->cities["cityInfo"] = "none";
    // A city without its pinyin name has a section of its own, last.
    state->cities["cityList"].push_back(Json::object({{"cityId", "990"}, {"cityName", "无拼音市"}, {"hot", "2"}}));
  }
  LocationSimulator::setDenied(true);
  openHome();
  auto cities = awaitChooserList();
  ASSERT_TRUE(cities);
  EXPECT_EQ(cities->charactorArray().back(), CinemaCitiesViewController::kOtherSection);
  EXPECT_EQ(sectionNames(*cities, "定位"), std::vector<std::string>{CinemaCitiesViewController::kLocationOff});
  platform::ui::AlertView::dismissAll();
  ASSERT_TRUE(inspector().tapCell(*cities->cityTable(), {0, 0}).isOk());
  EXPECT_FALSE(alert()) << "location off: the row does nothing";
  EXPECT_TRUE(chooser());

  // Located somewhere the server does not know.
  cities->getCityList("拉萨市");
  ASSERT_TRUE(settleUntil([&] { return sectionNames(*cities, "定位") == std::vector<std::string>{"拉萨市"}; }));
  ASSERT_TRUE(inspector().tapCell(*cities->cityTable(), {0, 0}).isOk());
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->message(), CinemaCitiesViewController::kUnsupportedCity);
  EXPECT_FALSE(MovieCityStore::storedCity());
}

TEST_F(CinemaHomeTest, LeavingWithoutACityStoresTheFirstHotOneOrNothing) {
  auto home = openHome();
  auto cities = awaitChooserList();
  ASSERT_TRUE(cities);
  cities->backButtonPressed();
  // 广州 shows no films: the home asks for them and says so.
  ASSERT_TRUE(settleUntil([&] { return !chooser() && prompt() == CinemaViewController::kNoFilms; }))
      << inspector().render();
  EXPECT_EQ(lastPairs("getFilms"), "cityId=440");
  EXPECT_EQ(home->totalPageLabel()->text(), "0");
  EXPECT_EQ(MovieCityStore::storedCity()->cityName, "广州");
}

// With no hot city, leaving stores no city at all: the home asks again instead of keeping an
// archive of a city that is none.
TEST_F(CinemaHomeTest, LeavingWithNoHotCityStoresNothing) {
  {
    auto state = standinState<standin::MovieState>();
    for (auto& city : state->cities["cityList"]) city["hot"] = "1";
  }
  openHome();
  auto cities = awaitChooserList();
  ASSERT_TRUE(cities);
  EXPECT_EQ(std::count(cities->charactorArray().begin(), cities->charactorArray().end(), "热门"), 0);
  cities->backButtonPressed();
  ASSERT_TRUE(settleUntil([&] { return !chooser(); }));
  EXPECT_FALSE(platform::UserDefaults::standard().contains(MovieCityStore::kKey));
}

TEST_F(CinemaHomeTest, AFailedFirstListLeadsBackToTheApplicationsHome) {
  server->script("getFilmCitys", standin::MainApiStandin::Scripted::error("9999", ""));
  openHome();
  ASSERT_TRUE(settleUntil([&] { return alert() != nullptr; })) << inspector().render();
  EXPECT_EQ(alert()->message(), CinemaCitiesViewController::kListFailed);
  ASSERT_TRUE(inspector().answerAlert(CinemaCitiesViewController::kKnow).isOk());
  ASSERT_TRUE(settleUntil([&] { return !chooser(); }));
  EXPECT_EQ(services->navigation->stack().size(), 1u);
}

// An expired login that no screen took over is told, and the first start still leads back home.
TEST_F(CinemaHomeTest, AnExpiredLoginOnTheFirstListIsToldBeforeLeadingBackHome) {
  server->script("getFilmCitys", standin::MainApiStandin::Scripted::tokenExpired());
  openHome();
  ASSERT_TRUE(settleUntil([&] { return alert() != nullptr; })) << inspector().render();
  EXPECT_EQ(prompt(), platform::Strings::localized("Error_Token_Effectiveness"));
  EXPECT_EQ(alert()->message(), CinemaCitiesViewController::kListFailed);
  ASSERT_TRUE(inspector().answerAlert(CinemaCitiesViewController::kKnow).isOk());
  ASSERT_TRUE(settleUntil([&] { return !chooser(); }));
}

TEST(DetailMovieTexts, ActorsDatesAndSynopsisAreWrittenForThePage) {
  EXPECT_EQ(DetailMovieViewController::starring("王主演/赵主演/孙主演"), "王主演、赵主演、孙主演");
  EXPECT_EQ(DetailMovieViewController::releaseDay("2026-12-01 00:00:00"), "2026-12-01");
  EXPECT_EQ(DetailMovieViewController::releaseDay("2026-12-01"), "");
  EXPECT_EQ(DetailMovieViewController::releaseDay(""), "");
  EXPECT_EQ(DetailMovieViewController::synopsis("一<br/>二&nbsp;三<br/>"), "一\n二三\n");
  // The list writes the date in words; a date it cannot read stands as sent.
  EXPECT_EQ(MovieCell::releaseDate("2026-12-01 00:00:00"), "2026年12月01日");
  EXPECT_EQ(MovieCell::releaseDate("2026-12-01"), "2026-12-01");
}


// On a screen wider than 320 points the page a fling ends on is counted in the screen's own page
// width: the bar names, and its buy area buys, the film the page shows.
TEST_F(CinemaHomeTest, OnAWideScreenTheBarNamesAndBuysThePageShown) {
  using Drag = platform::ui::Inspector::Drag;
  constexpr double kWide = 375;
  auto& films = standinState<standin::MovieState>()->films;
  const Json first = films[0];
  for (int n = 3; n <= 7; ++n) {
    Json film = first;
    film["filmId"] = "F100" + std::to_string(n);
    film["filmName"] = "片" + std::to_string(n);
    films.push_back(film);
  }
  MovieCityStore::store(fixtureCity("110"));
  auto& screen = platform::Device::screen().bounds;
  const double narrow = screen.width;
  screen.width = kWide;
  struct Restore {
    double& width;
    double was;
    ~Restore() { width = was; }
  } restore{screen.width, narrow};
  auto home = std::make_shared<CinemaViewController>();
  for (const auto& view : std::vector<std::shared_ptr<platform::ui::View>>{services->mainWindow, services->navigation->view()}) {
    auto frame = view->frame();
    frame.width = kWide;
    view->setFrame(frame);
  }
  services->navigation->push(home, false);
  settle(0);
  ASSERT_EQ(home->view()->frame().width, kWide);
  ASSERT_EQ(home->movieScrol()->frame().width, kWide);
  ASSERT_TRUE(settleUntil([&] { return home->movieArray().size() == 7; })) << inspector().render();
  home->changeMode();
  settle(CinemaViewController::kSwitchSeconds);
  ASSERT_TRUE(home->isPagerShown());
  for (int page = 1; page <= 6; ++page) ASSERT_TRUE(inspector().drag(Drag::Left).isOk()) << page;
  ASSERT_EQ(home->movieScrol()->contentOffset().x, 6 * kWide);
  EXPECT_EQ(home->currentPageLabel()->text(), "7");
  EXPECT_EQ(home->titleLabel()->text(), "片7");
  ASSERT_TRUE(inspector().tap(CinemaViewController::kBuyTitle).isOk()) << inspector().render();
  auto choice = std::dynamic_pointer_cast<SelectCinemaViewController>(top());
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->filmItem().filmId, "F1007");
}

}  // namespace
}  // namespace nvx

namespace nvx {
namespace {

TEST_F(CinemaHomeTest, TheFilmPagesActorsWrapToTwoLinesAtMostAndTheLinesBelowMoveDown) {
  FilmInfoEntity film;
  film.regisseur = "很长的名字甲/很长的名字乙/很长的名字丙/很长的名字丁/很长的名字戊/很长的名字己";
  film.filmYear = "2026-12-01 10:00:00";
  film.filmDetailInfo = "第一段<br/>第二段&nbsp;";
  auto detail = std::make_shared<DetailMovieViewController>();
  detail->setFilmItem(film);
  services->navigation->push(detail, false);
  settle(0);
  const auto starring = detail->starringLable()->frame();
  const double line = platform::ui::TextMetrics::measure("很", platform::ui::Font::system(12)).height;
  EXPECT_GT(starring.height, 22.0);
  EXPECT_LE(starring.height, 2 * line + 0.5);
  EXPECT_EQ(detail->runtimeLable()->frame().y, starring.y + starring.height);
  EXPECT_EQ(detail->showtimeLable()->text(), "2026-12-01");
  EXPECT_EQ(detail->introductionView()->text(), "第一段\n第二段");
  // The synopsis is written white on the page's dark panel.
  EXPECT_EQ(detail->introductionView()->textColor(), platform::ui::Color::white());
}

}  // namespace
}  // namespace nvx
