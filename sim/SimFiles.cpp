/*
 * Finds the checkout's files from the resources folder's parent and turns them into maps, sorted
 * paths and line lists. The reasons reader feeds the closed screens, which are picked out by how a
 * reason begins and kept for the whole run; the other readers go to the disk at each call. A file
 * that cannot be opened reads as an empty one.
 */
#include "sim/SimFiles.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string_view>

#include "platform/foundation/Sandbox.h"

namespace nvx::sim {

std::filesystem::path checkoutPath(const std::string& relative) {
  return platform::Sandbox::resourcesNearExecutable().parent_path() / relative;
}

std::map<std::string, std::string> readReasons(std::istream& in) {
  std::map<std::string, std::string> reasons;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    // The first ": " ends the names, so a reason may hold more of them: "A, B: closed: why" gives
    // both A and B the reason "closed: why". A line without one is skipped, and a name given twice
    // keeps its last reason.
    const auto colon = line.find(": ");
    if (colon == std::string::npos) continue;
    const std::string names = line.substr(0, colon);
    for (size_t from = 0;;) {
      const auto comma = names.find(", ", from);
      reasons[names.substr(from, comma == std::string::npos ? std::string::npos : comma - from)] = line.substr(colon + 2);
      if (comma == std::string::npos) break;
      from = comma + 2;
    }
  }
  return reasons;
}

std::map<std::string, std::string> reasonsFile(const std::string& fileName) {
  std::ifstream in(checkoutPath("sim") / fileName);
  return readReasons(in);
}

namespace {
constexpr std::string_view kClosed = "closed: ";
constexpr std::string_view kClosedNotWalked = "closed, not walked: ";

bool isClosedReason(const std::string& reason) {
  return reason.starts_with(kClosed) || reason.starts_with(kClosedNotWalked);
}
}  // namespace

std::map<std::string, std::string> unreachedReasons() { return reasonsFile("explorer-unreached.txt"); }

const std::map<std::string, ClosedScreen>& closedScreens() {
  static const std::map<std::string, ClosedScreen> kClosedScreens = [] {
    std::map<std::string, ClosedScreen> closed;
    for (const auto& [screen, reason] : unreachedReasons()) {
      // The two beginnings exclude each other, so a closed reason that does not start with
      // "closed: " is a "closed, not walked: " one, and walked becomes false.
      if (isClosedReason(reason)) closed[screen] = {reason, reason.starts_with(kClosed)};
    }
    return closed;
  }();
  return kClosedScreens;
}

std::vector<std::filesystem::path> scriptFiles(const char* folder) {
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  // A test walks a copy of the roads, one of them altered (NVX_SIM_ROADS names its folder).
  const char* roads = std::string_view(folder) == "explorer-roads" ? std::getenv("NVX_SIM_ROADS") : nullptr;
  const auto path = roads && *roads ? std::filesystem::path(roads) : checkoutPath("sim") / folder;
  // With the error code passed, a folder that cannot be opened gives an empty list instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(path, ec)) {
    if (entry.path().extension() == ".txt") files.push_back(entry.path());
  }
  // Directory iteration has no set order; sorting makes runs repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

std::pair<std::vector<std::string>, std::vector<std::string>> readScriptFile(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines, comments;
  for (std::string line; std::getline(in, line);) {
    line = trimmedLine(line);
    if (!line.empty() && line[0] == '#') comments.push_back(line);
    // Only a line that is exactly "show" or "quit" is dropped; one with more words after it is
    // kept.
    if (line.empty() || line[0] == '#' || line == "show" || line == "quit") continue;
    lines.push_back(line);
  }
  return {std::move(lines), std::move(comments)};
}

}  // namespace nvx::sim
