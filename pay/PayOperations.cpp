#include "pay/PayOperations.h"

#include "net/MainApiRequest.h"
#include "net/ReplyReaders.h"
#include "pay/CommitJournal.h"
#include "pay/TradeInquiryReturnData.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"

namespace nvx {

namespace {

// Any "0000" reply gives the parameter's value or nothing: the caller has its own text to fall back on.
std::optional<std::optional<std::string>> readParameterValue(const ServerReply& reply) {
  const platform::Json* entries = reply.data();
  if (!entries || !entries->is_array() || entries->empty()) return std::optional<std::string>();
  const platform::Json& first = (*entries)[0];
  if (!first.is_object() || first.empty()) return std::optional<std::string>();
  return replyText(first, "dictValue");
}

}  // namespace

std::optional<Committed> Committed::read(const ServerReply& reply) {
  Committed committed;
  // The server's text of its "0000" (not the client's own "OK" of the reply layer).
  if (reply.envelope) committed.serverText = reply.envelope->errMsg().value_or("");
  const platform::Json* data = reply.data();
  if (!data || data->is_null() || (data->is_string() && data->get<std::string>().empty())) return committed;
  if (!data->is_object()) return std::nullopt;
  committed.data = *data;
  return committed;
}

std::vector<platform::net::PostField> PayOperations::cardFieldList(const CardFields& card) {
  std::vector<platform::net::PostField> fields{{"otrack", card.otrack}, {"rnd", card.rnd}};
  if (card.pinkey) fields.push_back({"pinkey", *card.pinkey});
  return fields;
}

std::vector<platform::net::PostField> PayOperations::fieldsOf(const MainApiRequest& request) {
  return request.build()->postFields();
}

// Built now on the main thread: the business's fields (its identity slots after them too), then the
// pay screen's after all of them, as the server reads a prepared request, stamped from the
// session of now (the order was made earlier: the login, its token or the terminal's keys may
// have changed since); the request goes out once. The pay screen, in front now, reads the reply
// on the synchronous road: an expired login is shown over it (the login screen at once, or the
// re-login alert with the server's text).
PayOperations::Prepared PayOperations::prepareWith(MainApiRequest prepared,
                                                   const std::vector<platform::net::PostField>& added) {
  prepared.withSession(RequestSession::capture()).expiryOnSender();
  for (const auto& f : added) prepared.trailingField(f.key, f.value);
  // A business that names its own time-out keeps it (the repayment without a card: 30 s).
  const platform::Duration timeout = prepared.givenTimeout().value_or(kRequestTimeout);
  prepared.timeout(timeout).keepAlive(false);
  std::vector<platform::net::PostField> fields = fieldsOf(prepared);
  return {[request = std::move(prepared)] { return request.callSynchronously<Committed>(Committed::read); },
          std::move(fields), timeout, nullptr};
}

PayOperations::Prepared PayOperations::commit(const MainApiRequest& prepared, const CardFields& card,
                                              std::optional<int64_t> orderAmountFen) {
  return CommitJournal::journaled(prepareWith(prepared, cardFieldList(card)), orderAmountFen);
}

PayOperations::Prepared PayOperations::feeInquiry(const MainApiRequest& inquiry, const CardFields& card) {
  return prepareWith(inquiry, cardFieldList(card));
}

void PayOperations::getParameter(std::string key, std::string dictCode,
                                 ReplyCallback<std::optional<std::string>> done) {
  MainApiRequest::get("getParameter", Identity::Plain)
      .query("key", key)
      .query("dictCode", dictCode)
      .spinner()
      .call<std::optional<std::string>>(readParameterValue, std::move(done));
}

void PayOperations::registerReplyReaders() {
  ReplyReaders::add<Committed>("pay.readCommitted", Committed::read);
  ReplyReaders::add<std::optional<std::string>>("pay.readParameterValue", readParameterValue);
}

}  // namespace nvx
