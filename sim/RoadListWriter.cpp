/*
 * Reports on the console what each road's learning walk sent, then writes the list of requests
 * only if the whole run was sound. The report comes first and covers every road, so a run that
 * writes nothing still shows which road is to blame. The result is 0 only when the file was
 * written in full.
 */
#include "sim/RoadListWriter.h"

#include <filesystem>
#include <fstream>
#include <iostream>

#include "sim/Explorer.h"
#include "sim/RoadRefusals.h"
#include "sim/RoadRequests.h"
#include "sim/SimFiles.h"

namespace nvx::sim {

namespace fs = std::filesystem;

int learnRoads(const ExploreOptions& options, const RunTally& tally, double seconds) {
  const RoadRequests list = tally.refusals.learnt(sharedRoadLines);
  size_t requests = 0;
  for (const auto& road : list.roads) requests += road.requests.size();
  std::vector<std::string> unlearnt;
  // Goes by the explorer's roads and not by the list's, so that a road missing from the list is
  // noticed.
  for (const Road& road : explorerRoads()) {
    const RoadList* learnt = list.find(road.name);
    std::cout << "road " << road.name << " (seed " << learningSeed(road) << "): ";
    if (!learnt) {
      std::cout << "not learnt\n";
      unlearnt.push_back(road.name);
      continue;
    }
    std::cout << learnt->requests.size() << " requests; completes ";
    for (size_t i = 0; i < learnt->completes.size(); ++i) std::cout << (i ? ", " : "") << learnt->completes[i];
    std::cout << (learnt->completes.empty() ? "nothing\n" : "\n");
  }
  for (const auto& broken : tally.brokenRoads) std::cout << broken << "\n";
  // No name gives the checkout's own list, "/tmp/a.txt" is taken as it stands, and "a.txt" is
  // placed in the checkout.
  const fs::path path = options.learnRoads.empty() ? roadRequestsPath()
                        : fs::path(options.learnRoads).is_absolute() ? fs::path(options.learnRoads)
                                                                     : checkoutPath(options.learnRoads);
  if (tally.newFindings > 0 || !tally.byKind.empty() || !tally.brokenRoads.empty() || !unlearnt.empty()) {
    std::cout << "wrote nothing to " << path.string() << ": ";
    if (!unlearnt.empty()) std::cout << unlearnt.size() << " roads not learnt; ";
    std::cout << "a learning walk found a fault or its road stopped early (above): what it sends is not known"
              << std::endl;
    return 1;
  }
  // Opening empties the file, so this must stay below the check that can still refuse.
  std::ofstream out(path);
  writeRoadRequests(out, list);
  // Closed before the test, as buffered text may fail to reach the disk only now.
  out.close();
  if (!out) {
    std::cout << "cannot write " << path.string() << std::endl;
    return 1;
  }
  std::cout << "wrote " << path.string() << ": " << list.roads.size() << " roads, " << requests
            << " requests, from " << tally.seedsWalked << " learning walks in " << static_cast<long>(seconds) << " s"
            << std::endl;
  return 0;
}

}  // namespace nvx::sim
