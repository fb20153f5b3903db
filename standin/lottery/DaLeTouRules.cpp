#include "standin/lottery/DaLeTouRules.h"

#include <mutex>
#include <string>

#include "standin/lottery/ColorBallRules.h"
#include "standin/lottery/LotteryIdRules.h"
#include "standin/lottery/LotteryWire.h"

namespace standin::lottery {

void registerDaLeTouRules() {
  static std::once_flag once;
  std::call_once(once, [] {
    TwoZoneOrderRules game;
    game.lotteryId = "113";
    game.frontHighest = 35;
    game.backHighest = 12;
    game.minFront = 5;
    game.minBack = 2;
    game.yuanByPlay = {{"01", 2}, {"02", 3}};
    game.chaseText = [](const LotteryStandin::Script& s) { return s.daLeTouChaseText; };
    game.result = [](const LotteryStandin::Script& s) { return s.daLeTouOrderResult; };
    auto& rules = LotteryIdRules::shared();
    rules.periods[game.lotteryId] = [](const LotteryStandin::Message&, const LotteryStandin::Script& s) {
      return be(2336, 2) + s1(s.daLeTouChaseText);
    };
    rules.betOrders[game.lotteryId] = [game](const LotteryStandin::Message& m, const LotteryStandin::Script& s) {
      return answerTwoZoneOrder(game, m, s);
    };
  });
}

}  // namespace standin::lottery
