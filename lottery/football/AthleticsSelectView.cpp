/*
 * Shows a pop-up in which the user picks outcomes for one match and hands the choice to a delegate
 * as comma-joined text. The model's style selects an option table, and a position in that table
 * serves as button tag, odds index and sort key alike. build lays out the buttons and restores the
 * earlier choice, tappedButton keeps selectArray_ in step with them, and confirm turns it back
 * into text. The view is created through initWithDelegate and then displayed with showSelectView;
 * confirm and cancel both end in hide.
 */
#include "lottery/football/AthleticsSelectView.h"

#include <algorithm>

#include "lottery/core/MakeInterface.h"
#include "lottery/football/FootBallModel.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/Label.h"
#include "platform/ui/ModalOverlay.h"
#include "platform/ui/ScrollView.h"

namespace nvx::lottery::football {

namespace {

using platform::ui::Color;
using platform::ui::Rect;

}  // namespace

const std::vector<std::string_view>& AthleticsSelectView::options(int32_t style) {
  // The order matters: reordering a table moves the buttons, pairs them with other odds and
  // changes the order of the confirmed text. The tables are static, so the returned reference
  // stays valid, and an unknown style gets an empty one and no option buttons.
  static const std::vector<std::string_view> kScores = {
      "1:0", "2:0", "2:1", "3:0", "3:1", "3:2", "4:0", "4:1", "4:2", "5:0", "5:1", "5:2", "胜其他", "0:0", "1:1", "2:2",
      "3:3", "平其他", "0:1", "0:2", "1:2", "0:3", "1:3", "2:3", "0:4", "1:4", "2:4", "0:5", "1:5", "2:5", "负其他"};
  static const std::vector<std::string_view> kGoals = {"0", "1", "2", "3", "4", "5", "6", "7+"};
  static const std::vector<std::string_view> kNone;
  switch (style) {
    case FootBallModel::kScore: return kScores;
    case FootBallModel::kGoals: return kGoals;
    default: return kNone;
  }
}

std::shared_ptr<AthleticsSelectView> AthleticsSelectView::initWithDelegate(
    std::weak_ptr<AthleticsSelectViewDelegate> delegate, std::shared_ptr<FootBallModel> football) {
  // Read before football is moved into the view below; a null model gets the lower height.
  const bool scores = football && football->style() == FootBallModel::kScore;
  auto view = std::make_shared<AthleticsSelectView>(Rect{0, 0, kWidth, scores ? 334.0 : 200.0});
  view->athleticsDelegate_ = std::move(delegate);
  view->football_ = std::move(football);
  // Called only once the view is owned by a shared pointer, because build takes a weak pointer to
  // it, and after football_ is set, because the layout depends on it.
  view->build();
  return view;
}

void AthleticsSelectView::build() {
  const int32_t style = football_ ? football_->style() : -1;
  const double height = frame().height;
  auto title = platform::ui::Label::create(Rect{0, 10, kWidth, 20});
  if (football_) title->setText(football_->homeTeamName() + " vs " + football_->awayTeamName());
  title->setFont(platform::ui::Font::boldSystem(20));
  title->setTextColor(Color::white());
  title->setTextAlignment(platform::ui::TextAlignment::Center);
  title->setBackgroundColor(Color::clear());
  addSubview(title);

  const bool scores = style == FootBallModel::kScore;
  auto scroll = platform::ui::ScrollView::create(Rect{6, 46, 270, scores ? 210.0 : 90.0});
  // The 31 scores fill eight lines of four, the last ending at 1 + 41 x 7 + 40 = 328, so they
  // scroll inside 210. The eight goal options take two lines and end at 82, within 90.
  scroll->setContentSize(platform::ui::Size{270, scores ? 333.0 : 90.0});
  addSubview(scroll);

  const auto& texts = options(style);
  std::vector<std::string> odds;
  if (football_) odds = componentsSeparatedBy(football_->currentSP(), "#");
  std::vector<std::string> chosen;
  // The earlier choice is matched by exact option text, so an entry that is not in the table is
  // ignored.
  if (football_ && football_->selectString()) chosen = componentsSeparatedBy(*football_->selectString(), ",");
  // The handlers hold the view weakly: the view keeps its buttons, and a strong pointer in their
  // handlers would keep it alive in a cycle.
  const std::weak_ptr<AthleticsSelectView> weak = platform::weakSelf(this);
  auto normal = MakeInterface::image("gp_playway_btn_n", 10, 6, 10, 6);
  auto selected = MakeInterface::image("gp_playway_btn_h", 10, 6, 10, 6);
  for (size_t i = 0; i < texts.size(); ++i) {
    const double x = 1 + 67 * static_cast<double>(i % 4);
    const double y = 1 + 41 * static_cast<double>(i / 4);
    const std::string text(texts[i]);
    auto button = MakeInterface::buttonNoImageWithTitle(
        text, this,
        [weak](platform::ui::Control& c) {
          if (auto self = weak.lock()) self->tappedButton(static_cast<platform::ui::Button&>(c));
        },
        Rect{x, y, 66, 40}, Color::black());
    button->setTitleColor(Color::white(), platform::ui::ControlState::Selected);
    button->setBackgroundImage(normal);
    button->setBackgroundImage(selected, platform::ui::ControlState::Selected);
    // The option's text stands above its odds line.
    button->setTitleEdgeInsets({-9, 0, 0, 0});
    button->setTag(static_cast<int>(i));
    if (std::find(chosen.begin(), chosen.end(), text) != chosen.end()) {
      button->setSelected(true);
      // The tag is recorded together with the selected state; otherwise confirm would drop a
      // restored option that was not tapped again.
      selectArray_.push_back(static_cast<int>(i));
    }
    scroll->addSubview(button);
    optionButtons_.push_back(button);
    // A short odds list leaves the remaining options without an odds line.
    if (i < odds.size()) {
      auto label = platform::ui::Label::create(Rect{x, y + 25, 66, 14}, odds[i]);
      label->setFont(platform::ui::Font::system(12));
      label->setTextColor(Color::black());
      label->setTextAlignment(platform::ui::TextAlignment::Center);
      label->setBackgroundColor(Color::clear());
      // The label lies over the lower part of the button, so it must let taps through.
      label->setUserInteractionEnabled(false);
      scroll->addSubview(label);
    }
  }

  struct Choice {
    const char* title;
    double x;
    void (AthleticsSelectView::*action)();
  };
  for (const Choice& c : {Choice{"取消", 7, &AthleticsSelectView::cancel}, Choice{"确认", 144, &AthleticsSelectView::confirm}}) {
    auto button = platform::ui::Button::create(Rect{c.x, height - 50, 130, 44}, platform::ui::ButtonType::RoundedRect);
    button->setTitle(platform::Strings::localized(c.title));
    button->setTitleFont(platform::ui::Font::boldSystem(14));
    // action is copied into the handler because c refers to a temporary list that is gone after
    // the loop.
    button->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak, action = c.action](platform::ui::Control&) {
      if (auto self = weak.lock()) (self.get()->*action)();
    });
    addSubview(button);
  }
}

void AthleticsSelectView::tappedButton(platform::ui::Button& button) {
  // The button flips first and the list then follows its new state; the find keeps a tag from
  // being stored twice.
  button.setSelected(!button.isSelected());
  const int tag = button.tag();
  auto at = std::find(selectArray_.begin(), selectArray_.end(), tag);
  if (button.isSelected() && at == selectArray_.end()) selectArray_.push_back(tag);
  if (!button.isSelected() && at != selectArray_.end()) selectArray_.erase(at);
}

void AthleticsSelectView::confirm() {
  std::vector<int> sorted = selectArray_;
  // Tags are sorted so that the text follows table order, not tapping order: goals tapped as "7+"
  // and then "0" give "0,7+".
  std::sort(sorted.begin(), sorted.end());
  const auto& texts = options(football_ ? football_->style() : -1);
  std::string out;
  for (int i : sorted) {
    if (i < 0 || static_cast<size_t>(i) >= texts.size()) continue;
    if (!out.empty()) out += ',';
    out += texts[static_cast<size_t>(i)];
  }
  // With nothing selected the delegate still receives an empty string. If the delegate no longer
  // exists, the view just closes.
  if (auto delegate = athleticsDelegate_.lock()) delegate->selectAthletics(out);
  hide();
}

// The delegate is not told, so the taps made here are not passed on.
void AthleticsSelectView::cancel() { hide(); }

void AthleticsSelectView::showSelectView() {
  auto& overlay = platform::ui::ModalOverlay::shared();
  overlay.setShowCloseButton(false);
  overlay.setBackgroundDisplayStyle(platform::ui::ModalOverlay::BackgroundDisplayStyle::Solid);
  // The overlay is shared and not owned here; the pointer only records that this view was shown
  // through it.
  kgView_ = &overlay;
  overlay.showWithContentView(platform::sharedSelf(this));
}

void AthleticsSelectView::hide() {
  if (kgView_) kgView_->hide();
  // Clearing the pointer makes a second hide do nothing, so it cannot close what the shared
  // overlay shows later.
  kgView_ = nullptr;
}

}  // namespace nvx::lottery::football
