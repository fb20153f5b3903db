#include "transfer/TransferOperations.h"

#include "net/WalletCommitShape.h"
#include "pay/PayMoney.h"

namespace nvx {

namespace {

using platform::Json;

// A text of the hand-off dictionary ("" when missing).
std::string infoText(const Json& info, const char* key) { return platform::json::text(info, key).value_or(""); }
bool holds(const Json& info, const char* key) { return info.is_object() && info.contains(key) && !info[key].is_null(); }

bool isBlank(const std::optional<std::string>& text) {
  return !text || text->find_first_not_of(' ') == std::string::npos;
}

// A fen amount of the bill: nothing when the key is missing or not whole fen.
std::optional<int64_t> fenOf(const Json& dic, const char* key) {
  if (!dic.contains(key)) return std::nullopt;
  return PayMoney::fenFromWire(dic[key]);
}

// Splits at "|", keeping empty parts.
std::vector<std::string> splitBars(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t bar = text.find('|', start);
    parts.push_back(text.substr(start, bar - start));
    if (bar == std::string::npos) return parts;
    start = bar + 1;
  }
}

// A limit in yuan ("5000", "5000.50", "0.01") in fen; nothing for a negative or malformed text.
std::optional<int64_t> limitFen(const std::string& yuan) {
  auto fen = transfer_money::signedFenOfYuan(yuan);
  if (!fen || *fen < 0 || *fen > PayMoney::kMaxFen) return std::nullopt;
  return fen;
}

}  // namespace

void TransferOperations::queryBanks(std::optional<std::string> busId, ReplyCallback<std::vector<BankInfos>> done) {
  auto request = MainApiRequest::get("getBankListForPay", Identity::Plain);
  if (!isBlank(busId)) request.query("busId", *busId + "_1");
  request.spinner().call<std::vector<BankInfos>>(readBanks, std::move(done));
}

std::optional<std::vector<BankInfos>> TransferOperations::readBanks(const ServerReply& reply) {
  auto data = readData(reply);
  if (!data || !data->is_array()) return std::nullopt;
  std::vector<BankInfos> banks;
  for (const auto& element : *data) {
    if (element.is_object()) banks.push_back(BankInfos::initWithDic(element));
  }
  return banks;
}

void TransferOperations::queryFeeRules(ReplyCallback<std::vector<CheckRule>> done) {
  MainApiRequest::get("getFee/0", Identity::Plain).spinner().call<std::vector<CheckRule>>(readFeeRules, std::move(done));
}

void TransferOperations::queryFeeRule(std::string type, ReplyCallback<CheckRule> done) {
  MainApiRequest::get("getFee/" + type, Identity::Plain).spinner().call<CheckRule>(readFeeRule, std::move(done));
}

std::optional<std::vector<CheckRule>> TransferOperations::readFeeRules(const ServerReply& reply) {
  auto data = readData(reply);
  if (!data || !data->is_array()) return std::nullopt;
  std::vector<CheckRule> rules;
  for (const auto& element : *data) {
    // Elements that are not rules are passed over; a rule whose money cannot be read spoils the
    // list (a fee computed from it would be wrong).
    if (!element.is_object()) continue;
    auto rule = CheckRule::fromReply(element);
    if (!rule) return std::nullopt;
    rules.push_back(std::move(*rule));
  }
  return rules;
}

std::optional<CheckRule> TransferOperations::readFeeRule(const ServerReply& reply) {
  auto data = readData(reply);
  if (!data) return std::nullopt;
  return CheckRule::fromReply(*data);
}

MainApiRequest TransferOperations::remitInquiryRequest(const Json& info) {
  const std::string busid = holds(info, "queryfee_busid") ? infoText(info, "queryfee_busid") : kTransferInquiryBusid;
  auto request = MainApiRequest::postForm("queryRemitTrans", IdentityShape::billCommit());
  request.busid(busid)
      .field("billno", infoText(info, "billno"))
      .field("amount", infoText(info, "amount"))
      .field("bankname", infoText(info, "bankname"))
      .field("ebkcode", infoText(info, "qscode"))
      .field("qscode", infoText(info, "qscode"))
      .field("ebkname", infoText(info, "bankname"))
      .field("blname", infoText(info, "blname"))
      .field("tranType", infoText(info, "tranType"))
      .field("remark", infoText(info, "remark"));
  for (const char* optional : {"mobileno", "chncode", "bkcustid", "bkcustlev"}) {
    if (holds(info, optional)) request.field(optional, infoText(info, optional));
  }
  request.timeout(kTimeout).keepAlive(false).spinner();
  return request;
}

void TransferOperations::queryRemitTrans(const Json& info, ReplyCallback<RemitBill> done) {
  remitInquiryRequest(info).call<RemitBill>(readBill, std::move(done));
}

std::optional<RemitBill> TransferOperations::readBill(const ServerReply& reply) {
  auto data = readData(reply);
  if (!data || !data->is_object() || data->empty()) return std::nullopt;
  RemitBill bill;
  auto sid = platform::json::text(*data, "sid");
  auto price = fenOf(*data, "price");
  if (!sid || sid->empty() || !price) return std::nullopt;
  // A bill without a fee costs nothing more; a fee that is there must be whole fen.
  std::optional<int64_t> fee = data->contains("fee") ? fenOf(*data, "fee") : std::optional<int64_t>(0);
  if (!fee) return std::nullopt;
  bill.sid = *sid;
  bill.priceFen = *price;
  bill.feeFen = *fee;
  bill.data = TradeInquiryReturnData::initWithDic(*data);
  bill.dic = std::move(*data);
  return bill;
}

MainApiRequest TransferOperations::remitCommitRequest(const Json& info, const RemitBill& bill, const std::string& userId) {
  const std::string busid = holds(info, "submit_busid") ? infoText(info, "submit_busid") : kTransferCommitBusid;
  const std::string saveMark = holds(info, "saveMark") ? infoText(info, "saveMark") : "1";
  auto request = MainApiRequest::postForm("commitRemitTransaction", IdentityShape::billCommit());
  request.busid(busid)
      .field("billno", bill.data.billno().value_or(""))
      .field("srcsid", bill.sid)
      .field("amount", infoText(info, "amount"))
      .field("savMark", saveMark)
      .field("orderId", platform::json::text(bill.dic, "orderId").value_or(""));
  if (holds(info, "chncode")) {
    request.field("chncode", infoText(info, "chncode"));
  } else {
    request.field("chncode", "NUVEXA").field("fee", PayMoney::yuanFromFen(bill.feeFen));
  }
  request.field("bkcustid", holds(info, "bkcustid") ? infoText(info, "bkcustid") : userId);
  if (holds(info, "bkcustlev")) request.field("bkcustlev", infoText(info, "bkcustlev"));
  request.timeout(kTimeout).keepAlive(false);
  return request;
}

void TransferOperations::queryRemitLimits(ReplyCallback<RemitLimits> done) {
  MainApiRequest::get("getParameter", Identity::Plain)
      .query("key", "MNHK0")
      .query("dictCode", "0001")
      .spinner()
      .call<RemitLimits>(readRemitLimits, std::move(done));
}

std::optional<RemitLimits> TransferOperations::readRemitLimits(const ServerReply& reply) {
  auto data = readData(reply);
  if (!data || !data->is_array() || data->empty() || !(*data)[0].is_object() || (*data)[0].empty()) return std::nullopt;
  auto value = platform::json::textOnly((*data)[0], "dictValue");
  if (!value) return std::nullopt;
  auto parts = splitBars(*value);
  if (parts.size() < 3) return std::nullopt;
  auto minFen = limitFen(parts[1]);
  auto maxFen = limitFen(parts[2]);
  if (!minFen || !maxFen || *minFen > *maxFen) return std::nullopt;
  return RemitLimits{parts[0], *minFen, *maxFen};
}

void TransferOperations::queryPhoneRemit(const std::string& phoneNumber, const std::string& amountYuan,
                                         ReplyCallback<RemitBill> done) {
  MainApiRequest::postForm("queryTrans", Identity::Wallet)
      .busid(kRemitInquiryBusid)
      .field("billno", kRemitBillPrefix + phoneNumber)
      .field("amount", amountYuan)
      .timeout(kTimeout)
      .spinner()
      .call<RemitBill>(readBill, std::move(done));
}

MainApiRequest TransferOperations::phoneRemitCommitRequest(const std::string& phoneNumber, const std::string& amountYuan,
                                                           const RemitBill& bill) {
  auto request = MainApiRequest::postForm("commitTransaction", walletCommitShape());
  request.busid(kRemitCommitBusid)
      .field("srcsid", bill.sid)
      .field("billno", kRemitBillPrefix + phoneNumber)
      .field("amount", amountYuan)
      .field("issms", "1")
      .field("mobileno", phoneNumber)
      .timeout(kTimeout)
      .keepAlive(false);
  return request;
}

}  // namespace nvx
