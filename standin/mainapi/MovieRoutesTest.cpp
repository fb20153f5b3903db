// The films a city or a cinema shows: each city its own list (a film may show in several), a
// cinema the films of its city it has shows of, each film once, paged within that list.
#include "standin/mainapi/MovieRoutes.h"

#include <gtest/gtest.h>

#include "standin/StandinFixture.h"
#include "standin/mainapi/testing/SignedInStandinTest.h"

namespace standin {
namespace {

using platform::Json;

class MovieRoutesTest : public SignedInStandinTest {
 protected:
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

}  // namespace
}  // namespace standin
