// The children's walks of a run: each child walks a run of consecutive seeds (one road's learning
// walk and pairs together, in a child that learns the road once), up to --children at once. What
// each child reports is summed as it ends; a child that ended early (a finding, a crash) leaves
// the rest of its seeds to a new child, and a new finding is cut to its shortest script and saved.
#pragma once
#include <functional>

#include "sim/ExploreOptions.h"
#include "sim/ExploreSummary.h"

namespace nvx::sim {

// Walks every seed the options name, in a temporary folder of the children's files (gone after);
// 2 when a child could not set a walk up, else then's status, given the run's tally and its real
// time so far.
int superviseWalks(const ExploreOptions& options,
                   const std::function<int(const RunTally& tally, double seconds)>& then);

}  // namespace nvx::sim
