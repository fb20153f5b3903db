// The field orders of the transfers' own requests: the large-transfer cards and calls.
#pragma once
#include <string>

#include "net/MainApiRequest.h"

namespace nvx {

class TransferIdentityShapes : IdentityShapeSlots {
 public:
  // Wallet-marked commits (paid by card or from the wallet, such as the remittance to a mobile
  // number): wallet "100", uid, vercode, busid, termid (reader), mobile, userToken, then the form's
  // fields.
  static IdentityShape walletCommit();
  // The large-transfer card list (a GET): uid, vercode, userToken, termid (the virtual terminal),
  // busid, mobile, chncode "NUVEXA", bkcustid (the user id), the query's fields, debug "1",
  // custlev (the request hook adds ver and custlev again after them).
  static IdentityShape largeTransferList();
  // Opening or closing a large-transfer card (a GET): uid, vercode, userToken, termid (the virtual
  // terminal), busid, mobile, chncode "NUVEXA", bkcustid (the user id), the card's fields,
  // curcode "156", debug "1".
  static IdentityShape largeTransferChange();
  // The large-transfer calls of a partner channel (a GET): uid, vercode, busid, mobile, chncode,
  // bkcustid (escaped by the caller), userToken, bkcustlev, termid (the reader in use), the call's
  // fields; each of the seven after busid is left out when blank.
  static IdentityShape largeTransferPartner(std::string chncode, std::string bkcustid, std::string bkcustlev);
};

}  // namespace nvx
