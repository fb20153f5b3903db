// The payment of a bet list's order: the summary it shows on the host's multi-pay screen
// (makeBetDic) and the lottery's wallet payment made of it, which the multi-pay screen takes
// through core/shell/LotteryPayScreen.h and answers with the signed wallet fields.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "core/shell/LotteryPayScreen.h"

namespace platform::ui {
class ViewController;
}

namespace nvx::lottery {

struct LotteryOrderSummary {
  std::string lotteryName;  // "双色球"
  std::string issue;        // the current period
  int64_t betNumSum = 0;
  int64_t pursue = 0;       // chase periods
  std::string multiple;     // the multiple's text
  int64_t totalYuan = 0;

  // The lottery's wallet payment: the rows 彩种名称, 期次, 注数, 追号期数 (not for football), 倍投数,
  // the amount in fen; business 21, busid "17K", red packets "0101".
  LotteryPayment payment() const;
};

// Makes the multi-pay screen by class name, gives it the payment and pushes it onto from's
// navigation stack (animated). False when no such screen is registered or from has no stack.
bool openLotteryPayment(platform::ui::ViewController& from, const LotteryOrderSummary& summary,
                        std::weak_ptr<LotteryPayDelegate> delegate);
// The same with a payment stated whole (an amount that is not whole yuan, rows of its own).
bool openLotteryPayment(platform::ui::ViewController& from, const LotteryPayment& payment,
                        std::weak_ptr<LotteryPayDelegate> delegate);

// After an accepted order: the game screens (the lottery's modal navigation) close, animated,
// and the system browser opens the lottery user's purchase page, always over https:
// "https://<the lottery server's host and port>/360/iosWeb?go=buy&uid=<session uid, escaped>".
void openLotteryPurchasePage(platform::ui::ViewController& from);

}  // namespace nvx::lottery
