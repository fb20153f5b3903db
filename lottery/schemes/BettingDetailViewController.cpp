/*
 * Builds the bet detail screen empty, asks for the scheme a moment later and fills the cards from
 * the reply. viewDidLoad creates the cards; loadData sends the request; requestFinishedNew sorts
 * out cancelled, refused and failed replies, and showScheme fills the common fields before handing
 * over to the number-game or the sports layout. Both layouts move the cards that viewDidLoad
 * placed, so they rely on it having run. Buying again runs from buyAgains through the alert's
 * answer to the pay screen, and its hand-back ends in buyTurn; the amount is read from the label
 * on each of these steps.
 */
#include "lottery/schemes/BettingDetailViewController.h"

#include <cstdio>

#include "core/text/TextNumber.h"
#include "lottery/core/JVQButtonCreater.h"
#include "lottery/core/LoadingView.h"
#include "lottery/core/LotteryModel.h"
#include "lottery/core/LotteryOperations.h"
#include "lottery/core/LotteryPayOrder.h"
#include "lottery/core/LotteryServerConfig.h"
#include "lottery/core/LotteryWidgets.h"
#include "lottery/core/MStubBase.h"
#include "lottery/core/MakeInterface.h"
#include "lottery/core/StaticVariable.h"
#include "lottery/schemes/AllSchemeViewController.h"
#include "lottery/schemes/FormerAwardCell.h"
#include "lottery/schemes/SchemeCell.h"
#include "lottery/schemes/SchemeDetailTexts.h"
#include "lottery/schemes/SchemeRowParts.h"
#include "net/DataStatistics.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"

namespace nvx::lottery::schemes {

namespace {

using platform::Strings;
using platform::ui::Color;
using platform::ui::Rect;

// The difference between the two screen heights, 504 - 416, by which the number game's scroll
// content grows on a tall screen.
constexpr double kTallExtra = 88;

double screenHeight() { return isTallScreen() ? 504 : 416; }

std::shared_ptr<platform::ui::Label> detailLabel(platform::ui::View& parent, Rect frame, std::string text = {}) {
  auto label = platform::ui::Label::create(frame, std::move(text));
  label->setFont(platform::ui::Font::system(14));
  label->setBackgroundColor(Color::clear());
  parent.addSubview(label);
  return label;
}

// A row of the cards: a caption and the empty value label beside it, both the factory's bet-detail
// labels.
std::shared_ptr<platform::ui::Label> captioned(platform::ui::View& parent, double x, double y, const char* caption,
                                               double captionWidth, double valueWidth) {
  // The value starts where the caption ends: at x 20 with a caption 60 wide, the value begins at
  // 80. Only the value label is returned, since the caption never changes.
  auto label = MakeInterface::labelOrderDetailWithFrame(Rect{x, y, captionWidth, 20});
  label->setText(Strings::localized(caption));
  parent.addSubview(label);
  auto value = MakeInterface::labelOrderDetailWithFrame(Rect{x + captionWidth, y, valueWidth, 20});
  parent.addSubview(value);
  return value;
}

// On top of what parent shows, or at that place among its subviews.
std::shared_ptr<platform::ui::ImageView> picture(platform::ui::View& parent, const char* name, Rect frame,
                                                 bool stretched = false, std::optional<size_t> at = std::nullopt) {
  // A picture that cannot be found still yields a view with its frame, so the positions in the
  // parent stay the same. Stretching is from the middle of the image.
  auto image = platform::ui::Image::named(name);
  if (image && stretched) image = image->stretchable(image->size.width / 2, image->size.height / 2);
  auto view = platform::ui::ImageView::create(image);
  view->setFrame(frame);
  view->setUserInteractionEnabled(false);
  if (at) {
    parent.insertSubview(view, *at);
  } else {
    parent.addSubview(view);
  }
  return view;
}

// The panel's backing: the strip along its top and the body under it, behind what the panel
// shows.
void backPanel(platform::ui::View& panel, const char* body, Rect bodyFrame) {
  // Inserted at places 0 and 1, the two pictures push whatever the panel already holds to place 2
  // and up. That lets the captions be added in viewDidLoad and the backing only once the panel's
  // height is known.
  picture(panel, "dfd-1_17_01.png", Rect{-3, 0, 305, 8}, true, 0);
  picture(panel, body, bodyFrame, true, 1);
}

// Milliseconds to "YYYY-MM-DD HH:MM". The integer division drops the rest of a second:
// "1704067200999" becomes 1704067200 seconds.
std::string betTimeText(const std::string& ms) {
  const int64_t seconds = text::integerValue(ms) / 1000;
  const auto fields = platform::calendar::components(platform::WallTime(std::chrono::seconds(seconds)));
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", fields.year, fields.month, fields.day, fields.hour,
                fields.minute);
  return text;
}

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again: "2*1,3*1" becomes "2串1,3串1". The searched text must not be empty, as an
// empty one is found at every position and the loop would not end.
std::string replaced(std::string text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

}  // namespace

// Covers a screen that is released without back() having run; after back() the overlay is already
// gone and the stub is merely cancelled once more.
BettingDetailViewController::~BettingDetailViewController() {
  if (stub_) stub_->cancel();
  if (loadingView_) loadingView_->removeView();
}

// Creates every card at the position it has when "再买一遍" is shown. The value labels start empty and
// stay so after a failed request.
void BettingDetailViewController::viewDidLoad() {
  auto root = view();
  addLotteryBackground(*root);
  // The buttons belong to this screen's views, so their handlers hold it weakly; a strong
  // reference would keep the screen alive through its own buttons.
  const std::weak_ptr<BettingDetailViewController> weak = platform::weakSelf(this);
  auto backButton = JVQButtonCreater::backBarButton();
  backButton->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->back();
  });
  navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withCustomView(backButton));

  // The scroll view sits inside a view of its own so that showSports can lift all cards out of the
  // root in one piece and make them the table's header.
  contentView_ = platform::ui::View::create(Rect{0, 0, 320, screenHeight()});
  contentView_->setBackgroundColor(Color::clear());
  root->addSubview(contentView_);
  mainScrollView_ = platform::ui::ScrollView::create(Rect{0, 0, 320, screenHeight()});
  mainScrollView_->setContentSize({320, 480});
  contentView_->addSubview(mainScrollView_);
  auto& scroll = *mainScrollView_;

  picture(scroll, "catchNumDetail_zhaitiao.png", Rect{10, 10, 300, 65});
  userLabel_ = captioned(scroll, 20, 15, "发起人:", 60, 220);
  bonusTotalLabel_ = captioned(scroll, 20, 45, "中奖金额:", 70, 75);
  bonusCountLabel_ = captioned(scroll, 165, 45, "中奖次数:", 70, 70);

  picture(scroll, "catchNumDetail_kuantiao.png", Rect{10, 85, 300, 158});
  programAmountLabel_ = captioned(scroll, 20, 92, "方案金额:", 70, 75);
  playTypeLabel_ = captioned(scroll, 165, 92, "玩法:", 40, 100);
  itemLabel_ = captioned(scroll, 20, 114, "　　注数:", 70, 75);
  multipleLabel_ = captioned(scroll, 165, 114, "倍数:", 40, 100);
  buyTypeLabel_ = captioned(scroll, 20, 136, "购买方式:", 70, 210);
  programIdLabel_ = captioned(scroll, 20, 158, "方案编号:", 70, 210);
  createTimeLabel_ = captioned(scroll, 20, 180, "下注时间:", 70, 210);

  buyAgainBtn_ = platform::ui::Button::create(Rect{10, 250, 300, 30}, platform::ui::ButtonType::RoundedRect);
  buyAgainBtn_->setTitle(Strings::localized("再买一遍"));
  buyAgainBtn_->setTitleFont(platform::ui::Font::system(16));
  // Hidden until showScheme knows that the game can be bought again, so no tap can come before
  // there is an amount and a lottery id.
  buyAgainBtn_->setHidden(true);
  buyAgainBtn_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->buyAgains();
  });
  scroll.addSubview(buyAgainBtn_);

  programStateView_ = platform::ui::View::create(Rect{10, 288, 300, 65});
  picture(*programStateView_, "catchNumDetail_zhaitiao.png", Rect{0, 0, 300, 65});
  orderStatusLabel_ = captioned(*programStateView_, 10, 5, "方案状态:", 70, 75);
  bonusStatusLabel_ = captioned(*programStateView_, 155, 5, "中奖情况:", 70, 70);
  bonusAmountLabel_ = captioned(*programStateView_, 10, 35, "总奖金(税后):", 100, 180);
  scroll.addSubview(programStateView_);

  // The height of 65 holds only until the reply: both layouts set this panel's frame anew and put
  // its backing in.
  programContentView_ = platform::ui::View::create(Rect{10, 365, 300, 65});
  programContentView_->setBackgroundColor(Color::clear());
  programContentLabel_ = captioned(*programContentView_, 10, 5, "方案内容:", 70, 120);
  programAllBtn_ = platform::ui::Button::create(Rect{220, 3, 70, 25});
  programAllBtn_->setTitle(Strings::localized("查看全部"));
  programAllBtn_->setTitleColor(Color{0, 0, 1, 1});
  programAllBtn_->setTitleFont(platform::ui::Font::system(15));
  programAllBtn_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->pushAllScheme();
  });
  programContentView_->addSubview(programAllBtn_);
  scroll.addSubview(programContentView_);

  issueInfoView_ = platform::ui::View::create(Rect{10, 426, 300, 25});
  issueInfoView_->setBackgroundColor(Color::clear());
  issueLabel_ = detailLabel(*issueInfoView_, Rect{10, 0, 280, 25});
  scroll.addSubview(issueInfoView_);

  // The screen may be left within this tenth of a second; the weak reference then finds nothing
  // and no request is sent.
  platform::dispatchAfter(platform::secs(0.1), [weak] {
    if (auto self = weak.lock()) self->loadData();
  });
}

void BettingDetailViewController::loadData() {
  // The stub is kept after the reply, whether it succeeded or not, so one screen object sends a
  // single request. Trying again after a failure means opening the screen anew.
  if (stub_) return;  // asked for once
  removeOverlay();
  loadingView_ = LoadingView::loadingViewInView3(*view(), "加载中...");
  const std::weak_ptr<BettingDetailViewController> weak = platform::weakSelf(this);
  stub_ = LotteryOperations::schemeDetail(StaticVariable::shared().uid(), programsOrderId_,
                                          [weak](Reply<LotterySchemeDetail> reply) {
                                            if (auto self = weak.lock()) self->requestFinishedNew(std::move(reply));
                                          });
}

void BettingDetailViewController::removeOverlay() {
  if (loadingView_) loadingView_->removeView();
  loadingView_.reset();
}

// The order of the checks matters. A cancelled reply comes first because the user has left and
// must see no alert. The overlay goes next, for every other outcome. A refusal is looked at before
// the general failure, which would otherwise show it as a timeout.
void BettingDetailViewController::requestFinishedNew(Reply<LotterySchemeDetail> reply) {
  if (reply.wasCancelled()) return;
  removeOverlay();
  if (reply.isRefused()) {
    // The tag keeps this alert apart from the purchase confirmation, which reports to the same
    // delegate; closing it does nothing further.
    showLotteryAlert(LotteryOperations::kRefusedText, kRefusedAlertTag, platform::weakSelf(this));
    return;
  }
  if (!reply.isOk()) {
    // No answer, or one that ends before the scheme does: nothing of it is shown.
    showLotteryAlert(LotteryOperations::kTimeoutText);
    return;
  }
  showScheme(reply.data());
}

void BettingDetailViewController::showScheme(const LotterySchemeDetail& scheme) {
  // The ids are stored first because the lookup below, both layouts, buying again and the list of
  // all bets read them from the fields and not from the reply.
  lotteryId_ = scheme.lotteryId;
  playId_ = scheme.playId;
  userLabel_->setText(scheme.initiator);
  bonusTotalLabel_->setText(scheme.bonusTotal);
  bonusCountLabel_->setText(scheme.bonusCount);
  programAmountLabel_->setText(scheme.amount);
  playTypeLabel_->setText(scheme.playName);
  itemLabel_->setText(scheme.betCount);
  multipleLabel_->setText(scheme.multiple);
  buyTypeLabel_->setText(buyTypeText(scheme.buyType));
  programIdLabel_->setText(scheme.programId);
  createTimeLabel_->setText(betTimeText(scheme.createTime));
  orderStatusLabel_->setText(orderStateText(scheme.orderState));
  bonusStatusLabel_->setText(bonusStateText(scheme.bonusState));
  bonusAmountLabel_->setText(scheme.bonusAmount);

  // A lottery id that is not in the table of games gives no title and no "再买一遍"; the fields above
  // are shown all the same.
  const SchemeGame* game = schemeGameOf(lotteryId_);
  if (game) setTitle(localizedFormat(game->titleFormat, {scheme.issue}));
  const bool buyAgain = game && game->buyAgain;
  buyAgainBtn_->setHidden(!buyAgain);
  // Stays empty when the hall does not know the game; the confirmation then reads "期次:期" and the
  // purchase can still go on.
  dangqianqicishu_.clear();
  if (buyAgain) {
    // The issue on sale now, as far as the hall knows the game.
    if (auto model = StaticVariable::shared().currentLotteryWithLotteryStyle(game->style)) {
      dangqianqicishu_ = model->currentPeriod().value_or("");
    }
  }
  // The button's visibility is settled by now, and showNumberGame depends on that: it reads it
  // back to place the cards.
  if (LotterySchemeDetail::isSportsLottery(lotteryId_)) showSports(scheme);
  else showNumberGame(scheme);
}

void BettingDetailViewController::showNumberGame(const LotterySchemeDetail& scheme) {
  issueLabel_->setText(localizedFormat("当前开奖号码(%@期)", {scheme.issue}));
  // Bets are joined by "a", so "01,02,03,04,05,06#07a03,09,12,20,25,30#11" gives two entries and
  // the count "2条". A scheme without bets gives an empty list, which also makes "查看全部" do nothing.
  numberArray_ = scheme.bets ? componentsOf(*scheme.bets, "a") : std::vector<std::string>{};
  winNumber_ = scheme.winNumber;
  programContentLabel_->setText(localizedFormat("%i条", {std::to_string(numberArray_.size())}));

  // With the button shown, the state card stays at 288 and the content panel at 365. Without it
  // both move up into the free room, to 253 and 325.
  double y = 365;
  if (buyAgainBtn_->isHidden()) {
    programStateView_->setFrame(Rect{10, 253, 300, 65});
    y = 325;
  }
  const std::string first = numberArray_.empty() ? scheme.bets.value_or("") : numberArray_.front();
  // The row's own height and a margin of 10. Everything below is derived from h: a row of 78 gives
  // 88, a panel 108 high, and an issue panel that starts at 365 + 88 + 25 = 478.
  const double h = SchemeCell::heightWithLotteryId(lotteryId_, first) + 10;
  programContentView_->setFrame(Rect{10, y, 300, h + 20});
  backPanel(*programContentView_, "dfd-1_17_03.png", Rect{-3, 8, 305, h + 10});
  // The cell is added after the backing and begins at 27, under the line with the caption and the
  // count.
  schemeCell_ = SchemeCell::create();
  schemeCell_->setFrame(Rect{10, 27, 290, h});
  schemeCell_->layoutWithLotteryId(lotteryId_, playId_, first, winNumber_, false);
  programContentView_->addSubview(schemeCell_);

  const bool drawn = isDrawn(scheme.bonusState);
  // A drawn issue needs room for its numbers, and lottery "300" needs 97 instead of 70; an undrawn
  // one only shows a sentence and takes 60.
  const double H = drawn ? (lotteryId_ == "300" ? 97 : 70) : 60;
  issueInfoView_->setFrame(Rect{10, y + h + 25, 300, H});
  backPanel(*issueInfoView_, "dfd-1_17_03.png", Rect{-3, 8, 305, H});
  if (drawn) {
    formerAwardCell_ = FormerAwardCell::create();
    formerAwardCell_->setFrame(Rect{10, 10, 290, H});
    formerAwardCell_->layoutWithNoTableWithLotteryId(lotteryId_, winNumber_, "");
    issueInfoView_->addSubview(formerAwardCell_);
  } else {
    auto notDrawn = detailLabel(*issueInfoView_, Rect{10, 33, 250, 20}, Strings::localized("当期未开奖"));
    notDrawn->setFont(platform::ui::Font::system(18));
    notDrawn->setTextColor(Color::black());
    notDrawn->setTextAlignment(platform::ui::TextAlignment::Center);
  }
  // The issue line stays above what was added to the panel.
  issueInfoView_->addSubview(issueLabel_);
  // For h 88 and H 70 with the button shown this is 365 + 88 + 70 + 40 = 563, and 651 on a tall
  // screen.
  mainScrollView_->setContentSize({320, y + h + H + 40 + (isTallScreen() ? kTallExtra : 0)});
}

void BettingDetailViewController::showSports(const LotterySchemeDetail& scheme) {
  // Overrides what showScheme decided, so a sports scheme never offers buying again, whatever the
  // table of games says.
  buyAgainBtn_->setHidden(true);
  issueInfoView_->setHidden(true);
  programAllBtn_->setHidden(true);
  const bool drawn = isDrawn(scheme.bonusState);
  // Replaces the bare amount showScheme put there: "12.5" becomes "12.5元", and before the draw no
  // amount is shown at all.
  bonusAmountLabel_->setText(drawn ? localizedFormat("%@元", {scheme.bonusAmount}) : Strings::localized("未开奖"));
  passTypeLabel_ = detailLabel(*programContentView_, Rect{10, 30, 280, 20}, replaced(scheme.passType, "*", "串"));
  passTypeLabel_->setFont(platform::ui::Font::system(13));
  athleticsArray_.clear();
  // The drawn flag goes into each match, so that an undrawn scheme's rows carry an empty result,
  // which the cell shows as "vs" and "-".
  for (const auto& match : scheme.matches) athleticsArray_.push_back(athleticsMatchOf(match, playId_, drawn));

  // 380 is where the content panel ends, 325 + 55, so that the first match row follows directly
  // below it. Change one of these and the other must follow.
  contentView_->setFrame(Rect{0, 0, 320, 380});
  programStateView_->setFrame(Rect{10, 253, 300, 65});
  programContentView_->setFrame(Rect{10, 325, 300, 55});
  backPanel(*programContentView_, "dfd-1_17_02.png", Rect{3, 8, 293, 47});

  tableView_ = platform::ui::TableView::create(Rect{0, 0, 320, screenHeight()});
  tableView_->setBackgroundColor(Color::clear());
  tableView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  tableView_->setDataSource(platform::weakSelf(this));
  tableView_->setDelegate(platform::weakSelf(this));
  view()->addSubview(tableView_);
  // The cards leave the root before the table takes them as its header, and their own scroll view
  // stops scrolling, so that cards and rows move together in the table.
  contentView_->removeFromSuperview();
  tableView_->setTableHeaderView(contentView_);
  mainScrollView_->setScrollEnabled(false);
  // The last part of the panel's frame: the match rows bring their own sides, and the footer
  // closes them at the bottom.
  auto footer = platform::ui::View::create(Rect{0, 0, 320, 12});
  footer->setBackgroundColor(Color::clear());
  picture(*footer, "dfd-1_17_03.png", Rect{7, 0, 305, 12}, true);
  tableView_->setTableFooterView(footer);
  tableView_->reloadData();
}

std::shared_ptr<platform::ui::TableViewCell> BettingDetailViewController::cellForRow(platform::ui::TableView&,
                                                                                     platform::ui::IndexPath path) {
  // A new cell for every row, with no reuse, so no state of another match can remain in it. The
  // index is within range because numberOfRows reports the size of the same list.
  auto cell = AthleticsSchemeCell::create();
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  cell->layoutWithSchemeDic(athleticsArray_.at(static_cast<size_t>(path.row)));
  return cell;
}

std::optional<double> BettingDetailViewController::heightForRow(platform::ui::TableView&, platform::ui::IndexPath path) {
  // Must agree with what layoutWithSchemeDic fills; both come from the cell class, so a new line
  // in the row is changed there and not here.
  return AthleticsSchemeCell::heightFor(athleticsArray_.at(static_cast<size_t>(path.row)));
}

void BettingDetailViewController::buyAgains() {
  // Counted before any check: a tap that ends in the bad-amount alert or in "取消" is a step as
  // well.
  DataStatistics::sharedDataStatistics().stepRecord(std::string(kBuyAgainStep));
  if (!schemeAmountFen(programAmountLabel_->text())) {
    // An amount that is no sum of yuan cannot be paid again.
    showLotteryAlert(kBadAmountPrompt);
    return;
  }
  auto alert = platform::ui::AlertView::create(
      Strings::localized("确认购买当前方案"),
      localizedFormat("期次:%@期\n金额:￥%@", {dangqianqicishu_, programAmountLabel_->text()}),
      Strings::localized("取消"), {Strings::localized("确定")});
  alert->setTag(kBuyAgainAlertTag);
  alert->setDelegate(platform::weakSelf(this));
  alert->show();
}

// Button 0 is "取消" and 1 is "确定". The tag test drops the answers to the refusal alert.
void BettingDetailViewController::alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) {
  if (alert.tag() != kBuyAgainAlertTag || index != 1) return;
  // Parsed again from the label, which is what the user confirmed: "2.00" gives 200 fen and "2.5"
  // gives 250. Without a valid sum no payment is opened.
  const auto fen = schemeAmountFen(programAmountLabel_->text());
  if (!fen) return;
  LotteryPayment payment;
  const auto model = LotteryModel::initWithLotteryId(lotteryId_);
  // The rows describe the new purchase, so the issue is the one on sale now and not the scheme's
  // own, while bet count and multiple are the old scheme's.
  payment.rows = {{"彩种名称", model->lotteryName().value_or("")},
                  {"期次", dangqianqicishu_},
                  {"注数", itemLabel_->text()},
                  {"追号期数", "0"},
                  {"倍投数", multipleLabel_->text()}};
  payment.amountFen = *fen;
  awaitingHandBack_ = openLotteryPayment(*this, payment, platform::weakSelf(this));
}

void BettingDetailViewController::confirmWithDictionary(const std::vector<platform::net::PostField>&) {
  // The signed wallet fields are the repeat-buy page's business, not this screen's: dropped.
  if (!awaitingHandBack_) return;
  // Cleared before the page opens, so that a second hand-back of the same payment finds nothing to
  // do; the next confirmation sets it again.
  awaitingHandBack_ = false;
  buyTurn();
}

// The amount goes into the address as the label's text, "2.5" staying "2.5", and not as the fen
// paid. Missing user ids become an empty value.
void BettingDetailViewController::buyTurn() {
  platform::ui::Application::shared().openURL(
      LotteryServerConfig::current().pageAddress(repeatBuyPath(StaticVariable::shared().uid().value_or(""),
                                                               programsOrderId_, programAmountLabel_->text())));
}

void BettingDetailViewController::pushAllScheme() {
  // Empty before the reply, for a scheme without bets and for a sports scheme.
  if (numberArray_.empty()) return;
  auto all = AllSchemeViewController::create();
  // The list is given its bets and ids before it is pushed, so they are in place when its view is
  // first built.
  all->setSchemeArray(numberArray_);
  all->setLotteryId(lotteryId_);
  all->setPlayId(playId_);
  all->setWinNumber(winNumber_);
  if (auto navigation = navigationController()) navigation->push(all, true);
}

void BettingDetailViewController::back() {
  // Cancelling makes the reply arrive as cancelled at most, and requestFinishedNew returns on that
  // before it touches the overlay. The overlay is therefore removed here.
  if (stub_) stub_->cancel();
  removeOverlay();
  if (auto navigation = navigationController()) navigation->pop(true);
}

}  // namespace nvx::lottery::schemes
