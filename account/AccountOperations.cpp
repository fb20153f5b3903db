#include "account/AccountOperations.h"

#include "account/AccountIdentityShapes.h"
#include "app/ui/NVXViewController.h"
#include "core/text/StringsTool.h"
#include "net/ReplyReaders.h"
#include "net/StatisticsOperations.h"
#include "net/MainApiRequest.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Strings.h"
#include "platform/media/PictureDecoder.h"

#include <unistd.h>

#include <atomic>

namespace nvx {

namespace {

using platform::Json;
using platform::Strings;

// The server's refusals the account screens answer with a step of their own.
constexpr const char* kUnregistered = "1002";
constexpr const char* kRegistered = "1003";
constexpr const char* kWrongPassword = "1004";

// A path segment as it goes into an address: escaped, so that a "/" or "?" in it stays inside.
std::string segment(std::string_view text) { return StringsTool::encodeURL(text); }

// "retData" that must be an object.
std::optional<Json> readObject(const ServerReply& reply) {
  const Json* data = reply.data();
  if (!data || !data->is_object()) return std::nullopt;
  return *data;
}

// The identity data of the profile query's "retData" object.
std::optional<account::UserIdentityInfo> readUserIdentity(const ServerReply& reply) {
  auto object = readObject(reply);
  if (!object) return std::nullopt;
  return account::UserIdentityInfo::fromJson(*object);
}

// The new session's ids of the registration's "retData" object.
std::optional<WalletregisterEntity> readRegistration(const ServerReply& reply) {
  auto object = readObject(reply);
  if (!object) return std::nullopt;
  return WalletregisterEntity::initWithJson(*object);
}

// The upgrade state of the query's reply as it came: a text in place of the state says nothing
// more than no data at all, data of another shape cannot be read.
Reply<WhiteListQuery> upgradeStateOf(Reply<Json> reply) {
  if (!reply.isOk()) return reply.failureAs<WhiteListQuery>();
  const Json& data = reply.data();
  if (!data.is_object()) {
    return Reply<WhiteListQuery>::outcomeUnknown(Strings::localized(data.is_string() ? "ReturnDataIsNil" : "Error_Data"));
  }
  auto query = WhiteListQuery::initWithJson(data);
  if (!query) return Reply<WhiteListQuery>::outcomeUnknown(unreadableDataText());
  return Reply<WhiteListQuery>::ok(std::move(*query));
}

Reply<WhiteListQuery> readUpgradeState(const ServerReply& reply) {
  return upgradeStateOf(readReply<Json>(reply, readAnyData));
}

// The login's answer: the profile of a user logged in, or the refusals the login screen tells
// apart (a number not registered, a wrong password).
Reply<LoginAnswer> loginAnswerOf(Reply<Json> reply) {
  if (reply.isOk()) {
    Json profile = std::move(reply).data();
    if (profile.is_object()) return Reply<LoginAnswer>::ok({LoginAnswer::Kind::LoggedIn, std::move(profile)});
    // Anything but a profile cannot be a login.
    return Reply<LoginAnswer>::outcomeUnknown(unreadableDataText());
  }
  if (reply.isRefused() && reply.code() == kUnregistered) {
    return Reply<LoginAnswer>::ok({LoginAnswer::Kind::Unregistered, {}});
  }
  if (reply.isRefused() && reply.code() == kWrongPassword) {
    return Reply<LoginAnswer>::ok({LoginAnswer::Kind::WrongPassword, {}});
  }
  return reply.failureAs<LoginAnswer>();
}

Reply<LoginAnswer> readLoginAnswer(const ServerReply& reply) {
  return loginAnswerOf(readReply<Json>(reply, readAnyData));
}

// The reply of one type handed on as a reply of another, through map.
template <class From, class To, class Map>
ReplyCallback<From> mapped(ReplyCallback<To> done, Map map) {
  auto shared = std::make_shared<ReplyCallback<To>>(std::move(done));
  return [shared, map = std::move(map)](Reply<From> reply) { std::move(*shared)(map(std::move(reply))); };
}

std::string connectionFailed() { return Strings::localized("NetworkConnectionFailed"); }

// A code check: 60 s on a fresh connection, behind the window's spinner.
MainApiRequest codeCheck(std::string path, IdentityShape shape = IdentityShape::of(Identity::Plain)) {
  auto request = MainApiRequest::get(std::move(path), std::move(shape));
  request.keepAlive(false).timeout(std::chrono::seconds(60)).spinner();
  return request;
}

// Pictures larger than this (pixels) are refused before they are decoded.
constexpr int64_t kMaxPicturePixels = 40'000'000;

// A folder of its own in the temporary folder for one upload: the part's file name is the file's.
platform::Path uploadFolder() {
  static std::atomic<uint64_t> counter{0};
  return platform::Sandbox::tmp() / ("idcard-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
}

}  // namespace

void AccountOperations::getUserLoginState(std::string_view phone, std::string_view encryptPwd,
                                          ReplyCallback<LoginAnswer> done) {
  auto shared = std::make_shared<ReplyCallback<LoginAnswer>>(std::move(done));
  MainApiRequest::get("getUserLoginState/" + segment(phone), Identity::Plain)
      .query("password", encryptPwd)
      .spinner()
      .start(OnceCompletion<void(ServerReply)>(
          [shared](ServerReply reply) { std::move(*shared)(readLoginAnswer(reply)); }));
}

void AccountOperations::getLoginNameState(std::string_view phone, ReplyCallback<NumberState> done) {
  MainApiRequest::get("getLoginNameState/" + segment(phone), Identity::Plain)
      .spinner()
      .readsEnvelopeItself()
      .call<Done>(readDone, mapped<Done>(std::move(done), [](Reply<Done> reply) {
                    // The server answers with a refusal either way; any other answer, an expired
                    // login among them (nobody logs in to register), decides nothing.
                    if (reply.isRefused() && reply.code() == kRegistered) return Reply<NumberState>::ok(NumberState::Registered);
                    if (reply.isRefused() && reply.code() == kUnregistered) {
                      return Reply<NumberState>::ok(NumberState::Unregistered);
                    }
                    if (reply.isOk() || reply.isRefused()) return Reply<NumberState>::ok(NumberState::Undetermined);
                    return reply.failureAs<NumberState>();
                  }));
}

namespace {

std::optional<std::string> readVerifyCodeToken(const ServerReply& reply) {
  const Json* data = reply.data();
  auto token = data && data->is_object() ? platform::json::text(*data, "token") : std::nullopt;
  if (!token || token->empty()) return std::nullopt;
  return token;
}

}  // namespace

void AccountOperations::getMobileVerifyCode(std::string_view phone, std::string_view smsType,
                                            ReplyCallback<std::string> done) {
  codeCheck("getMobileVerifyCode/" + segment(phone), IdentityShape::plainAfterFields())
      .query("smsType", smsType)
      .expiryOnSender()
      .call<std::string>(readVerifyCodeToken, std::move(done));
}

void AccountOperations::getMobileVerifyState(std::string_view token, std::string_view code, ReplyCallback<Done> done) {
  codeCheck("getMobileVerifyState/" + segment(token) + "/" + segment(code))
      .expiryOnSender()
      .call<Done>(readDone, std::move(done));
}

void AccountOperations::getVerCodeImg(NVXViewController& screen, std::string_view token,
                                      ReplyCallback<std::string> done) {
  // The picture's address ends in ".do" where every other method's ends in ".json"; its body is
  // the picture, no reply envelope.
  auto request = MainApiRequest::get("getVerCodeImg/" + segment(token), Identity::Plain).ending(".do").build();
  auto shared = std::make_shared<ReplyCallback<std::string>>(std::move(done));
  screen.showSpinnerWhen([request] { request->startSynchronous(); },
                         [request, shared] {
                           // Only a 2xx answer carries the picture: a gateway's error page (a 504)
                           // is a failed fetch, said as one, never shown as the picture.
                           const int status = request->statusCode();
                           const bool pictureCame = !request->error() && status >= 200 && status < 300;
                           std::move(*shared)(pictureCame ? Reply<std::string>::ok(request->responseData())
                                                          : Reply<std::string>::notSent(connectionFailed()));
                         });
}

void AccountOperations::getImgVerCodeVerifyResult(std::string_view token, std::string_view code,
                                                  ReplyCallback<Done> done) {
  codeCheck("getImgVerCodeVerifyResult/" + segment(token) + "/" + segment(code))
      .expiryOnSender()
      .call<Done>(readDone, std::move(done));
}

void AccountOperations::resetUserPassword(std::string_view phone, std::string_view password,
                                          std::string_view pwdSecLevel, std::string_view token,
                                          ReplyCallback<Done> done) {
  MainApiRequest::putForm("resetUserPassword/" + segment(phone), Identity::Plain)
      .expiryOnSender()
      .field("password", std::string(password))
      .field("pwdSecLevel", std::string(pwdSecLevel))
      .field("token", std::string(token))
      .spinner()
      .call<Done>(readDone, std::move(done));
}

void AccountOperations::updateUserPwd(std::string_view loginName, std::string_view password,
                                      std::string_view newPassword, std::string_view pwdSecLevel,
                                      ReplyCallback<Done> done) {
  auto request = MainApiRequest::putForm("updateUserPwd/" + segment(loginName), AccountIdentityShapes::passwordChange());
  request.expiryOnSender();
  request.field("password", std::string(password))
      .field("newPassword", std::string(newPassword))
      .field("pwdSecLevel", std::string(pwdSecLevel))
      .spinner()
      .call<Done>(readDone, std::move(done));
}

void AccountOperations::newRegister(const WalletRegistration& form, ReplyCallback<WalletregisterEntity> done) {
  const auto series = StringsTool::getSeries();
  if (!series) {
    std::move(done)(Reply<WalletregisterEntity>::notSent(platform::Strings::localized("Error_SeriesLost")));
    return;
  }
  MainApiRequest::postForm("walletregister/" + segment(form.loginName), IdentityShape::plainAfterFields())
      .keepAlive(false)
      .timeout(std::chrono::seconds(30))
      .field("password", form.password)
      .field("pwdSecLevel", form.pwdSecLevel)
      .field("realName", form.realName)
      .field("idCardType", form.idCardType)
      .field("idCardId", form.idCardId)
      .field("email", form.email)
      .field("series", *series)
      .spinner()
      .call<WalletregisterEntity>(readRegistration, std::move(done));
}

void AccountOperations::insertRegisterRecord(std::string_view infoStr, ReplyCallback<Done> done) {
  StatisticsOperations::insertStaticesInfo(std::string(infoStr), std::move(done));
}

void AccountOperations::getUserInfo(std::string_view loginName, ReplyCallback<account::UserIdentityInfo> done,
                                    UserInfoAsker asker) {
  MainApiRequest::get("getUserInfo/" + segment(loginName), asker == UserInfoAsker::ProfileScreen
                                                               ? AccountIdentityShapes::identityThenToken()
                                                               : IdentityShape::tokenBeforeFields())
      .query("verifyType", "1")
      .spinner()
      .expiryOnSender(asker == UserInfoAsker::ScreenInFront)
      .call<account::UserIdentityInfo>(readUserIdentity, std::move(done));
}

void AccountOperations::getUserIdCardImages(NVXViewController& screen, std::string_view loginName,
                                            std::vector<std::string> names, ReplyCallback<IdCardPictures> done) {
  if (names.size() > 2) names.resize(2);
  std::vector<std::shared_ptr<NetService>> requests;
  for (const auto& name : names) {
    // Both names are escaped: a name with "&" or "/" would otherwise change the address.
    requests.push_back(MainApiRequest::get("getUserIdCardImage/" + segment(loginName), Identity::Token)
                           .query("idCardImageName", name)
                           .ending(".do")
                           .build());
  }
  // Filled by the worker, read on the main thread once it is done.
  auto fetched = std::make_shared<IdCardPictures>();
  auto shared = std::make_shared<ReplyCallback<IdCardPictures>>(std::move(done));
  screen.showSpinnerInView(
      nullptr,
      [requests, fetched] {
        for (const auto& request : requests) {
          request->startSynchronous();
          // A gateway's error page in place of the picture: the server never answered, as when the
          // connection failed.
          if (request->error() || request->statusCode() >= 400) {
            fetched->complete = false;
            return;
          }
          // Only a picture that decodes is taken: a server error page or a cut-off body is no photo.
          std::string body = request->responseData();
          if (platform::media::PictureDecoder::decode(body, kMaxPicturePixels).isOk()) {
            fetched->pictures.push_back(std::move(body));
          } else {
            fetched->pictures.push_back(std::nullopt);
          }
        }
      },
      [fetched, shared] { std::move(*shared)(Reply<IdCardPictures>::ok(std::move(*fetched))); });
}

void AccountOperations::bindPsamCardToUser(const ReaderBinding& binding, ReplyCallback<Done> done) {
  const IdentityData& id = binding.identity;
  auto request = MainApiRequest::postForm("bindPsamCardToUser", AccountIdentityShapes::readerBinding());
  request.expiryOnSender();
  request.timeout(std::chrono::seconds(60))
      .field("realName", id.realName)
      .field("idCardType", "ID")
      .field("idCardInfo.idCardId", id.idCardId)
      .field("deviceId", "")
      .field("telecomOperators", binding.telecomOperators)
      .field("mobilePhoneModel", binding.mobilePhoneModel)
      .field("mobilePhoneProduct", "")
      .field("mobilePhoneManuFacturer", "Apple");
  if (id.email) request.field("email", *id.email);
  request.spinner().call<Done>(readDone, std::move(done));
}

void AccountOperations::updateUserInfo(const IdentityData& data, ReplyCallback<Done> done) {
  auto request = MainApiRequest::putForm("updateUserInfo/" + segment(data.loginName), Identity::Token).expiryOnSender();
  request.field("realName", data.realName).field("idCardType", "ID").field("idCardId", data.idCardId);
  if (data.email) request.field("email", *data.email);
  request.spinner().call<Done>(readDone, std::move(done));
}

void AccountOperations::idCardImageUpload(std::string_view loginName, std::optional<std::string> frontJpeg,
                                          std::optional<std::string> backJpeg, ReplyCallback<Done> done) {
  auto request = MainApiRequest::postForm("idCardImageUpload/" + segment(loginName), Identity::Plain)
      .expiryOnSender()
      .build();
  const platform::Path folder = uploadFolder();
  const platform::Path front = folder / "positiveImage";
  const platform::Path back = folder / "nagativeImage";
  const bool written = (!frontJpeg || platform::fs::writeAtomic(front, *frontJpeg)) &&
                       (!backJpeg || platform::fs::writeAtomic(back, *backJpeg));
  if (!written) {
    platform::fs::removeTree(folder);
    std::move(done)(Reply<Done>::notSent(connectionFailed()));
    return;
  }
  if (frontJpeg) request->addFile("positiveImage", front, "application/x-www-form-urlencoded");
  if (backJpeg) request->addFile("nagativeImage", back, "application/x-www-form-urlencoded");
  auto shared = std::make_shared<ReplyCallback<Done>>(std::move(done));
  request->setSpinnerHiddenOnReply(NetService::showWindowIndicator());
  request->startAsynchronous(OnceCompletion<void(ServerReply)>(
      [shared, folder](ServerReply reply) {
        // The photos are not kept on disk once they are sent (or could not be).
        platform::fs::removeTree(folder);
        std::move(*shared)(readReply<Done>(reply, readDone));
      },
      "idCardImageUpload"));
}

void AccountOperations::securityLevelUpQuery(std::string_view loginName, ReplyCallback<WhiteListQuery> done) {
  MainApiRequest::putForm("securityLevelUpQuery/" + segment(loginName), IdentityShape::tokenAfterFields())
      .timeout(std::chrono::seconds(60))
      .spinner()
      .call<Json>(readAnyData, mapped<Json, WhiteListQuery>(std::move(done), upgradeStateOf));
}

void AccountOperations::securityLevelUpApply(std::string_view loginName, std::string_view reason,
                                             ReplyCallback<Done> done) {
  MainApiRequest::putForm("securityLevelUpApply/" + segment(loginName), IdentityShape::tokenAfterFields())
      .timeout(std::chrono::seconds(60))
      .field("levelCode", "S01")
      .field("applyReason", std::string(reason))
      .spinner()
      .call<Done>(readDone, std::move(done));
}

void AccountOperations::registerReplyReaders() {
  ReplyReaders::add<Json>("account.readObject", readObject);
  ReplyReaders::add<std::string>("account.readVerifyCodeToken", readVerifyCodeToken);
  ReplyReaders::add<account::UserIdentityInfo>("account.readUserIdentity", readUserIdentity);
  ReplyReaders::add<WalletregisterEntity>("account.readRegistration", readRegistration);
  ReplyReaders::addReplyReader<WhiteListQuery>("account.readUpgradeState", readUpgradeState);
  ReplyReaders::addReplyReader<LoginAnswer>("account.readLoginAnswer", readLoginAnswer);
}

}  // namespace nvx
