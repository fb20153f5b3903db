#include "sim/RoadRefusals.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "sim/RefusalLine.h"
#include "sim/SimStandins.h"
#include "sim/Simulator.h"

namespace nvx::sim {

std::optional<PairSeed> pairInTurn(uint64_t seed) {
  const uint64_t first = Explorer::seedsInTurn() + 1;
  const auto& roads = roadsToForms();
  if (seed < first || seed - first >= roads.size() * kPairSeeds) return std::nullopt;
  const uint64_t at = seed - first;
  return PairSeed{roads[at / kPairSeeds], static_cast<size_t>(at % kPairSeeds)};
}

uint64_t firstPairSeed(const Road& road) {
  const auto& roads = roadsToForms();
  const auto it = std::find(roads.begin(), roads.end(), &road);
  if (it == roads.end()) return 0;
  return Explorer::seedsInTurn() + 1 + static_cast<uint64_t>(it - roads.begin()) * kPairSeeds;
}

uint64_t lastSeedInTurn() { return Explorer::seedsInTurn() + roadsToForms().size() * kPairSeeds; }

LearntRoad learnRoad(Simulator& simulator, SimStandins& standins, const Road& road, int steps,
                     const std::function<void(const std::string& line)>& sent) {
  LearntRoad learnt;
  Explorer explorer(simulator, standins, firstPairSeed(road), &road);
  size_t stepAt = 0;
  std::set<std::string> seen;
  explorer.hearRecords([&](const StepRecord& record, const std::string& form) {
    if (form.empty()) return;
    for (const auto& request : record.requests) {
      if (request.method.empty() || !seen.insert(request.method).second) continue;
      learnt.requests.push_back({request.method, request.bare, form, stepAt, 0});
      if (sent) sent(RefusalLedger::sentLine(form, request.method, request.bare));
    }
  });
  for (int i = 0; i < steps && !explorer.formTakenOnce(); ++i) {
    stepAt = explorer.trace().size();
    const size_t learntBefore = learnt.requests.size();
    const bool goesOn = explorer.step();
    for (size_t r = learntBefore; r < learnt.requests.size(); ++r) learnt.requests[r].end = explorer.trace().size();
    if (!goesOn) break;
  }
  learnt.trace = explorer.trace();
  std::stable_sort(learnt.requests.begin(), learnt.requests.end(),
                   [](const auto& a, const auto& b) { return a.method < b.method; });
  // A form no user's road reaches (a closed one) has no pairs of its own.
  static const auto kReasons = unrefusableReasons();
  for (size_t i = 0; i < learnt.requests.size(); ++i) {
    const auto& request = learnt.requests[i];
    if (kReasons.count(request.form)) continue;
    for (const RefusalWay way : refusableWays(request.method, request.bare)) learnt.pairs.emplace_back(i, way);
  }
  return learnt;
}

namespace {

// A trace line as a road performs it: one the simulator refused stands as a comment (its wait
// follows it), one it tried is done again.
std::optional<std::string> performed(const std::string& line) {
  if (line.starts_with(Explorer::kRefused)) return std::nullopt;
  if (line.starts_with(Explorer::kTried)) return line.substr(std::string_view(Explorer::kTried).size());
  return line;
}

}  // namespace

std::optional<Road> pairRoad(const Road& road, const LearntRoad& learnt, size_t pair) {
  if (pair >= learnt.pairs.size()) return std::nullopt;
  const auto& [index, way] = learnt.pairs[pair];
  const auto& request = learnt.requests[index];
  Road walk;
  walk.name = road.name + " refusing " + request.method + " " + wayName(way);
  walk.form = road.form;
  // It ends a few steps after the refusal: it promises no screen of the road's.
  const auto take = [&](size_t from, size_t to) {
    for (size_t i = from; i < to && i < learnt.trace.size(); ++i) {
      if (auto line = performed(learnt.trace[i])) walk.lines.push_back(*line);
    }
  };
  take(0, request.at);
  walk.lines.push_back(RefusalLine::ofWay(request.method, way, pair).value().format());
  take(request.at, request.end);
  return walk;
}

PairWalks::PairWalks(std::function<int(const Client&)> onClient, std::function<void(const std::string&)> sent,
                     int learnSteps)
    : onClient_(std::move(onClient)), sent_(std::move(sent)), learnSteps_(learnSteps) {}

std::optional<PairWalks::Walk> PairWalks::walkOf(const PairSeed& pair, int& status) {
  status = 0;
  auto known = learnt_.find(pair.road);
  if (known == learnt_.end()) {
    LearntRoad learnt;
    status = onClient_([&](Simulator& simulator, SimStandins& standins) {
      learnt = learnRoad(simulator, standins, *pair.road, learnSteps_, sent_);
      return 0;
    });
    if (status != 0) return std::nullopt;
    known = learnt_.emplace(pair.road, std::move(learnt)).first;
  }
  auto road = pairRoad(*pair.road, known->second, pair.pair);
  if (!road) return std::nullopt;
  const int steps = static_cast<int>(road->lines.size()) + 1 + kStepsAfterRefusal;
  // The form whose road sent the pair's request: its refusal is that form's.
  const auto& learnt = known->second;
  return Walk{std::move(*road), learnt.requests[learnt.pairs[pair.pair].first].form, steps};
}

}  // namespace nvx::sim
