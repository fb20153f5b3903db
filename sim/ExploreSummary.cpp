/*
 * Collects what the walks of a run left behind and decides whether the run passes. takeReach is
 * called with a child's reach file and adds to the RunTally: screens to the sets, broken roads to
 * a list, and the remaining evidence to the forms, refusals and doubts. summarize then reads the
 * finished tally without changing it, prints the figures and faults, and returns the exit status.
 * Road seeds get a second pass in takeReach, since their walks are judged by how they ended as
 * well as by their lines.
 */
#include "sim/ExploreSummary.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>

#include "sim/ExploreReport.h"
#include "sim/Explorer.h"
#include "sim/MoneyForms.h"
#include "sim/RoadRefusals.h"
#include "sim/RoadRequests.h"

namespace nvx::sim {
namespace {

namespace fs = std::filesystem;

// Every road of sim/explorer-roads, by name with the money form it ends on ("" for none).
std::vector<std::pair<std::string, std::string>> listedRoads() {
  std::vector<std::pair<std::string, std::string>> roads;
  for (const Road& road : explorerRoads()) roads.emplace_back(road.name, road.form);
  return roads;
}

}  // namespace

// Cuts to one decimal and does not round: 87.56 becomes 875, then "87" and "5", so a share just
// below a limit is not shown as having met it.
std::string tenths(double value) { return std::to_string(static_cast<long>(value * 10) / 10) + "." + std::to_string(static_cast<long>(value * 10) % 10); }

// finished holds the seeds whose walks came to their end, and ended the one the process ended on,
// if any. Sets and lists only grow, so calls for several children add up.
void RunTally::takeReach(const fs::path& reach, const std::set<uint64_t>& finished, std::optional<uint64_t> ended,
                         bool roadSeeds, bool crashed) {
  uint64_t walkOfReach = 0;
  std::string road;
  std::set<std::string> walkReached;
  std::vector<std::string> promised;
  std::string stopped;   // where the road stopped early
  std::map<uint64_t, std::vector<std::string>> walkLines;
  // Judges the walk read so far, so it has to run before the next walk's heading clears the state.
  // Ahead of the first heading both stopped and promised are empty, and it adds nothing.
  const auto judgeRoad = [&] {
    // A walk cut off midway may not have come to its promised screens yet, so their absence says
    // nothing of the road.
    if (!finished.count(walkOfReach)) return;
    // A road that stops early shows what its lines before did: one fault, not a screen each.
    if (!stopped.empty()) {
      brokenRoads.push_back(stopped);
      return;
    }
    for (const auto& name : promised) {
      if (!walkReached.count(name)) {
        brokenRoads.push_back("road " + road + " (seed " + std::to_string(walkOfReach) + ") no longer shows " + name);
      }
    }
  };
  std::ifstream reachIn(reach);
  for (std::string line; std::getline(reachIn, line);) {
    const auto said = parseReachLine(line);
    if (said && said->tag == ReachTag::Walk) {
      judgeRoad();
      walkOfReach = std::stoull(said->value);
      road.clear();
      walkReached.clear();
      promised.clear();
      stopped.clear();
      // Skipping the rest keeps headings out of walkLines, so a seed has an entry there only if
      // its walk wrote something more.
      continue;
    }
    if (said) {
      switch (said->tag) {
        case ReachTag::Registered:
          registered.insert(said->value);
          break;
        case ReachTag::Reached:
          reached.insert(said->value);
          walkReached.insert(said->value);
          break;
        case ReachTag::Presented:
          presented.insert(said->value);
          // A presented screen keeps a road's promise as a reached one does, but the tally holds
          // the two apart for the summary.
          walkReached.insert(said->value);
          break;
        case ReachTag::Road:
          road = said->value;
          break;
        case ReachTag::Promised:
          promised.push_back(said->value);
          break;
        case ReachTag::Stops: {
          const auto stop = parseRoadStop(said->value);
          // The road's name comes from its own line, which therefore has to stand before this one
          // in the walk.
          stopped = "road " + road + " (seed " + std::to_string(walkOfReach) + ") stops early at its line " +
                    stop.number + ", `" + stop.line + "`: " + stop.why;
          break;
        }
        default:
          break;
      }
    }
    // Lines without a known tag come here too; forms and the road pass below pick out what
    // concerns them.
    forms.take(line);
    walkLines[walkOfReach].push_back(line);
  }
  // No heading follows the last walk, so it is judged here.
  judgeRoad();
  if (!roadSeeds) return;
  std::set<uint64_t> walked = finished;
  if (ended) walked.insert(*ended);
  for (const uint64_t seed : walked) {
    const auto roadSeed = roadSeedInTurn(seed);
    if (!roadSeed) continue;
    // The walk its process ended on (a crash): whatever it wrote, its refusal went untold.
    const bool endedOnIt = crashed && ended && seed == *ended && !finished.count(seed);
    // A pair that walked nothing (its road's learning failed, or did not send the request):
    // the learning's fault says why, once for the road.
    if (roadSeed->pair && !walkLines.count(seed) && !endedOnIt) continue;
    // Indexing creates an empty list for a walk that wrote nothing, so the count test above has to
    // come first.
    const auto& lines = walkLines[seed];
    const bool sound = finished.count(seed) > 0;
    if (roadSeed->pair) {
      refusals.takePair(roadSeed->road->name, *roadSeed->pair, seed, sound, lines, endedOnIt);
      // The way's name is found by the pair's index in listedPairs, and at throws if the index is
      // outside that list.
      if (const RoadList* listed = roadRequests().find(roadSeed->road->name)) {
        doubts.take(roadSeed->road->name, requestWayName(*listed, listedPairs(*roadSeed->road).at(*roadSeed->pair)), lines);
      }
    } else {
      refusals.takeLearning(roadSeed->road->name, seed, sound, lines);
    }
  }
}

// Counts the equal lines at the start of two roads and stops at the end of the shorter: a, b, c
// against a, b, d, e gives 2. An unknown road shares 0.
size_t sharedRoadLines(const std::string& road, const std::string& other) {
  const Road* a = findRoad(road);
  const Road* b = findRoad(other);
  if (!a || !b) return 0;
  const auto [at, _] = std::mismatch(a->lines.begin(), a->lines.end(), b->lines.begin(), b->lines.end());
  return static_cast<size_t>(at - a->lines.begin());
}

// Returns 0 for a pass and 1 for a failure. The figures and faults are all printed before the
// first return, so a failing run still shows its whole state.
int summarize(const ExploreOptions& options, const RunTally& tally, double totalSeconds) {
  const auto reasons = unreachedReasons();
  Reach all{tally.registered, tally.reached, {}, tally.presented};
  for (const auto& [name, closed] : closedScreens()) all.closed.insert(name);
  // The time is held to at least 0.001 s, so a run that took none does not divide by zero; 1200
  // steps in 60 s print as 20 steps/s.
  std::cout << "steps: " << tally.totalSteps << " in " << static_cast<long>(totalSeconds) << " s ("
            << static_cast<int>(tally.totalSteps / std::max(totalSeconds, 0.001)) << " steps/s) over "
            << tally.seedsWalked << " seeds\n";
  std::cout << "reach: " << (tally.registered.size() - all.unreached().size()) << " of " << tally.registered.size()
            << " registered screens (" << tenths(all.percent()) << " %); " << all.openReached() << " of the "
            << all.openCount() << " a user can open (" << tenths(all.openPercent()) << " %); " << all.walked()
            << " walked, the closed ones presented (" << tenths(all.walkedPercent()) << " %)\n";
  for (const auto& name : all.unreached()) {
    auto it = reasons.find(name);
    std::cout << (tally.presented.count(name) ? "  reached only when presented: " : "  never reached: ") << name
              << (it == reasons.end() ? "" : ": " + it->second) << "\n";
  }
  for (const auto& name : all.unregistered()) std::cout << "  reached, not registered: " << name << "\n";
  const auto uncompleted = uncompletedReasons();
  for (const auto& line : tally.forms.summary(uncompleted)) std::cout << line << "\n";
  const auto unrefusable = unrefusableReasons();
  const auto judged = tally.refusals.judge(roadRequests(), unrefusable, sharedRoadLines);
  for (const auto& line : judged.summary) std::cout << line << "\n";
  // A run with a time limit, or without every seed in turn, may not have got to some roads or
  // forms, so what is missing counts against whole runs only.
  const bool whole = options.inTurn && options.seconds == 0;
  const auto doubted = tally.doubts.judge(doubtWays(), whole);
  for (const auto& line : doubted.summary) std::cout << line << "\n";
  std::cout << "findings:";
  if (tally.byKind.empty()) std::cout << " none";
  for (const auto& [kind, count] : tally.byKind) std::cout << " " << kind << " " << count;
  std::cout << " (" << tally.newFindings << " new)" << std::endl;
  for (const auto& broken : tally.brokenRoads) std::cout << broken << "\n";
  // What fails the run besides: the roads' requests against their list, and, when every seed in
  // turn was walked (with no time limit), the list as a whole and every money form a user can open completed and
  // confirmed again (only a closed one has a reason not to be).
  std::vector<std::string> faults = judged.faults;
  faults.insert(faults.end(), doubted.faults.begin(), doubted.faults.end());
  if (whole) {
    for (auto& fault : listFaults(roadRequests(), listedRoads(), unrefusable, tally.registered)) faults.push_back(fault);
    std::set<std::string> closed;
    for (const auto& [form, why] : closedForms()) closed.insert(form->name);
    for (const auto& form : moneyForms()) {
      if (closed.count(form.name)) continue;
      // A form gets one fault at most: while no walk has completed it, the missing second
      // confirmation is not listed as well.
      if (!tally.forms.completed.count(form.name)) {
        faults.push_back("money form " + form.name + ": no walk completed it");
      } else if (!tally.forms.again.count(form.name)) {
        faults.push_back("money form " + form.name + ": no walk confirmed it again");
      }
    }
  }
  for (const auto& fault : faults) std::cout << "fails: " << fault << "\n";
  // Findings, broken roads and faults fail the run before the limits are looked at. Of the limits,
  // only the first one missed is printed, and a share equal to its limit passes.
  if (tally.newFindings > 0 || !tally.brokenRoads.empty() || !faults.empty()) return 1;
  if (all.percent() < options.minReach) {
    std::cout << "reach below " << options.minReach << " %" << std::endl;
    return 1;
  }
  if (all.openPercent() < options.minOpenReach) {
    std::cout << "reach of the screens a user can open below " << options.minOpenReach << " %" << std::endl;
    return 1;
  }
  if (all.walkedPercent() < options.minWalked) {
    std::cout << "screens walked, the presented ones included, below " << options.minWalked << " %" << std::endl;
    return 1;
  }
  return 0;
}

}  // namespace nvx::sim
