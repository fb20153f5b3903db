/*
 * Shows one chase plan with its first bet and first issue, and leads on to the full lists of both.
 * viewDidLoad builds empty labels and tables, and shortly afterwards loadData asks for the plan;
 * requestFinishedNew reports failures and passes a good answer to show, which fills the labels,
 * refills the issue lists and moves the lower part down by the bet's height. The list object is
 * shared with the see-all screen, which calls refreshCatchNumberData after a cancel so that both
 * show the new state. The issue row is drawn by one cell class for both screens, with a cancel
 * button on the see-all screen only.
 */
#include "lottery/schemes/CatchNumDetailViewController.h"

#include <cmath>
#include <string_view>

#include "core/text/TextNumber.h"
#include "lottery/core/LoadingView.h"
#include "lottery/core/LotteryOperations.h"
#include "lottery/core/LotteryWidgets.h"
#include "lottery/core/MStubBase.h"
#include "lottery/core/StaticVariable.h"
#include "lottery/schemes/AllSchemeViewController.h"
#include "lottery/schemes/CatchNumDetailSeeAllViewController.h"
#include "lottery/schemes/ChaseTexts.h"
#include "lottery/schemes/SchemeCell.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"

namespace nvx::lottery::schemes {

namespace {

using platform::Strings;
using platform::ui::Color;
using platform::ui::Rect;

constexpr Color kChaseGrey = Color::gray(0.4);
constexpr Color kChaseBlue = Color::rgb255(0, 0, 255);
constexpr Color kChaseRed = Color::rgb255(255, 0, 0);
constexpr platform::ui::Font kChaseValueFont = platform::ui::Font::system(15);

// The cards stand 10 points apart: the first ends at 75 and the next starts at 85, that one ends
// at 243 and the last starts at 253. addPair places its lines from the card's top, so moving a
// card moves its texts.
constexpr Rect kInitiatorCard{10, 10, 300, 65};
constexpr Rect kPlanCard{10, 85, 300, 158};
constexpr Rect kStateCard{10, 253, 300, 65};

// Empty parts are kept and the result has at least one element: "1,2," gives "1", "2" and "", and
// an empty text gives one empty string. show() relies on this when it takes the first bet.
std::vector<std::string> splitAt(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, from)) {
    parts.push_back(text.substr(from, at - from));
    from = at + 1;
  }
  parts.push_back(text.substr(from));
  return parts;
}

// The games whose drawn numbers are split at '#' into red and blue balls.
bool hasBlueArea(const std::string& lotteryId) { return lotteryId == "001" || lotteryId == "113" || lotteryId == "004"; }

std::string chaseStateText(const std::string& code) {
  static constexpr const char* kStates[] = {"进行中", "已经完成", "异常停追", "中奖停追"};
  // The code is used as an array index, so anything but a single digit from 0 to 3 is turned away
  // first. "2" gives "异常停追"; "10" and the empty code give an empty text.
  if (code.size() != 1 || code[0] < '0' || code[0] > '3') return {};
  return kStates[code[0] - '0'];
}

std::shared_ptr<platform::ui::Label> chaseLabel(Rect frame, const std::string& text, platform::ui::Font font,
                                                std::optional<Color> colour = std::nullopt) {
  auto label = platform::ui::Label::create(frame, text);
  label->setFont(font);
  label->setBackgroundColor(Color::clear());
  // Without a colour the label keeps its own default.
  if (colour) label->setTextColor(*colour);
  return label;
}

std::shared_ptr<platform::ui::ImageView> chaseStrip(const char* picture, Rect frame) {
  auto strip = platform::ui::ImageView::create(platform::ui::Image::named(picture));
  strip->setFrame(frame);
  return strip;
}

}  // namespace

// --- the per-issue lists ---

std::string ChaseIssueLists::saleStateText(const std::string& code) {
  // The first text is more than display: showIssue compares it with "未开售" to decide on the cancel
  // button, so a change of wording must be made in both places.
  static constexpr const char* kSaleStates[] = {"未开售", "在售", "暂停", "结期"};
  if (code.size() != 1 || code[0] < '0' || code[0] > '3') return {};
  return kSaleStates[code[0] - '0'];
}

void ChaseIssueLists::refill(const std::vector<LotteryChaseIssue>& issues) {
  // The seven lists are parallel: one index means the same issue in each, so they are emptied and
  // filled together. A list missing here would keep old entries and shift against the others. The
  // object is refilled in place because the see-all screen holds the same one.
  for (auto* list : {&fangAnBianHao, &QiHao, &kaiJiangHaoMa, &zhongJiangJinE, &qiCiZhuangTai, &fanganZTArr, &fadanZTArr}) {
    list->clear();
  }
  for (const auto& issue : issues) {
    fangAnBianHao.push_back(issue.programId);
    QiHao.push_back(issue.period);
    // An empty number and "_" both become "-", the one mark by which showIssue knows that nothing
    // has been drawn yet.
    kaiJiangHaoMa.push_back(issue.drawNumbers.empty() || issue.drawNumbers == "_" ? "-" : issue.drawNumbers);
    zhongJiangJinE.push_back(issue.prize);
    qiCiZhuangTai.push_back(saleStateText(issue.saleState));
    fanganZTArr.push_back(issue.orderState);
    fadanZTArr.push_back(issue.dispatchState);
  }
}

// --- the issue row ---

ZhuiHaoLieBiaoGongTongCell::ZhuiHaoLieBiaoGongTongCell()
    : TableViewCell(platform::ui::TableViewCellStyle::Default, kReuseIdentifier) {
  setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  panel_ = platform::ui::View::create(Rect{0, 0, 287, 50});
  contentView()->addSubview(panel_);
  // The upper line holds period and prize. State text, cancel button and balls share the lower
  // line, and showIssue puts either the state or the balls there.
  kaiJiangQiHaoLabel_ = chaseLabel({15, 5, 180, 18}, "", kChaseValueFont, kChaseGrey);
  jiangJinLable_ = chaseLabel({196, 5, 130, 18}, "", kChaseValueFont, kChaseGrey);
  qiCiZhuangTaiLabel_ = chaseLabel({56, 30, 200, 18}, "", platform::ui::Font::system(16), kChaseGrey);
  CXBtn_ = platform::ui::Button::create(Rect{200, 25, 60, 27}, platform::ui::ButtonType::RoundedRect);
  CXBtn_->setTitle(Strings::localized("撤销"));
  // Only a starting value; the see-all screen replaces it with the row number when the button is
  // shown.
  CXBtn_->setTag(kCancelTag);
  // Hidden until showIssue finds an issue that can be cancelled.
  CXBtn_->setHidden(true);
  for (const auto& view : std::initializer_list<std::shared_ptr<platform::ui::View>>{
           kaiJiangQiHaoLabel_, jiangJinLable_, qiCiZhuangTaiLabel_, CXBtn_}) {
    panel_->addSubview(view);
  }
}

double ZhuiHaoLieBiaoGongTongCell::ballX(const std::string& lotteryId, const std::string& color, size_t i) {
  const double step = 23.0 * static_cast<double>(i);
  // Blue balls start where the reds end, with reds 23 points apart from 20. Six reds for "001"
  // would put the next at 158, so blue stands at 160; seven for "004" lead to 181, hence 182; five
  // for "113" lead to 135, hence 137, and its second blue ball is at 161. The index is ignored for
  // "001" and "004", which have one blue ball.
  if (color == "blue") {
    if (lotteryId == "004") return 182;
    if (lotteryId == "001") return 160;
    if (lotteryId == "113") return 137 + 24.0 * static_cast<double>(i);
  }
  const bool digits = lotteryId == "108" || lotteryId == "109" || lotteryId == "002";
  // These three games start 10 points further right: their third ball is at 76, that of the others
  // at 66.
  return (digits ? 30 : 20) + step;
}

void ZhuiHaoLieBiaoGongTongCell::showIssue(const ChaseIssueLists& lists, size_t i, const std::string& lotteryId,
                                           bool cancellable) {
  // The balls of an earlier issue are removed first, as creatBall only adds and they would lie
  // under the new ones.
  for (const auto& ball : balls_) ball->removeFromSuperview();
  balls_.clear();
  qiCiZhuangTaiLabel_->setText("");
  CXBtn_->setHidden(true);
  // Tested after the reset, so that an index past the lists leaves neither balls nor a button
  // behind.
  if (i >= lists.size()) return;
  kaiJiangQiHaoLabel_->setText("开奖号码(" + lists.QiHao[i] + "期)");
  jiangJinLable_->setText("奖金 ¥ " + lists.zhongJiangJinE[i]);
  const std::string& order = lists.fanganZTArr[i];
  const std::string& drawn = lists.kaiJiangHaoMa[i];
  // The two cancelled states come before the draw, so a cancelled issue says so even when its
  // numbers are known.
  if (order == "4") {
    qiCiZhuangTaiLabel_->setText("系统取消");
  } else if (order == "6") {
    qiCiZhuangTaiLabel_->setText("用户撤销");
  } else if (drawn == "-") {
    qiCiZhuangTaiLabel_->setText(lists.qiCiZhuangTai[i]);
    // All of these must hold for the button: the issue not yet on sale, order state "-1" or "0",
    // dispatch state "0", and a caller that allows cancelling. An order state of "1" hides it even
    // before the sale.
    const bool open = lists.qiCiZhuangTai[i] == "未开售" && (order == "-1" || order == "0") && lists.fadanZTArr[i] == "0";
    CXBtn_->setHidden(!(cancellable && open));
  } else if (hasBlueArea(lotteryId)) {
    const size_t hash = drawn.find('#');
    // "01,02#03" gives the red part "01,02" and the blue part "03". Without a '#' the position is
    // npos, substr takes the whole text, and all balls are red.
    panDuanShiFouYouDouHao(drawn.substr(0, hash), "red", lotteryId);
    if (hash != std::string::npos) panDuanShiFouYouDouHao(drawn.substr(hash + 1), "blue", lotteryId);
  } else {
    panDuanShiFouYouDouHao(drawn, "red", lotteryId);
  }
}

void ZhuiHaoLieBiaoGongTongCell::panDuanShiFouYouDouHao(const std::string& number, const std::string& color,
                                                        const std::string& lotteryId) {
  // Colour and game are stored before creatBall runs, since it reads both from the members to
  // choose picture and position.
  allBall_ = number;
  ballColor_ = color;
  caiZhong_ = lotteryId;
  // A comma decides first, for every game. Without one, "1#2#3" becomes three balls for "108" and
  // "109", while any other number, such as a lone blue "03", is a single ball.
  if (number.find(',') != std::string::npos) {
    creatBall(splitAt(number, ','));
  } else if (lotteryId == "108" || lotteryId == "109") {
    creatBall(splitAt(number, '#'));
  } else {
    creatBall({number});
  }
}

// Called once for the reds and once for the blues of an issue. The index starts at 0 each time,
// which is why ballX needs the colour, and balls_ collects both groups so that showIssue can
// remove them together.
void ZhuiHaoLieBiaoGongTongCell::creatBall(const std::vector<std::string>& numbers) {
  const bool blue = ballColor_ == "blue";
  for (size_t i = 0; i < numbers.size(); ++i) {
    auto ball = platform::ui::ImageView::create(platform::ui::Image::named(blue ? "ball_blue.png" : "red_ball.png"));
    ball->setFrame({ballX(caiZhong_, ballColor_, i), 30, 22, 25});
    auto digits = chaseLabel({0, 0, 22, 25}, numbers[i], kChaseValueFont, Color::white());
    digits->setTextAlignment(platform::ui::TextAlignment::Center);
    ball->addSubview(digits);
    panel_->addSubview(ball);
    balls_.push_back(ball);
  }
}

// --- the plan ---

CatchNumDetailViewController::CatchNumDetailViewController(std::string programId)
    : request_fangAnBianHao_(std::move(programId)) {}

CatchNumDetailViewController::~CatchNumDetailViewController() {
  // Cancels a read still under way; its callback holds the screen weakly and could do nothing with
  // the answer anyway.
  if (stub_) stub_->cancel();
  if (loadingView_) loadingView_->removeView();
}

std::shared_ptr<platform::ui::Label> CatchNumDetailViewController::addPair(Rect card, int line, const char* caption,
                                                                         std::optional<Color> captionColour) {
  const double y = card.y + 4 + 20 * line;
  scrollView_->addSubview(chaseLabel({card.x + 10, y, 115, 18}, Strings::localized(caption), kChaseValueFont, captionColour));
  auto value = chaseLabel({card.x + 125, y, 170, 18}, "", kChaseValueFont);
  scrollView_->addSubview(value);
  // The label is filed under the caption as written in the code, not its translation, so that
  // value() finds it in any language.
  values_.emplace_back(caption, value);
  return value;
}

// An unknown caption gives null, and show() uses the result unchecked. The captions there must
// match those in viewDidLoad to the character, including the space before the colon that
// "总奖金（税后）:" does not have.
std::shared_ptr<platform::ui::Label> CatchNumDetailViewController::value(const std::string& caption) const {
  for (const auto& [name, label] : values_) {
    if (name == caption) return label;
  }
  return nullptr;
}

void CatchNumDetailViewController::viewDidLoad() {
  auto root = view();
  addLotteryBackground(*root);
  // The closures are kept by controls inside this screen's own view; a strong pointer in them
  // would keep the screen alive for good.
  const std::weak_ptr<CatchNumDetailViewController> weak = platform::weakSelf(this);
  auto backButton = JVQButtonCreater::backBarButton();
  backButton->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->back();
  });
  navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withCustomView(backButton));

  scrollView_ = platform::ui::ScrollView::create({0, 0, 320, isTallScreen() ? 504.0 : 416.0});
  scrollView_->setContentSize({320, 500});
  root->addSubview(scrollView_);
  for (const auto& [card, picture] : {std::pair{kInitiatorCard, "catchNumDetail_zhaitiao.png"},
                                      std::pair{kPlanCard, "catchNumDetail_kuantiao.png"},
                                      std::pair{kStateCard, "catchNumDetail_zhaitiao.png"}}) {
    scrollView_->addSubview(chaseStrip(picture, card));
  }
  addPair(kInitiatorCard, 0, "发起人 :");
  addPair(kInitiatorCard, 1, "中奖总额 :");
  addPair(kInitiatorCard, 2, "中奖次数 :");
  // The place in this list sets the line on the card, from 0 for the amount to 6 for the bet time.
  for (int line = 0; const char* caption : {"方案金额 :", "玩法 :", "注数 :", "倍数 :", "购买方式 :", "方案编号 :", "下注时间 :"}) {
    addPair(kPlanCard, line++, caption);
  }
  addPair(kStateCard, 0, "追号状态 :")->setTextColor(kChaseBlue);
  addPair(kStateCard, 1, "总奖金（税后）:", kChaseBlue)->setTextColor(kChaseRed);

  // Builds a white strip with caption, count and a button for the full list. The count label is
  // handed back through the reference, so show() can fill it later, and the tag tells the tap
  // handler which list to open.
  auto bar = [this, weak](double y, const char* caption, int tag, std::shared_ptr<platform::ui::Label>& count) {
    auto strip = platform::ui::View::create(Rect{17, y, 287, 20});
    strip->setBackgroundColor(Color::white());
    strip->addSubview(chaseLabel({5, 1, 90, 18}, Strings::localized(caption), kChaseValueFont));
    count = chaseLabel({95, 1, 100, 18}, "", kChaseValueFont);
    strip->addSubview(count);
    auto seeAll = platform::ui::Button::create(Rect{217, 0, 70, 20});
    seeAll->setTitle(Strings::localized("查看全部"));
    seeAll->setTitleColor(kChaseBlue);
    seeAll->setTag(tag);
    seeAll->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak, tag](platform::ui::Control&) {
      if (auto self = weak.lock()) self->pushChaKanQuanBuViewContrller(tag);
    });
    strip->addSubview(seeAll);
    return strip;
  };
  auto table = [this](Rect frame) {
    auto made = platform::ui::TableView::create(frame);
    made->setBackgroundColor(Color::white());
    made->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
    made->setDataSource(platform::weakSelf(this));
    made->setDelegate(platform::weakSelf(this));
    return made;
  };
  scrollView_->addSubview(chaseStrip("dfd-1_17_01.png", {8, 328, 305, 8}));
  scrollView_->addSubview(bar(336, "方案内容 :", kBetsTag, betCountLabel_));
  contentTable_ = table({17, 356, 287, 45});
  scrollView_->addSubview(contentTable_);
  // These views are placed as if the bet table above had no height: the first starts at 356, the
  // table's own top. tiaoZhengFrame adds the height and goes by position, so their order must
  // match its list of offsets.
  belowContent_ = {chaseStrip("dfd-1_17_03.png", {8, 356, 304, 8}), chaseStrip("dfd-1_17_01.png", {8, 366, 305, 8}),
                   bar(374, "追号列表 :", kIssuesTag, issueCountLabel_)};
  chaseTable_ = table({17, 394, 287, 60});
  belowContent_.push_back(chaseTable_);
  belowContent_.push_back(chaseStrip("dfd-1_17_03.png", {8, 454, 304, 8}));
  for (const auto& below : belowContent_) scrollView_->addSubview(below);

  // The overlay lies inside the scroll view, which is kept still until requestFinishedNew takes
  // the overlay away.
  scrollView_->setScrollEnabled(false);
  loadingView_ = LoadingView::loadingViewInView3(*scrollView_, "加载中...");
  // The request leaves 0.1 seconds later; the weak pointer covers a screen that is closed within
  // that time.
  platform::dispatchAfter(platform::secs(0.1), [weak] {
    if (auto self = weak.lock()) self->loadData();
  });
}

void CatchNumDetailViewController::loadData() {
  // A newer load carries the plan as it is now: an older answer still on its way is not waited for.
  if (stub_) stub_->cancel();
  const std::weak_ptr<CatchNumDetailViewController> weak = platform::weakSelf(this);
  stub_ = LotteryOperations::chasePlan(StaticVariable::shared().uid(), request_fangAnBianHao_,
                                       [weak](Reply<LotteryChasePlan> reply) {
                                         if (auto self = weak.lock()) self->requestFinishedNew(std::move(reply));
                                       });
}

void CatchNumDetailViewController::refreshCatchNumberData() {
  loadData();
  // Tells show() to redraw the see-all table too, once the new plan is in.
  refresh_ = true;
}

void CatchNumDetailViewController::requestFinishedNew(Reply<LotteryChasePlan> reply) {
  // Either back() or a newer load ended this request. Returning before the overlay is touched
  // leaves it up for the newer load.
  if (reply.wasCancelled()) return;
  if (scrollView_) scrollView_->setScrollEnabled(true);
  if (loadingView_) {
    loadingView_->removeView();
    loadingView_.reset();
  }
  // Two kinds of failure: a request that did not succeed gets a text chosen by its reply, one that
  // succeeded without an answer in it counts as refused. In both cases the plan already on screen
  // stays.
  if (!reply.isOk()) {
    AlertManager::alertMessage(chaseFailureText(reply, kChasePlanTimeout));
    return;
  }
  if (!reply.data().answered()) {
    AlertManager::alertMessage(kChaseRefused);
    return;
  }
  show(reply.data());
}

void CatchNumDetailViewController::show(const LotteryChasePlan& plan) {
  // From here on the plan counts as loaded: while this value is unset, the bet cell stays empty
  // and the see-all buttons do nothing.
  whichColorSeed_ = plan.lotteryId;
  wanFaBianMaStr_ = plan.playCode;
  fangAnNeiRongStr_ = plan.content;
  value("方案编号 :")->setText(plan.programId);
  value("玩法 :")->setText(plan.playName);
  value("下注时间 :")->setText(chaseMinute(plan.betTime));
  value("发起人 :")->setText(plan.initiator);
  value("方案金额 :")->setText(plan.amount);
  value("注数 :")->setText(plan.betCount);
  value("倍数 :")->setText(plan.multiple);
  value("购买方式 :")->setText("追号 ");
  // An unknown code gives an empty text, and the label then keeps what it showed before.
  if (auto state = chaseStateText(plan.chaseState); !state.empty()) value("追号状态 :")->setText(state);
  value("总奖金（税后）:")->setText(plan.afterTaxPrize + "元");
  value("中奖总额 :")->setText(plan.initiatorWinnings);
  value("中奖次数 :")->setText(plan.initiatorWins);
  // Bets are joined with the letter 'a'. Two bets make the count " 2条", and an empty content still
  // counts as one.
  fangAnNeiRong_ = splitAt(fangAnNeiRongStr_, 'a');
  betCountLabel_->setText(" " + std::to_string(fangAnNeiRong_.size()) + "条");
  issueCountLabel_->setText(plan.issueCount + "条");
  // Filled before either table is reloaded, since their cells read the lists directly.
  lists_->refill(plan.issues);

  // front() has an element even for empty content, because splitAt returns at least one part.
  const std::string firstBet = fangAnNeiRong_.front();
  // The height is kept in a member because heightForRow returns it; it has to be set before the
  // reload, or the row would have the previous plan's height.
  contentHeight_ = SchemeCell::heightWithLotteryId(plan.lotteryId, firstBet);
  auto frame = contentTable_->frame();
  frame.height = contentHeight_;
  contentTable_->setFrame(frame);
  tiaoZhengFrame(static_cast<int>(contentHeight_));
  contentTable_->reloadData();
  chaseTable_->reloadData();
  if (refresh_) {
    // The see-all screen is held weakly and may be closed by now, and its table is null until its
    // view has loaded.
    if (auto seeAll = seeAllVc_.lock(); seeAll && seeAll->seeAllTableView()) seeAll->seeAllTableView()->reloadData();
  }
}

// Adds the height to fixed starting places and not to the current frames, so calling it after
// every load does not push the views further down. A height of 45 puts them at 401, 411, 419, 439
// and 499, and the content becomes 545 high.
void CatchNumDetailViewController::tiaoZhengFrame(int height) {
  scrollView_->setContentSize({320, 500.0 + height});
  const double ys[] = {356, 366, 374, 394, 454};
  // Both limits are needed: with a view added or removed, the loop stays within the shorter of the
  // two lists.
  for (size_t i = 0; i < belowContent_.size() && i < std::size(ys); ++i) {
    auto frame = belowContent_[i]->frame();
    frame.y = ys[i] + height;
    belowContent_[i]->setFrame(frame);
  }
}

std::shared_ptr<platform::ui::TableViewCell> CatchNumDetailViewController::cellForRow(platform::ui::TableView& table,
                                                                                      platform::ui::IndexPath) {
  // One data source serves both tables, told apart by address.
  if (&table == contentTable_.get()) {
    auto cell = SchemeCell::create("");
    cell->setLeftOffset(true);
    // A table may ask for its cell before the plan has arrived; it then gets an empty one.
    if (whichColorSeed_ && !fangAnNeiRong_.empty()) {
      cell->layoutWithLotteryId(*whichColorSeed_, wanFaBianMaStr_, fangAnNeiRong_.front(), "", false);
    }
    return cell;
  }
  // Before the first answer, or for a plan without issues, there is no entry 0 to show.
  if (lists_->size() == 0) {
    auto blank = std::make_shared<platform::ui::TableViewCell>(platform::ui::TableViewCellStyle::Default, "");
    blank->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
    return blank;
  }
  auto cell = std::make_shared<ZhuiHaoLieBiaoGongTongCell>();
  // This screen shows the first issue only, and never with a cancel button, since cancelling
  // belongs to the see-all screen.
  cell->showIssue(*lists_, 0, whichColorSeed_.value_or(""), false);
  return cell;
}

std::optional<double> CatchNumDetailViewController::heightForRow(platform::ui::TableView& table, platform::ui::IndexPath) {
  if (&table == contentTable_.get()) return contentHeight_;
  // As high as the issue table's frame, so its one row fills it.
  return 60;
}

void CatchNumDetailViewController::pushChaKanQuanBuViewContrller(int tag) {
  if (!whichColorSeed_) return;
  if (tag == kIssuesTag) {
    pushSeeAllViewController("two");
    return;
  }
  // Any tag other than the issues' opens the bets. They are split again from the stored content,
  // all of them this time.
  auto bets = AllSchemeViewController::create();
  bets->setSchemeArray(splitAt(fangAnNeiRongStr_, 'a'));
  bets->setLotteryId(*whichColorSeed_);
  bets->setPlayId(wanFaBianMaStr_);
  bets->setWinNumber("");
  if (auto navigation = navigationController()) navigation->push(bets, true);
}

void CatchNumDetailViewController::pushSeeAllViewController(const std::string& mode) {
  // The see-all screen gets the list object itself and not a copy, so a later refill here reaches
  // its rows. The issue count is read back from the label that show() wrote.
  auto seeAll = std::make_shared<CatchNumDetailSeeAllViewController>(
      mode, whichColorSeed_.value_or(""), static_cast<int>(fangAnNeiRong_.size()),
      text::intValue(issueCountLabel_->text()), lists_);
  seeAll->setCatchNumberDetailDelegate(platform::weakSelf(this));
  // Kept so that show() can redraw the table after a refresh; being weak, it does not hold the
  // closed screen in memory.
  seeAllVc_ = seeAll;
  if (auto navigation = navigationController()) navigation->push(seeAll, true);
  // The table exists only if the push has already loaded the view; otherwise that screen's
  // viewDidLoad does the first reload itself.
  if (seeAll->seeAllTableView()) seeAll->seeAllTableView()->reloadData();
}

void CatchNumDetailViewController::back() {
  // The cancelled reply is dropped at the top of requestFinishedNew, so no alert appears over the
  // previous screen. The request only reads, so nothing has to be loaded again afterwards.
  if (stub_) stub_->cancel();
  if (auto navigation = navigationController()) navigation->pop(true);
}

}  // namespace nvx::lottery::schemes
