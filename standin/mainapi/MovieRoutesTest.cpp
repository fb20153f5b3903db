// The films a city or a cinema shows: each city its own list (a film may show in several), a
// cinema the films of its city it has shows of, each film once, paged within that list; every
// city's film shows in a cinema of that city; each film's posters, served by the stand-in itself;
// the user's tickets, paid and not.
#include "standin/mainapi/MovieRoutes.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>

#include "standin/StandinFixture.h"
#include "standin/mainapi/testing/SignedInStandinTest.h"
#include "standin/testing/RequestShapesTesting.h"

namespace standin {
namespace {

using platform::Json;

class MovieRoutesTest : public SignedInStandinTest {
 protected:
  // Its requests are of the test's own making, to the routes' handling: no shape is judged.
  RequestShapesTesting::Unjudged unjudged_;
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(signIn(fixture::kReaderTermid)); }
};

TEST_F(MovieRoutesTest, EachCityAndCinemaListsItsOwnFilms) {
  const struct {
    const char* name;
    Fields query;
    std::vector<std::string> films;
    int totalRecord;
  } cases[] = {
      {"北京", {{"cityId", "110"}}, {"F1001", "F1002"}, 2},
      {"上海: one film of 北京's and its own", {{"cityId", "310"}}, {"F3101", "F1001", "F3102"}, 3},
      {"a city without films", {{"cityId", "440"}}, {}, 0},
      {"上海's second page", {{"pageSize", "2"}, {"pageNo", "2"}, {"cityId", "310"}}, {"F3102"}, 3},
      {"no city: every film once", {}, {"F1001", "F1002", "F3101", "F3102"}, 4},
      {"a cinema of 北京", {{"cinemaId", "C2002"}}, {"F1001", "F1002"}, 2},
      {"a cinema of one film", {{"cinemaId", "C2001"}}, {"F1001"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Json reply = post("getFilms", c.query);
    ASSERT_EQ(code(reply), "0000") << reply.dump();
    std::vector<std::string> ids;
    for (const auto& film : reply["retData"]["filmResult"]) {
      ids.push_back(film.value("filmId", ""));
      // A city's film is complete: its name and its posters.
      for (const char* key : {"filmName", "lPhoto", "sPhoto"}) EXPECT_NE(film.value(key, ""), "") << key;
    }
    EXPECT_EQ(ids, c.films);
    EXPECT_EQ(reply["retData"]["PageResult"].value("totalRecord", -1), c.totalRecord);
  }
}

// Every city that lists films has, for each of them, a cinema of its own with shows of it.
TEST_F(MovieRoutesTest, EveryFilmACityListsShowsInACinemaOfThatCity) {
  const Json cities = post("getFilmCitys", {});
  ASSERT_EQ(code(cities), "0000") << cities.dump();
  int citiesWithFilms = 0;
  for (const auto& city : cities["retData"]["cityList"]) {
    const std::string cityId = city.value("cityId", "");
    SCOPED_TRACE(city.value("cityName", ""));
    const Json films = post("getFilms", {{"cityId", cityId}});
    if (films["retData"]["filmResult"].empty()) continue;
    ++citiesWithFilms;
    for (const auto& film : films["retData"]["filmResult"]) {
      const std::string filmId = film.value("filmId", "");
      SCOPED_TRACE(filmId);
      const Json cinemas = post("getCinemas", {{"pageSize", "10"}, {"pageNo", "1"}, {"cityId", cityId}, {"filmId", filmId}});
      ASSERT_EQ(code(cinemas), "0000") << cinemas.dump();
      ASSERT_FALSE(cinemas["retData"]["cinemaList"].empty());
      for (const auto& cinema : cinemas["retData"]["cinemaList"]) {
        EXPECT_EQ(cinema.value("cityId", ""), cityId);
        const std::string cinemaId = cinema.value("cinemaId", "");
        const Json shows = post("getFilmShowTime", {{"filmId", filmId}, {"cinemaId", cinemaId}});
        EXPECT_FALSE(shows["retData"]["show"].empty()) << cinemaId;
        EXPECT_FALSE(shows["retData"]["showDate"].empty()) << cinemaId;
        // The cinema's page lists the film among its own.
        bool listed = false;
        Json own = post("getFilms", {{"cinemaId", cinemaId}});
        for (const auto& ownFilm : own["retData"]["filmResult"]) {
          listed = listed || ownFilm.value("filmId", "") == filmId;
        }
        EXPECT_TRUE(listed) << cinemaId;
      }
    }
  }
  EXPECT_EQ(citiesWithFilms, 2) << "北京 and 上海";
}

// A PNG's size, read from its header; nothing for bytes that are no PNG.
std::optional<std::pair<int, int>> pngSize(const std::string& bytes) {
  if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return std::nullopt;
  auto at = [&](size_t i) {
    return (static_cast<int>(static_cast<uint8_t>(bytes[i])) << 24) | (static_cast<uint8_t>(bytes[i + 1]) << 16) |
           (static_cast<uint8_t>(bytes[i + 2]) << 8) | static_cast<uint8_t>(bytes[i + 3]);
  };
  return std::make_pair(at(16), at(20));
}

// Each film's posters are links on the stand-in's own address, served as pictures of their own:
// every film's differs from every other's, and a link of no film's poster is not found.
TEST_F(MovieRoutesTest, EachFilmsPostersAreServedAsPicturesOfTheirOwn) {
  const Json films = post("getFilms", {});
  ASSERT_EQ(code(films), "0000") << films.dump();
  std::set<std::string> bodies;
  std::map<std::string, std::string> links;
  for (const auto& film : films["retData"]["filmResult"]) {
    const std::string filmId = film.value("filmId", "");
    for (const bool large : {true, false}) {
      const std::string link = film.value(large ? "lPhoto" : "sPhoto", "");
      SCOPED_TRACE(link);
      EXPECT_EQ(link, server->apiBaseAddress() + MovieState::posterPath(filmId, large));
      auto r = platform::net::HttpRequest::make(link);
      r->startSynchronous();
      ASSERT_FALSE(r->error());
      EXPECT_EQ(r->statusCode(), 200);
      const auto size = pngSize(r->responseString());
      ASSERT_TRUE(size) << "a PNG";
      const auto advertised = server->feature<MovieState>().posterSize(filmId, large);
      ASSERT_TRUE(advertised);
      EXPECT_EQ(size->first, advertised->width);
      EXPECT_EQ(size->second, advertised->height);
      EXPECT_TRUE(bodies.insert(r->responseString()).second) << "a picture of its own";
    }
    links[filmId] = film.value("sPhoto", "");
  }
  EXPECT_EQ(bodies.size(), 8u);
  // The film page's and the tickets' links are the same servable ones.
  EXPECT_EQ(post("getFilmInfo", {{"filmId", "F3101"}})["retData"].value("sPhoto", ""), links["F3101"]);
  for (const char* missing : {"moviePoster/F9999-l.png", "moviePoster/F1001-x.png", "moviePoster/F1001"}) {
    auto r = platform::net::HttpRequest::make(server->apiBaseAddress() + missing);
    r->startSynchronous();
    EXPECT_EQ(r->statusCode(), 404) << missing;
  }
}

// The user's tickets: the fixtures' paid order and the one never paid, each marked as it is, with
// a poster the stand-in serves.
TEST_F(MovieRoutesTest, TheUsersTicketsMarkWhetherEachWasPaid) {
  const Json reply = post("getMyFilmTickets", {{"mobileNo", std::string(fixture::kLoginName)}});
  ASSERT_EQ(code(reply), "0000") << reply.dump();
  std::vector<std::pair<std::string, std::string>> orders;
  for (const auto& ticket : reply["retData"]) {
    orders.emplace_back(ticket.value("orderId", ""), ticket.value("isPay", ""));
    EXPECT_EQ(ticket.value("filmUrl", "").rfind(server->apiBaseAddress(), 0), 0u) << ticket.dump();
  }
  EXPECT_EQ(orders, (std::vector<std::pair<std::string, std::string>>{{"O900", "1"}, {"O899", "0"}}));
}

}  // namespace
}  // namespace standin
