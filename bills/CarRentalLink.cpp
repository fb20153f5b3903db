/*
 * Sorts a link into one of the client's actions by narrowing step by step, where a failed step
 * returns the kind set so far.
 */
#include "bills/CarRentalLink.h"

#include "core/text/UrlEscaping.h"
#include "platform/foundation/Json.h"

namespace nvx {

bool CarRentalLink::isDiallable(std::string_view number) {
  if (number.size() < 3 || number.size() > kMaxNumberLength) return false;
  for (size_t i = 0; i < number.size(); ++i) {
    const char c = number[i];
    if (c >= '0' && c <= '9') continue;
    if (c == '+' && i == 0) continue;
    // Looking back is enough: in "12--34" the second hyphen fails because a hyphen precedes it,
    // and a "+" after a hyphen fails on its own turn.
    const bool between = i > 0 && i + 1 < number.size() && number[i - 1] >= '0' && number[i - 1] <= '9';
    if (c == '-' && between) continue;
    return false;
  }
  return true;
}

CarRentalLink CarRentalLink::read(std::string_view url) {
  CarRentalLink link;
  if (!text::isClientSchemeLink(url)) return link;
  // From here on an early return means Ignore, so a malformed link of the client's scheme cannot
  // fall back to Load.
  link.kind = Kind::Ignore;
  const auto object = text::linkParamsObject(url);
  if (!object) return link;
  const auto type = platform::json::textOnly(*object, "type");
  if (!type) return link;
  if (*type == "0") {
    link.kind = Kind::Close;
  } else if (*type == "1") {
    link.kind = Kind::ServiceSite;
  } else if (*type == "2") {
    const platform::Json* params = platform::json::member(*object, "params");
    auto mobile = params && params->is_object() ? platform::json::textOnly(*params, "mobile") : std::nullopt;
    if (mobile && isDiallable(*mobile)) {
      link.kind = Kind::Call;
      link.mobile = *mobile;
    }
  }
  return link;
}

}  // namespace nvx
