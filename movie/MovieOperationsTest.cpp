#include "movie/MovieOperations.h"

#include <gtest/gtest.h>

#include "movie/testing/MovieTestFixture.h"
#include "platform/foundation/Strings.h"

namespace nvx {
namespace {

using platform::Json;
using testing::MovieOutcome;
using Scripted = standin::MainApiStandin::Scripted;

class MovieOperationsTest : public testing::MovieTestFixture {};

// Runs one table of calls through the same steps: send, see the indicator, wait, see it gone,
// compare the pairs. The comparison is of the whole text, so a pair that is missing, extra or out
// of place fails the case.
TEST_F(MovieOperationsTest, QueriesSendTheirPairsInOrderEachValueEscaped) {
  // Each call answers with a different Reply<T>. The "send" closure swallows that type and only
  // signals arrival, which lets all the calls share one table.
  struct Case {
    const char* name;
    std::function<void(std::function<void()>)> send;   // calls done() once the reply arrived
    const char* method;
    std::string pairs;
  };
  // The returned closure copies the city and the paging numbers. It runs long after the factory
  // has returned, so capturing them by reference would leave it reading dead parameters.
  auto films = [](std::string city, int pageNo, int pageSize) {
    return [=](std::function<void()> done) {
      MovieOperations::getFilmsWithCityId(city, pageNo, pageSize, [done](Reply<FilmInfoListEntity>) { done(); });
    };
  };
  // The page is fixed at 1 and the size at 10, so the cinema cases all expect
  // "pageSize=10&pageNo=1" in front and differ only in the filter.
  auto cinemas = [](GetCinemasParams params) {
    return [=](std::function<void()> done) {
      MovieOperations::getCinemasWithCinemasParams(params, 1, 10, [done](Reply<CinemasListEntity>) { done(); });
    };
  };
  auto cities = [](std::string name) {
    return [=](std::function<void()> done) {
      MovieOperations::getFilmCitysWithCityName(name, [done](Reply<FilmCityListEntity>) { done(); });
    };
  };
  // The paging cases pin two different limits: page 0 is sent, while a size must be above 0. The
  // long decimals come from the float fields: 116.4 has no exact float, the nearest is about
  // 116.4000015, and "%f" rounds that to 116.400002. A position counts only when both halves are
  // above 0, so a missing latitude or a negative longitude drops the pair together. Each Chinese
  // character is three UTF-8 bytes, hence six escapes for two characters.
  const std::vector<Case> cases = {
      {"whole list", films("110", -1, -1), "getFilms", "cityId=110"},
      {"a page", films("110", 2, 10), "getFilms", "pageSize=10&pageNo=2&cityId=110"},
      {"page 0 is sent", films("110", 0, -1), "getFilms", "pageNo=0&cityId=110"},
      {"blank city", films(" \t", -1, 10), "getFilms", "pageSize=10"},
      {"position", cinemas({.cityId = "1", .centx = 116.4f, .centy = 39.9f}), "getCinemas",
       "pageSize=10&pageNo=1&cityId=1&centx=116.400002&centy=39.900002"},
      {"no latitude", cinemas({.cityId = "1", .centx = 116.4f}), "getCinemas", "pageSize=10&pageNo=1&cityId=1"},
      {"negative", cinemas({.cityId = "1", .centx = -116.4f, .centy = 39.9f}), "getCinemas", "pageSize=10&pageNo=1&cityId=1"},
      {"district and film", cinemas({.cityId = "110", .filmId = "F1001", .districtId = "11001"}), "getCinemas",
       "pageSize=10&pageNo=1&cityId=110&districtId=11001&filmId=F1001"},
      {"blank city name", cities("  "), "getFilmCitys", ""},
      {"Chinese city name", cities("北京"), "getFilmCitys", "cityName=%E5%8C%97%E4%BA%AC"},
      // An id holding "&" and "=" stays one value.
      {"escaped id",
       [](std::function<void()> done) {
         MovieOperations::getCinemaInfoWithCinemaId("C1&x=1", [done](Reply<CinemaInfoEntity>) { done(); });
       },
       "getCinemaInfo", "cinemaId=C1%26x%3D1"},
      {"show times on a date",
       [](std::function<void()> done) {
         // With both paging numbers at -1 no paging pair is sent, so "filmId" opens the query and
         // the date closes it.
         MovieOperations::getFilmShowTimeWithFilmIdAndDate("F1001", "C2001", "2026-12-13", -1, -1,
                                                           [done](Reply<FilmShowTimeEntity>) { done(); });
       },
       "getFilmShowTime", "filmId=F1001&cinemaId=C2001&showDate=2026-12-13"},
      {"my tickets",
       [](std::function<void()> done) {
         // The call takes no phone number: it fills in the login name itself, which is why the
         // expected pair is built from the fixture's login.
         MovieOperations::getMyFilmTickets([done](Reply<std::optional<std::vector<MyTicketsItemEntity>>>) { done(); });
       },
       "getMyFilmTickets", std::string("mobileNo=") + kLoginName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool arrived = false;
    c.send([&arrived] { arrived = true; });
    // Checked before any waiting: the indicator has to be up by the time the call returns, and
    // down again once the callback has run.
    EXPECT_TRUE(indicatorShown());
    // A fatal assertion, because going on without a reply could compare this case with the request
    // of an earlier one.
    ASSERT_TRUE(await([&] { return arrived; }));
    EXPECT_FALSE(indicatorShown());
    EXPECT_EQ(lastPairs(c.method), c.pairs);
  }
}

TEST_F(MovieOperationsTest, RepliesBecomeTheirModels) {
  MovieOutcome<FilmShowTimeEntity> times;
  MovieOperations::getFilmShowTimeWithFilmId("F1001", "C2001", -1, -1, times.callback());
  auto reply = awaitReply(times);
  ASSERT_TRUE(reply.isOk()) << reply.text();
  // The size is asserted fatally before the elements are indexed, here and for the lists below; a
  // short list would otherwise be read past its end.
  ASSERT_EQ(reply.data().show.size(), 2u);
  EXPECT_EQ(reply.data().show[0].showId, "S3001");
  EXPECT_EQ(reply.data().show[1].newprice, "35");
  EXPECT_EQ(reply.data().showDate, (std::vector<std::string>{"2026-12-13", "2026-12-14"}));

  // A date without shows is a good reply holding an empty list, not a failure.
  MovieOutcome<FilmShowTimeEntity> none;
  MovieOperations::getFilmShowTimeWithFilmIdAndDate("F1001", "C2001", "2027-01-01", -1, -1, none.callback());
  auto empty = awaitReply(none);
  ASSERT_TRUE(empty.isOk());
  EXPECT_TRUE(empty.data().show.empty());

  MovieOutcome<std::vector<DistrictListItemEntity>> districts;
  MovieOperations::getDistrictByCityId("110", districts.callback());
  auto list = awaitReply(districts);
  ASSERT_TRUE(list.isOk());
  ASSERT_EQ(list.data().size(), 2u);
  EXPECT_EQ(list.data()[1].districtName, "朝阳区");

  MovieOutcome<std::optional<std::vector<MyTicketsItemEntity>>> tickets;
  MovieOperations::getMyFilmTickets(tickets.callback());
  auto mine = awaitReply(tickets);
  ASSERT_TRUE(mine.isOk());
  // Two layers are opened in turn: the reply must be ok, then its optional must hold a list. An ok
  // reply with an empty optional is what a user who never ordered gets, so the second check is
  // needed before the list is read.
  ASSERT_TRUE(mine.data());
  ASSERT_EQ(mine.data()->size(), 2u);
  EXPECT_EQ((*mine.data())[0].snid, "L900");
  EXPECT_EQ((*mine.data())[0].seatsinfo, "1号厅 5排6座");
  EXPECT_EQ((*mine.data())[1].isPay, "0");
}

// Sets the kinds of failure side by side: a refusal by the server keeps the server's text, while
// "0000" without data gets the app's own localized text.
TEST_F(MovieOperationsTest, CancellingWithoutDataFailsAndAServersRefusalKeepsItsText) {
  MovieOutcome<Json> unknown;
  MovieOperations::cancelBookSeatsWithChannel("1", "L1&2", unknown.callback());
  EXPECT_TRUE(awaitReply(unknown).isRefused());
  // The "&" becomes "%26" and the id's own "2" follows it, which gives "L1%262".
  EXPECT_EQ(lastPairs("cancelBookSeats"), "channel=1&snid=L1%262");

  server->script("cancelBookSeats", Scripted::successWithoutData(), 1);
  MovieOutcome<Json> cancelled;
  MovieOperations::cancelBookSeatsWithChannel("1", "L1", cancelled.callback());
  auto reply = awaitReply(cancelled);
  EXPECT_FALSE(reply.isOk());
  // Compared through the localized key, so the wording can change without breaking the test.
  EXPECT_EQ(reply.text(), platform::Strings::localized("ReturnDataIsNil"));

  // A query answered "0000" without data tells the user so, not that the data was unreadable.
  server->script("getCinemas", Scripted::successWithoutData(), 1);
  MovieOutcome<CinemasListEntity> noCinemas;
  MovieOperations::getCinemasWithCinemasParams({.cityId = "110"}, 1, 10, noCinemas.callback());
  auto nothing = awaitReply(noCinemas);
  EXPECT_TRUE(nothing.shouldPrompt());
  EXPECT_EQ(nothing.text(), platform::Strings::localized("ReturnDataIsNil"));

  // The same cancellation with data present succeeds, and the caller receives that data unchanged
  // as Json.
  server->script("cancelBookSeats", Scripted::success(Json::object({{"ok", "1"}})), 1);
  MovieOutcome<Json> freed;
  MovieOperations::cancelBookSeatsWithChannel("1", "L1", freed.callback());
  auto ok = awaitReply(freed);
  ASSERT_TRUE(ok.isOk());
  EXPECT_EQ(ok.data(), Json::object({{"ok", "1"}}));

  // The text of the refusal must reach the caller word for word, since it is what explains the
  // refusal.
  server->script("getFilmInfo", Scripted::error("3999", "影片已下映"), 1);
  MovieOutcome<FilmInfoEntity> film;
  MovieOperations::getFilmInfoWithFilmId("F1001", film.callback());
  auto refused = awaitReply(film);
  EXPECT_TRUE(refused.isRefused());
  EXPECT_EQ(refused.text(), "影片已下映");
}

// Follows the two form posts through their outcomes: accepted, refused by the server, and answered
// "0000" with something that cannot be used. The last is reported as outcome unknown rather than
// as a refusal, because the server did not say no.
TEST_F(MovieOperationsTest, TheSeatPageAndTheBookingPostTheLoginBeforeTheirFields) {
  FilmTicketInfoEntity show;
  show.showId = "S3001";
  show.cinemaId = "C2001";
  show.filmId = "F1001";
  show.showDate = "2026-12-13";
  show.channel = "1";
  // The order is fixed by the call: show, cinema, film, date. The channel is not part of this
  // text, as it travels in a field of its own.
  EXPECT_EQ(MovieOperations::seatPageParam(show), "S3001,C2001,F1001,2026-12-13");

  MovieOutcome<std::string> page;
  MovieOperations::interfaceLogin(show, page.callback());
  EXPECT_TRUE(indicatorShown());
  auto address = awaitReply(page);
  ASSERT_TRUE(address.isOk()) << address.text();
  // Only the presence of "BackUrl=" is checked, so the rest of the address may vary.
  EXPECT_NE(address.data().find("BackUrl="), std::string::npos);
  auto sent = server->lastVerdict("interfaceLogin");
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->retCode, "0000");

  // A show the server does not know, and an answer without an address, give no page.
  show.channel = "2";
  MovieOutcome<std::string> unknown;
  MovieOperations::interfaceLogin(show, unknown.callback());
  EXPECT_TRUE(awaitReply(unknown).isRefused());
  // The show keeps channel "2" from here on. That does not matter to the calls below, whose
  // answers are scripted.
  server->script("interfaceLogin", Scripted::success(Json::object({{"url", " "}})), 1);
  MovieOutcome<std::string> blank;
  MovieOperations::interfaceLogin(show, blank.callback());
  EXPECT_TRUE(awaitReply(blank).isOutcomeUnknown());
  // The seat screen reads the envelope itself: an expired login is one more refusal (its page
  // missing), with no re-login of the request layer's.
  for (const char* code : {"1012", "1023"}) {
    SCOPED_TRACE(code);
    server->script("interfaceLogin", Scripted::tokenExpired(code), 1);
    MovieOutcome<std::string> lapsed;
    MovieOperations::interfaceLogin(show, lapsed.callback());
    auto reply = awaitReply(lapsed);
    EXPECT_TRUE(reply.isRefused());
    // The code is passed on as it came, so the caller can still tell the two expired-login answers
    // apart.
    EXPECT_EQ(reply.code(), code);
  }

  // The booking's fields are checked in order by the stand-in; a lock it never issued is refused,
  // and an answer without a bill number cannot be used.
  MovieOutcome<PayBillEntity> booked;
  MovieOperations::bookTicketInfoWithOrderInfo(R"({"type":"1","params":{"sid":"P-unknown"}})", booked.callback());
  auto refused = awaitReply(booked);
  EXPECT_TRUE(refused.isRefused());
  EXPECT_EQ(refused.code(), "3102");
  // The answer carries a name but no "billno". Without that number nothing could be paid, so
  // success alone is not enough.
  server->script("bookTicketInfo", Scripted::success(Json::object({{"cnSName", "电影票"}})), 1);
  MovieOutcome<PayBillEntity> noBill;
  MovieOperations::bookTicketInfoWithOrderInfo(R"({"type":"1","params":{}})", noBill.callback());
  EXPECT_TRUE(awaitReply(noBill).isOutcomeUnknown());
}

// Checks the order of the bill's fields and their values after the server has decoded them, then
// the connection header of the seat page's post.
TEST_F(MovieOperationsTest, ThePartnersOrderValuesStayWholeInTheBillsAddress) {
  // An order number holding "&" and "=" reaches the server as one value.
  const Json payLink = {{"merId", "M900001"}, {"orderId", "MO&x=1"}, {"amount", "3500"}, {"minCode", "MC 01"},
                        {"randnum", "R1"}, {"mac", "AB+CD"}};
  MovieOutcome<PayBillEntity> bill;
  MovieOperations::createMerchantBill(payLink, bill.callback());
  ASSERT_TRUE(awaitReply(bill).isOk());
  // Has to be read before the seat-page call below, which becomes the last request in its turn.
  auto sent = server->http().lastRequest();
  ASSERT_TRUE(sent);
  // Copied into a vector of pairs so that the order can be compared and a leading part cut out.
  std::vector<std::pair<std::string, std::string>> fields(sent->queryFields.begin(), sent->queryFields.end());
  // Seven order fields and three added ones make ten, so indexes 0 to 9 exist for the checks
  // below; more fields may follow.
  ASSERT_GE(fields.size(), 10u);
  // "macType" is not in the pay link: the call adds it between "randnum" and "mac". The "+" in
  // "AB+CD" matters because form decoding reads a bare one as a space, so it arrives whole only
  // when escaped.
  EXPECT_EQ(std::vector(fields.begin(), fields.begin() + 7),
            (std::vector<std::pair<std::string, std::string>>{{"merId", "M900001"}, {"orderId", "MO&x=1"},
                                                               {"amount", "3500"}, {"minCode", "MC 01"},
                                                               {"randnum", "R1"}, {"macType", "2"}, {"mac", "AB+CD"}}));
  // Only the names of these two are compared; their values belong to the login, not to the order.
  EXPECT_EQ(fields[7].first, "uid");
  EXPECT_EQ(fields[8].first, "vercode");
  EXPECT_EQ(fields[9], (std::pair<std::string, std::string>{"ver", "20060301"}));

  // The seat page's and the booking's posts use no persistent connection.
  FilmTicketInfoEntity show = FilmTicketInfoEntity::initWithJson(
      Json{{"showId", "S3001"}, {"cinemaId", "C2001"}, {"filmId", "F1001"}, {"showDate", "2026-12-13"}, {"channel", "1"}});
  MovieOutcome<std::string> page;
  MovieOperations::interfaceLogin(show, page.callback());
  ASSERT_TRUE(awaitReply(page).isOk());
  auto posted = server->http().lastRequest();
  ASSERT_TRUE(posted);
  EXPECT_EQ(posted->header("Connection"), "close");
}

}  // namespace
}  // namespace nvx
