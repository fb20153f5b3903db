/*
 * Turns texts into URL-ready form and back, and takes queries apart or builds them. Most of the
 * escapers share one loop, percentEscape, and differ in the predicate that says which ASCII bytes
 * stay; escapedURLString has a loop of its own because it accepts bytes that are not UTF-8. Query
 * parsing and the urlAppend functions work on raw text, so a caller escapes or unescapes values
 * itself, while URLParamstringWithDictionary escapes both sides of each pair. The link functions
 * run in a chain: linkParamsText cuts out and unescapes the text, and linkParamsObject parses the
 * result as JSON. The functions keep no state between calls.
 */
#include "core/text/UrlEscaping.h"

#include <algorithm>
#include <cstdio>

#include "core/text/CArithmetic.h"
#include "core/text/Dict.h"
#include "platform/foundation/Text16.h"

namespace nvx::text {

namespace {

bool isAlnum(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

void appendEscape(std::string& out, unsigned char byte) {
  // Exactly enough for "%", two hexadecimal digits and the terminating zero; a byte never needs
  // more than two digits.
  char buf[4];
  std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned>(byte));
  out += buf;
}

// Escapes every UTF-8 byte for which keep() is false. Nothing for invalid UTF-8.
template <class Keep>
std::optional<std::string> percentEscape(std::string_view text, Keep keep) {
  // Checked before anything is written, so a caller gets the whole text escaped or nothing, never
  // a part.
  if (!platform::isValidUtf8(text)) return std::nullopt;
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    // Where char is signed, a byte such as 0xE4 is negative and would pass the "< 0x80" test below
    // without this cast.
    auto c = static_cast<unsigned char>(ch);
    // Bytes of 0x80 and above are escaped without asking keep(), so the predicates need to decide
    // about ASCII alone.
    if (c < 0x80 && keep(c)) {
      out += ch;
    } else {
      appendEscape(out, c);
    }
  }
  return out;
}

// Characters that may stand in a URL as they are: letters, digits and - . _ ~ ! $ & ' ( ) * +
// , / : ; = ? @. Everything else (controls, space, " # % < > [ \ ] ^ ` { | }) must be escaped.
bool isLegalInUrl(unsigned char c) {
  if (isAlnum(c)) return true;
  switch (c) {
    case '-': case '.': case '_': case '~': case '!': case '$': case '&': case '\'':
    case '(': case ')': case '*': case '+': case ',': case '/': case ':': case ';':
    case '=': case '?': case '@':
      return true;
    default:
      return false;
  }
}

platform::Json parseQuery(std::string_view query) {
  platform::Json params = platform::Json::object();
  size_t start = 0;
  // With "<=", a query ending in "&" gets one last empty piece, which has no "=" and is dropped.
  // The last piece sets start to size + 1, which ends the loop before substr could be given a
  // position beyond the text.
  while (start <= query.size()) {
    size_t amp = query.find('&', start);
    if (amp == std::string_view::npos) amp = query.size();
    std::string_view piece = query.substr(start, amp - start);
    size_t eq = piece.find('=');
    // The second find rejects a further "=": "d=1=2" is dropped whole rather than split at the
    // first sign, and so is "c", which has none.
    if (eq != std::string_view::npos && piece.find('=', eq + 1) == std::string_view::npos) {
      params[std::string(piece.substr(0, eq))] = std::string(piece.substr(eq + 1));
    }
    start = amp + 1;
  }
  return params;
}

// The platform's last path component: trailing slashes ignored, then what follows the last "/".
std::string_view lastPathComponent(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  if (path == "/") return path;
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view querySeparator(std::string_view url) {
  return lastPathComponent(url).find('?') != std::string_view::npos ? "&" : "?";
}

}  // namespace

std::string encodeURLString(std::string_view text) {
  auto escaped = percentEscape(text, [](unsigned char c) {
    return isAlnum(c) || c == '-' || c == '.' || c == '_';
  });
  // An empty result therefore means either an empty text or one that is not UTF-8;
  // URLEncodedString tells the two apart.
  return escaped ? *escaped : std::string();
}

std::string escapedURLString(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case ' ': case '#': case '%': case '/': case ':': case ';': case '@':
        appendEscape(out, c);
        break;
      default:
        if (c >= 0x80) {
          appendEscape(out, c);
        } else {
          out += ch;
        }
    }
  }
  return out;
}

std::optional<std::string> originalURLString(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '%') {
      if (text[i] != '\0') out += text[i];
      ++i;
      continue;
    }
    int value = 0;
    // The bound on text.size() handles an escape cut off by the end: "%4" gives 4. In "%G1" the G
    // counts as 0, so the value is 0 * 16 + 1 = 1.
    for (size_t k = i + 1; k < i + 3 && k < text.size(); ++k) value = value * 16 + std::max(0, hexDigitValue(text[k]));
    if (value != 0) out += static_cast<char>(value);
    // May step past the end after a cut escape; the loop condition then simply ends the scan.
    i += 3;
  }
  // Only the finished bytes can be judged, since one character may be spread over several escapes,
  // as in "%E4%B8%AD".
  if (!platform::isValidUtf8(out)) return std::nullopt;
  return out;
}

std::optional<std::string> escapesUTF8Url(std::string_view text) {
  return percentEscape(text, isLegalInUrl);
}

std::optional<std::string> escapesUTF8UrlKeepingEscapes(std::string_view text) {
  return percentEscape(text, [](unsigned char c) { return isLegalInUrl(c) || c == '%' || c == '#'; });
}

std::optional<std::string> escapesUTF8UrlValue(std::string_view text) {
  return percentEscape(text, [](unsigned char c) {
    return isLegalInUrl(c) && c != '&' && c != '=' && c != '+' && c != '?';
  });
}

std::optional<std::string> URLEncodedString(std::string_view text) {
  return percentEscape(text, [](unsigned char c) {
    return isAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
  });
}

platform::Json paramsOfUrl(std::string_view url) {
  size_t q = url.find('?');
  if (q == std::string_view::npos) return platform::Json::object();
  return parseQuery(url.substr(q + 1));
}

platform::Json paramsOfUrlParams(std::string_view query) { return parseQuery(query); }

std::string URLStringWithoutQuery(std::string_view url) {
  // Without a "?", find gives npos, and substr then takes the whole text.
  return std::string(url.substr(0, url.find('?')));
}

std::string urlAppendValue(std::string_view url, std::string_view value, std::string_view key) {
  std::string out(url);
  out += querySeparator(url);
  out += key;
  out += '=';
  out += value;
  return out;
}

std::string urlAppendKeyValues(std::string_view url, const platform::Json& pairs) {
  // Returning early keeps a separator with nothing after it off the URL.
  if (dict::isEmpty(&pairs)) return std::string(url);
  std::string out(url);
  out += querySeparator(url);
  out += dict::urlParams(pairs);
  return out;
}

std::string URLParamstringWithDictionary(const platform::Json& dictionary) {
  std::string out;
  if (!dictionary.is_object()) return out;
  bool first = true;
  for (auto it = dictionary.begin(); it != dictionary.end(); ++it) {
    if (!it.value().is_string()) continue;
    auto key = URLEncodedString(it.key());
    auto value = URLEncodedString(it.value().get_ref<const std::string&>());
    if (!key || !value) continue;
    if (!first) out += '&';
    // Cleared only once an entry is really written, so skipped entries at the front leave no
    // leading "&".
    first = false;
    out += *key;
    out += '=';
    out += *value;
  }
  return out;
}

std::optional<std::string> linkParamsText(std::string_view url) {
  static constexpr std::string_view kParams = "params=";
  const size_t start = url.find(kParams);
  if (start == std::string_view::npos) return std::nullopt;
  std::string_view escaped = url.substr(start + kParams.size());
  // The search starts behind the first marker, so "params=%7B%7Dparams=x" yields "%7B%7D", which
  // unescapes to "{}".
  if (const size_t next = escaped.find(kParams); next != std::string_view::npos) escaped = escaped.substr(0, next);
  return originalURLString(escaped);
}

std::optional<platform::Json> linkParamsObject(std::string_view url) {
  const auto text = linkParamsText(url);
  if (!text) return std::nullopt;
  auto object = platform::json::parse(*text);
  if (!object || !object->is_object()) return std::nullopt;
  return object;
}

bool isClientSchemeLink(std::string_view url) {
  auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  const size_t colon = url.find(':');
  // A colon at index 3 or later guarantees that url[0] to url[2] exist and belong to the scheme,
  // which the last line relies on.
  if (colon == std::string_view::npos || colon < 3 || !alpha(url[0])) return false;
  for (size_t i = 1; i < colon; ++i) {
    const char c = url[i];
    const bool ok = alpha(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    if (!ok) return false;
  }
  return lower(url[0]) == 'n' && lower(url[1]) == 'v' && lower(url[2]) == 'x';
}

}  // namespace nvx::text
