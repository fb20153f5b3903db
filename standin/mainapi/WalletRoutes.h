// The wallet's routes of the main-API stand-in, on the one wallet per user that the multi-pay
// routes keep (MultiPayState: accounts, balance, red packets):
//   - "activeEWallet/<login>": the virtual terminal's MAC; "payPwd", when sent, is the pay
//     password's block under the virtual terminal's PIK ("06", six digits, "FFFFFFFF").
//   - "queryTrans" 110001 (the account), 130002 (the red packets, packed into "giftinfo", ten a
//     page by "giftrowno", filtered by "giftType") and 110005 (the pay password: "pinkey" must be
//     the one set, "newpinkey" replaces it).
//   - "getParameter": the recharge limit "QBCZXE"+custlev ("tip|5000"), the recharge ways
//     "QBSMPZ"/"0002" and the red-packet count limit "GIFT0"/"0002".
//   - the recharge commit 800003 on the shared commit route: reader MAC, PIN block, "billno" the
//     wallet account; an accepted one credits the balance.
#pragma once
#include <optional>
#include <string>

#include "platform/foundation/Json.h"
#include "standin/MainApiStandin.h"
#include "standin/mainapi/MultiPayRoutes.h"

namespace standin {

struct WalletState {
  bool activated = false;
  // The pay password, clear (the stand-in is the server: it must compare it).
  std::optional<std::string> payPassword;
  int activations = 0;
  int passwordChanges = 0;
  // The recharges accepted, in fen.
  std::vector<int64_t> recharges;
};

// The retData of 110001 and of one page of 130002.
platform::Json walletInfoData(const MultiPayState& state);
platform::Json redPacketData(const MultiPayState& state, const std::optional<std::string>& giftType,
                             const std::optional<std::string>& giftrowno);

void addWalletRoutes(MainApiStandin& server);

}  // namespace standin
