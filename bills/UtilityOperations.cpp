/*
 * Builds the utility requests from plain names or from the bill's form, and turns their replies
 * into typed results. The two description requests share one GET set-up, but only the form
 * description gets a second reading: its body is tried as it came, then rewritten to JSON and
 * judged again. An inquiry's "sid" has to be in the form before the commit is built, because
 * commitRequest reads it from there. commitRequest only prepares a request; its caller passes it
 * on.
 */
#include "bills/UtilityOperations.h"

#include "bills/BillsIdentityShapes.h"
#include "net/MainApiRequest.h"
#include "net/NetUiHooks.h"
#include "net/ReplyReaders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Strings.h"

namespace nvx {

using platform::Json;
using platform::Strings;

namespace {

constexpr const char* kUtilityTag = "utility";

// "<base>/<method>/<arguments>.json?uid=..&vercode=..&platType=2&debug=2": the base ends in "/"
// already, so the address holds a doubled "/" before the method.
MainApiRequest descriptionRequest(const std::string& path) {
  auto request = MainApiRequest::get("/" + path, Identity::Plain);
  request.rawQuery("platType=2").rawQuery("debug=2").timeout(UtilityOperations::kDescriptionTimeout).expiryOnSender();
  return request;
}

}  // namespace

// The area list goes straight through the common list reader, with no rewriting of its body.
void UtilityOperations::getCityList(const std::string& businessName, ReplyCallback<Json> done) {
  descriptionRequest("getCityList/" + businessName).call<Json>(BillsOperations::readList, std::move(done));
}

void UtilityOperations::getBizConfig(const std::string& businessName, const std::string& area,
                                     ReplyCallback<UtilityItems> done) {
  // Copies of the lambda share the one callback through this pointer. Calling it moves it out, so
  // it can be run only once.
  auto shared = std::make_shared<ReplyCallback<UtilityItems>>(std::move(done));
  descriptionRequest("getBizConfig/" + businessName + "/" + area).start([shared](ServerReply reply) {
    std::move(*shared)(readDescription(reply));
  });
}

// Reads in two passes with the same item reader, so a description that needed rewriting meets the
// same checks as one that came as JSON.
Reply<UtilityItems> UtilityOperations::readDescription(const ServerReply& received) {
  const DataReader<UtilityItems> items = [](const ServerReply& reply) -> std::optional<UtilityItems> {
    const Json* data = reply.data();
    if (!data || !data->is_array()) return std::nullopt;
    auto read = UtilityDescription::items(*data);
    if (!read.isOk()) {
      // The reason for the refusal goes only to the log; the caller gets the result of a reply
      // without usable data.
      platform::log::warning(kUtilityTag, "form description refused: " + read.error());
      return std::nullopt;
    }
    return std::move(read.value());
  };
  Reply<UtilityItems> read = readReply<UtilityItems>(received, items);
  // What never reached the server or was not answered, an expired login, a refusal and a
  // description already in JSON are read as they came.
  if (read.isOk() || read.isRefused() || read.isNotSent() || read.isExpired() || received.body.empty()) return read;
  // The description is hand-written text: rewritten, then read by the one envelope reader.
  std::optional<std::string> text = UtilityDescription::toJsonText(received.body);
  if (!text) {
    platform::log::warning(kUtilityTag, "form description that cannot be read");
    return Reply<UtilityItems>::outcomeUnknown(unreadableDataText());
  }
  // The rewritten text is judged under the HTTP status of the reply it came from, so a failed
  // status is not lost by the second reading.
  ServerReply rewritten = ServerReply::judge(received.httpStatus, std::nullopt, std::move(*text), std::nullopt);
  // Unreadable before the rewrite, so nobody has handled the expired login yet: the description's
  // road, on the screen in front.
  rewritten.claimExpiredLoginOn(NetUiHooks::screenInFront());
  return readReply<UtilityItems>(rewritten, items);
}

namespace {

std::optional<Json> readUtilityInquiry(const ServerReply& reply) {
  const Json* data = reply.data();
  if (!data || !data->is_object()) return std::nullopt;
  return *data;
}

}  // namespace

void UtilityOperations::queryTrans(const Json& form, ReplyCallback<Json> done) {
  auto request = BillsOperations::inquiry(BillsIdentityShapes::utilityInquiry(), kInquiryBusid);
  request.field("billno", formText(form, "billno").value_or(""));
  // The number is left out when the form has none, whereas "billno" and "subbusid" are sent even
  // when empty.
  if (auto mobileno = formText(form, "mobileno")) request.field("mobileno", *mobileno);
  request.field("subbusid", formText(form, "queryTrans").value_or(""));
  request.spinner().call<Json>(readUtilityInquiry, std::move(done));
}

// Three cases, for a form with "sid" 77. With "queryTrans" and no amount step, the busid is M80003
// and 77 goes into the identity shape. In the amount step it is M80003 too, but the shape gets no
// sid and 77 follows the amount as "srcsid". With neither, it is M80004 and 77 is not used.
MainApiRequest UtilityOperations::commitRequest(const Json& form, const std::string& amountText, bool amountStep) {
  // The key alone decides: a form whose "queryTrans" is empty still counts as inquired.
  const bool inquired = !amountStep && form.contains("queryTrans");
  auto request = BillsOperations::commit(
      BillsIdentityShapes::utilityCommit(inquired ? std::optional(formText(form, "sid").value_or("")) : std::nullopt),
      amountStep || inquired ? kCommitAfterInquiry : kCommitWithoutInquiry);
  request.field("subbusid", formText(form, "subbusid").value_or(""));
  request.field("billno", formText(form, "billno").value_or(""));
  if (auto mobileno = formText(form, "mobileno")) request.field("mobileno", *mobileno);
  request.field("amount", amountText);
  if (amountStep) request.field("srcsid", formText(form, "sid").value_or(""));
  // Optional fields come last and are added only when the form has them, so no empty ones are
  // sent.
  for (const char* key : {"jfdate", "blpw"}) {
    if (auto value = formText(form, key)) request.field(key, *value);
  }
  return request;
}

void UtilityOperations::registerReplyReaders() {
  // The whole two-pass reading is registered, so text that is not yet JSON goes through the
  // rewrite here as well.
  ReplyReaders::addReplyReader<UtilityItems>("bills.utility.readDescription", readDescription);
  ReplyReaders::add<Json>("bills.utility.readUtilityInquiry", readUtilityInquiry);
}

}  // namespace nvx
