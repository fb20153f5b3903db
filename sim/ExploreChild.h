// The explorer's child commands: the walks of a run of seeds (--explore-one) and the replay of a
// script under the checks (--check-one), each in the process the run started for it. They tell
// the run what happened in the lines of sim/ExploreReport.h.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace nvx::sim {

class Simulator;
class SimStandins;
struct Road;

// The stand-ins the walks of one process run beside, one walk after another: started for the
// first walk and reset for each after it, so that every walk meets what fresh stand-ins give while
// their servers (sockets, certificates, workers) are made once; started anew only when a reset
// could not end what the last walk left being served.
class WalkStandins {
 public:
  WalkStandins();
  ~WalkStandins();
  WalkStandins(const WalkStandins&) = delete;
  WalkStandins& operator=(const WalkStandins&) = delete;
  // The stand-ins for the next walk, after the walk's clock and sandbox are set and before its
  // client starts; nothing when they could not start (the reason on standard error).
  SimStandins* next();

 private:
  std::unique_ptr<SimStandins> standins_;
};

// Runs fn with a fresh client on the virtual clock, in a temporary home beside the stand-ins made
// ready for it, as each walk runs; fn's status, or 2 when the stand-ins could not start. The home
// and the client go after it.
int withExploreClient(std::ostream& out, WalkStandins& standins,
                      const std::function<int(Simulator&, SimStandins&)>& fn);
// The same beside stand-ins of its own.
int withExploreClient(std::ostream& out, const std::function<int(Simulator&, SimStandins&)>& fn);

// The seeds one child walks: count of them from first, every apart, until seconds have passed
// (no seed begins after that; 0: no limit).
struct SeedRun {
  uint64_t first = 1;
  uint64_t every = 1;
  uint64_t count = 1;
  int steps = 300;
  double seconds = 0;
  const Road* road = nullptr;   // the road every walk starts on (else the seed chooses)
};

// The exit status of a child whose walk lost memory (the report is on its standard error).
constexpr int kLeakStatus = 23;

// The seeds of run, one walk after another in this process, each with a fresh client: each walk's
// lines go to trace as they are chosen, after "# seed N" and with "# on <screen>" before each, the
// screens registered and reached to reach after it, and "walked<TAB>seed<TAB>steps<TAB>seconds" to
// standard output. The first finding ends the process (a crash or a sanitizer's report ends it by
// itself), so the lines after the last seed heading are the walk that found it.
int exploreSeeds(const SeedRun& run, const std::string& tracePath, const std::string& reachPath);

// The exit status of a replay that stopped at a line naming nothing on screen, before its end
// (its line printed as "stopped<TAB>N<TAB>line").
constexpr int kStoppedStatus = 4;

// What a replay says, and ends with status 2, when the simulator has no reader of the model given.
constexpr std::string_view kNoReaderSaid = "nvx-sim: no simulated reader of model ";

// "--check-one SCRIPT": the replay itself, in this process (a crash ends it; "--check" judges).
// goOn: a line that cannot be done does not end the replay (a walk's own lines, cut). reader: the
// simulated audio reader the session pays with, as a plain run's --reader (none: the Wi-Fi box).
int checkOne(const std::string& path, const std::string& tracePath, const std::string& reachPath, bool verbose,
             bool goOn, const std::string& reader);

}  // namespace nvx::sim
