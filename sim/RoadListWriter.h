// --learn-roads: the list of what each road sends (sim/road-requests.txt), written
// from the roads' learning walks.
#pragma once
#include "sim/ExploreOptions.h"
#include "sim/ExploreSummary.h"

namespace nvx::sim {

// --learn-roads [FILE]: the list written from the roads' learning walks (their findings judged as
// any walk's), into FILE (a relative one of the checkout's, wherever the command runs; the
// checkout's own list without one). Nothing is written when a learning walk ended on a finding or
// a road stopped early (what it sends is not known): 1 then, each cause said once.
int learnRoads(const ExploreOptions& options, const RunTally& tally, double seconds);

}  // namespace nvx::sim
