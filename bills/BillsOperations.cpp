/*
 * Builds the bill requests, sends the inquiry and the GETs, and turns replies into typed values.
 * inquiry and commit only prepare a POST; queryTrans sends the inquiry, and the GET calls start
 * from getRequest. A reader returns nothing for a reply it cannot use, and the null list that
 * readList makes of a reply without data is what listPrompt later turns into a message.
 * registerReplyReaders offers the same readers by name.
 */
#include "bills/BillsOperations.h"

#include "net/NetService.h"
#include "net/ReplyReaders.h"
#include "pay/PayMoney.h"
#include "pay/TradeInquiryReturnData.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Strings.h"

namespace nvx {

namespace {

constexpr const char* kTag = "bills";

using platform::Json;
using platform::Strings;

MainApiRequest getRequest(std::string path, const std::vector<std::pair<std::string, std::string>>& query) {
  auto request = MainApiRequest::get(std::move(path), Identity::Plain);
  // The pairs are added in the caller's order, which is why they come as a vector and not a map.
  for (const auto& [name, value] : query) request.query(name, value);
  return request;
}

}  // namespace

MainApiRequest BillsOperations::inquiry(IdentityShape shape, std::string busid) {
  auto request = MainApiRequest::postForm(kQueryTrans, std::move(shape));
  request.busid(std::move(busid)).timeout(kTimeout).keepAlive(false).expiryOnSender();
  return request;
}

MainApiRequest BillsOperations::commit(IdentityShape shape, std::string busid) {
  auto request = MainApiRequest::postForm(kCommitTransaction, std::move(shape));
  // Unlike inquiry, this leaves expiryOnSender unset, because the commit is only prepared here and
  // the pay screen sends it.
  request.busid(std::move(busid)).timeout(kTimeout).keepAlive(false);
  return request;
}

void BillsOperations::queryTrans(MainApiRequest inquiry, ReplyCallback<InquiredBill> done) {
  inquiry.spinner().expiryOnSender().call<InquiredBill>(readInquiry, std::move(done));
}

std::optional<InquiredBill> BillsOperations::readInquiry(const ServerReply& reply) {
  const Json* data = reply.data();
  // "0000" without data, or data that is not the bill: nothing to pay.
  if (!data || !data->is_object()) return std::nullopt;
  // A bill without its serial number cannot be committed, and a price that is not a whole number
  // of fen cannot be charged: neither opens a pay screen.
  InquiredBill bill;
  // A missing sid becomes an empty string, so one test below turns away both a missing and an
  // empty serial number.
  bill.sid = replyText(*data, "sid").value_or("");
  auto price = data->contains("price") ? PayMoney::fenFromWire((*data)["price"]) : std::nullopt;
  if (bill.sid.empty() || !price) {
    platform::log::warning(kTag, "inquiry reply without a serial number or a usable price");
    return std::nullopt;
  }
  bill.priceFen = *price;
  // The fee is optional, but one that is present and unreadable refuses the whole bill, so a
  // caller is not handed a price whose fee was silently dropped.
  if (data->contains("fee")) {
    bill.feeFen = PayMoney::fenFromWire((*data)["fee"]);
    if (!bill.feeFen) {
      platform::log::warning(kTag, "inquiry reply with a fee that is not an amount");
      return std::nullopt;
    }
  }
  // These two texts are passed on as found; a bill without them is still accepted.
  bill.content = replyText(*data, "content");
  bill.accountName = replyText(*data, "username");
  return bill;
}

void BillsOperations::getList(std::string path, std::vector<std::pair<std::string, std::string>> query,
                              ReplyCallback<Json> done) {
  getRequest(std::move(path), query).spinner().expiryOnSender().call<Json>(readList, std::move(done));
}

std::optional<Json> BillsOperations::readList(const ServerReply& reply) {
  const Json* data = reply.data();
  // No data gives a null Json, which counts as a successful read, while data of another kind than
  // an array gives nothing. An empty array is still a list, so listPrompt stays silent for it.
  if (!data) return Json();
  if (data->is_array()) return *data;
  return std::nullopt;
}

std::optional<std::string> BillsOperations::listPrompt(const Reply<Json>& reply) {
  if (reply.isOk()) {
    if (reply.data().is_null()) return Strings::localized("ReturnDataIsNil");
    return std::nullopt;
  }
  if (!reply.shouldPrompt()) return std::nullopt;
  // An empty text falls back to the general error message, so the prompt is not blank.
  return reply.text().empty() ? Strings::localized("Error_Unknown") : reply.text();
}

namespace {

// The two optionals mean different things: an empty outer one is a reply that cannot be used, an
// empty inner one is a reply without a list. A list with no objects in it gives an empty vector.
std::optional<std::optional<std::vector<GameCardAmountParse>>> readRechargeAmounts(const ServerReply& reply) {
  auto list = BillsOperations::readList(reply);
  if (!list) return std::nullopt;
  // The inner type is spelled out because a plain std::nullopt here would empty the outer optional
  // and make a missing list look like an unusable reply.
  if (list->is_null()) return std::optional<std::vector<GameCardAmountParse>>();
  std::vector<GameCardAmountParse> amounts;
  for (const Json& entry : *list) {
    if (entry.is_object()) amounts.push_back(GameCardAmountParse::initWithDic(entry));
  }
  return std::optional<std::vector<GameCardAmountParse>>(std::move(amounts));
}

}  // namespace

void BillsOperations::rechargeAmounts(ReplyCallback<std::optional<std::vector<GameCardAmountParse>>> done) {
  getRequest("getRechargeAmount", {})
      .spinner()
      .expiryOnSender()
      .call<std::optional<std::vector<GameCardAmountParse>>>(readRechargeAmounts, std::move(done));
}

void BillsOperations::confirm(std::string path, std::vector<std::pair<std::string, std::string>> query,
                              ReplyCallback<Done> done) {
  getRequest(std::move(path), query).spinner().expiryOnSender().call<Done>(readDone, std::move(done));
}

void BillsOperations::registerReplyReaders() {
  ReplyReaders::add<InquiredBill>("bills.readInquiry", readInquiry);
  ReplyReaders::add<Json>("bills.readList", readList);
  // readRechargeAmounts has no name outside this file, so it has to be registered from here.
  ReplyReaders::add<std::optional<std::vector<GameCardAmountParse>>>("bills.readRechargeAmounts", readRechargeAmounts);
}

}  // namespace nvx
