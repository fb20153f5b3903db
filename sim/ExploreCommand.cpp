#include "sim/ExploreCommand.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "client/ClientMain.h"
#include "core/shell/ScreenRegistry.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/Sandbox.h"
#include "sim/Explorer.h"
#include "sim/FormsCompleted.h"
#include "sim/MoneyForms.h"
#include "sim/RefusalLedger.h"
#include "sim/RoadRefusals.h"
#include "sim/RoadRequests.h"
#include "sim/SimStandins.h"
#include "sim/Simulator.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

extern char** environ;

namespace nvx::sim {
namespace {

namespace fs = std::filesystem;

// A stream that keeps nothing: the walk needs no printed screens.
class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c == EOF ? 0 : c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// Runs fn with a fresh client on the virtual clock, in a temporary home beside fresh stand-ins.
int withClient(std::ostream& out, const std::function<int(Simulator&, SimStandins&)>& fn) {
  platform::installClock(std::make_shared<platform::VirtualClock>());
  const platform::Path home = platform::Sandbox::makeTempRoot("nvx-explore-");
  platform::Sandbox::init(home);
  int status = 0;
  {
    SimStandins standins;
    if (auto started = standins.start(); !started) {
      std::cerr << "nvx-sim: " << started.message() << "\n";
      status = 2;
    } else {
      startClient(home);
      Simulator simulator(out, &standins);
      status = fn(simulator, standins);
    }
  }
  platform::Process::current().reset(platform::ResetKind::Restart);
  std::error_code ec;
  fs::remove_all(home, ec);
  return status;
}

void printFinding(const Finding& finding) {
  std::cout << "finding\t" << finding.kind << "\t" << finding.screen << "\t" << finding.detail << std::endl;
}

// The lines of a script to replay: every line but blank ones and comments.
std::vector<std::string> scriptLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    lines.push_back(line);
  }
  return lines;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

constexpr std::string_view kRoadStopTag = "stops ";

// The registered screens and those seen, one a line ("registered X", "reached X"), and the road
// the walk started on with the screens it promises ("road R", "promised X") and where it stopped
// early, if it did, added to the file (a child walking several seeds adds each walk's after its
// "walk N"). A road that stopped early adds "stops <N><TAB><line><TAB><why>".
void writeReach(const std::string& path, const ScreensSeen& seen, const Road* road = nullptr,
                const std::optional<Explorer::RoadStop>& stop = std::nullopt) {
  std::ofstream out(path, std::ios::app);
  for (const auto& name : ScreenRegistry::shared().names()) out << "registered " << name << "\n";
  // A walk that began by presenting a closed screen shows what no user reaches this way.
  const char* shown = road && isPresentWalk(*road) ? "presented " : "reached ";
  for (const auto& name : seen.names()) out << shown << name << "\n";
  // A screen a script's `present` pushed (and what was shown over it) no user reaches either.
  for (const auto& name : seen.presented()) out << "presented " << name << "\n";
  if (!road) return;
  out << "road " << road->name << "\n";
  for (const auto& name : road->reaches) out << "promised " << name << "\n";
  if (stop) out << kRoadStopTag << stop->number << "\t" << stop->line << "\t" << stop->why << "\n";
}

// --- the child commands --------------------------------------------------------------------------------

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

// The seeds one child walks: count of them from first, every apart, until seconds have passed
// (no seed begins after that; 0: no limit).
struct SeedRun {
  uint64_t first = 1;
  uint64_t every = 1;
  uint64_t count = 1;
  int steps = 300;
  double seconds = 0;
  const Road* road = nullptr;   // the road every walk starts on (else the seed chooses)
};

// The exit status of a child whose walk lost memory (the report is on its standard error).
constexpr int kLeakStatus = 23;

// The seeds of run, one walk after another in this process, each with a fresh client: each walk's
// lines go to trace as they are chosen, after "# seed N" and with "# on <screen>" before each, the
// screens registered and reached to reach after it, and "walked<TAB>seed<TAB>steps<TAB>seconds" to
// standard output. The first finding ends the process (a crash or a sanitizer's report ends it by
// itself), so the lines after the last seed heading are the walk that found it.
int exploreSeeds(const SeedRun& run, const std::string& tracePath, const std::string& reachPath) {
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
  PairWalks pairWalks([&](const PairWalks::Client& fn) { return withClient(quiet, fn); }, run.steps);
  for (uint64_t i = 0; i < run.count; ++i) {
    if (run.seconds > 0 && elapsed(started) >= run.seconds) break;
    const uint64_t seed = run.first + i * run.every;
    const auto walkStarted = std::chrono::steady_clock::now();
    // A seed of a road to a money form: its learning walk, or a pair's walk (the learnt lines to
    // the refusal, the refused step, a few steps past it); a pair whose request the learning did
    // not send walks nothing.
    const auto roadSeed = run.road ? std::nullopt : roadSeedInTurn(seed);
    const bool learning = roadSeed && !roadSeed->pair;
    // (A pair's walk whose road's learning failed, or did not send its request, walks nothing and
    // writes no reach: the learning's own fault names the cause once.)
    std::optional<PairWalks::Walk> pairWalk;
    if (roadSeed && roadSeed->pair) {
      int status = 0;
      pairWalk = pairWalks.walkOf(*roadSeed, status);
      if (status != 0) return status;
      if (!pairWalk) {
        std::cout << "walked\t" << seed << "\t0\t" << elapsed(walkStarted) << std::endl;
        continue;
      }
    }
    const Road* road = pairWalk ? &pairWalk->road : learning ? roadSeed->road : run.road;
    const int walkSteps = pairWalk ? pairWalk->steps : run.steps;
    trace << "# seed " << seed << std::endl;
    int steps = 0;
    toReach("walk " + std::to_string(seed));
    const int status = withClient(quiet, [&](Simulator& simulator, SimStandins& standins) {
      Explorer explorer(simulator, standins, pairWalk ? pairWalk->seed : learning ? kLearningWalkSeed : seed, road);
      // The money forms the walk completes, each as it happens (a crash keeps those before it).
      FormsWatch forms(toReach);
      // The refusals a pair's walk set up that its requests carried, each as it happens.
      RefusalLedger refusals(toReach);
      const auto hear = [&](const StepRecord& record) {
        forms.noteRecord(record);
        if (pairWalk) refusals.noteStep(record);
      };
      // A refused line is written over by what stands for it (longer than the line, so nothing
      // of it is left).
      std::streampos lastLine = trace.tellp();
      const auto each = [&](const std::string& line) {
        const auto front = screensInFront();
        forms.noteStep(front, line);
        trace << "# on " << (front.empty() ? std::string("(none)") : front.back()) << "\n";
        lastLine = trace.tellp();
        trace << line << std::endl;
      };
      const auto refused = [&](const std::vector<std::string>& instead) {
        trace.seekp(lastLine);
        for (const auto& line : instead) trace << line << "\n";
        trace.flush();
      };
      std::optional<Finding> finding;
      if (learning) {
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
        printFinding(*finding);
        return 3;
      }
      return 0;
    });
    if (status != 0) return status;
    if (leaksNow()) {
      std::cerr.flush();
      std::_Exit(kLeakStatus);
    }
    std::cout << "walked\t" << seed << "\t" << steps << "\t" << elapsed(walkStarted) << std::endl;
  }
  return 0;
}

// The exit status of a replay that stopped at a line naming nothing on screen, before its end
// (its line printed as "stopped<TAB>N<TAB>line").
constexpr int kStoppedStatus = 4;

// "--check-one SCRIPT": the replay itself, in this process (a crash ends it; "--check" judges).
// goOn: a line that cannot be done does not end the replay (a walk's own lines, cut). reader: the
// simulated audio reader the session pays with, as a plain run's --reader (none: the Wi-Fi box).
// What a replay says, and ends with status 2, when the simulator has no reader of the model given.
constexpr std::string_view kNoReaderSaid = "nvx-sim: no simulated reader of model ";

int checkOne(const std::string& path, const std::string& tracePath, const std::string& reachPath, bool verbose,
             bool goOn, const std::string& reader) {
  auto text = readScript(path);
  if (!text) {
    std::cerr << "nvx-sim: " << text.error() << "\n";
    return 2;
  }
  const auto lines = scriptLines(*text);
  NullBuffer nothing;
  std::ostream quiet(&nothing);
  return withClient(verbose ? std::cout : quiet, [&](Simulator& simulator, SimStandins& standins) {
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
      trace << "# on " << (front.empty() ? std::string("(none)") : front.back()) << "\n" << line << std::endl;
    }, &stopped, goOn);
    seen.note();
    if (!reachPath.empty()) writeReach(reachPath, seen);
    if (stopped) std::cout << "stopped\t" << stopped->line << "\t" << stopped->text << std::endl;
    if (finding) {
      printFinding(*finding);
      return 3;
    }
    return stopped ? kStoppedStatus : 0;
  });
}

// --- the supervisor ------------------------------------------------------------------------------------

std::string self() {
  std::error_code ec;
  auto path = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("nvx-sim") : path.string();
}

struct ChildEnd {
  bool started = true;
  bool stuck = false;   // stopped: its trace stood still for longer than a step may take
  bool signaled = false;
  int code = 0;
  int signal = 0;
  std::string out;
  std::string err;
};

// A child whose trace has not grown for this long is stuck in a step (one that returns is judged by
// the explorer's own limit on a step's real time, well below): it is stopped as a hang.
constexpr auto kStuckChild = std::chrono::seconds(static_cast<int>(ExploreChecks::kStepRealLimit) * 3);

std::uintmax_t sizeOf(const fs::path& path) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  return ec ? 0 : size;
}

// Runs a child to its end; each line of its standard output goes to eachLine (if given) as it comes.
// A child whose trace (the file it writes each line to, if given) stands still too long is stopped.
ChildEnd runChild(const std::vector<std::string>& arguments, const fs::path& folder,
                  const std::function<void(const std::string&)>& eachLine = {}, const fs::path& trace = {}) {
  const fs::path errPath = folder / "child.err";
  ChildEnd end;
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) {
    end.started = false;
    return end;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> argv;
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (spawned != 0) {
    ::close(out[0]);
    end.started = false;
    return end;
  }
  size_t lineStart = 0;
  char buffer[4096];
  std::uintmax_t traceSize = 0;
  auto moved = std::chrono::steady_clock::now();
  for (;;) {
    pollfd ready{out[0], POLLIN, 0};
    const int polled = ::poll(&ready, 1, 1000);
    if (polled < 0 && errno == EINTR) continue;
    if (polled == 0) {
      if (trace.empty()) continue;
      if (const auto size = sizeOf(trace); size != traceSize) {
        traceSize = size;
        moved = std::chrono::steady_clock::now();
      } else if (!end.stuck && std::chrono::steady_clock::now() - moved > kStuckChild) {
        end.stuck = true;
        ::kill(pid, SIGKILL);
      }
      continue;
    }
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    end.out.append(buffer, static_cast<size_t>(n));
    for (size_t newline; (newline = end.out.find('\n', lineStart)) != std::string::npos; lineStart = newline + 1) {
      if (eachLine) eachLine(end.out.substr(lineStart, newline - lineStart));
    }
  }
  ::close(out[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(status)) {
    end.signaled = true;
    end.signal = WTERMSIG(status);
  } else {
    end.code = WEXITSTATUS(status);
  }
  end.err = readFile(errPath);
  return end;
}

// The last screen a trace names ("# on <screen>").
std::string lastScreenOf(const std::string& trace) {
  std::string screen = "(none)";
  std::istringstream in(trace);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("# on ")) screen = line.substr(5);
  }
  return screen;
}

// What ended a child: its finding, a sanitizer's report, a crash; nothing for a sound end.
std::optional<Finding> judge(const ChildEnd& end, const std::string& trace) {
  if (end.code == 3 && !end.signaled) {
    std::istringstream in(end.out);
    for (std::string line; std::getline(in, line);) {
      if (!line.starts_with("finding\t")) continue;
      Finding finding;
      std::istringstream fields(line.substr(8));
      std::getline(fields, finding.kind, '\t');
      std::getline(fields, finding.screen, '\t');
      std::getline(fields, finding.detail);
      return finding;
    }
  }
  const std::string screen = lastScreenOf(trace);
  for (const char* report : {"ERROR: AddressSanitizer", "runtime error:", "ERROR: LeakSanitizer"}) {
    const auto at = end.err.find(report);
    if (at == std::string::npos) continue;
    const auto lineEnd = end.err.find('\n', at);
    return Finding{"sanitizer", screen, end.err.substr(at, lineEnd == std::string::npos ? std::string::npos : lineEnd - at)};
  }
  if (end.stuck) {
    return Finding{"hang", screen,
                   "a step has not returned in " + std::to_string(kStuckChild.count()) + " s of real time (stopped)"};
  }
  if (end.signaled) return Finding{"crash", screen, std::string("signal ") + strsignal(end.signal)};
  if (end.code != 0 && end.code != 3 && end.code != kStoppedStatus) return Finding{"crash", screen, "exit status " + std::to_string(end.code)};
  return std::nullopt;
}

// "--check SCRIPT": the replay in a process of its own (--check-one), judged as a walk is, so that
// a crash or a sanitizer's report is printed as a finding as the checks' own are.
// The command line of a child's replay of a script with the checks (--check-one).
std::vector<std::string> checkOneArguments(const std::string& script, const std::string& trace, bool goOn,
                                           const std::string& reader) {
  std::vector<std::string> arguments{self(), "--check-one", script, "--trace", trace};
  if (goOn) arguments.push_back("--go-on");
  if (!reader.empty()) arguments.insert(arguments.end(), {"--reader", reader});
  return arguments;
}

int check(const std::string& path, std::string tracePath, const std::string& reachPath, bool verbose,
          const std::string& reader) {
  if (auto text = readScript(path); !text) {
    std::cerr << "nvx-sim: " << text.error() << "\n";
    return 2;
  }
  const fs::path work = platform::Sandbox::makeTempRoot("nvx-explore-check-");
  if (tracePath.empty()) tracePath = (work / "trace.txt").string();
  auto arguments = checkOneArguments(path, tracePath, false, reader);
  if (!reachPath.empty()) arguments.insert(arguments.end(), {"--reach", reachPath});
  if (verbose) arguments.push_back("--verbose");
  std::string stopped;
  const ChildEnd end = runChild(arguments, work, [&](const std::string& line) {
    if (line.starts_with("finding\t")) return;   // judged below, with the crashes
    if (line.starts_with("stopped\t")) {
      stopped = line;
    } else if (verbose) {
      std::cout << line << "\n";
    }
  }, tracePath);
  std::cerr << end.err;
  int status = 2;
  if (!end.started) {
    std::cerr << "nvx-sim: cannot start " << self() << "\n";
  } else if (!end.signaled && end.code == 2) {
    // The replay could not be set up (its reason is on standard error).
  } else {
    if (!stopped.empty()) std::cout << stopped << std::endl;
    if (const auto finding = judge(end, readFile(tracePath))) {
      printFinding(*finding);
      status = 3;
    } else {
      status = stopped.empty() ? 0 : kStoppedStatus;
    }
  }
  std::error_code ec;
  fs::remove_all(work, ec);
  return status;
}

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

std::string fileNameOf(const Finding& finding, const std::string& origin) {
  std::string name = finding.kind + "-" + finding.screen + "-" + origin;
  for (auto& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') c = '_';
  }
  return name + ".txt";
}

// The shortest list of the lines that still finds the same kind on the same screen, replayed
// each in a process of its own for at most seconds; the count of replays, and whether the lines
// found it at all in a process of their own (if not, they are given back whole).
struct Cut {
  std::vector<std::string> lines;
  int runs = 0;
  bool foundAlone = false;
  // Whether the lines find it with every line doing what it says (else a line of the script
  // names nothing on screen, and its replay stops there until the script is re-derived).
  bool reachesEnd = false;
};

// reader: the reader model the script was found with ("--reader"), empty for the default one.
Cut cutToShortest(const std::vector<std::string>& lines, const Finding& finding, const fs::path& work, double seconds,
                  const std::string& reader = "") {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  const fs::path candidate = work / "candidate.txt";
  const fs::path candidateTrace = work / "candidate-trace.txt";
  int runs = 0;
  // Lines cut out may leave a later line naming nothing on screen: such a cut is kept only when
  // the lines given reached their fault so too (goOn), so that a saved finding's script reaches
  // its last line wherever it can.
  bool goOn = true;
  const auto stillFails = [&](const std::vector<std::string>& tried) {
    if (std::chrono::steady_clock::now() > until) return false;
    ++runs;
    std::ofstream out(candidate);
    for (const auto& line : tried) out << line << "\n";
    out.close();
    std::error_code ec;
    fs::remove(candidateTrace, ec);
    const ChildEnd again = runChild(checkOneArguments(candidate.string(), candidateTrace.string(), goOn, reader), work, {},
                                    candidateTrace);
    if (!again.started) return false;
    const auto refound = judge(again, readFile(candidateTrace));
    return refound && refound->signature() == finding.signature();
  };
  Cut cut;
  cut.foundAlone = stillFails(lines);
  if (cut.foundAlone) {
    // Every line doing what it says first; a walk with a line that did nothing is cut as it went.
    goOn = false;
    cut.reachesEnd = stillFails(lines);
    goOn = !cut.reachesEnd;
  }
  cut.lines = cut.foundAlone ? shortestFailing(lines, stillFails) : lines;
  if (cut.foundAlone && !cut.reachesEnd) {
    // The lines cut out may have been the ones that did nothing.
    goOn = false;
    cut.reachesEnd = stillFails(cut.lines);
  }
  cut.runs = runs;
  return cut;
}

void saveFinding(const fs::path& path, const Finding& finding, const std::vector<std::string>& lines,
                 const std::string& origin, bool reachesEnd) {
  std::ofstream out(path);
  out << "# finding: " << finding.kind << " on " << finding.screen << "\n# " << finding.detail << "\n# open\n"
      << "# found by " << origin << "\n";
  if (!reachesEnd) out << "# a line of it names nothing on screen, where its replay stops: re-derive it before it is kept\n";
  for (const auto& line : lines) out << line << "\n";
}

// "--minimize SCRIPT": what the script finds, cut to the shortest script that still finds it.
int minimize(const std::string& path, const std::string& into, double seconds, const std::string& reader) {
  auto text = readScript(path);
  if (!text) {
    std::cerr << "nvx-sim: " << text.error() << "\n";
    return 2;
  }
  const auto lines = scriptLines(*text);
  const fs::path work = platform::Sandbox::makeTempRoot("nvx-explore-cut-");
  const fs::path trace = work / "trace.txt";
  const ChildEnd end = runChild(checkOneArguments(path, trace.string(), true, reader), work, {}, trace);
  // A replay that could not begin (a reader model the simulator does not have) is the command's
  // error, not a finding of the script.
  if (!end.signaled && end.code == 2 && end.err.find(kNoReaderSaid) != std::string::npos) {
    std::cerr << end.err;
    std::error_code ec;
    fs::remove_all(work, ec);
    return 2;
  }
  const auto finding = judge(end, readFile(trace));
  int status = 0;
  if (!finding) {
    std::cout << "the script finds nothing" << std::endl;
  } else {
    const auto [shortest, runs, foundAlone, reachesEnd] = cutToShortest(lines, *finding, work, seconds, reader);
    fs::create_directories(into);
    const fs::path saved = fs::path(into) / fileNameOf(*finding, fs::path(path).stem().string());
    saveFinding(saved, *finding, shortest,
                fs::path(path).filename().string() + "; cut from " + std::to_string(lines.size()) + " to " +
                    std::to_string(shortest.size()) + " lines in " + std::to_string(runs) + " replays",
                reachesEnd);
    std::cout << "found " << finding->kind << " on " << finding->screen << ": " << finding->detail << "\n  written to "
              << saved.string() << " (" << shortest.size() << " lines)" << std::endl;
    status = 1;
  }
  std::error_code ec;
  fs::remove_all(work, ec);
  return status;
}

struct Options {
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

// The part of a child's trace that is seed's walk (the lines after its "# seed" heading).
std::string walkOf(const std::string& trace, uint64_t seed) {
  const std::string heading = "# seed " + std::to_string(seed) + "\n";
  const auto at = trace.starts_with(heading) ? 0 : trace.find("\n" + heading);
  if (at == std::string::npos) return {};
  const auto begin = at == 0 ? heading.size() : at + 1 + heading.size();
  const auto next = trace.find("\n# seed ", begin);
  return trace.substr(begin, next == std::string::npos ? std::string::npos : next + 1 - begin);
}

std::string tenths(double value) { return std::to_string(static_cast<long>(value * 10) / 10) + "." + std::to_string(static_cast<long>(value * 10) % 10); }

// What the walks of a run reached, completed and found, summed from their children.
struct RunTally {
  std::set<std::string> registered;
  std::set<std::string> reached;
  std::set<std::string> presented;   // shown on walks that began by presenting a closed screen
  FormsTally forms;
  RefusalTally refusals;
  int newFindings = 0;
  // Roads that no longer show a screen they promise: "road R: X", with the seed.
  std::vector<std::string> brokenRoads;
  std::map<std::string, int> byKind;
  long totalSteps = 0;
  long seedsWalked = 0;

  // Takes a child's reach file: each walk's lines after its "walk N". A road that leads elsewhere
  // now (a screen changed on its way) is named: the walk from it explores what it no longer
  // reaches. A walk that ended on a finding (not among finished; ended, if it began) may not have
  // got there. The walks of the roads to the money forms (roadSeeds: the seeds are theirs) go to
  // the refusals' tally: a learning walk's requests, a pair's refusal.
  void takeReach(const fs::path& reach, const std::set<uint64_t>& finished, std::optional<uint64_t> ended,
                 bool roadSeeds) {
    uint64_t walkOfReach = 0;
    std::string road;
    std::set<std::string> walkReached;
    std::vector<std::string> promised;
    std::string stopped;   // where the road stopped early
    std::map<uint64_t, std::vector<std::string>> walkLines;
    const auto judgeRoad = [&] {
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
      if (line.starts_with("walk ")) {
        judgeRoad();
        walkOfReach = std::stoull(line.substr(5));
        road.clear();
        walkReached.clear();
        promised.clear();
        stopped.clear();
        continue;
      }
      if (line.starts_with("registered ")) registered.insert(line.substr(11));
      if (line.starts_with("reached ")) {
        reached.insert(line.substr(8));
        walkReached.insert(line.substr(8));
      }
      if (line.starts_with("presented ")) {
        presented.insert(line.substr(10));
        walkReached.insert(line.substr(10));
      }
      if (line.starts_with("road ")) road = line.substr(5);
      if (line.starts_with("promised ")) promised.push_back(line.substr(9));
      if (line.starts_with(kRoadStopTag)) {
        std::istringstream fields(line.substr(kRoadStopTag.size()));
        std::string number, text, why;
        std::getline(fields, number, '\t');
        std::getline(fields, text, '\t');
        std::getline(fields, why);
        stopped = "road " + road + " (seed " + std::to_string(walkOfReach) + ") stops early at its line " + number +
                  ", `" + text + "`: " + why;
      }
      forms.take(line);
      walkLines[walkOfReach].push_back(line);
    }
    judgeRoad();
    if (!roadSeeds) return;
    std::set<uint64_t> walked = finished;
    if (ended) walked.insert(*ended);
    for (const uint64_t seed : walked) {
      const auto roadSeed = roadSeedInTurn(seed);
      if (!roadSeed) continue;
      // A pair that walked nothing (its road's learning failed, or did not send the request):
      // the learning's fault says why, once for the road.
      if (roadSeed->pair && !walkLines.count(seed)) continue;
      const auto& lines = walkLines[seed];
      const bool sound = finished.count(seed) > 0;
      if (roadSeed->pair) {
        refusals.takePair(roadSeed->road->name, *roadSeed->pair, seed, sound, lines);
      } else {
        refusals.takeLearning(roadSeed->road->name, seed, sound, lines);
      }
    }
  }
};

// How many first lines two roads share (0 for a road that is not there).
size_t sharedRoadLines(const std::string& road, const std::string& other) {
  const Road* a = findRoad(road);
  const Road* b = findRoad(other);
  if (!a || !b) return 0;
  const auto [at, _] = std::mismatch(a->lines.begin(), a->lines.end(), b->lines.begin(), b->lines.end());
  return static_cast<size_t>(at - a->lines.begin());
}

// Every road of sim/explorer-roads, by name with the money form it ends on ("" for none).
std::vector<std::pair<std::string, std::string>> listedRoads() {
  std::vector<std::pair<std::string, std::string>> roads;
  for (const Road& road : explorerRoads()) roads.emplace_back(road.name, road.form);
  return roads;
}

// The run's summary: its steps, its reach with the screens never reached, the money forms, the
// refusals of their roads' requests, the findings by kind and the roads that broke; then what
// fails it. The run's exit status.
int summarize(const Options& options, const RunTally& tally, double totalSeconds) {
  const auto reasons = unreachedReasons();
  Reach all{tally.registered, tally.reached, {}, tally.presented};
  for (const auto& [name, closed] : closedScreens()) all.closed.insert(name);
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
  std::cout << "findings:";
  if (tally.byKind.empty()) std::cout << " none";
  for (const auto& [kind, count] : tally.byKind) std::cout << " " << kind << " " << count;
  std::cout << " (" << tally.newFindings << " new)" << std::endl;
  for (const auto& broken : tally.brokenRoads) std::cout << broken << "\n";
  // What fails the run besides: the roads' requests against their list, and, when every seed in
  // turn was walked (with no time limit), the list as a whole and every money form a user can open completed and
  // confirmed again (only a closed one has a reason not to be).
  std::vector<std::string> faults = judged.faults;
  if (options.inTurn && options.seconds == 0) {
    for (auto& fault : listFaults(roadRequests(), listedRoads(), unrefusable, tally.registered)) faults.push_back(fault);
    std::set<std::string> closed;
    for (const auto& [form, why] : closedForms()) closed.insert(form->name);
    for (const auto& form : moneyForms()) {
      if (closed.count(form.name)) continue;
      if (!tally.forms.completed.count(form.name)) {
        faults.push_back("money form " + form.name + ": no walk completed it");
      } else if (!tally.forms.again.count(form.name)) {
        faults.push_back("money form " + form.name + ": no walk confirmed it again");
      }
    }
  }
  for (const auto& fault : faults) std::cout << "fails: " << fault << "\n";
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

// The seeds a run walks, in order: from the first to the last, every apart; for --learn-roads the
// learning seed of each road.
class SeedList {
 public:
  explicit SeedList(const Options& options) : first_(options.firstSeed), every_(options.every) {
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
  Supervisor(const Options& options, const fs::path& work)
      : options_(options), work_(work), known_(knownFindings(options.known)), seeds_(options),
        started_(std::chrono::steady_clock::now()) {}

  // Walks every seed; 0, or 2 when a child could not set a walk up.
  int run() {
    std::vector<std::thread> workers;
    for (size_t i = 0; i < std::max<size_t>(1, options_.children); ++i) {
      workers.emplace_back([this, i] { work(work_ / ("child" + std::to_string(i))); });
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
    if (next_ >= seeds_.size()) return std::nullopt;
    // A list of seeds not every apart is walked one a child.
    Job job{next_, seeds_.even() ? std::min<size_t>(options_.seedsAProcess, seeds_.size() - next_) : 1};
    // The seeds of one road share a child, which learns the road once.
    if (!options_.learning && options_.road.empty() && options_.every == 1) {
      if (const auto roadSeed = roadSeedInTurn(seeds_[next_])) {
        const uint64_t last = learningSeed(*roadSeed->road) + listedPairs(*roadSeed->road).size();
        job.count = std::min<size_t>(last - seeds_[next_] + 1, seeds_.size() - next_);
      }
    }
    next_ += job.count;
    return job;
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
      std::vector<std::string> arguments{self(), "--explore-one", "--seed", std::to_string(first), "--count",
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
        std::istringstream fields(line);
        std::string tag;
        uint64_t walked = 0;
        int steps = 0;
        double seconds = 0;
        if (!(fields >> tag >> walked >> steps >> seconds) || tag != "walked") return;
        std::lock_guard lock(mutex_);
        finished.insert(walked);
        seedLine(walked, steps, seconds);
        std::cout << std::endl;
        ++walking;
        walkStarted = std::chrono::steady_clock::now();
      }, trace);
      std::lock_guard lock(mutex_);
      if (!end.started) {
        std::cerr << "nvx-sim: cannot start " << self() << "\n";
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
      tally_.takeReach(reach, finished, seed, roadSeeds);
      const std::string walk = walkOf(readFile(trace), seed);
      const auto finding = judge(end, walk);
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
      foundIn(*finding, lines, seed, at != job.at ? std::optional<uint64_t>(first) : std::nullopt, folder);
    }
  }

  // A finding of the walk of seed (firstOfChild: the first seed of its child, when it was not the
  // first walk there): counted, and unless known, cut to its shortest script and saved.
  void foundIn(const Finding& finding, const std::vector<std::string>& lines, uint64_t seed,
               std::optional<uint64_t> firstOfChild, const fs::path& folder) {
    ++tally_.byKind[finding.kind];
    std::cout << ", found " << finding.kind << " on " << finding.screen << ": " << finding.detail;
    if (auto it = known_.find(finding.signature()); it != known_.end()) {
      std::cout << " (known: " << it->second << ")" << std::endl;
      return;
    }
    std::cout << std::endl;
    ++tally_.newFindings;
    const auto [shortest, runs, foundAlone, reachesEnd] = cutToShortest(lines, finding, folder, options_.minimizeSeconds);
    // A walk after others in the same process might meet what they left behind: its lines must
    // find it again in a process of their own to be saved as its script.
    if (!foundAlone && firstOfChild) {
      std::cout << "  its lines alone find nothing: left by the walks before it in the same process (seeds "
                << *firstOfChild << " to " << seed << "); not saved" << std::endl;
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

  const Options& options_;
  const fs::path work_;
  const std::map<std::string, std::string> known_;
  const SeedList seeds_;
  const std::chrono::steady_clock::time_point started_;
  std::mutex mutex_;
  size_t next_ = 0;
  std::deque<Job> rest_;
  int status_ = 0;
  RunTally tally_;
};

// --learn-roads [FILE]: the list written from the roads' learning walks (their findings judged as
// any walk's), into FILE (a relative one of the checkout's, wherever the command runs; the
// checkout's own list without one). Nothing is written when a learning walk ended on a finding or
// a road stopped early (what it sends is not known): 1 then, each cause said once.
int learnRoads(const Options& options, const RunTally& tally, double seconds) {
  const RoadRequests list = tally.refusals.learnt(sharedRoadLines);
  size_t requests = 0;
  for (const auto& road : list.roads) requests += road.requests.size();
  std::vector<std::string> unlearnt;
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
  std::ofstream out(path);
  writeRoadRequests(out, list);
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

int explore(const Options& options) {
  const fs::path work = platform::Sandbox::makeTempRoot("nvx-explore-run-");
  Supervisor supervisor(options, work);
  const int status = supervisor.run();
  std::error_code ec;
  fs::remove_all(work, ec);
  if (status != 0) return status;
  if (options.learning) return learnRoads(options, supervisor.tally(), supervisor.sinceStart());
  return summarize(options, supervisor.tally(), supervisor.sinceStart());
}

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

int withExploreClient(std::ostream& out, const std::function<int(Simulator&, SimStandins&)>& fn) {
  return withClient(out, fn);
}

bool isExploreCommand(const char* argument) {
  const std::string_view a(argument);
  return a == "--explore" || a == "--explore-one" || a == "--check" || a == "--check-one" || a == "--minimize";
}

int exploreMain(int argc, char** argv) {
  const std::string command = argv[1];
  Options options;
  std::string script, trace, reach, reader;
  bool verbose = false;
  bool goOn = false;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    uint64_t value = 0;
    if (arg == "--seed" && hasValue && number(argv[++i], value)) {
      options.firstSeed = options.lastSeed = value;
    } else if (arg == "--seeds" && hasValue) {
      const std::string range = argv[++i];
      const auto dash = range.find('-');
      uint64_t first = 0, last = 0;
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
      script = arg;
    } else {
      return usage();
    }
  }
  const Road* road = nullptr;
  if (!options.road.empty() && !(road = findRoad(options.road))) {
    std::cerr << "nvx-sim: no road " << options.road << " in sim/explorer-roads\n";
    return 2;
  }
  if (command == "--explore-one") {
    if (trace.empty() || reach.empty()) return usage();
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
    return check(script, trace, reach, verbose, reader);
  }
  if (command == "--check-one") {
    if (script.empty()) return usage();
    return checkOne(script, trace, reach, verbose, goOn, reader);
  }
  return explore(options);
}

}  // namespace nvx::sim
