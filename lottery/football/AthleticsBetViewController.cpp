/*
 * Shows the chosen football matches as bet rows, lets the user set bankers, pass types and the
 * multiple, and places the order. bets_ holds all of these choices; a tap changes it first and
 * then redraws what depends on it. It must be filled before the view loads, since the pass-type
 * panel is laid out once from it. An order runs from remindBuy through the payment page to
 * confirmWithDictionary, then a login, loadData and orderArrived. stub_ is the request under way
 * and blocks a second one; dicFromNotecaseView_ holds the payment fields only until the order is
 * made.
 */
#include "lottery/football/AthleticsBetViewController.h"

#include "core/shell/AppServices.h"
#include "lottery/core/BetListController.h"
#include "lottery/core/BetMenu.h"
#include "lottery/core/LoadingView.h"
#include "lottery/core/LotteryLogin.h"
#include "lottery/core/LotteryOrderJournal.h"
#include "lottery/core/LotteryOrderTimeOut.h"
#include "lottery/core/LotteryWidgets.h"
#include "lottery/core/MStubBase.h"
#include "lottery/core/StaticVariable.h"
#include "lottery/core/XieYiWebViewController.h"
#include "lottery/football/AthleticsBetCell.h"
#include "lottery/football/FootBallModel.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace nvx::lottery::football {

namespace {

using platform::Strings;
using platform::ui::Color;
using platform::ui::Rect;

// The pictures for the three states of a pass type; redrawPassTypes picks among them.
constexpr const char* kAthleticsChosenMark = "jvq_radio_bg_s.png";
constexpr const char* kAthleticsUnchosenMark = "jvq_radio_bg_r.png";
constexpr const char* kAthleticsLockedMark = "check_box_white.png";

std::shared_ptr<platform::ui::Label> athleticsListLabel(Rect frame, const std::string& text, double size, Color color) {
  auto label = platform::ui::Label::create(frame, text);
  label->setFont(platform::ui::Font::system(size));
  label->setTextColor(color);
  label->setBackgroundColor(Color::clear());
  // A label must not take touches: the one showing the multiple lies over the button that opens
  // the picker.
  label->setUserInteractionEnabled(false);
  return label;
}

// The margins are the parts that keep their shape when the picture is stretched. A picture that is
// not found stays an empty optional.
std::optional<platform::ui::Image> athleticsStretched(const char* name, double left, double top) {
  auto picture = platform::ui::Image::named(name);
  if (picture) return picture->stretchable(left, top);
  return picture;
}

// Three rows with one banker read 您共选择了3场比赛，定胆1场.
std::string athleticsCountLine(size_t rows, int32_t bankers) {
  return "您共选择了" + std::to_string(rows) + "场比赛，定胆" + std::to_string(bankers) + "场";
}

}  // namespace

// The overlay is put in the window, not in this controller's view, so it would stay on screen
// after the controller is gone unless it is removed here.
AthleticsBetViewController::~AthleticsBetViewController() {
  if (stub_) stub_->cancel();
  if (loadingView_) loadingView_->removeView();
}

std::shared_ptr<AthleticsBetViewController> AthleticsBetViewController::create() {
  return std::make_shared<AthleticsBetViewController>();
}

// Starts from a new AthleticsBets for the current play, so a second call replaces the earlier
// rows, bankers and pass types instead of adding to them. Null matches and matches with no
// selection are left out.
void AthleticsBetViewController::initBetAgainstInfoArray(const std::vector<std::shared_ptr<FootBallModel>>& matches) {
  bets_ = AthleticsBets(playType_);
  for (const auto& match : matches) {
    if (!match) continue;
    // This play's selection text is made here, before the match's selection is read below.
    if (playType_ == FootBallModel::kWinOrFail) match->setWinOrFailSelectString();
    if (!match->isSelected()) continue;
    // Each row gets two texts: the one shown in the list, inside the model, and the one from
    // getRequestSelectString beside it. Either becomes empty if the match has none.
    bets_.addRow(AthleticsBetModel::initWithMatchNumStr(match->matchNumber(), match->period(), match->homeTeamName(),
                                                        match->letBall(), match->awayTeamName(),
                                                        match->selectString().value_or("")),
                 match->getRequestSelectString().value_or(""));
  }
}

void AthleticsBetViewController::viewDidLoad() {
  setTitle(Strings::localized(kTitle));
  auto root = view();
  addLotteryBackground(*root);
  // The extra height of a tall screen all goes to the table, and everything below it moves down by
  // the same amount. The table ends at 220, or at 308 on a tall screen, and the count line starts
  // 5 points under it.
  const double tall = isTallScreen() ? 88 : 0;
  // The controls belong to views this controller owns, so their actions hold it weakly; a strong
  // reference would keep both alive for good. A tap that arrives after the controller is gone does
  // nothing.
  const std::weak_ptr<AthleticsBetViewController> weak = platform::weakSelf(this);
  auto on = [weak](void (AthleticsBetViewController::*action)()) {
    return [weak, action](platform::ui::Control&) {
      if (auto self = weak.lock()) (self.get()->*action)();
    };
  };
  auto backButton = JVQButtonCreater::backBarButton();
  backButton->addTarget(this, platform::ui::ControlEvent::TouchUpInside, on(&AthleticsBetViewController::back));
  navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withCustomView(backButton));

  lotteryBetTableView_ = platform::ui::TableView::create(Rect{10, 10, 300, 210 + tall});
  lotteryBetTableView_->setBackgroundColor(Color::clear());
  lotteryBetTableView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  lotteryBetTableView_->setDataSource(platform::weakSelf(this));
  lotteryBetTableView_->setDelegate(platform::weakSelf(this));

  // The agreement under the rows: ticked at the start.
  auto footer = platform::ui::View::create(Rect{0, 0, 320, 60});
  footer->setBackgroundColor(Color::clear());
  gxBtn_ = platform::ui::Button::create(Rect{10, 10, 17, 17});
  gxBtn_->setBackgroundImage(platform::ui::Image::named("check_box_unselected.png"));
  gxBtn_->setBackgroundImage(platform::ui::Image::named("check_box_selected.png"), platform::ui::ControlState::Selected);
  gxBtn_->setSelected(true);
  gxBtn_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, on(&AthleticsBetViewController::gouxuan));
  footer->addSubview(gxBtn_);
  const Color lightGrey = Color::gray(2.0 / 3);
  footer->addSubview(athleticsListLabel(Rect{30, 10, 110, 18}, Strings::localized("我已同意并阅读"), 15, lightGrey));
  xyBtn_ = platform::ui::Button::create(Rect{120, 10, 150, 17});
  xyBtn_->setTitle(Strings::localized("《用户服务协议》"));
  xyBtn_->setTitleFont(platform::ui::Font::system(15));
  xyBtn_->setTitleColor(Color{0, 0, 1, 1});
  xyBtn_->setBackgroundColor(Color::clear());
  xyBtn_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, on(&AthleticsBetViewController::xieyi));
  footer->addSubview(xyBtn_);
  auto provider = athleticsListLabel(Rect{10, 20, 280, 36}, Strings::localized("本平台彩票服务由岚峰阁网络科技有限公司提供"), 12,
                                     lightGrey);
  provider->setNumberOfLines(0);
  footer->addSubview(provider);
  lotteryBetTableView_->setTableFooterView(footer);
  root->addSubview(lotteryBetTableView_);

  selectNumLable_ = athleticsListLabel(Rect{0, 225 + tall, 320, 20}, athleticsCountLine(bets_.size(), 0), 14, Color::black());
  selectNumLable_->setTextAlignment(platform::ui::TextAlignment::Center);
  root->addSubview(selectNumLable_);

  auto chuanView = platform::ui::ImageView::create(athleticsStretched("Buy0.png", 10, 10));
  chuanView->setFrame(Rect{5, 250 + tall, 310, 70});
  // The panel has to let touches in, or the pass-type buttons inside it would receive none.
  chuanView->setUserInteractionEnabled(true);
  chuanLayout(*chuanView);
  root->addSubview(chuanView);

  const Color grey = Color::gray(0.4);
  auto multipleButton = platform::ui::Button::create(Rect{10, 326 + tall, 50, 23});
  multipleButton->setBackgroundImage(platform::ui::Image::named("beitou.9.png"));
  multipleButton->setTitle(Strings::localized("倍数"));
  multipleButton->setTitleColor(grey);
  multipleButton->setTitleFont(platform::ui::Font::system(13));
  multipleButton->addTarget(this, platform::ui::ControlEvent::TouchUpInside, on(&AthleticsBetViewController::popPicker));
  root->addSubview(multipleButton);
  auto frame = platform::ui::ImageView::create(platform::ui::Image::named("bet_record_select.9.png"));
  frame->setFrame(Rect{60, 326 + tall, 50, 23});
  root->addSubview(frame);
  // A clear button over the framed value, so that tapping the number opens the same picker as the
  // 倍数 button beside it.
  auto area = platform::ui::Button::create(Rect{60, 326 + tall, 50, 23});
  area->setBackgroundColor(Color::clear());
  area->addTarget(this, platform::ui::ControlEvent::TouchUpInside, on(&AthleticsBetViewController::popPicker));
  root->addSubview(area);
  field_ = athleticsListLabel(Rect{60, 325 + tall, 48, 23}, std::to_string(bets_.multiple()) + "倍", 13, grey);
  field_->setTextAlignment(platform::ui::TextAlignment::Right);
  root->addSubview(field_);

  auto totalBar = platform::ui::ImageView::create(athleticsStretched("background_bluebar_640.png", 2, 1));
  totalBar->setFrame(Rect{0, 357 + tall, 320, 16});
  root->addSubview(totalBar);
  // Starts as zero without asking bets_; moneyCount rewrites it at the first change of a banker, a
  // pass type or the multiple.
  betCountLabel_ = athleticsListLabel(Rect{0, 355 + tall, 320, 18}, "您选择了0注，共0元", 13, Color::white());
  betCountLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
  root->addSubview(betCountLabel_);

  root->addSubview(BetMenu::initWithStyles(1, platform::ui::Point{0, 373 + tall}, this,
                                           on(&AthleticsBetViewController::deleteAll),
                                           on(&AthleticsBetViewController::remindBuy)));
}

// Lays the pass types out four to a row. Index i stands for (i + 2)串1, so index 5 is 7串1 and sits
// at x = 80, y = 38, second in the lower row.
void AthleticsBetViewController::chuanLayout(platform::ui::View& panel) {
  const std::weak_ptr<AthleticsBetViewController> weak = platform::weakSelf(this);
  for (int32_t i = 0; i < bets_.maxChuanNum(); ++i) {
    const double x = i < 4 ? 5 + 75 * i : 5 + 75 * (i - 4);
    const double y = i < 4 ? 8 : 38;
    // A pass type that is not offered is still created, only hidden, so that position i in the
    // three arrays is always pass type i.
    const bool offered = bets_.passTypeOffered(i);
    auto mark = platform::ui::ImageView::create(platform::ui::Image::named(kAthleticsUnchosenMark));
    mark->setFrame(Rect{x, y, 25, 25});
    mark->setHidden(!offered);
    panel.addSubview(mark);
    chuanImageArray_.push_back(mark);
    auto label = athleticsListLabel(Rect{x + 30, y + 2, 50, 20}, std::to_string(i + 2) + "串1", 14, Color::black());
    label->setHidden(!offered);
    panel.addSubview(label);
    chuanLabels_.push_back(label);
    // Over the mark: a tap on it chooses the pass type.
    auto button = platform::ui::Button::create(Rect{x, y, 25, 25});
    button->setBackgroundColor(Color::clear());
    // The tag carries the pass type's index to chuanSelect.
    button->setTag(i);
    button->setHidden(!offered);
    button->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control& c) {
      if (auto self = weak.lock()) self->chuanSelect(c.tag());
    });
    panel.addSubview(button);
    chuanButtons_.push_back(button);
  }
}

// --- rows ------------------------------------------------------------------------------------------

int AthleticsBetViewController::numberOfRows(platform::ui::TableView&, int) { return static_cast<int>(bets_.size()); }

std::shared_ptr<platform::ui::TableViewCell> AthleticsBetViewController::cellForRow(platform::ui::TableView& table,
                                                                                    platform::ui::IndexPath path) {
  auto cell = std::dynamic_pointer_cast<AthleticsBetCell>(table.dequeueReusableCell(AthleticsBetCell::kReuseIdentifier));
  if (!cell) cell = AthleticsBetCell::create();
  // An index outside the rows still gets a cell back, with nothing filled in.
  if (path.row < 0 || static_cast<size_t>(path.row) >= bets_.size()) return cell;
  const auto r = static_cast<size_t>(path.row);
  cell->layoutWithAthleticsBetModel(bets_.row(r));
  cell->danImageView()->setImage(
      platform::ui::Image::named(bets_.isBanker(r) ? AthleticsBetCell::kBankerMark : AthleticsBetCell::kOrdinaryMark));
  cell->danBtn()->setTag(path.row);
  // A reused cell still has the action from its last use. Without this removal one tap would call
  // danSelect twice, and the second toggle would undo the first.
  cell->danBtn()->removeTargets(this);
  const std::weak_ptr<AthleticsBetViewController> weak = platform::weakSelf(this);
  // The row is read from the tag when the tap comes, so it is the one set for the cell's latest
  // use.
  cell->danBtn()->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control& c) {
    if (auto self = weak.lock()) self->danSelect(c.tag());
  });
  return cell;
}

// --- bankers, pass types, multiple ---------------------------------------------------------------

void AthleticsBetViewController::redrawPassTypes() {
  for (int32_t i = 0; i < static_cast<int32_t>(chuanImageArray_.size()); ++i) {
    // Locked is tested before chosen, so a pass type that is both shows the locked mark.
    const char* mark = bets_.passTypeLocked(i)  ? kAthleticsLockedMark
                       : bets_.passTypeChosen(i) ? kAthleticsChosenMark
                                                 : kAthleticsUnchosenMark;
    chuanImageArray_[static_cast<size_t>(i)]->setImage(platform::ui::Image::named(mark));
  }
}

void AthleticsBetViewController::danSelect(int row) {
  // The negative check comes before the cast, which would turn -1 into a huge index. When
  // toggleBanker refuses, nothing has changed and nothing is redrawn.
  if (row < 0 || !bets_.toggleBanker(static_cast<size_t>(row))) return;
  // A banker can lock pass types and change the number of bets, so the marks, both count lines and
  // the rows are all brought up to date.
  redrawPassTypes();
  if (selectNumLable_) selectNumLable_->setText(athleticsCountLine(bets_.size(), bets_.danNum()));
  moneyCount();
  if (lotteryBetTableView_) lotteryBetTableView_->reloadData();
}

void AthleticsBetViewController::chuanSelect(int i) {
  // A pass type the bankers fill is locked: the tap is ignored.
  if (!bets_.togglePassType(i)) return;
  // The rows show nothing of the pass types, so the table needs no reload here.
  redrawPassTypes();
  moneyCount();
}

void AthleticsBetViewController::moneyCount() {
  // There is no label to write to until the view has loaded.
  if (!betCountLabel_) return;
  auto count = bets_.betCount();
  auto total = bets_.totalYuan();
  // Either figure may be absent; it then reads "--", so the user does not take it for zero.
  betCountLabel_->setText("您选择了" + (count ? std::to_string(*count) : std::string("--")) + "注，共" +
                          (total ? std::to_string(*total) : std::string("--")) + "元");
}

void AthleticsBetViewController::popPicker() {
  auto picker = KGPickerView::initWithStyle(0, Strings::localized("选择倍数"), platform::sharedSelf(this));
  std::vector<std::string> rows;
  rows.reserve(kFootballMaxMultiple);
  // Row r of the picker stands for the multiple r + 1. The picker therefore opens at the current
  // multiple minus one, and confirmIndex adds the one back.
  for (int32_t bei = 1; bei <= kFootballMaxMultiple; ++bei) rows.push_back(std::to_string(bei) + "倍");
  picker->setFirstList(std::move(rows));
  picker->showInView(view().get(), bets_.multiple() - 1);
}

void AthleticsBetViewController::confirmIndex(int row) {
  // A multiple that bets_ refuses leaves the old one in force, with the label and the total
  // untouched. Row 4 sets the multiple to 5 and shows 5倍.
  if (!bets_.setMultiple(row + 1)) return;
  datePickerRow_ = row;
  if (field_) field_->setText(std::to_string(row + 1) + "倍");
  moneyCount();
}

void AthleticsBetViewController::gouxuan() {
  if (gxBtn_) gxBtn_->setSelected(!gxBtn_->isSelected());
}

void AthleticsBetViewController::xieyi() { xieYi_ = XieYiWebViewController::present(*this); }

// The common way out for the back button and for the menu's deleteAll. The pass types are cleared
// before the page goes.
void AthleticsBetViewController::leave() {
  bets_.clearPassTypes();
  if (auto navigation = navigationController()) navigation->pop(true);
}

void AthleticsBetViewController::back() { leave(); }

void AthleticsBetViewController::deleteAll() { leave(); }

// --- the order ---------------------------------------------------------------------------------------

void AthleticsBetViewController::remindBuy() {
  // The checks run in a fixed order and stop at the first that fails, so the user sees one alert
  // at a time: the ceiling, the login, the agreement, a pass type, and last a possible repeat.
  // Nothing is sent until all of them have passed.
  if (!bets_.withinCeiling()) {
    AlertManager::alertMessage(kOverCeiling);
    return;
  }
  if (!StaticVariable::shared().uid()) {
    // With no uid there is no one to order for; the alert shown here leads on to the host's login.
    sessionLost();
    return;
  }
  if (!agreementTicked()) {
    AlertManager::alertMessage(kAgreementNeeded);
    return;
  }
  if (!bets_.anyPassTypeChosen()) {
    AlertManager::alertMessage(kNoPassType);
    return;
  }
  // The same bets as an order that may have been placed and paid: a second order only when the
  // user says so.
  if (repeatsOrderInDoubt()) {
    // The answer comes back in alertViewClickedButtonAtIndex under this tag, and only there does
    // the payment go on.
    BetListController::askToRepeatOrderInDoubt(platform::weakSelf(this), kRepeatOrderAlertTag);
    return;
  }
  startPayment();
}

// The payment page receives only a summary of the bets. The order itself is built from bets_
// later, once the payment fields are handed back and the login has succeeded.
void AthleticsBetViewController::startPayment() { openLotteryPayment(*this, makeBetDic(), platform::weakSelf(this)); }

// Compares the order the current choices would make with the one whose outcome is unknown.
// Changing the bets therefore lifts the question, and with no such order it is not asked.
bool AthleticsBetViewController::repeatsOrderInDoubt() const {
  return inDoubt_ && makeData().sameBetsAs(*inDoubt_);
}

LotteryOrderSummary AthleticsBetViewController::makeBetDic() const {
  LotteryOrderSummary summary;
  summary.lotteryName = kFootballLotteryName;
  summary.issue = bets_.firstPeriod();
  // Figures that bets_ cannot give become 0 here, where the line on the page shows "--".
  summary.betNumSum = bets_.betCount().value_or(0);
  summary.multiple = std::to_string(bets_.multiple());
  summary.totalYuan = bets_.totalYuan().value_or(0);
  return summary;
}

// Builds the order from the current choices each time it is called. It serves the comparison in
// repeatsOrderInDoubt as well as the sending, so it must also work while no payment fields are
// held.
LotteryBetOrder AthleticsBetViewController::makeData() const {
  LotteryBetOrder order;
  order.lotteryId = kFootballLotteryId;
  order.play = std::string(FootBallModel::playCode(playType_));
  order.bets = bets_.betsText();
  order.totalYuan = bets_.totalYuan().value_or(0);
  order.stopAfterWin = false;
  order.chase = "0";
  order.multiple = std::to_string(bets_.multiple());
  order.period = bets_.lastPeriod();
  if (dicFromNotecaseView_) order.payment = *dicFromNotecaseView_;
  return order;
}

void AthleticsBetViewController::confirmWithDictionary(const std::vector<platform::net::PostField>& dictionary) {
  // One payment, one order: a hand-back while an order is on its way is not a second order.
  if (stub_) return;
  // The fields wait here while the login runs; loadData will not order without them.
  dicFromNotecaseView_ = dictionary;
  landed();
}

void AthleticsBetViewController::showOverlay() {
  // Takes down an overlay that is still up, so loadingView_ never loses track of one left in the
  // window. Without a window none is shown, and the request goes on all the same.
  removeOverlay();
  if (auto window = AppServices::current().window()) loadingView_ = LoadingView::loadingViewInView4(*window, "加载中...");
}

void AthleticsBetViewController::removeOverlay() {
  if (!loadingView_) return;
  loadingView_->removeView();
  loadingView_.reset();
}

// Logs in afresh before each order, even when a uid is already held. A missing user name or
// password is sent as empty text. Once stub_ is set, a second hand-back of payment fields is
// ignored until the reply arrives.
void AthleticsBetViewController::landed() {
  showOverlay();
  auto& session = StaticVariable::shared();
  const std::weak_ptr<AthleticsBetViewController> weak = platform::weakSelf(this);
  stub_ = LotteryOperations::login(session.finalUserName().value_or(""), session.finalPassWord().value_or(""),
                                   session.finalTokenid(), [weak](Reply<LotteryLoginReply> reply) {
                                     if (auto self = weak.lock()) self->loginArrived(std::move(reply));
                                   });
  stub_->setTag(kLoginStubTag);
}

void AthleticsBetViewController::loginArrived(Reply<LotteryLoginReply> reply) {
  // A cancelled request is no answer: the state stays as it is and no alert appears.
  if (reply.wasCancelled()) return;
  // Has to be cleared before loadData is reached, which does nothing while a request is under way.
  stub_.reset();
  removeOverlay();
  // Nothing was ordered yet: a login that failed in any way only says so, and the payment it
  // would have carried goes.
  if (!reply.isOk() || !reply.data().accepted()) dicFromNotecaseView_.reset();
  // Three kinds of failure are told apart: a refused reply means the session is over and leads to
  // the host's login, another error shows its own text, and a reply that arrived but was not
  // accepted shows the fixed refusal text.
  if (reply.isRefused()) {
    sessionLost();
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
  // loginUid only fills an empty uid. An account uid then replaces whatever is there, and without
  // one a uid already held stays.
  if (!session.uid()) session.setUid(login.loginUid);
  // The uid behind the result byte is the one the order and the purchase page carry.
  if (login.accountUid) session.setUid(login.accountUid);
  storeLotteryLogin(login);
  loadData();
}

void AthleticsBetViewController::loadData() {
  // Goes on only with payment fields in hand and no request under way, so one hand-back cannot
  // lead to two orders.
  if (!dicFromNotecaseView_ || stub_) return;
  // The order must be made before the fields are dropped below, since makeData copies them from
  // there.
  LotteryBetOrder order = makeData();
  // The payment fields go with this order only.
  dicFromNotecaseView_.reset();
  // This copy outlives the request so that orderArrived can keep it if the outcome stays unknown.
  // It holds the bets but not the payment fields.
  sending_ = order;
  sending_->payment.clear();
  showOverlay();
  const std::weak_ptr<AthleticsBetViewController> weak = platform::weakSelf(this);
  // Journaled: a run that ends before the reply is judged shows the time-out page at its next start.
  stub_ = LotteryOrderJournal::betOrder(order, [weak](Reply<LotteryBetOrderResult> reply) {
    if (auto self = weak.lock()) self->orderArrived(std::move(reply));
  });
}

void AthleticsBetViewController::orderArrived(Reply<LotteryBetOrderResult> reply) {
  if (reply.wasCancelled()) return;
  stub_.reset();
  removeOverlay();
  std::optional<LotteryBetOrder> sent = std::move(sending_);
  // A moved-from optional still counts as holding a value, so it is emptied by hand. From here on
  // the sent order lives only in the local variable.
  sending_.reset();
  // A refusal is a clear answer, so the order is not kept as one in doubt.
  if (reply.isRefused()) {
    sessionLost();
    return;
  }
  // No connection was made, or the order's record could not be written: nothing was ordered.
  if (reply.isNotSent()) {
    // An order that was never started explains itself with its own text; otherwise the connection
    // failed and the general network text is shown.
    AlertManager::alertMessage(reply.wasNotStarted() ? reply.text() : kNetworkError);
    return;
  }
  // Sent, and no reply that can be judged: the order may have been placed and paid.
  if (!reply.isOk()) {
    // Remembered so that remindBuy asks before the same bets are ordered again.
    if (sent) inDoubt_ = std::move(sent);
    if (auto navigation = navigationController()) {
      auto page = LotteryOrderTimeOut::create();
      // The journal's record is handed to the time-out page before the page is shown. Without a
      // navigation controller there is no page, and the record is not taken.
      page->holdRecord(PaymentJournal::takeJudged());
      navigation->push(page, true);
    }
    return;
  }
  // A reply that could be judged settles the matter either way: a placed order opens the purchase
  // page, and any other result is reported as a failed payment.
  if (reply.data().placed()) openLotteryPurchasePage(*this);
  else AlertManager::alertMessage(kPaymentFailed);
}

void AthleticsBetViewController::sessionLost() {
  // The tag lets the answer be recognised: closing this alert is what leaves the lottery.
  showLotteryAlert(kLoginExpired, kLeaveLotteryAlertTag, platform::weakSelf(this));
}

// Handles the two alerts that carry a tag. Only button 1 of the repeat question goes on to the
// payment, and any other button drops the order. The session alert leaves for the host's login
// whichever button closes it.
void AthleticsBetViewController::alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) {
  if (alert.tag() == kRepeatOrderAlertTag) {
    if (index == 1) startPayment();
    return;
  }
  if (alert.tag() == kLeaveLotteryAlertTag) leaveLotteryForHostLogin(*this);
}

}  // namespace nvx::lottery::football
