#include "sim/ExploreSupervisor.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Cores.h"
#include "platform/foundation/Sandbox.h"
#include "sim/ExploreMinimiser.h"
#include "sim/ExploreProcess.h"
#include "sim/ExploreReport.h"
#include "sim/Explorer.h"
#include "sim/RoadRefusals.h"

namespace nvx::sim {
namespace {

namespace fs = std::filesystem;

// The signatures of the open findings saved in the folders ("kind screen"), with their files.
std::map<std::string, std::string> knownFindings(const std::vector<std::string>& folders) {
  std::map<std::string, std::string> known;
  for (const auto& folder : folders) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
      if (entry.path().extension() != ".txt") continue;
      // Only a finding still open is known: one met again after its mend is a fault come back, or
      // another of the same kind on the same screen, and is reported as new.
      const auto saved = readSavedFinding(entry.path().string());
      if (!saved || !saved->open) continue;
      known[saved->signature()] = entry.path().filename().string();
    }
  }
  return known;
}

// The seeds a run walks, in order: from the first to the last, every apart; for --learn-roads the
// learning seed of each road.
class SeedList {
 public:
  explicit SeedList(const ExploreOptions& options) : first_(options.firstSeed), every_(options.every) {
    if (options.learning) {
      for (const Road& road : explorerRoads()) listed_.push_back(learningSeed(road));
      size_ = listed_.size();
    } else {
      size_ = static_cast<size_t>((options.lastSeed - options.firstSeed) / options.every + 1);
    }
  }
  size_t size() const { return size_; }
  uint64_t operator[](size_t at) const { return listed_.empty() ? first_ + at * every_ : listed_[at]; }
  // The seeds from at on are every apart for up to count of them (a child walks them so).
  bool even() const { return listed_.empty(); }
  uint64_t every() const { return every_; }

 private:
  uint64_t first_;
  uint64_t every_;
  std::vector<uint64_t> listed_;
  size_t size_ = 0;
};

// The children's walks: each child walks a run of consecutive seeds of the list (one road's
// learning walk and pairs together, in a child that learns the road once), up to
// options.children at once. What each child found is judged as it ends; a child that ended early
// (a finding, a crash) leaves the rest of its seeds to a new child.
class Supervisor {
 public:
  Supervisor(const ExploreOptions& options, const fs::path& work)
      : options_(options), work_(work), known_(knownFindings(options.known)), seeds_(options),
        started_(std::chrono::steady_clock::now()) {}

  // Walks every seed; 0, or 2 when a child could not set a walk up.
  int run() {
    // Each child on a core of its own, in turn over the cores this process may use: a walk's
    // threads (the client's, its HTTP thread's, the stand-ins') hand work to one another at every
    // step, and kept on one core they never wait for a wake-up from another
    // (platform/foundation/Cores.h). A child inherits the core of the thread that starts it.
    const std::vector<int> cores = platform::cores::allowed();
    std::vector<std::thread> workers;
    for (size_t i = 0; i < std::max<size_t>(1, options_.children); ++i) {
      const int core = cores.empty() ? -1 : cores[i % cores.size()];
      workers.emplace_back([this, i, core] {
        if (core >= 0) platform::cores::keepThreadOn(core);
        work(work_ / ("child" + std::to_string(i)));
      });
    }
    for (auto& worker : workers) worker.join();
    return status_;
  }
  const RunTally& tally() const { return tally_; }
  double sinceStart() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
  }

 private:
  // A run of seeds_ for one child: [at, at + count).
  struct Job {
    size_t at = 0;
    size_t count = 0;
  };

  std::optional<Job> nextJob() {
    if (status_ != 0 || (options_.seconds > 0 && sinceStart() >= options_.seconds)) return std::nullopt;
    if (!rest_.empty()) {
      const Job job = rest_.front();
      rest_.pop_front();
      return job;
    }
    if (!planned_) plan();
    if (jobs_.empty()) return std::nullopt;
    const Job job = jobs_.front();
    jobs_.pop_front();
    return job;
  }

  // The runs of seeds the children walk. With no time limit, the longest start first (the roads
  // whose learning walk and pairs share a child): started last, they ended the walk with one child
  // running and the other cores idle. With a time limit, in the seeds' order.
  void plan() {
    planned_ = true;
    for (size_t at = 0; at < seeds_.size();) {
      // A list of seeds not every apart is walked one a child.
      Job job{at, seeds_.even() ? std::min<size_t>(options_.seedsAProcess, seeds_.size() - at) : 1};
      // The seeds of one road share a child, which learns the road once.
      if (!options_.learning && options_.road.empty() && options_.every == 1) {
        if (const auto roadSeed = roadSeedInTurn(seeds_[at])) {
          const uint64_t last = learningSeed(*roadSeed->road) + listedPairs(*roadSeed->road).size();
          job.count = std::min<size_t>(last - seeds_[at] + 1, seeds_.size() - at);
        }
      }
      jobs_.push_back(job);
      at += job.count;
    }
    if (options_.seconds <= 0) {
      std::stable_sort(jobs_.begin(), jobs_.end(), [](const Job& a, const Job& b) { return a.count > b.count; });
    }
  }

  void seedLine(uint64_t seed, int steps, double seconds) {
    ++tally_.seedsWalked;
    tally_.totalSteps += steps;
    const double all = sinceStart();
    std::cout << "seed " << seed << ": " << steps << " steps in " << tenths(seconds) << " s ("
              << static_cast<int>(steps / std::max(seconds, 0.001)) << " steps/s); " << tally_.seedsWalked
              << " seeds, " << tally_.totalSteps << " steps in " << static_cast<long>(all) << " s ("
              << static_cast<int>(tally_.totalSteps / std::max(all, 0.001)) << " steps/s)";
  }

  void work(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    const fs::path trace = folder / "trace.txt";
    const fs::path reach = folder / "reach.txt";
    for (;;) {
      Job job;
      {
        std::lock_guard lock(mutex_);
        const auto next = nextJob();
        if (!next) return;
        job = *next;
      }
      fs::remove(trace, ec);
      fs::remove(reach, ec);
      const uint64_t first = seeds_[job.at];
      const uint64_t every = seeds_.every();
      std::vector<std::string> arguments{selfPath(), "--explore-one", "--seed", std::to_string(first), "--count",
                                         std::to_string(job.count), "--every", std::to_string(every), "--steps",
                                         std::to_string(options_.steps), "--trace", trace.string(), "--reach",
                                         reach.string()};
      if (!options_.road.empty()) arguments.insert(arguments.end(), {"--road", options_.road});
      if (options_.seconds > 0) {
        arguments.insert(arguments.end(), {"--seconds", std::to_string(static_cast<long>(std::max(1.0, options_.seconds - sinceStart())))});
      }
      // The seed the child walks now: the first, then the one after each it ends.
      size_t walking = job.at;
      std::set<uint64_t> finished;   // the walks that ended without a finding
      auto walkStarted = std::chrono::steady_clock::now();
      const ChildEnd end = runChild(arguments, folder, [&](const std::string& line) {
        const auto walked = parseWalkedLine(line);
        if (!walked) return;
        std::lock_guard lock(mutex_);
        finished.insert(walked->seed);
        seedLine(walked->seed, walked->steps, walked->seconds);
        std::cout << std::endl;
        ++walking;
        walkStarted = std::chrono::steady_clock::now();
      }, trace);
      std::lock_guard lock(mutex_);
      if (!end.started) {
        std::cerr << "nvx-sim: cannot start " << selfPath() << "\n";
        status_ = 2;
        return;
      }
      const bool sound = !end.signaled && end.code == 0;
      const bool roadSeeds = options_.road.empty();
      const size_t jobEnd = job.at + job.count;
      if (sound) {
        tally_.takeReach(reach, finished, std::nullopt, roadSeeds);
        continue;   // every seed walked, or the time was up before the rest began
      }
      // The walk the child ended in; one that ended badly after its last walk (a crash on the
      // way out) is judged with that walk.
      const bool afterLast = walking >= jobEnd;
      const size_t at = afterLast ? jobEnd - 1 : walking;
      const uint64_t seed = seeds_[at];
      if (afterLast) finished.erase(seed);
      // A process that died on the walk (not one that ended on a check's finding) leaves its pair untold.
      const bool crashed = end.signaled || end.stuck || (end.code != 3 && end.code != kStoppedStatus);
      tally_.takeReach(reach, finished, seed, roadSeeds, crashed);
      const std::string walk = walkOf(fileText(trace), seed);
      const auto finding = judgeChild(end, walk);
      auto lines = scriptLines(walk);
      // A child that could not set a walk up (no stand-ins, no resources beside it) fails every
      // seed alike: the run stops and says why instead of counting each seed as a crash.
      if (!end.signaled && end.code == 2 && lines.empty()) {
        std::cerr << "nvx-sim: the walk of seed " << seed << " could not start:\n" << end.err;
        status_ = 2;
        return;
      }
      if (at + 1 < jobEnd) rest_.push_front({at + 1, jobEnd - at - 1});
      if (afterLast) {
        std::cout << "seed " << seed << ": its process ended after it";
      } else {
        seedLine(seed, static_cast<int>(lines.size()),
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - walkStarted).count());
      }
      if (!finding) {
        std::cout << ", the walk's process ended with status " << end.code << std::endl;
        continue;
      }
      foundIn(*finding, lines, seed, at != job.at ? std::optional<uint64_t>(first) : std::nullopt, folder, end.err);
    }
  }

  // A finding of the walk of seed (firstOfChild: the first seed of its child, when it was not the
  // first walk there): counted, and unless known, cut to its shortest script and saved.
  void foundIn(const Finding& finding, const std::vector<std::string>& lines, uint64_t seed,
               std::optional<uint64_t> firstOfChild, const fs::path& folder, const std::string& err) {
    ++tally_.byKind[finding.kind];
    std::cout << ", found " << finding.kind << " on " << finding.screen << ": " << finding.detail;
    if (auto it = known_.find(finding.signature()); it != known_.end()) {
      std::cout << " (known: " << it->second << ")" << std::endl;
      return;
    }
    std::cout << std::endl;
    ++tally_.newFindings;
    const auto [shortest, runs, foundAlone, reachesEnd, alone] =
        cutToShortest(lines, finding, folder, options_.minimizeSeconds);
    // Its lines must find it again in a process of their own to be saved as its script: what they
    // found instead is said (a walk after others in the same process, seeds firstOfChild on, may
    // also meet what those left behind).
    if (!foundAlone && firstOfChild) {
      std::cout << "  " << alone << " (the walk came after seeds " << *firstOfChild << " to " << seed - 1
                << " in its process); not saved" << std::endl;
      // No script keeps it: the sanitizer's own report (its stacks) is all there is to chase it by.
      if (finding.kind == "sanitizer") printReport(err, finding.detail);
      return;
    }
    std::error_code ec;
    fs::create_directories(options_.findings, ec);
    const fs::path saved = fs::path(options_.findings) / fileNameOf(finding, "seed" + std::to_string(seed));
    saveFinding(saved, finding, shortest,
                "nvx-sim --explore --seed " + std::to_string(seed) + " --steps " + std::to_string(options_.steps) +
                    "; cut from " + std::to_string(lines.size()) + " to " + std::to_string(shortest.size()) +
                    " lines in " + std::to_string(runs) + " replays",
                reachesEnd);
    std::cout << "  written to " << saved.string() << " (" << shortest.size() << " lines)" << std::endl;
  }

  // The report that begins with first, as the child wrote it, indented, at most a screenful of it.
  static void printReport(const std::string& err, const std::string& first) {
    const auto at = err.find(first);
    if (at == std::string::npos) return;
    std::istringstream in(err.substr(at));
    int count = 0;
    for (std::string line; std::getline(in, line) && count < 80; ++count) std::cout << "    " << line << "\n";
    std::cout << std::flush;
  }

  const ExploreOptions& options_;
  const fs::path work_;
  const std::map<std::string, std::string> known_;
  const SeedList seeds_;
  const std::chrono::steady_clock::time_point started_;
  std::mutex mutex_;
  bool planned_ = false;
  std::deque<Job> jobs_;
  std::deque<Job> rest_;
  int status_ = 0;
  RunTally tally_;
};

}  // namespace

int superviseWalks(const ExploreOptions& options, const std::function<int(const RunTally&, double)>& then) {
  const fs::path work = platform::Sandbox::makeTempRoot("nvx-explore-run-");
  Supervisor supervisor(options, work);
  const int status = supervisor.run();
  std::error_code ec;
  fs::remove_all(work, ec);
  if (status != 0) return status;
  return then(supervisor.tally(), supervisor.sinceStart());
}

}  // namespace nvx::sim
