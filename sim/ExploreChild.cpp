#include "sim/ExploreChild.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "client/ClientMain.h"
#include "core/shell/ScreenRegistry.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "sim/ExploreReport.h"
#include "sim/Explorer.h"
#include "sim/FormsCompleted.h"
#include "sim/RefusalLedger.h"
#include "sim/RoadRefusals.h"
#include "sim/ScreensInFront.h"
#include "sim/SimStandins.h"
#include "sim/Simulator.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace nvx::sim {
namespace {

namespace fs = std::filesystem;

// As the client dies of an exception no one caught on the main thread, says which screen was in
// front before the runtime names the exception: the crash's finding names both (crashDetail).
void sayTheScreenAsItEnds() {
  static std::terminate_handler runtimes = nullptr;
  static std::atomic<bool> installed{false};
  if (installed.exchange(true)) return;
  runtimes = std::set_terminate([] {
    static std::atomic<bool> said{false};
    if (!said.exchange(true) && platform::RunLoop::main().isMainThread()) {
      try {
        std::cerr << endedOnLine(screenInFront()) << std::endl;
      } catch (...) {
      }
    }
    if (runtimes) runtimes();
    std::abort();
  });
}

// A stream that keeps nothing: the walk needs no printed screens.
class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c == EOF ? 0 : c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// The registered screens and those seen, one a line ("registered X", "reached X"), and the road
// the walk started on with the screens it promises ("road R", "promised X") and where it stopped
// early, if it did, added to the file (a child walking several seeds adds each walk's after its
// "walk N"). A road that stopped early adds "stops <N><TAB><line><TAB><why>".
void writeReach(const std::string& path, const ScreensSeen& seen, const Road* road = nullptr,
                const std::optional<Explorer::RoadStop>& stop = std::nullopt) {
  std::ofstream out(path, std::ios::app);
  for (const auto& name : ScreenRegistry::shared().names()) out << reachLine(ReachTag::Registered, name) << "\n";
  // A walk that began by presenting a closed screen shows what no user reaches this way.
  const ReachTag shown = road && isPresentWalk(*road) ? ReachTag::Presented : ReachTag::Reached;
  for (const auto& name : seen.names()) out << reachLine(shown, name) << "\n";
  // A screen a script's `present` pushed (and what was shown over it) no user reaches either.
  for (const auto& name : seen.presented()) out << reachLine(ReachTag::Presented, name) << "\n";
  if (!road) return;
  out << reachLine(ReachTag::Road, road->name) << "\n";
  for (const auto& name : road->reaches) out << reachLine(ReachTag::Promised, name) << "\n";
  if (stop) out << roadStopLine(stop->number, stop->line, stop->why) << "\n";
}

// Whether LeakSanitizer finds memory no one holds now (its report on standard error). A walk ends
// with its client reset, so what it lost shows before the next walk begins; false in a build
// without the sanitizer.
bool leaksNow() {
#if defined(__SANITIZE_ADDRESS__)
  return __lsan_do_recoverable_leak_check() != 0;
#else
  return false;
#endif
}

}  // namespace

WalkStandins::WalkStandins() = default;

WalkStandins::~WalkStandins() = default;

SimStandins* WalkStandins::next() {
  if (standins_ && standins_->reset()) return standins_.get();
  standins_.reset();
  auto fresh = std::make_unique<SimStandins>();
  if (auto started = fresh->start(); !started) {
    std::cerr << "nvx-sim: " << started.message() << "\n";
    return nullptr;
  }
  standins_ = std::move(fresh);
  return standins_.get();
}

int withExploreClient(std::ostream& out, const std::function<int(Simulator&, SimStandins&)>& fn) {
  WalkStandins own;
  return withExploreClient(out, own, fn);
}

int withExploreClient(std::ostream& out, WalkStandins& walkStandins,
                      const std::function<int(Simulator&, SimStandins&)>& fn) {
  platform::installClock(std::make_shared<platform::VirtualClock>());
  const platform::Path home = platform::Sandbox::makeTempRoot("nvx-explore-");
  platform::Sandbox::init(home);
  int status = 2;
  if (SimStandins* standins = walkStandins.next()) {
    {
      Simulator simulator(out, standins);
      simulator.startClientOnFirstAction([home] { startClient(home); });
      status = fn(simulator, *standins);
    }
    standins->clientEnded();
  }
  platform::Process::current().reset(platform::ResetKind::Restart);
  std::error_code ec;
  fs::remove_all(home, ec);
  return status;
}

int exploreSeeds(const SeedRun& run, const std::string& tracePath, const std::string& reachPath) {
  sayTheScreenAsItEnds();
  NullBuffer nothing;
  std::ostream quiet(&nothing);
  std::ofstream trace(tracePath);
  const auto started = std::chrono::steady_clock::now();
  const auto elapsed = [](std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
  };
  const auto toReach = [&](const std::string& line) { std::ofstream(reachPath, std::ios::app) << line << "\n"; };
  // The roads whose pairs this process refuses, each learnt once: by its learning seed's own walk,
  // or (a process that begins among its pairs) on a client of its own.
  WalkStandins standins;
  PairWalks pairWalks([&](const PairWalks::Client& fn) { return withExploreClient(quiet, standins, fn); }, run.steps);
  for (uint64_t i = 0; i < run.count; ++i) {
    if (run.seconds > 0 && elapsed(started) >= run.seconds) break;
    const uint64_t seed = run.first + i * run.every;
    const auto walkStarted = std::chrono::steady_clock::now();
    // A seed of a road to a money form: its learning walk, or a pair's walk (the learnt lines to
    // the refusal, the refused step, a few steps past it); a pair whose request the learning did
    // not send walks nothing.
    const auto roadSeed = run.road ? std::nullopt : roadSeedInTurn(seed);
    // (A pair's walk whose road's learning failed, or did not send its request, walks nothing and
    // writes no reach: the learning's own fault names the cause once.)
    int learningStatus = 0;
    const auto walk = pairWalks.walkOfSeed(seed, roadSeed, run.road, run.steps, learningStatus);
    if (learningStatus != 0) return learningStatus;
    if (!walk) {
      std::cout << walkedLine({seed, 0, elapsed(walkStarted)}) << std::endl;
      continue;
    }
    const Road* road = walk->road();
    const int walkSteps = walk->steps();
    trace << traceSeedLine(seed) << std::endl;
    int steps = 0;
    toReach(reachLine(ReachTag::Walk, std::to_string(seed)));
    const int status = withExploreClient(quiet, standins, [&](Simulator& simulator, SimStandins& walkStandins) {
      Explorer explorer(simulator, walkStandins, walk->explorerSeed(), road);
      if (walk->pair) explorer.takeWayOfDoubt(walk->pair->wayPick, walk->pair->wayOut);
      explorer.hearWaysOfDoubt([&](const Explorer::DoubtWay& way) { toReach(doubtLine({way.page, way.taken, way.ways})); });
      // The money forms the walk completes, each as it happens (a crash keeps those before it).
      FormsWatch forms(toReach);
      // The refusals a pair's walk set up that its requests carried, each as it happens.
      RefusalLedger refusals(toReach);
      const auto hear = [&](const StepRecord& record) {
        forms.noteRecord(record);
        if (walk->pair) refusals.noteStep(record);
      };
      // A refused line is written over by what stands for it (longer than the line, so nothing
      // of it is left).
      std::streampos lastLine = trace.tellp();
      const auto each = [&](const std::string& line) {
        const auto front = screensInFront();
        forms.noteStep(front, line);
        trace << traceScreenLine(front) << "\n";
        lastLine = trace.tellp();
        trace << line << std::endl;
      };
      const auto refused = [&](const std::vector<std::string>& instead) {
        trace.seekp(lastLine);
        for (const auto& line : instead) trace << line << "\n";
        trace.flush();
      };
      std::optional<Finding> finding;
      if (walk->learning()) {
        auto learnt = learnRoad(explorer, walkSteps, each, refused, hear);
        for (const auto& sent : learnt.requests) toReach(RefusalLedger::sentLine(sent.request, sent.roadLines));
        finding = explorer.finding();
        pairWalks.keep(*road, std::move(learnt));
      } else {
        explorer.hearRecords(hear);
        finding = explorer.walk(walkSteps, each, refused);
      }
      steps = explorer.stepsTaken();
      writeReach(reachPath, explorer.seen(), explorer.road(), explorer.roadStop());
      if (finding) {
        std::cout << findingLine(*finding) << std::endl;
        return 3;
      }
      return 0;
    });
    if (status != 0) return status;
    if (leaksNow()) {
      std::cerr.flush();
      std::_Exit(kLeakStatus);
    }
    std::cout << walkedLine({seed, steps, elapsed(walkStarted)}) << std::endl;
  }
  return 0;
}

int checkOne(const std::string& path, const std::string& tracePath, const std::string& reachPath, bool verbose,
             bool goOn, const std::string& reader) {
  auto text = readScript(path);
  if (!text) {
    std::cerr << "nvx-sim: " << text.error() << "\n";
    return 2;
  }
  const auto lines = scriptLines(*text);
  sayTheScreenAsItEnds();
  NullBuffer nothing;
  std::ostream quiet(&nothing);
  return withExploreClient(verbose ? std::cout : quiet, [&](Simulator& simulator, SimStandins& standins) {
    if (!reader.empty()) {
      if (!standins.hasReader(reader)) {
        std::cerr << kNoReaderSaid << reader << "\n";
        return 2;
      }
      simulator.setReader(reader, standins.readerName(reader));
    }
    std::ofstream trace;
    if (!tracePath.empty()) trace.open(tracePath);
    ScreensSeen seen;
    std::optional<ExploreChecks::Stop> stopped;
    const auto finding = ExploreChecks::replay(simulator, standins, lines, [&](const std::string& line) {
      seen.note();
      if (!trace.is_open()) return;
      const auto front = screensInFront();
      trace << traceScreenLine(front) << "\n" << line << std::endl;
    }, &stopped, goOn);
    seen.note();
    if (!reachPath.empty()) writeReach(reachPath, seen);
    if (stopped) std::cout << stoppedLine(*stopped) << std::endl;
    if (finding) {
      std::cout << findingLine(*finding) << std::endl;
      return 3;
    }
    return stopped ? kStoppedStatus : 0;
  });
}

}  // namespace nvx::sim
