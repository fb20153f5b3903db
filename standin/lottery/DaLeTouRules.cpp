#include "standin/lottery/DaLeTouRules.h"

#include <mutex>
#include <string>

#include "standin/lottery/LotteryIdRules.h"
#include "standin/lottery/LotteryWire.h"

namespace standin::lottery {

void registerDaLeTouRules() {
  static std::once_flag once;
  std::call_once(once, [] {
    auto& rules = LotteryIdRules::shared();
    rules.periods["113"] = [](const LotteryStandin::Message&, const LotteryStandin::Script& s) {
      return be(2336, 2) + s1(s.daLeTouChaseText);
    };
  });
}

}  // namespace standin::lottery
