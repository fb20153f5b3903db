// The account's methods of the main-API stand-in: login (the password RSA-deciphered with the
// private half of the password key pair), the number state, text-message codes and their check,
// the check-code picture (a PNG made here) and its check, the password reset, the wallet
// registration and the password change. It keeps users, passwords and codes, so that a
// registration, a login, a reset and a change work against each other.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "standin/MainApiStandin.h"

namespace standin {

namespace mainapi {

struct AccountState {
  struct User {
    std::string password;
    std::string userId;
    std::string psamNo;
    // The user's wallet was activated ("activeEWallet"), as the login's "status" says.
    bool walletActive = false;
  };
  // A text-message code sent for a number, under the token the code request answered.
  struct SmsCode {
    std::string phone;
    std::string smsType;   // "1" registration, "2" retrieval
    std::string code;
    bool confirmed = false;
  };
  // A text message the service sent to a phone: the whole text as the phone shows it, and the
  // verification code in it ("" for a message that carries none).
  struct TextMessage {
    std::string phone;
    std::string text;
    std::string code;
  };

  // What a user told about their identity, and the state of its check.
  struct Identity {
    std::string realName;
    std::string idCardId;
    std::string email;
    std::string authStatus = "NONE";   // NONE, APPLY, REJECT, PASS
    std::string authRemark;
    // The names of the identity-card photos, front first, as getUserInfo lists them.
    std::vector<std::string> picPaths;
  };
  // The two photos of the latest upload, as their parts came.
  struct Upload {
    HttpStandin::Part front;
    HttpStandin::Part back;
  };

  std::map<std::string, User, std::less<>> users;
  std::map<std::string, Identity, std::less<>> identities;
  // Photo bodies getUserIdCardImage serves, by photo name (anything a test puts there).
  std::map<std::string, std::string, std::less<>> idCardImages;
  std::map<std::string, Upload, std::less<>> uploads;
  // The service-level upgrade per user: "" (may apply), "APPLY" (waiting), "PASS" (granted), and
  // the reason of the latest application.
  std::map<std::string, std::string, std::less<>> upgradeStatus;
  std::map<std::string, std::string, std::less<>> upgradeReasons;
  // The field names of the latest reader binding, in the order they came.
  std::vector<std::string> lastBindingFields;
  std::map<std::string, SmsCode, std::less<>> smsCodes;
  // Every text message sent, oldest first.
  std::vector<TextMessage> textMessages;
  // The code each check-code picture shows, under the client's token (used once).
  std::map<std::string, std::string, std::less<>> pictureCodes;
  // The code of the picture drawn last: the one the phone shows, as its user reads it.
  std::string newestPictureCode;
  int nextUserId = 1001;

  // The code of the latest text message sent to the number, if any.
  std::optional<std::string> lastSmsCode(std::string_view phone) const;
  // Sends the number a new code of the type ("1" registration, "2" retrieval) by text message,
  // kept under the token the code request answers; it replaces the number's earlier codes. What
  // names what the code is for in the message ("注册", "找回登录密码").
  void sendCode(const std::string& token, const std::string& phone, const std::string& smsType, std::string_view what);
};

}  // namespace mainapi

// Registers the account routes; the stand-in fixture's test user (its login name and password,
// the virtual terminal kVirtualTermid) is registered from the start.
void addAccountRoutes(MainApiStandin& server);
// The identity data, the photos, the reader binding and the service level (called by
// addAccountRoutes).
void addProfileRoutes(MainApiStandin& server);

// Codes of the account routes besides the shared ones.
namespace account {
inline constexpr std::string_view kUnregistered = "1002";   // getUserLoginState, getLoginNameState
inline constexpr std::string_view kRegistered = "1003";     // getLoginNameState, walletregister
inline constexpr std::string_view kWrongPassword = "1004";  // getUserLoginState, updateUserPwd
inline constexpr std::string_view kWrongCode = "3002";      // getMobileVerifyState, getImgVerCodeVerifyResult
inline constexpr std::string_view kNotVerified = "3004";    // resetUserPassword, walletregister
// The check-code picture's size in pixels.
inline constexpr int kPictureWidth = 80;
inline constexpr int kPictureHeight = 30;
}  // namespace account

}  // namespace standin
