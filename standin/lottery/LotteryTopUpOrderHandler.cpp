/*
 * Answers a top-up order with the scripted order's fields and the amount asked for. The script's
 * TopUpAnswer picks a normal reply, a refusal or one of two damaged replies. The damaged ones
 * share their head and tail with the normal reply, so they differ from it just around the
 * signature.
 */
#include "standin/lottery/LotteryHandlers.h"
#include "standin/lottery/LotteryWire.h"

namespace standin::lottery {

std::string topUpReplyOf(const LotteryStandin::Order& o, std::string_view amountYuan, LotteryStandin::TopUpAnswer answer) {
  using TopUpAnswer = LotteryStandin::TopUpAnswer;
  if (answer == TopUpAnswer::Refused) return refusedReply("请求被拒绝");
  auto fen = LotteryStandin::fenOfYuan(amountYuan);
  std::string head = be(2213, 2) + s1("成功") + s1(o.merId) + s1(o.orderId) + s1(fen ? std::to_string(*fen) : "0") +
                     s1("") + s1(o.minCode) + be(static_cast<uint64_t>(o.codeType), 1);
  std::string tail = s1(o.interfaceType) + s1("") + s1("") + s1("") + s1(o.randomNumber);
  switch (answer) {
    case TopUpAnswer::OverlongMac:
      // The length counts far more bytes than follow it.
      return head + be(0x7FFFFFF0u, 4) + o.codeSign + tail;
    case TopUpAnswer::Truncated: {
      std::string whole = head + s4(o.codeSign) + tail;
      // Keeps the four length bytes and half the signature: a length of 32 is then followed by 16
      // bytes.
      return whole.substr(0, head.size() + 4 + o.codeSign.size() / 2);
    }
    default:
      return head + s4(o.codeSign) + tail;
  }
}

std::string answerTopUpOrder(const Message& m, const Script& script, std::string_view) {
  return topUpReplyOf(script.order, m.fields.size() > 1 ? m.fields[1] : std::string(), script.topUp);
}

}  // namespace standin::lottery
