#include "sim/RefusalLine.h"

#include <cctype>
#include <mutex>
#include <sstream>
#include <utility>

#include "platform/foundation/Process.h"
#include "platform/net/HttpRequest.h"
#include "sim/SimStandins.h"
#include "sim/StepRecord.h"

namespace nvx::sim {

std::string RefusalLine::format() const {
  const std::string start = after > 0 ? std::string(kStartAfter) + std::to_string(after) + " " : std::string(kStart);
  return start + request.text() + " " + refusal + (text.empty() ? "" : " " + text);
}

platform::Result<RefusalLine> RefusalLine::parse(std::string_view line) {
  RefusalLine parsed;
  std::istringstream words;
  if (line.starts_with(kStart)) {
    words.str(std::string(line.substr(kStart.size())));
  } else if (line.starts_with(kStartAfter)) {
    words.str(std::string(line.substr(kStartAfter.size())));
    if (!(words >> parsed.after) || parsed.after == 0) return platform::Status::error("it names no count of calls to let pass");
  } else {
    return platform::Status::error("not a refusal line");
  }
  std::string request;
  if (!(words >> request >> parsed.refusal)) return platform::Status::error("it names no request and refusal");
  std::getline(words >> std::ws, parsed.text);
  while (!parsed.text.empty() && std::isspace(static_cast<unsigned char>(parsed.text.back()))) parsed.text.pop_back();
  parsed.request = standin::RequestName::of(request);
  return parsed;
}

std::optional<RefusalLine> RefusalLine::ofWay(const std::string& request, standin::RefusalWay way, size_t pick) {
  const auto name = standin::RequestName::of(request);
  auto refusal = standin::refusalFor(name, way, pick);
  if (!refusal) return std::nullopt;
  // A retyping's text is its pick: which values it retypes, and how, are the line's.
  std::string text = way == standin::RefusalWay::Retype ? std::to_string(pick % kRetypePicks) : std::string();
  return RefusalLine{name, std::move(*refusal), std::move(text)};
}

std::optional<standin::RefusalWay> RefusalLine::way() const { return standin::wayOfRefusal(request.server, refusal); }

std::string RefusalLine::words() const {
  const auto answer = standin::refusalAnswer(request.server, refusal, text);
  return answer && answer->kind == standin::ScriptedAnswer::Kind::Envelope ? answer->errMsg.value_or("") : std::string();
}

std::vector<std::string> refusalsOf(const std::string& request, bool bare) {
  const auto name = standin::RequestName::of(request);
  std::vector<std::string> names;
  for (const auto& refusal : standin::serviceRefusals(name.server)) {
    if (refusal.way == standin::RefusalWay::Retype) continue;
    if (!standin::wayMissing(name, bare, refusal.way)) names.push_back(refusal.name);
  }
  return names;
}

platform::Status refuseNext(SimStandins& standins, const RefusalLine& line, std::string callMark) {
  const auto& [server, method] = line.request;
  switch (server) {
    case standin::Server::MainApi:
      return standin::refuseNext(standins.mainApi(), method, line.refusal, line.text, std::move(callMark));
    case standin::Server::Mall:
      return standin::refuseNext(standins.mall(), method, line.refusal, line.text, std::move(callMark));
    case standin::Server::Lottery:
      return standin::refuseNext(standins.lottery(), method, line.refusal, line.text, std::move(callMark));
    case standin::Server::LotteryOlder:
      return standin::refuseNext(standins.olderLottery(), method, line.refusal, line.text, std::move(callMark));
  }
  return platform::Status::error("no server");
}

struct RefusalsOnSend::Shared {
  explicit Shared(SimStandins& s) : standins(s) {}
  SimStandins& standins;
  std::mutex mutex;
  std::vector<RefusalLine> waiting;
  std::vector<std::string> failures;
  uint64_t marks = 0;

  // On the thread that starts the request, before it leaves: the call of a waiting refusal's
  // request is counted, and the one it names takes it.
  void starting(platform::net::HttpRequest& request) {
    std::lock_guard lock(mutex);
    if (waiting.empty()) return;
    const auto name = requestSentTo(standins, request.url(), request.body().value_or(std::string()));
    if (!name) return;
    bool taken = false;
    for (auto it = waiting.begin(); it != waiting.end();) {
      if (it->request.text() != name->text()) {
        ++it;
      } else if (it->after > 0) {
        --it->after;
        ++it;
      } else if (taken) {
        ++it;   // one refusal a call; the next call of the request takes this one
      } else {
        const std::string mark = "call-" + std::to_string(++marks);
        if (auto status = refuseNext(standins, *it, mark); !status) failures.push_back(status.message());
        request.addRequestHeader(std::string(standin::kCallMarkHeader), mark);
        taken = true;
        it = waiting.erase(it);
      }
    }
  }
};

namespace {

// The refusals waiting for their calls that the client's transport reports its starts to: the
// latest simulator's.
std::mutex watchingMutex;
std::weak_ptr<RefusalsOnSend::Shared> watching;

void watchStarts() {
  platform::net::HttpRequest::addPreStartHook([](platform::net::HttpRequest& request) {
    std::shared_ptr<RefusalsOnSend::Shared> refusals;
    {
      std::lock_guard lock(watchingMutex);
      refusals = watching.lock();
    }
    if (refusals) refusals->starting(request);
  });
}

// Whether this run of the client has its transport watched (a restart forgets the transport's
// hooks along with this).
struct StartsWatched {
  bool yes = false;
};

}  // namespace

RefusalsOnSend::RefusalsOnSend(SimStandins& standins) : shared_(std::make_shared<Shared>(standins)) {}

RefusalsOnSend::~RefusalsOnSend() = default;

platform::Status RefusalsOnSend::add(const RefusalLine& line) {
  if (auto ok = standin::refusable(line.request, line.refusal, line.text); !ok) return ok;
  {
    std::lock_guard lock(watchingMutex);
    watching = shared_;
  }
  if (auto& watched = platform::Process::current().shared<StartsWatched>(); !watched.yes) {
    watched.yes = true;
    watchStarts();
    // A restart's new run of the client is watched before it sends anything.
    platform::Process::current().addResetHook("nvx.sim.RefusalsOnSend", [](platform::ResetKind) {
      platform::Process::current().shared<StartsWatched>().yes = true;
      watchStarts();
    });
  }
  std::lock_guard lock(shared_->mutex);
  // A later line for the same request replaces one still waiting, as its server's next refusal does.
  std::erase_if(shared_->waiting, [&](const RefusalLine& waiting) { return waiting.request.text() == line.request.text(); });
  shared_->waiting.push_back(line);
  return platform::Status::success();
}

std::vector<std::string> RefusalsOnSend::takeFailures() {
  std::lock_guard lock(shared_->mutex);
  return std::exchange(shared_->failures, {});
}

}  // namespace nvx::sim
