/*
 * Builds the requests of the balance inquiry and the points-card collection, and sends the two
 * points requests behind a spinner. The collection runs in two steps: queryPoints sends what
 * pointsInquiry built, and the fields that fieldsOf reads from that request are what commitPoints
 * takes to make its commit. Only the commit goes through the payment journal. Nothing is stored
 * here between the calls, so the caller has to keep the inquiry's fields.
 */
#include "bills/SwipeVariantOperations.h"

#include "bills/BillsIdentityShapes.h"

#include "bills/BillsOperations.h"
#include "net/NetService.h"
#include "pay/CommitJournal.h"
#include "net/ReplyReaders.h"

namespace nvx {

using platform::Json;
using platform::net::PostField;

namespace {

// An answer without data, or whose data is a list or a plain value, gives nullopt, so a record
// that is handed on is an object.
std::optional<Json> readRecord(const ServerReply& reply) {
  const Json* data = reply.data();
  if (!data || !data->is_object()) return std::nullopt;
  return *data;
}

}  // namespace

MainApiRequest SwipeVariantOperations::balanceInquiry() {
  return BillsOperations::inquiry(IdentityShape::billCommit(), kBalanceBusid);
}

MainApiRequest SwipeVariantOperations::pointsInquiry(const PointsForm& form) {
  MainApiRequest request = MainApiRequest::postForm(BillsOperations::kQueryTrans, IdentityShape::profilePlainInAddress());
  request.busid(kPointsInquiryBusid).expiryOnSender();
  // With the switch on but no number, issms still goes as "0" and mobileno is left out.
  if (!form.sms || form.smsPhone.empty()) {
    request.field("issms", "0");
  } else {
    request.field("issms", "1").field("mobileno", form.smsPhone);
  }
  request.field("billno", form.account).field("blname", form.accountName).field("amount", form.chargeMoney);
  request.field("otrack", form.card.otrack);
  // An empty PIN (allowed for a points card) sends no PIN block: there is nothing to encipher.
  if (form.card.pinkey) request.field("pinkey", *form.card.pinkey);
  request.field("rnd", form.card.rnd);
  request.timeout(BillsOperations::kTimeout);
  return request;
}

MainApiRequest SwipeVariantOperations::pointsCommit(const std::vector<PostField>& postDatas) {
  MainApiRequest request = MainApiRequest::postForm(BillsOperations::kCommitTransaction, BillsIdentityShapes::pointsCommit());
  request.busid(kPointsCommitBusid).expiryOnSender();
  for (const PostField& f : postDatas) request.field(f.key, f.value);
  request.timeout(BillsOperations::kTimeout);
  return request;
}

std::vector<PostField> SwipeVariantOperations::fieldsOf(const MainApiRequest& request) {
  return getPostdataForNVX(*request.build());
}

void SwipeVariantOperations::queryPoints(const MainApiRequest& inquiry, ReplyCallback<Json> done) {
  MainApiRequest(inquiry).spinner().call<Json>(readRecord, std::move(done));
}

void SwipeVariantOperations::commitPoints(const std::vector<PostField>& postDatas, std::optional<std::string> queryNumber,
                                          ReplyCallback<Json> done) {
  // The sending lambda borrows this local, so it may run only before commitPoints returns. Journal
  // and sender work from the same request.
  const MainApiRequest commit = pointsCommit(postDatas);
  CommitJournal::journaled<Json>(
      commit, std::move(done),
      [&commit](ReplyCallback<Json> judged) { MainApiRequest(commit).spinner().call<Json>(readRecord, std::move(judged)); },
      std::move(queryNumber));
}

void SwipeVariantOperations::registerReplyReaders() {
  ReplyReaders::add<Json>("bills.swipeVariant.readRecord", readRecord);
}

}  // namespace nvx
