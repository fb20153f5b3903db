// The pages that tell a commit in doubt, and the ways off each that the pairs' walks took. Once a
// pair's refusal leaves an order's outcome open, its walk leaves the page that tells it by one of
// the page's own ways (Explorer::takeWayOfDoubt): back, again, to the records or the inquiry. Each
// way is a road a user takes from there, and what it shows is judged (the records may lack the
// order, the inquiry may say it was made): the fixed list sim/doubt-ways.txt holds, for each road,
// its pages of doubt and each page's ways, and which pair leaves it by which; the CI walk fails on
// a listed way its pair did not take, and on a page the list lacks (a way a page offers that the
// list does not name, a form's own cell, is shown and not judged).
#pragma once
#include <cstdint>
#include <istream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace nvx::sim {

// The list: by road, by page, the page's ways in the order it offers them, each with the pair that
// leaves the page by it ("<screen> <method> <way>[ <refusal>]", as the summary names a pair's
// request and way).
struct DoubtWayList {
  struct Way {
    std::string line;   // the walk's line ("tap 返回", "alert 查看记录")
    std::string pair;
  };
  std::map<std::string, std::map<std::string, std::vector<Way>>> roads;
  // The way the list has the pair of that road leave the page by; nothing for a pair it names for
  // no way.
  std::optional<std::string> wayOf(const std::string& road, const std::string& pair) const;
};
// Lines "road <name>", "  page <page>", "    <way line> <TAB>by <pair>"; "#" begins a comment.
// A malformed line is named in errors.
DoubtWayList readDoubtWays(std::istream& in, std::vector<std::string>* errors = nullptr);
// sim/doubt-ways.txt, read once.
const DoubtWayList& doubtWays();

// The ways the pairs' walks of a run took off the pages of doubt, summed, judged against the list.
class DoubtTally {
 public:
  // One pair's walk: its reach lines (the "doubt ..." ones count).
  void take(const std::string& road, const std::string& pair, const std::vector<std::string>& lines);
  struct Judgement {
    std::vector<std::string> summary;
    std::vector<std::string> faults;
  };
  // Each page met must be listed; whole (every seed in turn walked): each listed way must have
  // been taken by the pair listed for it.
  Judgement judge(const DoubtWayList& list, bool whole) const;

 private:
  struct Page {
    std::vector<std::string> offered;                        // in the order first offered
    std::map<std::string, std::set<std::string>> takenBy;    // by way: the pairs that took it
  };
  // The way the pair took off the page, quoted.
  static std::string takenBy(const Page& page, const std::string& pair);
  std::map<std::string, std::map<std::string, Page>> roads_;
};

}  // namespace nvx::sim
