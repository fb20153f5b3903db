// The server operations of the multi-pay screen: the business's pay methods ("queryPayType"),
// the user's red packets ("queryTrans" 130002) and wallet balance ("queryTrans" 110001), and
// the commit of the stored request with the screen's own fields (card or wallet).
//
// The queries are the wallet's own (wallet/core); replies of the wrong shape cannot be judged
// (never partly read). Each callback runs once on the main loop.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pay/PayOperations.h"
#include "platform/foundation/Json.h"
#include "wallet/core/WalletModels.h"

namespace nvx {

class MultiPayOperations {
 public:
  MultiPayOperations() = delete;

  static void queryPayTypeWithBusid(std::string busid, std::string lpmercd,
                                    ReplyCallback<std::vector<PaySupportTypeEntity>> done);
  static void getGifMessageType(std::string giftType, ReplyCallback<RedPagerEntity> done);
  static void getWalletInfoIsNeedMPBHOD(ReplyCallback<WalletInfo> done);
  // The order's prepared commit with the screen's fields (each replaces one of its name), prepared
  // now on the main thread, journaled, and sent on a worker. orderAmountFen: as for
  // PayOperations::commit.
  static PayOperations::Prepared commit(const MainApiRequest& prepared,
                                        const std::vector<platform::net::PostField>& fields,
                                        std::optional<int64_t> orderAmountFen = std::nullopt);
};

}  // namespace nvx
