/*
 * Runs the picking screen of a lottery game with two ball zones, red in front and blue at the
 * back, from ball layout to finished bet. Taps, the count panels and shakes end in toggle(), which
 * keeps pictures, picked numbers, headers and the count line in step. Confirming stores the bet in
 * bets_ and pushes the bet list, while the random single bet goes straight there without touching
 * the balls. When the list sends a bet back to be changed, viewWillAppear() picks its balls again
 * and the next confirm replaces that entry. viewDidLoad() also asks for the chaseable periods, a
 * request that leave() and the destructor cancel.
 */
#include "lottery/ssq/ColorBallViewController.h"

#include <algorithm>
#include <cstdio>

#include "core/shell/AppServices.h"
#include "lottery/core/FBEncryptorAES.h"
#include "lottery/core/LoadingView.h"
#include "lottery/core/LotteryModel.h"
#include "lottery/core/LotteryOperations.h"
#include "lottery/core/LotteryWidgets.h"
#include "lottery/core/MStubBase.h"
#include "lottery/core/ShakeCounter.h"
#include "lottery/core/StaticVariable.h"
#include "lottery/ssq/ColorBallBuyController.h"
#include "net/DataStatistics.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/Animation.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/Window.h"

namespace nvx::lottery::ssq {

namespace {

using platform::Strings;
using platform::ui::Color;
using platform::ui::Rect;

constexpr Color kPickerRedText = Color{1, 0, 0, 1};
constexpr Color kPickerBlueText = Color{0, 0, 1, 1};
constexpr double kPickerPanelHeight = 220;

// The localized text with its count ("%d" or "%i") filled in. The text comes from the string
// table, so it is never handed to printf as a format: a stray directive there would read
// arguments that were never passed.
std::string pickerFormat(const char* format, int64_t value) {
  // The first "%d" is replaced, or the first "%i" when there is no "%d", and a text with neither
  // comes back unchanged. With the value 6, "picked %d, at least 6" becomes "picked 6, at least
  // 6".
  std::string text = Strings::localized(format);
  for (std::string_view directive : {"%d", "%i"}) {
    if (const auto at = text.find(directive); at != std::string::npos) {
      return text.replace(at, directive.size(), std::to_string(value));
    }
  }
  return text;
}

// Pads to two digits, so 7 gives "07" and 12 gives "12". toggle() stores this text when a ball is
// picked and searches for the same text to remove it, so both must come from here.
std::string twoDigits(int number) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", number);
  return text;
}

// A picture that can't be found stays an empty optional, and stretchable() is not called on it.
std::optional<platform::ui::Image> stretchedPicture(const char* name, double left, double top) {
  auto picture = platform::ui::Image::named(name);
  if (picture) return picture->stretchable(left, top);
  return picture;
}

double pickerTall(double normal, double tall) { return isTallScreen() ? tall : normal; }

// The double-colour ball's shake counter.
struct ColorBallShakeState {
  ShakeCounter counter;
};

// A count panel's rows: rows numbers from first on, as text.
std::vector<std::string> countRows(int first, int rows) {
  // Row r reads first + r, the same sum choice() and choiceB() make from the selected row. With
  // first 6 and 3 rows the panel shows "6", "7", "8", and row 2 asks for 8 balls.
  std::vector<std::string> out;
  for (int n = 0; n < rows; ++n) out.push_back(std::to_string(first + n));
  return out;
}

std::shared_ptr<platform::ui::Label> pickerLabel(Rect frame, const std::string& text, double size, Color color) {
  auto label = platform::ui::Label::create(frame, text);
  label->setFont(platform::ui::Font::system(size));
  label->setTextColor(color);
  label->setBackgroundColor(Color::clear());
  // Labels made here lie over the ball buttons and over the panels' toolbars. With interaction off
  // they leave the taps to the controls beneath them.
  label->setUserInteractionEnabled(false);
  return label;
}

}  // namespace

ColorBallViewController::ColorBallViewController() = default;

// traits_ holds the ball counts, minimums, captions and positions of the game. viewDidLoad()
// builds the screen from it, so it has to be in place before the view loads.
ColorBallViewController::ColorBallViewController(TwoZonePickerTraits traits) : traits_(traits) {}

ColorBallViewController::~ColorBallViewController() {
  // The sound exists only if viewDidLoad() found the click file. The loading view sits in the
  // window, not in this screen's view, so it has to be removed explicitly or it would outlast the
  // screen.
  if (pmph_) platform::media::SystemSounds::shared().dispose(*pmph_);
  if (stub_) stub_->cancel();
  if (loadingView_) loadingView_->removeView();
}

// The object must be owned by a shared_ptr, because the handlers, delegates and callbacks set up
// later take weak or shared pointers to it.
std::shared_ptr<ColorBallViewController> ColorBallViewController::create() {
  return std::make_shared<ColorBallViewController>();
}

void ColorBallViewController::viewDidLoad() {
  setTitle(Strings::localized(traits_.title));
  DataStatistics::sharedDataStatistics().stepRecord("JVQ001_1");
  buyList_ = makeBuyList();
  // Without the click file pmph_ stays empty and playSound() plays nothing.
  if (auto click = platform::Bundle::main().resource("click", "mp3")) {
    pmph_ = platform::media::SystemSounds::shared().create(click->string());
  }
  setShakeListener(true);
  platform::Accelerometer::shared().setUpdateInterval(static_cast<double>(1.0f / 60.0f));
  // -1 means that no count has been chosen yet, and choiceRed() draws nothing while it stands.
  redNum_ = -1;
  picker_ArrayRed_ = countRows(traits_.game.minFront, traits_.frontPanelRows);
  picker_ArrayBlue_ = countRows(traits_.game.minBack, traits_.backPanelRows);
  number_array_.clear();
  number_arrayBlue_.clear();
  betNum_Array_.clear();

  auto root = view();
  addLotteryBackground(*root);
  const std::weak_ptr<ColorBallViewController> weak = platform::weakSelf(this);
  // Turns a member function into a control handler. It holds the screen weakly, since the screen
  // owns the buttons that own the handlers and a strong pointer would keep them all alive in a
  // circle.
  auto on = [weak](void (ColorBallViewController::*action)()) {
    return [weak, action](platform::ui::Control&) {
      if (auto self = weak.lock()) (self.get()->*action)();
    };
  };

  auto back = JVQButtonCreater::backBarButton();
  back->addTarget(this, platform::ui::ControlEvent::TouchUpInside, on(&ColorBallViewController::cancelOne));
  navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withCustomView(back));
  auto help = JVQButtonCreater::barButtonWithText(Strings::localized("帮助"));
  help->addTarget(this, platform::ui::ControlEvent::TouchUpInside, on(&ColorBallViewController::popToWanFa));
  navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withCustomView(help));

  scrollView_ = platform::ui::ScrollView::create(Rect{0, 0, 320, pickerTall(388, 476)});
  scrollView_->setBackgroundColor(Color::clear());
  // The tall screen adds 88 to the content height, the same 88 by which the visible part grows
  // from 388 to 476, so the distance to scroll is equal on both.
  scrollView_->setContentSize({320, pickerTall(traits_.contentHeight, traits_.contentHeight + 88)});
  root->addSubview(scrollView_);
  for (double y : {0.0, 190.0}) {
    auto line = platform::ui::ImageView::create(platform::ui::Image::named("content_line.png"));
    line->setFrame(Rect{0, y, 320, 1});
    scrollView_->addSubview(line);
  }
  const Color grey = Color::gray(0.4);
  redBall_ = pickerLabel(Rect{7, 10, 200, 20}, pickerFormat(traits_.frontHeaderFormat, 0), 13, grey);
  scrollView_->addSubview(redBall_);
  auto randomRed = platform::ui::Button::create(Rect{245, 8, 70, 25});
  randomRed->setBackgroundImage(stretchedPicture("denglu.png", 8, 2));
  randomRed->setBackgroundImage(stretchedPicture("denglubtn.png", 8, 2),
                                platform::ui::ControlState::Highlighted);
  randomRed->setTitle(Strings::localized(traits_.frontRandom));
  randomRed->setTitleFont(platform::ui::Font::system(15));
  randomRed->addTarget(this, platform::ui::ControlEvent::TouchUpInside, on(&ColorBallViewController::popPicker));
  scrollView_->addSubview(randomRed);
  layoutBalls(red_, traits_.game.frontBalls, 35, true);

  const double backTop = traits_.backHeaderTop;
  blueBall_ = pickerLabel(Rect{5, backTop, 200, 20}, pickerFormat(traits_.backHeaderFormat, 0), 13, grey);
  scrollView_->addSubview(blueBall_);
  auto randomBlue = platform::ui::Button::create(Rect{245, backTop - 3, 70, 25});
  randomBlue->setBackgroundImage(platform::ui::Image::named("blue_button.png"));
  randomBlue->setBackgroundImage(platform::ui::Image::named("blue_button_s.png"), platform::ui::ControlState::Highlighted);
  randomBlue->setTitle(Strings::localized(traits_.backRandom));
  randomBlue->setTitleFont(platform::ui::Font::system(15));
  randomBlue->addTarget(this, platform::ui::ControlEvent::TouchUpInside, on(&ColorBallViewController::popPickerBlue));
  scrollView_->addSubview(randomBlue);
  layoutBalls(blue_, traits_.game.backBalls, traits_.backBallsTop, false);

  const std::weak_ptr<ColorBallViewController> self = platform::weakSelf(this);
  // The same weak binding as for the buttons above, for bar actions that take no control argument.
  auto act = [self](void (ColorBallViewController::*action)()) {
    return [self, action] {
      if (auto screen = self.lock()) (screen.get()->*action)();
    };
  };
  // The returned label is the count line, which recount() and clear() rewrite. It starts with the
  // text for no balls in either zone.
  betCountStr_ = addPickerBars(*root, this, twoZoneCountLine(traits_.game, 0, 0, linePrice()),
                            {{"return_img.png", "投注列表", 0, 65, act(&ColorBallViewController::deleteAll)},
                             {"shuangseqiu_random.png", "机选", 107, 38, act(&ColorBallViewController::randomChoiceOne)},
                             {"shuangseqiu_queren.png", "确认", 215, 30, act(&ColorBallViewController::addRedBlue)}});

  betPickerViewRed_ = countPanel(Strings::localized(traits_.frontPanelCaption), true);
  betPickerViewBlue_ = countPanel(Strings::localized(traits_.backPanelCaption), false);

  // With no session for this game caiQiShu_ stays empty and the request still goes out. The period
  // has to be read first, because zhuihaoqiciLoad() sends it along.
  auto session = StaticVariable::shared().currentLotteryWithLotteryStyle(traits_.lotteryStyle);
  if (session) caiQiShu_ = session->currentPeriod();
  zhuihaoqiciLoad();
}

void ColorBallViewController::layoutBalls(std::vector<Ball>& balls, int count, double top, bool red) {
  // A width of 320 gives 320 / 33 = 9 balls in a row. A view narrower than 33 would give 0 and
  // make the % and / below divide by zero, so 9 is used then as well.
  const int perRow = static_cast<int>(view()->frame().width / 33) > 0 ? static_cast<int>(view()->frame().width / 33) : 9;
  const std::weak_ptr<ColorBallViewController> weak = platform::weakSelf(this);
  // The vector gets its full size before the loop, so the reference to each ball stays valid while
  // its views are made.
  balls.assign(static_cast<size_t>(count), Ball{});
  for (int i = 0; i < count; ++i) {
    // For i = 10 with nine in a row and top 35, left is 1 * 33 + 12 = 45 and y is 1 * 40 + 35 =
    // 75.
    const double left = (i % perRow) * 33 + 12;
    const double y = (i / perRow) * 40 + top;
    auto& ball = balls[static_cast<size_t>(i)];
    ball.picture = platform::ui::ImageView::create(platform::ui::Image::named("gray_ball.png"));
    ball.picture->setFrame(Rect{left, y, 30, 32});
    scrollView_->addSubview(ball.picture);
    ball.button = platform::ui::Button::create(Rect{left, y, 30, 32});
    // The tag is the ball's index from 0, while its label shows tag + 1. change() and changeBlue()
    // expect the tag, not the number on the ball.
    ball.button->setTag(i);
    ball.button->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak, red](platform::ui::Control& c) {
      auto self = weak.lock();
      if (!self) return;
      if (red) self->change(c.tag());
      else self->changeBlue(c.tag());
    });
    scrollView_->addSubview(ball.button);
    ball.label = pickerLabel(Rect{left + 4, y - 1, 30, 32}, twoDigits(i + 1), 18, red ? kPickerRedText : kPickerBlueText);
    scrollView_->addSubview(ball.label);
  }
}

// A tag outside the zone gives a null pointer, as it does for every tag before layoutBalls() has
// filled the vector.
std::shared_ptr<platform::ui::Button> ColorBallViewController::redButton(int tag) const {
  return tag >= 0 && static_cast<size_t>(tag) < red_.size() ? red_[static_cast<size_t>(tag)].button : nullptr;
}

std::shared_ptr<platform::ui::Button> ColorBallViewController::blueButton(int tag) const {
  return tag >= 0 && static_cast<size_t>(tag) < blue_.size() ? blue_[static_cast<size_t>(tag)].button : nullptr;
}

// Flips one ball, so two calls with the same tag cancel out and callers that set a whole selection
// must reset the zone first. Picked numbers stay in the order they were tapped. A tag out of range
// changes no ball but still refreshes the header and the count line.
void ColorBallViewController::toggle(std::vector<Ball>& balls, std::vector<std::string>& picked, int tag, bool red) {
  if (tag >= 0 && static_cast<size_t>(tag) < balls.size()) {
    auto& ball = balls[static_cast<size_t>(tag)];
    const std::string number = twoDigits(tag + 1);
    if (!ball.selected) {
      ball.picture->setImage(platform::ui::Image::named(red ? "red_ball.png" : "ball_blue.png"));
      ball.label->setTextColor(Color::white());
      picked.push_back(number);
      ball.selected = true;
    } else {
      ball.picture->setImage(platform::ui::Image::named("gray_ball.png"));
      ball.label->setTextColor(red ? kPickerRedText : kPickerBlueText);
      picked.erase(std::remove(picked.begin(), picked.end(), number), picked.end());
      ball.selected = false;
    }
  }
  // The header counts the member list, which is the same vector as picked, so it must be read
  // after the push or erase above.
  if (red) redBall_->setText(pickerFormat(traits_.frontHeaderFormat, static_cast<int64_t>(number_array_.size())));
  else blueBall_->setText(pickerFormat(traits_.backHeaderFormat, static_cast<int64_t>(number_arrayBlue_.size())));
  recount();
}

void ColorBallViewController::change(int tag) { toggle(red_, number_array_, tag, true); }

void ColorBallViewController::changeBlue(int tag) { toggle(blue_, number_arrayBlue_, tag, false); }

// The count line is worked out anew from the sizes of both lists. Eight red and two blue balls
// give 28 choices of six times 2, so 56 bets and 112 yuan.
void ColorBallViewController::recount() {
  const auto r = static_cast<int64_t>(number_array_.size());
  const auto b = static_cast<int64_t>(number_arrayBlue_.size());
  // The count is kept from the last selection that made bets; below the minimum it shows 0.
  if (r >= traits_.game.minFront && b >= traits_.game.minBack) countBet_ = twoZoneBetCount(traits_.game, r, b);
  betCountStr_->setText(twoZoneCountLine(traits_.game, r, b, linePrice()));
}

// A ball's selected flag and its entry in picked must agree, so both are cleared together. The
// header and count line are left alone here: clear() writes them itself, and the random picks
// refresh them through the toggles that follow.
void ColorBallViewController::resetBalls(std::vector<Ball>& balls, std::vector<std::string>& picked, bool red) {
  for (auto& ball : balls) {
    ball.selected = false;
    ball.picture->setImage(platform::ui::Image::named("gray_ball.png"));
    ball.label->setTextColor(red ? kPickerRedText : kPickerBlueText);
  }
  picked.clear();
}

void ColorBallViewController::clear() {
  redBall_->setText(pickerFormat(traits_.frontHeaderFormat, 0));
  blueBall_->setText(pickerFormat(traits_.backHeaderFormat, 0));
  betCountStr_->setText(twoZoneCountLine(traits_.game, 0, 0, linePrice()));
  resetBalls(red_, number_array_, true);
  resetBalls(blue_, number_arrayBlue_, false);
}

// confirmTwoZone() gives either a finished pick or the text of a refusal. On a refusal the alert
// is shown and the balls stay picked, so the user can go on from there.
void ColorBallViewController::addRedBlue() {
  const ColorBallConfirm confirmed = confirmTwoZone(traits_.game, number_array_, number_arrayBlue_);
  if (!confirmed.pick) {
    showLotteryAlert(confirmed.refusal, 0, platform::weakSelf(this));
    return;
  }
  const ColorBallPick& pick = *confirmed.pick;
  countBet_ = pick.count;
  const std::string count = std::to_string(pick.count);
  // popBool_P() is set while a bet from the list is being changed, and the pick then takes that
  // bet's place. The std::max keeps a negative index from turning into a huge size_t.
  if (buyList_ && buyList_->popBool_P()) {
    // The four indexes are one: the bet's place in each list.
    bets_->replace(static_cast<size_t>(std::max(buyList_->red_int(), 0)), pick.red, pick.blue, count, pick.type);
  } else {
    bets_->append(pick.red, pick.blue, count, pick.type);
  }
  betNum_Array_.push_back(pick.line);
  pushBuyList();
  clear();
}

// Shaking is switched off before the push, so a shake behind the list can't change the balls.
// viewWillAppear() switches it on again.
void ColorBallViewController::pushBuyList() {
  setShakeListener(false);
  auto navigation = navigationController();
  if (!navigation || !buyList_) return;
  navigation->push(buyList_, true);
}

// Opens the list only if it reports bets. Despite its name it removes no bet; what goes is the
// selection on this screen.
void ColorBallViewController::deleteAll() {
  if (!buyList_ || !buyList_->popBool()) {
    showLotteryAlert(kNoBets, 0, platform::weakSelf(this));
    return;
  }
  pushBuyList();
  clear();
}

// With bets in the list the screen only asks and returns. Leaving then happens in
// alertViewClickedButtonAtIndex(), once the question is answered.
void ColorBallViewController::cancelOne() {
  if (buyList_ && buyList_->popBool()) {
    auto alert = platform::ui::AlertView::create(Strings::localized(kLeaveQuestion), "", Strings::localized("取消"),
                                                 {Strings::localized("确定")});
    alert->setTag(kLeaveAlertTag);
    alert->setDelegate(platform::weakSelf(this));
    alert->show();
    return;
  }
  leave();
}

void ColorBallViewController::leave() {
  setShakeListener(false);
  // The hall keeps the screen: a reply that comes after it has gone must reach nobody.
  if (stub_) {
    stub_->cancel();
    stub_.reset();
  }
  if (loadingView_) {
    loadingView_->removeView();
    loadingView_.reset();
  }
  dismissModal(true);
}

void ColorBallViewController::alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) {
  // This screen is also the delegate of the plain alerts with tag 0, so the tag is checked as well
  // as the button. Index 1 is "确定" and index 0 is "取消".
  if (alert.tag() == kLeaveAlertTag && index == 1) leave();
}

std::shared_ptr<ColorBallBuyController> ColorBallViewController::makeBuyList() {
  auto list = ColorBallBuyController::create();
  // The list gets only a weak pointer back, because this screen already holds the list strongly
  // through buyList_.
  list->set_colorBallController(platform::weakSelf(this));
  return list;
}

void ColorBallViewController::giveHelpOpener(HelpsView& help) {
  help.set_colorBallViewController(platform::sharedSelf(this));
}

void ColorBallViewController::popToWanFa() {
  auto help = HelpsView::create();
  giveHelpOpener(*help);
  zero_ = traits_.helpZero;
  // Shaking goes on: a shake behind the help page picks on this screen.
  if (auto navigation = navigationController()) navigation->push(help, true);
}

// --- random picks ----------------------------------------------------------------------------------

std::shared_ptr<platform::ui::View> ColorBallViewController::countPanel(const std::string& caption, bool red) {
  // The panel starts at 414, or 502 on a tall screen, its lowered position. popPicker() and
  // popPickerBlue() slide it up, and cancel() or a choice returns it to this same top, so the
  // values must match.
  auto panel = platform::ui::View::create(Rect{0, pickerTall(414, 502), 320, kPickerPanelHeight});
  panel->setBackgroundColor(kLotteryBarTint);
  auto picker = platform::ui::PickerView::create(Rect{0, 44, 320, kPickerPanelHeight});
  picker->setShowsSelectionIndicator(true);
  picker->setDataSource(platform::weakSelf(this));
  picker->setDelegate(platform::weakSelf(this));
  panel->addSubview(picker);
  (red ? picker_ : pickerBlue_) = picker;
  const std::weak_ptr<ColorBallViewController> weak = platform::weakSelf(this);
  auto toolbar = platform::ui::Toolbar::create(Rect{0, 0, 320, 44});
  toolbar->setBarStyle(platform::ui::BarStyle::Black);
  toolbar->setTintColor(kLotteryBarTint);
  auto back = platform::ui::BarButtonItem::withTitle(Strings::localized("返回"), platform::ui::BarButtonItemStyle::Bordered,
                                                     [weak](platform::ui::BarButtonItem&) {
                                                       if (auto self = weak.lock()) self->cancel();
                                                     });
  auto space = platform::ui::BarButtonItem::withSystemItem(platform::ui::BarButtonSystemItem::FixedSpace);
  space->setWidth(210);
  auto ok = platform::ui::BarButtonItem::withTitle(Strings::localized("确定"), platform::ui::BarButtonItemStyle::Bordered,
                                                   [weak, red](platform::ui::BarButtonItem&) {
                                                     auto self = weak.lock();
                                                     if (!self) return;
                                                     if (red) self->choice();
                                                     else self->choiceB();
                                                   });
  toolbar->setItems({back, space, ok});
  panel->addSubview(toolbar);
  (red ? redToolBar_ : blueToolBar_) = toolbar;
  auto label = pickerLabel(Rect{0, 0, 320, 44}, caption, 17, Color::white());
  label->setTextAlignment(platform::ui::TextAlignment::Center);
  panel->addSubview(label);
  view()->addSubview(panel);
  return panel;
}

void ColorBallViewController::slide(platform::ui::View& panel, double top) {
  Rect frame = panel.frame();
  frame.y = top;
  // The animation holds the panel by a shared pointer, so the view is still there when the block
  // runs.
  auto target = platform::sharedSelf(&panel);
  platform::ui::animate(0.3, [target, frame] { target->setFrame(frame); });
}

void ColorBallViewController::popPicker() {
  DataStatistics::sharedDataStatistics().stepRecord("JVQ001_2");
  // The raised top is 380 - 220 = 160, or 468 - 220 = 248 on a tall screen.
  slide(*betPickerViewRed_, pickerTall(380, 468) - kPickerPanelHeight);
}

void ColorBallViewController::popPickerBlue() {
  DataStatistics::sharedDataStatistics().stepRecord("JVQ001_2");
  slide(*betPickerViewBlue_, pickerTall(380, 468) - kPickerPanelHeight);
}

// Both toolbars share this handler, so both panels are sent down. For the one already lowered the
// position doesn't change.
void ColorBallViewController::cancel() {
  slide(*betPickerViewRed_, pickerTall(414, 502));
  slide(*betPickerViewBlue_, pickerTall(414, 502));
}

void ColorBallViewController::choice() {
  // The row counts up from the game's minimum: with a minimum of 6, row 0 draws 6 balls and row 2
  // draws 8.
  redNum_ = traits_.game.minFront + row_;
  choiceRed();
  slide(*betPickerViewRed_, pickerTall(414, 502));
}

void ColorBallViewController::choiceB() {
  blueNum_ = traits_.game.minBack + rowBlue_;
  choiceBlue();
  slide(*betPickerViewBlue_, pickerTall(414, 502));
}

void ColorBallViewController::choiceRed() {
  if (redNum_ == -1) return;
  // The old selection has to go first, because change() toggles and a drawn ball that was already
  // picked would be switched off.
  resetBalls(red_, number_array_, true);
  // The last argument 0 makes the draw start at 0, so the values serve as tags directly. They have
  // to be distinct, since a repeated one would undo itself.
  for (int value : FBEncryptorAES::shotedNumbersArray(
           FBEncryptorAES::randomNumbersWithQuantity(redNum_, traits_.game.frontBalls, 0))) {
    change(value);
  }
}

void ColorBallViewController::choiceBlue() {
  number_arrayBlue_.clear();
  if (blueNum_ < traits_.game.minBack || blueNum_ >= traits_.game.minBack + traits_.backPanelRows) return;
  resetBalls(blue_, number_arrayBlue_, false);
  for (int value :
       FBEncryptorAES::shotedNumbersArray(FBEncryptorAES::randomNumbersWithQuantity(blueNum_, traits_.game.backBalls, 0))) {
    changeBlue(value);
  }
}

// Draws the minimum of each zone, which makes exactly one bet, hence the fixed "1" and kSingleBet.
// Unlike choiceRed() it draws from 1, because the numbers go into the bet as text and not through
// the balls. Balls picked on the screen play no part and are cleared at the end.
void ColorBallViewController::randomChoiceOne() {
  DataStatistics::sharedDataStatistics().stepRecord("JVQ001_2");
  const TwoZoneGame& game = traits_.game;
  const std::string red = twoDigitJoined(FBEncryptorAES::randomNumbersWithQuantity(game.minFront, game.frontBalls, 1));
  const std::string blue = twoDigitJoined(FBEncryptorAES::randomNumbersWithQuantity(game.minBack, game.backBalls, 1));
  // Always a new bet, also while a bet of the list is being changed.
  bets_->append(red, blue, "1", kSingleBet);
  pushBuyList();
  clear();
}

bool ColorBallViewController::isShakeListener() const {
  // The cast picks out this object's delegate base, so that both sides compare as the same pointer
  // type.
  return platform::Accelerometer::shared().delegate().get() == static_cast<const platform::AccelerometerDelegate*>(this);
}

void ColorBallViewController::setShakeListener(bool on) {
  auto& accelerometer = platform::Accelerometer::shared();
  // Switching off touches the accelerometer only if this screen is still its delegate. Otherwise a
  // screen that leaves late would silence the one that took over.
  if (on) accelerometer.setDelegate(platform::weakSelf(this));
  else if (isShakeListener()) accelerometer.setDelegate({});
}

void ColorBallViewController::accelerometerDidAccelerate(platform::Accelerometer&, const platform::Acceleration& sample) {
  // Samples go to the counter until it reports a complete shake, and only then are balls drawn.
  if (!shakeCounter().sample(static_cast<float>(sample.x), static_cast<float>(sample.y), static_cast<float>(sample.z),
                             shakeSampleSeconds())) {
    return;
  }
  // A shake draws the minimum in both zones, so it leaves a single bet on the screen and replaces
  // whatever was picked. The rows chosen in the panels are kept, and choice() and choiceB() work
  // their counts out again from those.
  blueNum_ = traits_.game.minBack;
  redNum_ = traits_.game.minFront;
  platform::media::SystemSounds::shared().play(platform::media::kSystemSoundVibrate);
  playSound();
  choiceRed();
  choiceBlue();
}

// The counter belongs to the process and not to the screen, so its state carries over from one
// picking screen to the next.
ShakeCounter& ColorBallViewController::shakeCounter() const {
  return platform::Process::current().shared<ColorBallShakeState>().counter;
}

void ColorBallViewController::playSound() {
  DataStatistics::sharedDataStatistics().stepRecord("JVQ001_4");
  if (pmph_) platform::media::SystemSounds::shared().play(*pmph_);
}

int ColorBallViewController::numberOfRows(platform::ui::PickerView& picker, int) {
  // Both panels use this screen as data source, so the picker's address decides which rows are
  // meant. The component is ignored here and in the two methods below.
  return static_cast<int>((&picker == picker_.get() ? picker_ArrayRed_ : picker_ArrayBlue_).size());
}

std::optional<std::string> ColorBallViewController::titleForRow(platform::ui::PickerView& picker, int row, int) {
  const auto& rows = &picker == picker_.get() ? picker_ArrayRed_ : picker_ArrayBlue_;
  if (row < 0 || static_cast<size_t>(row) >= rows.size()) return std::nullopt;
  return rows[static_cast<size_t>(row)];
}

void ColorBallViewController::didSelectRow(platform::ui::PickerView& picker, int row, int) {
  // Turning the wheel only notes the row. No ball changes until "确定" calls choice() or choiceB().
  if (&picker == picker_.get()) row_ = row;
  else rowBlue_ = row;
}

// --- coming on screen --------------------------------------------------------------------------------

void ColorBallViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  // Needed on each return, because pushBuyList() switched shaking off.
  setShakeListener(true);
  if (!buyList_ || !buyList_->popBool_P()) return;
  // Both zones are emptied before the bet is loaded, since change() would switch off a ball that
  // was still picked. The numbers are stored from 1 and tags count from 0, so "07" becomes tag 6.
  resetBalls(red_, number_array_, true);
  resetBalls(blue_, number_arrayBlue_, false);
  for (const auto& part : splitBalls(buyList_->choiceBall_Str())) change(static_cast<int>(leadingInteger(part)) - 1);
  for (const auto& part : splitBalls(buyList_->choiceBall_StrBlue())) {
    changeBlue(static_cast<int>(leadingInteger(part)) - 1);
  }
}

// --- the chaseable periods ---------------------------------------------------------------------------

void ColorBallViewController::zhuihaoqiciLoad() {
  // Without a window there is no loading view, but the request is still sent. An earlier loading
  // view is removed first, or it would stay in the window with nothing pointing to it.
  if (auto window = AppServices::current().window()) {
    if (loadingView_) loadingView_->removeView();
    loadingView_ = LoadingView::loadingViewInView4(*window, "加载中...");
  }
  if (stub_) stub_->cancel();
  // The callback holds the screen weakly, so a request under way doesn't keep it alive and a reply
  // after its end does nothing.
  const std::weak_ptr<ColorBallViewController> weak = platform::weakSelf(this);
  stub_ = LotteryOperations::chasePeriods(traits_.lotteryId, caiQiShu_, [weak](Reply<LotteryChasePeriods> reply) {
    if (auto self = weak.lock()) self->periodsArrived(std::move(reply));
  });
}

void ColorBallViewController::periodsArrived(Reply<LotteryChasePeriods> reply) {
  // This check comes first because stub_ and loadingView_ may already belong to a newer request,
  // which a cancelled reply must not clear.
  if (reply.wasCancelled()) return;
  stub_.reset();
  if (loadingView_) {
    loadingView_->removeView();
    loadingView_.reset();
  }
  // A refusal is tested before the general failure to get its own text and tag. On either failure
  // zhuiQiShu_ keeps its earlier value.
  if (reply.isRefused()) {
    showLotteryAlert("登录已超时", kLeaveLotteryAlertTag);
    return;
  }
  if (!reply.isOk()) {
    showLotteryAlert(reply.text());
    return;
  }
  zhuiQiShu_ = reply.data().zhuiQiShu();
}

}  // namespace nvx::lottery::ssq
