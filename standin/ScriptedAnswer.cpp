#include "standin/ScriptedAnswer.h"

#include <charconv>

namespace standin {

ScriptedAnswer ScriptedAnswer::error(std::string retCode, std::string errMsg) {
  ScriptedAnswer s;
  s.kind = Kind::Envelope;
  s.retCode = std::move(retCode);
  s.errMsg = std::move(errMsg);
  return s;
}

ScriptedAnswer ScriptedAnswer::tokenExpired(std::string retCode) {
  return error(std::move(retCode), std::string(kTokenExpiredText));
}

ScriptedAnswer ScriptedAnswer::success(platform::Json retData) {
  ScriptedAnswer s = successWithoutData();
  s.retData = std::move(retData);
  return s;
}

// Success is an envelope like a refusal, told apart by its code alone; retData stays unset, which
// differs from a retData holding JSON null.
ScriptedAnswer ScriptedAnswer::successWithoutData() {
  return error(std::string(ServiceCodes::kOk), "成功");
}

ScriptedAnswer ScriptedAnswer::rawBody(std::string body, int status, std::string contentType) {
  ScriptedAnswer s;
  s.kind = Kind::Body;
  s.body = std::move(body);
  s.status = status;
  s.contentType = std::move(contentType);
  return s;
}

ScriptedAnswer ScriptedAnswer::empty() { return rawBody("", 200, "application/octet-stream"); }

ScriptedAnswer ScriptedAnswer::htmlErrorPage(int status) {
  const std::string reason = status == 502   ? "Bad Gateway"
                             : status == 503 ? "Service Unavailable"
                             : status == 504 ? "Gateway Time-out"
                                             : "Internal Server Error";
  return rawBody("<html><head><title>" + std::to_string(status) + " " + reason + "</title></head><body><h1>" +
                     reason + "</h1></body></html>",
                 status, "text/html; charset=utf-8");
}

ScriptedAnswer ScriptedAnswer::redirect(int status, std::string location) {
  ScriptedAnswer s = rawBody("moved", status, "text/plain; charset=utf-8");
  s.headers.emplace_back("Location", std::move(location));
  return s;
}

ScriptedAnswer ScriptedAnswer::badJson() { return rawBody("{\"retStatus\":{\"retCode\":\"0000\",\"errMsg\":"); }

ScriptedAnswer ScriptedAnswer::dropConnection() {
  ScriptedAnswer s;
  s.kind = Kind::Drop;
  return s;
}

// Same kind as dropConnection; processFirst alone decides whether the request took effect.
ScriptedAnswer ScriptedAnswer::dropAfterProcessing() { return dropConnection().processingFirst(); }

ScriptedAnswer ScriptedAnswer::cut() {
  ScriptedAnswer s;
  s.kind = Kind::Cut;
  // There must be a handled reply to cut: without one commonScriptedReply falls back to its broken
  // JSON reply.
  s.processFirst = true;
  return s;
}

ScriptedAnswer ScriptedAnswer::lyingLength() {
  ScriptedAnswer s = cut();
  s.kind = Kind::LyingLength;
  return s;
}

ScriptedAnswer ScriptedAnswer::retyped(uint64_t pick) {
  ScriptedAnswer s;
  s.kind = Kind::Retyped;
  s.processFirst = true;
  s.retypePick = pick;
  return s;
}

ScriptedAnswer ScriptedAnswer::slow(std::chrono::milliseconds delay) { return normal().after(delay); }

ScriptedAnswer ScriptedAnswer::heldReply() { return normal().heldUntilReleased(); }

// This and the modifiers below change a copy, so they chain in any order and a shared answer stays
// as it was.
ScriptedAnswer ScriptedAnswer::after(std::chrono::milliseconds wait) const {
  ScriptedAnswer s = *this;
  s.delay = wait;
  return s;
}

ScriptedAnswer ScriptedAnswer::heldUntilReleased() const {
  ScriptedAnswer s = *this;
  s.held = true;
  return s;
}

ScriptedAnswer ScriptedAnswer::processingFirst() const {
  ScriptedAnswer s = *this;
  s.processFirst = true;
  return s;
}

ScriptedAnswer ScriptedAnswer::forCall(std::string mark) const {
  ScriptedAnswer s = *this;
  s.call = std::move(mark);
  return s;
}

std::ostream& operator<<(std::ostream& out, const ScriptedAnswer& answer) {
  using Kind = ScriptedAnswer::Kind;
  switch (answer.kind) {
    case Kind::Normal: out << "Normal"; break;
    case Kind::Envelope: out << "Envelope " << answer.retCode; break;
    case Kind::Body: out << "Body " << answer.status; break;
    case Kind::Drop: out << "Drop"; break;
    case Kind::Cut: out << "Cut"; break;
    case Kind::LyingLength: out << "LyingLength"; break;
    case Kind::Retyped: out << "Retyped " << answer.retypePick; break;
  }
  if (answer.processFirst) out << " first";
  if (answer.delay.count() > 0) out << " after " << answer.delay.count() << " ms";
  if (answer.held) out << " held";
  if (!answer.call.empty()) out << " for " << answer.call;
  return out;
}

void ScriptBook::set(std::string name, ScriptedAnswer answer, int times) {
  std::lock_guard lock(mutex_);
  // An entry stored with 0 would be given without end, since take counts down only what is above
  // 0; so 0 removes the script instead.
  if (times == 0) {
    entries_.erase(name);
    return;
  }
  entries_.insert_or_assign(std::move(name), Entry{std::move(answer), times});
}

void ScriptBook::clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

std::optional<ScriptedAnswer> ScriptBook::take(std::string_view name, const std::optional<std::string>& mark) {
  std::lock_guard lock(mutex_);
  const auto it = entries_.find(name);
  // A call with another mark leaves before the count is touched, so a marked answer set for one
  // call is still there when its call arrives.
  if (it == entries_.end() || !it->second.answer.takenBy(mark)) return std::nullopt;
  // Copied before the erase below, which destroys the entry.
  ScriptedAnswer answer = it->second.answer;
  // With 2 remaining, the first take leaves 1 and the second reaches 0 and erases the entry; a
  // negative count is never lowered, so it lasts until replaced or cleared.
  if (it->second.remaining > 0 && --it->second.remaining == 0) entries_.erase(it);
  return answer;
}

namespace {

// How the wait an answer asks for ended.
HttpStandin::HoldEnd waitAsScripted(HttpStandin& server, const ScriptedAnswer& answer) {
  // The delay runs out before the hold begins, so an answer with both waits for both; a stop
  // during the delay skips the hold.
  if (answer.delay.count() > 0 && server.holdUntilStopped(answer.delay)) return HttpStandin::HoldEnd::Stopped;
  if (answer.held) return server.holdUntilLetGo();
  return HttpStandin::HoldEnd::Released;
}

}  // namespace

// The handling runs at most once on every path: before the wait with processFirst, after it when
// the answer does not replace the reply, otherwise not at all.
HttpStandin::Reply answerAsScripted(HttpStandin& server, const std::optional<ScriptedAnswer>& scripted,
                                    const std::function<HttpStandin::Reply()>& handle, const RenderScripted& render) {
  if (!scripted) return handle();
  const ScriptedAnswer& answer = *scripted;
  std::optional<HttpStandin::Reply> handled;
  if (answer.processFirst) handled = handle();
  // Points into the local handled, so it is good only during the render call.
  const HttpStandin::Reply* at = handled ? &*handled : nullptr;
  switch (waitAsScripted(server, answer)) {
    case HttpStandin::HoldEnd::Stopped: return HttpStandin::Reply::text("stopped", 503);
    // Rendered as a plain drop whatever the script's kind, yet still with the handled reply if
    // there is one.
    case HttpStandin::HoldEnd::Dropped: return render(ScriptedAnswer::dropConnection(), at);
    case HttpStandin::HoldEnd::Released: break;
  }
  if (answer.replaces()) return render(answer, at);
  return handled ? std::move(*handled) : handle();
}

namespace {

// A well-mixed number of x (the finaliser of splitmix64): the same on every machine.
uint64_t mixed(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// The number a text reads as whole ("120.50", "0000"), else its length.
platform::Json numberOf(const std::string& text) {
  // Both readings must use up the text: "0000" gives 0, while "120.50" stops at the point as an
  // integer and gives 120.5 as a real. Digits too many for int64_t also fall to the real. The
  // length counts bytes, not characters, and an empty text gives 0.
  const char* end = text.data() + text.size();
  int64_t whole = 0;
  if (auto [at, error] = std::from_chars(text.data(), end, whole); error == std::errc() && at == end) return whole;
  double real = 0;
  if (auto [at, error] = std::from_chars(text.data(), end, real); error == std::errc() && at == end) return real;
  return static_cast<int64_t>(text.size());
}

// One retyping: the values met depth first, each drawing its fate from the pick and its place.
class Retyping {
 public:
  explicit Retyping(uint64_t pick) : pick_(pick) {}

  platform::Json value(const platform::Json& v, bool top) {
    if (v.is_object()) {
      if (!top && draw() == 0) {
        platform::Json list = platform::Json::array();
        // Members go in untouched and draw nothing, so the values after this object take earlier
        // places than if it had stayed an object.
        for (const auto& member : v) list.push_back(member);
        return list;
      }
      platform::Json object = platform::Json::object();
      for (const auto& [key, member] : v.items()) object[key] = value(member, false);
      return object;
    }
    if (v.is_array()) {
      platform::Json list = platform::Json::array();
      for (const auto& item : v) list.push_back(value(item, false));
      return list;
    }
    // Null is tested first and so uses up no draw; a draw of 0 keeps the value.
    if (v.is_null() || draw() == 0) return v;
    if (v.is_string()) return numberOf(v.get<std::string>());
    if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
    return platform::json::dump(v);
  }

 private:
  // From 0 to 3, for the next value met.
  uint64_t draw() { return mixed(pick_ ^ mixed(++met_)) % 4; }
  uint64_t pick_;
  // Counts draws, not values visited: lists, nulls and an object at the top leave it alone.
  uint64_t met_ = 0;
};

}  // namespace

platform::Json retypedData(const platform::Json& data, uint64_t pick) {
  if (mixed(pick) % 8 == 0) return nullptr;
  return Retyping(pick).value(data, true);
}

std::string retypedBody(std::string_view body, uint64_t pick) {
  // A body that is no envelope returns byte for byte, while an envelope is written anew by dump,
  // so its spacing may change even where its values do not.
  auto reply = platform::json::parse(body);
  if (!reply || !reply->is_object() || !reply->contains("retStatus") || !reply->contains("retData")) {
    return std::string(body);
  }
  (*reply)["retData"] = retypedData((*reply)["retData"], pick);
  return platform::json::dump(*reply);
}

HttpStandin::Reply commonScriptedReply(const ScriptedAnswer& answer, const HttpStandin::Reply* handled) {
  using Kind = ScriptedAnswer::Kind;
  switch (answer.kind) {
    case Kind::Body: {
      HttpStandin::Reply reply = HttpStandin::Reply::text(answer.body, answer.status);
      reply.contentType = answer.contentType;
      reply.headers = answer.headers;
      return reply;
    }
    case Kind::Cut:
    case Kind::LyingLength:
      if (handled) {
        HttpStandin::Reply reply = *handled;
        // Ten bytes become five and a single byte becomes none; status and headers stay those of
        // the handled reply.
        reply.body.resize(reply.body.size() / 2);
        return reply;
      }
      break;
    case Kind::Retyped:
      if (handled) {
        HttpStandin::Reply reply = *handled;
        reply.body = retypedBody(reply.body, answer.retypePick);
        return reply;
      }
      break;
    case Kind::Normal:
      if (handled) return *handled;
      break;
    case Kind::Envelope:
    case Kind::Drop:
      break;
  }
  // Reached by a drop, by an envelope, and by a kind that needs a handled reply but was given
  // none.
  return HttpStandin::Reply::cutOffJson();
}

}  // namespace standin
