/*
 * Builds the ordered field list of one request: each slot pairs a value source with its wire key,
 * while the wallet entry is constant text.
 */
#include "pay/PayIdentityShapes.h"

namespace nvx {

IdentityShape PayIdentityShapes::lotteryWalletCommit() {
  return IdentityShape({slot(Source::Uid, "uid"), slot(Source::Vercode, "vercode"), fixed("wallet", "100"),
                        slot(Source::Busid, "busid"), slot(Source::UserId, "custid"),
                        slot(Source::VirtualTerminal, "termid"), slot(Source::LoginName, "mobile"),
                        slot(Source::UserToken, "userToken")});
}

}  // namespace nvx
