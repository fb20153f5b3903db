/*
 * Turns the logs of the main API, the mall and the two lottery interfaces into one StepRecord per
 * step. ServerLog keeps a count of the entries already read from each log. Its next() asks each
 * log for what lies past that count, brings every request into one common form and merges them by
 * arrival serial. The verdicts are added after that, the main API's apart from the other servers'.
 * Making a ServerLog also sets up the sender header that next() later reads back from main API
 * requests. requestSentTo names a request from its address and body alone, without the logs.
 */
#include "sim/StepRecord.h"

#include <algorithm>
#include <charconv>

#include "net/NetService.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Process.h"
#include "platform/net/HttpRequest.h"
#include "sim/SimStandins.h"
#include "standin/ScriptedAnswer.h"

namespace nvx::sim {

namespace {

using standin::RequestName;
using standin::Server;

// A request of the mall's or the older interface's: its query and form fields, its name.
ReceivedRequest webRequest(Server server, std::string name, standin::HttpStandin::Request request) {
  ReceivedRequest received;
  received.server = server;
  // An empty name stays empty here, so a path outside the server's calls doesn't get a name made
  // of the server's prefix alone.
  received.method = name.empty() ? std::string() : RequestName{server, std::move(name)}.text();
  received.callMark = request.header(standin::kCallMarkHeader).value_or("");
  received.path = std::move(request.path);
  received.fields = std::move(request.queryFields);
  // Query fields go in before form fields, and ReceivedRequest::field returns the first match, so
  // a name present in both gives the query's value.
  received.fields.insert(received.fields.end(), request.formFields.begin(), request.formFields.end());
  return received;
}

// The mall's call of a path under either base ("createorder"); "" for another path.
std::string mallCallOf(std::string_view path) {
  const auto under = standin::MallStandin::underBase(path);
  // Without a further slash, find gives npos and substr keeps the whole rest; with one,
  // "createorder/x" gives "createorder".
  return under ? std::string(under->substr(0, under->find('/'))) : std::string();
}

// The business code of a lottery bet order: its payment's (the last field, the wallet's signed
// fields as JSON).
std::string lotteryBusid(const standin::LotteryStandin::Message& message) {
  // The empty check must come before back() below, which needs at least one field. Any other
  // message code, or a last field that isn't a JSON object, gives "".
  if (message.code != 1524 || message.fields.empty()) return {};
  const auto payment = platform::json::parse(message.fields.back());
  if (!payment || !payment->is_object()) return {};
  return platform::json::textOnly(*payment, "busid").value_or("");
}

// Moves seen forward by one for each verdict copied into the record, so the caller's count stays
// in step with what was handed out. since(seen) is evaluated once, before the loop, so raising
// seen inside doesn't disturb it.
void addVerdicts(StepRecord& record, Server server, const standin::VerdictLog& log, size_t& seen) {
  for (auto& verdict : log.since(seen)) {
    // Worked out before verdict.code is moved from below. The mall must have said "0000"; for the
    // lottery servers any code that isn't empty counts.
    const bool answered = !verdict.code.empty() && (server != Server::Mall || verdict.code == "0000");
    record.serverVerdicts.push_back(ServerVerdict{server, RequestName{server, std::move(verdict.name)}.text(),
                                                  std::move(verdict.code), verdict.scripted, verdict.booked, answered});
    ++seen;
  }
}

// The port of an address ("https://127.0.0.1:4431/iphone/x.json"), and its path without the query.
std::optional<std::pair<uint16_t, std::string_view>> portAndPath(std::string_view url) {
  const auto scheme = url.find("://");
  if (scheme == std::string_view::npos) return std::nullopt;
  url.remove_prefix(scheme + 3);
  const auto slash = url.find('/');
  const std::string_view host = url.substr(0, slash);
  std::string_view path = slash == std::string_view::npos ? std::string_view("/") : url.substr(slash);
  path = path.substr(0, path.find_first_of("?#"));
  const auto colon = host.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;
  uint16_t port = 0;
  const auto digits = host.substr(colon + 1);
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
  // The whole text after the colon must be a number that fits 16 bits: "44x" stops early, "70000"
  // is out of range and an empty text has no digits, so each gives nothing.
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return std::make_pair(port, path);
}

// Each request of the client that names the flow that sent it carries that name to the servers'
// logs (kSentByHeader), in this run of the client and in each one a restart makes.
struct SendersMarked {
  bool yes = false;
};

void markSentBy() {
  platform::net::HttpRequest::addPreStartHook([](platform::net::HttpRequest& request) {
    // The cast gives null for a request that isn't a NetService; such a request, or one with an
    // empty sentBy, goes out without the header and its record's sentBy stays "".
    const auto* service = dynamic_cast<const NetService*>(&request);
    if (service && !service->sentBy().empty()) request.addRequestHeader(std::string(kSentByHeader), service->sentBy());
  });
}

void markSendersOnce() {
  // The flag belongs to the process, not to a ServerLog, so making several logs adds the hook
  // once. The reset hook below sets the flag as it adds the hook again, so a log made after a
  // reset doesn't add a second one.
  auto& marked = platform::Process::current().shared<SendersMarked>();
  if (marked.yes) return;
  marked.yes = true;
  markSentBy();
  platform::Process::current().addResetHook("nvx.sim.SentBy", [](platform::ResetKind) {
    platform::Process::current().shared<SendersMarked>().yes = true;
    markSentBy();
  });
}

}  // namespace

// The port alone picks the server; the path, or for the lottery the body, then gives the name.
std::optional<RequestName> requestSentTo(SimStandins& standins, std::string_view url, std::string_view body) {
  const auto at = portAndPath(url);
  if (!at) return std::nullopt;
  const auto& [port, path] = *at;
  std::string method;
  Server server = Server::MainApi;
  if (port == standins.mainApi().http().port()) {
    method = std::string(standin::MainApiStandin::methodOf(path));
  } else if (port == standins.mall().http().port()) {
    server = Server::Mall;
    method = mallCallOf(path);
  } else if (port == standins.lottery().http().port()) {
    // The message's code: its first two bytes.
    server = Server::Lottery;
    if (body.size() >= 2) {
      // Bytes 0x05 and 0xF4 give 5 * 256 + 244 = 1524. Without the unsigned casts, a byte of 0x80
      // or more could count as negative where char is signed and spoil the result.
      method = std::to_string((static_cast<unsigned char>(body[0]) << 8) | static_cast<unsigned char>(body[1]));
    }
  } else if (port == standins.olderLottery().http().port()) {
    server = Server::LotteryOlder;
    method = standin::LotteryOlderStandin::pageOf(path);
  } else {
    return std::nullopt;
  }
  // Reached for a known server whose path has no call name, or a lottery body shorter than two
  // bytes.
  if (method.empty()) return std::nullopt;
  return RequestName{server, std::move(method)};
}

std::vector<ServerVerdict> StepRecord::everyVerdict() const {
  std::vector<ServerVerdict> out;
  for (const auto& verdict : verdicts) {
    // For the main API, "0000" means answered; booked needs the method to be a payment's commit as
    // well.
    const bool made = verdict.retCode == "0000";
    out.push_back(ServerVerdict{Server::MainApi, verdict.method, verdict.retCode, verdict.scripted, made && standin::isCommit(RequestName::of(verdict.method)),
                                made});
  }
  out.insert(out.end(), serverVerdicts.begin(), serverVerdicts.end());
  return out;
}

std::optional<std::string> ReceivedRequest::field(const std::string& name) const {
  for (const auto& [key, value] : fields) {
    if (key == name) return value;
  }
  return std::nullopt;
}

ServerLog::ServerLog(SimStandins& standins) : standins_(standins) {
  markSendersOnce();
  // Starting from the present counts leaves out everything logged before this object was made.
  requestsSeen_ = standins.mainApi().http().requestCount();
  verdictsSeen_ = standins.mainApi().verdictCount();
  mallSeen_ = standins.mall().http().requestCount();
  lotterySeen_ = standins.lottery().messageCount();
  olderSeen_ = standins.olderLottery().http().requestCount();
  mallVerdictsSeen_ = standins.mall().verdicts().count();
  lotteryVerdictsSeen_ = standins.lottery().verdicts().count();
  olderVerdictsSeen_ = standins.olderLottery().verdicts().count();
}

// The constructor still runs first, so the sender header is set up here too; only the counts go
// back to zero.
ServerLog ServerLog::sinceStart(SimStandins& standins) {
  ServerLog log(standins);
  log.requestsSeen_ = log.verdictsSeen_ = log.mallSeen_ = log.lotterySeen_ = log.olderSeen_ = 0;
  log.mallVerdictsSeen_ = log.lotteryVerdictsSeen_ = log.olderVerdictsSeen_ = 0;
  return log;
}

StepRecord ServerLog::next(const std::string& line, const std::string& screenBefore) {
  StepRecord record;
  record.line = line;
  record.screenBefore = screenBefore;
  // Each server's requests with the order they came in, then all of them in that order.
  std::vector<std::pair<uint64_t, ReceivedRequest>> received;
  // The count rises with each entry taken and isn't read again from the log, so a request arriving
  // meanwhile is left for the next call.
  for (auto& request : standins_.mainApi().http().requestsSince(requestsSeen_)) {
    ++requestsSeen_;
    ReceivedRequest main;
    main.method = std::string(standin::MainApiStandin::methodOf(request.path));
    main.callMark = request.header(standin::kCallMarkHeader).value_or("");
    main.sentBy = request.header(kSentByHeader).value_or("");
    main.path = std::move(request.path);
    main.fields = std::move(request.formFields);
    // Searches main.fields, so it must follow the move that fills them.
    main.busid = main.field("busid").value_or(std::string());
    main.bare = standin::isBare(RequestName::of(main.method), main.path);
    received.emplace_back(request.serial, std::move(main));
  }
  for (auto& request : standins_.mall().http().requestsSince(mallSeen_)) {
    ++mallSeen_;
    const uint64_t serial = request.serial;
    std::string call = mallCallOf(request.path);
    // Must be worked out before the next line moves both the call and the request's path away.
    const bool bare = standin::isBare({Server::Mall, call}, request.path);
    ReceivedRequest mall = webRequest(Server::Mall, std::move(call), std::move(request));
    mall.bare = bare;
    received.emplace_back(serial, std::move(mall));
  }
  for (auto& message : standins_.lottery().messagesSince(lotterySeen_)) {
    ++lotterySeen_;
    ReceivedRequest lottery;
    lottery.server = Server::Lottery;
    // A negative code leaves the method empty.
    if (message.code >= 0) lottery.method = RequestName{Server::Lottery, std::to_string(message.code)}.text();
    lottery.busid = lotteryBusid(message);
    lottery.callMark = message.callMark.value_or("");
    // Places count from 1, so field("2") is message.fields[1].
    for (size_t i = 0; i < message.fields.size(); ++i) lottery.fields.emplace_back(std::to_string(i + 1), message.fields[i]);
    lottery.path = std::move(message.path);
    received.emplace_back(message.serial, std::move(lottery));
  }
  for (auto& request : standins_.olderLottery().http().requestsSince(olderSeen_)) {
    ++olderSeen_;
    const uint64_t serial = request.serial;
    std::string page = standin::LotteryOlderStandin::pageOf(request.path);
    received.emplace_back(serial, webRequest(Server::LotteryOlder, std::move(page), std::move(request)));
  }
  // Serials 1 and 4 from the main API and 2 from the mall come out as 1, 2, 4. Equal serials would
  // keep the order of the loops above.
  std::stable_sort(received.begin(), received.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [serial, request] : received) record.requests.push_back(std::move(request));
  // Must be taken before the count moves on: with 5 verdicts seen and 2 new ones, verdictsBefore
  // is 5 and the next step starts at 7.
  record.verdictsBefore = verdictsSeen_;
  record.verdicts = standins_.mainApi().verdictsSince(verdictsSeen_);
  verdictsSeen_ += record.verdicts.size();
  addVerdicts(record, Server::Mall, standins_.mall().verdicts(), mallVerdictsSeen_);
  addVerdicts(record, Server::Lottery, standins_.lottery().verdicts(), lotteryVerdictsSeen_);
  addVerdicts(record, Server::LotteryOlder, standins_.olderLottery().verdicts(), olderVerdictsSeen_);
  return record;
}

}  // namespace nvx::sim
