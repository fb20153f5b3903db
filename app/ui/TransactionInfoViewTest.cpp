// The receipt box: rows laid out top to bottom, the amount to pay, empty values, the traffic-fine
// layout, the prompt box and the border.
#include <gtest/gtest.h>

#include "app/ui/TransactionInfoView.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace nvx {
namespace {

using platform::Strings;
using platform::ui::Color;
using platform::ui::Inspector;
using platform::ui::Label;
using platform::ui::Rect;
using platform::ui::TextAlignment;
using platform::ui::View;
using platform::ui::Window;
using Row = std::shared_ptr<TransactionInfoLabelSource>;

// No expected height equals 999, so the frame checks also prove that the given height is dropped
// while x, y and width are kept.
const Rect kFrame{10, 20, 320, 999};
const Color kRowGrey = Color::rgb255(51, 51, 51);
const Color kInfoRed{1, 0, 0, 1};

// Looked up the same way as in build, so the rows match as pay rows whatever the localized text
// is.
std::string payLabel() { return Strings::localized("PayCardAmount"); }

// The rows are shared pointers, so a test that keeps its own copy sees what build writes into
// them.
std::shared_ptr<TransactionInfoSource> source(std::vector<Row> rows, std::optional<std::string> prompt = std::nullopt) {
  return TransactionInfoSource::infoWithLabelSource(std::move(rows), std::move(prompt));
}

// The view's labels, in the order they were added.
std::vector<std::shared_ptr<Label>> labels(const View& view) {
  std::vector<std::shared_ptr<Label>> out;
  for (const auto& sub : view.subviews()) {
    // The cast leaves out the prompt box and the border picture. Only direct subviews are walked,
    // so the prompt's own label is not in the list either.
    if (auto label = std::dynamic_pointer_cast<Label>(sub)) out.push_back(label);
  }
  return out;
}

// The pay row sits between two other amounts, so taking simply the first or the last amount would
// fail: 1250 is stored first, 3000 replaces it and sets the flag, and 700 is then ignored.
TEST(TransactionInfoViewTest, TheFirstPayAmountRowIsTheAmountToPay) {
  std::vector<Row> rows = {
      TransactionInfoLabelSource::sourceWithLeftValue("卡号", "6222 **** 1234"),
      TransactionInfoLabelSource::sourceWithLeftValue("手续费", int64_t{1250}),
      TransactionInfoLabelSource::sourceWithLeftValue(payLabel(), int64_t{3000}, true),
      TransactionInfoLabelSource::sourceWithLeftValue("优惠", int64_t{700}),
  };
  auto view = TransactionInfoView::create(kFrame, source(rows));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->payAmount(), 3000);
  EXPECT_TRUE(view->hasPickAmount());
  EXPECT_EQ(view->backgroundColor(), Color::white());

  auto all = labels(*view);
  // Text row: label + value; each amount row: label + value + unit.
  ASSERT_EQ(all.size(), 11u);
  struct Expect {
    std::string text;
    Rect frame;
    Color color;
  };
  // Each row takes 27 points here, so y runs 15, 42, 69, 96. The unit starts 2 points after the
  // amount: 120 + 39 + 2 = 161, and for the narrower "7.00" 120 + 31 + 2 = 153.
  const Expect expected[] = {
      {"卡号:", {12, 15, 90, 17}, kRowGrey},
      {"6222 **** 1234", {120, 15, 180, 17}, kRowGrey},
      {"手续费:", {12, 42, 90, 17}, kRowGrey},
      {"12.50", {120, 42, 39, 17}, kRowGrey},   // 5 characters of 7.7 points, rounded up
      {"元", {161, 42, 30, 17}, kRowGrey},
      {payLabel() + ":", {12, 69, 90, 17}, kRowGrey},
      {"30.00", {120, 69, 39, 17}, kInfoRed},
      {"元", {161, 69, 30, 17}, kRowGrey},
      {"优惠:", {12, 96, 90, 17}, kRowGrey},
      {"7.00", {120, 96, 31, 17}, kRowGrey},
      {"元", {153, 96, 30, 17}, kRowGrey},
  };
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(all[i]->text(), expected[i].text) << i;
    EXPECT_EQ(all[i]->frame(), expected[i].frame) << i;
    EXPECT_EQ(all[i]->textColor(), expected[i].color) << i;
    EXPECT_EQ(all[i]->font(), platform::ui::Font::system(14)) << i;
    EXPECT_EQ(all[i]->numberOfLines(), 0) << i;
  }
  EXPECT_EQ(all[0]->textAlignment(), TextAlignment::Right);
  // Index 5 is the pay row's label: two labels of the text row and three of the fee row come
  // before it.
  EXPECT_EQ(view->payAmountLeftLb(), all[5]);

  // y ends at 123, less 12, and the border picture: 30 more.
  EXPECT_EQ(view->frame(), (Rect{10, 20, 320, 141}));
  auto border =
      std::dynamic_pointer_cast<platform::ui::ImageView>(view->viewWithTag(TransactionInfoView::kUnderLineTag));
  ASSERT_NE(border, nullptr);
  // The picture ends at 111 + 40 = 151, 10 points below the view's height of 141.
  EXPECT_EQ(border->frame(), (Rect{0, 111, 320, 40}));

  view->changePayAmountLeftLabel("应付金额");
  // The view changes the label object it already has, so the list taken earlier shows the new
  // text.
  EXPECT_EQ(all[5]->text(), "应付金额:");
  view->removeUnderLine();
  EXPECT_EQ(view->viewWithTag(TransactionInfoView::kUnderLineTag), nullptr);
}

// No row carries the pay label, so the flag is never set and each amount replaces the one before:
// 123450, then -5, then 123445.
TEST(TransactionInfoViewTest, WithoutAPayAmountRowTheLastAmountIsCharged) {
  auto view = TransactionInfoView::create(kFrame, source({
      TransactionInfoLabelSource::sourceWithLeftValue("本金", int64_t{123450}),
      TransactionInfoLabelSource::sourceWithLeftValue("利息", int64_t{-5}),
      TransactionInfoLabelSource::sourceWithLeftValue("合计", int64_t{123445}),
  }));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->payAmount(), 123445);
  EXPECT_FALSE(view->hasPickAmount());
  EXPECT_EQ(view->payAmountLeftLb(), nullptr);
  auto all = labels(*view);
  EXPECT_EQ(all[1]->text(), "1,234.50");
  // Three labels per amount row put the second row's value at index 4. It also checks the sign on
  // an amount below one yuan: -5 / 100 = -0.05.
  EXPECT_EQ(all[4]->text(), "-0.05");

  view->changePayAmountLeftLabel("应付金额");   // no such row: nothing changes
  for (const auto& label : labels(*view)) EXPECT_EQ(label->text().find("应付金额"), std::string::npos);
}

TEST(TransactionInfoViewTest, AMissingValueKeepsOneLineAndIsWrittenBackIntoTheRow) {
  // An empty string and a missing value are separate cases that must end the same way, so both are
  // tried, with an ordinary row after them to show that the spacing holds.
  Row empty = TransactionInfoLabelSource::sourceWithLeftValue("备注", "");
  Row missing = TransactionInfoLabelSource::sourceWithLeftValue("附言", std::nullopt);
  Row last = TransactionInfoLabelSource::sourceWithLeftValue("订单", "A1");
  auto view = TransactionInfoView::create(kFrame, source({empty, missing, last}));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(empty->rightValue(), "   ");
  EXPECT_EQ(missing->rightValue(), "   ");
  auto all = labels(*view);
  // The three blanks measure as one line of 17, so the rows start at 15, 42 and 69 just as they
  // would with real text.
  EXPECT_EQ(all[1]->frame(), (Rect{120, 15, 180, 17}));
  EXPECT_EQ(all[3]->frame(), (Rect{120, 42, 180, 17}));
  EXPECT_EQ(all[5]->frame(), (Rect{120, 69, 180, 17}));
}

TEST(TransactionInfoViewTest, LongValuesWrapWithinTheColumnAndStopAt100Points) {
  const std::string oneLine(20, 'X');       // 20 x 7.7 = 154 points: one line
  const std::string wraps = "缴费单位名称很长很长很长很长很长";   // 16 x 14 = 224 points: two lines
  // 40 x 7.7 = 308 points; 23 characters fit in 180 and the other 17 go to a second line, which
  // gives a height of 34.
  const std::string huge(40, '9');          // no break inside: cut between characters
  std::string tall;
  // Eight lines would need 8 x 17 = 136 points, more than the 100 of the value box.
  for (int i = 0; i < 8; ++i) tall += "第" + std::to_string(i) + "行\n";
  auto view = TransactionInfoView::create(kFrame, source({
      TransactionInfoLabelSource::sourceWithLeftValue("a", oneLine),
      TransactionInfoLabelSource::sourceWithLeftValue("b", wraps),
      TransactionInfoLabelSource::sourceWithLeftValue("c", huge),
      TransactionInfoLabelSource::sourceWithLeftValue("d", tall),
      TransactionInfoLabelSource::sourceWithLeftValue("e", "end", "second line"),
  }));
  ASSERT_NE(view, nullptr);
  auto all = labels(*view);
  // Five rows with a label and a value each, plus the second value of the last row.
  ASSERT_EQ(all.size(), 11u);
  EXPECT_EQ(all[1]->frame(), (Rect{120, 15, 180, 17}));
  EXPECT_EQ(all[3]->frame(), (Rect{120, 42, 180, 34}));
  EXPECT_EQ(all[5]->frame(), (Rect{120, 86, 180, 34}));
  // Five lines of 17 points fit in 100: the rest of the text is cut.
  EXPECT_EQ(all[7]->frame(), (Rect{120, 130, 180, 85}));
  // Each row starts 10 points below the end of the one before: 15 + 27 = 42, 42 + 44 = 86, 86 + 44
  // = 130, 130 + 95 = 225.
  EXPECT_EQ(all[9]->frame(), (Rect{120, 225, 180, 17}));
  EXPECT_EQ(all[10]->text(), "second line");
  EXPECT_EQ(all[10]->frame(), (Rect{120, 252, 180, 17}));
  EXPECT_EQ(all[10]->textColor(), kRowGrey);
  EXPECT_EQ(view->frame().height, 252 + 17 + 10 - 12 + 30);
}

TEST(TransactionInfoViewTest, TrafficFineLayoutAndLabelAlignments) {
  // Builds new rows on each call, because build may write into the rows it is given and the views
  // here should not share any.
  auto rows = [] {
    return source({
        TransactionInfoLabelSource::sourceWithLeftValue("车牌", "京A12345", Color{0, 0, 1, 1}),
        TransactionInfoLabelSource::sourceWithLeftValue(payLabel(), int64_t{20000}),
        TransactionInfoLabelSource::sourceWithLeftValue("地点", "路口", "第二行"),
    });
  };
  auto fine = TransactionInfoView::create(kFrame, rows(), TextAlignment::Right, true, true);
  ASSERT_NE(fine, nullptr);
  auto all = labels(*fine);
  // Two labels for the plate row, three for the amount row, and three for the last row: its label
  // and two values.
  ASSERT_EQ(all.size(), 8u);
  EXPECT_EQ(all[0]->text(), "车牌");                           // no colon
  EXPECT_EQ(all[1]->frame(), (Rect{140, 15, 180, 17}));       // text values move right
  EXPECT_EQ(all[1]->textColor(), (Color{0, 0, 1, 1}));
  EXPECT_EQ(all[2]->text(), payLabel());
  EXPECT_EQ(all[3]->frame().x, 120);                          // amounts stay
  EXPECT_EQ(all[6]->frame().x, 140);
  // Fourth line of the box: 15 + 3 x 27 = 96.
  EXPECT_EQ(all[7]->frame(), (Rect{120, 96, 180, 17}));       // second values stay
  fine->changePayAmountLeftLabel("应付金额");
  // The colon is added even in the layout whose labels start without one.
  EXPECT_EQ(all[2]->text(), "应付金额:");

  struct Case {
    TextAlignment alignment;
    double labelX;
  };
  // Only left alignment moves the label to x 50; centred labels stay at 12 like right-aligned
  // ones.
  for (Case c : {Case{TextAlignment::Left, 50}, Case{TextAlignment::Center, 12}, Case{TextAlignment::Right, 12}}) {
    auto view = TransactionInfoView::create(kFrame, rows(), c.alignment, true, false);
    auto left = labels(*view).front();
    EXPECT_EQ(left->frame(), (Rect{c.labelX, 15, 90, 17}));
    EXPECT_EQ(left->textAlignment(), c.alignment);
  }
}

TEST(TransactionInfoViewTest, PromptBoxBorderAndEmptySources) {
  auto row = [] { return TransactionInfoLabelSource::sourceWithLeftValue("账户", "张三"); };
  // One text row, no prompt, lined: 15 + 17 + 10 - 12 + 30.
  EXPECT_EQ(TransactionInfoView::create(kFrame, source({row()}))->frame(), (Rect{10, 20, 320, 60}));
  // An empty prompt counts as none: the height is the same 60 as in the check above.
  EXPECT_EQ(TransactionInfoView::create(kFrame, source({row()}, ""))->frame().height, 60);

  auto unlined = TransactionInfoView::create(kFrame, source({row()}), TextAlignment::Right, false, false);
  // 15 + 27 - 12 + 5: without the border only the small margin is added.
  EXPECT_EQ(unlined->frame().height, 35);
  EXPECT_EQ(unlined->viewWithTag(TransactionInfoView::kUnderLineTag), nullptr);
  size_t before = unlined->subviews().size();
  unlined->removeUnderLine();
  // With no border to find, removeUnderLine runs through the subviews and takes nothing away.
  EXPECT_EQ(unlined->subviews().size(), before);

  auto prompted = TransactionInfoView::create(kFrame, source({row()}, "请核对"));
  ASSERT_NE(prompted, nullptr);
  std::shared_ptr<View> box;
  for (const auto& sub : prompted->subviews()) {
    // The box has no tag of its own, so it is found by exclusion: the one subview that is neither
    // a label nor the border.
    if (!std::dynamic_pointer_cast<Label>(sub) && sub->tag() != TransactionInfoView::kUnderLineTag) box = sub;
  }
  ASSERT_NE(box, nullptr);
  // The prompt in bold 12: one line of 15 points.
  EXPECT_EQ(box->frame(), (Rect{8, 40, 304, 29}));   // 15 + 17 + 10 - 12 + 10
  EXPECT_EQ(box->backgroundColor(), Color::rgb255(248, 248, 193));
  EXPECT_EQ(box->layer().borderWidth, 1);
  EXPECT_EQ(box->layer().borderColor, Color::rgb255(240, 220, 190));
  EXPECT_EQ(box->layer().cornerRadius, 4);
  EXPECT_TRUE(box->clipsToBounds());
  auto text = labels(*box);
  ASSERT_EQ(text.size(), 1u);
  EXPECT_EQ(text[0]->text(), "请核对");
  // The box height of 29 is this 15 plus the margins of 7 above and below.
  EXPECT_EQ(text[0]->frame(), (Rect{7, 7, 290, 15}));
  EXPECT_EQ(text[0]->font(), platform::ui::Font::boldSystem(12));
  EXPECT_EQ(text[0]->textColor(), Color::rgb255(113, 54, 11));
  EXPECT_EQ(text[0]->textAlignment(), TextAlignment::Center);
  EXPECT_EQ(text[0]->numberOfLines(), 100);
  // The border starts where the box ends: 40 + 29 = 69. The view then adds 30, which gives the 99
  // below.
  EXPECT_EQ(prompted->viewWithTag(TransactionInfoView::kUnderLineTag)->frame().y, 69);
  EXPECT_EQ(prompted->frame().height, 99);

  // The two cases create turns down: a source without rows, and no source at all.
  EXPECT_EQ(TransactionInfoView::create(kFrame, source({})), nullptr);
  EXPECT_EQ(TransactionInfoView::create(kFrame, nullptr), nullptr);
}

// A null entry is skipped before anything is added or y moves, so the two real rows sit at 15 and
// 42 as if they were neighbours.
TEST(TransactionInfoViewTest, EmptyEntriesBetweenRowsLeaveNoGap) {
  auto view = TransactionInfoView::create(kFrame, source({
      nullptr,
      TransactionInfoLabelSource::sourceWithLeftValue("账户", "张三"),
      nullptr,
      TransactionInfoLabelSource::sourceWithLeftValue("金额", int64_t{100}),
  }));
  ASSERT_NE(view, nullptr);
  auto all = labels(*view);
  ASSERT_EQ(all.size(), 5u);
  EXPECT_EQ(all[0]->frame().y, 15);
  EXPECT_EQ(all[2]->frame().y, 42);
  EXPECT_EQ(view->frame().height, 15 + 27 + 27 - 12 + 30);
}

// Finds the texts through the window and the Inspector instead of by subview index, so it also
// covers a view that is attached to a window.
TEST(TransactionInfoViewTest, AUserReadsTheRowsOnTheScreen) {
  auto window = Window::create();
  window->makeKeyAndVisible();
  auto view = TransactionInfoView::create(kFrame, source({
      TransactionInfoLabelSource::sourceWithLeftValue(payLabel(), int64_t{123450}, true),
  }));
  window->addSubview(view);
  Inspector inspector;
  auto amount = std::dynamic_pointer_cast<Label>(inspector.byText("1,234.50"));
  ASSERT_NE(amount, nullptr);
  EXPECT_EQ(amount->textColor(), kInfoRed);
  EXPECT_NE(inspector.byText(payLabel() + ":"), nullptr);
  // The quotes are part of the search, so the unit has to appear as a text of its own.
  EXPECT_NE(inspector.render().find("\"元\""), std::string::npos);
}

TEST(TransactionInfoLabelSourceTest, FactoriesSetTheirFieldsOnly) {
  auto plain = std::make_shared<TransactionInfoLabelSource>();
  EXPECT_FALSE(plain->isNumber());
  EXPECT_EQ(plain->rightValue(), std::nullopt);
  EXPECT_EQ(plain->amount(), 0);

  auto three = TransactionInfoLabelSource::sourceWithLeftValue("a", "b", "c", "d");
  EXPECT_EQ(three->rightValue2(), "c");
  EXPECT_EQ(three->rightValue3(), "d");
  EXPECT_FALSE(three->isNumber());
  // The multi-line factory sets its flag and one value; the second value stays unset, so build
  // would add no second line.
  auto multi = TransactionInfoLabelSource::mutiLinedSourceWithLeftValue("a", "b");
  EXPECT_TRUE(multi->mutiLined());
  EXPECT_EQ(multi->rightValue2(), std::nullopt);
  auto red = TransactionInfoLabelSource::sourceWithLeftValue("a", int64_t{5}, true);
  EXPECT_TRUE(red->isNumber());
  EXPECT_TRUE(red->isRed());
  EXPECT_EQ(red->amount(), 5);
  // An amount row has no text value. build handles it in the amount branch, so the blanks for
  // missing values are not written into it.
  EXPECT_EQ(red->rightValue(), std::nullopt);
  // The red argument may be left out and then means not red.
  EXPECT_FALSE(TransactionInfoLabelSource::sourceWithLeftValue("a", 5)->isRed());
}

}  // namespace
}  // namespace nvx
