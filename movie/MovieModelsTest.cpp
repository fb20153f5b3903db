#include "movie/MovieModels.h"

#include <gtest/gtest.h>

namespace nvx {
namespace {

using platform::Json;

class MovieModelsTest : public ::testing::Test {
 protected:
  void SetUp() override { MovieModels::registerArchiveClasses(); }

  // Every field of the table set to a text of its own.
  template <class M>
  static M filled() {
    M model;
    int n = 0;
    for (const auto& f : M::fields()) model.*f.value = std::string(f.name) + "-" + std::to_string(++n);
    return model;
  }
  template <class M>
  static void expectSameFields(const M& a, const M& b) {
    for (const auto& f : M::fields()) EXPECT_EQ(a.*f.value, b.*f.value) << f.name;
  }
};

TEST_F(MovieModelsTest, ArchivesKeepEveryFieldUnderItsKey) {
  const auto city = filled<FilmCityEntity>();
  ASSERT_EQ(FilmCityEntity::fields().size(), 7u);
  auto cityBack = platform::unarchiveAs<FilmCityEntity>(platform::archive(city));
  ASSERT_TRUE(cityBack);
  expectSameFields(city, *cityBack);

  // Twelve inherited seat fields, then eleven of its own; the payment time under its doubled "e".
  const auto ticket = filled<MyTicketsItemEntity>();
  ASSERT_EQ(MyTicketsItemEntity::fields().size(), 23u);
  EXPECT_EQ(MyTicketsItemEntity::fields()[12].name, "createDate");
  const std::string bytes = platform::archive(ticket);
  auto encoded = platform::json::parse(bytes);
  ASSERT_TRUE(encoded);
  EXPECT_EQ(encoded->value("nvx_payTimee", std::string()), ticket.payTime);
  EXPECT_FALSE(encoded->contains("nvx_payTime"));
  EXPECT_EQ(encoded->value("nvx_ticketsNum", std::string()), ticket.ticketsNum);
  auto ticketBack = platform::unarchiveAs<MyTicketsItemEntity>(bytes);
  ASSERT_TRUE(ticketBack);
  expectSameFields(ticket, *ticketBack);

  // A list reply travels with its paging block and its models.
  auto films = FilmInfoListEntity::initWithJson(
      Json::parse(R"({"PageResult":{"startPage":1,"pageSize":10,"totalPage":3,"totalRecord":25},
                      "filmResult":[{"filmId":"F1","director":"李"},{"filmId":"F2"}]})"));
  auto filmsBack = platform::unarchiveAs<FilmInfoListEntity>(platform::archive(films));
  ASSERT_TRUE(filmsBack);
  EXPECT_EQ(filmsBack->pageResult.totalRecord(), 25);
  ASSERT_EQ(filmsBack->filmList.size(), 2u);
  EXPECT_EQ(filmsBack->filmList[0].director, "李");
  EXPECT_EQ(filmsBack->filmList[1].filmId, "F2");
}

TEST_F(MovieModelsTest, RepliesAreReadByTheirKeysWhateverTheValuesAre) {
  // The price offered comes as "newPrice"; a lower-case p is another key.
  auto show = FilmTicketInfoEntity::initWithJson(Json::parse(R"({"newPrice":"35","price":45,"showId":"S1"})"));
  EXPECT_EQ(show.newprice, "35");
  EXPECT_EQ(show.price, "45");   // a number is kept as its text
  EXPECT_EQ(FilmTicketInfoEntity::initWithJson(Json::parse(R"({"newprice":"35"})")).newprice, "");

  // Values of the wrong kind leave their fields empty; anything but an object gives an empty model.
  auto seats = SeatsInfoEntity::initWithJson(Json::parse(R"({"totalPrice":{"v":1},"seatsinfo":["a"],"sid":true})"));
  EXPECT_EQ(seats.totalPrice, "");
  EXPECT_EQ(seats.seatsinfo, "");
  EXPECT_EQ(seats.sid, "1");
  for (const Json& notAnObject : {Json(), Json("text"), Json::array({1}), Json(7)}) {
    auto city = FilmCityEntity::initWithJson(notAnObject);
    for (const auto& f : FilmCityEntity::fields()) EXPECT_EQ(city.*f.value, "") << f.name;
  }

  // A film list without paging block or films: zeros and an empty list.
  auto films = FilmInfoListEntity::initWithJson(Json::parse(R"({"pageResult":{"totalPage":3}})"));
  EXPECT_EQ(films.pageResult.totalPage(), 0);
  EXPECT_EQ(films.pageResult.totalRecord(), 0);
  EXPECT_TRUE(films.filmList.empty());

  // The located city only when it is an object; the list is read either way.
  for (const char* info : {R"("北京")", R"([{"cityId":"110"}])"}) {
    auto cities = FilmCityListEntity::initWithJson(
        Json::parse(std::string(R"({"cityInfo":)") + info + R"(,"cityList":[{"cityId":"110"},{"cityId":"310"}]})"));
    EXPECT_FALSE(cities.cityInfo) << info;
    ASSERT_EQ(cities.cityList.size(), 2u);
    EXPECT_EQ(cities.cityList[1].cityId, "310");
  }
  EXPECT_EQ(FilmCityListEntity::initWithJson(Json::parse(R"({"cityInfo":{"cityId":"110"}})")).cityInfo->cityId, "110");

  // Shows keep the reply's order; an empty list stays empty; dates are texts.
  auto times = FilmShowTimeEntity::initWithJson(
      Json::parse(R"({"show":[{"showId":"S2"},{"showId":"S1"}],"showDate":["2026-12-13",{"x":1},"2026-12-14"]})"));
  ASSERT_EQ(times.show.size(), 2u);
  EXPECT_EQ(times.show[0].showId, "S2");
  EXPECT_EQ(times.showDate, (std::vector<std::string>{"2026-12-13", "2026-12-14"}));
  EXPECT_TRUE(FilmShowTimeEntity::initWithJson(Json::parse(R"({"show":[]})")).show.empty());
}

TEST_F(MovieModelsTest, ADescriptionListsTheBasesFieldsFirst) {
  FilmInfoEntity film;
  film.filmId = "F1";
  film.director = "李";
  const std::string text = film.description();
  EXPECT_EQ(text.substr(0, 18), "\ncityId : \nfilmId ");
  EXPECT_NE(text.find("filmId : F1\n"), std::string::npos);
  EXPECT_LT(text.find("sPhoto : "), text.find("filmDetailInfo : "));
  EXPECT_NE(text.find("director : 李\n"), std::string::npos);
}

}  // namespace
}  // namespace nvx
