// The content behind a push message, from the statistics server.
#pragma once
#include <string>

#include "net/Reply.h"
#include "platform/foundation/Json.h"

namespace nvx {

class PushMessageOperations {
 public:
  // "getIosPushMsg" with "msgId=<id>", then uid and vercode, with the window's spinner: the
  // message's content list as it came (null when the reply carries none).
  static void queryPushMessage(const std::string& msgId, ReplyCallback<platform::Json> done);
};

}  // namespace nvx
