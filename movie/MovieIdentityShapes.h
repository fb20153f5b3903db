// The field order of the movie's own requests on the main API.
#pragma once
#include "net/MainApiRequest.h"

namespace nvx {

class MovieIdentityShapes : IdentityShapeSlots {
 public:
  // The user's movie requests (the seat page's address, the booking, the user's tickets): uid,
  // vercode, then the login name as "mobileNo", then the request's own fields.
  static IdentityShape loginAsMobileNo();
  // The fee query of a partner's merchant bill: busid, termid (the reader), mobile, userToken, the
  // query's fields, then uid and vercode.
  static IdentityShape merchantFeeQuery();
  // The partner's token request and home page: the login name as "mobile", then the request's own
  // fields (no request identity: the partner does not know it).
  static IdentityShape partnerLogin();
};

}  // namespace nvx
