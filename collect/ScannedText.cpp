/*
 * Splits a scanned text into lines, tells a service code from plain text by the number of lines
 * alone, and classifies the server's reply. The functions keep no state.
 */
#include "collect/ScannedText.h"

#include "core/text/StringsTool.h"

namespace nvx {

std::vector<std::string> ScannedText::getAllParam(std::string_view text, size_t maxLines) {
  std::vector<std::string> out;
  size_t start = 0;
  while (out.size() < maxLines) {
    const size_t end = text.find('\n', start);
    std::string line(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    std::erase(line, '\r');
    out.push_back(std::move(line));
    // A final line feed leaves one more, empty line: "a\n" gives "a" and "", so five bare line
    // feeds already make six lines.
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return out;
}

std::optional<ServiceCode> ScannedText::serviceCode(std::string_view text) {
  auto all = getAllParam(text, kServiceLines);
  if (all.size() < kServiceLines) return std::nullopt;
  return ServiceCode{all[2], all[4], all[5]};
}

std::string ScannedText::escaped(std::string_view text) { return StringsTool::encodeURL(text); }

std::optional<std::string> ScannedText::firstLink(std::string_view text) {
  auto links = StringsTool::pickLinkUrl(text);
  if (links.empty()) return std::nullopt;
  return links.front();
}

ScannedText::Kind ScannedText::kindOf(const platform::Json& reply) {
  auto bid = platform::json::textOnly(reply, "bid");
  if (!bid) return Kind::Other;
  if (*bid == kBillBid) return Kind::Bill;
  if (*bid == kCardBid) return Kind::Card;
  return Kind::Other;
}

platform::Json ScannedText::billData(platform::Json reply, const ServiceCode& code) {
  // The keyed writes below need an object, so any other reply is replaced by an empty one.
  if (!reply.is_object()) reply = platform::Json::object();
  // Escaping twice turns "a&b" into "a%26b" and then "a%2526b".
  reply["data"] = escaped(escaped(code.data));
  reply["sign"] = code.sign;
  return reply;
}

}  // namespace nvx
