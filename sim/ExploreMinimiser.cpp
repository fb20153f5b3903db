#include "sim/ExploreMinimiser.h"

#include <cctype>
#include <chrono>
#include <fstream>
#include <iostream>
#include <optional>

#include "platform/foundation/Sandbox.h"
#include "sim/ExploreChild.h"
#include "sim/ExploreProcess.h"
#include "sim/ExploreReport.h"
#include "sim/Explorer.h"

namespace nvx::sim {

namespace fs = std::filesystem;

std::string fileNameOf(const Finding& finding, const std::string& origin) {
  std::string name = finding.kind + "-" + finding.screen + "-" + origin;
  for (auto& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') c = '_';
  }
  return name + ".txt";
}

Cut cutToShortest(const std::vector<std::string>& lines, const Finding& finding, const fs::path& work, double seconds,
                  const std::string& reader) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  const fs::path candidate = work / "candidate.txt";
  const fs::path candidateTrace = work / "candidate-trace.txt";
  int runs = 0;
  // Lines cut out may leave a later line naming nothing on screen: such a cut is kept only when
  // the lines given reached their fault so too (goOn), so that a saved finding's script reaches
  // its last line wherever it can.
  bool goOn = true;
  std::optional<std::optional<Finding>> firstReplay;   // what the lines found on their first replay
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
    const auto refound = judgeChild(again, fileText(candidateTrace));
    if (!firstReplay) firstReplay = refound;
    return refound && refound->signature() == finding.signature();
  };
  Cut cut;
  cut.foundAlone = stillFails(lines);
  if (!cut.foundAlone) {
    if (!firstReplay) {
      cut.alone = "its lines could not be replayed in the time given";
    } else if (*firstReplay) {
      const Finding& other = **firstReplay;
      cut.alone = "its lines alone find " + other.kind + " on " + other.screen + " instead: " + other.detail;
    } else if (stillFails(lines)) {
      // The same lines find it on one replay and not on another: what it says depends on how the
      // run went, not on what the lines did.
      cut.alone = "its lines alone find it on one replay of two";
    } else {
      cut.alone = "its lines alone find nothing on two replays";
    }
  }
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
  const auto finding = judgeChild(end, fileText(trace));
  int status = 0;
  if (!finding) {
    std::cout << "the script finds nothing" << std::endl;
  } else {
    const auto [shortest, runs, foundAlone, reachesEnd, alone] = cutToShortest(lines, *finding, work, seconds, reader);
    if (!foundAlone) std::cout << alone << "\n";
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

}  // namespace nvx::sim
