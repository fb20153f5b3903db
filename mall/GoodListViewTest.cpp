/*
 * Shows lists of goods in a key window and checks them through the texts, cells and taps an
 * Inspector finds. The goods() helper makes the entries, and TapRecorder keeps what the lists
 * report to their delegate. The two tests contrast a GoodListView, which reports a tapped row,
 * with a MallCartInfoView, which does not.
 */
#include <gtest/gtest.h>

#include "mall/MallCartInfoView.h"
#include "mall/MallLook.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/Window.h"

namespace nvx {
namespace {

using platform::Json;

class TapRecorder : public MallCartInfoViewDelegate {
 public:
  void mallCartInfoViewSelectedInfo(MallCartInfoView&, const Json& info) override { tapped.push_back(info); }
  std::vector<Json> tapped;
};

// Prices are in hundredths, so 1200 is shown as ￥12.00元. A null limit stands for goods without
// one.
Json goods(const Json& id, const Json& sale, const Json& cost, const Json& limit) {
  return Json::object({{"INFO", Json::object({{"id", id}, {"title", "商品"}, {"salePrice", sale}, {"costPrice", cost},
                                              {"limitNumber", limit}, {"thumbnail", "https://img.test/a.png"}})},
                       {"COUNT", "2"},
                       {"SKU_STR", "颜色：蓝  "}});
}

TEST(GoodListViewTest, AnOrdersGoodsShowTheirMoneyAndReportEveryTap) {
  auto window = platform::ui::Window::create();
  window->makeKeyAndVisible();
  auto list = GoodListView::initWithCanBePayed({0, 0, 320, 400}, true);
  auto recorder = std::make_shared<TapRecorder>();
  list->setDelegate(recorder);
  window->addSubview(list);
  list->buildHeaderView();
  list->setInfo(Json::array({goods(7, 0, 1200, 3), goods(8, 990, 990, nullptr)}));
  list->setMoney("2970", "3");
  list->hideSelectBtn();
  platform::ui::Inspector inspector(window);

  EXPECT_TRUE(inspector.byText("3")) << "the order's count in the header";
  EXPECT_FALSE(list->payButton()) << "no footer";
  auto first = list->cellAt(0);
  auto second = list->cellAt(1);
  ASSERT_TRUE(first && second);
  EXPECT_TRUE(std::dynamic_pointer_cast<GoodInfoCell>(first));
  // The negative x puts the button left of the row's edge after hideSelectBtn().
  EXPECT_EQ(first->selectButton()->frame().x, -30);
  // A free item shows its list price; a row without a limit shows none.
  EXPECT_TRUE(inspector.byText("￥12.00元"));
  EXPECT_TRUE(inspector.byText("限购3件"));
  // Counting the matches shows that the second row, whose limit is null, adds no such text.
  EXPECT_EQ(inspector.findAll([](const platform::ui::View& v) { return v.displayText() == "限购3件"; }).size(), 1u);

  // Tapping the second row rather than the first proves that the report follows the row: its id is
  // 8, not 7.
  ASSERT_TRUE(inspector.tapCell(0, 1).isOk());
  ASSERT_EQ(recorder->tapped.size(), 1u);
  EXPECT_EQ(recorder->tapped[0]["INFO"]["id"], 8);
}

TEST(GoodListViewTest, TheCartListReportsNoTapAndAnOrderListWithAmountShowsIt) {
  auto window = platform::ui::Window::create();
  window->makeKeyAndVisible();
  auto cart = MallCartInfoView::initWithCanBePayed({0, 0, 320, 400}, true);
  auto recorder = std::make_shared<TapRecorder>();
  cart->setDelegate(recorder);
  window->addSubview(cart);
  cart->setInfo(Json::array({goods(8, 990, 990, nullptr)}));
  // The tap itself must succeed, or an empty recorder would prove nothing.
  ASSERT_TRUE(platform::ui::Inspector(window).tapCell(0, 0).isOk());
  EXPECT_TRUE(recorder->tapped.empty());

  auto order = MallCartInfoView::initWithCanBePayed({0, 0, 320, 400}, false);
  order->buildHeaderView();
  // This list gets no goods, so ￥19.80元 can come only from the 1980 given here, a number where the
  // other test passes a string.
  order->setMoney(1980, "2");
  window->addSubview(order);
  EXPECT_TRUE(platform::ui::Inspector(window).byText("￥19.80元"));
  // The table starts below the header built above.
  EXPECT_EQ(order->tableView()->frame().y, 65);
}

}  // namespace
}  // namespace nvx
