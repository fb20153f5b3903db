#include "pay/PayOperations.h"

#include "net/MainApiRequest.h"
#include "net/NetService.h"
#include "net/NetUiHooks.h"
#include "pay/CommitJournal.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"

namespace nvx {

namespace {

// The pay screens' reading of a reply. A gateway's 502 is read like its 504: the request went out
// and whether the server did it is open.
PayReply payReplyOf(const ServerReply& reply) {
  using Kind = PayReply::Kind;
  switch (reply.kind) {
    case FailureKind::None:
    case FailureKind::Server: {
      std::optional<platform::Json> data;
      if (const platform::Json* d = reply.envelope ? reply.envelope->retData() : nullptr) data = *d;
      std::string code = reply.envelope ? reply.envelope->retCode().value_or("") : "";
      std::string message = reply.envelope ? reply.envelope->errMsg().value_or("") : "";
      PayReply out = PayReply::answered(std::move(code), std::move(message), std::move(data));
      if (reply.kind == FailureKind::Server && out.message.empty()) out.message = reply.message();
      return out;
    }
    case FailureKind::NotSent:
      return PayReply::failed(Kind::NotSent, reply.message());
    case FailureKind::OutcomeUnknown:
      return PayReply::failed(Kind::OutcomeUnknown, reply.message());
    case FailureKind::Http:
      if (reply.httpStatus == 502 || reply.httpStatus == 504) return PayReply::failed(Kind::OutcomeUnknown, reply.message());
      return PayReply::failed(Kind::BadReply, reply.message());
    case FailureKind::BadReply:
      return PayReply::failed(Kind::BadReply, reply.message());
    case FailureKind::SessionExpired:
      return PayReply::failed(Kind::SessionExpired, reply.message());
    case FailureKind::Cancelled:
      return PayReply::failed(Kind::Cancelled, reply.message());
  }
  return PayReply::failed(Kind::BadReply, reply.message());
}

class MainApiPayOperations : public PayOperations {
 public:
  Prepared commit(const MainApiRequest& prepared, const CardFields& card) override {
    return CommitJournal::journaled(prepareWith(prepared, cardFieldList(card)));
  }
  Prepared feeInquiry(const MainApiRequest& inquiry, const CardFields& card) override {
    return prepareWith(inquiry, cardFieldList(card));
  }
  void getParameter(std::string key, std::string dictCode,
                    std::function<void(std::optional<platform::Json>)> completion) override {
    MainApiRequest::get("getParameter", Identity::Plain)
        .query("key", key)
        .query("dictCode", dictCode)
        .spinner()
        .start(OnceCompletion<void(ServerReply)>([completion = std::move(completion)](ServerReply reply) {
          const platform::Json* data = reply.data();
          completion(data ? std::optional<platform::Json>(*data) : std::nullopt);
        }));
  }

  void handleExpiredLogin() override { NetUiHooks::expiredLoginTakenOver(); }

};

}  // namespace

std::vector<platform::net::PostField> PayOperations::cardFieldList(const CardFields& card) {
  std::vector<platform::net::PostField> fields{{"otrack", card.otrack}, {"rnd", card.rnd}};
  if (card.pinkey) fields.push_back({"pinkey", *card.pinkey});
  return fields;
}

std::vector<platform::net::PostField> PayOperations::fieldsOf(const MainApiRequest& request) {
  return request.build()->postFields();
}

// Built now on the main thread: the business's fields (identity stamped by the builder from the
// session captured when the order was made), then the pay screen's; the request goes out once.
PayOperations::Prepared PayOperations::prepareWith(MainApiRequest prepared,
                                                   const std::vector<platform::net::PostField>& added) {
  for (const auto& f : added) prepared.field(f.key, f.value);
  prepared.timeout(kRequestTimeout).keepAlive(false);
  std::vector<platform::net::PostField> fields = fieldsOf(prepared);
  return {[request = std::move(prepared)] { return payReplyOf(request.sendSynchronously()); }, std::move(fields)};
}

std::shared_ptr<PayOperations> PayOperations::mainApi() { return std::make_shared<MainApiPayOperations>(); }

}  // namespace nvx
