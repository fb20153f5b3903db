#include "bills/LotteryTopUpOperations.h"

#include "core/text/StringsTool.h"
#include "lottery/core/StaticVariable.h"
#include "pay/TradeInquiryReturnData.h"

namespace nvx {

namespace {

using platform::Json;

}  // namespace

MainApiRequest LotteryTopUpOperations::createBillRequest(const lottery::TopUpOrder& order) {
  auto request = MainApiRequest::get(kCreateBill, IdentityShape::billCreation(StringsTool::encodeURL(order.interfaceType)));
  request.query("merId", order.merId)
      .query("orderId", order.orderId)
      .query("amount", order.amount)
      .query("minCode", order.minCode)
      .query("randnum", order.randomNumber)
      .query("macType", order.codeType)
      .query("mac", order.codeSign)
      .keepAlive(false);
  return request;
}

void LotteryTopUpOperations::createBill(const lottery::TopUpOrder& order,
                                        ReplyCallback<std::optional<CreatedBill>> done) {
  createBillRequest(order).spinner().call<std::optional<CreatedBill>>(readCreatedBill, std::move(done));
}

std::optional<std::optional<LotteryTopUpOperations::CreatedBill>> LotteryTopUpOperations::readCreatedBill(const ServerReply& reply) {
  // "0000" without the bill, or a bill without its number, cannot be paid.
  const Json* data = reply.data();
  auto billNo = data && data->is_object() ? replyText(*data, "billno") : std::nullopt;
  if (!billNo || billNo->empty()) return std::optional<CreatedBill>();
  return std::optional<CreatedBill>(CreatedBill{*billNo, replyText(*data, "cnSName").value_or("")});
}

MainApiRequest LotteryTopUpOperations::inquiry(const std::string& billNo, const std::string& amountYuan) {
  return BillsOperations::inquiry(IdentityShape::billInquiry(), kInquiryBusid).field("billno", billNo).field("amount", amountYuan);
}

MainApiRequest LotteryTopUpOperations::commitRequest(const std::string& srcsid, const std::string& billNo,
                                                     const std::string& amountYuan) {
  return BillsOperations::commit(IdentityShape::billCommit(), kCommitBusid)
      .field("srcsid", srcsid)
      .field("billno", billNo)
      .field("amount", amountYuan);
}

MainApiRequest LotteryTopUpOperations::rulesRequest() {
  const auto& lottery = lottery::StaticVariable::shared();
  // The lottery's own login names the user here, not the main API's.
  auto request = MainApiRequest::get("getBusiDesc", IdentityShape::lotteryRules(StringsTool::encodeURL(lottery.finalTokenid()),
                                                                                 StringsTool::encodeURL(lottery.mobelNum())));
  request.query("busId", kRulesBusId).query("id", kRulesId);
  return request;
}

void LotteryTopUpOperations::rules(ReplyCallback<Rules> done) {
  auto request = rulesRequest();
  std::string address = request.url();
  request.spinner().call<Rules>(
      [address = std::move(address)](const ServerReply& reply) -> std::optional<Rules> {
        Rules rules{std::nullopt, address};
        const Json* list = reply.data();
        if (list && list->is_array() && !list->empty()) rules.html = platform::json::textOnly(list->front(), "aContent");
        return rules;
      },
      std::move(done));
}

}  // namespace nvx
