#include "sim/RoadRefusals.h"

#include <algorithm>
#include <utility>

#include "sim/DoubtWays.h"
#include "sim/RefusalLine.h"
#include "sim/SimStandins.h"
#include "sim/Simulator.h"

namespace nvx::sim {

const LearntRoad::Request* LearntRoad::find(const RoadRequest& request) const {
  for (const auto& learnt : requests) {
    if (learnt.request.name() == request.name()) return &learnt;
  }
  return nullptr;
}

namespace {

// The ways that leave a commit's outcome open come first and next to each other (a drop, a loss, a
// gateway's page, then a text such as a server's time-out), so that the few pairs of one request
// that end on a page of doubt take its first ways one each, whatever their place in the list.
uint64_t wayOfDoubtPick(RefusalWay way) {
  static constexpr RefusalWay kOrder[] = {RefusalWay::Drop,  RefusalWay::Lost,  RefusalWay::Page,
                                          RefusalWay::Text,  RefusalWay::Login, RefusalWay::Retype};
  return static_cast<uint64_t>(std::find(std::begin(kOrder), std::end(kOrder), way) - std::begin(kOrder));
}

// A trace line as a road performs it: one the simulator refused stands as a comment (its wait
// follows it), one it tried is done again.
std::optional<std::string> performed(const std::string& line) {
  if (line.starts_with(Explorer::kRefused)) return std::nullopt;
  if (line.starts_with(Explorer::kTried)) return line.substr(std::string_view(Explorer::kTried).size());
  return line;
}

// The seeds of the roads to the money forms: each road's first (its learning walk's) and its
// count (the learning walk and its listed pairs), in turn after the explorer's.
struct RoadSeeds {
  const Road* road;
  uint64_t first;
  uint64_t count;
};

const std::vector<RoadSeeds>& roadSeeds() {
  static const std::vector<RoadSeeds> kSeeds = [] {
    std::vector<RoadSeeds> seeds;
    uint64_t next = Explorer::seedsInTurn() + 1;
    for (const Road& road : explorerRoads()) {
      const uint64_t count = 1 + listedPairs(road).size();
      seeds.push_back({&road, next, count});
      next += count;
    }
    return seeds;
  }();
  return kSeeds;
}

}  // namespace

const std::vector<RequestPair>& listedPairs(const Road& road) {
  static std::map<const Road*, std::vector<RequestPair>> pairs;
  auto it = pairs.find(&road);
  if (it == pairs.end()) {
    static const auto kReasons = unrefusableReasons();
    const RoadList* listed = roadRequests().find(road.name);
    it = pairs.emplace(&road, listed ? pairsOf(*listed, kReasons) : std::vector<RequestPair>{}).first;
  }
  return it->second;
}

std::optional<RoadSeed> roadSeedInTurn(uint64_t seed) {
  // The roads' seeds come after the explorer's own: a child walking those needs no road list.
  if (seed <= Explorer::seedsInTurn()) return std::nullopt;
  for (const auto& road : roadSeeds()) {
    if (seed < road.first || seed >= road.first + road.count) continue;
    RoadSeed at{road.road, std::nullopt};
    if (seed > road.first) at.pair = static_cast<size_t>(seed - road.first - 1);
    return at;
  }
  return std::nullopt;
}

uint64_t learningSeed(const Road& road) {
  for (const auto& seeds : roadSeeds()) {
    if (seeds.road == &road) return seeds.first;
  }
  return 0;
}

uint64_t lastSeedInTurn() {
  const auto& seeds = roadSeeds();
  return seeds.empty() ? Explorer::seedsInTurn() : seeds.back().first + seeds.back().count - 1;
}

LearntRoad learnRoad(Explorer& explorer, int steps, const std::function<void(const std::string&)>& each,
                     const std::function<void(const std::vector<std::string>&)>& refused,
                     const std::function<void(const StepRecord&)>& hear) {
  LearntRoad learnt;
  size_t stepAt = 0;
  std::map<std::string, size_t> calls;   // by key: the calls of its method at its screen so far
  const size_t roadSize = explorer.road() ? explorer.road()->lines.size() : 0;
  explorer.hearRecords([&](const StepRecord& record) {
    // The step's lines: those after the last step's (a line the simulator refused stands as what
    // it did).
    const size_t end = explorer.trace().size();
    // The walk's first step sets the client's seed; the road's lines follow it, one a step.
    const size_t roadLines = std::min(roadSize + 1, static_cast<size_t>(std::max(explorer.stepsTaken() - 1, 0)));
    std::map<std::string, size_t> inStep;   // by method: its calls in this step so far
    for (const auto& received : record.requests) {
      if (received.method.empty()) continue;
      RoadRequest request{record.screenBefore, received.method, received.bare};
      request.nth = ++calls[request.key()];
      const size_t before = inStep[received.method]++;
      learnt.requests.push_back({std::move(request), stepAt, end, roadLines, before});
    }
    stepAt = end;
    if (hear) hear(record);
  });
  // A road to a money form is learnt through its form's first pass; any other to its last line.
  const bool toForm = explorer.road() && !explorer.road()->form.empty();
  const auto learnt_ = [&] { return toForm ? explorer.formTakenOnce() : explorer.roadPerformed(); };
  while (explorer.stepsTaken() < steps && !learnt_() && !explorer.finding()) {
    explorer.walk(1, each, refused);
  }
  explorer.hearRecords({});
  // Requests sent at once arrive in any order: the screens in the order first in front, each one's
  // requests by method, the calls of a method in the order they came.
  std::vector<std::string> screens;
  for (const auto& sent : learnt.requests) {
    if (std::find(screens.begin(), screens.end(), sent.request.screen) == screens.end()) screens.push_back(sent.request.screen);
  }
  const auto place = [&](const LearntRoad::Request& sent) {
    return std::make_pair(std::find(screens.begin(), screens.end(), sent.request.screen) - screens.begin(),
                          sent.request.method);
  };
  std::stable_sort(learnt.requests.begin(), learnt.requests.end(),
                   [&](const auto& a, const auto& b) { return place(a) < place(b); });
  learnt.trace = explorer.trace();
  learnt.sound = !explorer.finding() && !explorer.roadStop();
  return learnt;
}

std::string requestWayName(const RoadList& listed, const RequestPair& pair) {
  const std::string refusal = pair.refusal.empty() ? "" : " " + pair.refusal;
  return listed.requests.at(pair.request).key() + " " + wayName(pair.way) + refusal;
}

std::string pairName(const Road& road, const RoadList& listed, const RequestPair& pair) {
  return road.name + " refusing " + requestWayName(listed, pair);
}

uint64_t pairSeed(const std::string& name) {
  // FNV-1a: the same on every machine and every run, unlike std::hash.
  uint64_t hash = 14695981039346656037ull;
  for (const unsigned char c : name) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  // Above every seed in turn and every learning walk's, so that no pair's walk is another's.
  return kLearningWalkSeed + 1 + hash % 1'000'000'000'000ull;
}

std::optional<Road> pairRoad(const Road& road, const LearntRoad& learnt, const RoadList& listed, const RequestPair& pair) {
  if (pair.request >= listed.requests.size()) return std::nullopt;
  const RoadRequest& request = listed.requests[pair.request];
  const auto* sent = learnt.find(request);
  if (!sent) return std::nullopt;
  Road walk;
  walk.name = pairName(road, listed, pair);
  walk.form = road.form;
  // It ends a few steps after the refusal: it promises no screen of the road's.
  const auto take = [&](size_t from, size_t to) {
    for (size_t i = from; i < to && i < learnt.trace.size(); ++i) {
      if (auto line = performed(learnt.trace[i])) walk.lines.push_back(*line);
    }
  };
  take(0, sent->at);
  // A pair walked once a refusal gives its own; any other the one of its way its name picks.
  const auto pick = static_cast<size_t>(pairSeed(walk.name));
  auto refusal = pair.refusal.empty() ? RefusalLine::ofWay(request.method, pair.way, pick).value()
                                      : RefusalLine{standin::RequestName::of(request.method), pair.refusal, {}};
  // A second call of its method in the step lets the first pass.
  refusal.after = sent->after;
  walk.lines.push_back(refusal.format());
  take(sent->at, sent->end);
  return walk;
}

PairWalks::PairWalks(std::function<int(const Client&)> onClient, int learnSteps)
    : onClient_(std::move(onClient)), learnSteps_(learnSteps) {}

void PairWalks::keep(const Road& road, LearntRoad learnt) { learnt_[&road] = std::move(learnt); }

std::optional<PairWalks::Walk> PairWalks::walkOf(const RoadSeed& pair, int& status) {
  status = 0;
  if (!pair.pair) return std::nullopt;
  auto known = learnt_.find(pair.road);
  if (known == learnt_.end()) {
    LearntRoad learnt;
    status = onClient_([&](Simulator& simulator, SimStandins& standins) {
      Explorer explorer(simulator, standins, kLearningWalkSeed, pair.road);
      learnt = learnRoad(explorer, learnSteps_);
      return 0;
    });
    if (status != 0) return std::nullopt;
    known = learnt_.emplace(pair.road, std::move(learnt)).first;
  }
  if (!known->second.sound) return std::nullopt;
  const auto& pairs = listedPairs(*pair.road);
  const RoadList* listed = roadRequests().find(pair.road->name);
  if (!listed || *pair.pair >= pairs.size()) return std::nullopt;
  // The pair's refusal and its walk are its name's: a pair added to or gone from the list moves
  // no other pair's.
  auto road = pairRoad(*pair.road, known->second, *listed, pairs[*pair.pair]);
  if (!road) return std::nullopt;
  const int steps = static_cast<int>(road->lines.size()) + 1 + kStepsAfterRefusal;
  const auto listedWay = doubtWays().wayOf(pair.road->name, requestWayName(*listed, pairs[*pair.pair]));
  return Walk{std::move(*road), steps, pairSeed(road->name), wayOfDoubtPick(pairs[*pair.pair].way), listedWay.value_or("")};
}

std::optional<PairWalks::SeedWalk> PairWalks::walkOfSeed(uint64_t seed, const std::optional<RoadSeed>& roadSeed,
                                                        const Road* plain, int plainSteps, int& status) {
  SeedWalk walk;
  walk.plain = plain;
  walk.plainSteps = plainSteps;
  walk.seed = seed;
  if (roadSeed && roadSeed->pair) {
    walk.pair = walkOf(*roadSeed, status);
    if (!walk.pair) return std::nullopt;
  } else if (roadSeed) {
    walk.learnt = roadSeed->road;
  }
  return walk;
}

}  // namespace nvx::sim
