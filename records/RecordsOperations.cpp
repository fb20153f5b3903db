#include "records/RecordsOperations.h"

#include "core/text/StringsTool.h"
#include "core/text/UrlEscaping.h"
#include "net/MainApiRequest.h"
#include "net/ReplyReaders.h"
#include "platform/foundation/Strings.h"
#include "records/RecordsIdentityShapes.h"

namespace nvx {

using platform::Json;

namespace {

template <class T>
std::shared_ptr<NetService> refuseUnsendable(ReplyCallback<T> done) {
  std::move(done)(Reply<T>::notSent(platform::Strings::localized("Error_Data")));
  return nullptr;
}

// A success without data is no page: the request layer tells it in its own words and the list
// stays as it was. Data of another shape is a page the list says holds no records.
std::optional<TradeRecordPage> readTradeRecordPage(const ServerReply& reply) {
  const Json* data = reply.data();
  if (!data || data->is_null()) return std::nullopt;
  return TradeRecordPage::initWithData(*data);
}

}  // namespace

std::shared_ptr<NetService> RecordsOperations::getTradeHisList(const TradeRecordQuery& query, bool spinner,
                                                               ReplyCallback<TradeRecordPage> done) {
  const std::pair<const char*, std::string> values[] = {{"startPage", std::to_string(query.startPage)},
                                                        {"pageSize", std::to_string(kPageSize)},
                                                        {"startTime", StringsTool::xNULL(query.startTime)},
                                                        {"endTime", StringsTool::xNULL(query.endTime)},
                                                        {"tradeType", StringsTool::xNULL(query.tradeType)}};
  auto login = text::escapesUTF8Url(RequestSession::capture().loginName);
  if (!login) return refuseUnsendable(std::move(done));
  auto request = MainApiRequest::get("getTradeHisList/" + *login, RecordsIdentityShapes::tradeHistory());
  request.expiryOnSender();
  // Each value escaped on its own: a value holding "&" or "=" cannot split into fields.
  for (const auto& [name, value] : values) {
    auto escaped = text::escapesUTF8UrlValue(value);
    if (!escaped) return refuseUnsendable(std::move(done));
    request.escapedQuery(name, *escaped);
  }
  request.spinner(spinner);
  return request.call<TradeRecordPage>(readTradeRecordPage, std::move(done));
}

namespace {

std::optional<std::vector<GetTradingTypeParse>> readTradeTypes(const ServerReply& reply) {
  const Json* data = reply.data();
  if (!data || !data->is_array()) return std::nullopt;
  std::vector<GetTradingTypeParse> types;
  for (const auto& element : *data) {
    if (element.is_object()) types.push_back(GetTradingTypeParse::initWithDic(element));
  }
  return types;
}

}  // namespace

std::shared_ptr<NetService> RecordsOperations::getTradeType(ReplyCallback<std::vector<GetTradingTypeParse>> done) {
  return MainApiRequest::get("getTradeType", Identity::Plain)
      .expiryOnSender()
      .call<std::vector<GetTradingTypeParse>>(readTradeTypes, std::move(done));
}

namespace {

std::optional<TradeAccountInfo> readTradeAccountInfo(const ServerReply& reply) {
  const Json* data = reply.data();
  if (!data || !data->is_object()) return std::nullopt;
  using platform::json::text;
  return TradeAccountInfo{.accountName = text(*data, "accountName"),
                          .bankName = text(*data, "bankName"),
                          .cardNo = text(*data, "cardNo"),
                          .transMsg = text(*data, "transMsg"),
                          .remark = text(*data, "remark")};
}

}  // namespace

std::shared_ptr<NetService> RecordsOperations::getAccountInfo(std::string collectionMobile,
                                                              ReplyCallback<TradeAccountInfo> done) {
  // The number comes from a record the server wrote and stays one value of the path, escaped as a
  // form value: a "/", "?", "&" or "#" in it would otherwise name another address, start the query
  // early or add a field of its own. A phone number's digits are the same escaped or not, so the
  // server reads what it wrote.
  const std::string mobile = StringsTool::encodeURL(collectionMobile);
  if (mobile.empty() && !collectionMobile.empty()) return refuseUnsendable(std::move(done));
  auto request = MainApiRequest::get("getAccountInfo/" + mobile, IdentityShape::accountOwner()).expiryOnSender();
  request.timeout(platform::secs(120)).spinner();
  return request.call<TradeAccountInfo>(readTradeAccountInfo, std::move(done));
}

std::shared_ptr<NetService> RecordsOperations::addIphoneToken(std::string deviceToken, int startPushTime,
                                                              int endPushTime, bool switchState,
                                                              ReplyCallback<Done> done) {
  auto request = MainApiRequest::postForm("addIphoneToken", IdentityShape::plainInAddress());
  request.field("deviceToken", std::move(deviceToken))
      .field("startPushTime", std::to_string(startPushTime))
      .field("endPushTime", std::to_string(endPushTime))
      .field("switchState", switchState ? "1" : "0")
      .timeout(platform::secs(10));
  return request.call<Done>(readDone, std::move(done));
}

void RecordsOperations::registerReplyReaders() {
  ReplyReaders::add<TradeRecordPage>("records.readTradeRecordPage", readTradeRecordPage);
  ReplyReaders::add<std::vector<GetTradingTypeParse>>("records.readTradeTypes", readTradeTypes);
  ReplyReaders::add<TradeAccountInfo>("records.readTradeAccountInfo", readTradeAccountInfo);
}

}  // namespace nvx
