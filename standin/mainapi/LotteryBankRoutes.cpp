/*
 * Answers getCardInfoAndBankList with the names and codes lottery::lotteryBanks() gives, in its
 * order.
 */
#include "standin/mainapi/LotteryBankRoutes.h"

#include "standin/lottery/LotteryHandlers.h"

namespace standin {

void addLotteryBankRoutes(MainApiStandin& server) {
  server.addRoute("getCardInfoAndBankList", [](MainApiStandin::RouteContext& call) {
    // The refusal token() returns is dropped, so each failed check is answered with
    // kIdentityRefused.
    if (call.token("loginName")) return call.error(MainApiStandin::kIdentityRefused, "安全认证失败");
    auto banks = platform::Json::array();
    for (const auto& [name, code] : lottery::lotteryBanks()) {
      banks.push_back(platform::Json::object({{"bankname", name}, {"bankcode", code}}));
    }
    return call.ok(platform::Json::object({{"bankList", banks}}));
  });
}

}  // namespace standin
