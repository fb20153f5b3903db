#include "lottery/football/AthleticsSelectView.h"

#include <gtest/gtest.h>

#include "lottery/football/FootBallModel.h"
#include "platform/ui/Label.h"

namespace nvx::lottery::football {
namespace {

struct RecordingMatchRow : AthleticsSelectViewDelegate {
  void selectAthletics(const std::string& choices) override { told.push_back(choices); }
  std::vector<std::string> told;
};

std::shared_ptr<FootBallModel> choiceMatch(int32_t style, std::optional<std::string> chosen, std::string odds) {
  auto match = std::make_shared<FootBallModel>("20131105", "001", "英超", std::nullopt, "曼联", "切尔西", "2013-11-05 19:00");
  match->setStyle(style);
  match->setDataWithcurrentSP(std::move(odds), "", std::nullopt, "", "", "");
  match->setSelectString(std::move(chosen));
  return match;
}

bool selectViewShows(const platform::ui::View& view, const std::string& text) {
  if (auto label = dynamic_cast<const platform::ui::Label*>(&view); label && label->text() == text) return true;
  for (const auto& child : view.subviews()) {
    if (selectViewShows(*child, text)) return true;
  }
  return false;
}

std::shared_ptr<platform::ui::Button> optionTitled(const AthleticsSelectView& view, const std::string& text) {
  for (const auto& button : view.optionButtons()) {
    if (button->currentTitle() == text) return button;
  }
  return nullptr;
}

TEST(AthleticsSelectViewTest, ThePresetAndTheTickedOptionsGoBackInTheOptionsOrder) {
  auto row = std::make_shared<RecordingMatchRow>();
  auto view = AthleticsSelectView::initWithDelegate(row, choiceMatch(FootBallModel::kScore, "1:0,胜其他", "6.5#8.0"));
  ASSERT_EQ(view->optionButtons().size(), 31u);
  EXPECT_EQ(view->frame().height, 334);
  EXPECT_EQ(view->selectArray(), (std::vector<int>{0, 12}));
  EXPECT_TRUE(view->optionButtons()[12]->isSelected());
  EXPECT_TRUE(selectViewShows(*view, "曼联 vs 切尔西"));
  // The odds stand under the options that have them.
  EXPECT_TRUE(selectViewShows(*view, "8.0"));

  view->tappedButton(*optionTitled(*view, "0:0"));
  view->tappedButton(*optionTitled(*view, "5:2"));
  view->tappedButton(*optionTitled(*view, "5:2"));
  view->confirm();
  EXPECT_EQ(row->told, std::vector<std::string>{"1:0,胜其他,0:0"});

  // Nothing ticked: the empty text; "取消" tells nothing.
  auto none = AthleticsSelectView::initWithDelegate(row, choiceMatch(FootBallModel::kScore, "1:0", ""));
  none->tappedButton(*none->optionButtons()[0]);
  none->confirm();
  AthleticsSelectView::initWithDelegate(row, choiceMatch(FootBallModel::kScore, "1:0", ""))->cancel();
  EXPECT_EQ(row->told, (std::vector<std::string>{"1:0,胜其他,0:0", ""}));
}

TEST(AthleticsSelectViewTest, TotalGoalsShowEightOptionsInTwoRows) {
  auto row = std::make_shared<RecordingMatchRow>();
  auto view = AthleticsSelectView::initWithDelegate(row, choiceMatch(FootBallModel::kGoals, std::nullopt, "9#4#3#4#6#10#18#25"));
  ASSERT_EQ(view->optionButtons().size(), 8u);
  EXPECT_EQ(view->frame().height, 200);
  EXPECT_TRUE(view->selectArray().empty());
  EXPECT_EQ(view->optionButtons()[3]->frame(), (platform::ui::Rect{202, 1, 66, 40}));
  EXPECT_EQ(view->optionButtons()[4]->frame(), (platform::ui::Rect{1, 42, 66, 40}));
  view->tappedButton(*view->optionButtons()[7]);
  view->tappedButton(*view->optionButtons()[0]);
  view->confirm();
  EXPECT_EQ(row->told, std::vector<std::string>{"0,7+"});
}

}  // namespace
}  // namespace nvx::lottery::football
