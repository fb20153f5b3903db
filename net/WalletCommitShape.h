// The field order of wallet-marked commits (paid by card or from the wallet, such as the
// remittance to a mobile number): wallet "100", uid, vercode, busid, termid (reader), mobile,
// userToken, then the form's fields.
#pragma once
#include "net/MainApiRequest.h"

namespace nvx {

IdentityShape walletCommitShape();

}  // namespace nvx
