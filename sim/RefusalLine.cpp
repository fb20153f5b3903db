#include "sim/RefusalLine.h"

#include <cctype>
#include <sstream>

#include "sim/SimStandins.h"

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
  return RefusalLine{name, std::move(*refusal), {}};
}

std::optional<standin::RefusalWay> RefusalLine::way() const { return standin::wayOfRefusal(request.server, refusal); }

std::string RefusalLine::words() const {
  const auto answer = standin::refusalAnswer(request.server, refusal, text);
  return answer && answer->kind == standin::RefusalAnswer::Kind::Text ? answer->text : std::string();
}

std::vector<std::string> refusalsOf(const std::string& request, bool bare) {
  const auto name = standin::RequestName::of(request);
  std::vector<std::string> names;
  for (const auto& refusal : standin::serviceRefusals(name.server)) {
    if (!standin::wayMissing(name, bare, refusal.way)) names.push_back(refusal.name);
  }
  return names;
}

platform::Status refuseNext(SimStandins& standins, const RefusalLine& line) {
  const auto& [server, method] = line.request;
  switch (server) {
    case standin::Server::MainApi: return standin::refuseNext(standins.mainApi(), method, line.refusal, line.text);
    case standin::Server::Mall: return standin::refuseNext(standins.mall(), method, line.refusal, line.text);
    case standin::Server::Lottery: return standin::refuseNext(standins.lottery(), method, line.refusal, line.text);
    case standin::Server::LotteryOlder:
      return standin::refuseNext(standins.olderLottery(), method, line.refusal, line.text);
  }
  return platform::Status::error("no server");
}

}  // namespace nvx::sim
