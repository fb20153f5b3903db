/*
 * Turns the bytes of identity and withdrawal replies into results, and does the amount arithmetic
 * of the withdrawal form. Both readers get the result number through one helper, and a reply that
 * ends too early becomes an error carrying the reader's own message. On the amount side, a decimal
 * text is cut down to whole yuan, and the reserve check then compares whole yuan only.
 */
#include "lottery/core/LotteryWithdrawal.h"

#include "lottery/core/LotteryReply.h"

namespace nvx::lottery {

namespace {

// u16 status, s1 message, u8 result: what every account reply of this kind starts with.
std::optional<int> resultOf(LotteryReply& reply) {
  reply.s1();
  const int result = reply.u8();
  // One check stands for both reads, so a reply cut inside the message gives no result at all.
  if (!reply.ok()) return std::nullopt;
  return result;
}

}  // namespace

platform::Result<LotteryIdentityResult> LotteryIdentityResult::read(std::string_view bytes, bool withBank) {
  LotteryReply reply(bytes);
  LotteryIdentityResult out;
  auto result = resultOf(reply);
  if (!result) return platform::Status::error("identity: " + reply.error());
  out.result = *result;
  if (!withBank) return out;
  std::string* texts[] = {&out.bank, &out.province, &out.city, &out.card, &out.branch};
  // The array order is the order of the texts in the reply. A missing text becomes an empty string
  // for the moment, and the check after the loop then rejects the whole reply.
  for (std::string* text : texts) *text = reply.s1().value_or(std::string());
  if (!reply.ok()) return platform::Status::error("identity: " + reply.error());
  return out;
}

platform::Result<LotteryWithdrawalResult> LotteryWithdrawalResult::read(std::string_view bytes) {
  LotteryReply reply(bytes);
  auto result = resultOf(reply);
  if (!result) return platform::Status::error("withdrawal: " + reply.error());
  return LotteryWithdrawalResult{*result};
}

std::string withdrawalResultText(int result) {
  static const char* const kTexts[] = {
      "您的提现请求提交成功，我们将在3个工作日内处理您的请求。",
      "取现失败",
      "开卡银行为空",
      "开户行名称为空",
      "银行卡号为空",
      "持卡人姓名为空或者不符",
      "提款金额小于等于零",
      "余额不足，需预留手续费",
      "身份证验证失败",
  };
  // Result 8 picks kTexts[7]; 0, 10 or a negative number falls through to the bank and card text.
  if (result >= 1 && result <= 9) return kTexts[result - 1];
  return "银行与卡号不匹配，请确认";
}

std::optional<int64_t> wholeYuanOf(std::string_view text) {
  const size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  // At 15 digits the sum below stays far under the int64_t limit, so the loop needs no overflow
  // check.
  if (whole.empty() || whole.size() > 15) return std::nullopt;
  if (point != std::string_view::npos && fraction.empty()) return std::nullopt;
  int64_t yuan = 0;
  for (char c : whole) {
    if (c < '0' || c > '9') return std::nullopt;
    yuan = yuan * 10 + (c - '0');
  }
  // The fraction is checked but dropped, never rounded: "2.99" gives 2.
  for (char c : fraction) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  return yuan;
}

std::string withdrawalAmountText(int64_t amountYuan) { return std::to_string(amountYuan) + ".00"; }

bool leavesFeeReserve(int64_t amountYuan, int64_t withdrawableYuan) {
  // The amount picks the tier, not the balance: 20000 of 20004 needs 5 left, and 20000 > 19999
  // refuses it.
  const int64_t reserve = amountYuan >= 50000 ? 10 : amountYuan >= 20000 ? 5 : 2;
  return amountYuan <= withdrawableYuan - reserve;
}

}  // namespace nvx::lottery
