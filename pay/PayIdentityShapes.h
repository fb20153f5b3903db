// The field orders of pay's own requests on the main API.
#pragma once
#include "net/MainApiRequest.h"

namespace nvx {

class PayIdentityShapes : IdentityShapeSlots {
 public:
  // The lottery's wallet commit on the multi-pay screen: uid, vercode, the wallet marker "wallet"
  // "100", busid, custid (the login's user id), termid (the virtual terminal), mobile, userToken,
  // the commit's fields.
  static IdentityShape lotteryWalletCommit();
};

}  // namespace nvx
