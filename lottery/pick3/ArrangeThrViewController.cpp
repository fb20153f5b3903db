/*
 * Builds a digit picker on a fixed 320-point layout and keeps its selection. A ball's state lives
 * in three places, the row's digit list, the not-selected flag and the picture, and change() and
 * greyAll() move all three together. viewDidLoad must run before a tap or the play switch is
 * handled, because both reach into views built there. The issue request started there ends in
 * qiHaoID_ or in an alert. The bets are filled and read from outside through the accessors; this
 * class only displays and empties them.
 */
#include "lottery/pick3/ArrangeThrViewController.h"

#include "core/shell/AppServices.h"
#include "lottery/core/JVQButtonCreater.h"
#include "lottery/core/LandedView.h"
#include "lottery/core/LotteryWidgets.h"
#include "lottery/core/MStubBase.h"
#include "lottery/core/StaticVariable.h"
#include "lottery/pick3/ArrangeThBuyController.h"
#include "lottery/pick3/ArrangeThreeViews.h"
#include "lottery/pick3/ArrangeThreeOperations.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/Animation.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Toolbar.h"

namespace nvx::lottery::pick3 {

namespace {

using platform::Strings;
using platform::ui::Color;
using platform::ui::Rect;

constexpr const char* kArrangeGrey = "gray_ball.png";
constexpr const char* kArrangeRed = "red_ball.png";
// Tops inside the scroll view. Each row is 60 high, so the first covers 10 to 70 and the second 75
// to 135, and neither reaches the next.
constexpr double kArrangeRowTops[3] = {10, 75, 142};
constexpr const char* kArrangeHeadings[3] = {"百位:至少选择一个号码", "十位:至少选择一个号码", "个位:至少选择一个号码"};
constexpr double kArrangeHeadingWidths[3] = {200, 300, 300};

std::shared_ptr<platform::ui::Label> arrangeHeading(Rect frame, const char* text) {
  auto label = platform::ui::Label::create(frame, Strings::localized(text));
  label->setFont(platform::ui::Font::system(14));
  label->setTextAlignment(platform::ui::TextAlignment::Left);
  label->setBackgroundColor(Color::clear());
  return label;
}

}  // namespace

ArrangeThrViewController::ArrangeThrViewController() {
  // The flags are inverted, so the default false would mean "selected": the first tap would then
  // take a digit out instead of adding it.
  for (auto& row : notSelected_) row.fill(true);
}

ArrangeThrViewController::~ArrangeThrViewController() {
  // A reply that comes after the screen has gone reaches nobody.
  if (issueStub_) issueStub_->cancel();
}

void ArrangeThrViewController::viewDidLoad() {
  auto root = view();
  root->setBackgroundColor(kArrangeThreeBackground);
  setTitle(Strings::localized("排列3"));
  const std::weak_ptr<ArrangeThrViewController> weak = platform::weakSelf(this);
  // Wraps a method as a tap handler. The handler holds the screen weakly, since a strong pointer
  // kept by the screen's own button would keep the screen alive; lock() then holds it while the
  // action runs.
  auto on = [weak](void (ArrangeThrViewController::*action)()) {
    return [weak, action](platform::ui::Control&) {
      if (auto self = weak.lock()) (self.get()->*action)();
    };
  };
  auto backButton = JVQButtonCreater::backBarButton();
  backButton->addTarget(this, platform::ui::ControlEvent::TouchUpInside, on(&ArrangeThrViewController::back));
  navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withCustomView(backButton));

  scrollView_ = platform::ui::ScrollView::create(Rect{0, 0, 320, 400});
  scrollView_->setBackgroundColor(Color::clear());
  scrollView_->setContentSize({320, 410});
  root->addSubview(scrollView_);
  for (size_t row = 0; row < 3; ++row) {
    auto rowView = platform::ui::View::create(Rect{0, kArrangeRowTops[row], 320, 60});
    rowView->setBackgroundColor(Color::clear());
    auto heading = arrangeHeading(Rect{15, 0, kArrangeHeadingWidths[row], 30}, kArrangeHeadings[row]);
    if (row == 0) headingTitle_ = heading;
    rowView->addSubview(heading);
    // Stored before layoutSubView runs, which fetches the row's view from here.
    rowViews_[row] = rowView;
    scrollView_->addSubview(rowView);
    layoutSubView(static_cast<int>(row));
  }
  segmentedControl_ = arrangeThreeSwitch(Rect{200, 8, 110, 30}, {"直选", "组三", "组六"}, 0, this, [weak](int item) {
    if (auto self = weak.lock()) self->show(item);
  });
  // Added after the rows because the frames overlap: the switch covers y 8 to 38, and the first
  // row starts at 10 across the full width.
  scrollView_->addSubview(segmentedControl_);

  auto toolbar = platform::ui::Toolbar::create(Rect{0, 372, 320, 44});
  toolbar->setBarStyle(platform::ui::BarStyle::Black);
  root->addSubview(toolbar);
  // Borrows root and on by reference, so it must not outlive this method. The handlers it installs
  // carry their own weak pointer.
  auto barButton = [&](double x, const char* title, void (ArrangeThrViewController::*action)()) {
    auto button = platform::ui::Button::create(Rect{x, 372, 105, 44});
    button->setTitle(Strings::localized(title));
    button->addTarget(this, platform::ui::ControlEvent::TouchUpInside, on(action));
    root->addSubview(button);
    return button;
  };
  addBtn_ = barButton(0, "选好了", &ArrangeThrViewController::add);
  randomBtn_ = barButton(107, "随机一注", &ArrangeThrViewController::random);
  deleteBtn_ = barButton(215, "返回投注详情", &ArrangeThrViewController::deleteAll);

  // The list of bets and its count line are built but not placed on the screen.
  table_ = platform::ui::TableView::create(Rect{0, 255, 320, 110});
  table_->setDataSource(weak);
  table_->setBackgroundColor(Color::clear());
  countLabel_ = platform::ui::Label::create(Rect{5, 360, 320, 44}, Strings::localized("共0注,金额0元"));
  countLabel_->setTextAlignment(platform::ui::TextAlignment::Center);

  // 416 is the buttons' top, 372, plus their height, 44, so the popup covers the whole screen down
  // to their lower edge. It stays hidden until the login prompt is confirmed.
  landedView_ = LandedView::create(Rect{0, 0, 320, 416});
  landedView_->setBackgroundColor(Color::clear());
  landedView_->setHidden(true);
  root->addSubview(landedView_);

  zuThree_ = kFresh;
  // The stub is kept so that back() and the destructor can cancel a request still on its way.
  issueStub_ = ArrangeThreeOperations::currentIssue([weak](Reply<std::string> reply) {
    if (auto self = weak.lock()) self->issueArrived(std::move(reply));
  });
}

void ArrangeThrViewController::layoutSubView(int row) {
  const auto r = static_cast<size_t>(row);
  const auto& rowView = rowViews_[r];
  // A 320-wide row gives 320 / 28 = 11 places, so the ten balls fit on one line, with ball 9 at x
  // = 28 * 9 + 12 = 264. A row narrower than 28 would give 0 and make the division below invalid.
  const int perLine = static_cast<int>(rowView->frame().width / 28);
  const std::weak_ptr<ArrangeThrViewController> weak = platform::weakSelf(this);
  for (int i = 0; i < 10; ++i) {
    const Rect frame{static_cast<double>(28 * (i % perLine) + 12), static_cast<double>(40 * (i / perLine) + 30), 27, 27};
    auto picture = platform::ui::ImageView::create(frame);
    picture->setImage(platform::ui::Image::named(kArrangeGrey));
    rowView->addSubview(picture);
    // Pushed in digit order, so the index in pictures_ and buttons_ is the digit itself. This must
    // run once per row: a second run would append balls that no index from 0 to 9 reaches.
    pictures_[r].push_back(picture);
    auto button = platform::ui::Button::create(frame);
    button->setTitle(std::to_string(i));
    button->setTag(i);
    button->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak, row, i](platform::ui::Control&) {
      if (auto self = weak.lock()) self->change(row, i);
    });
    rowView->addSubview(button);
    buttons_[r].push_back(button);
  }
}

// Throws std::out_of_range for a bad row or digit, whereas change() ignores one.
bool ArrangeThrViewController::isSelected(int row, int digit) const {
  return !notSelected_.at(static_cast<size_t>(row)).at(static_cast<size_t>(digit));
}

// Also throws before viewDidLoad, while the button lists are still empty.
const std::shared_ptr<platform::ui::Button>& ArrangeThrViewController::ballButton(int row, int digit) const {
  return buttons_.at(static_cast<size_t>(row)).at(static_cast<size_t>(digit));
}

const std::shared_ptr<platform::ui::ImageView>& ArrangeThrViewController::ballPicture(int row, int digit) const {
  return pictures_.at(static_cast<size_t>(row)).at(static_cast<size_t>(digit));
}

void ArrangeThrViewController::change(int row, int digit) {
  if (row < 0 || row > 2 || digit < 0 || digit > 9) return;
  const auto r = static_cast<size_t>(row);
  const auto d = static_cast<size_t>(digit);
  // The list keeps the order of the taps, not of the digits: 7 and then 1 gives "7", "1".
  auto& list = digits_[r];
  const std::string text = std::to_string(digit);
  if (notSelected_[r][d]) {
    pictures_[r][d]->setImage(platform::ui::Image::named(kArrangeRed));
    list.push_back(text);
    notSelected_[r][d] = false;
  } else {
    pictures_[r][d]->setImage(platform::ui::Image::named(kArrangeGrey));
    std::erase(list, text);
    notSelected_[r][d] = true;
  }
  // Only a fresh mark becomes tapped, so 1 and 2 would survive a tap. Taking the ball out again
  // does not bring the fresh mark back.
  if (zuThree_ == kFresh) zuThree_ = kTapped;
}

// Leaves the play mark alone; show() resets it beside this call.
void ArrangeThrViewController::greyAll() {
  for (size_t r = 0; r < 3; ++r) {
    digits_[r].clear();
    notSelected_[r].fill(true);
    for (auto& picture : pictures_[r]) picture->setImage(platform::ui::Image::named(kArrangeGrey));
  }
}

// The reset happens inside the block given to animate, not before it. The block looks the screen
// up again and does nothing if it has gone.
void ArrangeThrViewController::show(int segment) {
  if (segment != 0) return;
  const std::weak_ptr<ArrangeThrViewController> weak = platform::weakSelf(this);
  platform::ui::animate(1.0, [weak] {
    auto self = weak.lock();
    if (!self) return;
    self->randomBtn_->setHidden(false);
    self->headingTitle_->setText(Strings::localized("至少选择一注号码"));
    self->zuThree_ = kFresh;
    self->greyAll();
    for (const auto& rowView : self->rowViews_) rowView->setHidden(false);
  });
}

void ArrangeThrViewController::askLogin() {
  if (StaticVariable::shared().uid()) return;
  auto alert = platform::ui::AlertView::create(Strings::localized(kLoginFirst), "", Strings::localized("取消"),
                                               {Strings::localized("确定")});
  // The tag tells this prompt from the other alerts, which share the same delegate.
  alert->setTag(kLoginAlertTag);
  alert->setDelegate(platform::weakSelf(this));
  alert->show();
}

void ArrangeThrViewController::add() { askLogin(); }

void ArrangeThrViewController::random() { askLogin(); }

// Removes nothing, despite its name. The kept controller only proves that a list was left; a new
// one is pushed and finds the same bets, because they are stored on this screen.
void ArrangeThrViewController::deleteAll() {
  if (!buyController_ || !buyController_->popBool()) {
    showLotteryAlert(kNoBets, 0, platform::weakSelf(this));
    return;
  }
  auto list = ArrangeThBuyController::create();
  list->set_arrangeThrViewController(platform::weakSelf(this));
  if (auto navigation = navigationController()) navigation->push(list, true);
}

bool ArrangeThrViewController::betting() {
  bool passes = !digits_[0].empty() && !digits_[1].empty() && !digits_[2].empty();
  int tag = 10;
  // Marks 1 and 2 look at the first row alone and need one digit more than the mark: two digits
  // for 1, three for 2. The alert's tag follows as 11 or 12; the other marks use 10.
  if (zuThree_ == 1 || zuThree_ == 2) {
    passes = digits_[0].size() >= static_cast<size_t>(zuThree_ + 1);
    tag = 10 + zuThree_;
  }
  if (!passes) showLotteryAlert("选择格式不正确", tag, platform::weakSelf(this));
  return passes;
}

void ArrangeThrViewController::alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) {
  // Alerts tagged 0 or 10 to 12 arrive here too and need no action. Index 1 is "确定"; cancelling
  // leaves the popup hidden.
  if (alert.tag() != kLoginAlertTag || index != 1) return;
  // The popup's panel and dimming may have been hidden by an earlier close: all of it shows.
  landedView_->transparencyBlackBG()->setHidden(false);
  landedView_->signView()->setHidden(false);
  landedView_->setHidden(false);
}

void ArrangeThrViewController::back() {
  // Cancelled here because the destructor may run later, and a failed reply in between would raise
  // an alert over the next screen.
  if (issueStub_) {
    issueStub_->cancel();
    issueStub_.reset();
  }
  auto navigation = navigationController();
  // Either the screen or the stack holding it may have been presented, so both are checked before
  // choosing between dismissal and a pop.
  const bool presented = presentingViewController() || (navigation && navigation->presentingViewController());
  if (presented) {
    dismissModal(true);
  } else if (navigation) {
    // Pushed by a caller that did not present it (the simulator's present): the stack goes back.
    navigation->pop(true);
  }
}

// Entry i of each list describes the same bet, so they are emptied together. A table or count line
// on display is not refreshed here.
void ArrangeThrViewController::clearBets() {
  mutableArray_.clear();
  zhushuArray_.clear();
  pinArray_.clear();
  betTypeArray_.clear();
}

void ArrangeThrViewController::issueArrived(Reply<std::string> reply) {
  // Leaves before touching issueStub_: back() drops the stub itself once cancel() has returned.
  if (reply.wasCancelled()) return;
  issueStub_.reset();
  if (!reply.isOk()) {
    showLotteryAlert(reply.text(), 0, platform::weakSelf(this));
    return;
  }
  // May be empty without an alert, since a reply that names no issue still counts as a success.
  qiHaoID_ = reply.data();
}

int ArrangeThrViewController::numberOfRows(platform::ui::TableView&, int) { return static_cast<int>(mutableArray_.size()); }

std::shared_ptr<platform::ui::TableViewCell> ArrangeThrViewController::cellForRow(platform::ui::TableView&,
                                                                                  platform::ui::IndexPath path) {
  auto cell = ArrangeThrTableCell::create();
  const auto row = static_cast<size_t>(path.row);
  // Guards against bets emptied after the table counted its rows; such a cell simply gets no text.
  if (row < mutableArray_.size()) cell->nameLabel()->setText(mutableArray_[row]);
  cell->setBackgroundColor(Color::clear());
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  return cell;
}

}  // namespace nvx::lottery::pick3
