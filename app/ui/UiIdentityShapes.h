// The field orders of app/ui's own requests on the main API.
#pragma once
#include "net/MainApiRequest.h"

namespace nvx {

class UiIdentityShapes : IdentityShapeSlots {
 public:
  // The reader-ownership check: uid, vercode, loginName (the login name), psamNo (the reader's
  // terminal), then the caller's fields.
  static IdentityShape deviceCheck();
};

}  // namespace nvx
