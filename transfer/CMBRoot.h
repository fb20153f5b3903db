// The bank app's launch message: the XML carried in the opening URL after "&sResponseXml=". The
// client reads its versions and the response's head and passes the response body on unchanged to
// the main server, which checks and decrypts it. Reading never fails: a missing element (or a
// text that is no document) leaves every value below it empty.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace nvx {

class CMBClientInfomation {
 public:
  static CMBClientInfomation initWithClientVersion(std::optional<std::string> clientVersion,
                                                   std::optional<std::string> supportVersion);
  std::optional<std::string> clientVersion;
  std::optional<std::string> supportVersion;
};

class CMBHead {
 public:
  static CMBHead initWithResultType(bool resultType, std::optional<std::string> cryptType);
  bool resultType = false;
  std::optional<std::string> cryptType;

  // The yes/no reading of a text: blanks, one sign and zeros skipped, then Y, y, T, t or a digit
  // 1 to 9 is yes; anything else (or nothing) no.
  static bool boolValue(const std::optional<std::string>& text);
};

class CMBResponse {
 public:
  static CMBResponse initWithHead(CMBHead head, std::optional<std::string> body);
  CMBHead head;
  std::optional<std::string> body;
};

class CMBRoot {
 public:
  static CMBRoot parse(std::string_view xml);
  CMBClientInfomation clientInfomation;
  CMBResponse response;

  // The opening URL's scheme, the fixed host agreed with the bank, and the message's key.
  static constexpr const char* kScheme = "cmbnuvexa://";
  static constexpr const char* kFixedHost = "cmbmobilebank";
  static constexpr const char* kMessageKey = "&sResponseXml=";
  // The launch message of an opening URL: every occurrence of the three fixed texts removed, the
  // rest percent-unescaped as UTF-8. Nothing when it does not unescape (or is over the size cap).
  static std::optional<std::string> launchMessageOfUrl(std::string_view url);
};

}  // namespace nvx
