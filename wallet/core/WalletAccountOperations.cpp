#include "wallet/core/WalletAccountOperations.h"

#include <memory>

#include "core/text/StringsTool.h"
#include "core/text/UrlEscaping.h"
#include "net/MainApiRequest.h"
#include "net/RandomUtil.h"
#include "platform/foundation/Strings.h"
#include "wallet/core/WalletRequest.h"

namespace nvx {

using platform::Json;

void WalletAccountOperations::getWalletInfoIsNeedMPBHOD(bool showIndicator, ReplyCallback<WalletInfo> done) {
  const auto series = StringsTool::getSeries();
  if (!series) return walletrequest::seriesLost(std::move(done));
  auto request = MainApiRequest::postForm("queryTrans", IdentityShape::walletCustomer(
                                                            {{"rnd", RandomUtil::random16Hexs()}, {"series", *series}}));
  request.field("busid", "110001").field("tdtm", StringsTool::getTime());
  walletrequest::callModel<WalletInfo>(walletrequest::transaction(std::move(request), showIndicator),
                                       [](const Json& data) { return WalletInfo::initWithJson(data); }, std::move(done));
}

void WalletAccountOperations::getGifMessageType(std::optional<std::string> giftType, std::optional<std::string> giftrowno,
                                                bool showIndicator, ReplyCallback<RedPagerEntity> done) {
  const auto series = StringsTool::getSeries();
  if (!series) return walletrequest::seriesLost(std::move(done));
  auto request = MainApiRequest::postForm("queryTrans",
                                          IdentityShape::walletCustomer({{"rnd", RandomUtil::random16Hexs()}}));
  if (giftrowno) request.field("giftrowno", *giftrowno);
  request.field("busid", "130002").field("series", *series);
  if (giftType) request.field("giftType", *giftType);
  request.field("tdtm", StringsTool::getTime());
  walletrequest::callModel<RedPagerEntity>(walletrequest::transaction(std::move(request), showIndicator),
                                           [](const Json& data) -> std::optional<RedPagerEntity> {
                                             if (!data.is_object()) return std::nullopt;
                                             return RedPagerEntity::initWithJson(data);
                                           },
                                           std::move(done));
}

void WalletAccountOperations::queryPayTypeWithBusid(std::string busid, std::optional<std::string> platType,
                                                    std::optional<std::string> lpmercd,
                                                    ReplyCallback<std::vector<PaySupportTypeEntity>> done) {
  auto request = MainApiRequest::get("queryPayType", Identity::Plain);
  request.query("busid", busid);
  if (platType) request.query("platType", *platType);
  if (lpmercd) request.query("lpmercd", *lpmercd);
  walletrequest::callModel<std::vector<PaySupportTypeEntity>>(
      std::move(request.spinner()), walletrequest::listOf<PaySupportTypeEntity>, std::move(done));
}

void WalletAccountOperations::getParameter(std::string key, ReplyCallback<std::vector<MaxAmount>> done) {
  auto request = MainApiRequest::get("getParameter", Identity::Plain);
  request.query("key", key).spinner();
  walletrequest::callModel<std::vector<MaxAmount>>(std::move(request), walletrequest::listOf<MaxAmount>, std::move(done));
}

void WalletAccountOperations::getParameter(std::string key, std::string dictCode,
                                           ReplyCallback<std::vector<GetParamterEntity>> done) {
  auto request = MainApiRequest::get("getParameter", Identity::Plain);
  request.query("key", key).query("dictCode", dictCode).spinner();
  walletrequest::callModel<std::vector<GetParamterEntity>>(std::move(request), walletrequest::listOf<GetParamterEntity>,
                                                           std::move(done));
}

void WalletAccountOperations::getParameterMaxnumWithKey(std::string key, ReplyCallback<MaxNum> done) {
  auto request = MainApiRequest::get("getParameter", Identity::Plain);
  request.query("key", key).query("dictCode", "0002").spinner();
  walletrequest::callModel<MaxNum>(std::move(request),
                                   [](const Json& data) -> std::optional<MaxNum> {
                                     if (!data.is_object()) return std::nullopt;
                                     return MaxNum::initWithJson(data);
                                   },
                                   std::move(done));
}

void WalletAccountOperations::getTradeHisList(const std::map<std::string, std::string>& info,
                                              ReplyCallback<AllTradeEntity> done) {
  auto value = [&](const char* key) {
    auto it = info.find(key);
    return it == info.end() ? std::string() : it->second;
  };
  std::string rest;
  for (const char* key : {"startPage", "startTime", "endTime", "pageSize", "tradeType", "collectionAccount"}) {
    rest += std::string("&") + key + "=" + value(key);
  }
  rest += "&debug=1";
  auto escaped = text::escapesUTF8Url(rest);
  if (!escaped) {
    std::move(done)(Reply<AllTradeEntity>::notSent(platform::Strings::localized("Error_Data")));
    return;
  }
  const std::string loginName = StringsTool::encodeURL(RequestSession::capture().loginName);
  auto request = MainApiRequest::get("getTradeHisList/" + loginName, Identity::Plain);
  request.sessionQuery("userToken", SessionValue::UserToken).rawQuery(escaped->substr(1)).spinner();
  walletrequest::callModel<AllTradeEntity>(std::move(request),
                                           [](const Json& data) -> std::optional<AllTradeEntity> {
                                             if (!data.is_object()) return std::nullopt;
                                             return AllTradeEntity::initWithJson(data);
                                           },
                                           std::move(done));
}

}  // namespace nvx
