/*
 * Runs the picking screen: taps build up to three sets of digits, betCount prices them, and put
 * turns a confirmed or random row into an entry of bets_ before the bet list is pushed. The play
 * in zuThree_ decides how digits are counted and confirmed, so it has to agree with the selected
 * segment. Control also comes back from the list: viewWillAppear asks it for a row being edited
 * and loads that row's digits, and back asks it whether there are rows to lose. The period query
 * runs beside all this and is cancelled when the screen goes.
 */
#include "lottery/threed/ThreeDViewController.h"

#include "core/shell/AppServices.h"
#include "core/shell/ScreenRegistry.h"
#include "lottery/core/BuyTicketViewController.h"
#include "lottery/core/JVQButtonCreater.h"
#include "lottery/core/LoadingView.h"
#include "lottery/core/LotteryModel.h"
#include "lottery/core/LotteryOperations.h"
#include "lottery/core/LotteryWidgets.h"
#include "lottery/core/MStubBase.h"
#include "lottery/core/StaticVariable.h"
#include "lottery/threed/ThreeDBetList.h"
#include "net/DataStatistics.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace nvx::lottery::threed {

namespace {

using platform::Strings;
using platform::ui::Color;
using platform::ui::Rect;

constexpr const char* kTag = "ThreeD";
constexpr Color kSegmentTint = Color{0.984, 0.643, 0.078, 1};
// The id given to a row's balls is how clickView knows which set a tap belongs to; it tests for
// these same three numbers, so the two must change together.
constexpr int kRowIds[3] = {1, 3, 6};
constexpr double kPanelTops[3] = {85, 175, 265};
constexpr const char* kHeadings[3] = {"百 位", "十 位", "个 位"};
// Indexed by segment, in the order of the captions given to the segmented control.
constexpr int32_t kPlays[3] = {kDirect, kGroupThree, kGroupSix};

std::shared_ptr<platform::ui::Label> threeDLabel(Rect frame, const std::string& text, double size, Color color) {
  auto label = platform::ui::Label::create(frame, text);
  label->setFont(platform::ui::Font::system(size));
  label->setTextColor(color);
  label->setBackgroundColor(Color::clear());
  label->setUserInteractionEnabled(false);
  return label;
}

// Keeps empty parts, and text without the separator comes back as one part, so the result is never
// empty. "1,2| 3| 4" split at "| " gives "1,2", "3" and "4".
std::vector<std::string> splitAt(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + separator.size()) {
    parts.push_back(text.substr(from, at - from));
  }
  parts.push_back(text.substr(from));
  return parts;
}

}  // namespace

ThreeDViewController::ThreeDViewController() = default;

// Covers a screen destroyed without passing through leave, so that neither the query nor the
// overlay on the window outlives it.
ThreeDViewController::~ThreeDViewController() {
  if (stub_) stub_->cancel();
  if (loadingView_) loadingView_->removeView();
}

std::shared_ptr<ThreeDViewController> ThreeDViewController::create() { return std::make_shared<ThreeDViewController>(); }

// Gives null outside rows 0 to 2, for a digit the row lacks, and before viewDidLoad has made the
// balls. select relies on that to skip digits it can't place.
std::shared_ptr<ClickView> ThreeDViewController::ball(int row, int digit) const {
  if (row < 0 || row > 2 || digit < 0 || digit >= static_cast<int>(balls_[static_cast<size_t>(row)].size())) return nullptr;
  return balls_[static_cast<size_t>(row)][static_cast<size_t>(digit)];
}

// The order matters: the game must be known before the title, period and query are chosen, the
// balls must exist before layoutRow indexes them, and the query comes last because it sends the
// lottery id and period found here.
void ThreeDViewController::viewDidLoad() {
  okOrBack_ = -1;
  auto root = view();
  addLotteryBackground(*root);
  // Handlers hold the screen weakly because the screen owns the controls that keep them; a strong
  // capture would make a cycle and the destructor would not run.
  const std::weak_ptr<ThreeDViewController> weak = platform::weakSelf(this);
  auto on = [weak](void (ThreeDViewController::*action)()) {
    return [weak, action](platform::ui::Control&) {
      if (auto self = weak.lock()) (self.get()->*action)();
    };
  };
  auto backButton = JVQButtonCreater::backBarButton();
  backButton->addTarget(this, platform::ui::ControlEvent::TouchUpInside, on(&ThreeDViewController::back));
  navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withCustomView(backButton));
  auto helpButton = JVQButtonCreater::barButtonWithText(Strings::localized("帮助"));
  helpButton->addTarget(this, platform::ui::ControlEvent::TouchUpInside, on(&ThreeDViewController::help));
  navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withCustomView(helpButton));

  // The bet list is built elsewhere and found by its class name; without it the rows stay here.
  buyList_ = std::dynamic_pointer_cast<ThreeDBetList>(ScreenRegistry::shared().create(ThreeDBetList::kClassName));
  // This screen owns the list, so the list gets only a weak pointer back.
  if (buyList_) buyList_->set_threeDViewController(weak);

  // If the hall is already gone, paiTh_ keeps the value it had.
  if (auto hall = hall_.lock()) paiTh_ = hall->paiTh();
  const ThreeDGame game = threeDGame(paiTh_);
  setTitle(Strings::localized(game.title));
  DataStatistics::sharedDataStatistics().stepRecord("JVQ001_1");
  if (auto model = StaticVariable::shared().currentLotteryWithLotteryStyle(game.hallStyle)) {
    caiQiShu_ = model->currentPeriod();
  }

  scrollView_ = platform::ui::ScrollView::create(Rect{0, 0, 320, 400});
  scrollView_->setBackgroundColor(Color::clear());
  scrollView_->setContentSize({320, 405});
  root->addSubview(scrollView_);
  ruleLabel_ = threeDLabel(Rect{10, 45, 300, 40}, Strings::localized(threeDRuleText(kDirect)), 12, Color::gray(0.4));
  ruleLabel_->setNumberOfLines(2);
  scrollView_->addSubview(ruleLabel_);
  for (size_t row = 0; row < 3; ++row) {
    auto panel = platform::ui::View::create(Rect{0, kPanelTops[row], 320, 80});
    panel->setBackgroundColor(Color::clear());
    auto picture = platform::ui::Image::named("Buy0.png");
    // A missing picture gives a frame without an image instead of stopping the panel from being
    // built.
    auto frame = platform::ui::ImageView::create(picture ? std::optional(picture->stretchable(10, 10)) : picture);
    frame->setFrame(Rect{5, 0, 310, 80});
    panel->addSubview(frame);
    auto heading = threeDLabel(Rect{15, 0, 60, 20}, Strings::localized(kHeadings[row]), 14, Color::black());
    // Only the first row's heading is kept, since show rewords it when one row serves the whole
    // play.
    if (row == 0) firstHeading_ = heading;
    panel->addSubview(heading);
    panels_[row] = panel;
    scrollView_->addSubview(panel);
  }
  segment_ = platform::ui::SegmentedControl::create(
      Rect{10, 11, 300, 30}, {Strings::localized("直 选"), Strings::localized("组 三"), Strings::localized("组 六")});
  segment_->setSegmentedControlStyle(platform::ui::SegmentedControlStyle::Bar);
  segment_->setTintColor(kSegmentTint);
  segment_->setSelectedSegmentIndex(0);
  segment_->addTarget(this, platform::ui::ControlEvent::ValueChanged, [weak](platform::ui::Control& c) {
    if (auto self = weak.lock()) self->show(static_cast<platform::ui::SegmentedControl&>(c).selectedSegmentIndex());
  });
  scrollView_->addSubview(segment_);
  zuThree_ = kDirect;

  const std::weak_ptr<ThreeDViewController> self = platform::weakSelf(this);
  auto act = [self](void (ThreeDViewController::*action)()) {
    return [self, action] {
      if (auto screen = self.lock()) (screen.get()->*action)();
    };
  };
  countLabel_ = addPickerBars(*root, this, threeDCountLine(0),
                            {{"return_img.png", "投注列表", 0, 65, act(&ThreeDViewController::deleteAll)},
                             {"shuangseqiu_random.png", "机选", 107, 38, act(&ThreeDViewController::random)},
                             {"shuangseqiu_queren.png", "确认", 215, 30, act(&ThreeDViewController::add)}});

  for (auto& row : balls_) createView(row);
  for (int row = 0; row < 3; ++row) layoutRow(row);
  zhuihaoqiciLoad();
}

// Pushes the balls in digit order, so a ball's index in its row is also its digit.
void ThreeDViewController::createView(std::vector<std::shared_ptr<ClickView>>& balls) {
  for (int i = 0; i < 10; ++i) {
    auto ball = ClickView::create();
    ball->setInfo(std::to_string(i));
    ball->setParent(platform::weakSelf(this));
    balls.push_back(ball);
  }
}

void ThreeDViewController::layoutRow(int row) {
  const auto& panel = panels_[static_cast<size_t>(row)];
  const int perLine = static_cast<int>(panel->frame().width / 53);
  for (int i = 0; i < 10; ++i) {
    auto& ball = balls_[static_cast<size_t>(row)][static_cast<size_t>(i)];
    ball->setFrame(Rect{static_cast<double>((i % perLine) * 38 + 80), static_cast<double>((i / perLine) * 35 + 6), 30, 36});
    ball->setBackgroundColor(Color::clear());
    // The layout is repeated on every clear and play switch, so a ball already in its panel isn't
    // added again.
    if (ball->superview().get() != panel.get()) panel->addSubview(ball);
    ball->setID(kRowIds[row]);
  }
}

// Writes the zero line directly rather than through betCount, so countBet_ keeps the count that
// add has just stored.
void ThreeDViewController::clearPicks() {
  emptySelection();
  for (int row = 0; row < 3; ++row) layoutRow(row);
  // The bar goes with the balls: a bar still counting the bets of digits no longer shown would
  // tell the user an amount nothing on screen makes.
  countLabel_->setText(threeDCountLine(0));
}

// Clears the digit sets only; callers lay out the balls and refresh the bar themselves.
void ThreeDViewController::emptySelection() {
  hundred_array_.clear();
  ten_array_.clear();
  oneBit_array_.clear();
}

// setbtnID works on the set it is handed, adding the digit or, on a second tap, taking it out; the
// count is then made afresh from the set sizes.
void ThreeDViewController::clickView(ClickView& ball, int) {
  const int digit = std::atoi(ball.btnViewid().c_str());
  if (ball.setid1() == 1) ball.setbtnID(digit, hundred_array_);
  else if (ball.setid3() == 3) ball.setbtnID(digit, ten_array_);
  else if (ball.setid6() == 6) ball.setbtnID(digit, oneBit_array_);
  betCount();
}

// For the direct play, sets of 2, 1 and 1 digits give 2 bets and a price of 4, while an empty
// place gives 0. The group plays pick from the first row alone: 3 digits make 6 bets in group
// three.
void ThreeDViewController::betCount() {
  countBet_ = threeDBetCount(zuThree_, static_cast<int64_t>(hundred_array_.size()), static_cast<int64_t>(ten_array_.size()),
                             static_cast<int64_t>(oneBit_array_.size()));
  countLabel_->setText(threeDCountLine(countBet_));
}

// Also called by viewWillAppear, not just by the segmented control. An index outside 0 to 2
// changes nothing.
void ThreeDViewController::show(int segment) {
  if (segment < 0 || segment > 2) return;
  zuThree_ = kPlays[segment];
  for (int row = 0; row < 3; ++row) layoutRow(row);
  const bool direct = zuThree_ == kDirect;
  for (size_t row = 1; row < 3; ++row) {
    // Checking the superview keeps a panel that is already showing from being added twice.
    if (direct && !panels_[row]->superview()) scrollView_->addSubview(panels_[row]);
    if (!direct) panels_[row]->removeFromSuperview();
  }
  ruleLabel_->setText(Strings::localized(threeDRuleText(zuThree_)));
  firstHeading_->setText(Strings::localized(direct ? "百位" : "请选号"));
  // Digits of the previous play must not carry over, least of all those in rows now hidden, which
  // the user could not untick. Emptying before betCount brings the bar to 0.
  emptySelection();
  betCount();
}

void ThreeDViewController::add() {
  auto confirmed = confirmThreeD(zuThree_, hundred_array_, ten_array_, oneBit_array_);
  // A refusal leaves the selection as it was, so the user can add or remove digits and confirm
  // again.
  if (!confirmed.row) {
    showLotteryAlert(confirmed.refusal, 0, platform::weakSelf(this));
    return;
  }
  countBet_ = confirmed.row->count;
  put(*confirmed.row, true);
  pushBuyList();
}

// Takes the play shown but ignores the picked digits, which put then clears. Passing false means
// the new row never replaces the one being edited in the list.
void ThreeDViewController::random() {
  DataStatistics::sharedDataStatistics().stepRecord("JVQ001_2");
  put(randomThreeDRow(zuThree_), false);
  pushBuyList();
}

// Gathers what bets_ needs to place the row: whether the list had rows, their play, and the index
// of a row to replace. With no list, the current play stands in for the list's.
void ThreeDViewController::put(const ThreeDRow& row, bool editing) {
  const bool listHadRows = buyList_ && buyList_->popBool();
  const int32_t listPlay = buyList_ ? buyList_->zuHeNum() : zuThree_;
  std::optional<size_t> edited;
  // A negative index means no row is chosen; it has to be ruled out before the cast to size_t,
  // which would turn -1 into a huge index.
  if (editing && buyList_ && buyList_->popBool_P() && buyList_->zhuShu_int() >= 0) {
    edited = static_cast<size_t>(buyList_->zhuShu_int());
  }
  bets_.put(row, zuThree_, listHadRows, listPlay, edited);
  clearPicks();
  okOrBack_ = 2;
}

// Opens the list when it has rows and otherwise only says that there are no bets; no row is
// deleted. okOrBack_ becomes 1 here, against 2 after a row is put.
void ThreeDViewController::deleteAll() {
  if (!buyList_ || !buyList_->popBool()) {
    showLotteryAlert(kNoBets, 0, platform::weakSelf(this));
    return;
  }
  clearPicks();
  okOrBack_ = 1;
  pushBuyList();
}

void ThreeDViewController::pushBuyList() {
  // The list is held as a ThreeDBetList, so it must be cast to a view controller to be pushed; the
  // cast also gives null when there is no list.
  auto list = std::dynamic_pointer_cast<platform::ui::ViewController>(buyList_);
  auto navigation = navigationController();
  if (!list) {
    platform::log::info(kTag, "the bet list is not built: the rows stay on the picking screen");
    return;
  }
  if (navigation) navigation->push(list, true);
}

// Leaves at once when the list is absent or empty; otherwise leaving waits for the answer to the
// alert.
void ThreeDViewController::back() {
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

void ThreeDViewController::leave() {
  // A reply that comes after the screen has gone must reach nobody, and its overlay goes too.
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

void ThreeDViewController::alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) {
  // Index 1 is the confirm button. The tag check matters because the screen's other alerts use
  // this delegate too, and closing those must not leave the game.
  if (alert.tag() == kLeaveAlertTag && index == 1) leave();
}

void ThreeDViewController::help() {
  auto page = HelpsView::create();
  page->set_threeDViewController(platform::sharedSelf(this));
  // Set before the push, so the value is in place when the help page appears: 108 for 3D, 107 for
  // pick-3.
  zero_ = threeDGame(paiTh_).zero;
  if (auto navigation = navigationController()) navigation->push(page, true);
}

// Expects the row's set to be empty, because setbtnID toggles: a digit already there would be
// removed. Empty parts are skipped, since atoi would read them as digit 0.
void ThreeDViewController::select(int row, const std::string& digits, const std::string& separator) {
  auto& picked = row == 0 ? hundred_array_ : row == 1 ? ten_array_ : oneBit_array_;
  for (const auto& part : splitAt(digits, separator)) {
    if (part.empty()) continue;
    if (auto b = ball(row, std::atoi(part.c_str()))) b->setbtnID(std::atoi(part.c_str()), picked);
  }
}

// Runs each time the screen comes back, but touches the selection only while the list is editing a
// row.
void ThreeDViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  if (!buyList_ || !buyList_->popBool_P()) return;
  const std::string numbers = buyList_->choiceBall_Str();
  // The row is changed in its own play: with another play shown, 确认 would count its digits by
  // that play's rules and drop every row of the list's play.
  const int32_t rowsPlay = buyList_->zuHeNum();
  // Any play other than the two group plays falls to segment 0, the direct play.
  const int rowsSegment = rowsPlay == kGroupThree ? 1 : rowsPlay == kGroupSix ? 2 : 0;
  if (kPlays[rowsSegment] != zuThree_) {
    segment_->setSelectedSegmentIndex(rowsSegment);
    show(rowsSegment);
  }
  // Needed even when show has not run, or digits picked earlier would mix with the row's own.
  emptySelection();
  if (rowsPlay == kGroupThree || rowsPlay == kGroupSix) {
    layoutRow(0);
    select(0, numbers, ",");
  } else {
    for (int row = 0; row < 3; ++row) layoutRow(row);
    // A direct row is cut twice, first into places and then into digits: "1,2| 3| 4" puts 1 and 2
    // in the first row, 3 in the second and 4 in the third. Missing places leave their rows empty,
    // and extra ones are ignored.
    const auto places = splitAt(numbers, "| ");
    for (int row = 0; row < 3 && row < static_cast<int>(places.size()); ++row) {
      select(row, places[static_cast<size_t>(row)], ",");
    }
  }
  betCount();
}

// --- the chaseable periods ---------------------------------------------------------------------------

void ThreeDViewController::zhuihaoqiciLoad() {
  // stub_ stays set after the reply, so the query isn't sent again until leave has reset it.
  if (stub_) return;
  // Without a window there is no overlay, but the query still goes out.
  if (auto window = AppServices::current().window()) {
    loadingView_ = LoadingView::loadingViewInView4(*window, "加载中...");
  }
  const std::weak_ptr<ThreeDViewController> weak = platform::weakSelf(this);
  stub_ = LotteryOperations::chasePeriods(threeDGame(paiTh_).lotteryId, caiQiShu_, [weak](Reply<LotteryChasePeriods> reply) {
    if (auto self = weak.lock()) self->periodsArrived(std::move(reply));
  });
}

// A cancelled reply changes nothing. For the others the overlay goes first, so it can't cover an
// alert, and refusal is checked ahead of general failure to give it its own message. Either
// failure leaves zhuiQiShu_ as it was.
void ThreeDViewController::periodsArrived(Reply<LotteryChasePeriods> reply) {
  if (reply.wasCancelled()) return;
  if (loadingView_) {
    loadingView_->removeView();
    loadingView_.reset();
  }
  if (reply.isRefused()) {
    // Only closes: the picking screens leave nothing to the login-lost alert here.
    showLotteryAlert("登录已超时", kLeaveLotteryAlertTag, platform::weakSelf(this));
    return;
  }
  if (!reply.isOk()) {
    showLotteryAlert(reply.text(), 0, platform::weakSelf(this));
    return;
  }
  zhuiQiShu_ = reply.data().zhuiQiShu();
}

}  // namespace nvx::lottery::threed
