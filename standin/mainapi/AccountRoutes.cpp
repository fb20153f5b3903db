/*
 * Answers account calls out of state kept in memory, so that what one call stores decides what a
 * later one gets. A text-message code is requested, then confirmed, and only then accepted by the
 * registration or the password reset, which use it up. Login and registration open a session under
 * the phone number, and the profile calls compare the token sent with that session; a reset or a
 * password change ends it. Handlers test their input first and change the stored users, codes and
 * identities afterwards, so a call refused for a bad field leaves those records as they were.
 */
#include "standin/mainapi/AccountRoutes.h"

#include <png.h>

#include <openssl/rand.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/foundation/Text16.h"
#include "standin/StandinFixture.h"
#include "standin/mainapi/HomeServiceRoutes.h"
#include "standin/mainapi/MainApiState.h"
#include "standin/mainapi/MultiPayRoutes.h"
#include "standin/mainapi/WalletRoutes.h"

namespace standin {

namespace {

using platform::Json;
using Call = MainApiStandin::RouteContext;
using State = mainapi::AccountState;

// Random characters of the alphabet (OpenSSL's generator).
std::string randomText(std::string_view alphabet, size_t length) {
  std::vector<unsigned char> bytes(length);
  RAND_bytes(bytes.data(), static_cast<int>(bytes.size()));
  std::string out;
  // A byte picks a character by its remainder: with the ten digits, byte 57 gives index 7, the
  // character '7'. The alphabet must not be empty, since its size is the divisor.
  for (unsigned char b : bytes) out.push_back(alphabet[b % alphabet.size()]);
  return out;
}

// The result stays text, so leading zeros count: a six-digit code may be "004217", and turning it
// into a number would lose two characters.
std::string digits(size_t n) { return randomText("0123456789", n); }
// The same form serves session tokens and the tokens under which text-message codes are kept: 16
// lower-case letters or digits.
std::string token() { return randomText("abcdefghijklmnopqrstuvwxyz0123456789", 16); }

// The length is tested first, so text[0] is not read on an empty string. Eleven ASCII digits
// starting with 1 are needed; spaces, a plus sign or a country code fail.
bool isPhone(std::string_view text) {
  return text.size() == 11 && text[0] == '1' && text.find_first_not_of("0123456789") == std::string_view::npos;
}

bool isPasswordLength(std::string_view password) {
  // The limits apply to the length u16len gives, not to the byte count of size(). Both ends are
  // included: 6 and 20 pass, 5 and 21 do not.
  const size_t n = platform::u16len(password);
  return n >= 6 && n <= 20;
}

// The path argument at index (1 = after the method), without a ".do" ending.
std::string argument(const Call& call, size_t index) {
  // A missing segment reads as an empty string, so handlers need no bounds check of their own: an
  // empty phone fails isPhone or is simply not found among the users.
  if (call.segments().size() <= index) return {};
  std::string arg = call.segments()[index];
  // "abc.do" becomes "abc", while a bare ".do" is kept as it is, because something must be left in
  // front of the ending.
  if (arg.size() > 3 && arg.ends_with(".do")) arg.resize(arg.size() - 3);
  return arg;
}

// A picture of the check code: pale stripes with dark marks, one group per character, as PNG.
std::string picturePng(std::string_view code) {
  const int w = account::kPictureWidth;
  const int h = account::kPictureHeight;
  // Rows are packed without padding, four bytes per pixel: 80 by 30 pixels take 9600 bytes. The
  // index below and the zero row stride given to libpng both depend on this layout.
  std::vector<uint8_t> rgba(static_cast<size_t>(w * h * 4), 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &rgba[static_cast<size_t>((y * w + x) * 4)];
      // Splits the width evenly among the characters: with four in 80 pixels, x from 0 to 19 falls
      // in slot 0 and x from 20 to 39 in slot 1. For an empty code the slot is 0, which fails the
      // size test below, and the mark becomes 0.
      const size_t slot = static_cast<size_t>(x) * code.size() / static_cast<size_t>(w);
      const int mark = slot < code.size() ? static_cast<unsigned char>(code[slot]) : 0;
      // The character only shifts a pattern of two inked columns in seven; no digit shape is
      // drawn. '0' is 48, so x = 1 and 2 are inked, then 8 and 9. At a height of 30 the ink covers
      // rows 6 to 24, leaving a margin above and below.
      const bool ink = ((x + mark) % 7 < 2) && y > 5 && y < h - 5;
      // The red value of the background falls with the row, 220, 212, 204, 196, and starts again
      // every four rows, which makes the stripes.
      p[0] = ink ? 40 : static_cast<uint8_t>(220 - (y % 4) * 8);
      p[1] = ink ? 40 : 230;
      p[2] = ink ? 90 : 240;
      p[3] = 255;
    }
  }
  // libpng's simplified interface wants the structure zeroed and its version set before the first
  // call; otherwise the write fails.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // With no output buffer this call only works out the size the PNG needs. Either failure returns
  // an empty string, which the picture route would send as an empty body.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr)) return {};
  std::string out(size, '\0');
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr)) return {};
  // The second call stores the number of bytes it really wrote in size, so the buffer is cut to
  // that and no padding follows the PNG.
  out.resize(size);
  return out;
}

// Fields of a form in the order given, first of all: a registration form that lists them
// differently is refused.
bool startsWith(const MainApiStandin::Fields& fields, std::initializer_list<std::string_view> names) {
  // Compares by position, so both the order and the presence of the names count, while further
  // fields after the listed ones are allowed. A form with "realName" second, where "pwdSecLevel"
  // is expected, fails at i = 1.
  size_t i = 0;
  for (auto name : names) {
    if (i >= fields.size() || fields[i].first != name) return false;
    ++i;
  }
  return true;
}

// The login's answer. The wallet's account and red-packet numbers exist from the registration on,
// activated or not, and are the ones a wallet payment must name; the wallet's state is as the user
// left it: activated or not ("status"), with a pay password or not ("hasPwd"), asking for it or
// not ("isAsk").
Json profileOf(const State::User& user, const std::string& userToken, const MultiPayState& wallet,
               const WalletState& walletState) {
  // The flags go out as the strings "1" and "0", not as JSON booleans or numbers.
  auto flag = [](bool on) { return on ? "1" : "0"; };
  return Json::object({{"hasPwd", flag(walletState.payPassword.has_value())},
                       {"pan", wallet.walletPan},
                       {"giftno", wallet.giftPan},
                       {"amount", 0},
                       {"limitAmount", "0"},
                       {"status", flag(user.walletActive)},
                       {"psamNo", user.psamNo},
                       {"isAsk", flag(walletState.asksPayPassword)},
                       {"custlev", "1"},
                       {"couponUrl", ""},
                       {"userToken", userToken},
                       {"userId", user.userId}});
}

// The user's live token must come with the call (in the field given) for the login name.
std::optional<HttpStandin::Reply> liveToken(Call& call, const std::string& loginName, std::string_view field = "userToken") {
  // An empty result means the call may go on; otherwise it holds the reply the handler must return
  // at once. A number without a session is refused whatever token came, and so is a token that a
  // later login has replaced as the number's current one.
  auto live = call.server().sessionToken(loginName);
  if (!live || *live != call.fieldOr(field)) {
    return call.error(MainApiStandin::kTokenExpired, std::string(MainApiStandin::kTokenExpiredText));
  }
  return std::nullopt;
}

// The size must exceed the signature, so the three marker bytes alone do not count as a picture.
// Nothing after the signature is examined.
bool isJpeg(std::string_view bytes) { return bytes.size() > 3 && bytes.substr(0, 3) == std::string_view("\xFF\xD8\xFF", 3); }
bool isPng(std::string_view bytes) { return bytes.size() > 8 && bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1A\n", 8); }

}  // namespace

namespace mainapi {

// Codes are keyed by token, so finding one by number means walking the map. Registration and reset
// erase the code they used, after which this returns nothing even though textMessages still holds
// the message.
std::optional<std::string> AccountState::lastSmsCode(std::string_view phone) const {
  // A new message replaces the number's earlier codes, so there is at most one.
  for (const auto& [tok, sms] : smsCodes) {
    if (sms.phone == phone) return sms.code;
  }
  return std::nullopt;
}

// The parameter named token hides the helper function of that name, so the caller makes the token
// and passes it in.
void AccountState::sendCode(const std::string& token, const std::string& phone, const std::string& smsType,
                            std::string_view what) {
  // Runs before the new entry is stored, or the new code would be erased with the old. A code
  // already confirmed goes too: after a second request the first token no longer works and the new
  // code must be confirmed again.
  std::erase_if(smsCodes, [&](const auto& entry) { return entry.second.phone == phone; });
  const std::string code = digits(6);
  smsCodes[token] = SmsCode{phone, smsType, code, false};
  // This list only grows: using or replacing a code does not remove its message, so it can be
  // longer than smsCodes.
  textMessages.push_back(TextMessage{
      phone, "【诺维萨】您正在" + std::string(what) + "，校验码" + code + "。请勿将校验码告知他人。", code});
}

}  // namespace mainapi

void addAccountRoutes(MainApiStandin& server) {
  {
    // The lock is held for this block only and is released before the first route is added.
    auto lock = server.lock();
    auto& state = server.feature<State>();
    state.users[std::string(fixture::kLoginName)] =
        State::User{std::string(fixture::kPassword), std::string(fixture::kUserId), std::string(fixture::kVirtualTermid)};
  }

  // The password field is checked and deciphered before the number is looked up, so a malformed
  // one gives a bad request even for an unregistered number. Each successful login makes a fresh
  // token and hands it to the session under the phone number, where liveToken looks for it.
  server.addRoute("getUserLoginState/", [](Call& call) {
    const std::string phone = argument(call, 1);
    const std::string hex = call.fieldOr("password");
    // The client sends PKCS#1 v1.5 under the password key as upper-case hex digits.
    if (hex.empty() || hex.find_first_not_of("0123456789ABCDEF") != std::string::npos) {
      return call.error(MainApiStandin::kBadRequest, "密码格式错误");
    }
    auto password = call.password(hex);
    if (!password.isOk()) return call.error(MainApiStandin::kBadRequest, "密码无法解密");
    auto& state = call.feature<State>();
    auto it = state.users.find(phone);
    if (it == state.users.end()) return call.error(account::kUnregistered, "该号码尚未注册");
    if (it->second.password != password.value()) return call.error(account::kWrongPassword, "密码错误");
    const std::string userToken = token();
    call.server().addSession(phone, userToken);
    return call.ok(profileOf(it->second, userToken, call.feature<MultiPayState>(), call.feature<WalletState>()));
  });

  // Both outcomes for a well-formed number are sent through error(): the reply code itself is the
  // answer, kRegistered or kUnregistered, and there is no ok reply.
  server.addRoute("getLoginNameState/", [](Call& call) {
    const std::string phone = argument(call, 1);
    if (!isPhone(phone)) return call.error(MainApiStandin::kBadRequest, "号码格式错误");
    auto& state = call.feature<State>();
    if (state.users.count(phone)) return call.error(account::kRegistered, "该号码已注册");
    return call.error(account::kUnregistered, "该号码尚未注册");
  });

  server.addRoute("getMobileVerifyCode/", [](Call& call) {
    const std::string phone = argument(call, 1);
    const std::string type = call.fieldOr("smsType");
    // Type "1" needs a number that is still free and type "2" one that is registered; the two
    // tests below enforce this before a code is sent.
    if (!isPhone(phone) || (type != "1" && type != "2")) return call.error(MainApiStandin::kBadRequest, "参数错误");
    auto& state = call.feature<State>();
    const bool registered = state.users.count(phone) > 0;
    if (type == "1" && registered) return call.error(account::kRegistered, "该号码已注册");
    if (type == "2" && !registered) return call.error(account::kUnregistered, "该号码尚未注册");
    // The reply carries the token alone. The code itself is found in the recorded text message, so
    // a test has to read it there or through lastSmsCode.
    const std::string tok = token();
    state.sendCode(tok, phone, type, type == "1" ? "注册诺维萨账户" : "找回登录密码");
    return call.ok(Json::object({{"token", tok}}));
  });

  server.addRoute("getMobileVerifyState/", [](Call& call) {
    auto& state = call.feature<State>();
    auto it = state.smsCodes.find(argument(call, 1));
    // An unknown token and a wrong code get the same answer. The end test comes first because the
    // iterator may not be read otherwise.
    if (it == state.smsCodes.end() || it->second.code != argument(call, 2)) {
      return call.error(account::kWrongCode, "验证码错误");
    }
    // The entry stays in the map with this mark, since the reset and the registration look for it
    // later. Confirming the same code again also succeeds.
    it->second.confirmed = true;
    return call.ok();
  });

  server.addRoute("getVerCodeImg/", [](Call& call) {
    const std::string tok = argument(call, 1);
    if (tok.empty()) return call.error(MainApiStandin::kBadRequest, "参数错误");
    // The client chooses the token, so asking again under the same one overwrites the earlier
    // code, and only the newest picture can then be answered.
    const std::string code = digits(4);
    call.feature<State>().pictureCodes[tok] = code;
    // Kept as text because the digits cannot be read off the drawn marks.
    call.feature<State>().newestPictureCode = code;
    HttpStandin::Reply reply;
    reply.body = picturePng(code);
    reply.contentType = "image/png";
    return reply;
  });

  server.addRoute("getImgVerCodeVerifyResult/", [](Call& call) {
    auto& state = call.feature<State>();
    auto it = state.pictureCodes.find(argument(call, 1));
    // Worked out before the erase below, which invalidates the iterator. A wrong guess uses the
    // code up as well: after "0422" for "0421" the client needs a new picture.
    const bool right = it != state.pictureCodes.end() && it->second == argument(call, 2);
    if (it != state.pictureCodes.end()) state.pictureCodes.erase(it);  // a picture's code counts once
    if (!right) return call.error(account::kWrongCode, "校验码错误");
    return call.ok();
  });

  server.addRoute("resetUserPassword/", [](Call& call) {
    if (call.request().method != "PUT") return call.error(MainApiStandin::kBadRequest, "请求方式错误");
    const std::string phone = argument(call, 1);
    auto& state = call.feature<State>();
    auto sms = state.smsCodes.find(call.fieldOr("token"));
    // The code must be confirmed, belong to this very number and be of the retrieval type, so a
    // registration code cannot reset a password. The end test must stay first, as the others read
    // through the iterator.
    if (sms == state.smsCodes.end() || !sms->second.confirmed || sms->second.phone != phone ||
        sms->second.smsType != "2") {
      return call.error(account::kNotVerified, "验证码未验证");
    }
    auto user = state.users.find(phone);
    if (user == state.users.end()) return call.error(account::kUnregistered, "该号码尚未注册");
    const std::string password = call.fieldOr("password");
    if (!isPasswordLength(password) || call.fieldOr("pwdSecLevel").empty()) {
      return call.error(MainApiStandin::kBadRequest, "密码格式错误");
    }
    // From here on nothing can refuse the call. A password turned down above leaves the code in
    // place, so the client can try again with the same token; a successful reset uses the code up
    // and ends the number's session, which forces a new login.
    user->second.password = password;
    state.smsCodes.erase(sms);
    call.server().expireSession(phone);
    return call.ok();
  });

  server.addRoute("walletregister/", [](Call& call) {
    if (call.request().method != "POST") return call.error(MainApiStandin::kBadRequest, "请求方式错误");
    const std::string phone = argument(call, 1);
    const auto& form = call.request().formFields;
    // These nine fields must lead the form in exactly this order; the values of those not read
    // below, such as the e-mail, are not looked at.
    if (!startsWith(form, {"password", "pwdSecLevel", "realName", "idCardType", "idCardId", "email", "series", "uid",
                           "vercode"}) ||
        call.fieldOr("idCardType") != "ID") {
      return call.error(MainApiStandin::kBadRequest, "参数错误");
    }
    const std::string series = call.fieldOr("series");
    if (series.size() != 6 || series.find_first_not_of("0123456789") != std::string::npos) {
      return call.error(MainApiStandin::kBadRequest, "流水号错误");
    }
    auto& state = call.feature<State>();
    if (state.users.count(phone)) return call.error(account::kRegistered, "该号码已注册");
    // The form carries no code token, unlike the reset, so the confirmed registration code is
    // searched for by phone number.
    const bool verified = std::any_of(state.smsCodes.begin(), state.smsCodes.end(), [&](const auto& entry) {
      return entry.second.phone == phone && entry.second.smsType == "1" && entry.second.confirmed;
    });
    if (!verified) return call.error(account::kNotVerified, "验证码未验证");
    const std::string password = call.fieldOr("password");
    if (!isPasswordLength(password)) return call.error(MainApiStandin::kBadRequest, "密码格式错误");
    // The first user registered here gets "1001", the next "1002". The terminal number is "V" and
    // 15 random digits, 16 characters in all.
    State::User user{password, std::to_string(state.nextUserId++), "V" + digits(15)};
    state.users[phone] = user;
    std::erase_if(state.smsCodes, [&](const auto& entry) { return entry.second.phone == phone; });
    const std::string userToken = token();
    // Registration also logs the user in: the token returned works for the calls that check it,
    // without a separate login.
    call.server().addSession(phone, userToken);
    return call.ok(Json::object({{"userId", user.userId}, {"userToken", userToken}, {"psamNo", user.psamNo}}));
  });

  server.addRoute("updateUserPwd/", [](Call& call) {
    if (call.request().method != "PUT") return call.error(MainApiStandin::kBadRequest, "请求方式错误");
    const std::string phone = argument(call, 1);
    // The same test as liveToken makes, but the token comes in the field "token" instead of
    // "userToken".
    auto live = call.server().sessionToken(phone);
    if (!live || *live != call.fieldOr("token")) {
      return call.error(MainApiStandin::kTokenExpired, std::string(MainApiStandin::kTokenExpiredText));
    }
    auto& state = call.feature<State>();
    auto user = state.users.find(phone);
    if (user == state.users.end()) return call.error(account::kUnregistered, "该号码尚未注册");
    // A live session is not enough: the old password must match too, and the new one is checked
    // only after that.
    if (user->second.password != call.fieldOr("password")) return call.error(account::kWrongPassword, "原密码错误");
    const std::string newPassword = call.fieldOr("newPassword");
    if (!isPasswordLength(newPassword)) return call.error(MainApiStandin::kBadRequest, "新密码格式错误");
    user->second.password = newPassword;
    // The token used for this very call stops working as well, so the client must log in with the
    // new password.
    call.server().expireSession(phone);
    return call.ok();
  });

  addProfileRoutes(server);
}

// Called at the end of addAccountRoutes. Identities and upgrade states are mostly reached with
// operator[], which creates an empty entry for a user seen for the first time, so these handlers
// need no "not found" case.
void addProfileRoutes(MainApiStandin& server) {
  server.addRoute("getUserInfo/", [](Call& call) {
    const std::string phone = argument(call, 1);
    if (auto refused = liveToken(call, phone)) return *refused;
    if (call.fieldOr("verifyType") != "1") return call.error(MainApiStandin::kBadRequest, "参数错误");
    auto& state = call.feature<State>();
    // A user who has told nothing yet gets a fresh record here, and the reply then shows empty
    // texts, the status "NONE" and no photos.
    const State::Identity& id = state.identities[phone];
    Json pics = Json::array();
    for (const auto& name : id.picPaths) {
      if (name.empty()) break;   // a back photo without a front one is not listed
      pics.push_back(name);
    }
    return call.ok(Json::object({{"realName", id.realName},
                                 {"email", id.email},
                                 {"idCardInfo", Json::object({{"idCardId", id.idCardId},
                                                              {"authStatus", id.authStatus},
                                                              {"authRemark", id.authRemark},
                                                              {"picPaths", std::move(pics)}})}}));
  });

  // The photo body as it is kept: JPEG, PNG or whatever a test put there.
  server.addRoute("getUserIdCardImage/", [](Call& call) {
    const std::string phone = argument(call, 1);
    if (auto refused = liveToken(call, phone)) return *refused;
    auto& state = call.feature<State>();
    auto it = state.idCardImages.find(call.fieldOr("idCardImageName"));
    if (it == state.idCardImages.end()) return call.error(MainApiStandin::kNotFound, "图片不存在");
    HttpStandin::Reply reply;
    reply.body = it->second;
    // Whatever lacks the PNG signature goes out as JPEG, including bytes that are neither.
    reply.contentType = isPng(it->second) ? "image/png" : "image/jpeg";
    return reply;
  });

  // Binds the reader to the user in the ownership the reader check reads, so that the next
  // check of this reader for this user answers "bound", and opens it for the user.
  server.addRoute("bindPsamCardToUser", [](Call& call) {
    if (call.request().method != "POST") return call.error(MainApiStandin::kBadRequest, "请求方式错误");
    // This route takes the login name from the form, not from the path, so the check is told which
    // field holds it.
    if (auto refused = call.token("loginName")) return *refused;
    const std::string phone = call.fieldOr("loginName");
    const std::string psamNo = call.fieldOr("psamNo");
    auto& state = call.feature<State>();
    // Recorded before the fields are checked, so a binding refused for a missing value still shows
    // what it sent. One refused for its method or token leaves the previous list standing.
    state.lastBindingFields.clear();
    for (const auto& field : call.request().formFields) state.lastBindingFields.push_back(field.first);
    if (psamNo.empty() || call.fieldOr("realName").empty() || call.fieldOr("idCardInfo.idCardId").empty() ||
        call.fieldOr("idCardType") != "ID") {
      return call.error(MainApiStandin::kBadRequest, "参数错误");
    }
    State::Identity& id = state.identities[phone];
    id.realName = call.fieldOr("realName");
    id.idCardId = call.fieldOr("idCardInfo.idCardId");
    // An e-mail that was not sent leaves the stored one alone, whereas name and number are
    // required and overwritten.
    if (auto email = call.field("email")) id.email = *email;
    call.server().bindReader(psamNo, phone);
    // Bound through the identity form, the reader is opened for the user: the reader opening asks
    // getMobileByPsamNo, which now names them.
    call.feature<HomeServiceState>().readerLogins[psamNo] = phone;
    return call.ok();
  });

  server.addRoute("updateUserInfo/", [](Call& call) {
    if (call.request().method != "PUT") return call.error(MainApiStandin::kBadRequest, "请求方式错误");
    const std::string phone = argument(call, 1);
    if (auto refused = liveToken(call, phone)) return *refused;
    if (call.fieldOr("realName").empty() || call.fieldOr("idCardId").empty() || call.fieldOr("idCardType") != "ID") {
      return call.error(MainApiStandin::kBadRequest, "参数错误");
    }
    State::Identity& id = call.feature<State>().identities[phone];
    // Under review or confirmed, the name and number are the ones reviewed: the same ones again
    // (the reader opening sends them with every binding) and an e-mail are taken, a change is not.
    const bool locked = id.authStatus == "APPLY" || id.authStatus == "PASS";
    // With "APPLY" or "PASS", repeating the stored name and number passes and may bring a new
    // e-mail; a differing character in either is refused. With "NONE" or "REJECT" both may change.
    // The status itself is not touched here.
    if (locked && (call.fieldOr("realName") != id.realName || call.fieldOr("idCardId") != id.idCardId)) {
      return call.error(MainApiStandin::kBadRequest, "资料审核中或已通过，不能修改");
    }
    id.realName = call.fieldOr("realName");
    id.idCardId = call.fieldOr("idCardId");
    if (auto email = call.field("email")) id.email = *email;
    return call.ok();
  });

  // The photos as JPEG file parts (one or both); they become the user's photos.
  server.addRoute("securityLevelUpQuery/", [](Call& call) {
    if (call.request().method != "PUT") return call.error(MainApiStandin::kBadRequest, "请求方式错误");
    const std::string phone = argument(call, 1);
    if (auto refused = liveToken(call, phone)) return *refused;
    // A user who never applied gets an empty status, which means an application is possible.
    return call.ok(Json::object({{"status", call.feature<State>().upgradeStatus[phone]}}));
  });

  // An application needs identity data under review or confirmed, and none waiting already.
  server.addRoute("securityLevelUpApply/", [](Call& call) {
    if (call.request().method != "PUT") return call.error(MainApiStandin::kBadRequest, "请求方式错误");
    const std::string phone = argument(call, 1);
    if (auto refused = liveToken(call, phone)) return *refused;
    if (call.fieldOr("levelCode") != "S01" || call.fieldOr("applyReason").empty()) {
      return call.error(MainApiStandin::kBadRequest, "参数错误");
    }
    auto& state = call.feature<State>();
    const std::string auth = state.identities[phone].authStatus;
    if (auth != "APPLY" && auth != "PASS") return call.error(MainApiStandin::kBadRequest, "用户资料不完整");
    // Any status blocks a new application, "PASS" as much as "APPLY". These routes write only
    // "APPLY"; a test that wants another status sets it in the state.
    if (!state.upgradeStatus[phone].empty()) return call.error(MainApiStandin::kBadRequest, "已经申请");
    state.upgradeStatus[phone] = "APPLY";
    state.upgradeReasons[phone] = call.fieldOr("applyReason");
    return call.ok();
  });

  // The seam's identity check reads the query and URL-encoded fields only: a multipart call's
  // uid and vercode are plain parts, checked here.
  auto salt = MainApiStandin::projectVercodeSalt();
  // Read once, when the routes are added, and copied into the handler, which outlives this
  // function. Without a project salt the fixture's is used.
  const std::string vercodeSalt = salt.isOk() ? salt.value() : std::string(fixture::kVercodeSalt);
  server.addRoute("idCardImageUpload/", [vercodeSalt](Call& call) {
    const auto uid = call.request().formValue("uid");
    // A missing vercode is an empty optional and never equals the computed value, so it is refused
    // like a wrong one.
    if (!uid || uid->empty() || call.request().formValue("vercode") != MainApiStandin::vercodeFor(*uid, vercodeSalt)) {
      return call.error(MainApiStandin::kIdentityRefused, "身份校验失败");
    }
    if (call.request().method != "POST") return call.error(MainApiStandin::kBadRequest, "请求方式错误");
    const std::string phone = argument(call, 1);
    // These point into the request's own parts, so the contents are copied into the state below.
    // If a part name comes twice, the later one with a file name wins.
    const HttpStandin::Part* front = nullptr;
    const HttpStandin::Part* back = nullptr;
    for (const auto& part : call.request().parts) {
      if (part.name == "positiveImage" && !part.filename.empty()) front = &part;
      // The spelling "nagativeImage" is the part name this route matches; a part spelt otherwise
      // is ignored.
      if (part.name == "nagativeImage" && !part.filename.empty()) back = &part;
    }
    if (!front && !back) return call.error(MainApiStandin::kBadRequest, "缺少身份证照片");
    // Both photos are checked before anything is stored, so a good front sent with a bad back is
    // not kept either.
    if ((front && !isJpeg(front->content)) || (back && !isJpeg(back->content))) {
      return call.error(MainApiStandin::kBadRequest, "照片格式错误");
    }
    auto& state = call.feature<State>();
    auto& upload = state.uploads[phone];
    State::Identity& id = state.identities[phone];
    // Gives the list its two fixed places, front at 0 and back at 1, and keeps names already
    // there. The photos may therefore come in separate calls: a front alone leaves the status as
    // it was, and the back sent later completes the pair and sets "APPLY".
    id.picPaths.resize(2);
    if (front) {
      upload.front = *front;
      // The name depends on the number alone, so a new upload replaces the stored photo under the
      // same name instead of adding another.
      id.picPaths[0] = phone + "-positive.jpg";
      state.idCardImages[id.picPaths[0]] = front->content;
    }
    if (back) {
      upload.back = *back;
      id.picPaths[1] = phone + "-nagative.jpg";
      state.idCardImages[id.picPaths[1]] = back->content;
    }
    // Under review once both photos are there.
    if (!id.picPaths[0].empty() && !id.picPaths[1].empty()) id.authStatus = "APPLY";
    return call.ok();
  }, MainApiStandin::RouteOptions{.identity = false});
}

}  // namespace standin
