// planted-walk PLANT --script FILE: the script replayed with the explorer's checks, the plant in place.
// planted-walk PLANT FIRST LAST STEPS [--its-road]: the explorer's walks of the seeds FIRST to LAST
// (with --its-road only those that start in turn on a road to the plant: Plant::walkedBy), or
// planted-walk PLANT --seeds S1,S2,... STEPS: the walks of those seeds in that order; STEPS steps
// each, one after another in this process, each with a fresh client in whose screen registry the
// planted copy of a screen (sim/testing/PlantedForms.h) stands in place of the
// real one. Test-only: PlantedFormsTest runs it and judges how it ends, as the explorer's
// supervisor judges its walks.
// Prints "walk N" before each walk and each line as the walk takes it; a finding of the checks is
// printed ("finding<TAB>kind<TAB>screen<TAB>detail") and ends it with status 3 when it is the
// plant's (Plant::isItsFinding), else ("other finding...") only its walk; a crash ends it
// by itself; 0 when no walk found the plant's.
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <streambuf>
#include <sstream>
#include <string>
#include <vector>

#include "sim/ExploreCommand.h"
#include "sim/Explorer.h"
#include "sim/RoadRefusals.h"
#include "sim/SimStandins.h"
#include "sim/Simulator.h"
#include "sim/testing/PlantedJudgements.h"
#include "sim/testing/PlantedRetype.h"

namespace {

class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c == EOF ? 0 : c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

bool number(const char* text, uint64_t& value) {
  const char* end = text + std::strlen(text);
  auto [ptr, ec] = std::from_chars(text, end, value);
  return ec == std::errc() && ptr == end;
}

}  // namespace

// A script replayed with the explorer's checks, the plant in place: what driving the planted form
// by hand finds (status 3 and the finding printed; a crash ends the process by itself).
int replayPlanted(const nvx::sim::testing::Plant& plant, const std::string& path) {
  using namespace nvx::sim;
  auto text = readScript(path);
  if (!text) {
    std::cerr << text.error() << "\n";
    return 2;
  }
  std::vector<std::string> lines;
  std::istringstream in(*text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  }
  NullBuffer nothing;
  std::ostream quiet(&nothing);
  return withExploreClient(quiet, [&](Simulator& simulator, SimStandins& standins) {
    simulator.whenClientStarts(plant.registerCopy);
    const auto finding = ExploreChecks::replay(simulator, standins, lines, [](const std::string& line) {
      std::cout << line << std::endl;
    });
    if (!finding) return 0;
    std::cout << "finding\t" << finding->kind << "\t" << finding->screen << "\t" << finding->detail << std::endl;
    return 3;
  });
}

int main(int argc, char** argv) {
  using namespace nvx::sim;
  if (argc == 4 && std::strcmp(argv[2], "--script") == 0) {
    const testing::Plant* plant = testing::findAnyPlant(argv[1]);
    if (!plant) return 2;
    return replayPlanted(*plant, argv[3]);
  }
  // The seeds to walk, in order.
  std::vector<uint64_t> seeds;
  uint64_t steps = 0;
  const testing::Plant* plant = nullptr;
  if (argc == 5 && std::strcmp(argv[2], "--seeds") == 0) {
    plant = testing::findAnyPlant(argv[1]);
    std::istringstream list(argv[3]);
    for (std::string item; std::getline(list, item, ',');) {
      uint64_t seed = 0;
      if (!number(item.c_str(), seed)) plant = nullptr;
      seeds.push_back(seed);
    }
    if (!number(argv[4], steps) || seeds.empty()) plant = nullptr;
  } else {
    uint64_t first = 0, last = 0;
    const bool itsRoad = argc == 6 && std::strcmp(argv[5], "--its-road") == 0;
    plant = argc == 5 || itsRoad ? testing::findAnyPlant(argv[1]) : nullptr;
    if (plant && number(argv[2], first) && number(argv[3], last) && number(argv[4], steps) && last >= first) {
      for (uint64_t seed = first; seed <= last; ++seed) {
        if (itsRoad && !testing::onItsRoad(*plant, seed)) continue;
        seeds.push_back(seed);
      }
    } else {
      plant = nullptr;
    }
  }
  if (!plant) {
    std::cerr << "usage: planted-walk PLANT FIRST LAST STEPS [--its-road] | PLANT --seeds S1,S2,... STEPS\n";
    return 2;
  }
  NullBuffer nothing;
  std::ostream quiet(&nothing);
  WalkStandins walkStandins;
  const auto onClient = [&](const PairWalks::Client& fn) {
    return withExploreClient(quiet, walkStandins, [&](Simulator& simulator, SimStandins& standins) {
      simulator.whenClientStarts(plant->registerCopy);
      return fn(simulator, standins);
    });
  };
  PairWalks pairWalks(onClient, static_cast<int>(steps));
  for (const uint64_t seed : seeds) {
    const auto roadSeed = roadSeedInTurn(seed);
    // A seed of a road walks it as the explorer does (sim/RoadRefusals.h): its
    // learning walk, or a pair's.
    int learningStatus = 0;
    const auto walk = pairWalks.walkOfSeed(seed, roadSeed, nullptr, static_cast<int>(steps), learningStatus);
    if (learningStatus != 0) return learningStatus;
    if (!walk) continue;
    std::cout << "walk " << seed << std::endl;
    const int status = onClient([&](Simulator& simulator, SimStandins& standins) {
      const Road* road = walk->road();
      Explorer explorer(simulator, standins, walk->explorerSeed(), road);
      // A pair's walk leaves a page of doubt by the way its refusal picks, as the CI walk's does.
      if (walk->pair) explorer.takeWayOfDoubt(walk->pair->wayPick, walk->pair->wayOut);
      const int walkSteps = walk->steps();
      const auto each = [](const std::string& line) {
        const auto front = screensInFront();
        std::cout << "# on " << (front.empty() ? std::string("(none)") : front.back()) << "\n" << line << std::endl;
      };
      std::optional<Finding> finding;
      if (walk->learning()) {
        pairWalks.keep(*road, learnRoad(explorer, walkSteps, each));
        finding = explorer.finding();
      } else {
        finding = explorer.walk(walkSteps, each);
      }
      if (!finding) return 0;
      // Another fault than the plant's (one the explorer knows already) ends only its walk.
      const bool planted = plant->isItsFinding(finding->kind, finding->screen, finding->detail);
      std::cout << (planted ? "finding\t" : "other finding\t") << finding->kind << "\t" << finding->screen << "\t"
                << finding->detail << std::endl;
      return planted ? 3 : 0;
    });
    if (status != 0) return status;
  }
  return 0;
}
