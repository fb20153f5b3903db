// The files of the checkout the explorer reads at run time, found beside the resources as the
// simulator finds its bundled scripts: the scripts and roads (sim/scripts, sim/explorer-roads), the
// reasons files (sim/explorer-unreached.txt, sim/forms-uncompleted.txt) and the list of money forms
// (commits/money-forms.txt).
#pragma once
#include <filesystem>
#include <istream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace nvx::sim {

// A path of the checkout ("sim/scripts", "commits/money-forms.txt").
std::filesystem::path checkoutPath(const std::string& relative);

// A file of sim/ whose lines read "Name: reason" (comment lines begin with "#"), by name. A line may
// give one reason to several names, "Name, Other: reason", so that a reason is written once.
std::map<std::string, std::string> reasonsFile(const std::string& fileName);
std::map<std::string, std::string> readReasons(std::istream& in);

// Why registered screens are never reached, from sim/explorer-unreached.txt ("Screen: reason").
std::map<std::string, std::string> unreachedReasons();
// The screens nothing a user does opens in this client (only the simulator's `present` does):
// those whose reason in sim/explorer-unreached.txt begins "closed: ", or "closed, not walked: " for
// one that no walk presents either (why follows). The one reader of whether a screen is closed; the
// other reasons files do not say it again (sim/forms-uncompleted.txt, sim/refusals-unrefusable.txt).
struct ClosedScreen {
  std::string reason;
  bool walked = true;   // a walk of its own presents it
};
const std::map<std::string, ClosedScreen>& closedScreens();

// The script files of a folder of sim/ ("scripts", "explorer-roads"), in name order. The roads are
// read from the folder NVX_SIM_ROADS names instead, where it is set (a test's altered copy).
std::vector<std::filesystem::path> scriptFiles(const char* folder);
// A script's lines to perform (no "show" nor "quit"), and its comment lines.
std::pair<std::vector<std::string>, std::vector<std::string>> readScriptFile(const std::filesystem::path& file);

// The text without the blanks around it (inline: the money forms' reader, which links nothing,
// trims with it too).
inline std::string trimmedLine(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace nvx::sim
