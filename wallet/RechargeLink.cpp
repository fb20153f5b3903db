/*
 * Sorts a link by early returns: a client link whose "params" are missing, undecodable or of
 * another type comes back with load false and no page, so a broken one still never loads.
 */
#include "wallet/RechargeLink.h"

#include "core/text/UrlEscaping.h"
#include "platform/foundation/Json.h"

namespace nvx {

RechargeLink RechargeLink::read(std::string_view link) {
  if (link.find(':') == std::string_view::npos || link.substr(0, 3) != "nvx") return {};
  RechargeLink own{.load = false, .detailAddress = {}};
  const size_t at = link.find("params=");
  if (at == std::string_view::npos) return own;
  // Skips the seven characters of "params=" and takes everything to the end of the link.
  auto decoded = text::originalURLString(link.substr(at + 7));
  if (!decoded || decoded->empty()) return own;
  auto json = platform::json::parse(*decoded);
  if (!json || !json->is_object() || platform::json::textOnly(*json, "type") != "1") return own;
  own.detailAddress = platform::json::textOnly(*json, "url_suffix").value_or("");
  return own;
}

}  // namespace nvx
