/*
 * Shows one trade either as a box of label and value lines or, in the compact form, as a grouped
 * table. The box is drawn from source_, filled by one of two routes: straight from the record, or
 * from the record and the account look-up once its reply is in. Both routes end in drawView, so a
 * failed look-up leaves the screen without a box. The record must be set before the view loads,
 * because viewDidLoad starts the route.
 */
#include "records/TransactionsDetailsViewController.h"

#include "core/text/StringsTool.h"
#include "pay/ResultRows.h"
#include "platform/foundation/Strings.h"

namespace nvx {

using platform::Strings;
using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Label;
using platform::ui::Rect;

namespace {

// A time that cannot be transformed becomes empty text. The box asks for seconds, the compact
// table does not.
std::string endTimeText(const TradeRecordParseData& record, bool seconds) {
  return StringsTool::dateTransformation(record.dealEndDateTime, seconds).value_or("");
}

}  // namespace

std::shared_ptr<TransactionsDetailsViewController> TransactionsDetailsViewController::create() {
  return std::make_shared<TransactionsDetailsViewController>();
}

TransactionsDetailsViewController::~TransactionsDetailsViewController() {
  // request_ is set only while a look-up is under way, as the reply handler clears it.
  if (request_) request_->cancelRequest();
}

void TransactionsDetailsViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(kTitle);
  // Lines are only ever appended, so a repeated load would otherwise double them.
  source_.clear();
  addSouce();
}

void TransactionsDetailsViewController::addLine(std::string_view label, std::optional<std::string> value) {
  source_.push_back(TransactionInfoLabelSource::sourceWithLeftValue(label, std::move(value)));
}

void TransactionsDetailsViewController::addSouce() {
  // The look-up fills the lines itself when it succeeds, so this route must stop here or the trade
  // would be listed twice.
  if (isNeedRequestStatusAgain()) {
    getAccountInfoHttpRequest();
    return;
  }
  const TradeRecordParseData& r = tradeData_;
  addLine(Strings::localized("TransactionsDetailsText1"), r.dealTypeName);
  addLine(r.dealTypeCode == "U34" ? "转账金额:" : "支付金额:", r.dealAmount);
  addLine("支付方式:", r.payTypeName);
  addLine(Strings::localized("TransactionsDetailsText3"), r.handlingCharge);
  // A missing pay type code counts as a card payment. With PR or no code there are eight lines;
  // with another code, such as ZX, there are seven.
  if (!r.payTypeCode || *r.payTypeCode == "PR") {
    addLine(Strings::localized("TransactionsDetailsText4"), StringsTool::bankCardHalfDisplay(r.paymentAccount));
  }
  addLine(Strings::localized("TransactionsDetailsText5"), r.collectionAccount);
  addLine(Strings::localized("TransactionsDetailsText7"), r.sysSeq);
  addLine(Strings::localized("TransactionsDetailsText8"), endTimeText(r, true));
  drawView();
}

void TransactionsDetailsViewController::getAccountInfoHttpRequest() {
  // Set before the reply, so a receipt keeps its own title even if the look-up fails.
  if (tradeData_.dealTypeCode == "U26") setTitle(kReceiptTitle);
  // This screen holds the request, so its callback holds the screen weakly and does nothing once
  // the screen is gone.
  std::weak_ptr<TransactionsDetailsViewController> weak =
      std::static_pointer_cast<TransactionsDetailsViewController>(weakSelf().lock());
  request_ = RecordsOperations::getAccountInfo(tradeData_.collectionMobile, [weak](Reply<TradeAccountInfo> reply) {
    auto self = weak.lock();
    if (!self) return;
    self->request_.reset();
    if (reply.isOk()) {
      self->takeAccountInfo(reply.data());
    } else if (reply.shouldPrompt()) {
      self->showPrompt(reply.text());
    }
  });
}

// Stores the reply before drawing, because drawView reads tranMsg_ for the state line. It appends
// to source_, which is still empty on this route.
void TransactionsDetailsViewController::takeAccountInfo(const TradeAccountInfo& info) {
  accountName_ = info.accountName;
  bankName_ = info.bankName;
  cardNo_ = info.cardNo;
  tranMsg_ = info.transMsg;
  remark_ = info.remark;
  const TradeRecordParseData& r = tradeData_;
  // Unlike in addSouce, a missing code does not count as a card here. The account line is present
  // either way and only its label changes.
  const bool card = r.payTypeCode == "PR";
  addLine(Strings::localized("TransactionsDetailsText1"), r.dealTypeName);
  addLine(Strings::localized("TransactionsDetailsText10"), r.dealAmount);
  addLine("支付方式:", card ? std::optional<std::string>("刷卡支付") : r.payTypeName);
  addLine(Strings::localized("TransactionsDetailsText3"), r.handlingCharge);
  addLine(Strings::localized(card ? "TransactionsDetailsText4" : "TransactionsDetailsText11"),
          StringsTool::bankCardHalfDisplay(r.paymentAccount));
  addLine(Strings::localized("TransactionsDetailsText12"), bankName_);
  addLine(Strings::localized("TransactionsDetailsText13"), cardNo_);
  addLine(Strings::localized("TransactionsDetailsText14"), accountName_);
  addLine(Strings::localized("TransactionsDetailsText7"), r.sysSeq);
  addLine(Strings::localized("TransactionsDetailsText8"), endTimeText(r, true));
  // Tests for presence, not content: an empty remark still gets its line.
  if (remark_) addLine("备注：", remark_);
  drawView();
}

void TransactionsDetailsViewController::drawView() {
  // The height follows the line count: eight lines give 26 * 8 + 55 = 263. The last of them starts
  // at 50 + 7 * 26 = 232 and ends at 248, inside the box.
  const double n = static_cast<double>(source_.size());
  infoBackground_ = ResultRows::card(Rect{10, 10, 300, kLineStep * n + 55});
  infoBackground_->layer().borderColor = Color::rgb255(202, 204, 204);
  auto caption = Label::create(Rect{13, 10, 90, 16}, "交易状态:");
  caption->setFont(Font::boldSystem(15));
  caption->setTextAlignment(platform::ui::TextAlignment::Right);
  caption->setBackgroundColor(Color::clear());
  infoBackground_->addSubview(caption);
  // Looked-up trades show the state from the reply, or nothing if it had none; the others show the
  // record's status.
  const std::string state = isNeedRequestStatusAgain() ? tranMsg_.value_or("") : tradeData_.status;
  auto stateLabel = Label::create(Rect{116, 10, 200, 16}, state);
  stateLabel->setFont(Font::system(14));
  stateLabel->setBackgroundColor(Color::clear());
  infoBackground_->addSubview(stateLabel);
  double y = 50;
  // Both labels of a line share one y, and the step is the same kLineStep the height was worked
  // out with, so the two must change together.
  for (const auto& line : source_) {
    auto left = labelWithFrame(Rect{13, y, 90, 16}, std::string(line->leftValue()));
    left->setTextAlignment(platform::ui::TextAlignment::Right);
    infoBackground_->addSubview(left);
    infoBackground_->addSubview(labelWithFrame(Rect{116, y, 200, 16}, line->rightValue().value_or("")));
    y += kLineStep;
  }
  view()->addSubview(infoBackground_);
}

std::shared_ptr<Label> TransactionsDetailsViewController::labelWithFrame(Rect frame, std::string text) {
  auto label = Label::create(frame, std::move(text));
  label->setFont(Font::system(15));
  label->setTextColor(Color::rgb255(104, 104, 104));
  label->setBackgroundColor(Color::clear());
  return label;
}

// Appends to the lines given. For 1000 fen with a red packet of 300, ZX adds a balance line of
// 700, XH adds 700 and a red-packet line of 300, and PR adds a card line of 700. ZH shows the full
// 1000 as red packet and ignores redPacketFen. Other pay types add nothing.
void TransactionsDetailsViewController::adaptWalletPay(std::vector<std::shared_ptr<TransactionInfoLabelSource>>& lines,
                                                       int64_t amountFen, int64_t redPacketFen,
                                                       const std::string& payType) {
  auto add = [&](const char* label, int64_t fen) {
    lines.push_back(TransactionInfoLabelSource::sourceWithLeftValue(label, ResultRows::moneyText(fen)));
  };
  if (payType == "ZX") {
    add("余额支付", amountFen - redPacketFen);
  } else if (payType == "ZH") {
    add("红包支付", amountFen);
  } else if (payType == "XH") {
    add("余额支付", amountFen - redPacketFen);
    add("红包支付", redPacketFen);
  } else if (payType == "PR") {
    add("刷卡支付", amountFen - redPacketFen);
  }
}

// --- the compact form ---

std::shared_ptr<TradingDetailsViewController> TradingDetailsViewController::create() {
  return std::make_shared<TradingDetailsViewController>();
}

void TradingDetailsViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(Strings::localized("TransationDetail"));
  const auto bounds = view()->bounds();
  tableView_ = platform::ui::TableView::create(Rect{0, 0, bounds.width, bounds.height},
                                               platform::ui::TableViewStyle::Grouped);
  tableView_->setAllowsSelection(false);
  // The base type returned by weakSelf knows neither table interface, so each is reached by a
  // dynamic cast.
  auto self = weakSelf().lock();
  tableView_->setDataSource(std::dynamic_pointer_cast<platform::ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::dynamic_pointer_cast<platform::ui::TableViewDelegate>(self));
  view()->addSubview(tableView_);
}

// Built anew from the record on each call, so the table follows the record it holds at that
// moment. The order here is the order on screen.
std::vector<std::pair<std::string, std::string>> TradingDetailsViewController::rows() const {
  const TradeRecordParseData& r = tradingDetailsData_;
  return {{"业务类型:", r.dealTypeName},
          {"交易金额:", r.dealAmount},
          {Strings::localized("TransactionsDetailsText3"), r.handlingCharge},
          {Strings::localized("TransactionsDetailsText4"), StringsTool::bankCardHalfDisplay(r.paymentAccount)},
          {Strings::localized("TransactionsDetailsText5"), r.collectionAccount},
          {Strings::localized("TransactionsDetailsText6"), r.status},
          {Strings::localized("TransactionsDetailsText7"), r.sysSeq},
          {Strings::localized("TransactionsDetailsText8"), endTimeText(r, false)}};
}

std::shared_ptr<Label> TradingDetailsViewController::lableFrame(Rect frame, std::string title,
                                                                platform::ui::TextAlignment alignment) {
  auto label = Label::create(frame, std::move(title));
  label->setFont(Font::system(16));
  label->setTextAlignment(alignment);
  label->setBackgroundColor(Color::clear());
  return label;
}

// Counts the same rows() that cellForRow reads, so a row added there needs no change here.
int TradingDetailsViewController::numberOfRows(platform::ui::TableView&, int) { return static_cast<int>(rows().size()); }

std::optional<double> TradingDetailsViewController::heightForHeader(platform::ui::TableView&, int) { return 20; }

std::shared_ptr<platform::ui::TableViewCell> TradingDetailsViewController::cellForRow(platform::ui::TableView&,
                                                                                      platform::ui::IndexPath path) {
  // A fresh cell for each request, so labels of an earlier row cannot pile up in it.
  auto cell = platform::ui::TableViewCell::create();
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  const auto all = rows();
  // The sign is checked before the cast, which would turn a negative row into a huge index. A row
  // out of range gets a blank cell.
  if (path.row < 0 || static_cast<size_t>(path.row) >= all.size()) return cell;
  const auto& [label, value] = all[static_cast<size_t>(path.row)];
  cell->contentView()->addSubview(lableFrame(Rect{10, 8, 95, 30}, label, platform::ui::TextAlignment::Right));
  cell->contentView()->addSubview(lableFrame(Rect{120, 8, 180, 30}, value, platform::ui::TextAlignment::Left));
  return cell;
}

}  // namespace nvx
