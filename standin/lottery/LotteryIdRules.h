// Messages that concern one game answer by its lottery id, as the main API's shared methods by
// business code (BusidRules): a game's handler adds its rule here; an id without a rule gets the
// default answer.
#pragma once
#include <functional>
#include <map>
#include <string>

#include "standin/LotteryStandin.h"

namespace standin::lottery {

struct LotteryIdRules {
  using Rule = std::function<std::string(const LotteryStandin::Message&, const LotteryStandin::Script&)>;
  // 1336 (chaseable periods) by the game id of the request.
  std::map<std::string, Rule, std::less<>> periods;
  // 1524 (bet order) by the game id of the order.
  std::map<std::string, Rule, std::less<>> betOrders;

  // The rules of the process (filled once, read by the handlers).
  static LotteryIdRules& shared();
};

}  // namespace standin::lottery
