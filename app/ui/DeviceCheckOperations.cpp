/*
 * Describes this phone in a single GET to the service and hands the running request back to the
 * caller. The values sit in a small name/value table, so that one loop decides which are sent and
 * escapes them. The reply goes to the caller's done.
 */
#include "app/ui/DeviceCheckOperations.h"

#include "app/ui/UiIdentityShapes.h"
#include "core/text/UrlEscaping.h"
#include "net/DataStatistics.h"
#include "net/MainApiRequest.h"
#include "platform/foundation/Log.h"

namespace nvx {

std::shared_ptr<NetService> DeviceCheckOperations::checkUserDeviceInfo(ReplyCallback<platform::Json> done) {
  const DataStatistics& device = DataStatistics::sharedDataStatistics();
  auto request = MainApiRequest::get("checkUserDeviceInfo", UiIdentityShapes::deviceCheck());
  // A missing login is just logged; the request still goes out.
  if (request.session().loginName.empty() || request.session().userToken.empty()) {
    platform::log::warning("DeviceCheckOperations", "reader ownership checked without a login");
  }
  const std::pair<std::string_view, std::optional<std::string>> phone[] = {
      {"devicedId", std::string()},
      {"telecomOperators", device.IMSISubFive()},
      {"mobilePhoneModel", device.getDeviceVersion()},
      {"mobilePhoneProduct", std::string()},
      {"mobilePhoneManuFacturer", std::string("Apple")},
  };
  // A value that is absent (nullopt) or cannot be escaped costs its own parameter and no other.
  for (const auto& [name, value] : phone) {
    if (!value) continue;
    std::optional<std::string> escaped = text::escapesUTF8Url(*value);
    if (!escaped) {
      platform::log::warning("DeviceCheckOperations", std::string(name) + " is not UTF-8; left out");
      continue;
    }
    request.escapedQuery(name, *escaped);
  }
  return request.timeout(std::chrono::seconds(60)).call<platform::Json>(readData, std::move(done));
}

}  // namespace nvx
