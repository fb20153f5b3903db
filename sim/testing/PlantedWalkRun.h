// Test-only: running the planted-walk program (sim/testing/PlantedWalkMain.cpp) from a test, and
// the walk of the CI budget over a plant's roads until two seeds find its fault; shared by the
// planted tests (sim/PlantedFormsTest.cpp, sim/PlantedRetypeTest.cpp).
#pragma once
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Sandbox.h"
#include "sim/RoadRefusals.h"
#include "sim/testing/PlantedForms.h"

namespace nvx::sim::testing::walk {

namespace fs = std::filesystem;

inline constexpr int kFirstSeed = 1;
// The CI walk's last seed (ExplorerSeeds walks every seed in turn).
inline const int kLastSeed = static_cast<int>(lastSeedInTurn());
inline constexpr int kSteps = 150;

inline fs::path plantedWalkProgram() {
  std::error_code ec;
  return fs::read_symlink("/proc/self/exe", ec).parent_path() / "planted-walk";
}

struct WalkEnd {
  int status = 0;       // the exit status; 128 + the signal of one that died of it
  std::string out;      // the seeds and lines walked, the finding
  std::string err;
};

inline WalkEnd runProgram(const fs::path& program, const std::string& arguments) {
  const fs::path out = platform::Sandbox::root() / "planted-out.txt";
  const fs::path err = platform::Sandbox::root() / "planted-err.txt";
  const std::string command = program.string() + " " + arguments + " > " + out.string() + " 2> " + err.string();
  const int status = std::system(command.c_str());
  const auto read = [](const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), read(out), read(err)};
}

// The seed of the last walk the output began ("walk N" on a line), and that walk's lines.
inline std::pair<int, std::string> lastWalk(const std::string& out) {
  const std::string text = "\n" + out;
  const auto at = text.rfind("\nwalk ");
  if (at == std::string::npos) return {0, {}};
  return {std::atoi(text.c_str() + at + 6), text.substr(at + 1)};
}

// The seeds of the CI budget that start in turn on a road to the plant (Plant::walkedBy: its form's
// first walk, the once-more walk and each of its pairs to refuse), in the order they are walked for
// it. A fault of how a refusal is told is met on the walks that refuse a request at its screen:
// those come first (each after its road's learning walk), then the rest in turn; a crash of a
// form's flow is met in turn. The CI walk walks every one of them, each on its own
// (a pair's walk is its learnt road's, whatever was walked before it), so any two that find the
// fault show that the CI walk finds it; walking the likely ones first spares walking the others.
inline std::vector<uint64_t> seedsToWalk(const Plant& plant) {
  std::vector<uint64_t> likely, rest;
  for (int seed = kFirstSeed; seed <= kLastSeed; ++seed) {
    if (!onItsRoad(plant, static_cast<uint64_t>(seed))) continue;
    if (plant.kind == "crash" || !refusesAtItsScreen(plant, static_cast<uint64_t>(seed))) {
      rest.push_back(static_cast<uint64_t>(seed));
      continue;
    }
    // Its road's learning walk before it, as in the CI walk: what that walk meets is its seed's.
    const uint64_t learning = learningSeed(*roadSeedInTurn(static_cast<uint64_t>(seed))->road);
    if (learning != 0 && std::find(likely.begin(), likely.end(), learning) == likely.end()) {
      likely.push_back(learning);
      std::erase(rest, learning);
    }
    likely.push_back(static_cast<uint64_t>(seed));
  }
  likely.insert(likely.end(), rest.begin(), rest.end());
  return likely;
}

// Those seeds walked in that order until two find the plant's fault; those that did, in foundBy. A
// crash that is not the plant's (a fault the explorer knows) ends its walk's process: the walks go
// on from the next seed.
inline void walkUntilFoundTwice(const Plant& plant, std::vector<int>& foundBy) {
  const std::vector<uint64_t> seeds = seedsToWalk(plant);
  for (size_t at = 0; at < seeds.size() && foundBy.size() < 2;) {
    std::string list;
    for (size_t i = at; i < seeds.size(); ++i) list += (i == at ? "" : ",") + std::to_string(seeds[i]);
    const WalkEnd end = runProgram(plantedWalkProgram(), plant.name + " --seeds " + list + " " + std::to_string(kSteps));
    const auto [seed, walk] = lastWalk(end.out);
    if (end.status == 0) break;
    const auto walked = std::find(seeds.begin() + static_cast<std::ptrdiff_t>(at), seeds.end(), static_cast<uint64_t>(seed));
    ASSERT_NE(walked, seeds.end()) << "the planted walk did not start (status " << end.status << "):\n" << end.err;
    if (plant.kind == "crash" && end.status != 3 && end.err.find(kPlantedCrashNote) != std::string::npos) {
      foundBy.push_back(seed);
    } else if (end.status == 3) {
      ASSERT_NE(plant.kind, "crash") << "the walk ended on a finding instead of the planted crash:\n" << walk;
      const auto found = walk.find("\nfinding\t");
      ASSERT_NE(found, std::string::npos) << walk;
      const auto kind = walk.substr(found + 9, walk.find('\t', found + 9) - found - 9);
      EXPECT_TRUE(plant.brings(kind)) << walk;
      EXPECT_NE(walk.find("finding\t" + kind + "\t" + plant.screen + "\t", found), std::string::npos) << walk;
      EXPECT_NE(walk.find(plant.says, found), std::string::npos) << walk;
      foundBy.push_back(seed);
    }
    at = static_cast<size_t>(walked - seeds.begin()) + 1;
  }
}

}  // namespace nvx::sim::testing::walk
