/*
 * Checks the outlet calls at three levels: the rectangle with its query text, the parsing of
 * replies and city tables, and whole requests against the fixture's server. The first tests feed
 * numbers or JSON straight to the functions. The last two pump until a callback has filled an
 * optional, then look at both the reply and the query the server received.
 */
#include "records/OutletOperations.h"

#include <gtest/gtest.h>

#include <cmath>

#include "records/testing/OutletTestFixture.h"

namespace nvx {
namespace {

using platform::Json;

struct RectCase {
  const char* name;
  bool isRefresh, isToList;
  std::optional<std::pair<double, double>> span;
  const char* query;
};

TEST(OutletRectangleTest, SizeByWhyThePageIsAsked) {
  // For locate-me the south edge is 40 - 0.3 x 0.054721 = 39.983584 and the north edge 40 + 0.5 x
  // 0.054721 = 40.027361. The 1 x 1 span given with it must be ignored, and would show at once if
  // it were used.
  const RectCase cases[] = {
      {"locate-me", true, false, std::pair{1.0, 1.0},
       "swx=115.978027&swy=39.983584&nex=116.021973&ney=40.027361&centx=116.000000&centy=40.000000"},
      {"locate-me wins over the list", true, true, std::nullopt,
       "swx=115.978027&swy=39.983584&nex=116.021973&ney=40.027361&centx=116.000000&centy=40.000000"},
      {"a city or the list", false, true, std::pair{1.0, 1.0},
       "swx=115.918027&swy=39.938584&nex=116.081973&ney=40.102361&centx=116.000000&centy=40.000000"},
      {"the map's span 0.1 x 0.1", false, false, std::pair{0.1, 0.1},
       "swx=115.960000&swy=39.970000&nex=116.040000&ney=40.050000&centx=116.000000&centy=40.000000"},
      {"no map: the point", false, false, std::nullopt,
       "swx=116.000000&swy=40.000000&nex=116.000000&ney=40.000000&centx=116.000000&centy=40.000000"},
  };
  for (const auto& c : cases) {
    auto rect = OutletOperations::rectangle(116.0, 40.0, c.isRefresh, c.isToList, c.span);
    EXPECT_EQ(OutletOperations::queryText(rect, 3), std::string(c.query) + "&pageSize=10&pageStart=3&phone=phone")
        << c.name;
  }
}

TEST(OutletPageTest, WrongKindsGiveEmptyFieldsNeverAFailedPage) {
  // Each outlet is odd in its own way: the first has a number as id and an object as contacts, the
  // second has junk and an overflowing 1e999, the third spells out nan and -inf. The plain text
  // element is dropped, leaving three.
  auto page = OutletOperations::readPage(*platform::json::parse(R"({
    "pageResult": [1, 2],
    "sInfos": [
      "not an outlet",
      {"id": 7, "snameShort": "甲", "slatitude": "39.9", "slongitude": 116.4, "contacts": {"phone": "1"}},
      {"id": "8", "slatitude": "abc", "slongitude": "1e999", "contacts": [{"phone": "010-1", "mobile": "139"}, {"phone": "x"}]},
      {"id": "9", "slatitude": "nan", "slongitude": "-inf", "contacts": []}
    ]})"));
  ASSERT_TRUE(page);
  // pageResult is a list here, so the counts keep their default of 0.
  EXPECT_EQ(page->totalPage, 0);
  ASSERT_EQ(page->outlets.size(), 3u);
  EXPECT_EQ(page->outlets[0].sNo, "7");
  EXPECT_EQ(page->outlets[0].latitude, 39.9);
  EXPECT_EQ(page->outlets[0].longitude, 116.4);
  EXPECT_EQ(page->outlets[0].phone, "");   // contacts not a list: no telephone row
  EXPECT_EQ(page->outlets[1].phone, "010-1");
  EXPECT_EQ(page->outlets[1].mobile, "139");
  for (size_t i = 1; i < 3; ++i) {
    EXPECT_EQ(page->outlets[i].latitude, 0) << i;
    EXPECT_EQ(page->outlets[i].longitude, 0) << i;
  }
  EXPECT_EQ(page->outlets[1].slatitude, "abc");   // the text as received

  // A count sent as text is still read, while a text in place of the outlet list gives no outlets.
  auto noList = OutletOperations::readPage(*platform::json::parse(R"({"pageResult": {"totalPage": "2"}, "sInfos": "x"})"));
  ASSERT_TRUE(noList);
  EXPECT_EQ(noList->totalPage, 2);
  EXPECT_TRUE(noList->outlets.empty());
  EXPECT_FALSE(OutletOperations::readPage(Json::array()));
}

TEST(OutletCitiesTest, TheLastMatchWinsAndCentresAreSinglePrecision) {
  auto table = *platform::json::parse(R"([
    {"city": "北京", "citySpell": "beijing", "cityLatitude": "39.9", "cityLongitude": 116.4},
    {"city": "上海", "cityLatitude": 31.2, "cityLongitude": "121.5"},
    {"city": "北京", "cityLatitude": "40.1", "cityLongitude": "junk"}])");
  auto beijing = outlet_cities::find(table, "北京");
  ASSERT_TRUE(beijing);
  // The later 北京 entry replaces the first entirely: its junk longitude gives 0 and does not fall
  // back to 116.4. The expected value goes through float because 40.1f widened to double does not
  // equal 40.1.
  EXPECT_EQ(outlet_cities::centre(beijing).latitude, double(40.1f));
  EXPECT_EQ(outlet_cities::centre(beijing).longitude, 0);
  EXPECT_EQ(outlet_cities::centre(outlet_cities::find(table, "上海")).longitude, double(121.5f));
  EXPECT_FALSE(outlet_cities::find(table, "广州"));
  EXPECT_FALSE(outlet_cities::find(Json::object(), "北京"));
}

using OutletQueryTest = testing::OutletTestFixture;

TEST_F(OutletQueryTest, PagesOfTenInsideTheRectangle) {
  std::optional<Reply<OutletPage>> first, second;
  auto rect = OutletOperations::rectangle(116.4, 39.9, false, true, std::nullopt);
  OutletOperations::getStoreInfos(1, rect, [&](Reply<OutletPage> r) { first = std::move(r); });
  // The first reply is awaited before the second request goes out, which fixes the order of the
  // recorded requests below.
  ASSERT_TRUE(pump([&] { return first.has_value(); }));
  OutletOperations::getStoreInfos(2, rect, [&](Reply<OutletPage> r) { second = std::move(r); });
  ASSERT_TRUE(pump([&] { return second.has_value(); }));
  ASSERT_TRUE(first->isOk()) << first->text();
  EXPECT_EQ(first->data().outlets.size(), 10u);
  EXPECT_EQ(first->data().totalPage, 2);
  ASSERT_TRUE(second->isOk());
  // The rectangle holds seventeen outlets: ten on page 1 and seven on page 2, hence two pages.
  EXPECT_EQ(second->data().outlets.size(), 7u);
  EXPECT_EQ(second->data().outlets[0].sNo, "1011");
  EXPECT_EQ(second->data().outlets[1].phone, "");   // a fixture outlet without contacts
  EXPECT_EQ(second->data().outlets[0].phone, "010-65002011");

  auto sent = requestsTo("getStoreInfos");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].query.substr(0, 4), "uid=");
  // The west edge is 116.4 - 0.0819728 = 116.318027 to six decimals. The leading & shows that the
  // rectangle follows other fields, the identity coming first.
  EXPECT_NE(sent[1].query.find("&swx=116.318027&swy=39.838584&nex=116.481973&ney=40.002361&centx=116.400000"
                               "&centy=39.900000&pageSize=10&pageStart=2&phone=phone"),
            std::string::npos)
      << sent[1].query;
  EXPECT_TRUE(server->lastVerdict("getStoreInfos")->identityOk);
}

TEST_F(OutletQueryTest, TheCityListAsksForCitiesWithOutlets) {
  std::optional<Reply<Json>> cities;
  OutletOperations::getMapCityList([&](Reply<Json> r) { cities = std::move(r); });
  ASSERT_TRUE(pump([&] { return cities.has_value(); }));
  ASSERT_TRUE(cities->isOk());
  EXPECT_EQ(outlet_cities::name(cities->data()[0]), "北京");
  auto sent = requestsTo("getMapCityList");
  ASSERT_EQ(sent.size(), 1u);
  // The 18 characters are hasSotre=true (13) and &uid= (5): here the field comes before the
  // identity, unlike getStoreInfos, where uid leads.
  EXPECT_EQ(sent[0].query.substr(0, 18), "hasSotre=true&uid=");
}

}  // namespace
}  // namespace nvx
