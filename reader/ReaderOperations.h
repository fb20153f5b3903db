// The reader layer's server operations.
#pragma once
#include <vector>

#include "net/Reply.h"
#include "net/Unit.h"

namespace nvx::reader {

class ReaderOperations {
 public:
  // The reader models the server knows ("getUnitListNew"), with the window's spinner.
  static void queryUnitList(ReplyCallback<std::vector<Unit>> done);
};

}  // namespace nvx::reader
