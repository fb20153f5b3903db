// A child process of the explorer, run to its end and judged: its finding, a sanitizer's report,
// a crash or a hang. And "--check SCRIPT": a replay in a process of its own, judged so.
#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sim/ExploreChecks.h"

namespace nvx::sim {

// The path of this program (the children are started from it).
std::string selfPath();

// The whole text of a file ("" for one that cannot be read).
std::string fileText(const std::filesystem::path& path);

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


// Runs a child to its end; each line of its standard output goes to eachLine (if given) as it comes.
// A child whose trace (the file it writes each line to, if given) stands still too long is stopped.
ChildEnd runChild(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                  const std::function<void(const std::string&)>& eachLine = {},
                  const std::filesystem::path& trace = {});

// What ended a child: its finding, a sanitizer's report, a crash; nothing for a sound end. trace:
// the lines of the walk it ended in.
std::optional<Finding> judgeChild(const ChildEnd& end, const std::string& trace);

// The command line of a child's replay of a script with the checks (--check-one).
std::vector<std::string> checkOneArguments(const std::string& script, const std::string& trace, bool goOn,
                                           const std::string& reader);

// "--check SCRIPT": the replay in a process of its own (--check-one), judged as a walk is, so that
// a crash or a sanitizer's report is printed as a finding as the checks' own are.
int checkInChild(const std::string& path, std::string tracePath, const std::string& reachPath, bool verbose,
                 const std::string& reader);

}  // namespace nvx::sim
