// The show times of a film in a cinema as a user goes them: the date tabs and each day's shows,
// asked once per visit, the prices, the seat page of a show, and the cinema block's route and
// phone.
#include <gtest/gtest.h>

#include "movie/SelectPlayTimeViewController.h"
#include "movie/SelectSeatViewController.h"
#include "movie/testing/MovieBrowseFixture.h"
#include "records/NVXMapRouteViewController.h"
#include "platform/foundation/Strings.h"
#include "records/Outlets.h"

namespace nvx {
namespace {

class ShowTimesTest : public testing::MovieBrowseFixture {
 protected:
  // The show times as the cinema choice opens them: the film's first reply in the cinema.
  std::shared_ptr<SelectPlayTimeViewController> openShowTimes(const std::string& cinemaId = "C2001") {
    FilmInfoEntity film;
    CinemaInfoEntity cinema;
    {
      // The state handle lives only in this block, so it is released before the query below is
      // sent.
      auto state = standinState<standin::MovieState>();
      for (const auto& f : state->films) {
        // An entry without a filmId reads as the empty string and is passed over instead of
        // failing.
        if (f.value("filmId", std::string()) == "F1001") film = FilmInfoEntity::initWithJson(f);
      }
      for (const auto& c : state->cinemas) {
        if (c.value("cinemaId", std::string()) == cinemaId) cinema = CinemaInfoEntity::initWithJson(c);
      }
    }
    testing::MovieOutcome<FilmShowTimeEntity> first;
    // This first query counts in queriesOf too, so tests either take their count after it or
    // include it.
    MovieOperations::getFilmShowTimeWithFilmId(film.filmId, cinema.cinemaId, -1, -1, first.callback());
    auto reply = awaitReply(first);
    EXPECT_TRUE(reply.isOk());
    auto screen = std::make_shared<SelectPlayTimeViewController>();
    screen->setFilmItem(film);
    screen->setCinemaInfo(cinema);
    // EXPECT_TRUE does not stop the helper, so a failed reply must not be read here; the screen
    // then opens without dates or shows.
    if (reply.isOk()) {
      screen->setDateArray(reply.data().showDate);
      screen->setTicketArray(reply.data().show);
    }
    services->navigation->push(screen, false);
    settle(0);
    return screen;
  }
  static std::vector<std::string> showIds(const PlayTimeTable& table) {
    std::vector<std::string> ids;
    for (const auto& show : table.tickets()) ids.push_back(show.showId);
    return ids;
  }
};

TEST_F(ShowTimesTest, EachDayIsAskedOnceAndEachTabListsItsOwnDay) {
  {
    // Six days: tabs run off the screen's right edge.
    auto state = standinState<standin::MovieState>();
    // Four copies of S3002, such as S3915 on 2026-12-15, join the two days already there and make
    // six tabs. Each pass edits its own copy, so S3002 itself keeps its id and date.
    for (int day = 15; day <= 18; ++day) {
      Json show = *state->show("S3002");
      show["showId"] = "S39" + std::to_string(day);
      show["showDate"] = "2026-12-" + std::to_string(day);
      state->shows.push_back(show);
    }
  }
  auto screen = openShowTimes();
  const auto& tabs = screen->play()->allBtn();
  ASSERT_EQ(tabs.size(), 6u);
  // Tabs start at 8 and stand 87 apart: the second is at 95, the sixth at 8 + 5 * 87 = 443.
  for (size_t i = 0; i < tabs.size(); ++i) EXPECT_EQ(tabs[i]->frame().x, 8 + 87.0 * static_cast<double>(i));
  EXPECT_EQ(tabs[0]->title(platform::ui::ControlState::Normal), "12月13日");
  EXPECT_FALSE(tabs[0]->isEnabled()) << "the chosen tab";
  EXPECT_EQ(showIds(*screen->play()), std::vector<std::string>{"S3001"}) << "the first day's shows only";

  const size_t asked = queriesOf("getFilmShowTime");
  ASSERT_TRUE(inspector().tap("12月14日").isOk());
  // The wait relies on the tap having emptied the table. If the first day's list stayed, it would
  // end at once and the checks below would still see S3001.
  ASSERT_TRUE(settleUntil([&] { return !screen->play()->tickets().empty(); }));
  EXPECT_EQ(lastPairs("getFilmShowTime"), "filmId=F1001&cinemaId=C2001&showDate=2026-12-14");
  EXPECT_EQ(showIds(*screen->play()), std::vector<std::string>{"S3002"});
  EXPECT_TRUE(tabs[0]->isEnabled());
  EXPECT_FALSE(tabs[1]->isEnabled());

  ASSERT_TRUE(inspector().tap("12月13日").isOk());
  // Read straight after the tap with no wait, so the list has to come from what the screen already
  // holds.
  EXPECT_EQ(showIds(*screen->play()), std::vector<std::string>{"S3001"})
      << "the first day's own shows, not the whole first reply with other days' shows to buy";
  ASSERT_TRUE(inspector().tap("12月14日").isOk());
  EXPECT_EQ(showIds(*screen->play()), std::vector<std::string>{"S3002"});
  // Gives a needless query time to reach the server before the count; the one allowed is that of
  // the first tap on the 14th.
  settle(1);
  EXPECT_EQ(queriesOf("getFilmShowTime"), asked + 1) << "a day once loaded is not asked again";
}

TEST_F(ShowTimesTest, AFailedDayIsAskedAgainAndAShowOpensItsSeatPage) {
  auto screen = openShowTimes();
  server->script("getFilmShowTime", standin::MainApiStandin::Scripted::error("9999", "查询失败"), 1);
  ASSERT_TRUE(inspector().tap("12月14日").isOk());
  ASSERT_TRUE(settleUntil([&] { return prompt() == "查询失败"; }, 0.1));
  EXPECT_TRUE(screen->play()->tickets().empty());
  settle(3);   // the prompt goes
  // A chosen tab is disabled, so the failed day can only be tapped again after going to another
  // one.
  ASSERT_TRUE(inspector().tap("12月13日").isOk()) << inspector().render();
  ASSERT_TRUE(inspector().tap("12月14日").isOk());
  ASSERT_TRUE(settleUntil([&] { return !screen->play()->tickets().empty(); }));

  ASSERT_TRUE(inspector().tap(PlayTimeTable::kBuy).isOk());
  auto seats = std::dynamic_pointer_cast<SelectSeatViewController>(top());
  ASSERT_TRUE(seats);
  EXPECT_EQ(seats->ticketInfo().showId, "S3002");
  EXPECT_EQ(seats->cinemaInfo().cinemaId, "C2001");
}

TEST_F(ShowTimesTest, AScreenLeftBeforeItsDayCameHearsNothingOfIt) {
  // Only a weak pointer outlives the block, so the test itself does not keep the popped screen
  // alive.
  std::weak_ptr<SelectPlayTimeViewController> gone;
  {
    auto screen = openShowTimes();
    gone = screen;
    ASSERT_TRUE(inspector().tap("12月14日").isOk());
    services->navigation->pop(false);
  }
  // One query from openShowTimes and one from the tap. The count shows that the second was asked,
  // not that its answer came, hence the further settle.
  ASSERT_TRUE(settleUntil([&] { return queriesOf("getFilmShowTime") == 2; }));
  settle(2);
  EXPECT_TRUE(gone.expired());
  EXPECT_FALSE(prompt());
}

TEST_F(ShowTimesTest, OnePriceUnlessTheSecondDiffers) {
  struct Case {
    std::string price;
    std::string newprice;
    bool single;
  };
  // Prices compare as numbers, so "35" and "35.0" are one price, and an empty or blank text on
  // either side counts as no second price.
  const Case cases[] = {{"45", "35", false}, {"35", "35.0", true}, {"35", "", true},
                        {"", "35", true},    {"35", "  ", true},   {"35.5", "35.50", true}};
  for (const Case& c : cases) {
    FilmTicketInfoEntity show;
    show.price = c.price;
    show.newprice = c.newprice;
    EXPECT_EQ(PlayTimeTable::comparePiece(show), c.single) << c.price << " / " << c.newprice;
  }
  openShowTimes();
  EXPECT_TRUE(inspector().byText("￥35")) << "the discounted price";
  EXPECT_TRUE(inspector().byText("￥45")) << "the old one beside it";
}

TEST_F(ShowTimesTest, TheCinemaBlockUnfoldsToItsRouteAndPhone) {
  // The number ends at the first character that is neither digit nor hyphen: the slash or space
  // cuts off "5678", and a leading "A" leaves nothing.
  for (const auto& [tel, number] : std::vector<std::pair<std::string, std::string>>{
           {"010-1234/5678", "010-1234"}, {"010-1234 5678", "010-1234"}, {"A010-1234", ""}, {"", ""}}) {
    EXPECT_EQ(CinemaInfoTable::phoneNumber(tel), number) << tel;
  }
  auto screen = openShowTimes();
  auto block = screen->cinemainfoTb();
  ASSERT_TRUE(inspector().tapCell(*block->infoTable(), {0, 0}).isOk());
  // Lets the unfolding run its time before the frames are read.
  settle(SelectPlayTimeViewController::kFoldSeconds);
  EXPECT_TRUE(block->isDetail());
  EXPECT_EQ(block->frame().height, CinemaInfoTable::kFoldedHeight + CinemaInfoTable::kUnfoldGrowth);
  EXPECT_EQ(screen->play()->frame().y, 150);
  ASSERT_TRUE(inspector().tapTag(CinemaInfoTable::kRouteButtonTag).isOk());
  auto route = std::dynamic_pointer_cast<NVXMapRouteViewController>(top());
  ASSERT_TRUE(route);
  EXPECT_EQ(route->outLetsToShow()->sNo, "C2001");
  EXPECT_DOUBLE_EQ(route->outLetsToShow()->longitude, 116.41);
  EXPECT_DOUBLE_EQ(route->outLetsToShow()->latitude, 39.91);
  EXPECT_EQ(route->outLetsToShow()->sAddress, "北京市东城区王府井大街1号");
}

TEST_F(ShowTimesTest, ACinemaWithoutAPositionHasNoRoute) {
  // The other coordinate is good, so one bad text is enough to refuse. "nan" and "1e999" parse but
  // give no finite number, and "116.4x" only begins as one.
  for (const char* bad : {"", "abc", "nan", "1e999", "116.4x"}) {
    CinemaInfoEntity cinema;
    cinema.centx = bad;
    cinema.centy = "39.9";
    EXPECT_FALSE(SelectPlayTimeViewController::outletOf(cinema)) << bad;
  }
  auto screen = openShowTimes();
  // A copy with the other coordinate spoiled, handed straight to checkRoute; the user gets a
  // prompt and no map is pushed.
  CinemaInfoEntity cinema = screen->cinemaInfo();
  cinema.centy = "北纬";
  screen->checkRoute(cinema);
  EXPECT_EQ(prompt(), platform::Strings::localized("Error_Data"));
  EXPECT_EQ(top(), screen);
}

}  // namespace
}  // namespace nvx
