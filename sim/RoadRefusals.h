// Every request a money form's road sends, refused each way a server refuses, once: the road is
// walked once to its form's end (learnt), noting each request first sent on the form's road and
// the line that sent it; then each (request, way) pair is a walk of its own that performs the
// learnt lines up to that line, sets the refusal up, performs the line and goes on a few steps as
// a walk does, while the checks judge what the user sees. A pair costs one road and nothing is
// left to chance: every pair of every road is refused by the seeds in turn.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/Explorer.h"
#include "sim/RefusalLedger.h"

namespace nvx::sim {

class SimStandins;
class Simulator;

// A road walked to its form's end.
struct LearntRoad {
  struct Request {
    std::string method;
    bool bare = false;
    std::string form;   // the money form whose road sent it
    // The trace lines of the step that first sent it: [at, end).
    size_t at = 0;
    size_t end = 0;
  };
  std::vector<std::string> trace;   // the learning walk's trace (Explorer::trace)
  std::vector<Request> requests;    // by method
  // The pairs, in the fixed order (by method, then way): an index into requests and a way; those
  // that cannot be refused on a user's road (sim/refusals-unrefusable.txt) left out.
  std::vector<std::pair<size_t, RefusalWay>> pairs;
};

// The walks in turn each road ending on a money form has for its pairs (a road's pairs beyond them
// are never refused, which the run's floor shows).
inline constexpr size_t kPairSeeds = 40;
// Steps a pair's walk takes after the refused line: the checks' three to see the user told, and
// what the user does then.
inline constexpr int kStepsAfterRefusal = 20;

// The pair a seed in turn refuses: its road (one ending on a money form) and the pair's place in
// its learnt pairs; nothing for a seed of another kind.
struct PairSeed {
  const Road* road = nullptr;
  size_t pair = 0;
};
std::optional<PairSeed> pairInTurn(uint64_t seed);
// The first seed of a road's pairs (0 for a road that ends on no money form).
uint64_t firstPairSeed(const Road& road);
// The last seed in turn: the last pair's of the last road.
uint64_t lastSeedInTurn();

// Walks the road to its form's end in the simulator's client (with the road's first pair seed as
// its seed), up to steps steps; sent hears "sent <form> <method> <bare|plain>" for each request it
// learns.
LearntRoad learnRoad(Simulator& simulator, SimStandins& standins, const Road& road, int steps,
                     const std::function<void(const std::string& line)>& sent);

// The road a pair's walk takes: the learnt lines up to the one that sent the request, the
// refusal, that line; its form the road's. Nothing for a pair the road did not learn.
std::optional<Road> pairRoad(const Road& road, const LearntRoad& learnt, size_t pair);

// The pairs' walks of one process: each road learnt once, on a client of its own.
class PairWalks {
 public:
  using Client = std::function<int(Simulator&, SimStandins&)>;
  // onClient runs its function on a fresh client and gives its status; sent hears what the
  // learning sends (see learnRoad); learnSteps bounds a learning walk.
  PairWalks(std::function<int(const Client&)> onClient, std::function<void(const std::string&)> sent, int learnSteps);
  struct Walk {
    Road road;          // the learnt lines to the refusal, the refusal, the refused line
    std::string form;   // the form whose road sent the request
    int steps = 0;      // the road's lines, then kStepsAfterRefusal
  };
  // The walk of a pair seed, its road learnt first if it was not; nothing for a pair the road
  // did not learn. status: the learning client's, 0 when sound.
  std::optional<Walk> walkOf(const PairSeed& pair, int& status);

 private:
  std::function<int(const Client&)> onClient_;
  std::function<void(const std::string&)> sent_;
  int learnSteps_;
  std::map<const Road*, LearntRoad> learnt_;
};

}  // namespace nvx::sim
