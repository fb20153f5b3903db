// What a walk's child process tells the run that started it, and how the run reads it back: each
// line is written here and parsed here, nowhere else.
//
// Standard output, one line each, its fields apart by tabs:
//   "walked<TAB>seed<TAB>steps<TAB>seconds"    a walk that ended without a finding
//   "finding<TAB>kind<TAB>screen<TAB>detail"   what a walk or a replay found (status 3)
//   "stopped<TAB>N<TAB>line"                   a replay's line N named nothing on screen
// Standard error, as a child dies of an exception it did not catch: "nvx-sim: the screen in front as
// the client ended: <screen>", before the runtime's own words of the exception.
// The trace (the lines a walk took, as a script): "# seed N" before each walk's lines and
// "# on <screen>" before each line, the screen in front when it was taken.
// The reach file, one line each, each walk's after its "walk N": "registered X", "reached X",
// "presented X", "road R", "promised X", "stops N<TAB>line<TAB>why" (a road that stopped early),
// the money forms' "completed F", "again F", "stray <busid> <method>" (FormsWatch), a learning
// walk's "sent ..." and a pair's walk's "refused ..." (RefusalLedger).
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/ExploreChecks.h"
#include "sim/RoadRequests.h"

namespace nvx::sim {

// --- standard output -----------------------------------------------------------------------------------

struct WalkedReport {
  uint64_t seed = 0;
  int steps = 0;
  double seconds = 0;
};
std::string walkedLine(const WalkedReport& walked);
std::optional<WalkedReport> parseWalkedLine(const std::string& line);

std::string findingLine(const Finding& finding);
std::optional<Finding> parseFindingLine(const std::string& line);

std::string stoppedLine(const ExploreChecks::Stop& stop);
bool isStoppedLine(const std::string& line);

// --- standard error ------------------------------------------------------------------------------------

std::string endedOnLine(const std::string& screen);
// The screen the last such line of a child's standard error names, if any.
std::optional<std::string> parseEndedOn(const std::string& err);
// What a crash's finding says of how it came: how the process ended (a signal, or its status), the
// exception the runtime named on standard error (its type and text), the line it died in and the
// last refusal set up before it, and the screen in front as it ended, where the child said it.
std::string crashDetail(const std::string& ended, const std::string& err, const std::string& walk);

// --- the trace -----------------------------------------------------------------------------------------

std::string traceSeedLine(uint64_t seed);
// "# on <screen>": the last of front, "(none)" for no screen in front.
std::string traceScreenLine(const std::vector<std::string>& front);
// The lines of a script to replay (a trace is one): every line but blank ones and comments.
std::vector<std::string> scriptLines(const std::string& text);
// The last screen a trace names ("(none)" when it names none).
std::string lastScreenOf(const std::string& trace);
// The part of a child's trace that is seed's walk (the lines after its "# seed" heading).
std::string walkOf(const std::string& trace, uint64_t seed);

// --- the reach file ------------------------------------------------------------------------------------

enum class ReachTag {
  Walk, Registered, Reached, Presented, Road, Promised, Stops,
  Completed, Again, Stray,   // a money form's (FormsWatch)
  Sent, Refused,             // a road's requests (RefusalLedger)
  Doubt,                     // a way taken off a page of doubt (Explorer::DoubtWay)
};
// The line's tag as written, its space included ("walk ", ...).
std::string_view reachTagText(ReachTag tag);
std::string reachLine(ReachTag tag, const std::string& value);
struct ReachLine {
  ReachTag tag;
  std::string value;   // the rest of the line, after its tag
};
std::optional<ReachLine> parseReachLine(const std::string& line);

// "stops <N><TAB><line><TAB><why>": where a road stopped early.
struct RoadStopReport {
  std::string number;
  std::string line;
  std::string why;
};
std::string roadStopLine(size_t number, const std::string& line, const std::string& why);
RoadStopReport parseRoadStop(const std::string& value);

// A learning walk's request its road sent: "sent <screen> <method> bare|plain <roadLines> [<nth>]",
// roadLines how many of the road's lines were performed by the end of the step that sent it, the
// call's number at its screen after them when it is a second call or a later one.
struct SentReport {
  RoadRequest request;
  size_t roadLines = 0;
};
std::string sentLine(const RoadRequest& request, size_t roadLines);
std::optional<SentReport> parseSentLine(const std::string& line);

// A way taken off a page of doubt: "doubt <page><TAB><taken><TAB><way><TAB><way>...", the ways
// in the order the page offered them.
struct DoubtReport {
  std::string page;
  std::string taken;
  std::vector<std::string> ways;
};
std::string doubtLine(const DoubtReport& doubt);
std::optional<DoubtReport> parseDoubtLine(const std::string& line);

}  // namespace nvx::sim
