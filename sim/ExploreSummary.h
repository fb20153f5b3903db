// What the walks of a run reached, completed and found, summed from their children's reports,
// and the run's summary.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "sim/DoubtWays.h"
#include "sim/ExploreOptions.h"
#include "sim/FormsCompleted.h"
#include "sim/RefusalLedger.h"

namespace nvx::sim {

// A number with one decimal, cut (not rounded).
std::string tenths(double value);

// What the walks of a run reached, completed and found, summed from their children.
struct RunTally {
  std::set<std::string> registered;
  std::set<std::string> reached;
  std::set<std::string> presented;   // shown on walks that began by presenting a closed screen
  FormsTally forms;
  RefusalTally refusals;
  DoubtTally doubts;
  int newFindings = 0;
  // Roads that no longer show a screen they promise: "road R: X", with the seed.
  std::vector<std::string> brokenRoads;
  std::map<std::string, int> byKind;
  long totalSteps = 0;
  long seedsWalked = 0;

  // Takes a child's reach file: each walk's lines after its "walk N". A road that leads elsewhere
  // now (a screen changed on its way) is named: the walk from it explores what it no longer
  // reaches. A walk that ended on a finding (not among finished; ended, if it began) may not have
  // got there. The walks of the roads to the money forms (roadSeeds: the seeds are theirs) go to
  // the refusals' tally: a learning walk's requests, a pair's refusal; a pair whose walk's process
  // ended on it (crashed: a crash, a sanitizer's report, a hang) counts as untold.
  void takeReach(const std::filesystem::path& reach, const std::set<uint64_t>& finished,
                 std::optional<uint64_t> ended, bool roadSeeds, bool crashed = false);
};

// How many first lines two roads share (0 for a road that is not there).
size_t sharedRoadLines(const std::string& road, const std::string& other);

// The run's summary: its steps, its reach with the screens never reached, the money forms, the
// refusals of their roads' requests, the findings by kind and the roads that broke; then what
// fails it. The run's exit status.
int summarize(const ExploreOptions& options, const RunTally& tally, double totalSeconds);

}  // namespace nvx::sim
