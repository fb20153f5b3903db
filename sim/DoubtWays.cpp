/*
 * Reads the fixed list of ways off the pages of doubt and holds what the pairs' walks did against
 * it. readDoubtWays turns the text into roads, pages and ways; take gathers each walk's doubt
 * lines into the same road and page shape; judge then compares the two, so every take must come
 * before it. Judging changes neither side, and its faults are what a caller acts on, while the
 * summary only reports.
 */
#include "sim/DoubtWays.h"

#include <algorithm>
#include <fstream>

#include "sim/ExploreReport.h"
#include "sim/SimFiles.h"

namespace nvx::sim {

// Searches the road's pages in name order, so a pair listed twice on one road gets the first
// match.
std::optional<std::string> DoubtWayList::wayOf(const std::string& road, const std::string& pair) const {
  const auto at = roads.find(road);
  if (at == roads.end()) return std::nullopt;
  for (const auto& [page, ways] : at->second) {
    for (const auto& way : ways) {
      if (way.pair == pair) return way.line;
    }
  }
  return std::nullopt;
}

DoubtWayList readDoubtWays(std::istream& in, std::vector<std::string>* errors) {
  DoubtWayList list;
  std::string road, page;
  int number = 0;
  const auto wrong = [&](const std::string& why) {
    if (errors) errors->push_back("line " + std::to_string(number) + ": " + why);
  };
  for (std::string raw; std::getline(in, raw);) {
    ++number;
    // Trimming drops the indentation, so only the leading word tells a road from a page or a way.
    const std::string line = trimmedLine(raw);
    if (line.empty() || line.starts_with("#")) continue;
    if (line.starts_with("road ")) {
      road = trimmedLine(line.substr(5));
      // Without this, a way right after a new road would be filed under the previous road's page
      // name instead of being reported.
      page.clear();
    } else if (line.starts_with("page ")) {
      page = trimmedLine(line.substr(5));
      // With a road known, the page gets its entry even if no way follows, and so counts as
      // listed.
      if (road.empty()) wrong("a page before any road");
      else list.roads[road][page];
    } else if (const auto by = line.find("\tby "); by != std::string::npos && !road.empty() && !page.empty()) {
      // The four characters skipped are the tab, "by" and a space: "tap 返回", tab, "by Pay
      // lottery:1524 lost" gives the way "tap 返回" and the pair "Pay lottery:1524 lost".
      list.roads[road][page].push_back({trimmedLine(line.substr(0, by)), trimmedLine(line.substr(by + 4))});
    } else {
      wrong("neither a road, a page nor a way with its pair: " + line);
    }
  }
  return list;
}

const DoubtWayList& doubtWays() {
  static const DoubtWayList kList = [] {
    std::ifstream in(checkoutPath("sim") / "doubt-ways.txt");
    return readDoubtWays(in);
  }();
  return kList;
}

void DoubtTally::take(const std::string& road, const std::string& pair, const std::vector<std::string>& lines) {
  for (const auto& line : lines) {
    const auto doubt = parseDoubtLine(line);
    if (!doubt) continue;
    Page& page = roads_[road][doubt->page];
    for (const auto& way : doubt->ways) {
      if (std::find(page.offered.begin(), page.offered.end(), way) == page.offered.end()) page.offered.push_back(way);
    }
    // An empty taken way is kept too, under the empty key, which takenBy passes over.
    page.takenBy[doubt->taken].insert(pair);
  }
}

DoubtTally::Judgement DoubtTally::judge(const DoubtWayList& list, bool whole) const {
  Judgement judged;
  size_t listedWays = 0, takenWays = 0;
  const auto takers = [](const Page& page, const std::string& way) {
    std::string pairs;
    if (const auto by = page.takenBy.find(way); by != page.takenBy.end()) {
      for (const auto& pair : by->second) pairs += (pairs.empty() ? "" : "; ") + pair;
    }
    return pairs;
  };
  // Every page met, each way it offered with the pairs that took it; a page the list lacks fails.
  for (const auto& [road, pages] : roads_) {
    const auto listedRoad = list.roads.find(road);
    for (const auto& [name, page] : pages) {
      const bool listed = listedRoad != list.roads.end() && listedRoad->second.count(name) > 0;
      judged.summary.push_back("  road " + road + ", page " + name + (listed ? ":" : " (not listed):"));
      if (page.offered.empty()) judged.summary.push_back("    (no way offered)");
      for (const auto& way : page.offered) {
        const auto pairs = takers(page, way);
        judged.summary.push_back("    " + way + (pairs.empty() ? "" : "\tby " + pairs));
      }
      if (!listed) {
        judged.faults.push_back("road " + road + ": a page of doubt sim/doubt-ways.txt lacks: " + name);
      }
    }
  }
  // Every listed way taken by some pair; when every seed was walked, each by the pair listed for it.
  for (const auto& [road, pages] : list.roads) {
    const auto met = roads_.find(road);
    for (const auto& [name, ways] : pages) {
      const Page* page = nullptr;
      if (met != roads_.end()) {
        if (const auto at = met->second.find(name); at != met->second.end()) page = &at->second;
      }
      for (const auto& way : ways) {
        ++listedWays;
        // A way taken only by another pair does not count: the pair listed for it must be among
        // its takers.
        const bool taken = page && page->takenBy.count(way.line) && page->takenBy.at(way.line).count(way.pair);
        if (taken) {
          ++takenWays;
        } else if (whole) {
          // A partial run leaves such a way out of the faults; it shows only in the summary's
          // count.
          judged.faults.push_back("road " + road + ", page of doubt " + name + ": not left by `" + way.line +
                                  "` (its pair " + way.pair + (page ? ", which took " + takenBy(*page, way.pair) + ")" : "; the page was not met)"));
        }
      }
    }
  }
  // Put in front last, since both counts are known only after the list has been gone through.
  judged.summary.insert(judged.summary.begin(), "ways off the pages of doubt: " + std::to_string(takenWays) + " of " +
                                                    std::to_string(listedWays) + " listed taken by their pairs");
  return judged;
}

std::string DoubtTally::takenBy(const Page& page, const std::string& pair) {
  for (const auto& [way, pairs] : page.takenBy) {
    if (pairs.count(pair) && !way.empty()) return "`" + way + "`";
  }
  return "no way of it";
}

}  // namespace nvx::sim
