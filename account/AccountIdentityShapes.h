// The field orders of the account's own requests: the password change, the reader binding and
// the profile screen's query.
#pragma once
#include "net/MainApiRequest.h"

namespace nvx {

class AccountIdentityShapes : IdentityShapeSlots {
 public:
  // The password change: uid, vercode in the address and again first in the form, then the
  // fields, the user token under "token".
  static IdentityShape passwordChange();
  // The reader binding: uid, vercode, loginName, userToken, psamNo (the reader's terminal), the
  // fields.
  static IdentityShape readerBinding();
  // The profile screen's query: uid, vercode, the fields, userToken.
  static IdentityShape identityThenToken();
};

}  // namespace nvx
