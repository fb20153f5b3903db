#include "lottery/core/MStubBase.h"

#include "net/ServerReply.h"
#include "platform/foundation/Text16.h"
#include "platform/net/HttpRequest.h"

namespace nvx::lottery {

std::shared_ptr<MStubBase> MStubBase::create() { return std::shared_ptr<MStubBase>(new MStubBase()); }

MStubBase::~MStubBase() = default;

void MStubBase::requestnew(const std::string& address, const Bytes& body) { start(address, body); }

void MStubBase::request(const std::string& address) { start(address, Bytes()); }

void MStubBase::requestForm(const std::string& address, const std::string& formBody) {
  start(address, formBody, "application/x-www-form-urlencoded");
}

void MStubBase::start(const std::string& address, const Bytes& body, const std::string& contentType) {
  if (conn_) return;
  reciveData_.clear();
  conn_ = platform::net::HttpRequest::make(address);
  conn_->setMethod("POST");
  // The body goes out exactly as built (its digest covers every byte), with no header of the
  // stub's own beyond a form's type; the main API's request hook leaves such a request alone.
  conn_->setBody(body, contentType);
  conn_->setNeedPostBody(true);
  bRequestDone_ = false;
  outcome_ = StubOutcome::Running;
  // The request holds the stub until its outcome has been delivered (or it was cancelled).
  auto self = shared_from_this();
  conn_->startAsynchronous(
      [self](platform::net::HttpRequest& r) {
        if (self->outcome_ == StubOutcome::Cancelled) return;
        self->httpStatus_ = r.statusCode();
        if (r.statusCode() < 200 || r.statusCode() > 299) {
          // The request reached a server, which answered with an error page: whatever it did
          // is unknown, and the page is not a lottery reply.
          self->reciveData_.clear();
          self->failed(StubOutcome::OutcomeUnknown);
          return;
        }
        self->reciveData_ = r.responseData();
        self->finished();
      },
      [self](platform::net::HttpRequest& r) {
        if (self->outcome_ == StubOutcome::Cancelled) return;
        self->httpStatus_ = r.statusCode();
        self->reciveData_ = r.responseData();
        const auto kind = r.error() ? ServerReply::kindOf(r.error()->code) : FailureKind::OutcomeUnknown;
        self->failed(kind == FailureKind::NotSent ? StubOutcome::NotSent : StubOutcome::OutcomeUnknown);
      });
}

void MStubBase::tellTextDelegates(const std::optional<std::string>& text,
                                  const std::optional<std::string>& methodName) {
  if (auto d = delegate_.lock()) d->requestFinished(text, methodName);
  if (auto d = delegateO_.lock()) d->requestFinishedO(text, methodName);
}

void MStubBase::finished() {
  std::optional<std::string> text;
  if (platform::isValidUtf8(reciveData_)) text = reciveData_;
  // A delegate may drop its last reference to the stub while it is told.
  auto self = shared_from_this();
  tellTextDelegates(text, methodName_);
  if (auto d = delegate1_.lock()) d->requestFinished1(text, methodName_);
  if (auto d = delegate2_.lock()) d->requestFinished2(text, methodName_);
  if (auto d = newDelegate_.lock()) {
    d->requestFinishedNew(reciveData_);
    d->requestFinishedNew(reciveData_, *this);
  }
  bRequestDone_ = true;
  outcome_ = StubOutcome::Finished;
  complete();
}

void MStubBase::failed(StubOutcome outcome) {
  auto self = shared_from_this();
  tellTextDelegates(std::nullopt, methodName_);
  if (auto d = newDelegate_.lock()) d->requestFinishedNew(reciveData_);
  bRequestDone_ = true;
  outcome_ = outcome;
  complete();
}

void MStubBase::complete() {
  auto completion = std::move(completion_);
  completion_ = Completion();
  if (completion) std::move(completion)(outcome_, reciveData_);
}

void MStubBase::cancel() {
  // A reply already on its way to the main loop is dropped too (the completions check the
  // outcome): a screen that cancelled hears nothing more.
  if (!conn_ || bRequestDone_) return;
  auto self = shared_from_this();
  if (conn_->isRunning()) conn_->cancel();
  bRequestDone_ = true;
  outcome_ = StubOutcome::Cancelled;
  tellTextDelegates(std::nullopt, std::nullopt);
  reciveData_.clear();
  complete();
}

}  // namespace nvx::lottery
