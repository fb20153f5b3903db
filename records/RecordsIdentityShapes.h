// The field orders of the records' own requests: the trade history.
#pragma once
#include "net/MainApiRequest.h"

namespace nvx {

class RecordsIdentityShapes : IdentityShapeSlots {
 public:
  // The trade history (a GET): userToken, the query's fields, uid, vercode, debug "1".
  static IdentityShape tradeHistory();
};

}  // namespace nvx
