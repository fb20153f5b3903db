// The trace of a mall order on its way. The members of a "createorder" (address id, pay mode,
// invoice, goods total, items, coupon; no identity, no card data) are written atomically before
// the order leaves and cleared once the client knows whether the mall made it. A run that dies in
// between leaves them behind: the next order screen with the same order looks the user's orders up
// before it makes another, as after a lost reply.
#pragma once
#include <optional>

#include "platform/foundation/Json.h"
#include "platform/foundation/Sandbox.h"

namespace nvx {

class MallOrderJournal {
 public:
  // False when the record could not be written.
  static bool write(const platform::Json& members);
  static void clear();
  // The members a run left behind; nothing when there are none or they do not read (then the
  // record goes).
  static std::optional<platform::Json> leftBehind();
  static platform::Path file();
};

}  // namespace nvx
