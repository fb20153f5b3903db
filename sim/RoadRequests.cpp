/*
 * Reads, writes and serves the list of requests each road sends. Parsing goes line by line: a road
 * line opens an entry and the lines after it fill the entry opened last, so their order carries
 * meaning. The parser collects complaints and goes on, while the checkout's own list, loaded on
 * first use, ends the program if there are any. The writer leaves out each request's call number,
 * which the reader counts again from repeated lines.
 */
#include "sim/RoadRequests.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "sim/SimFiles.h"

namespace nvx::sim {

namespace {
// The trailing blank makes these two match a whole first word: "roadside x" opens no road. Lines
// are trimmed first, so a lone "road" does not match either and is refused as a request.
constexpr std::string_view kRoad = "road ";
constexpr std::string_view kCompletes = "completes ";
constexpr std::string_view kBare = "bare";
constexpr std::string_view kAs = "as";
}  // namespace

const RoadList* RoadRequests::find(const std::string& road) const {
  for (const auto& list : roads) {
    if (list.road == road) return &list;
  }
  return nullptr;
}

RoadRequests readRoadRequests(std::istream& in, std::vector<std::string>& errors) {
  RoadRequests list;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    line = trimmedLine(line);
    if (line.empty() || line[0] == '#') continue;
    const auto fail = [&](const std::string& why) { errors.push_back("line " + std::to_string(number) + ": " + why); };
    if (line.starts_with(kRoad)) {
      const std::string name = trimmedLine(line.substr(kRoad.size()));
      if (list.find(name)) {
        fail("road " + name + " is listed twice");
        continue;
      }
      list.roads.push_back({name, {}, {}});
      continue;
    }
    if (list.roads.empty()) {
      fail("a request before the first \"road <name>\" line");
      continue;
    }
    auto& road = list.roads.back();
    if (line.starts_with(kCompletes)) {
      road.completes.push_back(trimmedLine(line.substr(kCompletes.size())));
      continue;
    }
    std::istringstream words(line);
    RoadRequest request;
    words >> request.screen >> request.method;
    std::vector<std::string> rest;
    for (std::string word; words >> word;) rest.push_back(word);
    // The optional words are taken in this order only. "Home getPage bare as first" leaves bare,
    // as, first; taking off bare leaves two words, and as becomes "first". With as ahead of bare
    // three words remain, request.as stays empty and the check below refuses the line.
    if (!rest.empty() && rest.front() == kBare) {
      request.bare = true;
      rest.erase(rest.begin());
    }
    if (rest.size() == 2 && rest.front() == kAs) request.as = rest.back();
    if (request.method.empty() || (!rest.empty() && request.as.empty())) {
      fail("\"<screen> <method> [bare] [as <road>]\" wanted: " + line);
      continue;
    }
    // A request listed again is its method's next call at that screen.
    for (const auto& listed : road.requests) {
      if (listed.key() == request.key()) request.nth = listed.nth + 1;
    }
    road.requests.push_back(std::move(request));
  }
  return list;
}

void writeRoadRequests(std::ostream& out, const RoadRequests& list) {
  out << "# What each road of sim/explorer-roads sends, from its first line to its last and, for a road\n"
         "# that ends on a money form (\"# form:\"), through the form, the reader gate, the pay screen, the\n"
         "# commit and the result's inquiry: the requests its learning walk sent (the road performed, then\n"
         "# such a form taken to its end once), each by\n"
         "# where it is sent: the screen in front when the step that sent it began, and the method (another\n"
         "# server's than the main API's as \"<server>:<method>\"; \"bare\": its reply is a bare body). The\n"
         "# explorer's CI walk fails when a road no longer sends a listed request, sends one this list lacks,\n"
         "# or a listed (request, way) pair is not refused with the user told (sim/refusals-unrefusable.txt\n"
         "# says why some cannot be). \"completes\": the money forms the learning walk committed. \"as <road>\":\n"
         "# that road, listed before, sends it too, both within the first lines the two roads share, and\n"
         "# its seeds refuse it.\n"
         "# Written by `nvx-sim --explore --learn-roads sim/road-requests.txt`: regenerate it, never edit it.\n";
  for (const auto& road : list.roads) {
    out << "\nroad " << road.road << "\n";
    for (const auto& form : road.completes) out << "  completes " << form << "\n";
    for (const auto& request : road.requests) {
      // A second call is written as the same line again: with name() its "#2" would be an extra
      // word that the reader refuses.
      out << "  " << request.key() << (request.bare ? " bare" : "") << (request.as.empty() ? "" : " as " + request.as)
          << "\n";
    }
  }
}

std::filesystem::path roadRequestsPath() { return checkoutPath("sim/road-requests.txt"); }

const RoadRequests& roadRequests() {
  static const RoadRequests kList = [] {
    std::ifstream in(roadRequestsPath());
    std::vector<std::string> errors;
    RoadRequests list;
    if (in.is_open()) list = readRoadRequests(in, errors);
    // Every complaint is printed before the exit, so one run shows all the bad lines.
    if (!errors.empty()) {
      for (const auto& error : errors) std::cerr << "nvx-sim: " << roadRequestsPath().string() << ": " << error << "\n";
      std::exit(2);
    }
    return list;
  }();
  return kList;
}

}  // namespace nvx::sim
