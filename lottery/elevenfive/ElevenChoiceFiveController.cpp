/*
 * Builds the picking screen in viewDidLoad and carries a selection from the balls to the bet list.
 * A tap reaches clickView, which lets the ball update selection_ and then rewrites the count text.
 * addRedBlue turns the selection into a pick, randomChoiceOne draws one without it, and both store
 * it through put before pushBuyList shows the list. zuThree_ holds the current play and decides
 * how the selection is counted, confirmed and drawn. viewDidLoad has to run first, because
 * choicePlay, pushChange and layoutBalls use its views without a null check.
 */
#include "lottery/elevenfive/ElevenChoiceFiveController.h"

#include "lottery/core/JVQButtonCreater.h"
#include "lottery/core/LotteryWidgets.h"
#include "lottery/elevenfive/ElevenChiFiveBuyController.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"

namespace nvx::lottery::elevenfive {

namespace {

using platform::Strings;
using platform::ui::Color;
using platform::ui::Rect;

std::shared_ptr<platform::ui::Label> elevenFiveLabel(Rect frame, const std::string& text, double size) {
  auto label = platform::ui::Label::create(frame, text);
  label->setFont(platform::ui::Font::system(size));
  label->setBackgroundColor(Color::clear());
  label->setUserInteractionEnabled(false);
  return label;
}

// An image that can't be found is passed on as the empty value, so the view still exists with its
// frame.
std::shared_ptr<platform::ui::ImageView> stretchedPicture(const char* name, Rect frame, double capX, double capY) {
  auto picture = platform::ui::Image::named(name);
  auto view = platform::ui::ImageView::create(picture ? std::optional(picture->stretchable(capX, capY)) : picture);
  view->setFrame(frame);
  return view;
}

}  // namespace

ElevenChoiceFiveController::ElevenChoiceFiveController() = default;
ElevenChoiceFiveController::~ElevenChoiceFiveController() = default;

std::shared_ptr<ElevenChoiceFiveController> ElevenChoiceFiveController::create() {
  return std::make_shared<ElevenChoiceFiveController>();
}

// Null for an index out of range, and for every index before viewDidLoad has filled balls_.
std::shared_ptr<ClickView> ElevenChoiceFiveController::ball(int index) const {
  if (index < 0 || index >= static_cast<int>(balls_.size())) return nullptr;
  return balls_[static_cast<size_t>(index)];
}

void ElevenChoiceFiveController::viewDidLoad() {
  auto root = view();
  addLotteryBackground(*root);
  const std::weak_ptr<ElevenChoiceFiveController> weak = platform::weakSelf(this);
  // Wraps a member function as a callback that holds the screen weakly: the screen owns the views
  // that keep these callbacks, so a strong pointer would keep it alive in a cycle. Once the screen
  // is gone, the callback does nothing.
  auto act = [weak](void (ElevenChoiceFiveController::*action)()) {
    return [weak, action] {
      if (auto self = weak.lock()) (self.get()->*action)();
    };
  };
  zuThree_ = 0;

  scrollView_ = platform::ui::ScrollView::create(Rect{0, 44, 320, 400});
  scrollView_->setBackgroundColor(Color::clear());
  scrollView_->setContentSize({320, 405});
  root->addSubview(scrollView_);
  scrollView_->addSubview(stretchedPicture("syxw_countdown_bg.9.png", Rect{5, 10, 310, 75}, 10, 5));
  auto newest = platform::ui::Button::create(Rect{250, 17, 60, 57});
  newest->setBackgroundImage(platform::ui::Image::named("syxw_newest_open_d.png"));
  scrollView_->addSubview(newest);
  scrollView_->addSubview(stretchedPicture("syxw_issue_bg.9.png", Rect{15, 25, 90, 40}, 10, 3));
  scrollView_->addSubview(stretchedPicture("syxw_time_bg.9.png", Rect{115, 32, 90, 50}, 10, 3));
  explanation_ = elevenFiveLabel(Rect{5, 90, 310, 20}, Strings::localized(elevenFivePlay(0).explanation), 13);
  scrollView_->addSubview(explanation_);
  prize_ = elevenFiveLabel(Rect{5, 110, 310, 20}, Strings::localized("奖金:0元"), 13);
  scrollView_->addSubview(prize_);

  ballRow_ = platform::ui::View::create(Rect{0, 135, 320, 80});
  ballRow_->setBackgroundColor(Color::clear());
  ballRow_->addSubview(stretchedPicture("Buy0.png", Rect{5, 0, 310, 80}, 10, 10));
  ballRow_->addSubview(elevenFiveLabel(Rect{15, 0, 200, 30}, Strings::localized("一 位"), 14));
  scrollView_->addSubview(ballRow_);
  for (int i = 0; i < kBallCount; ++i) {
    auto ball = ClickView::create();
    // Balls are labelled from 1 with two digits: i = 8 gives "09", i = 9 gives "10".
    ball->setInfo((i < 9 ? "0" : "") + std::to_string(i + 1));
    ball->setParent(weak);
    balls_.push_back(ball);
  }
  layoutBalls();

  auto toolbarZones = std::vector<PickerBarZone>{
      {"return_img.png", "投注列表", 0, 65, [] {}},
      {"shuangseqiu_random.png", "机选", 107, 38, act(&ElevenChoiceFiveController::randomChoiceOne)},
      {"shuangseqiu_queren.png", "确认", 215, 30, act(&ElevenChoiceFiveController::addRedBlue)}};
  selectionCount_ = addPickerBarsAt(*root, this, elevenFiveSelectionText(zuThree_, selection_), toolbarZones, 398, 416);

  bar_ = std::make_shared<platform::ui::NavigationBar>(Rect{0, 0, 320, 44});
  bar_->setBackgroundColor(kLotteryBarTint);
  bar_->setTitle(Strings::localized(elevenFivePlay(0).title));
  auto backButton = JVQButtonCreater::barButtonWithText(Strings::localized("返回"));
  backButton->addTarget(this, platform::ui::ControlEvent::TouchUpInside,
                        [back = act(&ElevenChoiceFiveController::back)](platform::ui::Control&) { back(); });
  auto playButton = JVQButtonCreater::barButtonWithText(Strings::localized("选择玩法"));
  playButton->addTarget(this, platform::ui::ControlEvent::TouchUpInside,
                        [choose = act(&ElevenChoiceFiveController::choicePlay)](platform::ui::Control&) { choose(); });
  bar_->setItemViews(backButton, playButton);
  root->addSubview(bar_);

  // Over everything but the bar's buttons, which open and close it.
  playList_ = ElevenChoiceView::create();
  playList_->setDelegate(weak);
  playList_->setHidden(true);
  root->addSubview(playList_);

  // One bet list serves every push, so its mark of the pick to replace survives the return to this
  // screen, where put reads it. It points back weakly because this screen owns it.
  buyList_ = ElevenChiFiveBuyController::create();
  buyList_->set_elevenChoiceFiveController(weak);
}

void ElevenChoiceFiveController::layoutBalls() {
  // The row is 320 wide, so 320 / 53 gives 6 balls a line: 01 to 06 above, 07 to 11 below. Ball 08
  // (i = 7) lands at x = 80 + 38 = 118, y = 6 + 35 = 41.
  const int perLine = static_cast<int>(ballRow_->frame().width / 53);
  for (int i = 0; i < kBallCount; ++i) {
    auto& ball = balls_[static_cast<size_t>(i)];
    ball->setFrame(Rect{static_cast<double>(80 + 38 * (i % perLine)), static_cast<double>(6 + 35 * (i / perLine)), 30, 36});
    ball->setBackgroundColor(Color::clear());
    // emptySelection runs this layout again, so a ball already in the row is only repositioned and
    // given its ID anew, not added twice.
    if (ball->superview().get() != ballRow_.get()) ballRow_->addSubview(ball);
    ball->setID(1);
  }
}

void ElevenChoiceFiveController::emptySelection() {
  selection_.clear();
  layoutBalls();
  showSelectionCount();
}

// The label is null until viewDidLoad has added the bars; the text is always computed afresh from
// the play and the selection.
void ElevenChoiceFiveController::showSelectionCount() {
  if (selectionCount_) selectionCount_->setText(elevenFiveSelectionText(zuThree_, selection_));
}

void ElevenChoiceFiveController::choicePlay() { playList_->setHidden(!playList_->isHidden()); }

void ElevenChoiceFiveController::pushChange(const std::string& row) {
  // Exactly one character from '0' to '7' passes; "", "8" and "10" leave the screen as it is.
  if (row.size() != 1 || row[0] < '0' || row[0] >= '0' + kPlayCount) return;
  const int play = row[0] - '0';
  const bool tall = elevenFiveTallExplanation(play);
  const ElevenFivePlay& rules = elevenFivePlay(play);
  auto frame = ballRow_->frame();
  // A two-line explanation is 10 taller, so the prize (110 to 120) and the balls (135 to 145) move
  // down by the same 10.
  frame.y = tall ? 145 : 135;
  ballRow_->setFrame(frame);
  explanation_->setFrame(Rect{5, 90, 310, tall ? 30.0 : 20.0});
  explanation_->setNumberOfLines(tall ? 2 : 1);
  explanation_->setText(Strings::localized(rules.explanation));
  prize_->setFrame(Rect{5, tall ? 120.0 : 110.0, 310, 20});
  prize_->setText(Strings::localized(rules.prize));
  // The play must be set before emptySelection, which rewrites the count text from zuThree_.
  zuThree_ = play;
  emptySelection();
  bar_->setTitle(Strings::localized(rules.title));
  playList_->setHidden(true);
}

void ElevenChoiceFiveController::clickView(ClickView& ball, int) {
  // The ball's text counts from 1 and the selection from 0, so "01" becomes index 0. Text that is
  // no number makes atoi return 0, hence index -1, which the next line rejects.
  const int index = std::atoi(ball.btnViewid().c_str()) - 1;
  if (index < 0 || index >= kBallCount) return;
  // The ball itself edits selection_, so the count may only be shown after this call.
  ball.setbtnID(index, selection_);
  showSelectionCount();
}

// A refused selection shows the alert and returns before anything is stored, so the tapped balls
// stay and the user can add to them.
void ElevenChoiceFiveController::addRedBlue() {
  auto confirmed = confirmElevenFive(zuThree_, selection_);
  if (!confirmed.pick) {
    showLotteryAlert(confirmed.refusal);
    return;
  }
  // The count is text written by std::to_string in confirmElevenFive, so it parses without
  // throwing. A drawn pick leaves countBet_ unchanged.
  countBet_ = std::stoll(confirmed.pick->count);
  put(*confirmed.pick, true);
  pushBuyList();
}

void ElevenChoiceFiveController::randomChoiceOne() {
  random(zuThree_);
  pushBuyList();
}

// Passing false makes put append the drawn pick even while a listed pick is marked for
// replacement. Balls already tapped are cleared as well.
void ElevenChoiceFiveController::random(int play) { put(randomElevenFivePick(play), false); }

void ElevenChoiceFiveController::put(const ElevenFivePick& pick, bool fromBalls) {
  // A pick tapped in the list is replaced by the next pick made on the balls; the others stay.
  if (fromBalls && buyList_ && buyList_->popBool_P() && buyList_->zhuShu_int() >= 0 &&
      picks_.replace(static_cast<size_t>(buyList_->zhuShu_int()), pick)) {
    // Called only after replace has used the index, because editDone ends the edit; the next
    // confirmed pick is then appended again.
    buyList_->editDone();
  } else {
    picks_.append(pick);
  }
  emptySelection();
}

// Without a navigation controller nothing is shown, but the pick is already stored.
void ElevenChoiceFiveController::pushBuyList() {
  auto navigation = navigationController();
  if (navigation && buyList_) navigation->push(buyList_, true);
}

void ElevenChoiceFiveController::back() { dismissModal(true); }

}  // namespace nvx::lottery::elevenfive
