// The client versions the server offers (the start-up's upgrade offer and the More screen's check).
#pragma once
#include <vector>

#include "core/models/ClientVersionEntity.h"
#include "net/Reply.h"

namespace nvx {

class ClientVersionOperations {
 public:
  // Adds the readers of these replies to ReplyReaders (the reply fuzzer reads through them).
  static void registerReplyReaders();

  // "getShuakaqiList" with "version=<this client's version>", without a spinner: the newer
  // versions, the one to offer first.
  static void queryClientVersions(ReplyCallback<std::vector<ClientVersionEntity>> done);
};

}  // namespace nvx
