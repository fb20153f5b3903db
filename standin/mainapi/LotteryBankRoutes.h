// The lottery withdrawal's bank list on the main-API stand-in: "getCardInfoAndBankList" answers
// the banks a card may be bound at ({"bankList":[{"bankname","bankcode"}]}), the same banks the
// lottery stand-in takes withdrawals for, to a user whose "userToken" and "loginName" name a live
// session ("安全认证失败" otherwise).
#pragma once
#include "standin/MainApiStandin.h"

namespace standin {

void addLotteryBankRoutes(MainApiStandin& server);

}  // namespace standin
