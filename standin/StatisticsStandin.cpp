/*
 * Answers the client's statistics calls and logs them in memory for tests. The HTTP route hands a
 * request to handle(), which gathers its fields, checks the identity, picks a result code and logs
 * the call before replying. Logs, hold flags and scripts live in one State, shared between the
 * request handlers and the test's own calls. A held upload blocks its handler on the State's
 * condition variable, so stop() and reset() must wake it before they go on to the base server.
 */
#include "standin/StatisticsStandin.h"

#include <condition_variable>
#include <map>
#include <mutex>

#include "platform/foundation/Json.h"
#include "standin/MainApiStandin.h"

namespace standin {

namespace {

using platform::Json;
using Fields = std::vector<HttpStandin::Field>;

// The first match wins. handle() lists query fields before form fields, so for a key sent in both
// places the query's value counts.
std::optional<std::string> statisticsFieldOf(const Fields& fields, std::string_view key) {
  for (const auto& [k, v] : fields) {
    if (k == key) return v;
  }
  return std::nullopt;
}

// Without retData the key is left out of the reply altogether, not sent as null.
std::string envelope(std::string_view retCode, std::string_view errMsg, const Json* retData = nullptr) {
  Json reply = Json::object();
  reply["retStatus"] = Json::object({{"retCode", std::string(retCode)}, {"errMsg", std::string(errMsg)}});
  if (retData) reply["retData"] = *retData;
  return platform::json::dump(reply);
}

// Empty lines are dropped and a last line without a newline is kept: "a\n\nb\n" gives "a" and "b".
// A carriage return stays part of its line.
std::vector<std::string> linesOf(std::string_view text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    if (end > at) lines.emplace_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

}  // namespace

struct StatisticsStandin::State {
  mutable std::mutex mutex;
  // Serves two kinds of waiter, held uploads and waitForUploads(), which is why changes are
  // announced with notify_all: notify_one could wake the wrong one.
  mutable std::condition_variable changed;
  bool held = false;
  bool stopping = false;
  ScriptBook scripts;
  std::vector<Upload> uploads;
  std::vector<Info> infos;
  std::vector<DeviceToken> tokens;
  std::vector<std::string> pushMessageIds;
  std::map<std::string, PushMessage, std::less<>> pushMessages;
  std::vector<std::string> accepted;
};

platform::Result<StatisticsStandin::Settings> StatisticsStandin::Settings::fromProjectFiles() {
  auto salt = MainApiStandin::projectVercodeSalt();
  if (!salt) return platform::Status::error(salt.error());
  Settings settings;
  settings.vercodeSalt = salt.value();
  return settings;
}

StatisticsStandin::StatisticsStandin(Settings settings)
    : StandinServer(settings.tls), settings_(std::move(settings)), state_(std::make_shared<State>()) {
  // handle() cuts kBasePath off the path by length alone, so it relies on this pattern to let
  // through nothing shorter.
  http().route("*", std::string(kBasePath) + "*", [this](const HttpStandin::Request& r) { return handle(r); });
}

// Stops here, while settings_ and state_ still exist, because the handlers use both and the base
// class is destroyed after them.
StatisticsStandin::~StatisticsStandin() { stop(); }

platform::Status StatisticsStandin::start() {
  if (settings_.vercodeSalt.empty()) return platform::Status::error("the statistics stand-in needs a vercode salt");
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    // stop() leaves this flag set; without clearing it, uploads after a restart would be answered
    // 503. A hold set earlier stays in force.
    state_->stopping = false;
  }
  return StandinServer::start();
}

bool StatisticsStandin::reset() {
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->stopping = true;
  }
  state_->changed.notify_all();
  if (!StandinServer::reset()) return false;
  // Replaced only once the base reset has succeeded; on failure the logs remain. The new State
  // also starts with no hold and with stopping false.
  state_ = std::make_shared<State>();
  return true;
}

void StatisticsStandin::stop() {
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->stopping = true;
  }
  state_->changed.notify_all();
  StandinServer::stop();
}

std::string StatisticsStandin::statisticsBaseAddress() const { return baseUrl() + std::string(kBasePath); }

void StatisticsStandin::script(std::string method, Scripted scripted) {
  // The count of -1 keeps the answer until clearScript() sets an empty one with a count of 0.
  state_->scripts.set(std::move(method), std::move(scripted), -1);
}

void StatisticsStandin::clearScript(std::string method) { state_->scripts.set(std::move(method), {}, 0); }

void StatisticsStandin::holdUploads() {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->held = true;
}

void StatisticsStandin::release() {
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->held = false;
  }
  state_->changed.notify_all();
}

bool StatisticsStandin::waitForUploads(size_t count, std::chrono::milliseconds limit) const {
  std::unique_lock<std::mutex> lock(state_->mutex);
  // Counts all uploads logged since the last reset, not just new ones, so it returns at once when
  // count is already reached. False means the limit passed first. An upload counts before it is
  // answered, so true does not mean its records are accepted yet.
  return state_->changed.wait_for(lock, limit, [&] { return state_->uploads.size() >= count; });
}

std::vector<StatisticsStandin::Upload> StatisticsStandin::uploads() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->uploads;
}

std::vector<StatisticsStandin::Info> StatisticsStandin::infos() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->infos;
}

std::vector<StatisticsStandin::DeviceToken> StatisticsStandin::deviceTokens() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->tokens;
}

void StatisticsStandin::postPushMessage(std::string msgId, PushMessage message) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  // Posting again under the same id replaces the earlier message.
  state_->pushMessages[std::move(msgId)] = std::move(message);
}

std::vector<std::string> StatisticsStandin::pushMessageIds() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->pushMessageIds;
}

std::vector<std::string> StatisticsStandin::acceptedRecords() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->accepted;
}

HttpStandin::Reply StatisticsStandin::handle(const HttpStandin::Request& request) {
  // "/mobilestatics/iphone/<method>.json"
  std::string_view call = std::string_view(request.path).substr(kBasePath.size());
  constexpr std::string_view kJson = ".json";
  // The "<=" also turns away a bare ".json", which would leave an empty method name.
  if (call.size() <= kJson.size() || call.substr(call.size() - kJson.size()) != kJson) {
    return HttpStandin::Reply::text("<html><body><h1>404 Not Found</h1></body></html>", 404);
  }
  call.remove_suffix(kJson.size());
  const std::string method(call);

  Fields fields = request.queryFields;
  fields.insert(fields.end(), request.formFields.begin(), request.formFields.end());
  for (const auto& part : request.parts) {
    // Parts with a file name are left out, so a file's content is never taken for a form field.
    if (part.filename.empty()) fields.emplace_back(part.name, part.content);
  }
  auto field = [&](std::string_view key) { return statisticsFieldOf(fields, key); };
  const auto uid = field("uid");
  const auto vercode = field("vercode");
  const bool identityOk =
      uid && vercode && !uid->empty() && *vercode == MainApiStandin::vercodeFor(*uid, settings_.vercodeSalt);

  // Taken once per call, so the verdict and the reply follow the same script even if a test
  // changes it meanwhile.
  std::optional<Scripted> scripted = state_->scripts.take(method, std::nullopt);
  const bool rawBody = scripted && scripted->kind == Scripted::Kind::Body;
  // The code this server answers: a refusal of its own, else the script's, else success.
  auto verdict = [&](bool fieldsOk) -> std::pair<std::string, std::string> {
    // The order matters: a bad identity hides missing fields, and both hide a scripted code. A
    // scripted success therefore cannot rescue a faulty request.
    if (!identityOk) return {std::string(kIdentityRefused), "非法请求"};
    if (!fieldsOk) return {std::string(kBadRequest), "参数错误"};
    if (scripted && scripted->kind == Scripted::Kind::Envelope) return {scripted->retCode, scripted->errMsg.value_or("")};
    return {std::string(kOk), "成功"};
  };
  auto reply = [&](const std::pair<std::string, std::string>& code, const Json* retData = nullptr) {
    // A raw body replaces the envelope even when fields are missing, but not when the identity
    // fails. retData goes out only with kOk.
    if (rawBody && identityOk) return HttpStandin::Reply::text(scripted->body);
    return HttpStandin::Reply::json(envelope(code.first, code.second, code.first == kOk ? retData : nullptr));
  };

  if (method == "uploadCsvFile") {
    Upload upload;
    const HttpStandin::Part* file = nullptr;
    for (const auto& part : request.parts) {
      // With several matching file parts the last one is used.
      if (part.name == "logdata" && !part.filename.empty()) file = &part;
    }
    if (file) {
      upload.logdata = file->content;
      upload.filename = file->filename;
    }
    upload.imei = field("imei");
    upload.ver = field("ver");
    upload.userToken = statisticsFieldOf(request.queryFields, "userToken");
    upload.identityOk = identityOk;
    upload.https = request.isHttps;
    // A missing "ver" compares unequal to "28" and so fails like a wrong one.
    const auto code = verdict(file != nullptr && upload.imei && !upload.imei->empty() && upload.ver == "28");
    // A scripted raw body has no code to log; the empty value also keeps the file's lines out of
    // the accepted records.
    upload.retCode = rawBody ? std::string() : code.first;
    {
      std::unique_lock<std::mutex> lock(state_->mutex);
      // Logged before the wait, so that waitForUploads() can see an upload that is still held. The
      // wait gives up the mutex, which lets other calls and release() proceed.
      state_->uploads.push_back(upload);
      state_->changed.notify_all();
      state_->changed.wait(lock, [&] { return !state_->held || state_->stopping; });
      // Stopping wins over a release: the upload stays logged with its code, but none of its lines
      // are accepted.
      if (state_->stopping) return HttpStandin::Reply::text("stopped", 503);
      if (upload.retCode == kOk) {
        for (auto& line : linesOf(upload.logdata)) state_->accepted.push_back(std::move(line));
      }
    }
    return reply(code);
  }

  if (method == "insertStaticesInfo") {
    Info info;
    info.infoStr = field("infoStr").value_or(std::string());
    info.imei = field("imei");
    info.identityOk = identityOk;
    const auto code = verdict(!info.infoStr.empty() && info.imei && !info.imei->empty());
    info.retCode = rawBody ? std::string() : code.first;
    {
      std::lock_guard<std::mutex> lock(state_->mutex);
      state_->infos.push_back(info);
      // Refused records are still logged above; only those answered with kOk count as accepted.
      if (info.retCode == kOk) state_->accepted.push_back(info.infoStr);
    }
    return reply(code);
  }

  if (method == "addIphoneToken") {
    DeviceToken token;
    token.deviceToken = field("deviceToken").value_or(std::string());
    token.deviceId = field("deviceId").value_or(std::string());
    token.switchState = field("switchState").value_or(std::string());
    token.identityOk = identityOk;
    // An empty switchState is let through, and tokens are logged whatever the verdict.
    const auto code = verdict(!token.deviceToken.empty() && !token.deviceId.empty());
    {
      std::lock_guard<std::mutex> lock(state_->mutex);
      state_->tokens.push_back(token);
    }
    return reply(code);
  }

  if (method == "getIosPushMsg") {
    const std::string msgId = field("msgId").value_or(std::string());
    PushMessage message{std::string(kPushMessageContent), "", ""};
    {
      std::lock_guard<std::mutex> lock(state_->mutex);
      // The id is logged before the verdict, so refused calls and empty ids appear in the list
      // too.
      state_->pushMessageIds.push_back(msgId);
      if (auto posted = state_->pushMessages.find(msgId); posted != state_->pushMessages.end()) message = posted->second;
    }
    const Json messages = Json::array({Json::object(
        {{"msgId", msgId}, {"aContent", message.aContent}, {"aUrl", message.aUrl}, {"note", message.note}})});
    return reply(verdict(request.method == "GET" && !msgId.empty()), &messages);
  }

  return HttpStandin::Reply::text("<html><body><h1>404 Not Found</h1></body></html>", 404);
}

}  // namespace standin
