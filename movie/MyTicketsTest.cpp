// The user's ticket orders as the tool bar's third tab shows them: asked at each appearance, the
// price as sent, paid or not, no list and an empty one, and the way back to the movie home.
#include <gtest/gtest.h>

#include "movie/CinemaPriceViewController.h"
#include "movie/CinemaViewController.h"
#include "movie/MyTicketsViewController.h"
#include "movie/testing/MovieBrowseFixture.h"

namespace nvx {
namespace {

using Scripted = standin::MainApiStandin::Scripted;

class MyTicketsTest : public testing::MovieBrowseFixture {
 protected:
  std::shared_ptr<MyTicketsViewController> openTickets() {
    auto screen = std::make_shared<MyTicketsViewController>();
    services->navigation->push(screen, false);
    return screen;
  }
};

TEST_F(MyTicketsTest, OrdersAreAskedAtEachAppearanceWithTheirPriceAsSent) {
  {
    auto state = standinState<standin::MovieState>();
    state->tickets[0]["totalPrice"] = "70.5";
  }
  auto screen = openTickets();
  ASSERT_TRUE(settleUntil([&] { return screen->arr().size() == 2; }));
  EXPECT_EQ(screen->title(), "我的影票");
  EXPECT_TRUE(inspector().byText("￥ 70.5     支付成功"));
  EXPECT_TRUE(inspector().byText("座位：1号厅 5排6座"));
  // The order never paid is listed without claiming a payment.
  EXPECT_TRUE(inspector().byText("座位：2号厅 3排4座"));
  EXPECT_TRUE(inspector().byText("￥ 32     待支付")) << inspector().render();
  EXPECT_FALSE(inspector().byText("￥ 32     支付成功"));
  for (const auto& [isPay, line] : std::vector<std::pair<std::string, std::string>>{
           {"1", "￥ 35     支付成功"}, {"0", "￥ 35     待支付"}, {"", "￥ 35     待支付"}, {"2", "￥ 35     待支付"}}) {
    MyTicketsItemEntity order;
    order.totalPrice = "35";
    order.isPay = isPay;
    EXPECT_EQ(MyTicketsCell::payResult(order), line) << isPay;
  }
  EXPECT_EQ(lastPairs("getMyFilmTickets"), std::string("mobileNo=") + kLoginName);
  // Posters load in the background; an address of blanks is none.
  for (const auto& [url, loads] : std::vector<std::pair<std::string, bool>>{{"https://127.0.0.1:9/p/x.png", true}, {" \t", false}}) {
    MyTicketsItemEntity order;
    order.filmUrl = url;
    auto cell = MyTicketsCell::reuseIdentifierMyTicketsCell("Cell");
    cell->updateDatas(order);
    EXPECT_EQ(cell->poster()->urlString(), loads ? url : "") << url;
    EXPECT_EQ(cell->poster()->defaultImageName(), MyTicketsCell::kDefaultPoster);
  }

  const size_t asked = queriesOf("getMyFilmTickets");
  services->navigation->push(std::make_shared<testing::PlainScreen>("Above"), false);
  services->navigation->pop(false);
  ASSERT_TRUE(settleUntil([&] { return queriesOf("getMyFilmTickets") == asked + 1; }));
}

// A "0000" that brings no list is a success without data, told in the request layer's words; it is
// no list of none. An empty list is an empty table.
TEST_F(MyTicketsTest, ASuccessWithoutTheListIsToldAndAnEmptyListIsAnEmptyTable) {
  server->script("getMyFilmTickets", Scripted::successWithoutData(), 1);
  auto screen = openTickets();
  ASSERT_TRUE(settleUntil([&] { return prompt() == platform::Strings::localized("ReturnDataIsNil"); }, 0.1));
  EXPECT_FALSE(screen->noOrdersLabel());
  EXPECT_FALSE(screen->tb());

  server->script("getMyFilmTickets", Scripted::success(platform::Json::array()), 1);
  screen->getMyTickets();
  ASSERT_TRUE(settleUntil([&] { return screen->tb() != nullptr; }));
  EXPECT_EQ(screen->tb()->numberOfRows(0), 0);

  screen->getMyTickets();
  ASSERT_TRUE(settleUntil([&] { return screen->arr().size() == 2; }));

  // A failure keeps the rows shown.
  server->script("getMyFilmTickets", Scripted::error("9999", "查询失败"), 1);
  screen->getMyTickets();
  ASSERT_TRUE(settleUntil([&] { return prompt() == "查询失败"; }, 0.1));
  EXPECT_EQ(screen->arr().size(), 2u);
}

TEST_F(MyTicketsTest, TheToolBarMovesBetweenTheTabsAndBackLeadsHome) {
  MovieCityStore::store(fixtureCity("110"));
  auto home = std::make_shared<CinemaViewController>();
  services->navigation->push(home, false);
  ASSERT_TRUE(settleUntil([&] { return !home->movieArray().empty(); }));
  settle(2);
  ASSERT_TRUE(inspector().tapImage("yp_ticket_my.png").isOk());
  auto tickets = std::dynamic_pointer_cast<MyTicketsViewController>(top());
  ASSERT_TRUE(tickets);
  ASSERT_TRUE(settleUntil([&] { return tickets->arr().size() == 2; }));
  settle(2);
  ASSERT_TRUE(inspector().tapImage("yp_ticket_cinema.png").isOk());
  auto cinemas = std::dynamic_pointer_cast<CinemaPriceViewController>(top());
  ASSERT_TRUE(cinemas);
  ASSERT_TRUE(settleUntil([&] { return cinemas->cinemasListLoc().size() == 10; }));
  settle(2);
  const size_t asked = queriesOf("getMyFilmTickets");
  auto back = inspector().tapImage("yp_ticket_my.png");
  ASSERT_TRUE(back.isOk()) << back.message();
  EXPECT_EQ(top(), tickets) << "popped back to, not pushed again";
  ASSERT_TRUE(settleUntil([&] { return queriesOf("getMyFilmTickets") == asked + 1; }));
  settle(2);
  tickets->backButtonPressed();
  settle(1);
  EXPECT_EQ(top(), home);
}

}  // namespace
}  // namespace nvx
