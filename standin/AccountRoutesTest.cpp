// The account routes of the main-API stand-in, driven as a client would drive them: users,
// passwords and codes kept across calls, so that registration, login, reset and change chain.
#include <gtest/gtest.h>

#include "platform/foundation/Json.h"
#include "platform/net/HttpRequest.h"
#include "platform/media/PictureDecoder.h"
#include "standin/MainApiStandin.h"
#include "standin/StandinFixture.h"
#include "standin/mainapi/AccountRoutes.h"
#include "standin/mainapi/HomeServiceRoutes.h"
#include "standin/mainapi/MultiPayRoutes.h"

namespace standin {
namespace {

using platform::Json;
using platform::net::HttpRequest;

// The number without an account: the tests start from its being unregistered, and only the
// registration test gives it one.
constexpr const char* kNew = "13712345678";
// The number that has an account from the start, with fixture::kPassword as its password.
const std::string kUser(fixture::kLoginName);

// googletest builds a new fixture object for each test, so each test has its own server: what one
// test registers, resets or binds is not there for the next, while calls inside one test build on
// each other.
class AccountRoutesTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so no request goes to a server that did
  // not start.
  void SetUp() override {
    server = std::make_unique<MainApiStandin>(fixture::settings());
    ASSERT_TRUE(server->start().isOk());
  }

  // A GET of path (".json" added unless it has an ending) with the query before the identity, or
  // after it.
  std::shared_ptr<HttpRequest> get(std::string path, std::string before = {}, bool identityFirst = false) {
    // Any dot in the path counts as an ending: "getVerCodeImg/abcdefgh12345678.do" stays as it is,
    // "getLoginNameState/137" becomes "getLoginNameState/137.json".
    if (path.find('.') == std::string::npos) path += ".json";
    std::string query;
    for (const auto& [k, v] : fixture::identity()) query += (query.empty() ? "" : "&") + k + "=" + v;
    // The place of the caller's fields is part of what is tested: the login sends its password
    // after the identity, the code requests send smsType before it.
    if (!before.empty()) query = identityFirst ? query + "&" + before : before + "&" + query;
    auto r = HttpRequest::make(server->apiBaseAddress() + path + "?" + query);
    r->setMethod("GET");
    r->setPersistentConnection(false);
    r->setTimeout(std::chrono::seconds(60));
    r->startSynchronous();
    return r;
  }
  // A form of method ("POST" or "PUT") with the fields, then the identity.
  std::shared_ptr<HttpRequest> form(std::string method, std::string path, const MainApiStandin::Fields& fields,
                                    bool identityFirst = true, bool identityInAddress = false) {
    std::string address = server->apiBaseAddress() + path + ".json";
    // Set together with identityFirst, this sends the identity twice, in the address and in the
    // form, as the password change below does.
    if (identityInAddress) {
      std::string query;
      for (const auto& [k, v] : fixture::identity()) query += (query.empty() ? "?" : "&") + k + "=" + v;
      address += query;
    }
    auto r = HttpRequest::make(address, true);
    // The order of the addPostValue calls is what identityFirst decides, and the registration
    // route is expected to refuse a form whose identity comes first.
    if (identityFirst) {
      for (const auto& [k, v] : fixture::identity()) r->addPostValue(k, v);
    }
    for (const auto& [k, v] : fields) r->addPostValue(k, v);
    if (!identityFirst) {
      for (const auto& [k, v] : fixture::identity()) r->addPostValue(k, v);
    }
    r->setMethod(std::move(method));
    r->startSynchronous();
    return r;
  }
  // A reply that does not parse becomes a default Json here, so the parse failure itself is not
  // reported; tests that need the raw reply use responseString.
  static Json json(const std::shared_ptr<HttpRequest>& r) {
    return platform::json::parse(r->responseString()).value_or(Json());
  }
  static std::string code(const std::shared_ptr<HttpRequest>& r) {
    // The default keeps a status without a retCode from passing for "0000", the code the tests
    // take for success.
    return json(r)["retStatus"].value("retCode", "");
  }
  // The login's code for the password, enciphered as the client does (upper-case hex).
  std::string loginCode(const std::string& phone, std::string_view password, bool lowerCase = false) {
    // A failed encryption sends an empty password instead of stopping the test, so the failure
    // shows as an unexpected reply code.
    std::string hex = server->passwordKey().encryptHex(password).value_or("");
    if (lowerCase) {
      // Only the digits A to F change, so the cipher bytes stay the same and a refusal is about
      // the spelling. The cast matters because tolower is undefined for negative char values.
      for (char& c : hex) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return code(get("getUserLoginState/" + phone, "password=" + hex, true));
  }
  // Asks for a code of the type and confirms it; the token.
  std::string confirmedSms(const std::string& phone, const std::string& type) {
    // The reply brings the token but the helper takes the code from the server's state, where a
    // user would read it off the phone. The type must suit the number: "1" for an unregistered
    // one, "2" for a registered one.
    auto reply = json(get("getMobileVerifyCode/" + phone, "smsType=" + type));
    const std::string token = reply["retData"].value("token", "");
    std::optional<std::string> sms;
    {
      // The lock ends with this block, before the next request: this thread waits for that reply,
      // and a handler needing the same lock could not give it.
      auto lock = server->lock();
      sms = server->feature<mainapi::AccountState>().lastSmsCode(phone);
    }
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and this function
    // returns a string. After a missing code, value_or lets the call go on with an empty one.
    EXPECT_TRUE(sms);
    EXPECT_EQ(code(get("getMobileVerifyState/" + token + "/" + sms.value_or(""))), "0000");
    return token;
  }
  // The password goes in this form as plain text, unlike the login's, which is enciphered.
  // Registration is expected to succeed with the name, card number and e-mail left empty.
  MainApiStandin::Fields registration(const std::string& password) {
    return {{"password", password}, {"pwdSecLevel", "GENERAL"}, {"realName", ""}, {"idCardType", "ID"},
            {"idCardId", ""},       {"email", ""},              {"series", "000001"}};
  }

  std::unique_ptr<MainApiStandin> server;
};

TEST_F(AccountRoutesTest, LoginDeciphersTheUpperCaseHexPasswordAndOpensASession) {
  // The right password in lower-case hex: refused as a malformed request, not as a wrong password.
  EXPECT_EQ(loginCode(kUser, fixture::kPassword, true), std::string(MainApiStandin::kBadRequest));
  EXPECT_EQ(loginCode(kUser, "wrong-password"), std::string(account::kWrongPassword));
  // The password is the one that opens kUser's account, so the refusal can only come from the
  // number.
  EXPECT_EQ(loginCode(kNew, fixture::kPassword), std::string(account::kUnregistered));
  // Upper-case hex that encryptHex did not make: it is expected to count as a bad request,
  // distinct from a properly enciphered wrong password.
  EXPECT_EQ(code(get("getUserLoginState/" + kUser, "password=00FF", true)), std::string(MainApiStandin::kBadRequest));

  auto hex = server->passwordKey().encryptHex(fixture::kPassword);
  // Sent by hand and not through loginCode, which would keep only the code; the checks below need
  // the reply's data.
  auto reply = json(get("getUserLoginState/" + kUser, "password=" + *hex, true));
  EXPECT_EQ(reply["retStatus"].value("retCode", ""), "0000");
  const Json& data = reply["retData"];
  EXPECT_EQ(data.value("psamNo", ""), std::string(fixture::kVirtualTermid));
  // sessionToken gives an optional, and an empty optional equals no string, so this fails when no
  // session was opened even if the reply's userToken is empty.
  EXPECT_EQ(server->sessionToken(kUser), data.value("userToken", ""));
  EXPECT_FALSE(data.value("userId", "").empty());
  // The wallet's accounts, activated or not: the ones its payments must name.
  auto lock = server->lock();
  const auto& wallet = server->feature<MultiPayState>();
  EXPECT_EQ(data.value("status", ""), "0");
  EXPECT_EQ(data.value("pan", ""), wallet.walletPan);
  EXPECT_EQ(data.value("giftno", ""), wallet.giftPan);
}

TEST_F(AccountRoutesTest, RegistrationNeedsAConfirmedCodeAndItsFieldsInOrder) {
  EXPECT_EQ(code(get("getLoginNameState/" + std::string(kNew))), std::string(account::kUnregistered));
  // Type "1" is for registering, so a number that already has an account gets no such code.
  EXPECT_EQ(code(get("getMobileVerifyCode/" + kUser, "smsType=1")), std::string(account::kRegistered));
  EXPECT_EQ(code(get("getMobileVerifyCode/" + std::string(kNew), "smsType=3")), std::string(MainApiStandin::kBadRequest));
  // Not yet confirmed.
  EXPECT_EQ(code(get("getMobileVerifyCode/" + std::string(kNew), "smsType=1")), "0000");
  // The code was asked for just above but never checked, and sending alone must not open
  // registration.
  EXPECT_EQ(code(form("POST", "walletregister/" + std::string(kNew), registration("abc123"), false)),
            std::string(account::kNotVerified));
  // The returned token is dropped: the registration form carries none, so the confirmation has to
  // count for the phone number itself.
  confirmedSms(kNew, "1");
  // Identity first: not the order the client sends.
  EXPECT_EQ(code(form("POST", "walletregister/" + std::string(kNew), registration("abc123"), true)),
            std::string(MainApiStandin::kBadRequest));
  // The same fields pass now without a new code, so the refusal for the wrong order must not have
  // used up the confirmation.
  auto reply = json(form("POST", "walletregister/" + std::string(kNew), registration("abc123"), false));
  ASSERT_EQ(reply["retStatus"].value("retCode", ""), "0000");
  EXPECT_EQ(reply["retData"].value("psamNo", "").size(), 16u);
  EXPECT_EQ(server->sessionToken(kNew), reply["retData"].value("userToken", ""));
  EXPECT_EQ(code(get("getLoginNameState/" + std::string(kNew))), std::string(account::kRegistered));
  // Closes the chain: the password registered as plain text must match the one the login
  // deciphers.
  EXPECT_EQ(loginCode(kNew, "abc123"), "0000");
}

TEST_F(AccountRoutesTest, AWrongCodeIsRefusedAndANewMessageReplacesTheOldCode) {
  auto first = json(get("getMobileVerifyCode/" + kUser, "smsType=2"))["retData"].value("token", "");
  std::string oldCode;
  {
    auto lock = server->lock();
    // Read before the second message is asked for, because lastSmsCode would then give the newer
    // code.
    oldCode = server->feature<mainapi::AccountState>().lastSmsCode(kUser).value_or("");
  }
  EXPECT_EQ(code(get("getMobileVerifyState/" + first + "/000000x")), std::string(account::kWrongCode));
  // A new message: the first token and its code no longer count.
  EXPECT_EQ(code(get("getMobileVerifyCode/" + kUser, "smsType=2")), "0000");
  // This pair was never used, and confirmedSms shows such a pair passing; only the newer message
  // makes it fail.
  EXPECT_EQ(code(get("getMobileVerifyState/" + first + "/" + oldCode)), std::string(account::kWrongCode));
}

// Each code goes to its number as a text message that says what it is for and carries the code the
// check takes; a refused request sends none.
TEST_F(AccountRoutesTest, EachCodeGoesToItsNumberAsATextMessage) {
  EXPECT_EQ(code(get(std::string("getMobileVerifyCode/") + kNew, "smsType=1")), "0000");
  EXPECT_EQ(code(get("getMobileVerifyCode/" + kUser, "smsType=2")), "0000");
  // Refused because kUser is registered. It must leave no message behind, which the count of two
  // below checks.
  EXPECT_EQ(code(get("getMobileVerifyCode/" + kUser, "smsType=1")), std::string(account::kRegistered));
  auto lock = server->lock();
  const auto& state = server->feature<mainapi::AccountState>();
  // Fatal, since the loop indexes the first two messages and would read past the end of a shorter
  // list.
  ASSERT_EQ(state.textMessages.size(), 2u);
  // Listed in the order of the two accepted requests, which the stored messages must keep.
  const struct {
    std::string phone;
    std::string purpose;
  } sent[] = {{kNew, "注册诺维萨账户"}, {kUser, "找回登录密码"}};
  for (size_t i = 0; i < 2; ++i) {
    const auto& message = state.textMessages[i];
    EXPECT_EQ(message.phone, sent[i].phone);
    // Each number got one message, so its last code must be the one in this message. That also
    // ties the code quoted in the text below to the one the state holds.
    EXPECT_EQ(message.code, state.lastSmsCode(sent[i].phone).value_or(""));
    EXPECT_EQ(message.text, "【诺维萨】您正在" + sent[i].purpose + "，校验码" + message.code + "。请勿将校验码告知他人。");
  }
}

TEST_F(AccountRoutesTest, ResetNeedsARetrievalCodeAndChangeNeedsTheSessionAndTheOldPassword) {
  // Everything is right but the token, which no code request gave out.
  const MainApiStandin::Fields reset = {{"password", "reset-1"}, {"pwdSecLevel", "GENERAL"}, {"token", "nope"}};
  EXPECT_EQ(code(form("PUT", "resetUserPassword/" + kUser, reset)), std::string(account::kNotVerified));
  const std::string token = confirmedSms(kUser, "2");
  // A confirmed token sent with POST is refused. The next call differs from it only in the method,
  // so it also shows that the refusal did not spend the token.
  EXPECT_EQ(code(form("POST", "resetUserPassword/" + kUser,
                      {{"password", "reset-1"}, {"pwdSecLevel", "GENERAL"}, {"token", token}})),
            std::string(MainApiStandin::kBadRequest));
  EXPECT_EQ(code(form("PUT", "resetUserPassword/" + kUser,
                      {{"password", "reset-1"}, {"pwdSecLevel", "GENERAL"}, {"token", token}})),
            "0000");
  EXPECT_EQ(loginCode(kUser, fixture::kPassword), std::string(account::kWrongPassword));
  EXPECT_EQ(loginCode(kUser, "reset-1"), "0000");

  // The session opened by the login just above, made with the new password.
  const std::string live = server->sessionToken(kUser).value_or("");
  // Tries a change to "changed-2" with the given session token and old password, so each call
  // below varies just those two.
  auto change = [&](std::string token, std::string old) {
    return code(form("PUT", "updateUserPwd/" + kUser,
                     {{"password", old}, {"newPassword", "changed-2"}, {"pwdSecLevel", "GENERAL"}, {"token", token}}, true,
                     true));
  };
  EXPECT_EQ(change("stale", "reset-1"), std::string(MainApiStandin::kTokenExpired));
  // A wrong old password must not end the session: the next call succeeds with the same token.
  EXPECT_EQ(change(live, "not-it"), std::string(account::kWrongPassword));
  EXPECT_EQ(change(live, "reset-1"), "0000");
  // The old password given is by now the right one, so only the ended session can explain the
  // refusal.
  EXPECT_EQ(change(live, "changed-2"), std::string(MainApiStandin::kTokenExpired));  // the session ended
  EXPECT_EQ(loginCode(kUser, "changed-2"), "0000");
}

TEST_F(AccountRoutesTest, TheCheckCodePictureIsAPngWhoseCodeCountsOnce) {
  auto picture = get("getVerCodeImg/abcdefgh12345678.do");
  ASSERT_EQ(picture->statusCode(), 200);
  // A whole picture, every pixel decodable.
  auto image = platform::media::PictureDecoder::decode(picture->responseData(), 1 << 20);
  ASSERT_TRUE(image.isOk()) << image.error();
  EXPECT_EQ(image->width, account::kPictureWidth);
  EXPECT_EQ(image->height, account::kPictureHeight);
  std::string shown;
  {
    auto lock = server->lock();
    // The code is stored under the name the request chose, without the ".do". If the picture
    // request stored nothing, at throws and the test fails.
    shown = server->feature<mainapi::AccountState>().pictureCodes.at("abcdefgh12345678");
  }
  EXPECT_EQ(code(get("getImgVerCodeVerifyResult/abcdefgh12345678/" + shown)), "0000");
  // The very request that just passed: the first check uses the code up.
  EXPECT_EQ(code(get("getImgVerCodeVerifyResult/abcdefgh12345678/" + shown)), std::string(account::kWrongCode));
}

// A reader bound through the identity form is the user's opened reader from then on: the More
// screen's reader opening asks getMobileByPsamNo, which must name the user, not offer the form
// again. A reader nobody bound stays unopened.
TEST_F(AccountRoutesTest, BindingAReaderOpensItForTheUser) {
  // Puts a session with a known token in place without a login, so the form below can name
  // "token-1".
  server->addSession(kUser, "token-1");
  auto owner = [this](const std::string& psam) {
    // The default "?" tells a reply that lacks loginName from one that gives it empty, which is
    // the expected answer for an unbound reader.
    return json(get("getMobileByPsamNo/" + psam))["retData"].value("loginName", "?");
  };
  EXPECT_EQ(owner("A1B2C3D4E5"), "");
  auto bound = form("POST", "bindPsamCardToUser",
                    {{"loginName", kUser}, {"userToken", "token-1"}, {"psamNo", "A1B2C3D4E5"}, {"realName", "张三"},
                     {"idCardType", "ID"}, {"idCardInfo.idCardId", "11010519491231002X"}, {"deviceId", ""},
                     {"telecomOperators", "46000"}, {"mobilePhoneModel", "iPhone"}, {"mobilePhoneProduct", ""},
                     {"mobilePhoneManuFacturer", "Apple"}});
  ASSERT_EQ(code(bound), "0000");
  EXPECT_EQ(owner("A1B2C3D4E5"), kUser);
  // Binding one reader must leave another without an owner.
  EXPECT_EQ(owner("F0F0F0F0F0"), "");
}

// Identity data under review or confirmed keeps its name and number: sent again unchanged (as the
// reader opening does after every binding) with an e-mail it is taken; a changed name or number
// is refused. Data not under review takes any change.
TEST_F(AccountRoutesTest, AProfileUnderReviewTakesItsOwnNameAndNumberAgainButNoChange) {
  // One try at an update: the status the stored identity has, the name and number sent, and
  // whether the server is to accept them.
  struct Case {
    const char* status;
    const char* realName;
    const char* idCardId;
    bool taken;
  };
  const Case cases[] = {
      {"APPLY", "张三", "11010519491231002X", true},
      {"PASS", "张三", "11010519491231002X", true},
      {"APPLY", "李四", "11010519491231002X", false},
      {"PASS", "张三", "110105194912310021", false},
      {"NONE", "李四", "110105194912310021", true},
      {"REJECT", "李四", "110105194912310021", true},
  };
  server->addSession(kUser, "token-1");
  for (const auto& c : cases) {
    // Adds the status, name and number to each failure message, since all six cases fail on the
    // same lines.
    SCOPED_TRACE(std::string(c.status) + " " + c.realName + " " + c.idCardId);
    {
      auto lock = server->lock();
      auto& id = server->feature<mainapi::AccountState>().identities[kUser];
      // Clears what the case before left, above all its e-mail; otherwise the check that a refused
      // update stores no e-mail could fail on an old value.
      id = {};
      id.realName = "张三";
      id.idCardId = "11010519491231002X";
      id.authStatus = c.status;
    }
    auto reply = form("PUT", "updateUserInfo/" + kUser,
                      {{"userToken", "token-1"}, {"realName", c.realName}, {"idCardType", "ID"},
                       {"idCardId", c.idCardId}, {"email", "zhang@example.com"}});
    EXPECT_EQ(code(reply) == "0000", c.taken) << reply->responseString();
    auto lock = server->lock();
    const auto& id = server->feature<mainapi::AccountState>().identities[kUser];
    // A refused update must change nothing, not even the e-mail, which was not itself at fault:
    // for "APPLY" with 李四 the e-mail stays empty and the name stays 张三.
    EXPECT_EQ(id.email, c.taken ? "zhang@example.com" : "");
    EXPECT_EQ(id.realName, c.taken ? c.realName : "张三");
  }
}

}  // namespace
}  // namespace standin
