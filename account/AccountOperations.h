// The account's server operations: login, the number and code checks of registration and
// password retrieval, the check-code picture, the password reset and change, the wallet
// registration and the registration statistics record.
//
// Nothing here logs a password, a token or a code.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "account/IdentityData.h"
#include "core/models/WalletregisterEntity.h"
#include "net/Reply.h"
#include "platform/foundation/Json.h"

namespace nvx {

class NVXViewController;

// How the login went when the server answered it: the profile ("retData" object) of a logged-in
// user, or the two refusals the login screen answers with an alert of its own.
struct LoginAnswer {
  enum class Kind { LoggedIn, Unregistered, WrongPassword };
  Kind kind = Kind::LoggedIn;
  platform::Json profile;
};

// What the server says about a number: registered, not registered, or neither (another answer:
// the next step asks again and says why).
enum class NumberState { Registered, Unregistered, Undetermined };

// The registration form's values, sent in this order after the login name.
struct WalletRegistration {
  std::string loginName;
  std::string password;
  std::string pwdSecLevel;
  std::string realName;
  std::string idCardType = "ID";
  std::string idCardId;
  std::string email;
};

// The identity data sent with a reader binding and a profile update. The e-mail is left out of
// the request when it has no value.
struct IdentityData {
  std::string loginName;
  std::string realName;
  std::string idCardId;
  std::optional<std::string> email;
};

// The device fields of a reader binding besides the identity data.
struct ReaderBinding {
  IdentityData identity;
  std::string psamNo;
  std::string telecomOperators;
  std::string mobilePhoneModel;
};

// Every operation hands its callback one Reply on the main loop. Requests that take a while run
// behind the window's spinner; an expired login is the expired-login handling's (Reply expired).
class AccountOperations {
 public:
  // Adds the readers of these replies to ReplyReaders (the reply fuzzer reads through them).
  static void registerReplyReaders();

  // Login: GET "getUserLoginState/<phone>" with the identity, then "password" (the RSA hex of the
  // password). Ok: logged in with the profile, or refused as unregistered / wrong password.
  static void getUserLoginState(std::string_view phone, std::string_view encryptPwd, ReplyCallback<LoginAnswer> done);

  // Number state: GET "getLoginNameState/<phone>" with the identity. Its envelope is read here:
  // every code but the two that decide (an expired login's too) is Undetermined.
  static void getLoginNameState(std::string_view phone, ReplyCallback<NumberState> done);
  // Text-message code: GET "getMobileVerifyCode/<phone>" with "smsType" before the identity, 60 s.
  // Ok: the reply's "token".
  static void getMobileVerifyCode(std::string_view phone, std::string_view smsType, ReplyCallback<std::string> done);
  // Code check: GET "getMobileVerifyState/<token>/<code>", 60 s.
  static void getMobileVerifyState(std::string_view token, std::string_view code, ReplyCallback<Done> done);
  // Check-code picture: GET "getVerCodeImg/<token>.do" on a worker behind the screen's spinner.
  // Ok: the body as it came (whatever it is) whenever a reply arrived.
  static void getVerCodeImg(NVXViewController& screen, std::string_view token, ReplyCallback<std::string> done);
  // Check-code check: GET "getImgVerCodeVerifyResult/<token>/<code>", 60 s.
  static void getImgVerCodeVerifyResult(std::string_view token, std::string_view code, ReplyCallback<Done> done);
  // New password: PUT form to "resetUserPassword/<phone>": uid, vercode, password, pwdSecLevel,
  // token (the text-message token).
  static void resetUserPassword(std::string_view phone, std::string_view password, std::string_view pwdSecLevel,
                                std::string_view token, ReplyCallback<Done> done);
  // Password change: PUT form to "updateUserPwd/<login name>?uid=...&vercode=...": uid, vercode,
  // password, newPassword, pwdSecLevel, token (the session's user token).
  static void updateUserPwd(std::string_view loginName, std::string_view password, std::string_view newPassword,
                            std::string_view pwdSecLevel, ReplyCallback<Done> done);
  // Registration: POST form to "walletregister/<login name>": password, pwdSecLevel, realName,
  // idCardType, idCardId, email, series, uid, vercode. Ok: the new session's ids read from the
  // "retData" object (a "0000" with anything else cannot be read).
  static void newRegister(const WalletRegistration& form, ReplyCallback<WalletregisterEntity> done);

  // The registration record: POST form to the statistics server's "insertStaticesInfo" with
  // infoStr, imei, uid and vercode.
  static void insertRegisterRecord(std::string_view infoStr, ReplyCallback<Done> done);

  // --- identity data, reader binding and service level ---
  // Who asks for the user's data, which decides its address's order and the road its reply is
  // read on: the profile screen sends uid, vercode, verifyType "1", userToken and reads it on the
  // asynchronous road; the home screen's profile panel sends userToken, verifyType "1", uid,
  // vercode on the same road; the identity form and the service upgrade send the panel's order
  // and read the reply on the synchronous road, on the screen in front.
  enum class UserInfoAsker { ProfileScreen, ProfilePanel, ScreenInFront };
  // The user's data: GET "getUserInfo/<login name>" in the asker's order. Ok: the identity data
  // read from the "retData" object (a "0000" with anything else cannot be read).
  static void getUserInfo(std::string_view loginName, ReplyCallback<account::UserIdentityInfo> done,
                          UserInfoAsker asker);
  // The identity-card photos: GET "getUserIdCardImage/<login name>.do" with uid, vercode,
  // userToken and idCardImageName (escaped), one request per name in order (at most two), on a
  // worker behind the window's spinner. Always Ok: one entry per name fetched, the body when it is
  // a whole PNG or JPEG picture, else nothing (an error page, a cut-off or huge picture). A fetch
  // that fails in transport ends the fetches, not complete; what came before is kept.
  struct IdCardPictures {
    std::vector<std::optional<std::string>> pictures;
    bool complete = true;
  };
  static void getUserIdCardImages(NVXViewController& screen, std::string_view loginName,
                                  std::vector<std::string> names, ReplyCallback<IdCardPictures> done);
  // The reader binding: POST form "bindPsamCardToUser", 60 s: uid, vercode, loginName,
  // userToken, psamNo, realName, idCardType "ID", idCardInfo.idCardId, deviceId,
  // telecomOperators, mobilePhoneModel, mobilePhoneProduct, mobilePhoneManuFacturer and email
  // when there is one.
  static void bindPsamCardToUser(const ReaderBinding& binding, ReplyCallback<Done> done);
  // The profile update: PUT form "updateUserInfo/<login name>": uid, vercode, userToken,
  // realName, idCardType "ID", idCardId, email when there is one.
  static void updateUserInfo(const IdentityData& data, ReplyCallback<Done> done);
  // The photo upload: POST multipart "idCardImageUpload/<login name>" with uid and vercode and
  // the JPEG pictures given as the parts "positiveImage" and "nagativeImage". The pictures go
  // through files in the temporary folder that are removed when the request has ended.
  static void idCardImageUpload(std::string_view loginName, std::optional<std::string> frontJpeg,
                                std::optional<std::string> backJpeg, ReplyCallback<Done> done);
  // The service-level upgrade, 60 s each: the state query, PUT form "securityLevelUpQuery/<login
  // name>" with userToken, uid, vercode (Ok: the state read from "retData"; a "0000" without
  // data cannot be read, with the "ReturnDataIsNil" text, nor one of another shape); the
  // application, PUT form "securityLevelUpApply/<login name>" with levelCode "S01", applyReason,
  // userToken, uid, vercode.
  static void securityLevelUpQuery(std::string_view loginName, ReplyCallback<WhiteListQuery> done);
  static void securityLevelUpApply(std::string_view loginName, std::string_view reason, ReplyCallback<Done> done);
};

}  // namespace nvx
