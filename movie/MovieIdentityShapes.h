// The field order of the movie's own requests on the main API.
#pragma once
#include "net/MainApiRequest.h"

namespace nvx {

class MovieIdentityShapes : IdentityShapeSlots {
 public:
  // The user's movie requests (the seat page's address, the booking, the user's tickets): uid,
  // vercode, then the login name as "mobileNo", then the request's own fields.
  static IdentityShape loginAsMobileNo();
};

}  // namespace nvx
