/*
 * Lays out one wallet record as rows of titles and values, and asks the server for the red packet
 * behind some of them. setDataDetail must come before viewDidLoad, which reads the record once and
 * chooses the rows by its category. Rows 4 to 6 use three labels kept as members, since their
 * meaning changes with the category and requestRedPacket fills two of them later, when its reply
 * arrives.
 */
#include "wallet/PaymentsDetailViewController.h"

#include "app/ui/HudExt.h"
#include "app/ui/LabelExt.h"
#include "app/ui/ViewExt.h"
#include "core/text/MoneyFormat.h"
#include "platform/foundation/Text16.h"
#include "wallet/WalletIncomDetailViewController.h"
#include "wallet/core/WalletAccountOperations.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::Json;
using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;
namespace records = walletrecords;

namespace {

// Values start 10 to the right of the title column, and 120 + 180 ends at the panel's width of
// 300.
constexpr double kTop = 15;
constexpr double kTitleWidth = 110;
constexpr double kValueX = 120;
constexpr double kValueWidth = 180;

Color moneyColor(const DataDetail& record) {
  return records::isMoneyOut(record) ? Color::rgb255(255, 0, 0) : records::moneyInColor();
}

// A red packet's value as the reply gives it (a yuan text or a number), in fen; nothing for
// anything else.
std::optional<int64_t> packetFen(const Json& value) {
  if (value.is_string()) return records::fenOf(value.get<std::string>());
  return text::shownFen(value, 100);
}

}  // namespace

std::shared_ptr<PaymentsDetailViewController> PaymentsDetailViewController::create() {
  return std::make_shared<PaymentsDetailViewController>();
}

std::string PaymentsDetailViewController::getDollar(std::optional<int64_t> fen) { return records::moneyText(fen); }

std::string PaymentsDetailViewController::rechargeType(const std::string& transType) {
  static constexpr const char* kWays[] = {"现金充值", "支票充值", "转账充值", "借记卡充值", "信用卡充值", "其他方式充值", "彩票返回"};
  // The size test comes first, so "" and "10" give an empty text and transType[0] is read only
  // when it exists. The bound '6' matches the last of the seven entries and must move with the
  // table: "3" gives index 3, "借记卡充值".
  if (transType.size() != 1 || transType[0] < '0' || transType[0] > '6') return {};
  return kWays[transType[0] - '0'];
}

void PaymentsDetailViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(kTitle);
  const DataDetail& r = dataDetail_;
  const std::string& c = r.category;
  const bool remark = c == "D" || c == "E";
  const bool known = c == "A" || c == "B" || c == "C" || c == "D" || c == "E" || c == "F" || c == "G";
  const int rows = known ? 7 : 4;
  // For "D" this is 30 + 175 + 20 = 225. Its remark on row 7 spans 190 to 212 and would run past
  // the panel without the extra 20. An unknown category gets 30 + 100 = 130.
  const double height = kTop * 2 + kRowSpacing * rows + (remark ? 20 : 0);
  auto panel = ViewExt::infoViewWithFrame(Rect{10, 10, 300, height}, Color::white());
  view()->addSubview(panel);

  auto title = [&](int row, std::string_view text, double width = kTitleWidth) {
    // The right edge stays at kTitleWidth whatever the width: 120 puts x at -10, so a longer title
    // grows to the left and keeps clear of its value.
    auto label = LabelExt::lableFrame(Rect{kTitleWidth - width, kTop + kRowSpacing * row, width, 22}, text, 16);
    label->setTextAlignment(platform::ui::TextAlignment::Right);
    panel->addSubview(label);
  };
  auto value = [&](int row, std::string_view text, Color color = Color::black()) {
    auto label = LabelExt::lableFrame(Rect{kValueX, kTop + kRowSpacing * row, kValueWidth, 22}, text, 16, color);
    panel->addSubview(label);
    return label;
  };

  title(0, "交易类型：");
  value(0, r.transName);
  title(1, "交易时间：");
  value(1, records::dayText(r.termDate) + " " + records::timeText(r.hostDate));
  title(2, "交易状态：");
  value(2, r.transReturn == "00" ? "交易成功" : "交易失败");
  title(3, "收支流水号：");
  value(3, r.hostTrace);
  // For an unknown category the three member labels are never made, and their getters return null.
  if (!known) return;

  typeLabel_ = value(4, "");
  // An attributed label, because OHlabelText colours only part of its text.
  amountLabel_ = platform::ui::AttributedLabel::create(Rect{kValueX, kTop + kRowSpacing * 5, kValueWidth, 22});
  amountLabel_->setFont(Font::system(16));
  panel->addSubview(amountLabel_);
  limitAmountLabel_ = value(6, "");
  const std::optional<int64_t> amount = records::fenOf(r.transAmt);
  const std::optional<int64_t> fee = records::fenOf(r.transFee);
  const std::string balance = getDollar(records::fenOf(r.transAcbl));
  const Color money = moneyColor(r);
  auto sixth = [&](std::string text, Color color = Color::black()) {
    amountLabel_->setText(std::move(text));
    amountLabel_->setTextColor(color);
  };
  if (c == "A") {
    title(4, "充值类型：");
    typeLabel_->setText(rechargeType(r.transType));
    title(5, "充值金额：");
    sixth(getDollar(amount), records::moneyInColor());
    title(6, " 钱包余额：", kTitleWidth + 10);
    limitAmountLabel_->setText(balance);
  } else if (c == "B" || c == "E" || c == "G") {
    title(4, c == "B" ? "支付金额：" : c == "E" ? "转账金额：" : "退款金额：");
    typeLabel_->setText(getDollar(amount));
    typeLabel_->setTextColor(c == "G" ? records::moneyInColor() : money);
    title(5, "钱包余额：");
    sixth(balance);
    title(6, "");
  } else if (c == "D") {
    title(4, "转账金额：");
    // The amount is shown without the fee: 10050 fen with a fee of 50 gives 10000. If either
    // cannot be read, no difference is taken and getDollar gets nullopt.
    typeLabel_->setText(getDollar(amount && fee ? std::optional<int64_t>(*amount - *fee) : std::nullopt));
    typeLabel_->setTextColor(money);
    title(5, "手续费：");
    sixth(getDollar(fee));
    title(6, " 钱包余额：", kTitleWidth + 10);
    limitAmountLabel_->setText(balance);
  } else {
    // Only "C" and "F" come here. Their values stay blank until the reply fills them, and row 6 is
    // left empty for the taller packet text.
    title(4, "红包数量：");
    title(5, "红包信息：");
    title(6, "");
    requestRedPacket();
  }
  if (remark) {
    // "D" fills rows 4 to 6, so its remark goes below them; "E" leaves row 6 free and puts it
    // there.
    const int row = c == "D" ? 7 : 6;
    title(row, "备注：");
    value(row, r.traceSC05);
  }
}

void PaymentsDetailViewController::requestRedPacket() {
  const DataDetail& r = dataDetail_;
  std::optional<std::string> number;
  if (r.category == "F") {
    number = r.traceSC01;
  } else if ((r.transType == "0" || r.transType == "2") && !r.hostTrace.empty()) {
    number = r.hostAuth;
  }
  // Without a number no request is made and the packet rows keep their titles only.
  if (!number) return;
  auto weak = platform::weakSelf(this);
  WalletAccountOperations::redPacketBelongForUserQuery(*number, r.issueBank, [weak](Reply<redPacketInfoEntity> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) HudExt::prompt(reply.text());
      return;
    }
    // Stored before the list is checked, so redPageInfo() has the reply even when nothing is
    // shown. datas refers into this member, which self keeps alive.
    self->redPageInfo_ = std::move(reply).data();
    const Json& datas = self->redPageInfo_->datas;
    // Only a packet the reply really lists is shown.
    if (!datas.is_array() || datas.empty() || !datas.front().is_object()) return;
    self->typeLabel_->setText("1张");
    self->OHlabelText(datas.front(), self->dataDetail_.category == "C" ? Color::rgb255(255, 0, 0) : records::moneyInColor());
  });
}

void PaymentsDetailViewController::OHlabelText(const Json& entry, Color color) {
  const std::string name = platform::json::textOnly(entry, "name").value_or("");
  // A null pointer means the value is absent and counts as 0 fen; one that is present but
  // unreadable becomes nullopt and gets moneyText's words for that.
  const Json* value = platform::json::member(entry, "value");
  // A packet that states no value is worth what the list says of none: 0.00.
  const std::string amount = records::moneyText(value ? packetFen(*value) : 0);
  const std::string text = name + "(" + amount + ")";
  amountLabel_->setText(text);
  amountLabel_->setTextColor(Color::black());
  amountLabel_->setParagraphSpacing(8);
  amountLabel_->setLineSpacing(3);
  amountLabel_->setNumberOfLines(2);
  auto frame = amountLabel_->frame();
  // Room for two lines: 22 becomes 44, reaching over the blank row 6.
  amountLabel_->setFrame(Rect{frame.x, frame.y, 180, frame.height * 2});
  const auto* acctname = platform::json::member(entry, "acctname");
  // Only an empty text counts as naming no account; a missing or non-text acctname still lets the
  // amount be coloured.
  const bool namesAccount = !acctname || !acctname->is_string() || !acctname->get<std::string>().empty();
  if (namesAccount && value) {
    // The range counts UTF-16 units, not bytes, and the 1 skips the bracket. In "红包(5.00元)" it
    // starts at 3 and is 5 long, where byte lengths would give 7 and 7. It follows setTextColor,
    // so the black does not cover it.
    amountLabel_->addColor(color, platform::Range16{platform::u16len(name) + 1, platform::u16len(amount)});
  }
}

}  // namespace nvx
