// What an explorer run was asked for on its command line (sim/ExploreCommand.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace nvx::sim {

struct ExploreOptions {
  uint64_t firstSeed = 1;
  uint64_t lastSeed = 1;
  uint64_t every = 1;
  uint64_t seedsAProcess = 1;
  bool inTurn = false;        // every seed in turn (--seeds-in-turn): the list is judged whole
  size_t children = 1;        // child processes walking at once
  bool learning = false;      // learn what the roads send (--learn-roads)
  std::string learnRoads;     // ... into this file ("": the checkout's list)
  double seconds = 0;   // 0: walk every seed
  int steps = 300;
  std::string findings = "explorer-findings";
  std::vector<std::string> known;
  double minReach = 0;
  double minOpenReach = 0;
  double minWalked = 0;
  double minimizeSeconds = 120;
  std::string road;   // the road every seed starts on (else the seed chooses)
};

}  // namespace nvx::sim
