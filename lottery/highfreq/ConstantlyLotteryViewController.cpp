/*
 * Lets the user pick numbers for one play at a time and turns each confirmed pick into a text
 * entry. Rows of balls only draw themselves and report taps. The controller keeps the pick in
 * selection_, a set of numbers read as row * 100 + ball, and derives the bet count, price and
 * entry from it. Entries live in a vector shared with the bet list screen, which calls back to
 * edit one or add a random one. subState_ is the play on screen and currentSubState_ the play of
 * the entries. viewDidLoad must run first, since the play and selection methods use the views it
 * builds.
 */
#include "lottery/highfreq/ConstantlyLotteryViewController.h"

#include "lottery/core/BetMenu.h"
#include "lottery/core/CountdownView.h"
#include "lottery/core/HelpsView.h"
#include "lottery/core/JVQButtonCreater.h"
#include "lottery/core/LotteryWidgets.h"
#include "lottery/core/MakeInterface.h"
#include "lottery/core/ShakeCounter.h"
#include "lottery/core/StaticVariable.h"
#include "lottery/highfreq/DigitalLotteryGames.h"
#include "lottery/highfreq/HighFreqPlays.h"
#include "net/DataStatistics.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"

namespace nvx::lottery::highfreq {

namespace {

using platform::Strings;
using platform::ui::Color;
using platform::ui::Rect;

// The position in this array is the row number used in selection_: 0 is 万位 and 4 is 个位.
constexpr std::array<const char*, 5> kPlaceCaptions = {"万位", "千位", "百位", "十位", "个位"};
// The position here becomes the ball's tag, so 大 is reported as ball 0 and 双 as ball 3.
constexpr std::array<const char*, 4> kAttributeTitles = {"大", "小", "单", "双"};

// The platform's numbers, as the other games' random picks take them: seeded, a run repeats them.
int32_t highFreqDrawBelow(int32_t bound) {
  // The remainder is taken on unsigned values, so a large draw cannot turn negative: 23 with a
  // bound of 10 gives 3. The bound must be positive, because zero would divide by zero.
  return static_cast<int32_t>(platform::Random::uniform32() % static_cast<uint32_t>(bound));
}

}  // namespace

// --- TenBallView ---------------------------------------------------------------------------------------

std::shared_ptr<TenBallView> TenBallView::create(bool digits, int32_t index, const std::string& caption,
                                                 std::weak_ptr<TenBallDelegate> delegate) {
  auto row = std::make_shared<TenBallView>(digits, index, std::move(delegate));
  row->build(digits, caption);
  return row;
}

// The height is fixed here, 80 for two lines of digits and 50 for one line of attributes, and
// build() reads it back to size the background.
TenBallView::TenBallView(bool digits, int32_t index, std::weak_ptr<TenBallDelegate> delegate)
    : View(Rect{0, 0, 320, digits ? 80.0 : 50.0}), index_(index), delegate_(std::move(delegate)) {}

void TenBallView::build(bool digits, const std::string& caption) {
  setBackgroundColor(Color::clear());
  auto background = platform::ui::ImageView::create(MakeInterface::image("Buy0.png", 10, 10, 10, 10));
  background->setFrame(Rect{5, 0, 310, frame().height});
  addSubview(background);
  auto title = platform::ui::Label::create(Rect{12, 4, 60, 18}, Strings::localized(caption));
  title->setFont(platform::ui::Font::system(13));
  title->setTextColor(Color::gray(0.4));
  title->setBackgroundColor(Color::clear());
  addSubview(title);
  const int32_t count = digits ? 10 : 4;
  for (int32_t k = 0; k < count; ++k) {
    const Rect at = digits ? Rect{80.0 + 38 * (k % 6), 6.0 + 35 * (k / 6), 30, 32} : Rect{85.0 + 38 * k, 8, 30, 32};
    auto ball = platform::ui::Button::create(at);
    ball->setTitle(digits ? std::to_string(k) : Strings::localized(kAttributeTitles[static_cast<size_t>(k)]));
    ball->setTitleFont(platform::ui::Font::system(18));
    // The tag equals the ball's position in buttons_, which is how the tap handler finds the
    // button again.
    ball->setTag(k);
    show(*ball, false);
    ball->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [this](platform::ui::Control& c) { tapBall(c.tag()); });
    addSubview(ball);
    buttons_.push_back(ball);
  }
}

// Selected state, image and title colour change together here, so the flag that
// getSelectBallNumber() counts matches what is drawn.
void TenBallView::show(platform::ui::Button& ball, bool on) {
  ball.setSelected(on);
  ball.setBackgroundImage(platform::ui::Image::named(on ? "red_ball.png" : "gray_ball.png"));
  ball.setTitleColor(on ? Color::white() : Color{1, 0, 0, 1});
}

// Flips the ball first and reports afterwards, so the delegate receives the new state: true when
// the tap has just selected the ball. If the delegate is gone, the ball still changes.
void TenBallView::tapBall(int32_t ball) {
  if (ball < 0 || ball >= static_cast<int32_t>(buttons_.size())) return;
  auto& button = *buttons_[static_cast<size_t>(ball)];
  show(button, !button.isSelected());
  if (auto delegate = delegate_.lock()) delegate->tappedBall(ball, index_, button.isSelected());
}

// Turns a ball on without telling the delegate. The controller uses it to draw a selection it
// already holds; a report from here would lead back into tappedBall. Numbers outside the row are
// ignored.
void TenBallView::selectBallWithNotTap(int32_t ball) {
  if (ball >= 0 && ball < static_cast<int32_t>(buttons_.size())) show(*buttons_[static_cast<size_t>(ball)], true);
}

void TenBallView::clearSelect() {
  for (auto& ball : buttons_) show(*ball, false);
}

int32_t TenBallView::getSelectBallNumber() const {
  int32_t on = 0;
  for (const auto& ball : buttons_) on += ball->isSelected() ? 1 : 0;
  return on;
}

// --- the screen ----------------------------------------------------------------------------------------

void ConstantlyLotteryViewController::viewDidLoad() {
  DataStatistics::sharedDataStatistics().stepRecord("JVQ001_1");
  // A source given through setRandom before loading is kept; only an empty one gets the platform's
  // numbers.
  if (!random_) random_ = highFreqDrawBelow;
  setShakeListener(true);
  platform::Accelerometer::shared().setUpdateInterval(static_cast<double>(1.0f / 60.0f));
  // Without the sound file pmph_ stays empty, and a shake then only vibrates.
  if (auto click = platform::Bundle::main().resource("click", "mp3")) {
    pmph_ = platform::media::SystemSounds::shared().create(click->string());
  }
  auto root = view();
  addLotteryBackground(*root);
  const std::weak_ptr<ConstantlyLotteryViewController> weak = platform::weakSelf(this);
  // Wraps a member function as a button handler. It holds the screen weakly, so the buttons do not
  // keep it alive, and a press after it is gone does nothing.
  auto on = [weak](void (ConstantlyLotteryViewController::*action)()) {
    return [weak, action](platform::ui::Control&) {
      if (auto self = weak.lock()) (self.get()->*action)();
    };
  };
  auto backButton = JVQButtonCreater::backBarButton();
  backButton->addTarget(this, platform::ui::ControlEvent::TouchUpInside, on(&ConstantlyLotteryViewController::back));
  navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withCustomView(backButton));
  auto help = JVQButtonCreater::barButtonWithText(Strings::localized("帮助"));
  help->addTarget(this, platform::ui::ControlEvent::TouchUpInside, on(&ConstantlyLotteryViewController::popToWanFa));
  navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withCustomView(help));
  titleBtn_ = platform::ui::Button::create(Rect{0, 0, 160, 35});
  titleBtn_->setTitleFont(platform::ui::Font::boldSystem(20));
  titleBtn_->setTitleColor(Color::gray(0.53), platform::ui::ControlState::Highlighted);
  titleBtn_->setImage(platform::ui::Image::named("togetBuy_title_triangle1"));
  titleBtn_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, on(&ConstantlyLotteryViewController::selectPlayMode));
  navigationItem().setTitleView(titleBtn_);

  // On a tall screen the price bar lands at 355 + 88 = 443 and the menu at 372 + 88 = 460.
  const double bottom = isTallScreen() ? 88 : 0;
  // Countdown, explanation and rows scroll in an area of the same height on every screen; only
  // the bet bar and the menu move down on a taller one.
  scrollView_ = platform::ui::ScrollView::create(Rect{0, 0, 320, 370});
  scrollView_->setBackgroundColor(Color::clear());
  root->addSubview(scrollView_);
  auto content = scrollView_;
  countdownView_ = CountdownView::initWithStyle(kHighFreqStyle, {0, 5});
  content->addSubview(countdownView_);
  auto line = platform::ui::ImageView::create(platform::ui::Image::named("content_line.png"));
  line->setFrame(Rect{0, 75, 320, 1});
  content->addSubview(line);
  explainedLabel_ = MakeInterface::labelExplainedWithFrame(Rect{10, 70, 300, 70});
  content->addSubview(explainedLabel_);

  const std::weak_ptr<TenBallDelegate> rowsDelegate = platform::weakSelf(this);
  for (int32_t row = 0; row < 5; ++row) {
    auto r = TenBallView::create(true, row, kPlaceCaptions[static_cast<size_t>(row)], rowsDelegate);
    ballsViewArray_[static_cast<size_t>(row)] = r;
    content->addSubview(r);
  }
  // This row has index 0, the same as the 万位 row, so a tap's row number alone does not tell them
  // apart; showSelection() decides by the play.
  aloneBallsView_ = TenBallView::create(true, 0, "请选择", rowsDelegate);
  content->addSubview(aloneBallsView_);
  for (int32_t row = 0; row < 2; ++row) {
    auto r = TenBallView::create(false, row, row == 0 ? "十位" : "个位", rowsDelegate);
    // The attribute rows get their places once, at 140 and 200, while selectPlayWay() places the
    // digit rows again for each play.
    r->setFrame(Rect{0, 140.0 + 60 * row, 320, 50});
    fuzzyChooseViewArray_[static_cast<size_t>(row)] = r;
    content->addSubview(r);
  }

  auto bar = MakeInterface::imageViewBetPriceWithFrame(Rect{0, 355 + bottom, 320, 18});
  root->addSubview(bar);
  betCountLabel_ = MakeInterface::labelBetPriceWithFrame(Rect{0, 355 + bottom, 320, 18});
  root->addSubview(betCountLabel_);
  root->addSubview(BetMenu::initWithStyle(0, {0, 372 + bottom}, this, on(&ConstantlyLotteryViewController::pushBettingList),
                                          on(&ConstantlyLotteryViewController::addRandomOneLottery),
                                          on(&ConstantlyLotteryViewController::comfirmSelectNumber)));
  editBetIndex_ = kUnset;
  currentSubState_ = kUnset;
  // No play has the number -1, so the call below sees a change of play and clears the selection.
  // That call comes last because it touches the title, rows, labels and scroll view made above.
  subState_ = -1;
  selectPlayWay(0);
}

void ConstantlyLotteryViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  // pushBettingList() gives up the accelerometer, so coming back from the list has to claim it
  // again.
  setShakeListener(true);
  refreshBetCount();
}

// The countdown runs only between appearing and disappearing; viewDidDisappear() or back() cancels
// it.
void ConstantlyLotteryViewController::viewDidAppear(bool) {
  if (countdownView_) countdownView_->start();
}

void ConstantlyLotteryViewController::viewDidDisappear(bool) {
  if (countdownView_) countdownView_->cancel();
}

void ConstantlyLotteryViewController::selectPlayWay(int index) {
  // An index outside the plays, kUnset included, leaves the screen as it was.
  if (index < 0 || index >= kHighFreqPlayCount) return;
  titleBtn_->setTitle(Strings::localized(highFreqPlayName(index)));
  const bool attributes = index == kBigSmallOddEven;
  const bool single = highFreqShowsSingleRow(index);
  // Direct plays on fewer places use the last rows: two-star starts at row 3 (十位), three-star at
  // row 2 (百位). Rows keep their numbers, so 个位 is row 4 in each of them.
  const int32_t firstShown = index == kTwoStarDirect ? 3 : index == kThreeStarDirect ? 2 : 0;
  const bool positions = highFreqShowsPositions(index);
  for (int32_t row = 0; row < 5; ++row) {
    auto& r = ballsViewArray_[static_cast<size_t>(row)];
    r->setHidden(!positions || row < firstShown);
    // Shown rows close up to the top: for three-star, rows 2, 3 and 4 go to 140, 230 and 320.
    // Hidden rows before the first are held at 140 by the max.
    r->setFrame(Rect{0, 140.0 + 90 * std::max(0, row - firstShown), 320, 80});
  }
  // Heights follow the last row's end: three-star ends at 320 + 80 = 400 and gets 420, five rows
  // end at 580 and get 600. Other plays get 370, the height of the scroll area, so nothing
  // scrolls.
  scrollView_->setContentSize({320, index == kThreeStarDirect ? 420.0 : positions && firstShown == 0 ? 600.0 : 370.0});
  aloneBallsView_->setHidden(!single);
  aloneBallsView_->setFrame(Rect{0, 140, 320, 80});
  for (auto& r : fuzzyChooseViewArray_) r->setHidden(!attributes);
  // Choosing the play already shown keeps the balls picked so far. The comparison must come before
  // subState_ is overwritten.
  if (index != subState_) clearSelection();
  subState_ = index;
  explainedLabel_->setText(Strings::localized(highFreqExplanation(index)));
  refreshBetCount();
}

void ConstantlyLotteryViewController::selectPlayMode() {
  std::vector<std::string> names;
  // Names are listed in play order, so a name's position is the play number that selectPlayWay()
  // takes.
  for (int32_t play = 0; play < kHighFreqPlayCount; ++play) names.push_back(Strings::localized(highFreqPlayName(play)));
  playWays_ = PlayWaySelectView::initWithDelegate(platform::weakSelf(this), names);
  playWays_->showSelectView();
}

// The row has already redrawn the ball, so this brings selection_ into line with it and then
// recounts the bets.
void ConstantlyLotteryViewController::tappedBall(int32_t ball, int32_t row, bool selected) {
  highFreqTap(subState_, selection_, row, ball, selected);
  // An attribute row shows only the attribute it keeps.
  if (subState_ == kBigSmallOddEven && selected) {
    auto& r = fuzzyChooseViewArray_.at(static_cast<size_t>(row));
    r->clearSelect();
    r->selectBallWithNotTap(ball);
  }
  refreshBetCount();
}

int64_t ConstantlyLotteryViewController::betCount() const { return highFreqBetCount(subState_, selection_); }

void ConstantlyLotteryViewController::refreshBetCount() {
  // The label exists only once viewDidLoad() has built it.
  if (!betCountLabel_) return;
  const int64_t bets = betCount();
  // Each bet costs 2 yuan: 1 and 2 on 十位 with 3 on 个位 make 2 bets and 4 yuan.
  betCountLabel_->setText("您选择了" + std::to_string(bets) + "注,共" + std::to_string(2 * bets) + "元");
}

// Empties the set and every row, hidden ones too, so no ball stays lit when a row is shown again.
// It does not refresh the price; callers do that afterwards.
void ConstantlyLotteryViewController::clearSelection() {
  selection_.clear();
  for (auto& r : ballsViewArray_) r->clearSelect();
  aloneBallsView_->clearSelect();
  for (auto& r : fuzzyChooseViewArray_) r->clearSelect();
}

// Draws selection_ on the rows of the current play: 402 lights ball 2 of row 4. It only turns
// balls on, so callers run clearSelection() before filling the set.
void ConstantlyLotteryViewController::showSelection() {
  for (int32_t v : selection_) {
    const int32_t row = v / 100;
    const int32_t ball = v % 100;
    if (subState_ == kBigSmallOddEven) {
      if (row < 2) fuzzyChooseViewArray_[static_cast<size_t>(row)]->selectBallWithNotTap(ball);
    } else if (highFreqShowsSingleRow(subState_)) {
      aloneBallsView_->selectBallWithNotTap(ball);
    } else if (row < 5) {
      ballsViewArray_[static_cast<size_t>(row)]->selectBallWithNotTap(ball);
    }
  }
  refreshBetCount();
}

void ConstantlyLotteryViewController::comfirmSelectNumber() {
  const int64_t bets = betCount();
  // The check comes before any change, so a refused selection stays on screen and the list keeps
  // its entries.
  if (auto refusal = highFreqConfirmRefusal(subState_, bets)) {
    AlertManager::alertMessage(*refusal);
    return;
  }
  // A list holds one play: a selection of another play starts it afresh.
  if (subState_ != currentSubState_) entries_->clear();
  currentSubState_ = subState_;
  std::string entry = highFreqEntry(subState_, selection_, bets);
  // The size is tested as well because the list may just have been emptied: editing entry 1 and
  // then switching play leaves 1 < 0 false, and the entry is inserted at the front instead of
  // replacing one.
  if (editBetIndex_ != kUnset && editBetIndex_ >= 0 && static_cast<size_t>(editBetIndex_) < entries_->size()) {
    (*entries_)[static_cast<size_t>(editBetIndex_)] = std::move(entry);
  } else {
    entries_->insert(entries_->begin(), std::move(entry));
  }
  pushBettingList();
}

// Puts a random entry at the front of the list without touching selection_ or the balls on screen.
void ConstantlyLotteryViewController::writeRandomEntry(int32_t play) {
  const auto pick = highFreqRandomPick(play, random_ ? random_ : highFreqDrawBelow);
  entries_->insert(entries_->begin(), highFreqEntry(play, pick, highFreqRandomPickBets(play)));
}

void ConstantlyLotteryViewController::addRandomOneLottery() {
  if (subState_ != currentSubState_) entries_->clear();
  currentSubState_ = subState_;
  writeRandomEntry(subState_);
  pushBettingList();
}

// Called from the bet list, so it adds to the play the list already holds and opens no further
// screen.
void ConstantlyLotteryViewController::addRandomLottery() {
  writeRandomEntry(currentSubState_ == kUnset ? subState_ : currentSubState_);
}

void ConstantlyLotteryViewController::pushBettingList() {
  if (entries_->empty()) {
    AlertManager::alertMessage(kNoBetsCollected);
    return;
  }
  setShakeListener(false);
  // The entries are already written, so the picker is reset here: coming back starts with no
  // balls, and the next confirmation adds an entry instead of replacing one.
  clearSelection();
  editBetIndex_ = kUnset;
  refreshBetCount();
  auto list = DigitalLotteryBetViewController::create();
  // The list receives the same vector, not a copy, so entries added here while it is open are
  // visible to it.
  list->setLotteryBetArray(entries_);
  list->setDelegate(platform::weakSelf(this));
  list->setStyle(kHighFreqStyle);
  list->setSubStateIndex(currentSubState_ == kUnset ? subState_ : currentSubState_);
  if (auto navigation = navigationController()) navigation->push(list, true);
}

void ConstantlyLotteryViewController::editLotteryWithIndex(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= entries_->size()) return;
  selectPlayWay(currentSubState_);
  // selectPlayWay() keeps the selection when the play is unchanged, so it is cleared here before
  // the entry's balls are loaded.
  clearSelection();
  selection_ = highFreqSelectionOfEntry(currentSubState_, (*entries_)[static_cast<size_t>(index)]);
  showSelection();
  // Remembered so that the next confirmation overwrites this entry in place; pushBettingList()
  // resets it.
  editBetIndex_ = index;
}

void ConstantlyLotteryViewController::back() {
  setShakeListener(false);
  if (countdownView_) countdownView_->cancel();
  dismissModal(true);
}

// Leaves the selection alone, so the picked balls are still there when the help is closed.
void ConstantlyLotteryViewController::popToWanFa() {
  StaticVariable::shared().setZero(kHelpZero);
  auto help = HelpsView::create();
  help->setHelpIndex(kHelpIndex);
  if (auto navigation = navigationController()) navigation->push(help, true);
}

namespace {
// One shake counter for every high-frequency picker of the program's run.
struct HighFreqShakeState {
  ShakeCounter counter;
};
}  // namespace

bool ConstantlyLotteryViewController::isShakeListener() const {
  // The accelerometer holds an AccelerometerDelegate pointer, so the comparison uses that base
  // part of this object.
  return platform::Accelerometer::shared().delegate().get() == static_cast<const platform::AccelerometerDelegate*>(this);
}

void ConstantlyLotteryViewController::setShakeListener(bool on) {
  auto& accelerometer = platform::Accelerometer::shared();
  if (on) accelerometer.setDelegate(platform::weakSelf(this));
  else if (isShakeListener()) accelerometer.setDelegate({});
}

void ConstantlyLotteryViewController::accelerometerDidAccelerate(platform::Accelerometer&,
                                                                 const platform::Acceleration& sample) {
  auto& counter = platform::Process::current().shared<HighFreqShakeState>().counter;
  // Each sample feeds the counter, and nothing further happens until it reports a complete shake.
  if (!counter.sample(static_cast<float>(sample.x), static_cast<float>(sample.y), static_cast<float>(sample.z),
                      shakeSampleSeconds())) {
    return;
  }
  platform::media::SystemSounds::shared().play(platform::media::kSystemSoundVibrate);
  if (pmph_) platform::media::SystemSounds::shared().play(*pmph_);
  // A shake replaces whatever was picked, but only on screen; nothing enters the list until the
  // user confirms.
  clearSelection();
  selection_ = highFreqRandomPick(subState_, random_ ? random_ : highFreqDrawBelow);
  showSelection();
}

}  // namespace nvx::lottery::highfreq
