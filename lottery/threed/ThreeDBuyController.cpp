#include "lottery/threed/ThreeDBuyController.h"

#include <algorithm>

#include "core/shell/AppServices.h"
#include "lottery/core/LotteryOrderTimeOut.h"
#include "lottery/core/ColorBallTongYiCell.h"
#include "lottery/core/LoadingView.h"
#include "lottery/core/LotteryLogin.h"
#include "lottery/core/LotteryWidgets.h"
#include "lottery/core/MStubBase.h"
#include "lottery/core/StaticVariable.h"
#include "lottery/core/XieYiWebViewController.h"
#include "lottery/threed/ThreeDBuyTableCell.h"
#include "lottery/threed/ThreeDViewController.h"
#include "net/DataStatistics.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/Animation.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/Window.h"

namespace nvx::lottery::threed {

namespace {

using platform::Strings;
using platform::ui::Color;
using platform::ui::Rect;

double threeDBuyTall(double y) { return isTallScreen() ? y + 88 : y; }

std::shared_ptr<platform::ui::Label> threeDBuyLabel(Rect frame, const std::string& text, double size, Color color) {
  auto label = platform::ui::Label::create(frame, text);
  label->setFont(platform::ui::Font::system(size));
  label->setTextColor(color);
  label->setBackgroundColor(Color::clear());
  label->setUserInteractionEnabled(false);
  return label;
}

std::optional<platform::ui::Image> threeDBuyPicture(const char* name, double left, double top) {
  auto picture = platform::ui::Image::named(name);
  if (picture) return picture->stretchable(left, top);
  return picture;
}

}  // namespace

ThreeDBuyController::~ThreeDBuyController() {
  // A list that goes while its login or order runs takes the overlay with it; the reply, when it
  // comes, reaches nobody.
  if (stub_) stub_->cancel();
  if (loadingView_) loadingView_->removeView();
}

std::shared_ptr<ThreeDBuyController> ThreeDBuyController::create() { return std::make_shared<ThreeDBuyController>(); }

ThreeDBets& ThreeDBuyController::bets() const {
  // Without its picking screen the list holds nothing.
  auto screen = picking();
  if (screen) return screen->bets();
  noRows_.clear();
  return noRows_;
}

int32_t ThreeDBuyController::paiTh() const {
  auto screen = picking();
  return screen ? screen->paiTh() : -1;
}

std::optional<std::string> ThreeDBuyController::period() const {
  auto screen = picking();
  if (!screen || !screen->caiQiShu() || screen->caiQiShu()->empty()) return std::nullopt;
  return screen->caiQiShu();
}

void ThreeDBuyController::viewDidLoad() {
  setTitle(Strings::localized(paiTh() == kPickThreePaiTh ? "排列三投注列表" : "3D投注列表"));
  zhuiHaoInt_ = 0;
  nnnpp_ = true;
  popBool_ = false;
  bei_Str_ = "1";
  qi_Str_ = "0";
  t_ = bets().totalCount();

  auto root = view();
  addLotteryBackground(*root);
  const std::weak_ptr<ThreeDBuyController> weak = platform::weakSelf(this);
  auto on = [weak](void (ThreeDBuyController::*action)()) {
    return [weak, action](platform::ui::Control&) {
      if (auto self = weak.lock()) (self.get()->*action)();
    };
  };
  auto back = JVQButtonCreater::backBarButton();
  back->addTarget(this, platform::ui::ControlEvent::TouchUpInside, on(&ThreeDBuyController::popT));
  navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withCustomView(back));

  const Color grey = Color::gray(0.4);
  auto empty = platform::ui::View::create(Rect{10, 48, 300, 200});
  empty->setBackgroundColor(Color::clear());
  auto emptyEdge = platform::ui::ImageView::create(platform::ui::Image::named("dfd-1_17_03.png"));
  emptyEdge->setFrame(Rect{0, 8, 299, 8});
  empty->addSubview(emptyEdge);
  empty->addSubview(threeDBuyLabel(Rect{30, 20, 200, 20}, Strings::localized("您尚未投注"), 15, grey));
  root->addSubview(empty);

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
    void (ThreeDBuyController::*action)();
  };
  for (const TopButton& b : {TopButton{"增加普通投注", "145x25-1.png", 15, &ThreeDBuyController::popTo},
                             TopButton{"增加机选号码", "145x25-2.png", 160, &ThreeDBuyController::randomChoiceOne}}) {
    auto button = platform::ui::Button::create(Rect{b.x, 10, 145, 25});
    button->setBackgroundImage(platform::ui::Image::named(b.picture));
    button->setTitle(Strings::localized(b.title));
    button->setTitleFont(platform::ui::Font::system(15));
    button->addTarget(this, platform::ui::ControlEvent::TouchUpInside, on(b.action));
    root->addSubview(button);
  }

  auto settingsBar = platform::ui::ImageView::create(threeDBuyPicture("background_bluebar_640.png", 2, 21));
  settingsBar->setFrame(Rect{0, threeDBuyTall(314), 320, 40});
  root->addSubview(settingsBar);
  for (const auto& [title, x] : {std::pair<const char*, double>{"倍数", 10}, {"追号", 115}}) {
    auto button = platform::ui::Button::create(Rect{x, threeDBuyTall(329), 45, 23});
    button->setBackgroundImage(platform::ui::Image::named("beitou.9.png"));
    button->setTitle(Strings::localized(title));
    button->setTitleColor(grey);
    button->setTitleFont(platform::ui::Font::system(13));
    button->addTarget(this, platform::ui::ControlEvent::TouchUpInside, on(&ThreeDBuyController::popPicker));
    root->addSubview(button);
    auto area = platform::ui::Button::create(Rect{x + 45, threeDBuyTall(329), 50, 23});
    area->setBackgroundColor(Color::clear());
    area->addTarget(this, platform::ui::ControlEvent::TouchUpInside, on(&ThreeDBuyController::popPicker));
    root->addSubview(area);
    auto frame = platform::ui::ImageView::create(platform::ui::Image::named("bet_record_select.9.png"));
    frame->setFrame(Rect{x + 45, threeDBuyTall(329), 45, 23});
    frame->setUserInteractionEnabled(false);
    root->addSubview(frame);
  }
  field_ = threeDBuyLabel(Rect{50, threeDBuyTall(329), 48, 23}, "1倍", 13, grey);
  field_->setTextAlignment(platform::ui::TextAlignment::Right);
  root->addSubview(field_);
  fieldZhui_ = threeDBuyLabel(Rect{155, threeDBuyTall(330), 48, 20}, "0期", 13, grey);
  fieldZhui_->setTextAlignment(platform::ui::TextAlignment::Right);
  root->addSubview(fieldZhui_);
  root->addSubview(threeDBuyLabel(Rect{215, threeDBuyTall(327), 65, 23}, Strings::localized("中奖后停追"), 13, Color::white()));
  button_ = platform::ui::Button::create(Rect{283, threeDBuyTall(329), 20, 20});
  button_->setBackgroundImage(platform::ui::Image::named("check_box_unselected.png"));
  button_->setBackgroundImage(platform::ui::Image::named("check_box_selected.png"), platform::ui::ControlState::Selected);
  button_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, on(&ThreeDBuyController::chooseBox));
  root->addSubview(button_);

  auto totalBar = platform::ui::ImageView::create(threeDBuyPicture("background_bluebar_640.png", 7, 2));
  totalBar->setFrame(Rect{0, threeDBuyTall(355), 320, 18});
  root->addSubview(totalBar);
  moneyLabel_ = threeDBuyLabel(Rect{10, threeDBuyTall(355), 150, 18}, "", 13, Color::white());
  moneyLabel_->setTextAlignment(platform::ui::TextAlignment::Right);
  root->addSubview(moneyLabel_);
  moneyLabel2_ = threeDBuyLabel(Rect{160, threeDBuyTall(355), 150, 18}, "", 13, Color{1, 0, 0, 1});
  root->addSubview(moneyLabel2_);

  const double toolY = threeDBuyTall(372);
  auto toolbar = platform::ui::Toolbar::create(Rect{0, toolY, 320, 44});
  toolbar->setBarStyle(platform::ui::BarStyle::Black);
  toolbar->setTintColor(kLotteryBarTint);
  root->addSubview(toolbar);
  const double half = root->frame().width / 2;
  struct BottomArea {
    const char* picture;
    const char* text;
    double x;
    void (ThreeDBuyController::*action)();
  };
  for (const BottomArea& a : {BottomArea{"shuangseqiu_delete.png", "清空列表", 0, &ThreeDBuyController::deleteAll},
                              BottomArea{"shuangseqiu_queren.png", "确认购买", half, &ThreeDBuyController::addRedBlue}}) {
    auto area = platform::ui::Button::create(Rect{a.x, toolY, half, 44});
    area->setBackgroundColor(Color::clear());
    area->addTarget(this, platform::ui::ControlEvent::TouchUpInside, on(a.action));
    auto icon = platform::ui::Button::create(Rect{35, 12, 20, 25});
    icon->setImage(platform::ui::Image::named(a.picture));
    icon->addTarget(this, platform::ui::ControlEvent::TouchUpInside, on(a.action));
    area->addSubview(icon);
    area->addSubview(threeDBuyLabel(Rect{65, 12, 60, 25}, Strings::localized(a.text), 15, Color::white()));
    root->addSubview(area);
  }

  pickerView_ = platform::ui::View::create(Rect{0, threeDBuyTall(416), 320, 220});
  pickerView_->setBackgroundColor(Color::white());
  for (const auto& [title, x] : {std::pair<const char*, double>{"倍投", 0}, {"追号", 160}}) {
    auto label = threeDBuyLabel(Rect{x, 48, 160, 20}, Strings::localized(title), 15, Color::black());
    label->setTextAlignment(platform::ui::TextAlignment::Center);
    pickerView_->addSubview(label);
  }
  auto pickerBar = platform::ui::Toolbar::create(Rect{0, 0, 320, 44});
  pickerBar->setBarStyle(platform::ui::BarStyle::Black);
  pickerBar->setTintColor(kLotteryBarTint);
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
  pickerBar->setItems({cancelItem, space, okItem});
  pickerView_->addSubview(pickerBar);
  auto pickerTitle = threeDBuyLabel(Rect{0, 0, 320, 44}, Strings::localized("倍数追号设置"), 17, Color::white());
  pickerTitle->setTextAlignment(platform::ui::TextAlignment::Center);
  pickerView_->addSubview(pickerTitle);
  picker_ = platform::ui::PickerView::create(Rect{0, 70, 320, 180});
  picker_->setShowsSelectionIndicator(true);
  picker_->setDataSource(platform::weakSelf(this));
  picker_->setDelegate(platform::weakSelf(this));
  pickerView_->addSubview(picker_);
  root->addSubview(pickerView_);
}

void ThreeDBuyController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  if (nnnpp_) {
    field_->setText("1倍");
    fieldZhui_->setText("0期");
    bei_Str_ = "1";
    qi_Str_ = "0";
  }
  popBool_ = false;
  refreshTotals();
  popBool_P_ = false;
  // A row was just added: the rows are of the play the picking screen shows.
  if (auto screen = picking(); screen && screen->okOrBack() == 2) zuHeNum_ = screen->zuThree();
  tableView_->reloadData();
  nnnpp_ = true;
}

// --- totals ----------------------------------------------------------------------------------------

std::optional<int64_t> ThreeDBuyController::totalYuan() const {
  return threeDTotalYuan(t_, threeDNumber(bei_Str_), threeDNumber(qi_Str_));
}

void ThreeDBuyController::suanZhuShu() { t_ = bets().totalCount(); }

void ThreeDBuyController::refreshTotals() {
  suanZhuShu();
  if (!moneyLabel_) return;
  moneyLabel_->setText("共" + std::to_string(t_) + "注,");
  auto total = totalYuan();
  moneyLabel2_->setText("共" + (total ? std::to_string(*total) : std::string("--")) + "元");
}

// --- rows ------------------------------------------------------------------------------------------

int ThreeDBuyController::numberOfRows(platform::ui::TableView&, int) {
  const auto n = static_cast<int>(bets().size());
  return n == 0 ? 0 : n + 1;
}

std::shared_ptr<platform::ui::TableViewCell> ThreeDBuyController::cellForRow(platform::ui::TableView& table,
                                                                             platform::ui::IndexPath path) {
  const ThreeDBets& list = bets();
  const auto n = static_cast<int>(list.size());
  const std::weak_ptr<ThreeDBuyController> weak = platform::weakSelf(this);
  if (path.row >= n) {
    // The agreement row: ticked again whenever the table reloads.
    auto cell = std::dynamic_pointer_cast<ColorBallTongYiCell>(table.dequeueReusableCell(ColorBallTongYiCell::kReuseIdentifier));
    if (!cell) cell = ColorBallTongYiCell::create();
    gxBtn_ = cell->configure(
        this, [weak] { if (auto self = weak.lock()) self->gouxuan(); },
        [weak] { if (auto self = weak.lock()) self->xieyi(); });
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<ThreeDBuyTableCell>(table.dequeueReusableCell(ThreeDBuyTableCell::kReuseIdentifier));
  if (!cell) cell = ThreeDBuyTableCell::create();
  // A reused row comes back disarmed.
  if (cell->isArmed()) cell->bian();
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
  const auto i = static_cast<size_t>(n - 1 - path.row);
  cell->numbersLabel()->setText(list.pin_Array[i]);
  cell->playLabel()->setText(list._mutableArray[i]);
  cell->zhuShuLabel()->setText(list.zhushu_array[i] + "注");
  cell->btn1()->setTag(path.row);
  cell->btn1()->removeTargets(this);
  cell->btn1()->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control& c) {
    if (auto self = weak.lock()) self->deleteCell(c.tag());
  });
  const bool last = path.row == n - 1;
  cell->imageView1()->setFrame(last ? Rect{-8.5, 53, 302, 7} : Rect{15, 53, 253, 1});
  cell->imageView1()->setImage(platform::ui::Image::named(last ? "dfd-1_17_03.png" : "content_line.png"));
  return cell;
}

void ThreeDBuyController::didSelectRow(platform::ui::TableView&, platform::ui::IndexPath path) {
  const ThreeDBets& list = bets();
  const auto n = static_cast<int>(list.size());
  if (path.row < 0 || path.row >= n) return;
  const auto i = static_cast<size_t>(n - 1 - path.row);
  choiceBall_Str_ = list.pin_Array[i];
  zhuShu_int_ = static_cast<int32_t>(i);
  popBool_P_ = true;
  popBool_ = true;
  handBackToPicking();
}

void ThreeDBuyController::deleteCell(int row) {
  ThreeDBets& list = bets();
  const auto n = static_cast<int>(list.size());
  if (row < 0 || row >= n) return;
  list.remove(static_cast<size_t>(n - 1 - row));
  refreshTotals();
  tableView_->reloadData();
}

// --- controls --------------------------------------------------------------------------------------

void ThreeDBuyController::handBackToPicking() {
  if (auto screen = picking()) screen->set_threeDBuyController(platform::sharedSelf(this));
  if (auto navigation = navigationController()) navigation->pop(true);
}

void ThreeDBuyController::popTo() {
  popBool_ = !bets().empty();
  handBackToPicking();
}

void ThreeDBuyController::randomChoiceOne() {
  DataStatistics::sharedDataStatistics().stepRecord("JVQ001_5");
  // A row of the rows' play: an order carries one play code for all of them. An empty list takes
  // the play the picking screen shows.
  if (bets().empty()) {
    if (auto screen = picking()) zuHeNum_ = screen->zuThree();
  }
  bets().append(randomThreeDRow(zuHeNum_));
  refreshTotals();
  tableView_->reloadData();
}

void ThreeDBuyController::deleteAll() {
  if (bets().empty()) {
    showLotteryAlert("投注列表无投注信息");
    return;
  }
  auto alert = platform::ui::AlertView::create(Strings::localized("您确定要清空投注列表么？"), "", Strings::localized("取消"),
                                               {Strings::localized("确定")});
  alert->setTag(kClearAlertTag);
  alert->setDelegate(platform::weakSelf(this));
  alert->show();
}

void ThreeDBuyController::popT() {
  DataStatistics::sharedDataStatistics().stepRecord("JVQ001_6");
  if (bets().empty()) {
    popBool_ = false;
    if (auto navigation = navigationController()) navigation->pop(true);
    return;
  }
  auto alert = platform::ui::AlertView::create(Strings::localized(kLeaveQuestion), "", Strings::localized("取消"),
                                               {Strings::localized("确定")});
  alert->setTag(kBackAlertTag);
  alert->setDelegate(platform::weakSelf(this));
  alert->show();
}

int32_t ThreeDBuyController::chaseRows() const {
  const int32_t rows = picking() ? picking()->zhuiQiShu() : 0;
  // No answer yet, a failed one, or a count that is no count: one row, no chase.
  return std::clamp<int32_t>(rows, 1, kMaxChaseRows);
}

void ThreeDBuyController::popPicker() {
  rowBei_ = std::clamp<int>(static_cast<int>(std::clamp<int64_t>(threeDNumber(bei_Str_), 1, 999)) - 1, 0, 998);
  rowQi_ = std::clamp<int>(static_cast<int>(std::clamp<int64_t>(threeDNumber(qi_Str_), 0, kMaxChaseRows)), 0, chaseRows() - 1);
  picker_->reloadAllComponents();
  picker_->selectRow(rowBei_, 0, true);
  picker_->selectRow(rowQi_, 1, true);
  slidePicker(true);
}

void ThreeDBuyController::slidePicker(bool up) {
  const double top = up ? threeDBuyTall(144) : threeDBuyTall(416);
  auto panel = pickerView_;
  platform::ui::animate(0.3, [panel, top, up] { panel->setFrame(Rect{0, top, 320, up ? 258.0 : 220.0}); });
}

void ThreeDBuyController::OK() {
  DataStatistics::sharedDataStatistics().stepRecord("JVQ001_7");
  rowBei_ = std::clamp(rowBei_, 0, 998);
  rowQi_ = std::clamp(rowQi_, 0, chaseRows() - 1);
  field_->setText(std::to_string(rowBei_ + 1) + "倍");
  bei_Str_ = std::to_string(rowBei_ + 1);
  fieldZhui_->setText(std::to_string(rowQi_) + "期");
  qi_Str_ = std::to_string(rowQi_);
  slidePicker(false);
  refreshTotals();
}

void ThreeDBuyController::cancel() { slidePicker(false); }

void ThreeDBuyController::chooseBox() {
  button_->setSelected(!button_->isSelected());
  zhuiHaoInt_ = button_->isSelected() ? 1 : 0;
}

void ThreeDBuyController::gouxuan() {
  if (gxBtn_) gxBtn_->setSelected(!gxBtn_->isSelected());
}

void ThreeDBuyController::xieyi() {
  xieYi_ = XieYiWebViewController::present(*this);
  xieYi_->setThreeBuy(platform::weakSelf(this));
}

int ThreeDBuyController::numberOfRows(platform::ui::PickerView&, int component) {
  return component == 0 ? 999 : chaseRows();
}

std::optional<std::string> ThreeDBuyController::titleForRow(platform::ui::PickerView&, int row, int component) {
  return component == 0 ? std::to_string(row + 1) + "倍" : std::to_string(row) + "期";
}

void ThreeDBuyController::didSelectRow(platform::ui::PickerView&, int row, int component) {
  if (component == 0) rowBei_ = row;
  else rowQi_ = row;
}

// --- the order ---------------------------------------------------------------------------------------

void ThreeDBuyController::addRedBlue() {
  suanZhuShu();
  // An empty list has nothing to pay for (and no agreement row to tick).
  if (bets().empty()) {
    showLotteryAlert(kNoBetsToBuy);
    return;
  }
  auto total = totalYuan();
  if (!total || *total > kCeilingYuan) {
    showLotteryAlert(kOverCeiling);
    return;
  }
  if (!StaticVariable::shared().uid()) {
    nnnpp_ = false;
    showLotteryAlert(kLoginExpired, kLeaveLotteryAlertTag, platform::weakSelf(this));
    return;
  }
  if (!agreementTicked()) {
    platform::ui::AlertView::create("", Strings::localized(kAgreementNeeded), Strings::localized("确定"), {})->show();
    return;
  }
  // Without a current period there is nothing to buy into: the order would name no period.
  if (!period()) {
    showLotteryAlert(kNoPeriod);
    return;
  }
  nnnpp_ = false;
  openLotteryPayment(*this, makeBetDic(), platform::weakSelf(this));
}

LotteryOrderSummary ThreeDBuyController::makeBetDic() const {
  LotteryOrderSummary summary;
  summary.lotteryName = paiTh() == kPickThreePaiTh ? "排列三" : "福彩3D";
  summary.issue = period().value_or(std::string());
  summary.betNumSum = t_;
  summary.pursue = threeDNumber(qi_Str_);
  summary.multiple = bei_Str_;
  summary.totalYuan = totalYuan().value_or(0);
  return summary;
}

LotteryBetOrder ThreeDBuyController::buyData() const {
  LotteryBetOrder order;
  order.lotteryId = threeDGame(paiTh()).lotteryId;
  order.play = threeDPlayCode(paiTh(), zuHeNum_);
  order.bets = bets().betText();
  order.totalYuan = threeDTotalYuan(bets().totalCount(), threeDNumber(bei_Str_), threeDNumber(qi_Str_)).value_or(0);
  order.stopAfterWin = zhuiHaoInt_ == 1;
  order.chase = qi_Str_;
  order.multiple = bei_Str_;
  order.period = period().value_or(std::string());
  if (dicFromNotecaseView_) order.payment = *dicFromNotecaseView_;
  return order;
}

void ThreeDBuyController::confirmWithDictionary(const std::vector<platform::net::PostField>& dictionary) {
  // One payment, one order: a hand-back while an order is on its way is not a second order.
  if (stub_) return;
  dicFromNotecaseView_ = dictionary;
  landed();
}

void ThreeDBuyController::showOverlay() {
  removeOverlay();
  if (auto window = AppServices::current().window()) loadingView_ = LoadingView::loadingViewInView4(*window, "加载中...");
}

void ThreeDBuyController::removeOverlay() {
  if (!loadingView_) return;
  loadingView_->removeView();
  loadingView_.reset();
}

void ThreeDBuyController::landed() {
  showOverlay();
  auto& session = StaticVariable::shared();
  const std::weak_ptr<ThreeDBuyController> weak = platform::weakSelf(this);
  stub_ = LotteryOperations::login(session.finalUserName().value_or(""), session.finalPassWord().value_or(""),
                                   session.finalTokenid(), [weak](Reply<LotteryLoginReply> reply) {
                                     if (auto self = weak.lock()) self->loginArrived(std::move(reply));
                                   });
  stub_->setTag(kLoginStubTag);
}

void ThreeDBuyController::loginArrived(Reply<LotteryLoginReply> reply) {
  if (reply.wasCancelled()) return;
  stub_.reset();
  removeOverlay();
  // Nothing was ordered yet: a login that failed in any way only says so, and the payment goes.
  if (!reply.isOk() || !reply.data().accepted()) dicFromNotecaseView_.reset();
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
  if (!session.uid()) session.setUid(login.loginUid);
  // The uid behind the result byte is the one the order and the purchase page carry.
  if (login.accountUid) session.setUid(login.accountUid);
  storeLotteryLogin(login);
  buy();
}

void ThreeDBuyController::buy() {
  if (bets().empty()) {
    dicFromNotecaseView_.reset();
    showLotteryAlert(kNoBetsToBuy);
    return;
  }
  if (!dicFromNotecaseView_ || stub_) return;
  LotteryBetOrder order = buyData();
  // The payment fields go with this order only.
  dicFromNotecaseView_.reset();
  showOverlay();
  const std::weak_ptr<ThreeDBuyController> weak = platform::weakSelf(this);
  stub_ = LotteryOperations::betOrder(order, [weak](Reply<LotteryBetOrderResult> reply) {
    if (auto self = weak.lock()) self->orderArrived(std::move(reply));
  });
}

void ThreeDBuyController::orderArrived(Reply<LotteryBetOrderResult> reply) {
  if (reply.wasCancelled()) return;
  stub_.reset();
  removeOverlay();
  if (reply.isRefused()) {
    showLotteryAlert(kLoginExpired, kLeaveLotteryAlertTag, platform::weakSelf(this));
    return;
  }
  if (reply.isNotSent()) {
    showLotteryAlert(reply.text());
    return;
  }
  if (!reply.isOk()) {
    showOrderUnknown();
    return;
  }
  if (reply.data().placed()) orderPlaced();
  else showLotteryAlert(kOrderFailed);
}

void ThreeDBuyController::showOrderUnknown() {
  auto page = LotteryOrderTimeOut::create();
  if (auto navigation = navigationController()) navigation->push(page, true);
}

void ThreeDBuyController::orderPlaced() {
  openLotteryPurchasePage(*this);
}

void ThreeDBuyController::alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) {
  switch (alert.tag()) {
    case kBackAlertTag:
      if (index != 1) return;
      popBool_ = false;
      bets().clear();
      if (auto navigation = navigationController()) navigation->pop(true);
      return;
    case kClearAlertTag:
      if (index != 1) return;
      bets().clear();
      refreshTotals();
      moneyLabel_->setText("共0注");
      moneyLabel2_->setText("共0元");
      tableView_->reloadData();
      if (auto navigation = navigationController()) navigation->popToRoot(true);
      return;
    case kLeaveLotteryAlertTag:
      leaveLotteryForHostLogin(*this);
      return;
    default:
      return;
  }
}

}  // namespace nvx::lottery::threed
