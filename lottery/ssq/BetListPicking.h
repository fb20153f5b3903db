// The two-zone games' bet-list family: what a bet list reads of and hands back to the picking
// screen that owns its rows, and what the family's lists do differently per game.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "lottery/ssq/ColorBallBets.h"

namespace nvx::lottery::ssq {

class ColorBallBuyController;

// The picking screen as its bet list sees it. The rows live there; the list shows and changes them.
class BetListPicking {
 public:
  virtual ~BetListPicking() = default;
  virtual const std::shared_ptr<ColorBallBets>& bets() const = 0;
  // The current period the order names; none before the hall had one.
  virtual const std::optional<std::string>& caiQiShu() const = 0;
  // How many chase choices the list offers (0 before the periods' reply).
  virtual int32_t zhuiQiShu() const = 0;
  // The additional bet (3 yuan a bet, the order's play "02"): the super lotto's box.
  virtual bool additionalBet() const { return false; }
  // The list hands itself back when it returns to the picking screen.
  virtual void takeBackBuyList(std::shared_ptr<ColorBallBuyController> list) = 0;
};

// What one game's bet list says and sends; everything else of the family is the same.
struct BetListTraits {
  const char* title = "双色球投注列表";
  const char* lotteryName = "双色球";
  const char* lotteryId = "001";
  // The random bet draws the game's minimum of distinct numbers in each zone.
  TwoZoneGame game = kColorBallGame;
  // An order refused with 3000: true leaves the lottery ("登录已超时", to the host's login);
  // false only says "请求被拒绝".
  bool refusedOrderLeaves = true;
};

}  // namespace nvx::lottery::ssq
