#include "lottery/ssq/ColorBallBuyController.h"

#include <algorithm>

#include "core/shell/AppServices.h"
#include "core/shell/ScreenRegistry.h"
#include "lottery/core/ColorBallBuyTableCell.h"
#include "lottery/core/ColorBallTongYiCell.h"
#include "lottery/core/FBEncryptorAES.h"
#include "lottery/core/LoadingView.h"
#include "lottery/core/LotteryLogin.h"
#include "lottery/core/LotteryPayOrder.h"
#include "lottery/core/LotteryWidgets.h"
#include "lottery/core/MStubBase.h"
#include "lottery/core/StaticVariable.h"
#include "lottery/core/XieYiWebViewController.h"
#include "lottery/core/LotteryOrderTimeOut.h"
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

namespace nvx::lottery::ssq {

namespace {

using platform::Strings;
using platform::ui::Color;
using platform::ui::Rect;


double buyListTall(double y) { return isTallScreen() ? y + 88 : y; }

std::shared_ptr<platform::ui::Label> buyListLabel(Rect frame, const std::string& text, double size, Color color) {
  auto label = platform::ui::Label::create(frame, text);
  label->setFont(platform::ui::Font::system(size));
  label->setTextColor(color);
  label->setBackgroundColor(Color::clear());
  label->setUserInteractionEnabled(false);
  return label;
}

std::optional<platform::ui::Image> buyListPicture(const char* name, double left, double top) {
  auto picture = platform::ui::Image::named(name);
  if (picture) return picture->stretchable(left, top);
  return picture;
}

}  // namespace

ColorBallBuyController::~ColorBallBuyController() {
  if (stub_) stub_->cancel();
  if (loadingView_) loadingView_->removeView();
}

std::shared_ptr<ColorBallBuyController> ColorBallBuyController::create() {
  return std::make_shared<ColorBallBuyController>();
}

std::shared_ptr<ColorBallBets> ColorBallBuyController::bets() const {
  auto screen = picking();
  return screen ? screen->bets() : std::make_shared<ColorBallBets>();
}

void ColorBallBuyController::readOneBetMoney() {
  auto screen = picking();
  oneBetMoney_ = screen && screen->additionalBet() ? 3 : kBetYuan;
}

void ColorBallBuyController::viewDidLoad() {
  zhuiHaoInt_ = 0;
  nnnpp_ = true;
  popBool_ = false;
  readOneBetMoney();
  setTitle(Strings::localized(traits_.title));
  bei_Str_ = "1";
  qi_Str_ = "0";
  t_ = bets()->totalCount();

  auto root = view();
  addLotteryBackground(*root);
  const std::weak_ptr<ColorBallBuyController> weak = platform::weakSelf(this);
  auto on = [weak](void (ColorBallBuyController::*action)()) {
    return [weak, action](platform::ui::Control&) {
      if (auto self = weak.lock()) (self.get()->*action)();
    };
  };
  auto back = JVQButtonCreater::backBarButton();
  back->addTarget(this, platform::ui::ControlEvent::TouchUpInside, on(&ColorBallBuyController::popT));
  navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withCustomView(back));

  const Color grey = Color::gray(0.4);
  auto empty = platform::ui::View::create(Rect{10, 48, 300, 200});
  empty->setBackgroundColor(Color::clear());
  auto emptyEdge = platform::ui::ImageView::create(platform::ui::Image::named("dfd-1_17_03.png"));
  emptyEdge->setFrame(Rect{0, 8, 299, 8});
  empty->addSubview(emptyEdge);
  empty->addSubview(buyListLabel(Rect{30, 20, 200, 20}, Strings::localized("您尚未投注"), 15, grey));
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
    void (ColorBallBuyController::*action)();
  };
  for (const TopButton& b : {TopButton{"增加普通投注", "145x25-1.png", 15, &ColorBallBuyController::popTo},
                             TopButton{"增加机选号码", "145x25-2.png", 160, &ColorBallBuyController::randomChoiceOne}}) {
    auto button = platform::ui::Button::create(Rect{b.x, 10, 145, 25});
    button->setBackgroundImage(platform::ui::Image::named(b.picture));
    button->setTitle(Strings::localized(b.title));
    button->setTitleFont(platform::ui::Font::system(15));
    button->addTarget(this, platform::ui::ControlEvent::TouchUpInside, on(b.action));
    root->addSubview(button);
  }

  auto totalBar = platform::ui::ImageView::create(buyListPicture("background_bluebar_640.png", 7, 2));
  totalBar->setFrame(Rect{0, buyListTall(355), 320, 18});
  root->addSubview(totalBar);
  moneyLabel_ = buyListLabel(Rect{10, buyListTall(355), 150, 18}, "", 13, Color::white());
  moneyLabel_->setTextAlignment(platform::ui::TextAlignment::Right);
  root->addSubview(moneyLabel_);
  moneyLabel2_ = buyListLabel(Rect{160, buyListTall(355), 150, 18}, "", 13, Color{1, 0, 0, 1});
  root->addSubview(moneyLabel2_);

  auto settingsBar = platform::ui::ImageView::create(buyListPicture("background_bluebar_640.png", 2, 21));
  settingsBar->setFrame(Rect{0, buyListTall(314), 320, 40});
  root->addSubview(settingsBar);
  for (const auto& [title, x] : {std::pair<const char*, double>{"倍数", 10}, {"追号", 115}}) {
    auto button = platform::ui::Button::create(Rect{x, buyListTall(329), 45, 23});
    button->setBackgroundImage(platform::ui::Image::named("beitou.9.png"));
    button->setTitle(Strings::localized(title));
    button->setTitleColor(grey);
    button->setTitleFont(platform::ui::Font::system(13));
    button->addTarget(this, platform::ui::ControlEvent::TouchUpInside, on(&ColorBallBuyController::popPicker));
    root->addSubview(button);
    auto area = platform::ui::Button::create(Rect{x + 45, buyListTall(329), 50, 23});
    area->setBackgroundColor(Color::clear());
    area->addTarget(this, platform::ui::ControlEvent::TouchUpInside, on(&ColorBallBuyController::popPicker));
    root->addSubview(area);
    auto frame = platform::ui::ImageView::create(platform::ui::Image::named("bet_record_select.9.png"));
    frame->setFrame(Rect{x + 45, buyListTall(329), 45, 23});
    frame->setUserInteractionEnabled(false);
    root->addSubview(frame);
  }
  field_ = buyListLabel(Rect{50, buyListTall(329), 48, 23}, "1倍", 13, grey);
  field_->setTextAlignment(platform::ui::TextAlignment::Right);
  root->addSubview(field_);
  fieldZhui_ = buyListLabel(Rect{155, buyListTall(330), 48, 20}, "0期", 13, grey);
  fieldZhui_->setTextAlignment(platform::ui::TextAlignment::Right);
  root->addSubview(fieldZhui_);
  root->addSubview(buyListLabel(Rect{215, buyListTall(327), 65, 23}, Strings::localized("中奖后停追"), 13, Color::white()));
  button_ = platform::ui::Button::create(Rect{283, buyListTall(329), 20, 20});
  button_->setBackgroundImage(platform::ui::Image::named("check_box_unselected.png"));
  button_->setBackgroundImage(platform::ui::Image::named("check_box_selected.png"), platform::ui::ControlState::Selected);
  button_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, on(&ColorBallBuyController::chooseBox));
  root->addSubview(button_);

  const double toolY = buyListTall(372);
  auto toolbar = platform::ui::Toolbar::create(Rect{0, toolY, 320, 44});
  toolbar->setBarStyle(platform::ui::BarStyle::Black);
  toolbar->setTintColor(kLotteryBarTint);
  root->addSubview(toolbar);
  const double half = root->frame().width / 2;
  struct BottomArea {
    const char* picture;
    const char* text;
    double x;
    void (ColorBallBuyController::*action)();
  };
  for (const BottomArea& a : {BottomArea{"shuangseqiu_delete.png", "清空列表", 0, &ColorBallBuyController::deleteAll},
                              BottomArea{"shuangseqiu_queren.png", "确认购买", half, &ColorBallBuyController::addRedBlue}}) {
    auto area = platform::ui::Button::create(Rect{a.x, toolY, half, 44});
    area->setBackgroundColor(Color::clear());
    area->addTarget(this, platform::ui::ControlEvent::TouchUpInside, on(a.action));
    auto icon = platform::ui::Button::create(Rect{35, 12, 20, 25});
    icon->setImage(platform::ui::Image::named(a.picture));
    icon->addTarget(this, platform::ui::ControlEvent::TouchUpInside, on(a.action));
    area->addSubview(icon);
    area->addSubview(buyListLabel(Rect{65, 12, 60, 25}, Strings::localized(a.text), 15, Color::white()));
    root->addSubview(area);
  }

  pickerView_ = platform::ui::View::create(Rect{0, buyListTall(416), 320, 220});
  pickerView_->setBackgroundColor(Color::white());
  for (const auto& [title, x] : {std::pair<const char*, double>{"倍投", 0}, {"追号", 160}}) {
    auto label = buyListLabel(Rect{x, 48, 160, 20}, Strings::localized(title), 15, Color::black());
    label->setTextAlignment(platform::ui::TextAlignment::Center);
    pickerView_->addSubview(label);
    auto arrow = platform::ui::ImageView::create(platform::ui::Image::named("little_sanjiao.png"));
    arrow->setFrame(Rect{x + 75, 72, 10, 10});
    pickerView_->addSubview(arrow);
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
  auto pickerTitle = buyListLabel(Rect{0, 0, 320, 44}, Strings::localized("倍数追号设置"), 17, Color::white());
  pickerTitle->setTextAlignment(platform::ui::TextAlignment::Center);
  pickerView_->addSubview(pickerTitle);
  picker_ = platform::ui::PickerView::create(Rect{0, 90, 320, 180});
  picker_->setShowsSelectionIndicator(true);
  picker_->setDataSource(platform::weakSelf(this));
  picker_->setDelegate(platform::weakSelf(this));
  pickerView_->addSubview(picker_);
  root->addSubview(pickerView_);
}

void ColorBallBuyController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  if (nnnpp_) {
    field_->setText("1倍");
    fieldZhui_->setText("0期");
    bei_Str_ = "1";
    qi_Str_ = "0";
  }
  readOneBetMoney();
  refreshTotals();
  popBool_P_ = false;
  tableView_->reloadData();
  nnnpp_ = true;
}

// --- totals ----------------------------------------------------------------------------------------

std::optional<int64_t> ColorBallBuyController::totalYuan() const {
  return colorBallTotalYuan(t_, leadingInteger(bei_Str_), leadingInteger(qi_Str_), oneBetMoney_);
}

void ColorBallBuyController::suanZhuShu() { t_ = bets()->totalCount(); }

void ColorBallBuyController::refreshTotals() {
  suanZhuShu();
  if (!moneyLabel_) return;
  moneyLabel_->setText("共" + std::to_string(t_) + "注,");
  auto total = totalYuan();
  moneyLabel2_->setText("共" + (total ? std::to_string(*total) : std::string("--")) + "元");
}

// --- rows ------------------------------------------------------------------------------------------

int ColorBallBuyController::numberOfRows(platform::ui::TableView&, int) {
  const auto n = static_cast<int>(bets()->size());
  return n == 0 ? 0 : n + 1;
}

std::shared_ptr<platform::ui::TableViewCell> ColorBallBuyController::cellForRow(platform::ui::TableView& table,
                                                                                platform::ui::IndexPath path) {
  auto list = bets();
  const auto n = static_cast<int>(list->size());
  const std::weak_ptr<ColorBallBuyController> weak = platform::weakSelf(this);
  if (path.row >= n) {
    // The agreement row: ticked again whenever the table reloads.
    auto cell = std::dynamic_pointer_cast<ColorBallTongYiCell>(table.dequeueReusableCell(ColorBallTongYiCell::kReuseIdentifier));
    if (!cell) cell = ColorBallTongYiCell::create();
    gxBtn_ = cell->configure(
        this, [weak] { if (auto self = weak.lock()) self->gouxuan(); },
        [weak] { if (auto self = weak.lock()) self->xieyi(); });
    return cell;
  }
  auto cell = dequeueBetRow(table);
  // A reused row comes back disarmed.
  if (cell->isArmed()) cell->bian();
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
  const auto i = static_cast<size_t>(n - 1 - path.row);
  cell->redLabel()->setText(list->red_array[i]);
  cell->blueLabel()->setText(list->blue_array[i]);
  cell->zhuShuLabel()->setText(list->zhuShu_array[i] + "注");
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

std::shared_ptr<ColorBallBuyTableCell> ColorBallBuyController::dequeueBetRow(platform::ui::TableView& table) {
  auto cell = std::dynamic_pointer_cast<ColorBallBuyTableCell>(table.dequeueReusableCell(ColorBallBuyTableCell::kReuseIdentifier));
  return cell ? cell : ColorBallBuyTableCell::create();
}

void ColorBallBuyController::didSelectRow(platform::ui::TableView&, platform::ui::IndexPath path) {
  auto list = bets();
  const auto n = static_cast<int>(list->size());
  if (path.row < 0 || path.row >= n) return;
  const auto i = static_cast<size_t>(n - 1 - path.row);
  choiceBall_Str_ = list->red_array[i];
  choiceBall_StrBlue_ = list->blue_array[i];
  changing_ = static_cast<int32_t>(i);
  popBool_ = true;
  popBool_P_ = true;
  handBackToPicking();
}

void ColorBallBuyController::deleteCell(int row) {
  auto list = bets();
  const auto n = static_cast<int>(list->size());
  if (row < 0 || row >= n) return;
  list->remove(static_cast<size_t>(n - 1 - row));
  refreshTotals();
  tableView_->reloadData();
}

// --- controls --------------------------------------------------------------------------------------

void ColorBallBuyController::handBackToPicking() {
  if (auto screen = picking()) screen->takeBackBuyList(platform::sharedSelf(this));
  if (auto navigation = navigationController()) navigation->pop(true);
}

void ColorBallBuyController::popTo() {
  DataStatistics::sharedDataStatistics().stepRecord("JVQ001_6");
  popBool_ = !bets()->empty();
  handBackToPicking();
}

void ColorBallBuyController::randomChoiceOne() {
  DataStatistics::sharedDataStatistics().stepRecord("JVQ001_5");
  const TwoZoneGame& game = traits_.game;
  const std::string red = twoDigitJoined(FBEncryptorAES::randomNumbersWithQuantity(game.minFront, game.frontBalls, 1));
  const std::string blue = twoDigitJoined(FBEncryptorAES::randomNumbersWithQuantity(game.minBack, game.backBalls, 1));
  bets()->append(red, blue, "1", kSingleBet);
  refreshTotals();
  tableView_->reloadData();
}

void ColorBallBuyController::deleteAll() {
  if (bets()->empty()) {
    showLotteryAlert("投注列表无投注信息");
    return;
  }
  auto alert = platform::ui::AlertView::create(Strings::localized("您确定要清空投注列表么？"), "", Strings::localized("取消"),
                                               {Strings::localized("确定")});
  alert->setTag(kClearAlertTag);
  alert->setDelegate(platform::weakSelf(this));
  alert->show();
}

void ColorBallBuyController::popT() {
  if (bets()->empty()) {
    popBool_ = false;
    if (auto navigation = navigationController()) navigation->pop(true);
    return;
  }
  auto alert = platform::ui::AlertView::create(Strings::localized("您确定退出投注么？一旦退出，您的投注将被清空"), "",
                                               Strings::localized("取消"), {Strings::localized("确定")});
  alert->setTag(kBackAlertTag);
  alert->setDelegate(platform::weakSelf(this));
  alert->show();
}

int32_t ColorBallBuyController::chaseRows() const {
  const int32_t rows = picking() ? picking()->zhuiQiShu() : 0;
  // No answer yet (or a count that is no count): one row, no chase.
  return std::clamp<int32_t>(rows, 1, kMaxChaseRows);
}

void ColorBallBuyController::popPicker() {
  rowBei_ = std::clamp<int>(static_cast<int>(leadingInteger(bei_Str_)) - 1, 0, 998);
  rowQi_ = std::clamp<int>(static_cast<int>(leadingInteger(qi_Str_)), 0, chaseRows() - 1);
  picker_->reloadAllComponents();
  picker_->selectRow(rowBei_, 0, true);
  picker_->selectRow(rowQi_, 1, true);
  slidePicker(true);
}

void ColorBallBuyController::slidePicker(bool up) {
  const double top = up ? buyListTall(416) - 220 - 52 : buyListTall(416);
  auto panel = pickerView_;
  platform::ui::animate(0.3, [panel, top, up] { panel->setFrame(Rect{0, top, 320, up ? 258.0 : 220.0}); });
}

void ColorBallBuyController::OK() {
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

void ColorBallBuyController::cancel() { slidePicker(false); }

void ColorBallBuyController::chooseBox() {
  button_->setSelected(!button_->isSelected());
  zhuiHaoInt_ = button_->isSelected() ? 1 : 0;
}

void ColorBallBuyController::xieyi() {
  xieYi_ = XieYiWebViewController::present(*this);
  ownAgreementPage(*xieYi_);
}

void ColorBallBuyController::ownAgreementPage(XieYiWebViewController& page) { page.setColorBuy(platform::weakSelf(this)); }

void ColorBallBuyController::gouxuan() {
  if (gxBtn_) gxBtn_->setSelected(!gxBtn_->isSelected());
}

int ColorBallBuyController::numberOfRows(platform::ui::PickerView&, int component) {
  return component == 0 ? 999 : chaseRows();
}

std::optional<std::string> ColorBallBuyController::titleForRow(platform::ui::PickerView&, int row, int component) {
  return component == 0 ? std::to_string(row + 1) + "倍" : std::to_string(row) + "期";
}

void ColorBallBuyController::didSelectRow(platform::ui::PickerView&, int row, int component) {
  if (component == 0) rowBei_ = row;
  else rowQi_ = row;
}

// --- the order ---------------------------------------------------------------------------------------

void ColorBallBuyController::addRedBlue() {
  suanZhuShu();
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
  if (!agreementTicked() || bets()->empty()) {
    AlertManager::alertMessage(kAgreementNeeded);
    return;
  }
  // Without a current period there is nothing to buy into: the order would name no period.
  auto screen = picking();
  if (!screen || !screen->caiQiShu() || screen->caiQiShu()->empty()) {
    showLotteryAlert(kNoPeriod);
    return;
  }
  nnnpp_ = false;
  openLotteryPayment(*this, makeBetDic(), platform::weakSelf(this));
}

LotteryOrderSummary ColorBallBuyController::makeBetDic() const {
  LotteryOrderSummary summary;
  summary.lotteryName = traits_.lotteryName;
  auto screen = picking();
  summary.issue = screen && screen->caiQiShu() ? *screen->caiQiShu() : std::string();
  summary.betNumSum = t_;
  summary.pursue = leadingInteger(qi_Str_);
  summary.multiple = bei_Str_;
  summary.totalYuan = totalYuan().value_or(0);
  return summary;
}

LotteryBetOrder ColorBallBuyController::buyData() const {
  LotteryBetOrder order;
  order.lotteryId = traits_.lotteryId;
  auto screen = picking();
  // The play: "02" for the additional bet, read as the order is made.
  order.play = screen && screen->additionalBet() ? "02" : "01";
  order.bets = bets()->betText();
  order.totalYuan = totalYuan().value_or(0);
  order.stopAfterWin = zhuiHaoInt_ == 1;
  order.chase = qi_Str_;
  order.multiple = bei_Str_;
  order.period = screen && screen->caiQiShu() ? *screen->caiQiShu() : std::string();
  if (dicFromNotecaseView_) order.payment = *dicFromNotecaseView_;
  return order;
}

void ColorBallBuyController::confirmWithDictionary(const std::vector<platform::net::PostField>& dictionary) {
  // One payment, one order: a hand-back while an order is on its way is not a second order.
  if (stub_) return;
  dicFromNotecaseView_ = dictionary;
  landed();
}

void ColorBallBuyController::showOverlay() {
  removeOverlay();
  if (auto window = AppServices::current().window()) loadingView_ = LoadingView::loadingViewInView4(*window, "加载中...");
}

void ColorBallBuyController::removeOverlay() {
  if (!loadingView_) return;
  loadingView_->removeView();
  loadingView_.reset();
}

void ColorBallBuyController::landed() {
  showOverlay();
  auto& session = StaticVariable::shared();
  const std::weak_ptr<ColorBallBuyController> weak = platform::weakSelf(this);
  stub_ = LotteryOperations::login(session.finalUserName().value_or(""), session.finalPassWord().value_or(""),
                                   session.finalTokenid(), [weak](Reply<LotteryLoginReply> reply) {
                                     if (auto self = weak.lock()) self->loginArrived(std::move(reply));
                                   });
  stub_->setTag(kLoginStubTag);
}

void ColorBallBuyController::loginArrived(Reply<LotteryLoginReply> reply) {
  if (reply.wasCancelled()) return;
  stub_.reset();
  removeOverlay();
  if (reply.isRefused()) {
    dicFromNotecaseView_.reset();
    showLotteryAlert(kLoginExpired, kLeaveLotteryAlertTag, platform::weakSelf(this));
    return;
  }
  // Nothing was ordered yet: a login that failed in any way only says so.
  if (!reply.isOk()) {
    dicFromNotecaseView_.reset();
    showLotteryAlert(reply.text());
    return;
  }
  const LotteryLoginReply& login = reply.data();
  if (!login.accepted()) {
    dicFromNotecaseView_.reset();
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

void ColorBallBuyController::buy() {
  uid_ = StaticVariable::shared().uid();
  if (bets()->empty()) {
    showLotteryAlert(kNoBetsToBuy);
    return;
  }
  if (!dicFromNotecaseView_ || stub_) return;
  LotteryBetOrder order = buyData();
  // The payment fields go with this order only.
  dicFromNotecaseView_.reset();
  showOverlay();
  const std::weak_ptr<ColorBallBuyController> weak = platform::weakSelf(this);
  stub_ = LotteryOperations::betOrder(order, [weak](Reply<LotteryBetOrderResult> reply) {
    if (auto self = weak.lock()) self->orderArrived(std::move(reply));
  });
}

void ColorBallBuyController::orderArrived(Reply<LotteryBetOrderResult> reply) {
  if (reply.wasCancelled()) return;
  stub_.reset();
  removeOverlay();
  if (reply.isRefused()) {
    if (traits_.refusedOrderLeaves) showLotteryAlert(kLoginExpired, kLeaveLotteryAlertTag, platform::weakSelf(this));
    else showLotteryAlert(kOrderRefused);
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

void ColorBallBuyController::showOrderUnknown() {
  auto page = LotteryOrderTimeOut::create();
  if (auto navigation = navigationController()) navigation->push(page, true);
}

void ColorBallBuyController::orderPlaced() { openLotteryPurchasePage(*this); }

void ColorBallBuyController::alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) {
  switch (alert.tag()) {
    case kBackAlertTag:
      if (index != 1) return;
      popBool_ = false;
      bets()->clear();
      if (auto navigation = navigationController()) navigation->pop(true);
      return;
    case kClearAlertTag:
      if (index != 1) return;
      bets()->clear();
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

}  // namespace nvx::lottery::ssq
