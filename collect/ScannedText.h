// What a scanned text is. A text of fewer than six lines is plain text (shown, its first web link
// offered); six lines or more are a code the service made, whose version (line 2), data (line 4)
// and sign (line 5) the server verifies. Lines end at each line feed; carriage returns are dropped.
// The verification reply names what the code stands for ("bid").
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Json.h"

namespace nvx {

struct ServiceCode {
  std::string version;
  std::string data;
  std::string sign;
};

class ScannedText {
 public:
  static constexpr size_t kServiceLines = 6;
  static constexpr const char* kBillBid = "M50005";
  static constexpr const char* kCardBid = "17L";

  // The lines of a text (an empty text has one); at most maxLines are kept (the rest are not
  // read by anyone).
  static std::vector<std::string> getAllParam(std::string_view text, size_t maxLines = kServiceLines);
  // The service code in a text of six lines or more; nothing for plain text.
  static std::optional<ServiceCode> serviceCode(std::string_view text);
  // Every byte but ASCII letters, digits, "-", "." and "_" as "%XX"; "" for a text that is not
  // UTF-8.
  static std::string escaped(std::string_view text);
  // The first "http…:" link of a plain text, up to the first white space.
  static std::optional<std::string> firstLink(std::string_view text);

  enum class Kind { Bill, Card, Other };
  // What a verification reply stands for; a reply that is no object, or whose "bid" is no text,
  // stands for nothing known.
  static Kind kindOf(const platform::Json& reply);
  // The bill screen's data: the reply with "data" (the data line escaped twice) and "sign".
  static platform::Json billData(platform::Json reply, const ServiceCode& code);
};

}  // namespace nvx
