// What the lottery's bet lists need of the host's multi-pay screen, which lives in pay/: it is made
// by class name through ScreenRegistry ("NVXMultPayViewController") and, before it is pushed, given
// the lottery's payment and the delegate that takes the signed wallet fields. The lottery states
// its payment here (the summary, the amount, its business code, busid and red-packet kind, the
// texts); the screen shows it, takes the wallet payment and hands the 16 prepared fields back
// instead of sending them: the lottery sends them with its own order. Until pay/ registers the
// screen, nothing opens (logged).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/HttpRequest.h"

namespace nvx {

// The lottery screen that opened the multi-pay screen takes the signed wallet fields: "busid",
// "termid", "pinkey", "amount", "type", "series", "tdtm", "pan", "pan2", "giftno", "famount",
// "mac", "rnd", "ver", "custid", "custlev", in this order (empty texts for those a payment lacks).
// They carry the payment password's block and the MAC: never logged, shown or stored.
class LotteryPayDelegate {
 public:
  virtual ~LotteryPayDelegate() = default;
  virtual void confirmWithDictionary(const std::vector<platform::net::PostField>& dictionary) = 0;
};

// A lottery payment: paid from the wallet only, its commit prepared with the lottery's busid and
// the amount, signed and handed back rather than sent.
struct LotteryPayment {
  // The summary rows above the wallet, label and value, in order; the amount row follows them.
  std::vector<std::pair<std::string, std::string>> rows;
  int64_t amountFen = 0;
  // The server's business code (statistics and texts), the busid of the commit and the kind of
  // red packets the wallet offers.
  int businessType = 21;
  std::string busid = "17K";
  std::string redPacketCode = "0101";
  std::string title = "购彩";
  std::string doneTitle = "确认付款";
};

class LotteryPayScreen {
 public:
  static constexpr const char* kClassName = "NVXMultPayViewController";
  virtual ~LotteryPayScreen() = default;
  virtual void setLotteryPayment(const LotteryPayment& payment, std::weak_ptr<LotteryPayDelegate> delegate) = 0;
};

}  // namespace nvx
