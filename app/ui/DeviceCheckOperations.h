// The reader-ownership check of the reader gate.
#pragma once
#include <memory>
#include <string>

#include "net/Reply.h"
#include "platform/foundation/Json.h"

namespace nvx {

class NetService;
struct RequestSession;

class DeviceCheckOperations {
 public:
  // "checkUserDeviceInfo" (time-out 60 s) with the login name, the reader's terminal and this
  // phone: devicedId "", telecomOperators (mobile country and network code; left out without a
  // SIM), mobilePhoneModel (the machine name), mobilePhoneProduct "", mobilePhoneManuFacturer
  // "Apple", each value percent-escaped as UTF-8. The data is the verdict ("state", "msg").
  // The request is returned for cancelRequest(). The user is logged in.
  static std::shared_ptr<NetService> checkUserDeviceInfo(ReplyCallback<platform::Json> done);
};

}  // namespace nvx
