/*
 * Turns the opening URL into the launch XML and that XML into plain values. launchMessageOfUrl
 * yields the text that parse takes; parse walks fixed element paths and fills the parts through
 * their init functions. An absent element becomes an empty optional, or false for the result type.
 */
#include "transfer/CMBRoot.h"

#include "core/text/UrlEscaping.h"
#include "core/text/SafeXml.h"

namespace nvx {

namespace {

// The null test opens each step and is repeated after the loop, because the last lookup can fail
// as well.
std::optional<std::string> textAt(const safexml::Element* element, std::initializer_list<std::string_view> path) {
  for (auto name : path) {
    if (!element) return std::nullopt;
    element = element->elementForName(name);
  }
  if (!element) return std::nullopt;
  return element->text;
}

// The piece must not be empty, or find would match at the same place without end.
void removeAll(std::string& text, std::string_view piece) {
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at)) text.erase(at, piece.size());
}

}  // namespace

CMBClientInfomation CMBClientInfomation::initWithClientVersion(std::optional<std::string> clientVersion,
                                                               std::optional<std::string> supportVersion) {
  CMBClientInfomation info;
  info.clientVersion = std::move(clientVersion);
  info.supportVersion = std::move(supportVersion);
  return info;
}

CMBHead CMBHead::initWithResultType(bool resultType, std::optional<std::string> cryptType) {
  CMBHead head;
  head.resultType = resultType;
  head.cryptType = std::move(cryptType);
  return head;
}

// Examples: "  +0009" skips to 9 and is yes; "000" runs out of text and is no; "+-1" stops at the
// second sign and is no.
bool CMBHead::boolValue(const std::optional<std::string>& text) {
  if (!text) return false;
  size_t i = 0;
  const std::string& t = *text;
  while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r')) ++i;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  while (i < t.size() && t[i] == '0') ++i;
  if (i >= t.size()) return false;
  const char c = t[i];
  return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

CMBResponse CMBResponse::initWithHead(CMBHead head, std::optional<std::string> body) {
  CMBResponse response;
  response.head = std::move(head);
  response.body = std::move(body);
  return response;
}

CMBRoot CMBRoot::parse(std::string_view xml) {
  CMBRoot root;
  auto document = safexml::parse(xml);
  if (!document) return root;
  const safexml::Element* top = &*document;
  // Paths start below the top element, whose own name is not checked.
  root.clientInfomation = CMBClientInfomation::initWithClientVersion(
      textAt(top, {"ClientInfomation", "ClientVersion"}), textAt(top, {"ClientInfomation", "SupportVersion"}));
  root.response = CMBResponse::initWithHead(
      CMBHead::initWithResultType(CMBHead::boolValue(textAt(top, {"Response", "Head", "ResultType"})),
                                  textAt(top, {"Response", "Head", "CryptType"})),
      textAt(top, {"Response", "Body"}));
  return root;
}

std::optional<std::string> CMBRoot::launchMessageOfUrl(std::string_view url) {
  // Escaped, a message takes at most three bytes per byte.
  if (url.size() > 3 * safexml::kMaxBytes + 256) return std::nullopt;
  std::string rest(url);
  // The fixed texts go before unescaping, so an escaped copy such as %26sResponseXml%3D inside the
  // message is kept.
  for (std::string_view piece : {std::string_view(kScheme), std::string_view(kFixedHost), std::string_view(kMessageKey)}) {
    removeAll(rest, piece);
  }
  auto message = text::originalURLString(rest);
  if (!message || message->size() > safexml::kMaxBytes) return std::nullopt;
  return message;
}

}  // namespace nvx
