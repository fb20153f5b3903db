// The reader layer's server operations.
#pragma once
#include <vector>

#include "net/Reply.h"
#include "net/Unit.h"

namespace nvx::reader {

class ReaderOperations {
 public:
  // Adds the readers of these replies to ReplyReaders (the reply fuzzer reads through them).
  static void registerReplyReaders();

  // The reader models the server knows ("getUnitListNew"), with the window's spinner.
  static void queryUnitList(ReplyCallback<std::vector<Unit>> done);
};

}  // namespace nvx::reader
