// What the lottery's core asks of screens that later folders build and the core opens by class
// name: a game's picking screen is given the hall that opened it; the bet detail is given the
// scheme it shows. A screen that does not implement them is opened all the same.
#pragma once
#include <memory>
#include <string>

namespace nvx::lottery {

class BuyTicketViewController;

class LotteryGameScreen {
 public:
  virtual ~LotteryGameScreen() = default;
  virtual void set_buyTicketViewController(std::weak_ptr<BuyTicketViewController> hall) = 0;
};

class BettingDetailScreen {
 public:
  static constexpr const char* kClassName = "BettingDetailViewController";
  virtual ~BettingDetailScreen() = default;
  virtual void setProgramsOrderId(const std::string& programId) = 0;
};

}  // namespace nvx::lottery
