/*
 * Turns the command line of the simulator's exploring commands into options and hands them to the
 * code that does the work. One loop reads every argument after the command's name into a shared
 * set of options, whichever command was given; a road's name is then looked up, and only after
 * that is the command chosen. Arguments that can't be used end in the usage text and status 2
 * before any walk or replay begins. The child commands run their work in this process, and a plain
 * exploration is what remains when no other command matches.
 */
#include "sim/ExploreCommand.h"

#include <charconv>
#include <cstring>
#include <iostream>
#include <string>

#include "sim/ExploreChild.h"
#include "sim/ExploreMinimiser.h"
#include "sim/ExploreOptions.h"
#include "sim/ExploreProcess.h"
#include "sim/ExploreSummary.h"
#include "sim/ExploreSupervisor.h"
#include "sim/Explorer.h"
#include "sim/RoadListWriter.h"
#include "sim/RoadRefusals.h"

namespace nvx::sim {
namespace {

// The supervisor is given the last step as a function, which receives the tally and the seconds:
// the same walks end either in learnt roads or in a summary.
int explore(const ExploreOptions& options) {
  return superviseWalks(options, [&](const RunTally& tally, double seconds) {
    return options.learning ? learnRoads(options, tally, seconds) : summarize(options, tally, seconds);
  });
}

// True only when the whole text is one unsigned decimal: "12" passes, while "", "-3", "12x" and a
// number too large for 64 bits fail. value may have been written even when the answer is false
// ("12x" leaves 12), so read it only after true.
bool number(const char* text, uint64_t& value) {
  const char* end = text + std::strlen(text);
  auto [ptr, ec] = std::from_chars(text, end, value);
  return ec == std::errc() && ptr == end;
}

int usage() {
  std::cerr << "usage: nvx-sim --explore [--seed N | --seeds A-B | --seeds-in-turn] [--every N] [--seeds-a-process N] [--seconds S]\n"
               "                         [--steps K] [--road NAME] [--findings DIR] [--known DIR]... [--min-reach PERCENT] [--min-open-reach PERCENT]\n"
               "                         [--min-walked PERCENT] [--children N] [--minimize-seconds S]\n"
               "       nvx-sim --explore --learn-roads [FILE] [--steps K] [--children N]\n"
               "       nvx-sim --check SCRIPT [--reader MODEL] [--verbose]\n"
               "       nvx-sim --minimize SCRIPT [--reader MODEL] [--findings DIR] [--minimize-seconds S]\n";
  return 2;
}

}  // namespace

// A command added here needs its own branch in exploreMain too, or it runs as a plain exploration.
bool isExploreCommand(const char* argument) {
  const std::string_view a(argument);
  return a == "--explore" || a == "--explore-one" || a == "--check" || a == "--check-one" || a == "--minimize";
}

// Reads argv[1] unchecked, so the caller must have made sure that a command is there.
int exploreMain(int argc, char** argv) {
  const std::string command = argv[1];
  ExploreOptions options;
  std::string script, trace, reach, reader;
  bool verbose = false;
  bool goOn = false;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    uint64_t value = 0;
    // number() moves i on even when it refuses the value. That does no harm, because arg still
    // holds the option's name: it matches no later branch and reaches usage().
    if (arg == "--seed" && hasValue && number(argv[++i], value)) {
      options.firstSeed = options.lastSeed = value;
    } else if (arg == "--seeds" && hasValue) {
      const std::string range = argv[++i];
      const auto dash = range.find('-');
      uint64_t first = 0, last = 0;
      // "5-9" gives 5 and 9, and "7-7" one seed. "5", "5-", "-9" and "9-5" are refused, as is
      // "1-2-3", whose second part "2-3" is no whole number.
      if (dash == std::string::npos || !number(range.substr(0, dash).c_str(), first) ||
          !number(range.substr(dash + 1).c_str(), last) || last < first) {
        return usage();
      }
      options.firstSeed = first;
      options.lastSeed = last;
    } else if (arg == "--seeds-in-turn") {
      // Every seed in turn: the scripts, the entries, the roads, the closed screens, the roads to
      // the money forms once more, and each of those roads' learning walk and listed pairs.
      options.firstSeed = 1;
      options.lastSeed = lastSeedInTurn();
      options.inTurn = true;
    } else if (arg == "--every" && hasValue && number(argv[++i], value) && value > 0) {
      options.every = value;
    } else if ((arg == "--seeds-a-process" || arg == "--count") && hasValue && number(argv[++i], value) && value > 0) {
      options.seedsAProcess = value;
    } else if (arg == "--seconds" && hasValue && number(argv[++i], value) && value > 0) {
      options.seconds = static_cast<double>(value);
    } else if (arg == "--steps" && hasValue && number(argv[++i], value) && value > 0) {
      options.steps = static_cast<int>(value);
    } else if (arg == "--findings" && hasValue) {
      options.findings = argv[++i];
    } else if (arg == "--known" && hasValue) {
      options.known.push_back(argv[++i]);
    } else if (arg == "--min-reach" && hasValue && number(argv[++i], value)) {
      options.minReach = static_cast<double>(value);
    } else if (arg == "--min-open-reach" && hasValue && number(argv[++i], value)) {
      options.minOpenReach = static_cast<double>(value);
    } else if (arg == "--min-walked" && hasValue && number(argv[++i], value)) {
      options.minWalked = static_cast<double>(value);
    } else if (arg == "--children" && hasValue && number(argv[++i], value) && value > 0) {
      options.children = static_cast<size_t>(value);
    } else if (arg == "--learn-roads" && command == "--explore") {
      options.learning = true;
      // The file is optional, so the next argument is taken only when it doesn't look like an
      // option: in "--learn-roads --steps 50" the steps stay for the next turn of the loop.
      if (hasValue && argv[i + 1][0] != '-') options.learnRoads = argv[++i];
    } else if (arg == "--minimize-seconds" && hasValue && number(argv[++i], value)) {
      options.minimizeSeconds = static_cast<double>(value);
    } else if (arg == "--road" && hasValue) {
      options.road = argv[++i];
    } else if (arg == "--trace" && hasValue) {
      trace = argv[++i];
    } else if (arg == "--reach" && hasValue) {
      reach = argv[++i];
    } else if (arg == "--verbose") {
      verbose = true;
    } else if (arg == "--reader" && hasValue && (command == "--check" || command == "--check-one" || command == "--minimize")) {
      reader = argv[++i];
    } else if (arg == "--go-on" && command == "--check-one") {
      goOn = true;
    } else if ((command == "--check" || command == "--check-one" || command == "--minimize") && script.empty() &&
               arg[0] != '-') {
      // Only one script is taken; a second bare argument finds script filled and ends in usage().
      script = arg;
    } else {
      return usage();
    }
  }
  const Road* road = nullptr;
  // Looked up before any command runs, so a misspelt name stops here rather than in each child.
  if (!options.road.empty() && !(road = findRoad(options.road))) {
    std::cerr << "nvx-sim: no road " << options.road << " in sim/explorer-roads\n";
    return 2;
  }
  if (command == "--explore-one") {
    if (trace.empty() || reach.empty()) return usage();
    // The last seed isn't passed on: a child counts instead. With first 7, every 4 and a count of
    // 3 it walks seeds 7, 11 and 15.
    return exploreSeeds(
        SeedRun{options.firstSeed, options.every, options.seedsAProcess, options.steps, options.seconds, road}, trace,
        reach);
  }
  if (command == "--minimize") {
    if (script.empty()) return usage();
    return minimize(script, options.findings, options.minimizeSeconds, reader);
  }
  if (command == "--check") {
    if (script.empty()) return usage();
    return checkInChild(script, trace, reach, verbose, reader);
  }
  if (command == "--check-one") {
    if (script.empty()) return usage();
    return checkOne(script, trace, reach, verbose, goOn, reader);
  }
  return explore(options);
}

}  // namespace nvx::sim
