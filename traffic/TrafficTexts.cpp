/*
 * Looks up and fills the texts of the fines' screens.
 */
#include "traffic/TrafficTexts.h"

#include "core/text/StringsTool.h"
#include "platform/foundation/Strings.h"

namespace nvx::traffic {

std::string localized(std::string_view key) { return platform::Strings::localized(key); }

// Markers are tried in the listed order, so "%@" wins over an earlier "%d"; a format without
// markers comes back unchanged.
std::string fill(std::string_view format, std::string_view value) {
  std::string out(format);
  for (const char* marker : {"%@", "%d", "%s"}) {
    const size_t at = out.find(marker);
    if (at != std::string::npos) return out.replace(at, 2, value);
  }
  return out;
}

std::string plateDisplay(std::string_view plate) { return StringsTool::fomattedCardNumber(plate); }

}  // namespace nvx::traffic
