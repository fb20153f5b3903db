/*
 * Shows the picks that the picker holds, with the last entry in the top row, and lets the user
 * delete one or send one back to be changed. The list keeps no copy of the picks: it locks the
 * weak picker_ whenever it needs them and shows no rows and zero totals once the picker is gone.
 * Row r stands for entry n - 1 - r, and each method that takes a row makes that conversion.
 * Tapping a row marks its entry and pops the screen, deletion keeps the mark in step, and
 * editDone() clears it.
 */
#include "lottery/elevenfive/ElevenChiFiveBuyController.h"

#include "lottery/core/JVQButtonCreater.h"
#include "lottery/core/LotteryWidgets.h"
#include "lottery/elevenfive/ElevenChoiceFiveController.h"
#include "lottery/elevenfive/ElevenFiveCell.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/Toolbar.h"

namespace nvx::lottery::elevenfive {

namespace {

using platform::Strings;
using platform::ui::Color;
using platform::ui::Rect;

// Touches are switched off because some of these labels lie over buttons or the panel's bar and
// should not take the taps.
std::shared_ptr<platform::ui::Label> listLabel(Rect frame, const std::string& text, double size, Color colour) {
  auto label = platform::ui::Label::create(frame, text);
  label->setFont(platform::ui::Font::system(size));
  label->setTextColor(colour);
  label->setBackgroundColor(Color::clear());
  label->setUserInteractionEnabled(false);
  return label;
}

std::shared_ptr<platform::ui::ImageView> listPicture(const char* name, Rect frame) {
  auto view = platform::ui::ImageView::create(platform::ui::Image::named(name));
  view->setFrame(frame);
  return view;
}

// A button that is shown but answers nothing: this list places no order.
std::shared_ptr<platform::ui::Button> inertButton(Rect frame, const char* title, const char* picture) {
  // No target is added, so a tap has no handler to run. A null title leaves the button with its
  // picture alone, for use under a separate label.
  auto button = platform::ui::Button::create(frame);
  if (title) button->setTitle(Strings::localized(title));
  button->setTitleFont(platform::ui::Font::system(13));
  button->setBackgroundImage(platform::ui::Image::named(picture));
  return button;
}

// Reads the leading digits of a stored bet count: "18" gives 18, "12a" gives 12, and an empty text
// gives 0. The size check comes before each multiplication, so the result never exceeds 10,000,009
// and cannot overflow; digits after the value has passed 1,000,000 are ignored.
int64_t pickBets(const std::string& text) {
  int64_t bets = 0;
  for (char c : text) {
    if (c < '0' || c > '9' || bets > 1'000'000) return bets;
    bets = bets * 10 + (c - '0');
  }
  return bets;
}

}  // namespace

void ElevenChiFiveBuyController::viewDidLoad() {
  auto root = view();
  addLotteryBackground(*root);
  // One weak reference serves the back button, the data source and the delegate, so nothing the
  // view holds keeps this controller alive.
  const std::weak_ptr<ElevenChiFiveBuyController> weak = platform::weakSelf(this);

  auto bar = std::make_shared<platform::ui::NavigationBar>(Rect{0, 0, 320, 44});
  bar->setBackgroundColor(kLotteryBarTint);
  bar->setTitle(Strings::localized("11选5投注列表"));
  auto backButton = JVQButtonCreater::barButtonWithText(Strings::localized("返回"));
  backButton->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->back();
  });
  bar->setItemViews(backButton, nullptr);
  root->addSubview(bar);

  root->addSubview(inertButton(Rect{15, 54, 145, 25}, "增加普通投注", "145x25-1.png"));
  root->addSubview(inertButton(Rect{160, 54, 145, 25}, "增加机选号码", "145x25-2.png"));

  // This frame goes in before the table, whose background is clear, so its "您尚未投注" shows through
  // where no row covers it.
  auto frame = platform::ui::View::create(Rect{10, 92, 300, 200});
  frame->setBackgroundColor(Color::clear());
  frame->addSubview(listPicture("dfd-1_17_03.png", Rect{0, 8, 299, 8}));
  frame->addSubview(listLabel(Rect{30, 20, 200, 20}, Strings::localized("您尚未投注"), 15, Color::gray(0.4)));
  root->addSubview(frame);
  tableView_ = platform::ui::TableView::create(Rect{18.5, 99, 283, 270});
  tableView_->setBackgroundColor(Color::clear());
  tableView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  tableView_->setDataSource(weak);
  tableView_->setDelegate(weak);
  root->addSubview(tableView_);
  root->addSubview(listPicture("dfd-1_17_01.png", Rect{10, 92, 300, 8}));

  // The multiple and chase bar: shown as the other lists show it, inert here.
  root->addSubview(inertButton(Rect{10, 374, 45, 23}, "倍数", "beitou.9.png"));
  // The value box is added before its label, so that "1倍" is drawn on top of the picture; the
  // chase box and "0期" below follow the same order.
  root->addSubview(inertButton(Rect{55, 374, 45, 23}, nullptr, "bet_record_select.9.png"));
  root->addSubview(listLabel(Rect{60, 374, 40, 23}, Strings::localized("1倍"), 13, Color::black()));
  root->addSubview(inertButton(Rect{110, 374, 45, 23}, "追号", "beitou.9.png"));
  root->addSubview(inertButton(Rect{155, 374, 45, 23}, nullptr, "bet_record_select.9.png"));
  root->addSubview(listLabel(Rect{160, 374, 40, 23}, Strings::localized("0期"), 13, Color::black()));
  root->addSubview(listLabel(Rect{210, 374, 80, 23}, Strings::localized("中奖后停追"), 13, Color::white()));
  root->addSubview(inertButton(Rect{290, 376, 20, 20}, nullptr, "check_box_unselected.png"));

  countLabel_ = listLabel(Rect{0, 399, 160, 17}, {}, 13, Color::white());
  countLabel_->setTextAlignment(platform::ui::TextAlignment::Right);
  root->addSubview(countLabel_);
  moneyLabel_ = listLabel(Rect{160, 399, 160, 17}, {}, 13, Color::rgb255(255, 0, 0));
  root->addSubview(moneyLabel_);

  // The three zones have empty handlers, so tapping clear, joint purchase or confirm changes
  // nothing.
  const std::vector<PickerBarZone> zones{{"shuangseqiu_delete.png", "清空列表", 0, 65, [] {}},
                                         {"shuangseqiu_random.png", "发起合买", 107, 65, [] {}},
                                         {"shuangseqiu_queren.png", "确认购买", 215, 65, [] {}}};
  // The bars' own count line is not this list's: the totals line above stands in for it.
  addPickerBarsAt(*root, this, {}, zones, 398, 416)->removeFromSuperview();

  auto panel = platform::ui::View::create(Rect{0, 460, 320, 220});
  panel->setBackgroundColor(Color::white());
  auto panelBar = platform::ui::Toolbar::create(Rect{0, 0, 320, 44});
  panelBar->setBarStyle(platform::ui::BarStyle::Black);
  panel->addSubview(panelBar);
  panel->addSubview(inertButton(Rect{5, 7, 50, 30}, "取消", "beitou.9.png"));
  panel->addSubview(listLabel(Rect{110, 7, 100, 30}, Strings::localized("倍数追号设置"), 15, Color::white()));
  panel->addSubview(inertButton(Rect{265, 7, 50, 30}, "确定", "beitou.9.png"));
  panel->addSubview(listLabel(Rect{60, 55, 60, 25}, Strings::localized("倍数"), 15, Color::black()));
  panel->addSubview(listLabel(Rect{200, 55, 60, 25}, Strings::localized("追号"), 15, Color::black()));
  panel->addSubview(platform::ui::PickerView::create(Rect{0, 90, 320, 180}));
  root->addSubview(panel);
  // Runs last, when the labels and the table exist, to fill in the first totals.
  refresh();
}

void ElevenChiFiveBuyController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  // The picks may have changed in the picker while this list was covered, so the totals and rows
  // are read again each time it appears.
  refresh();
}

size_t ElevenChiFiveBuyController::pickCount() const {
  auto picker = picker_.lock();
  return picker ? picker->picks().size() : 0;
}

// Adds up the bet counts from the picks afresh instead of adjusting a running total, so counts of
// "1" and "18" read "共19注,". The null checks let it run before the view has been loaded.
void ElevenChiFiveBuyController::refresh() {
  int64_t bets = 0;
  if (auto picker = picker_.lock()) {
    for (const auto& count : picker->picks().zhushu_array) bets += pickBets(count);
  }
  // The multiple is 1 and nothing is chased: the list's bets at the price of a bet.
  if (countLabel_) countLabel_->setText("共" + std::to_string(bets) + "注,");
  if (moneyLabel_) moneyLabel_->setText("共" + std::to_string(bets * kElevenFiveBetYuan) + "元");
  if (tableView_) tableView_->reloadData();
}

int ElevenChiFiveBuyController::numberOfRows(platform::ui::TableView&, int) { return static_cast<int>(pickCount()); }

std::shared_ptr<platform::ui::TableViewCell> ElevenChiFiveBuyController::cellForRow(platform::ui::TableView& table,
                                                                                    platform::ui::IndexPath path) {
  auto cell = std::dynamic_pointer_cast<ElevenFiveCell>(table.dequeueReusableCell(ElevenFiveCell::kReuseIdentifier));
  if (!cell) cell = ElevenFiveCell::create();
  if (cell->isArmed()) cell->bian();
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
  const auto n = static_cast<int>(pickCount());
  auto picker = picker_.lock();
  // A row outside the current picks gets a cell without pick data, since the table must still be
  // given one.
  if (!picker || path.row < 0 || path.row >= n) return cell;
  // With 3 picks, row 0 shows entry 2 and row 2 shows entry 0.
  const ElevenFivePick pick = picker->picks().pick(static_cast<size_t>(n - 1 - path.row));
  cell->nameLabel()->setText(pick.numbers);
  cell->betStyle()->setText(pick.name);
  cell->zhuShuLabel()->setText(pick.count + Strings::localized("注"));
  // The handler reads the row from the tag when tapped. Deleting shifts the rows, and the reload
  // in refresh() is what gives the visible cells their new tags.
  cell->btn1()->setTag(path.row);
  // A reused cell still has the target from its earlier use; without this, one tap would run
  // deleteCell() twice and remove two picks.
  cell->btn1()->removeTargets(this);
  const std::weak_ptr<ElevenChiFiveBuyController> weak = platform::weakSelf(this);
  cell->btn1()->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control& c) {
    if (auto self = weak.lock()) self->deleteCell(c.tag());
  });
  // The last row carries the frame's closing edge and the others a thin line. Both branches set
  // frame and picture, because a reused cell may come from the other kind of row.
  const bool last = path.row == n - 1;
  cell->imageView1()->setFrame(last ? Rect{-8.5, 53, 302, 7} : Rect{15, 53, 253, 1});
  cell->imageView1()->setImage(platform::ui::Image::named(last ? "dfd-1_17_03.png" : "content_line.png"));
  return cell;
}

// Both ways of deleting, the row's button and the table's own editing, end here. A row that is out
// of range, or a picker that is gone, leaves everything as it was.
void ElevenChiFiveBuyController::removePick(int row) {
  auto picker = picker_.lock();
  const auto n = static_cast<int>(pickCount());
  if (!picker || row < 0 || row >= n) return;
  const auto i = static_cast<size_t>(n - 1 - row);
  picker->picks().remove(i);
  // The pick marked to be changed keeps its mark only while it is still there.
  if (popBool_P_ && zhuShu_int_ >= 0) {
    // With entry 3 marked, removing entry 1 moves the mark to 2, removing entry 4 leaves it at 3,
    // and removing entry 3 itself ends the change.
    if (static_cast<size_t>(zhuShu_int_) == i) editDone();
    else if (static_cast<size_t>(zhuShu_int_) > i) --zhuShu_int_;
  }
  refresh();
}

void ElevenChiFiveBuyController::deleteCell(int row) { removePick(row); }

bool ElevenChiFiveBuyController::commitEditing(platform::ui::TableView&, platform::ui::TableViewCellEditingStyle style,
                                               platform::ui::IndexPath path) {
  // Returns false when nothing was deleted. The check is made here because removePick() gives no
  // result to pass on.
  if (style != platform::ui::TableViewCellEditingStyle::Delete || path.row < 0 || path.row >= static_cast<int>(pickCount())) {
    return false;
  }
  removePick(path.row);
  return true;
}

std::optional<std::string> ElevenChiFiveBuyController::titleForDeleteConfirmation(platform::ui::TableView&,
                                                                                  platform::ui::IndexPath) {
  return Strings::localized("删除");
}

void ElevenChiFiveBuyController::didSelectRow(platform::ui::TableView&, platform::ui::IndexPath path) {
  auto picker = picker_.lock();
  const auto n = static_cast<int>(pickCount());
  if (!picker || path.row < 0 || path.row >= n) return;
  const auto i = static_cast<size_t>(n - 1 - path.row);
  // The numbers and the entry index, not the row, are stored as the mark, and all four fields are
  // set before back() starts the pop.
  choiceBall_Str_ = picker->picks().pick(i).numbers;
  zhuShu_int_ = static_cast<int32_t>(i);
  popBool_ = true;
  popBool_P_ = true;
  back();
}

void ElevenChiFiveBuyController::editDone() {
  popBool_ = false;
  popBool_P_ = false;
  // -1 stands for no entry; removePick() tests for it before comparing indexes.
  zhuShu_int_ = -1;
  choiceBall_Str_.clear();
}

void ElevenChiFiveBuyController::back() {
  // Does nothing when the screen is not inside a navigation controller.
  if (auto navigation = navigationController()) navigation->pop(true);
}

}  // namespace nvx::lottery::elevenfive
