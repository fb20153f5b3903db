// Every request a road of sim/explorer-roads sends, refused each way a server refuses (and answered
// with its data retyped), each (request,
// way) pair on a seed of its own. After the seeds in turn of the explorer (the scripts, the entries,
// the roads, the closed screens, the roads to the money forms once more) come the roads, in name
// order, each with seeds of its own: its first seed is its learning walk (the road performed, then
// the money form it ends on, if any, taken to its end once), which learns every request the road sends by
// where it is sent (the screen in front when the step began, the method) and the trace lines of the
// step that first sent it there; each next seed refuses one (request, way) pair of the road's
// fixed list (sim/road-requests.txt, sim/RefusalLedger.h's pairsOf): the learnt lines up to that
// step, the refusal set up, that step, then kStepsAfterRefusal steps as a walk takes them, while
// the checks judge what the user sees. The seeds are sized from the list: no pair is left out.
// Which refusal of its way a pair gets (a retyping's pick too), and how its walk goes on after it,
// are its name's (pairSeed), not its seed's: the verdict on a pair is the same however the list
// around it changes. An expired login of the main API is walked once as "1012" and once as "1023"
// (RequestPair), each on a seed of its own named by its refusal: the synchronous road tells the two
// apart.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sim/Explorer.h"
#include "sim/RefusalLedger.h"
#include "sim/RoadRequests.h"

namespace nvx::sim {

class SimStandins;
class Simulator;

// A road walked to its form's end.
struct LearntRoad {
  struct Request {
    RoadRequest request;
    // The trace lines of the step that first sent it at its screen: [at, end).
    size_t at = 0;
    size_t end = 0;
    // How many of the road's own lines were performed by the step's end (the road's count and one
    // more when the walk had gone past them): two roads that send a request within the lines
    // they share walk the same way to its refusal.
    size_t roadLines = 0;
    // The calls of its method that came before it in the same step: a refusal set up before the
    // step lets them pass.
    size_t after = 0;
  };
  std::vector<std::string> trace;   // the learning walk's trace (Explorer::trace)
  // Each call of a method at a screen: the screens in the order first in front, each one's by
  // method, a method's calls in the order they came.
  std::vector<Request> requests;
  bool sound = true;                // it ended without a finding, its road done whole
  // The request of that screen and method; null for one the walk did not send.
  const Request* find(const RoadRequest& request) const;
};

// Steps a pair's walk takes after the refused line: the checks' three to see the user told, and
// what the user does then.
inline constexpr int kStepsAfterRefusal = 20;

// What a seed of a road walks: its learning walk (no pair), or a listed pair's.
struct RoadSeed {
  const Road* road = nullptr;
  std::optional<size_t> pair;   // into pairsOf(the road's list)
};
// Nothing for a seed of another kind.
std::optional<RoadSeed> roadSeedInTurn(uint64_t seed);
// The seed of a road's learning walk (0 for a present walk).
uint64_t learningSeed(const Road& road);
// The last seed in turn: the last pair's of the last road.
uint64_t lastSeedInTurn();
// The pairs of a road's list (none for a road the list does not hold), read once.
const std::vector<RequestPair>& listedPairs(const Road& road);
// The generator's seed of every road's learning walk: not a road's seed in turn, which moves as the
// list grows, so that the walk the list was learnt from stays the same; one for every road, so that
// two roads' walks are alike up to where the roads part (the launch's), and above every seed in turn.
inline constexpr uint64_t kLearningWalkSeed = 1'000'000'000;

// Learns what the road sends: walks explorer (started on the road, with kLearningWalkSeed) step by
// step as Explorer::walk takes them (each, refused: its hooks), until the road's form was taken to
// its end once (a road to no form: its last line performed), steps steps were taken, or a finding
// ended it; a road that stops early (a line of it the simulator cannot do) is learnt unsound.
// hear: each step's record, heard beside the learning (the explorer's record hook is the learning's).
LearntRoad learnRoad(Explorer& explorer, int steps, const std::function<void(const std::string&)>& each = {},
                     const std::function<void(const std::vector<std::string>&)>& refused = {},
                     const std::function<void(const StepRecord&)>& hear = {});

// A pair's name: its road, its request (screen and method) and its way (and the refusal, for a way
// walked once a refusal), as the walk names it.
std::string pairName(const Road& road, const RoadList& listed, const RequestPair& pair);
// The same without its road: "<screen> <method> <way>[ <refusal>]".
std::string requestWayName(const RoadList& listed, const RequestPair& pair);
// The seed of the walk of the pair of that name, and the pick among its way's refusals: the
// name's, wherever the pair stands in the list.
uint64_t pairSeed(const std::string& name);

// The road a pair of the road's list takes, named pairName: the learnt lines up to the step that
// first sent its request at its screen (a method sent at two screens is two requests), the refusal
// (the service's of its way that pairSeed of the name picks), that step; its form the road's.
// Nothing for a request the road's learning did not send.
std::optional<Road> pairRoad(const Road& road, const LearntRoad& learnt, const RoadList& listed, const RequestPair& pair);

// The pairs' walks of one process: each road learnt once.
class PairWalks {
 public:
  using Client = std::function<int(Simulator&, SimStandins&)>;
  // onClient runs its function on a fresh client and gives its status; learnSteps bounds a
  // learning walk.
  PairWalks(std::function<int(const Client&)> onClient, int learnSteps);
  // A road learnt by its learning seed's own walk.
  void keep(const Road& road, LearntRoad learnt);
  struct Walk {
    Road road;          // the learnt lines to the refusal, the refusal, the refused line
    int steps = 0;      // the road's lines, then kStepsAfterRefusal
    uint64_t seed = 0;  // the explorer's, for the steps after the refusal (pairSeed)
    // Which of the ways off a page that tells of a commit in doubt the walk takes first
    // (Explorer::takeWayOfDoubt): its refusal's way's, so that the pairs of one request, each
    // refused another way that leaves the outcome open, leave the page each by another way.
    uint64_t wayPick = 0;
    // The way sim/doubt-ways.txt lists the pair to leave its page of doubt by ("" for none).
    std::string wayOut;
  };
  // The walk of a pair seed, its road learnt first (on a client of its own) if it was not;
  // nothing for a pair the road's learning did not send, or a road whose learning ended on a
  // finding (its own seed's walk reports it). status: the learning client's, 0 when sound.
  std::optional<Walk> walkOf(const RoadSeed& pair, int& status);
  // What a seed walks: a pair's walk, a road's learning walk, or else the plain walk of the road
  // given (none: from the launch) for plainSteps.
  struct SeedWalk {
    std::optional<Walk> pair;
    const Road* learnt = nullptr;  // the road a learning walk learns
    const Road* plain = nullptr;
    int plainSteps = 0;
    uint64_t seed = 0;
    bool learning() const { return learnt != nullptr; }
    const Road* road() const { return pair ? &pair->road : learnt ? learnt : plain; }
    int steps() const { return pair ? pair->steps : plainSteps; }
    uint64_t explorerSeed() const { return pair ? pair->seed : learnt ? kLearningWalkSeed : seed; }
  };
  // Nothing for a pair seed that walks nothing (see walkOf); status as walkOf's.
  std::optional<SeedWalk> walkOfSeed(uint64_t seed, const std::optional<RoadSeed>& roadSeed, const Road* plain,
                                     int plainSteps, int& status);

 private:
  std::function<int(const Client&)> onClient_;
  int learnSteps_;
  std::map<const Road*, LearntRoad> learnt_;
};

}  // namespace nvx::sim
