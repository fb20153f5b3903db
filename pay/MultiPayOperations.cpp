/*
 * Forwards the pay screen's three queries to the wallet's account operations, fixing the arguments
 * the screen has no say in, and builds its commit by journaling a prepared request. It keeps no
 * state and checks nothing itself: arguments and callbacks are moved straight through.
 */
#include "pay/MultiPayOperations.h"

#include "pay/CommitJournal.h"
#include "wallet/core/WalletAccountOperations.h"

namespace nvx {

void MultiPayOperations::queryPayTypeWithBusid(std::string busid, std::string lpmercd,
                                               ReplyCallback<std::vector<PaySupportTypeEntity>> done) {
  WalletAccountOperations::queryPayTypeWithBusid(std::move(busid), std::nullopt, std::move(lpmercd), std::move(done));
}

void MultiPayOperations::getGifMessageType(std::string giftType, ReplyCallback<RedPagerEntity> done) {
  WalletAccountOperations::getGifMessageType(std::move(giftType), std::nullopt, true, std::move(done));
}

void MultiPayOperations::getWalletInfoIsNeedMPBHOD(ReplyCallback<WalletInfo> done) {
  WalletAccountOperations::getWalletInfoIsNeedMPBHOD(true, std::move(done));
}

PayOperations::Prepared MultiPayOperations::commit(const MainApiRequest& prepared,
                                                   const std::vector<platform::net::PostField>& fields,
                                                   std::optional<int64_t> orderAmountFen) {
  // The fields are merged in before journaling, so the journal wraps the request in its final
  // form; an absent order amount is passed on as absent, not as zero.
  return CommitJournal::journaled(PayOperations::prepareWith(prepared, fields), orderAmountFen);
}

}  // namespace nvx
