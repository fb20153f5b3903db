#include "lottery/core/LotteryHostEntry.h"

#include <memory>

#include "core/shell/LotteryEntry.h"
#include "lottery/core/StaticVariable.h"

namespace nvx::lottery {

namespace {

// No root screen with tabs is built yet: selectLotteryTab keeps its default.
class HostEntry : public LotteryEntry {
 public:
  void setLotterySession(const LotterySessionValues& values) override {
    auto& session = StaticVariable::shared();
    session.setFinalTokenid(values.finalTokenid);
    session.setMobelNum(values.mobelNum);
    session.setUserID(values.userID);
  }
  void setLotteryRefresh() override { StaticVariable::shared().setShuaxin(true); }
};

}  // namespace

void registerHostEntry() { registerFeature<LotteryEntry>(std::make_shared<HostEntry>()); }

}  // namespace nvx::lottery
