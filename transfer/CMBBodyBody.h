// The body fields of a bank-app call, as the main server returns them decrypted ("param": a run of
// elements without an enclosing element, which the client wraps in "<Body>...</Body>"), and the
// body as a whole document (head, body, tail). Missing elements stay empty; a text that is not a
// document leaves every field empty.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nvx {

class CMBBodyBody {
 public:
  static CMBBodyBody parse(std::string_view xml);
  // The server's "param" wrapped as the document it is read from.
  static CMBBodyBody parseParam(std::string_view param);

  std::optional<std::string> corpNo;    // the partner's organisation id
  std::optional<std::string> corpName;
  std::optional<std::string> appName;
  std::optional<std::string> version;
  std::optional<std::string> userID;    // the customer's id at the bank
  std::optional<std::string> userType;  // the customer's level at the bank
  std::optional<std::string> userAccount;
  std::optional<std::string> userName;
  std::optional<std::string> funcNo;
  std::optional<std::string> timeStamp;

  // userAccount split at "|", in message order; nothing without userAccount.
  std::optional<std::vector<std::string>> userAccounts() const;
  // The first account, or nothing.
  std::optional<std::string> firstAccount() const;
};

class CMBBodyHead {
 public:
  static CMBBodyHead initWithType(std::optional<std::string> type);
  std::optional<std::string> type;
};

class CMBBodyTail {
 public:
  static CMBBodyTail initWithVerify(std::optional<std::string> verify);
  std::optional<std::string> verify;
};

class CMBBody {
 public:
  static CMBBody parse(std::string_view xml);
  CMBBodyHead head;
  CMBBodyBody body;
  CMBBodyTail tail;
};

// A screen of a bank-app function that takes the call's body fields before it is shown.
class CMBBusinessScreen {
 public:
  virtual ~CMBBusinessScreen() = default;
  virtual void setBusinessBody(const CMBBodyBody& body) = 0;
};

}  // namespace nvx
