/*
 * Runs a bet list screen: it shows the rows, keeps the multiple and chase settings, and takes the
 * list through payment, login and order. A purchase goes through addRedBlue, startPayment,
 * confirmWithDictionary, landed, loginArrived, buy and orderArrived in that order, and stub_ holds
 * the request that is running. dicFromNotecaseView_ carries the payment fields from the hand-back
 * to a single order. sending_ keeps that order without them and moves to inDoubt_ when the outcome
 * stays unknown. bei_Str_ and qi_Str_ hold the settings as text, from which the totals, the picker
 * and the order are all derived.
 */
#include "lottery/core/BetListController.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "core/shell/AppServices.h"
#include "lottery/core/BetMenu.h"
#include "lottery/core/ColorBallBuyTableCell.h"
#include "lottery/core/ColorBallTongYiCell.h"
#include "lottery/core/LoadingView.h"
#include "lottery/core/LotteryLogin.h"
#include "lottery/core/LotteryOrderJournal.h"
#include "lottery/core/LotteryOrderTimeOut.h"
#include "lottery/core/LotteryWidgets.h"
#include "lottery/core/MStubBase.h"
#include "lottery/core/StaticVariable.h"
#include "lottery/core/XieYiWebViewController.h"
#include "net/DataStatistics.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/Animation.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/Window.h"

namespace nvx::lottery {

namespace {

using platform::Strings;
using platform::ui::Color;
using platform::ui::Rect;

// Moves the lower controls down by 88 on a tall screen, so 329 becomes 417. The table grows by the
// same 88 (270 to 358), which keeps the bars at the same distance from its end.
double betListTall(double y) { return isTallScreen() ? y + 88 : y; }

std::shared_ptr<platform::ui::Label> betListLabel(Rect frame, const std::string& text, double size, Color color) {
  auto label = platform::ui::Label::create(frame, text);
  label->setFont(platform::ui::Font::system(size));
  label->setTextColor(color);
  label->setBackgroundColor(Color::clear());
  // Touches pass through these labels. field_ and fieldZhui_ lie over buttons that open the picker
  // and would block them otherwise.
  label->setUserInteractionEnabled(false);
  return label;
}

// A picture that is not found goes on as an empty optional; stretchable is called on a found one
// only.
std::optional<platform::ui::Image> betListPicture(const char* name, double left, double top) {
  auto picture = platform::ui::Image::named(name);
  if (picture) return picture->stretchable(left, top);
  return picture;
}

// The integer a decimal text starts with (after blanks and a sign), 0 for anything else.
int64_t betListNumber(const std::string& text) {
  // strtoll reports overflow through errno, which it does not clear itself, so it is cleared
  // first. "12abc" gives 12; a number beyond 64 bits gives 0 instead of the largest value strtoll
  // would return.
  errno = 0;
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  return errno == ERANGE ? 0 : static_cast<int64_t>(value);
}

}  // namespace

BetListController::~BetListController() {
  // A list that goes while its login or order runs takes the overlay with it; the reply, when it
  // comes, reaches nobody.
  if (stub_) stub_->cancel();
  if (loadingView_) loadingView_->removeView();
}

void BetListController::viewDidLoad() {
  zhuiHaoInt_ = 0;
  // While this is true, viewWillAppear puts the multiple back to 1 and the chase to 0.
  // startPayment and the alert for a missing uid set it to false, so the user's settings survive
  // the next return to the list; viewWillAppear then sets it again.
  nnnpp_ = true;
  popBool_ = false;
  oneBetMoney_ = betYuan();
  setTitle(Strings::localized(listTitle()));
  bei_Str_ = "1";
  qi_Str_ = "0";
  t_ = rowsBetCount();

  auto root = view();
  addLotteryBackground(*root);
  auto on = [this](void (BetListController::*action)()) { return tapRuns(action); };
  auto back = JVQButtonCreater::backBarButton();
  back->addTarget(this, platform::ui::ControlEvent::TouchUpInside, on(&BetListController::popT));
  navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withCustomView(back));

  const Color grey = Color::gray(0.4);
  // Added before the table and so lies beneath it. With no rows the clear table lets "您尚未投注" show
  // through.
  auto view_View = platform::ui::View::create(Rect{10, 48, 300, 200});
  view_View->setBackgroundColor(Color::clear());
  auto emptyEdge = platform::ui::ImageView::create(platform::ui::Image::named("dfd-1_17_03.png"));
  emptyEdge->setFrame(Rect{0, 8, 299, 8});
  view_View->addSubview(emptyEdge);
  view_View->addSubview(betListLabel(Rect{30, 20, 200, 20}, Strings::localized("您尚未投注"), 15, grey));
  root->addSubview(view_View);

  tableView_ = platform::ui::TableView::create(Rect{18.5, 50, 283, isTallScreen() ? 358.0 : 270.0});
  tableView_->setBackgroundColor(Color::clear());
  tableView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  tableView_->setDataSource(platform::weakSelf(this));
  tableView_->setDelegate(platform::weakSelf(this));
  root->addSubview(tableView_);
  auto topEdge = platform::ui::ImageView::create(platform::ui::Image::named("dfd-1_17_01.png"));
  topEdge->setFrame(Rect{10, 48, 300, 8});
  root->addSubview(topEdge);

  struct TopButton {
    const char* title;
    const char* picture;
    double x;
    void (BetListController::*action)();
  };
  for (const TopButton& b : {TopButton{"增加普通投注", "145x25-1.png", 15, &BetListController::popTo},
                             TopButton{"增加机选号码", "145x25-2.png", 160, &BetListController::randomChoiceOne}}) {
    auto button = platform::ui::Button::create(Rect{b.x, 10, 145, 25});
    button->setBackgroundImage(platform::ui::Image::named(b.picture));
    button->setTitle(Strings::localized(b.title));
    button->setTitleFont(platform::ui::Font::system(15));
    button->addTarget(this, platform::ui::ControlEvent::TouchUpInside, on(b.action));
    root->addSubview(button);
  }

  auto settingsBar = platform::ui::ImageView::create(betListPicture("background_bluebar_640.png", 2, 21));
  settingsBar->setFrame(Rect{0, betListTall(314), 320, 40});
  root->addSubview(settingsBar);
  // Each setting is a titled button, a clear button over the value and a frame picture that takes
  // no touches, so a tap on the title or on the value opens the same picker.
  for (const auto& [title, x] : {std::pair<const char*, double>{"倍数", 10}, {"追号", 115}}) {
    auto button = platform::ui::Button::create(Rect{x, betListTall(329), 45, 23});
    button->setBackgroundImage(platform::ui::Image::named("beitou.9.png"));
    button->setTitle(Strings::localized(title));
    button->setTitleColor(grey);
    button->setTitleFont(platform::ui::Font::system(13));
    button->addTarget(this, platform::ui::ControlEvent::TouchUpInside, on(&BetListController::popPicker));
    root->addSubview(button);
    auto area = platform::ui::Button::create(Rect{x + 45, betListTall(329), 50, 23});
    area->setBackgroundColor(Color::clear());
    area->addTarget(this, platform::ui::ControlEvent::TouchUpInside, on(&BetListController::popPicker));
    root->addSubview(area);
    auto frame = platform::ui::ImageView::create(platform::ui::Image::named("bet_record_select.9.png"));
    frame->setFrame(Rect{x + 45, betListTall(329), 45, 23});
    frame->setUserInteractionEnabled(false);
    root->addSubview(frame);
  }
  field_ = betListLabel(Rect{50, betListTall(329), 48, 23}, "1倍", 13, grey);
  field_->setTextAlignment(platform::ui::TextAlignment::Right);
  root->addSubview(field_);
  fieldZhui_ = betListLabel(Rect{155, betListTall(330), 48, 20}, "0期", 13, grey);
  fieldZhui_->setTextAlignment(platform::ui::TextAlignment::Right);
  root->addSubview(fieldZhui_);
  root->addSubview(betListLabel(Rect{215, betListTall(327), 65, 23}, Strings::localized("中奖后停追"), 13, Color::white()));
  button_ = platform::ui::Button::create(Rect{283, betListTall(329), 20, 20});
  button_->setBackgroundImage(platform::ui::Image::named("check_box_unselected.png"));
  button_->setBackgroundImage(platform::ui::Image::named("check_box_selected.png"), platform::ui::ControlState::Selected);
  button_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, on(&BetListController::chooseBox));
  root->addSubview(button_);

  auto totalBar = platform::ui::ImageView::create(betListPicture("background_bluebar_640.png", 7, 2));
  totalBar->setFrame(Rect{0, betListTall(355), 320, 18});
  root->addSubview(totalBar);
  moneyLabel_ = betListLabel(Rect{10, betListTall(355), 150, 18}, "", 13, Color::white());
  moneyLabel_->setTextAlignment(platform::ui::TextAlignment::Right);
  root->addSubview(moneyLabel_);
  moneyLabel2_ = betListLabel(Rect{160, betListTall(355), 150, 18}, "", 13, Color{1, 0, 0, 1});
  root->addSubview(moneyLabel2_);
  // Between the top buttons and the rows, once an order's outcome is unknown.
  inDoubtNote_ = betListLabel(Rect{10, 35, 300, 13}, Strings::localized(kInDoubtNote), 11, Color{1, 0, 0, 1});
  // Follows inDoubt_ rather than starting hidden, so a view built after an order fell in doubt
  // still shows the note.
  inDoubtNote_->setHidden(!inDoubt_);
  root->addSubview(inDoubtNote_);

  const double toolY = betListTall(372);
  // Either bar leads to the same deleteAll and addRedBlue.
  if (usesBetMenu()) {
    root->addSubview(BetMenu::initWithStyle(1, {0, toolY}, this, on(&BetListController::deleteAll), {},
                                            on(&BetListController::addRedBlue)));
  } else {
    buildBottomAreas(*root, toolY);
  }
  if (hasPickerPanel()) buildPickerPanel(*root);
}

platform::ui::Control::Action BetListController::tapRuns(void (BetListController::*action)()) {
  // The action holds the list weakly, so a tap after the list is gone does nothing. The lock keeps
  // the list alive for the whole call, which matters for actions that pop it off its stack.
  const std::weak_ptr<BetListController> weak = platform::weakSelf(this);
  return [weak, action](platform::ui::Control&) {
    if (auto self = weak.lock()) (self.get()->*action)();
  };
}

void BetListController::buildBottomAreas(platform::ui::View& root, double toolY) {
  auto on = [this](void (BetListController::*action)()) { return tapRuns(action); };
  auto toolBar = platform::ui::Toolbar::create(Rect{0, toolY, 320, 44});
  toolBar->setBarStyle(platform::ui::BarStyle::Black);
  toolBar->setTintColor(kLotteryBarTint);
  root.addSubview(toolBar);
  const double half = root.frame().width / 2;
  struct BottomArea {
    const char* picture;
    const char* text;
    double x;
    void (BetListController::*action)();
  };
  for (const BottomArea& a : {BottomArea{"shuangseqiu_delete.png", "清空列表", 0, &BetListController::deleteAll},
                              BottomArea{"shuangseqiu_queren.png", "确认购买", half, &BetListController::addRedBlue}}) {
    auto area = platform::ui::Button::create(Rect{a.x, toolY, half, 44});
    area->setBackgroundColor(Color::clear());
    area->addTarget(this, platform::ui::ControlEvent::TouchUpInside, on(a.action));
    auto icon = platform::ui::Button::create(Rect{35, 12, 20, 25});
    icon->setImage(platform::ui::Image::named(a.picture));
    // The icon is a button inside the area and takes the taps that land on it, so it needs the
    // same action; otherwise a tap right on the picture would do nothing.
    icon->addTarget(this, platform::ui::ControlEvent::TouchUpInside, on(a.action));
    area->addSubview(icon);
    area->addSubview(betListLabel(Rect{65, 12, 60, 25}, Strings::localized(a.text), 15, Color::white()));
    root.addSubview(area);
  }
}

void BetListController::buildPickerPanel(platform::ui::View& root) {
  const std::weak_ptr<BetListController> weak = platform::weakSelf(this);
  // Starts at the position slidePicker(false) returns it to. The panel is put out of sight by its
  // place, not by a hidden flag.
  pickerView_ = platform::ui::View::create(Rect{0, betListTall(416), 320, 220});
  pickerView_->setBackgroundColor(Color::white());
  for (const auto& [title, x] : {std::pair<const char*, double>{"倍投", 0}, {"追号", 160}}) {
    auto label = betListLabel(Rect{x, 48, 160, 20}, Strings::localized(title), 15, Color::black());
    label->setTextAlignment(platform::ui::TextAlignment::Center);
    pickerView_->addSubview(label);
    auto arrow = platform::ui::ImageView::create(platform::ui::Image::named("little_sanjiao.png"));
    arrow->setFrame(Rect{x + 75, 72, 10, 10});
    pickerView_->addSubview(arrow);
  }
  auto toolBar_one = platform::ui::Toolbar::create(Rect{0, 0, 320, 44});
  toolBar_one->setBarStyle(platform::ui::BarStyle::Black);
  toolBar_one->setTintColor(kLotteryBarTint);
  auto cancelItem = platform::ui::BarButtonItem::withTitle(Strings::localized("返回"), platform::ui::BarButtonItemStyle::Bordered,
                                                           [weak](platform::ui::BarButtonItem&) {
                                                             if (auto self = weak.lock()) self->cancel();
                                                           });
  auto space = platform::ui::BarButtonItem::withSystemItem(platform::ui::BarButtonSystemItem::FixedSpace);
  space->setWidth(210);
  auto okItem = platform::ui::BarButtonItem::withTitle(Strings::localized("确定"), platform::ui::BarButtonItemStyle::Bordered,
                                                       [weak](platform::ui::BarButtonItem&) {
                                                         if (auto self = weak.lock()) self->OK();
                                                       });
  toolBar_one->setItems({cancelItem, space, okItem});
  pickerView_->addSubview(toolBar_one);
  // The title covers the whole toolbar, but a label from betListLabel takes no touches, so "返回"
  // and "确定" beneath it still work.
  auto pickerTitle = betListLabel(Rect{0, 0, 320, 44}, Strings::localized("倍数追号设置"), 17, Color::white());
  pickerTitle->setTextAlignment(platform::ui::TextAlignment::Center);
  pickerView_->addSubview(pickerTitle);
  picker_ = platform::ui::PickerView::create(Rect{0, 90, 320, 180});
  picker_->setShowsSelectionIndicator(true);
  picker_->setDataSource(platform::weakSelf(this));
  picker_->setDelegate(platform::weakSelf(this));
  pickerView_->addSubview(picker_);
  root.addSubview(pickerView_);
}

void BetListController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  // Back while its order still runs: the list is covered again until the reply.
  if (away_ && stub_) showOverlay();
  // From here on a reply is judged in front of the user again by orderArrived, not quietly by
  // orderArrivedAway.
  away_ = false;
  // The reset has to come before refreshTotals below, which reads both strings.
  if (nnnpp_) {
    field_->setText("1倍");
    fieldZhui_->setText("0期");
    bei_Str_ = "1";
    qi_Str_ = "0";
  }
  willShowList();
  oneBetMoney_ = betYuan();
  refreshTotals();
  popBool_P_ = false;
  tableView_->reloadData();
  nnnpp_ = true;
}

void BetListController::viewDidDisappear(bool animated) {
  ViewController::viewDidDisappear(animated);
  // Covered by a screen of its own road (the payment, the agreement, the time-out page), the list
  // is still there; popped off its stack, the user has left it.
  auto navigation = navigationController();
  const bool onStack = navigation && std::any_of(navigation->stack().begin(), navigation->stack().end(),
                                                 [this](const auto& screen) { return screen.get() == this; });
  if (!onStack && (stub_ || loadingView_)) leftWhileRunning();
}

// Login and order are treated differently. A login can be stopped without loss, but an order may
// already be booked, so it keeps running and away_ notes that its reply has no screen to speak to.
void BetListController::leftWhileRunning() {
  removeOverlay();
  if (stub_ && stub_->tag() == kLoginStubTag) {
    // Nothing is ordered yet: the login stops, and the payment fields go with it.
    auto login = std::move(stub_);
    dicFromNotecaseView_.reset();
    // stub_ is already empty at this point, so a callback run from inside the cancel would find no
    // request held, and loginArrived leaves at wasCancelled.
    login->cancel();
    return;
  }
  if (stub_) away_ = true;
}

// --- totals ----------------------------------------------------------------------------------------

std::optional<int64_t> BetListController::totalYuan() const {
  // The sum is oneBetMoney_ times the bets, the multiple and the chase plus one. With 2 yuan, 3
  // bets, multiple 5 and chase 4 it is 2 * 3 * 5 * 5 = 150. The plus one leaves one period to pay
  // at chase 0.
  int64_t total = oneBetMoney_;
  const int64_t chase = betListNumber(qi_Str_);
  for (int64_t factor : {t_, betListNumber(bei_Str_), chase < 0 ? 0 : chase + 1}) {
    // An overflow gives no sum at all instead of a wrapped one, and a negative factor counts as 0.
    if (__builtin_mul_overflow(total, std::max<int64_t>(factor, 0), &total)) return std::nullopt;
  }
  return total;
}

void BetListController::suanZhuShu() { t_ = rowsBetCount(); }

void BetListController::rowsChanged() {
  // Works before the view is built too: refreshTotals still counts the bets into t_ and then stops
  // at the absent labels.
  refreshTotals();
  if (tableView_) tableView_->reloadData();
}

void BetListController::refreshTotals() {
  suanZhuShu();
  if (!moneyLabel_) return;
  int64_t shown = t_;
  // Where showsBetsTimesMultiple holds, 5 bets at multiple 3 are shown as 15, otherwise as 5. A
  // product beyond 64 bits is shown as "--", and the wrapped value left in shown is not used.
  if (showsBetsTimesMultiple() && __builtin_mul_overflow(t_, std::max<int64_t>(betListNumber(bei_Str_), 0), &shown)) {
    moneyLabel_->setText("共--注,");
  } else {
    moneyLabel_->setText("共" + std::to_string(shown) + "注,");
  }
  auto total = totalYuan();
  // A sum that cannot be computed reads "--" here, and addRedBlue refuses to buy it.
  moneyLabel2_->setText("共" + (total ? std::to_string(*total) : std::string("--")) + "元");
}

// --- rows ------------------------------------------------------------------------------------------

int BetListController::numberOfRows(platform::ui::TableView&, int) {
  const auto n = static_cast<int>(rowCount());
  // The extra row is the agreement. An empty list gets no rows at all, which leaves the notice
  // beneath the table visible and offers no box to tick.
  return n == 0 ? 0 : n + 1;
}

std::shared_ptr<platform::ui::TableViewCell> BetListController::cellForRow(platform::ui::TableView& table,
                                                                             platform::ui::IndexPath path) {
  const auto n = static_cast<int>(rowCount());
  const std::weak_ptr<BetListController> weak = platform::weakSelf(this);
  if (path.row >= n) {
    // The agreement row: ticked again whenever the table reloads.
    auto cell = std::dynamic_pointer_cast<ColorBallTongYiCell>(table.dequeueReusableCell(ColorBallTongYiCell::kReuseIdentifier));
    if (!cell) cell = ColorBallTongYiCell::create();
    // Building this row replaces gxBtn_, so gouxuan acts on the box that was configured last.
    gxBtn_ = cell->configure(
        this, [weak] { if (auto self = weak.lock()) self->gouxuan(); },
        [weak] { if (auto self = weak.lock()) self->xieyi(); });
    return cell;
  }
  auto cell = dequeueBetRow(table);
  // A reused row comes back disarmed: after a reload a row may show another bet (a new bet goes on
  // top and moves every bet down), and a control left armed would offer "删除" beside a bet the
  // user never armed, whose tap deletes that bet.
  if (cell->isArmed()) cell->bian();
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
  // The newest bet is on top: with 3 bets, table row 0 is bet 2 and row 2 is bet 0. didSelectRow
  // and deleteCell mirror the index in the same way, so the three must change together.
  const auto i = static_cast<size_t>(n - 1 - path.row);
  fillBetRow(*cell, i);
  cell->btn1()->setTag(path.row);
  // A reused cell still carries the action of its earlier use, and without this a single tap would
  // run deleteCell twice and remove two bets. The tag holds the table row, not the bet index;
  // deleteCell does the conversion.
  cell->btn1()->removeTargets(this);
  cell->btn1()->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control& c) {
    if (auto self = weak.lock()) self->deleteCell(c.tag());
  });
  const bool last = path.row == n - 1;
  // Frame and picture are set in both cases, because a reused cell may come from the other
  // position and would keep the wrong edge.
  cell->imageView1()->setFrame(last ? Rect{-8.5, 53, 302, 7} : Rect{15, 53, 253, 1});
  cell->imageView1()->setImage(platform::ui::Image::named(last ? "dfd-1_17_03.png" : "content_line.png"));
  return cell;
}

void BetListController::didSelectRow(platform::ui::TableView&, platform::ui::IndexPath path) {
  const auto n = static_cast<int>(rowCount());
  // Row n is the agreement, which is no bet to change.
  if (path.row < 0 || path.row >= n) return;
  const auto i = static_cast<size_t>(n - 1 - path.row);
  choiceBall_Str_ = rememberRowToChange(i);
  // Keeps the mirrored bet index, not the table row. These members are set before
  // handBackToPicking, as control leaves the list there.
  changing_ = static_cast<int32_t>(i);
  popBool_P_ = true;
  popBool_ = true;
  handBackToPicking();
}

void BetListController::deleteCell(int row) {
  const auto n = static_cast<int>(rowCount());
  // The row comes from a tag set when the cell was filled, so it is checked against the present
  // count before a bet is removed.
  if (row < 0 || row >= n) return;
  removeRow(static_cast<size_t>(n - 1 - row));
  rowsChanged();
}

// --- controls --------------------------------------------------------------------------------------

void BetListController::handBackToPicking() {
  returnToPicking();
  if (auto navigation = navigationController()) navigation->pop(true);
}

void BetListController::popTo() {
  if (const char* step = addMoreStep()) DataStatistics::sharedDataStatistics().stepRecord(step);
  // Records whether bets stay behind in the list; leaving through popT with an empty list, or
  // after a confirmed leave, sets it to false.
  popBool_ = !rowsEmpty();
  handBackToPicking();
}

void BetListController::randomChoiceOne() {
  DataStatistics::sharedDataStatistics().stepRecord("JVQ001_5");
  appendRandomRow();
  rowsChanged();
}

void BetListController::deleteAll() {
  if (rowsEmpty()) {
    showLotteryAlert(listAlerts().emptyList);
    return;
  }
  askQuestion("您确定要清空投注列表么？", listAlerts().clearTag);
}

// Asks and returns at once. The answer arrives in alertViewClickedButtonAtIndex, where the tag
// tells which question it was and index 1 stands for "确定".
void BetListController::askQuestion(const std::string& question, int tag) {
  std::string text = Strings::localized(question);
  // The text goes into the title or into the message, and the other stays blank.
  const bool asTitle = listAlerts().questionAsTitle;
  auto alert = platform::ui::AlertView::create(asTitle ? text : "", asTitle ? "" : text, Strings::localized("取消"),
                                               {Strings::localized("确定")});
  alert->setTag(tag);
  alert->setDelegate(platform::weakSelf(this));
  alert->show();
}

void BetListController::popT() {
  if (const char* step = leaveStep()) DataStatistics::sharedDataStatistics().stepRecord(step);
  // An empty list is left without a question. With bets in it the user is asked first, because a
  // yes clears them.
  if (rowsEmpty()) {
    popBool_ = false;
    if (auto navigation = navigationController()) navigation->pop(true);
    return;
  }
  askQuestion(leaveQuestion(), listAlerts().backTag);
}

int32_t BetListController::chaseRows() const {
  // The count includes the row for no chase, so 10 rows offer chases 0 to 9. The floor of 1 also
  // keeps chaseRows() - 1 from dropping below 0, where it would be an invalid upper bound for the
  // std::clamp calls that use it.
  const int32_t rows = chasePeriods();
  // No answer yet, a failed one, or a count that is no count: one row, no chase.
  return std::clamp<int32_t>(rows, 1, kMaxChaseRows);
}

void BetListController::popPicker() {
  if (!picker_) return;
  // Multiples start at 1 and chases at 0, so multiple 3 sits on row 2 while chase 3 sits on row 3.
  rowBei_ = multiplyCount() - 1;
  rowQi_ = chaseDataCount();
  // Comes before the selections, since the number of chase rows may differ from the last time the
  // panel was open and the chosen row has to exist.
  picker_->reloadAllComponents();
  picker_->selectRow(rowBei_, 0, true);
  picker_->selectRow(rowQi_, 1, true);
  slidePicker(true);
}

void BetListController::slidePicker(bool up) {
  if (!pickerView_) return;
  const double top = up ? betListTall(144) : betListTall(416);
  // The animation block takes its own pointer to the panel, so it does not depend on the list
  // staying alive.
  auto panel = pickerView_;
  platform::ui::animate(0.3, [panel, top, up] { panel->setFrame(Rect{0, top, 320, up ? 258.0 : 220.0}); });
}

void BetListController::OK() {
  DataStatistics::sharedDataStatistics().stepRecord("JVQ001_7");
  // Row 998 is multiple 999. Both rows are clamped at this moment because the chase count may have
  // changed while the panel was open.
  rowBei_ = std::clamp(rowBei_, 0, 998);
  rowQi_ = std::clamp(rowQi_, 0, chaseRows() - 1);
  slidePicker(false);
  setMultipleAndChase(rowBei_ + 1, rowQi_);
}

// Sets label and text of both settings together and then the totals, which are computed from the
// texts. It clamps for itself, so a caller may pass anything: 0 becomes 1 and 1500 becomes 999.
void BetListController::setMultipleAndChase(int multiple, int chase) {
  multiple = std::clamp(multiple, 1, 999);
  chase = std::clamp(chase, 0, chaseRows() - 1);
  field_->setText(std::to_string(multiple) + "倍");
  bei_Str_ = std::to_string(multiple);
  fieldZhui_->setText(std::to_string(chase) + "期");
  qi_Str_ = std::to_string(chase);
  refreshTotals();
}

int BetListController::multiplyCount() const {
  // Text that gives 0 or less counts as multiple 1, which keeps the row popPicker derives from it
  // at 0 or above.
  return static_cast<int>(std::clamp<int64_t>(betListNumber(bei_Str_), 1, 999));
}

int BetListController::chaseDataCount() const {
  // A stored chase is cut to what is offered now: with 5 rows, a stored 8 opens the picker at 4.
  return static_cast<int>(std::clamp<int64_t>(betListNumber(qi_Str_), 0, chaseRows() - 1));
}

// Closing is enough. rowBei_ and rowQi_ may hold rows the user turned to, but popPicker sets both
// afresh from the stored settings.
void BetListController::cancel() { slidePicker(false); }

void BetListController::chooseBox() {
  button_->setSelected(!button_->isSelected());
  // Mirrors the box as 1 or 0; buyData sends 1 as stopAfterWin.
  zhuiHaoInt_ = button_->isSelected() ? 1 : 0;
}

void BetListController::gouxuan() {
  if (gxBtn_) gxBtn_->setSelected(!gxBtn_->isSelected());
}

void BetListController::xieyi() {
  xieYi_ = XieYiWebViewController::present(*this);
  ownAgreementPage(*xieYi_);
}

int BetListController::numberOfRows(platform::ui::PickerView&, int component) {
  return component == 0 ? 999 : chaseRows();
}

std::optional<std::string> BetListController::titleForRow(platform::ui::PickerView&, int row, int component) {
  // Row 0 reads "1倍" on one wheel and "0期" on the other. popPicker and OK apply the same shift of
  // one to the multiple.
  return component == 0 ? std::to_string(row + 1) + "倍" : std::to_string(row) + "期";
}

void BetListController::didSelectRow(platform::ui::PickerView&, int row, int component) {
  // Turning a wheel just notes the row. Settings and totals stay as they are until OK.
  if (component == 0) rowBei_ = row;
  else rowQi_ = row;
}

// --- the order ---------------------------------------------------------------------------------------

void BetListController::addRedBlue() {
  // Counts afresh because totalYuan multiplies by t_. The checks that follow run in order, and the
  // first that fails ends the attempt with one alert.
  suanZhuShu();
  // An empty list has nothing to pay for (and no agreement row to tick).
  if (rowsEmpty() && !listAlerts().emptyListAsksAgreement) {
    showLotteryAlert(kNoBetsToBuy);
    return;
  }
  auto total = totalYuan();
  // A sum that overflowed is treated as over the ceiling, while one exactly at kCeilingYuan
  // passes.
  if (!total || *total > kCeilingYuan) {
    showLotteryAlert(kOverCeiling);
    return;
  }
  if (!StaticVariable::shared().uid()) {
    nnnpp_ = false;
    showLotteryAlert(kLoginExpired, kLeaveLotteryAlertTag, platform::weakSelf(this));
    return;
  }
  // The box of an agreement row no longer shown (the list emptied) ticks nothing.
  if (!agreementTicked() || rowsEmpty()) {
    platform::ui::AlertView::create("", Strings::localized(kAgreementNeeded), Strings::localized("确定"), {})->show();
    return;
  }
  // Without a current period there is nothing to buy into: the order would name no period.
  if (!currentPeriod()) {
    showLotteryAlert(kNoPeriod);
    return;
  }
  // The same bets as an order that may have been placed and paid: a second order only when the
  // user says so.
  if (repeatsOrderInDoubt()) {
    askToRepeatOrderInDoubt(platform::weakSelf(this), kRepeatOrderAlertTag);
    return;
  }
  startPayment();
}

// Delegate and tag come from the caller, so whoever asks receives the answer. For this list, index
// 1 leads on to startPayment.
void BetListController::askToRepeatOrderInDoubt(std::weak_ptr<platform::ui::AlertViewDelegate> delegate, int tag) {
  auto alert = platform::ui::AlertView::create(Strings::localized(kRepeatOrderTitle), Strings::localized(kRepeatOrderQuestion),
                                               Strings::localized("取消"), {Strings::localized(kRepeatOrderButton)});
  alert->setTag(tag);
  alert->setDelegate(std::move(delegate));
  alert->show();
}

void BetListController::startPayment() {
  nnnpp_ = false;
  // The summary serves the payment step. The order itself is put together later by buyData, from
  // the rows and settings of that moment.
  openLotteryPayment(*this, makeBetDic(), platform::weakSelf(this));
}

bool BetListController::repeatsOrderInDoubt() const {
  // Compares the rows as they are now, so changing the bets also lifts the question.
  return inDoubt_ && rowsOrder().sameBetsAs(inDoubt_->bets);
}

LotteryOrderSummary BetListController::makeBetDic() const {
  LotteryOrderSummary summary;
  summary.lotteryName = lotteryName();
  summary.issue = currentPeriod().value_or(std::string());
  summary.betNumSum = t_;
  summary.pursue = betListNumber(qi_Str_);
  summary.multiple = bei_Str_;
  summary.totalYuan = totalYuan().value_or(0);
  return summary;
}

LotteryBetOrder BetListController::buyData() const {
  // Starts from the bets and adds what applies to the order as a whole. The payment fields are
  // copied only while dicFromNotecaseView_ holds them, so buy has to call this before it resets
  // that member.
  LotteryBetOrder order = rowsOrder();
  order.totalYuan = totalYuan().value_or(0);
  order.stopAfterWin = zhuiHaoInt_ == 1;
  order.chase = qi_Str_;
  order.multiple = bei_Str_;
  order.period = currentPeriod().value_or(std::string());
  if (dicFromNotecaseView_) order.payment = *dicFromNotecaseView_;
  return order;
}

void BetListController::confirmWithDictionary(const std::vector<platform::net::PostField>& dictionary) {
  // One payment, one order: a hand-back while an order is on its way is not a second order.
  if (stub_) return;
  // The fields wait here while landed logs in again. buy takes them for the order, and a login
  // that fails or is stopped drops them.
  dicFromNotecaseView_ = dictionary;
  landed();
}

void BetListController::showOverlay() {
  // The overlay sits on the window and does not go away with the list's view. Removing the earlier
  // one first keeps an overlay from staying up with no pointer left to remove it by.
  removeOverlay();
  if (auto window = AppServices::current().window()) loadingView_ = LoadingView::loadingViewInView4(*window, "加载中...");
}

void BetListController::removeOverlay() {
  if (!loadingView_) return;
  loadingView_->removeView();
  loadingView_.reset();
}

void BetListController::landed() {
  showOverlay();
  auto& session = StaticVariable::shared();
  const std::weak_ptr<BetListController> weak = platform::weakSelf(this);
  stub_ = LotteryOperations::login(session.finalUserName().value_or(""), session.finalPassWord().value_or(""),
                                   session.finalTokenid(), [weak](Reply<LotteryLoginReply> reply) {
                                     if (auto self = weak.lock()) self->loginArrived(std::move(reply));
                                   });
  // This tag lets leftWhileRunning tell a login, which it stops, from an order, which it lets run.
  // The order request gets no such tag here.
  stub_->setTag(kLoginStubTag);
}

void BetListController::loginArrived(Reply<LotteryLoginReply> reply) {
  if (reply.wasCancelled()) return;
  // Has to be empty before buy runs below, because buy returns without ordering while a request is
  // held.
  stub_.reset();
  removeOverlay();
  // Nothing was ordered yet: a login that failed in any way only says so, and the payment goes.
  if (!reply.isOk() || !reply.data().accepted()) dicFromNotecaseView_.reset();
  // A refusal is handled apart from other failures: its alert leads out to the host login, while
  // theirs leave the user on the list.
  if (reply.isRefused()) {
    showLotteryAlert(kLoginExpired, kLeaveLotteryAlertTag, platform::weakSelf(this));
    return;
  }
  if (!reply.isOk()) {
    showLotteryAlert(reply.text());
    return;
  }
  const LotteryLoginReply& login = reply.data();
  if (!login.accepted()) {
    showLotteryAlert(LotteryOperations::kLoginRefusedText);
    return;
  }
  auto& session = StaticVariable::shared();
  // loginUid only fills a gap, whereas accountUid replaces what is there. With both in the reply,
  // accountUid is the one that stays.
  if (!session.uid()) session.setUid(login.loginUid);
  // The uid behind the result byte is the one the order and the purchase page carry.
  if (login.accountUid) session.setUid(login.accountUid);
  storeLotteryLogin(login);
  buy();
}

void BetListController::buy() {
  // Checked again, since the payment and a login lie between addRedBlue and this point. Payment
  // fields that will not be used are dropped.
  if (rowsEmpty()) {
    dicFromNotecaseView_.reset();
    showLotteryAlert(kNoBetsToBuy);
    return;
  }
  if (!dicFromNotecaseView_ || stub_) return;
  LotteryBetOrder order = buyData();
  // The payment fields go with this order only.
  dicFromNotecaseView_.reset();
  LotteryBetOrder bets = order;
  bets.payment.clear();
  // The kept bets have no payment fields, while the record is made from the full order. Both are
  // stored before the request starts, because an unknown outcome turns them into inDoubt_.
  sending_ = SentOrder{std::move(bets), LotteryOrderJournal::recordOf(order)};
  showOverlay();
  const std::weak_ptr<BetListController> weak = platform::weakSelf(this);
  // Journaled: a run that ends before the reply is judged shows the time-out page at its next start.
  stub_ = LotteryOrderJournal::betOrder(order, [weak](Reply<LotteryBetOrderResult> reply) {
    if (auto self = weak.lock()) self->orderArrived(std::move(reply));
  });
}

void BetListController::orderArrived(Reply<LotteryBetOrderResult> reply) {
  if (reply.wasCancelled()) return;
  stub_.reset();
  removeOverlay();
  // Comes after the overlay is gone and before the alerts and pages below, none of which may
  // appear once the user has left the list.
  if (away_) return orderArrivedAway(reply);
  if (reply.isRefused()) {
    if (refusedOrderLeaves()) showLotteryAlert(kLoginExpired, kLeaveLotteryAlertTag, platform::weakSelf(this));
    else showLotteryAlert(kOrderRefused);
    return;
  }
  if (reply.isNotSent()) {
    showLotteryAlert(reply.text());
    return;
  }
  // Refused and unsent orders are dealt with above, so what still fails here may have reached the
  // server. That is why it opens the time-out page and does not report a failure.
  if (!reply.isOk()) {
    showOrderUnknown();
    return;
  }
  if (reply.data().placed()) orderPlaced();
  else showLotteryAlert(kOrderFailed);
}

void BetListController::orderArrivedAway(const Reply<LotteryBetOrderResult>& reply) {
  away_ = false;
  // Placed (the bets are the user's in the records), refused or never sent: nothing more is due,
  // and the purchase page or an alert would land over wherever the user went.
  if (reply.isOk() || reply.isRefused() || reply.isNotSent()) {
    sending_.reset();
    return;
  }
  // Without the kept bets there is nothing a later order could be compared with.
  if (!sending_) return;
  // In doubt: the time-out page is due, and not over another screen. No page takes the order's
  // record here, so the journal keeps it for the next start, which shows it.
  inDoubt_ = std::move(sending_);
  // Moving out of an optional leaves it engaged with an emptied order. Without the reset, sending_
  // would still look like an order on its way.
  sending_.reset();
  if (inDoubtNote_) inDoubtNote_->setHidden(false);
}

void BetListController::showOrderUnknown() {
  std::vector<LotteryOrderJournal::Record> named;
  if (sending_) {
    inDoubt_ = std::move(sending_);
    sending_.reset();
    // Names this order to the page. If nothing was kept in sending_, the page opens with an empty
    // list.
    named.push_back(inDoubt_->record);
  }
  if (inDoubtNote_) inDoubtNote_->setHidden(!inDoubt_);
  auto page = LotteryOrderTimeOut::create(std::move(named));
  if (auto navigation = navigationController()) {
    // The judged record is taken only when there is a stack to show the page on; without one, this
    // code leaves it in the journal.
    page->holdRecord(PaymentJournal::takeJudged());
    navigation->push(page, true);
  }
}

void BetListController::orderPlaced() {
  openLotteryPurchasePage(*this);
}

void BetListController::alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) {
  const ListAlerts alerts = listAlerts();
  if (alert.tag() == alerts.backTag) {
    // Any button but "确定" leaves rows and screen as they are.
    if (index != 1) return;
    popBool_ = false;
    clearRows();
    if (auto navigation = navigationController()) navigation->pop(true);
    return;
  }
  if (alert.tag() == alerts.clearTag) {
    if (index != 1) return;
    clearRows();
    refreshTotals();
    // refreshTotals has already brought t_ up to date; this replaces its text, which ends in a
    // comma after the count.
    moneyLabel_->setText("共0注");
    moneyLabel2_->setText("共0元");
    tableView_->reloadData();
    // Clearing goes back to the first screen of the stack, whereas a confirmed leave above goes
    // back one screen.
    if (auto navigation = navigationController()) navigation->popToRoot(true);
    return;
  }
  if (alert.tag() == kRepeatOrderAlertTag) {
    if (index == 1) startPayment();
    return;
  }
  if (alert.tag() == kLeaveLotteryAlertTag) leaveLotteryForHostLogin(*this);
}

}  // namespace nvx::lottery
