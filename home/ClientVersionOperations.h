// The client versions the server offers (the start-up's upgrade offer and the More screen's check).
#pragma once
#include <vector>

#include "core/models/ClientVersionEntity.h"
#include "net/Reply.h"

namespace nvx {

class ClientVersionOperations {
 public:
  // "getShuakaqiList" with "version=<this client's version>", without a spinner: the newer
  // versions, the one to offer first.
  static void queryClientVersions(ReplyCallback<std::vector<ClientVersionEntity>> done);
};

}  // namespace nvx
