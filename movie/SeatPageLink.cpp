/*
 * Sorts a link by narrowing checks: a failed one returns the result built so far, and the other
 * fields are filled together with Book or Cancel.
 */
#include "movie/SeatPageLink.h"

#include "core/text/UrlEscaping.h"

namespace nvx {

SeatPageLink SeatPageLink::read(std::string_view url) {
  SeatPageLink link;
  if (!text::isClientSchemeLink(url)) return link;
  link.kind = Kind::Ignore;
  const auto text = text::linkParamsText(url);
  // The limit applies to the unescaped text and comes before parsing, so oversized text isn't
  // parsed.
  if (!text || text->size() > kMaxParamsLength) return link;
  const auto object = platform::json::parse(*text);
  if (!object || !object->is_object()) return link;
  const auto type = platform::json::textOnly(*object, "type");
  const platform::Json* params = platform::json::member(*object, "params");
  if (!type || !params) return link;
  if (*type == "1" && params->is_object()) {
    link.kind = Kind::Book;
    link.orderInfo = *text;
    link.seats = *params;
  } else if (*type == "0" && params->is_string() && !params->get<std::string>().empty()) {
    link.kind = Kind::Cancel;
    link.lockId = params->get<std::string>();
  }
  return link;
}

}  // namespace nvx
