/*
 * Checks the two forms of MallCellView, the product cell and the block of attribute buttons, by
 * what they lay out, show and report. Expected frames are worked out from 14-point characters, so
 * the numbers can be followed by hand. The block tests also tap buttons through an inspector over
 * a visible window. Heights are asked both of a built view and of the static function, because the
 * two must agree for a table row to fit its content.
 */
#include "mall/MallCellView.h"

#include <gtest/gtest.h>

#include "core/text/MoneyFormat.h"
#include "mall/MallLook.h"
#include "platform/ui/Font.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Window.h"

namespace nvx {
namespace {

using platform::Json;

// Counts characters, not bytes: each one takes three bytes in UTF-8, so cjkTitle(28) is 84 bytes
// long.
std::string cjkTitle(size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += "好";
  return out;
}

Json cellProduct(Json title, Json sale, Json cost) {
  return Json::object({{"id", "7"}, {"title", title}, {"thumbnail", ""}, {"salePrice", sale}, {"costPrice", cost},
                       {"saleCount", 12}});
}

// Attribute 1 has the values 11 and 12, attribute 2 has 21 and 22. The ids are texts here and come
// back as numbers through the delegate and the button tags.
Json colourAndSize() {
  return Json::parse(R"([
    {"id": "1", "name": "颜色", "values": [{"id": "11", "name": "红"}, {"id": "12", "name": "蓝"}]},
    {"id": "2", "name": "尺码", "values": [{"id": "21", "name": "L"}, {"id": "22", "name": "XL"}]}])");
}

class ChoiceRecorder : public MallCellViewDelegate {
 public:
  void clicksmallTypeId(MallCellView&, int value, int attribute) override {
    ids.push_back(std::to_string(attribute) + ":" + std::to_string(value));
  }
  void clicksmallTypeName(MallCellView&, const std::string& value, const std::string& attribute) override {
    names.push_back(attribute + "：" + value);
  }
  std::vector<std::string> ids, names;
};

TEST(MallCellViewTest, TitleIsMeasuredByItsFirst28Characters) {
  // 15 characters of 14 points make a line of the 220-point title: 28 characters take two lines.
  struct Case {
    std::string title;
    double titleHeight;
  };
  // Fifteen characters are 210 points wide and a sixteenth would make 224, past 220. Measured
  // whole, 45 characters would need three lines, or 51 points; the expected 34 shows that those
  // beyond 28 add no height.
  for (const Case& c : {Case{"读卡器", 17}, Case{cjkTitle(28), 34}, Case{cjkTitle(29), 34}, Case{cjkTitle(45), 34}}) {
    auto cell = MallCellView::initWithFrameAndCellDic({0, 40, 100, 10}, cellProduct(c.title, 990, 990));
    EXPECT_EQ(cell->titleLabel()->frame().height, c.titleHeight) << c.title;
    // The addition is larger for a one-line title: 17 + 25 + 63 = 105, while two lines give 34 + 5
    // + 63 = 102.
    const double expected = c.titleHeight + (c.titleHeight <= 20 ? 25 : 5) + 63;
    EXPECT_EQ(cell->high(), expected);
    EXPECT_EQ(MallCellView::heightForCellDic(cellProduct(c.title, 990, 990)), expected);
    EXPECT_EQ(cell->frame(), (platform::ui::Rect{0, 40, 320, expected}));
  }
}

// A price is shown as the amount the mall states (a fraction of a fen rounded, a negative one as
// it is); one that cannot be read is told so, never as ￥0.00元, and strikes no list price.
TEST(MallCellViewTest, PricesInWholeFenAndTheListPriceOnlyWhenHigher) {
  const std::string unreadable = text::kUnreadableAmount;
  struct Case {
    Json sale, cost;
    std::string shown;
    std::optional<std::string> listPrice;
  };
  // Equal prices strike nothing, since the list price must be higher. 9.5 fen rounds to 10, hence
  // 0.10. 1e300 is a number but fits no 64-bit count of fen, so it is told as unreadable.
  const std::vector<Case> cases = {
      {990, 990, "￥9.90元", std::nullopt},
      {990, 1200, "￥9.90元", "￥12.00元"},
      {"1050", "2000", "￥10.50元", "￥20.00元"},   // texts of whole fen
      {"990.00", "1200.00", "￥9.90元", "￥12.00元"},  // and with a fraction of zeros
      {"990.", 1000000000, "￥9.90元", "￥10000000.00元"},  // a list price wider than its label
      {"990.50", 0, "￥9.91元", std::nullopt},     // a fraction of a fen rounds
      {nullptr, 5, "￥0.00元", "￥0.05元"},        // absent counts 0
      {-300, 0, "￥-3.00元", "￥0.00元"},          // below the list price as stated
      {9.5, 0, "￥0.10元", std::nullopt},
      {"12abc", 0, unreadable, std::nullopt},      // no amount at all
      {1e300, 0, unreadable, std::nullopt},
      {Json::array({1}), 0, unreadable, std::nullopt},
  };
  for (const auto& c : cases) {
    auto cell = MallCellView::initWithFrameAndCellDic({}, cellProduct("好物", c.sale, c.cost));
    EXPECT_EQ(cell->priceLabel()->text(), c.shown) << platform::json::dump(c.sale);
    EXPECT_EQ(cell->priceLabel()->textColor(), mall::kRed);
    if (c.listPrice) {
      ASSERT_TRUE(cell->costPriceLabel());
      EXPECT_EQ(cell->costPriceLabel()->text(), *c.listPrice);
      ASSERT_EQ(cell->costPriceLabel()->subviews().size(), 1u) << "the line through it";
      // As long as the price text, however wide.
      const double textWidth = platform::ui::TextMetrics::width(*c.listPrice, platform::ui::Font::system(14));
      const auto& strike = cell->costPriceLabel()->subviews()[0]->frame();
      // The two bounds allow rounding up to a whole point: a text 60.3 points wide may have a line
      // of 61 but not of 62.
      EXPECT_GE(strike.width, textWidth) << *c.listPrice;
      EXPECT_LT(strike.width, textWidth + 1) << *c.listPrice;
    } else {
      EXPECT_FALSE(cell->costPriceLabel());
    }
  }
  auto cell = MallCellView::initWithFrameAndCellDic({}, cellProduct("好物", 990, 990));
  EXPECT_EQ(cell->unKnowLabel()->text(), "最近售出：12件");
}

TEST(MallCellViewTest, PromotedTitleShowsTheRedTagOverItsBlankedStartUntilUpdated) {
  auto cell = MallCellView::initWithFrameAndCellDic({}, cellProduct("[促销]读卡器", 990, 1200));
  // The tag is replaced by twelve spaces, and a second label with the same frame draws the tag
  // over that gap. A new title without a tag must take the second label away.
  EXPECT_EQ(cell->titleLabel()->text(), "            读卡器");
  ASSERT_TRUE(cell->promotionLabel());
  EXPECT_EQ(cell->promotionLabel()->text(), "[促销]");
  EXPECT_EQ(cell->promotionLabel()->textColor(), mall::kRed);
  EXPECT_EQ(cell->promotionLabel()->frame(), cell->titleLabel()->frame());

  cell->update(cellProduct("保护套", "1500", 2000));
  EXPECT_EQ(cell->titleLabel()->text(), "保护套");
  EXPECT_FALSE(cell->promotionLabel());
  EXPECT_EQ(cell->priceLabel()->text(), "￥15.00元");
  ASSERT_TRUE(cell->costPriceLabel());
  // The new record has a list price of 2000, yet the label still reads the 1200 from construction:
  // update leaves that label as it was.
  EXPECT_EQ(cell->costPriceLabel()->text(), "￥12.00元") << "the list price stays as built";
  auto window = platform::ui::Window::create();
  window->makeKeyAndVisible();
  window->addSubview(cell);
  EXPECT_EQ(platform::ui::Inspector(window).render().find("[促销]"), std::string::npos);
}

TEST(MallCellViewTest, ValueButtonsWrapAt320AndTheHeightFollows) {
  // 23 characters of 14 points do not fit after the 10-point margin: even a first value wraps.
  const Json wide = Json::array({Json::object(
      {{"id", "3"}, {"name", "款式"}, {"values", Json::array({Json::object({{"id", "31"}, {"name", cjkTitle(23)}}),
                                                                Json::object({{"id", "32"}, {"name", "小"}})})}})});
  auto cell = MallCellView::initWithFrameAndTypeCell({0, 0, 0, 0}, wide);
  auto buttons = cell->valueButtons(0);
  ASSERT_EQ(buttons.size(), 2u);
  // 22 points of heading, one row of 32 passed over by the wrap and 5 inside the row give y = 59.
  // The width is the text, 322, plus 18.
  EXPECT_EQ(buttons[0]->frame(), (platform::ui::Rect{10, 22 + 32 + 5, 23 * 14 + 18, 30}));
  // 10 + 322 + 32 is past 320: the next value wraps again.
  EXPECT_EQ(buttons[1]->frame(), (platform::ui::Rect{10, 22 + 64 + 5, 14 + 18, 30}));
  EXPECT_EQ(cell->typeHigh(), 22 + 64 + 32);
  EXPECT_EQ(MallCellView::heightForTypeCell(wide), cell->typeHigh());

  auto two = MallCellView::initWithFrameAndTypeCell({}, colourAndSize());
  EXPECT_EQ(two->typeHigh(), 2 * (22 + 32));
  // A value moves the next one on by its text plus 32, which is the button's 18 of padding and a
  // gap of 14: 10 + 14 + 32 = 56.
  EXPECT_EQ(two->valueButtons(0)[1]->frame().x, 10 + 14 + 32);
  EXPECT_EQ(two->valueButtons(1)[0]->tag(), 21);

  // Records that are not a list of attributes take no height. One attribute whose values are not a
  // list still takes its heading and one row, 22 + 32 = 54.
  for (const Json& none : {Json::array(), Json(), Json("颜色"), Json::array({1, "x", nullptr}),
                           Json::parse(R"([{"id": "1", "name": "颜色", "values": "红"}])")}) {
    EXPECT_EQ(MallCellView::heightForTypeCell(none), none.is_array() && none.size() == 1 && none[0].is_object() ? 54 : 0);
  }
}

TEST(MallCellViewTest, OneChosenValuePerAttributeAndEveryTapReported) {
  auto window = platform::ui::Window::create();
  window->makeKeyAndVisible();
  auto cell = MallCellView::initWithFrameAndTypeCell({0, 20, 0, 0}, colourAndSize());
  auto recorder = std::make_shared<ChoiceRecorder>();
  cell->setMallCellViewDelegate(recorder);
  window->addSubview(cell);
  platform::ui::Inspector inspector(window);

  // The taps are 11, 21, 12, 12. The third replaces 11 within attribute 1, so the final choice has
  // one entry per attribute although four taps are reported.
  ASSERT_TRUE(inspector.tap("红").isOk());
  ASSERT_TRUE(inspector.tap("L").isOk());
  ASSERT_TRUE(inspector.tap("蓝").isOk());
  ASSERT_TRUE(inspector.tap("蓝").isOk());   // the chosen value again: still chosen, still reported
  auto colours = cell->valueButtons(0);
  auto sizes = cell->valueButtons(1);
  EXPECT_FALSE(colours[0]->isSelected());
  EXPECT_TRUE(colours[1]->isSelected());
  EXPECT_EQ(colours[1]->currentTitleColor(), platform::ui::Color::white());
  EXPECT_EQ(colours[0]->currentTitleColor(), platform::ui::Color::black());
  EXPECT_TRUE(sizes[0]->isSelected()) << "a tap in another attribute keeps this one's choice";
  EXPECT_EQ(cell->clickedDic(), Json::parse(R"({"1": "12", "2": "21"})"));
  EXPECT_EQ(recorder->ids, (std::vector<std::string>{"1:11", "2:21", "1:12", "1:12"}));
  EXPECT_EQ(recorder->names, (std::vector<std::string>{"颜色：红", "尺码：L", "颜色：蓝", "颜色：蓝"}));
  EXPECT_EQ(cell->lastBigId(), 1);
  EXPECT_EQ(cell->lastSmallId(), 12);

  // A rebuilt block takes the look of a kept choice.
  auto again = MallCellView::initWithFrameAndTypeCell({}, colourAndSize());
  // The kept choice is passed in two forms, the map from attribute to value and the list of value
  // ids, as the buying screen does on a reload.
  again->updateSelect(cell->clickedDic(), {"12", "21"});
  EXPECT_TRUE(again->valueButtons(0)[1]->isSelected());
  EXPECT_TRUE(again->valueButtons(1)[0]->isSelected());
  EXPECT_FALSE(again->valueButtons(1)[1]->isSelected());
  EXPECT_EQ(again->clickedDic(), cell->clickedDic());
}

}  // namespace
}  // namespace nvx
