/*
 * Takes a lottery top-up from a typed amount to a bill that can be paid, in static steps that keep
 * nothing between calls. order asks the lottery server through a one-shot listener, its result
 * feeds createBill, and the bill number from there goes into inquiry and commitRequest. The
 * request-building methods send nothing themselves, while order, createBill and rules send and
 * report through a callback.
 */
#include "bills/LotteryTopUpOperations.h"

#include "bills/BillsIdentityShapes.h"
#include "core/text/StringsTool.h"
#include "lottery/core/LotteryServerConfig.h"
#include "lottery/core/MStubBase.h"
#include "lottery/core/StaticVariable.h"
#include "net/ReplyReaders.h"
#include "pay/PayMoney.h"
#include "pay/TradeInquiryReturnData.h"
#include "platform/foundation/Log.h"

namespace nvx {

namespace {

using platform::Json;

constexpr const char* kTopUpTag = "lottery-top-up";

// The stub's listener for one order: it keeps itself until the stub has answered, then hands the
// order on once.
class TopUpOrderListener : public lottery::newDelegateRequest,
                           public std::enable_shared_from_this<TopUpOrderListener> {
 public:
  explicit TopUpOrderListener(ReplyCallback<lottery::TopUpOrder> done) : done_(std::move(done)) {}

  void send(const lottery::Bytes& body) {
    // The listener owns itself while it waits: the stub gets a weak pointer and order drops its
    // reference once send returns, so without self_ the answer would find nobody. This needs an
    // object already held by a shared_ptr, which make_shared in order provides.
    self_ = shared_from_this();
    auto stub = lottery::MStubBase::create();
    stub->setNewDelegate(std::weak_ptr<lottery::newDelegateRequest>(self_));
    stub->requestnew(lottery::LotteryServerConfig::current().address(lottery::LotteryPath::Service), body);
  }

  void requestFinishedNew(const lottery::Bytes& data) override {
    // Ends the self-ownership but keeps the object alive until this method returns, since the
    // member done_ is still used below. Leaving self_ set would leak the listener.
    auto keep = std::move(self_);
    auto order = lottery::TopUpOrder::read(data);
    // An order whose amount is not a number of fen could not be queried or shown: no order.
    if (order && !PayMoney::fenFromWireText(order->amount)) {
      // Replacing the order with an error sends a bad amount down the same path as an unreadable
      // reply.
      order = platform::Status::error("top-up order: the amount is not a number of fen");
    }
    if (!order) {
      platform::log::info(kTopUpTag, order.error());
      // The request has already left, so the server may have made an order even though none can be
      // read; hence an unknown outcome, not the notSent that order reports.
      return std::move(done_)(Reply<lottery::TopUpOrder>::outcomeUnknown(order.error()));
    }
    std::move(done_)(Reply<lottery::TopUpOrder>::ok(std::move(order.value())));
  }
  using lottery::newDelegateRequest::requestFinishedNew;

 private:
  ReplyCallback<lottery::TopUpOrder> done_;
  std::shared_ptr<TopUpOrderListener> self_;
};

}  // namespace

void LotteryTopUpOperations::order(const std::optional<std::string>& uid, const std::string& amountYuan,
                                   ReplyCallback<lottery::TopUpOrder> done) {
  auto body = lottery::TopUpOrder::request(uid, amountYuan);
  if (!body) {
    // The amount field's filter keeps the text short, so this is a guard, not a road.
    platform::log::warning(kTopUpTag, "top-up order not sent: " + body.error());
    return std::move(done)(Reply<lottery::TopUpOrder>::notSent(body.error()));
  }
  std::make_shared<TopUpOrderListener>(std::move(done))->send(body.value());
}

MainApiRequest LotteryTopUpOperations::createBillRequest(const lottery::TopUpOrder& order) {
  // interfaceType travels in the identity and not through a query call, so it is escaped here
  // separately.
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
  createBillRequest(order)
      .spinner()
      .expiryOnSender()
      .call<std::optional<CreatedBill>>(readCreatedBill, std::move(done));
}

std::optional<std::optional<LotteryTopUpOperations::CreatedBill>> LotteryTopUpOperations::readCreatedBill(const ServerReply& reply) {
  // "0000" without the bill, or a bill without its number, cannot be paid.
  const Json* data = reply.data();
  // replyText is reached only when the data is present and an object; otherwise the bill number
  // counts as missing.
  auto billNo = data && data->is_object() ? replyText(*data, "billno") : std::nullopt;
  // The outer optional is filled and the inner one empty, so the callback gets an answer that
  // holds no bill.
  if (!billNo || billNo->empty()) return std::optional<CreatedBill>();
  return std::optional<CreatedBill>(CreatedBill{*billNo, replyText(*data, "cnSName").value_or("")});
}

MainApiRequest LotteryTopUpOperations::inquiry(const std::string& billNo, const std::string& amountYuan) {
  // The amount is yuan text here, while createBillRequest passes on the order's fen: the same
  // top-up reads 100.00 here and 10000 there.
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
  auto request = MainApiRequest::get("getBusiDesc", BillsIdentityShapes::lotteryRules(StringsTool::encodeURL(lottery.finalTokenid()),
                                                                                 StringsTool::encodeURL(lottery.mobelNum())));
  request.query("busId", kRulesBusId).query("id", kRulesId);
  return request;
}

namespace {

// The rules page of the reply, with the address it came from (the page's base).
std::optional<LotteryTopUpOperations::Rules> readLotteryRules(const ServerReply& reply, const std::string& address) {
  LotteryTopUpOperations::Rules rules{std::nullopt, address};
  const Json* list = reply.data();
  // Uses the first entry alone; with no array or an empty one, html stays without a value.
  if (list && list->is_array() && !list->empty()) rules.html = platform::json::textOnly(list->front(), "aContent");
  return rules;
}

}  // namespace

void LotteryTopUpOperations::rules(ReplyCallback<Rules> done) {
  auto request = rulesRequest();
  // Taken from the same request that is then sent, so the page's base matches the address asked.
  std::string address = request.url();
  request.spinner().call<Rules>(
      [address = std::move(address)](const ServerReply& reply) { return readLotteryRules(reply, address); },
      std::move(done));
}

void LotteryTopUpOperations::registerReplyReaders() {
  // The same function that createBill passes to its call, so both read a reply alike.
  ReplyReaders::add<std::optional<CreatedBill>>("bills.lotteryTopUp.readCreatedBill", readCreatedBill);
  ReplyReaders::add<Rules>("bills.lotteryTopUp.readRules",
                           [](const ServerReply& reply) { return readLotteryRules(reply, std::string()); });
}

}  // namespace nvx
