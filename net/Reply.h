// The one reply type every server operation hands its caller, and the move-only callback that
// carries it.
//
//   static void queryBanks(ReplyCallback<std::vector<Bank>> done) {
//     MainApiRequest::get("getBankList", Identity::Plain).spinner()
//         .call<std::vector<Bank>>(readBanks, std::move(done));
//   }
//   ...
//   BankOperations::queryBanks([weak](Reply<std::vector<Bank>> reply) {
//     if (reply.isOk()) show(reply.data());
//     else if (reply.shouldPrompt()) prompt(reply.text());   // an expiry shows nothing
//   });
//
// Five outcomes and nothing else:
//   Ok              "0000" and the data read as the operation says
//   Refused         the server answered with another code: code() and text() are its own
//   NotSent         no connection was made, or the caller cancelled, or the client stopped a
//                   payment whose record could not be saved before it left: the server never acted
//   OutcomeUnknown  the request went out and no reply can be judged (time-out, 504, connection
//                   lost, an HTTP error, a body that is not the envelope, a "0000" whose data
//                   cannot be read): the server may have acted. A commit in this state is never
//                   shown as failed and never resent blindly; an inquiry shows text().
//   Expired         "1012"/"1023": code() says which. The expired-login handling has told it
//                   (net/NetUiHooks.h): the re-login taken over, or, when no screen could take
//                   it over (wasClaimed() false), the expiry's own words prompted, which text()
//                   carries ("Error_Token_Effectiveness"). shouldPrompt() is false either way: a
//                   screen's words for a failure would tell it as another one. A screen that
//                   handles an expiry itself (its own login screen) checks isExpired() first.
#pragma once
#include <cassert>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "net/ServerReply.h"
#include "platform/foundation/Json.h"

namespace nvx {

namespace reply_detail {
// Where a caller reads a reply's data: the defaults take the place of data()'s caller (a macro's
// use, a template's own line), whatever the compiler. A helper that reads a reply's data for its
// caller (a template or an inline function of a header) takes the caller's place as its last
// parameter, `reply_detail::ReadPlace where = {}`, and reads with data(where): the record then
// names each caller's line. A place recorded in a header names no caller, and the judgement of
// what runs refuses it.
struct ReadPlace {
  const char* file;
  unsigned line;
  constexpr ReadPlace(const char* f = __builtin_FILE(), unsigned l = __builtin_LINE()) : file(f), line(l) {}
};
// Records a place that reads a reply of Json, once, as a line "file:line" appended to the file
// NVX_REPLY_READS names: the readers' check by what runs (tools/check-run-reply-reads.py) judges
// the places a run read. Nothing is recorded when the variable is unset.
void noteJsonRead(ReadPlace where);
// Records into PATH from now on (nothing when empty), the places seen so far forgotten: for tests.
void recordJsonReadsTo(const std::string& path);
}  // namespace reply_detail

enum class ReplyKind { Ok, Refused, NotSent, OutcomeUnknown, Expired };

std::string_view replyKindName(ReplyKind kind);

// Data of an operation that only confirms ("0000" with or without "retData").
struct Done {};

template <class T>
class Reply {
 public:
  static Reply ok(T data) { return Reply(ReplyKind::Ok, std::move(data), {}, {}); }
  static Reply refused(std::string code, std::string text) {
    return Reply(ReplyKind::Refused, std::nullopt, std::move(code), std::move(text));
  }
  static Reply notSent(std::string text, bool cancelled = false) {
    Reply r(ReplyKind::NotSent, std::nullopt, {}, std::move(text));
    r.cancelled_ = cancelled;
    return r;
  }
  // A payment stopped before it could leave, because the record that must be on disk before it
  // goes could not be written (full disk, a folder that cannot be written): nothing was sent.
  static Reply notStarted(std::string text) {
    Reply r(ReplyKind::NotSent, std::nullopt, {}, std::move(text));
    r.notStarted_ = true;
    return r;
  }
  static Reply outcomeUnknown(std::string text) {
    return Reply(ReplyKind::OutcomeUnknown, std::nullopt, {}, std::move(text));
  }
  static Reply expired(std::string code = {}) { return Reply(ReplyKind::Expired, std::nullopt, std::move(code), {}); }
  // An expiry that no screen could take over: told in these words by the expired-login handling.
  static Reply unclaimedExpiry(std::string code, std::string text) {
    Reply r(ReplyKind::Expired, std::nullopt, std::move(code), std::move(text));
    r.unclaimed_ = true;
    return r;
  }

  ReplyKind kind() const { return kind_; }
  bool isOk() const { return kind_ == ReplyKind::Ok; }
  bool isRefused() const { return kind_ == ReplyKind::Refused; }
  bool isNotSent() const { return kind_ == ReplyKind::NotSent; }
  bool isOutcomeUnknown() const { return kind_ == ReplyKind::OutcomeUnknown; }
  bool isExpired() const { return kind_ == ReplyKind::Expired; }
  // The caller stopped the request (NotSent): nobody waits for a prompt.
  bool wasCancelled() const { return cancelled_; }
  // The payment was stopped before it could leave (NotSent): its record could not be written.
  bool wasNotStarted() const { return notStarted_; }
  // Expired only: false when no screen could take the expired login over.
  bool wasClaimed() const { return isExpired() && !unclaimed_; }
  // Whether the caller tells the user anything: not after a cancellation, nor after an expiry,
  // which the expired-login handling told.
  bool shouldPrompt() const { return !isOk() && !isExpired() && !cancelled_; }

  // Ok only.
  const T& data(reply_detail::ReadPlace where = {}) const& {
    assert(data_);
    noteRead(where);
    return *data_;
  }
  T& data(reply_detail::ReadPlace where = {}) & {
    assert(data_);
    noteRead(where);
    return *data_;
  }
  T&& data(reply_detail::ReadPlace where = {}) && {
    assert(data_);
    noteRead(where);
    return std::move(*data_);
  }
  // The server's code (Refused, Expired); empty otherwise.
  const std::string& code() const { return code_; }
  // What to show: the server's text (Refused) or the client's own localized text.
  const std::string& text() const { return text_; }

  // The same failure carried by a reply of another data type (not for Ok).
  template <class U>
  Reply<U> failureAs() const {
    assert(!isOk());
    switch (kind_) {
      case ReplyKind::Refused: return Reply<U>::refused(code_, text_);
      case ReplyKind::NotSent: return notStarted_ ? Reply<U>::notStarted(text_) : Reply<U>::notSent(text_, cancelled_);
      case ReplyKind::Expired: return unclaimed_ ? Reply<U>::unclaimedExpiry(code_, text_) : Reply<U>::expired(code_);
      default: return Reply<U>::outcomeUnknown(text_);
    }
  }

 private:
  Reply(ReplyKind kind, std::optional<T> data, std::string code, std::string text)
      : kind_(kind), data_(std::move(data)), code_(std::move(code)), text_(std::move(text)) {}
  ReplyKind kind_;
  std::optional<T> data_;
  std::string code_;
  std::string text_;
  bool cancelled_ = false;
  bool notStarted_ = false;
  bool unclaimed_ = false;

  static void noteRead(reply_detail::ReadPlace where) {
    if constexpr (std::is_same_v<T, platform::Json>) reply_detail::noteJsonRead(where);
  }
};

namespace reply_detail {
void logDropped(const char* what);
}  // namespace reply_detail

// A callback that runs at most once: calling consumes it (std::move(cb)(reply)), so a second call
// is a use after move that tidy and review see. A callback that is destroyed without having run
// is reported once in debug builds (somebody would otherwise wait forever without a trace).
template <class Signature>
class OnceCallback;

template <class... Args>
class OnceCallback<void(Args...)> {
 public:
  OnceCallback() = default;
  template <class F, class = std::enable_if_t<std::is_invocable_v<F&, Args...> &&
                                              !std::is_same_v<std::decay_t<F>, OnceCallback>>>
  OnceCallback(F f)  // NOLINT: implicit so that a lambda can be passed where a callback is taken
      : f_(std::move(f)) {}
  OnceCallback(OnceCallback&& other) noexcept : f_(std::move(other.f_)) { other.f_ = nullptr; }
  OnceCallback& operator=(OnceCallback&& other) noexcept {
    if (this != &other) {
      reportIfDropped();
      f_ = std::move(other.f_);
      other.f_ = nullptr;
    }
    return *this;
  }
  OnceCallback(const OnceCallback&) = delete;
  OnceCallback& operator=(const OnceCallback&) = delete;
  ~OnceCallback() { reportIfDropped(); }

  explicit operator bool() const { return static_cast<bool>(f_); }

  void operator()(Args... args) && {
    auto f = std::move(f_);
    f_ = nullptr;
    if (f) f(std::forward<Args>(args)...);
  }

 private:
  void reportIfDropped() {
#ifndef NDEBUG
    if (f_) reply_detail::logDropped("callback");
#endif
  }
  // std::function needs a copyable target; lambdas that own move-only state are wrapped by the
  // caller in a shared_ptr. Kept a std::function so that the type stays light in headers.
  std::function<void(Args...)> f_;
};

template <class T>
using ReplyCallback = OnceCallback<void(Reply<T>)>;

// Reads an operation's data out of a "0000" reply; nothing when it cannot (the reply then cannot
// be judged: OutcomeUnknown, see readReply for its text). A reader that takes a "0000" without
// "retData" as done (a deletion, an update) or as an empty list answers for it.
template <class T>
using DataReader = std::function<std::optional<T>(const ServerReply&)>;

// The one translation of the request layer's judgement into a Reply. Every operation goes
// through it; nothing else looks at FailureKind, HTTP statuses or "retCode".
ReplyKind replyKindOf(const ServerReply& reply);
std::string unreadableDataText();
// What a "0000" reply that its reader cannot use tells: the server sent no "retData" at all
// ("ReturnDataIsNil", the request layer's words for a success without data), or data of another
// shape than the operation's ("Error_Data").
std::string unusableDataText(const ServerReply& reply);

template <class T>
Reply<T> readReply(const ServerReply& reply, const DataReader<T>& read) {
  switch (replyKindOf(reply)) {
    case ReplyKind::Ok: {
      std::optional<T> data = read(reply);
      if (!data) return Reply<T>::outcomeUnknown(unusableDataText(reply));
      return Reply<T>::ok(std::move(*data));
    }
    case ReplyKind::Refused: return Reply<T>::refused(reply.status.retCode(), reply.message());
    case ReplyKind::NotSent: return Reply<T>::notSent(reply.message(), reply.kind == FailureKind::Cancelled);
    case ReplyKind::Expired:
      if (reply.unclaimed) return Reply<T>::unclaimedExpiry(reply.status.retCode(), reply.message());
      return Reply<T>::expired(reply.status.retCode());
    case ReplyKind::OutcomeUnknown: break;
  }
  return Reply<T>::outcomeUnknown(reply.message());
}

// Common readers.
// "retData" as it came (null when the reply had none).
std::optional<platform::Json> readData(const ServerReply& reply);
// "retData" that must be present (an object or a list).
std::optional<platform::Json> readRequiredData(const ServerReply& reply);
// "retData" as it came, whatever its type, that must be present.
std::optional<platform::Json> readAnyData(const ServerReply& reply);
// Confirmation only.
std::optional<Done> readDone(const ServerReply& reply);
// "retData" as a list of models, each made by T::initWithJson from its element; nothing when
// "retData" is not a list.
template <class T>
std::optional<std::vector<T>> readModelList(const ServerReply& reply) {
  const platform::Json* data = reply.data();
  if (!data || !data->is_array()) return std::nullopt;
  std::vector<T> models;
  models.reserve(data->size());
  for (const auto& element : *data) models.push_back(T::initWithJson(element));
  return models;
}

}  // namespace nvx
