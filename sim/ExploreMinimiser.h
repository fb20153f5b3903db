// A finding cut to the shortest script that still finds it, each cut replayed in a process of its
// own, and saved as a script of the findings folder.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "sim/ExploreChecks.h"

namespace nvx::sim {

// The file a finding is saved in: its kind and screen and where it was found.
std::string fileNameOf(const Finding& finding, const std::string& origin);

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
  // When they did not find it alone, what they found instead, as a person reads it: another
  // finding, nothing on two replays, or the finding on one replay of two.
  std::string alone;
};

// reader: the reader model the script was found with ("--reader"), empty for the default one.
Cut cutToShortest(const std::vector<std::string>& lines, const Finding& finding, const std::filesystem::path& work,
                  double seconds, const std::string& reader = "");

// A finding's script: its comment lines ("# finding: ...", its detail, "# open", where it was
// found), then its lines.
void saveFinding(const std::filesystem::path& path, const Finding& finding, const std::vector<std::string>& lines,
                 const std::string& origin, bool reachesEnd);

// "--minimize SCRIPT": what the script finds, cut to the shortest script that still finds it.
int minimize(const std::string& path, const std::string& into, double seconds, const std::string& reader);

}  // namespace nvx::sim
