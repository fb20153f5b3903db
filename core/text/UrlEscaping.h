// Percent-escaping and query handling of URL texts. Three escaping sets are in use and differ on
// purpose: encodeURLString (form values: only letters, digits, "-", "." and "_" stay),
// escapedURLString (byte-wise: only bytes >= 0x80 and " #%/:;@") and escapesUTF8Url (only what
// may never appear in a URL; reserved characters such as "&=?/:" stay). Hexadecimal digits of
// escapes are upper case. Nothing is unescaped when a query is parsed.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Json.h"

namespace nvx::text {

// The text's UTF-8 bytes percent-escaped, except ASCII letters, digits, "-", "." and "_";
// "" when the text is not valid UTF-8.
std::string encodeURLString(std::string_view text);
// Byte by byte: bytes of 0x80 and above and the characters space # % / : ; @ become "%XX";
// every other byte stays as it is.
std::string escapedURLString(std::string_view text);
// "%" and the next two characters become the byte they spell in hexadecimal (upper or lower
// case; a character that is not a hexadecimal digit counts as 0; at the end of the text only the
// characters present count). Zero bytes are dropped. Nothing when the bytes are not UTF-8.
std::optional<std::string> originalURLString(std::string_view text);
// The characters that may not appear in a URL escaped as UTF-8: controls, space, non-ASCII and
// " # % < > [ \ ] ^ ` { | }. Nothing when the text is not valid UTF-8.
std::optional<std::string> escapesUTF8Url(std::string_view text);
// An address as escapesUTF8Url escapes it, but with "%" and "#" kept: an address escaped already
// comes out as it was (its "%XX" not turned into "%25XX"), its fragment still a fragment. Nothing
// when the text is not valid UTF-8.
std::optional<std::string> escapesUTF8UrlKeepingEscapes(std::string_view text);
// One query value as escapesUTF8Url escapes it, and also "&", "=", "+" and "?", which would end
// the value, start another or read as a blank: the value arrives whole. Nothing when the text is
// not valid UTF-8.
std::optional<std::string> escapesUTF8UrlValue(std::string_view text);
// Everything but ASCII letters, digits, "-", ".", "_" and "~" escaped as UTF-8; nothing when the
// text is not valid UTF-8.
std::optional<std::string> URLEncodedString(std::string_view text);

// The object a page's link of the client's own scheme carries: the text after the first
// "params=" up to the next one (if any), unescaped as originalURLString, read as a JSON object;
// nothing when there is no "params=" or the text is no JSON object.
std::optional<platform::Json> linkParamsObject(std::string_view url);
// The same text before it is read as JSON: nothing when there is no "params=" or the unescaped
// bytes are not UTF-8.
std::optional<std::string> linkParamsText(std::string_view url);
// Whether the URL's scheme (the letters, digits, "+", "-" and "." before the first ":") begins
// with "nvx" in any case: a link of the client's own, which a page hands the client and which
// never loads.
bool isClientSchemeLink(std::string_view url);

// The query parameters of a URL: the part after the first "?", split by "&", each piece split by
// "="; only pieces with exactly one "=" count, a later key replaces an earlier one. An object of
// texts in the order keys first appear; empty when there is no "?".
platform::Json paramsOfUrl(std::string_view url);
// The same parsing applied to the whole text (a query without the URL).
platform::Json paramsOfUrlParams(std::string_view query);
// The part before the first "?" (the whole text when there is none).
std::string URLStringWithoutQuery(std::string_view url);

// url + ("&" when the URL's last path component contains "?", else "?") + key "=" value.
// Nothing is escaped.
std::string urlAppendValue(std::string_view url, std::string_view value, std::string_view key);
// The URL unchanged for an empty (or non-object) dictionary; else the URL, "&" or "?" as above
// and the pairs key "=" value joined by "&" in the object's order (values that are not texts in
// their text form; null values skipped). Nothing is escaped.
std::string urlAppendKeyValues(std::string_view url, const platform::Json& pairs);
// key=value pairs joined by "&" for the entries whose value is a text, key and value each
// escaped like URLEncodedString (entries that cannot be escaped are skipped).
std::string URLParamstringWithDictionary(const platform::Json& dictionary);

}  // namespace nvx::text
