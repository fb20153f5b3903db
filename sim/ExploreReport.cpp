/*
 * Turns reports into single lines and reads them back, in pairs of functions that share the tag
 * constants at the top, so that a changed tag changes both sides. The parsers check the tag first
 * and return nothing for a foreign line. The rest works on whole texts: it cuts a trace into walks
 * and script lines, and builds a crash's description out of standard error and the walk. No state
 * is kept between calls.
 */
#include "sim/ExploreReport.h"

#include <array>
#include <sstream>

namespace nvx::sim {

namespace {

// This tag has no tab of its own because parseWalkedLine splits at whitespace. The finding and
// stopped tags include theirs, so the bare word is not enough to match.
constexpr std::string_view kWalkedTag = "walked";
constexpr std::string_view kFindingTag = "finding\t";
constexpr std::string_view kStoppedTag = "stopped\t";
constexpr std::string_view kSeedHeading = "# seed ";
constexpr std::string_view kScreenHeading = "# on ";
constexpr std::string_view kEndedOnTag = "nvx-sim: the screen in front as the client ended: ";

// By ReachTag; no tag begins another.
constexpr std::array<std::string_view, 13> kReachTags = {"walk ",     "registered ", "reached ", "presented ",
                                                         "road ",     "promised ",   "stops ",   "completed ",
                                                         "again ",    "stray ",      "sent ",    "refused ",
                                                         "doubt "};

}  // namespace

std::string walkedLine(const WalkedReport& walked) {
  std::ostringstream line;
  line << kWalkedTag << "\t" << walked.seed << "\t" << walked.steps << "\t" << walked.seconds;
  return line.str();
}

// All four fields must be read and the tag must match: "walked 3" fails for want of the steps.
std::optional<WalkedReport> parseWalkedLine(const std::string& line) {
  std::istringstream fields(line);
  std::string tag;
  WalkedReport walked;
  if (!(fields >> tag >> walked.seed >> walked.steps >> walked.seconds) || tag != kWalkedTag) return std::nullopt;
  return walked;
}

// Kind and screen must hold no tab, since the parser cuts at the first two. The detail may hold
// tabs, but no field may hold a newline.
std::string findingLine(const Finding& finding) {
  return std::string(kFindingTag) + finding.kind + "\t" + finding.screen + "\t" + finding.detail;
}

std::optional<Finding> parseFindingLine(const std::string& line) {
  if (!line.starts_with(kFindingTag)) return std::nullopt;
  Finding finding;
  std::istringstream fields(line.substr(kFindingTag.size()));
  std::getline(fields, finding.kind, '\t');
  std::getline(fields, finding.screen, '\t');
  std::getline(fields, finding.detail);
  return finding;
}

std::string stoppedLine(const ExploreChecks::Stop& stop) {
  return std::string(kStoppedTag) + std::to_string(stop.line) + "\t" + stop.text;
}

bool isStoppedLine(const std::string& line) { return line.starts_with(kStoppedTag); }

std::string endedOnLine(const std::string& screen) { return std::string(kEndedOnTag) + screen; }

std::optional<std::string> parseEndedOn(const std::string& err) {
  const auto at = err.rfind(kEndedOnTag);
  if (at == std::string::npos) return std::nullopt;
  const auto begin = at + kEndedOnTag.size();
  // Without a newline find gives npos, and the huge length that follows is cut by substr to the
  // rest of the text.
  return err.substr(begin, err.find('\n', begin) - begin);
}

// Each part is added only when its source has it, so with no exception text, no script lines and
// no screen the result is just ended.
std::string crashDetail(const std::string& ended, const std::string& err, const std::string& walk) {
  std::string detail = ended;
  // The runtime's words of an exception no one caught: its type, then its text.
  constexpr std::string_view kThrown = "terminate called after throwing an instance of ";
  constexpr std::string_view kWhat = "what():";
  if (const auto thrown = err.find(kThrown); thrown != std::string::npos) {
    const auto begin = thrown + kThrown.size();
    detail += ": the exception " + err.substr(begin, err.find('\n', begin) - begin);
    // The search starts after the exception's type, so a "what():" printed earlier is not taken
    // for this one's text.
    if (const auto what = err.find(kWhat, begin); what != std::string::npos) {
      const auto text = err.find_first_not_of(' ', what + kWhat.size());
      if (text != std::string::npos) detail += " \"" + err.substr(text, err.find('\n', text) - text) + "\"";
    }
  }
  const auto lines = scriptLines(walk);
  if (!lines.empty()) {
    detail += ", at \"" + lines.back() + "\"";
    // Walks back from the last line to the nearest refusal. The test i-- > 0 ends the loop before
    // the unsigned index could wrap.
    for (size_t i = lines.size(); i-- > 0;) {
      if (!lines[i].starts_with("refuse ")) continue;
      // With four lines and the refusal at index 0, after is 4 - 1 - 0 = 3 and "(3 lines before
      // it)" is added. A refusal directly before the last line gives 1 and no count.
      const size_t after = lines.size() - 1 - i;
      detail += " after \"" + lines[i] + "\"" +
                (after <= 1 ? std::string() : " (" + std::to_string(after) + " lines before it)");
      break;
    }
  }
  if (const auto screen = parseEndedOn(err)) detail += "; the screen in front: " + *screen;
  return detail;
}

std::string traceSeedLine(uint64_t seed) { return std::string(kSeedHeading) + std::to_string(seed); }

std::string traceScreenLine(const std::vector<std::string>& front) {
  return std::string(kScreenHeading) + (front.empty() ? std::string("(none)") : front.back());
}

// A '#' marks a comment only as the first character; an indented one is kept as a script line.
std::vector<std::string> scriptLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    lines.push_back(line);
  }
  return lines;
}

std::string lastScreenOf(const std::string& trace) {
  std::string screen = "(none)";
  std::istringstream in(trace);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(kScreenHeading)) screen = line.substr(kScreenHeading.size());
  }
  return screen;
}

// The heading is matched with its newline, so seed 1 does not find "# seed 11".
std::string walkOf(const std::string& trace, uint64_t seed) {
  const std::string heading = traceSeedLine(seed) + "\n";
  const auto at = trace.starts_with(heading) ? 0 : trace.find("\n" + heading);
  if (at == std::string::npos) return {};
  // Past the top of the trace, at is the newline before the heading, hence the one more to skip.
  const auto begin = at == 0 ? heading.size() : at + 1 + heading.size();
  const auto next = trace.find("\n" + std::string(kSeedHeading), begin);
  // The walk keeps its own last newline, which is why next + 1 ends it.
  return trace.substr(begin, next == std::string::npos ? std::string::npos : next + 1 - begin);
}

std::string_view reachTagText(ReachTag tag) { return kReachTags[static_cast<size_t>(tag)]; }

std::string reachLine(ReachTag tag, const std::string& value) { return std::string(reachTagText(tag)) + value; }

// The index of the match is cast back to ReachTag, so the enum and kReachTags must keep the same
// order; a new tag goes at the same place in both.
std::optional<ReachLine> parseReachLine(const std::string& line) {
  for (size_t i = 0; i < kReachTags.size(); ++i) {
    if (line.starts_with(kReachTags[i])) return ReachLine{static_cast<ReachTag>(i), line.substr(kReachTags[i].size())};
  }
  return std::nullopt;
}

std::string roadStopLine(size_t number, const std::string& line, const std::string& why) {
  return reachLine(ReachTag::Stops, std::to_string(number) + "\t" + line + "\t" + why);
}

// Takes the value left after the tag, not the whole line. Tabs in why survive, as it is the rest.
RoadStopReport parseRoadStop(const std::string& value) {
  RoadStopReport stop;
  std::istringstream fields(value);
  std::getline(fields, stop.number, '\t');
  std::getline(fields, stop.line, '\t');
  std::getline(fields, stop.why);
  return stop;
}

// A second getMarketing call with no screen, plain, after 9 road lines is written "sent (none)
// getMarketing plain 9 2"; a first call leaves the last number out.
std::string sentLine(const RoadRequest& request, size_t roadLines) {
  return reachLine(ReachTag::Sent, request.key()) + (request.bare ? " bare " : " plain ") + std::to_string(roadLines) +
         (request.nth > 1 ? " " + std::to_string(request.nth) : "");
}

std::optional<SentReport> parseSentLine(const std::string& line) {
  const auto said = parseReachLine(line);
  if (!said || said->tag != ReachTag::Sent) return std::nullopt;
  std::istringstream words(said->value);
  SentReport sent;
  std::string reply;
  // The words are split at whitespace, so a screen or method with a space in it would shift the
  // fields after it.
  if (!(words >> sent.request.screen >> sent.request.method >> reply >> sent.roadLines)) return std::nullopt;
  // When the number is absent, nth keeps the value a new RoadRequest has.
  if (size_t nth = 0; words >> nth) sent.request.nth = nth;
  sent.request.bare = reply == "bare";
  return sent;
}

std::string doubtLine(const DoubtReport& doubt) {
  std::string value = doubt.page + "\t" + doubt.taken;
  for (const auto& way : doubt.ways) value += "\t" + way;
  return reachLine(ReachTag::Doubt, value);
}

std::optional<DoubtReport> parseDoubtLine(const std::string& line) {
  const auto said = parseReachLine(line);
  if (!said || said->tag != ReachTag::Doubt) return std::nullopt;
  DoubtReport doubt;
  std::istringstream fields(said->value);
  // The page and the way taken are required, while the list of ways may be empty.
  if (!std::getline(fields, doubt.page, '\t') || !std::getline(fields, doubt.taken, '\t')) return std::nullopt;
  for (std::string way; std::getline(fields, way, '\t');) doubt.ways.push_back(way);
  return doubt;
}

}  // namespace nvx::sim
