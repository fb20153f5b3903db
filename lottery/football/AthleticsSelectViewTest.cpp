/*
 * Drives the choice pop-up through whole rounds: a match is built with a play, odds and a preset
 * choice, options are ticked, and a recording row shows what came back. The first two tests call
 * the pop-up's methods directly, without a window; the last shows it in the shared modal overlay
 * and taps it as a user would, advancing the run loop between steps. Each test holds the row
 * itself, since the pop-up is given just a weak pointer to it.
 */
#include "lottery/football/AthleticsSelectView.h"

#include <gtest/gtest.h>

#include "lottery/football/FootBallModel.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/Label.h"
#include "platform/ui/ModalOverlay.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace nvx::lottery::football {
namespace {

struct ChoiceHostScreen : platform::ui::ViewController {
  std::string className() const override { return "ChoiceHostScreen"; }
};

// Appends each answer, so a test sees the number of calls as well as the text: an empty choice
// leaves one "" in the list, a cancelled pop-up leaves nothing.
struct RecordingMatchRow : AthleticsSelectViewDelegate {
  void selectAthletics(const std::string& choices) override { told.push_back(choices); }
  std::vector<std::string> told;
};

// The odds are joined by "#" in the options' order: "6.5#8.0" gives odds to the first two options
// and none to the rest.
std::shared_ptr<FootBallModel> choiceMatch(int32_t style, std::optional<std::string> chosen, std::string odds) {
  auto match = std::make_shared<FootBallModel>("20131105", "001", "英超", std::nullopt, "曼联", "切尔西", "2013-11-05 19:00");
  match->setStyle(style);
  match->setDataWithcurrentSP(std::move(odds), "", std::nullopt, "", "", "");
  match->setSelectString(std::move(chosen));
  return match;
}

// Searches depth first from the view itself and wants a label's whole text; a hidden label counts
// too.
bool selectViewShows(const platform::ui::View& view, const std::string& text) {
  if (auto label = dynamic_cast<const platform::ui::Label*>(&view); label && label->text() == text) return true;
  for (const auto& child : view.subviews()) {
    if (selectViewShows(*child, text)) return true;
  }
  return false;
}

// Null when no option has that title; the callers dereference the result, so the text must be an
// option of the play.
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
  // The second tap on "5:2" takes its tick off again, so the answer lacks it.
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
  // Four options to a row, 67 points apart across and 41 down: the fourth starts at 1 + 3 * 67 =
  // 202, the fifth wraps to x 1, y 1 + 41 = 42.
  EXPECT_EQ(view->optionButtons()[3]->frame(), (platform::ui::Rect{202, 1, 66, 40}));
  EXPECT_EQ(view->optionButtons()[4]->frame(), (platform::ui::Rect{1, 42, 66, 40}));
  // Each option's text sits above the odds line under it.
  EXPECT_EQ(view->optionButtons()[4]->titleEdgeInsets(), (platform::ui::EdgeInsets{-9, 0, 0, 0}));
  // Ticked last option first, so an answer in ticking order would read "7+,0".
  view->tappedButton(*view->optionButtons()[7]);
  view->tappedButton(*view->optionButtons()[0]);
  view->confirm();
  EXPECT_EQ(row->told, std::vector<std::string>{"0,7+"});
}

// Shown in the overlay, as the match row shows it: a tap outside tells nothing, as "取消" does.
TEST(AthleticsSelectViewTest, TheOverlayShowsItAndATapOutsideTellsNothing) {
  auto app = platform::ui::Window::create();
  app->setRootViewController(std::make_shared<ChoiceHostScreen>());
  app->makeKeyAndVisible();
  auto row = std::make_shared<RecordingMatchRow>();
  auto& overlay = platform::ui::ModalOverlay::shared();
  // The returned pointer is dropped with this statement, so whatever shows the pop-up has to keep
  // it alive.
  AthleticsSelectView::initWithDelegate(row, choiceMatch(FootBallModel::kGoals, "2", ""))->showSelectView();
  platform::RunLoop::main().advance(0.5);
  ASSERT_TRUE(overlay.isShown());
  EXPECT_FALSE(overlay.closeButton() && !overlay.closeButton()->isHidden());
  const auto box = overlay.containerView()->frameInWindow();
  ASSERT_TRUE(platform::ui::Inspector().tapAt({5, box.y - 5}).isOk());
  platform::RunLoop::main().advance(0.5);
  EXPECT_FALSE(overlay.isShown());
  EXPECT_TRUE(row->told.empty());

  AthleticsSelectView::initWithDelegate(row, choiceMatch(FootBallModel::kGoals, "2", ""))->showSelectView();
  platform::RunLoop::main().advance(0.5);
  ASSERT_TRUE(platform::ui::Inspector().tap("7+").isOk()) << platform::ui::Inspector().render();
  ASSERT_TRUE(platform::ui::Inspector().tap("确认").isOk());
  platform::RunLoop::main().advance(0.5);
  EXPECT_FALSE(overlay.isShown());
  EXPECT_EQ(row->told, std::vector<std::string>{"2,7+"});
  // The overlay is shared beyond this test, so it is put away even if an expectation above has
  // failed.
  overlay.hide(false);
}

}  // namespace
}  // namespace nvx::lottery::football
