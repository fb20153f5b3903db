#include "bills/UtilityOperations.h"

#include "net/MainApiRequest.h"
#include "net/NetUiHooks.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Strings.h"

namespace nvx {

using platform::Json;
using platform::Strings;

namespace {

constexpr const char* kTag = "utility";

// "<base>/<method>/<arguments>.json?uid=..&vercode=..&platType=2&debug=2": the base ends in "/"
// already, so the address holds a doubled "/" before the method.
MainApiRequest descriptionRequest(const std::string& path) {
  auto request = MainApiRequest::get("/" + path, Identity::Plain);
  request.rawQuery("platType=2").rawQuery("debug=2").timeout(UtilityOperations::kDescriptionTimeout);
  return request;
}

}  // namespace

void UtilityOperations::getCityList(const std::string& businessName, ReplyCallback<Json> done) {
  descriptionRequest("getCityList/" + businessName).call<Json>(BillsOperations::readList, std::move(done));
}

void UtilityOperations::getBizConfig(const std::string& businessName, const std::string& area,
                                     ReplyCallback<UtilityItems> done) {
  auto shared = std::make_shared<ReplyCallback<UtilityItems>>(std::move(done));
  descriptionRequest("getBizConfig/" + businessName + "/" + area).start([shared](ServerReply reply) {
    std::move(*shared)(readDescription(reply));
  });
}

Reply<UtilityItems> UtilityOperations::readDescription(const ServerReply& received) {
  const DataReader<UtilityItems> items = [](const ServerReply& reply) -> std::optional<UtilityItems> {
    const Json* data = reply.data();
    if (!data || !data->is_array()) return std::nullopt;
    auto read = UtilityDescription::items(*data);
    if (!read.isOk()) {
      platform::log::warning(kTag, "form description refused: " + read.error());
      return std::nullopt;
    }
    return std::move(read.value());
  };
  switch (received.kind) {
    case FailureKind::NotSent:
    case FailureKind::OutcomeUnknown:
    case FailureKind::Cancelled:
    case FailureKind::SessionExpired:
      return readReply<UtilityItems>(received, items);
    case FailureKind::None:
    case FailureKind::Http:
    case FailureKind::BadReply:
    case FailureKind::Server:
      break;
  }
  // The hand-written text first, then the one envelope reader on what it made of it.
  std::optional<std::string> text = UtilityDescription::toJsonText(received.body);
  if (!text) {
    platform::log::warning(kTag, "form description that cannot be read");
    return Reply<UtilityItems>::outcomeUnknown(unreadableDataText());
  }
  ServerReply reply = ServerReply::judge(received.httpStatus, std::nullopt, std::move(*text), std::nullopt);
  if (reply.kind == FailureKind::SessionExpired) {
    // Unreadable before the rewrite, so nobody has handled the expired login yet.
    reply.takenOver = NetUiHooks::expiredLoginTakenOver();
  }
  return readReply<UtilityItems>(reply, items);
}

void UtilityOperations::queryTrans(const Json& form, ReplyCallback<Json> done) {
  auto request = BillsOperations::inquiry(IdentityShape::utilityInquiry(), kInquiryBusid);
  request.field("billno", formText(form, "billno").value_or(""));
  if (auto mobileno = formText(form, "mobileno")) request.field("mobileno", *mobileno);
  request.field("subbusid", formText(form, "queryTrans").value_or(""));
  request.spinner().call<Json>(
      [](const ServerReply& reply) -> std::optional<Json> {
        const Json* data = reply.data();
        if (!data || !data->is_object()) return std::nullopt;
        return *data;
      },
      std::move(done));
}

MainApiRequest UtilityOperations::commitRequest(const Json& form, const std::string& amountText, bool amountStep) {
  const bool inquired = !amountStep && form.contains("queryTrans");
  auto request = BillsOperations::commit(
      IdentityShape::utilityCommit(inquired ? std::optional(formText(form, "sid").value_or("")) : std::nullopt),
      amountStep || inquired ? kCommitAfterInquiry : kCommitWithoutInquiry);
  request.field("subbusid", formText(form, "subbusid").value_or(""));
  request.field("billno", formText(form, "billno").value_or(""));
  if (auto mobileno = formText(form, "mobileno")) request.field("mobileno", *mobileno);
  request.field("amount", amountText);
  if (amountStep) request.field("srcsid", formText(form, "sid").value_or(""));
  for (const char* key : {"jfdate", "blpw"}) {
    if (auto value = formText(form, key)) request.field(key, *value);
  }
  return request;
}

}  // namespace nvx
