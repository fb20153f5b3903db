// The checks the explorer makes after every step of a walk or a replay: what a user would call a
// fault. Each reads what the user sees now and the step's record of what the servers received
// (StepRecord); none keeps a place of its own in the stand-ins' logs. A crash and a sanitizer's
// report are found by the process that runs the walk (ExploreProcess), a step that hangs by the
// walk itself; the rest are here, one function each (ExploreChecks.cpp):
//   raw-key         a key of the string table shown as itself, or looked up without a text
//   english         an English word on a Chinese screen (not one the user typed)
//   record-lost     a payment the journal held when the client was ended goes unnamed at the start
//   empty-page      a settled page that shows nothing
//   commit-in-doubt an order of any server (a card's commit, the mall's order, the lottery's bet or
//                   top-up) refused so that its outcome is open (standin::leavesOutcomeOpen: lost
//                   after the server booked it, cut, a gateway's page, timed out on the server)
//                   shown as failed, or as made, unless its own inquiry said so (or, for failed, it
//                   was told in doubt), for as long as its record lives, and in an alert or a
//                   prompt for three steps after the user left the page telling it by one of the
//                   page's ways (its records, its inquiry); or not shown in doubt; or
//                   its journal record gone before the user left the page telling it; an order
//                   answered a success with its data retyped shown as failed, or with nothing said
//                   (as made, in doubt, or in any other words of what followed, it is told)
//   silent-refusal  a refusal that ends with nothing shown, or only an alert or prompt that says
//                   something else, or only back on a page shown before that does not say what
//                   failed; whoever waited on it, unless sim/refusals-silent.txt lets it pass (a
//                   reply retyped is no refusal to tell: the client need only survive it); an
//                   expired login told otherwise than the road its reply is read on tells it
//                   (sim/request-roads.txt); words of success for it, whatever is beside them;
//                   an expired login told twice in one step (an alert and a prompt, two prompts),
//                   with a way to send the request again ("重试") beside it, or at all where
//                   sim/refusals-silent.txt lets its request fail in silence
// A finding of a refusal or of an order in doubt quotes what the user was shown. What was shown is
// every alert and prompt that came up during the step, also one gone again before its end (the
// platform tells of each: Simulator::Seen), and the screen as the step ended.
//   spinner         a spinner that outlives every time-out of the client
//   double-commit   a commit sent again after the server may have taken it; a second order of the
//                   same kind (its request and business code) as one in doubt, while the first one's
//                   record lives, unless the client asked its server after the first and was told
//                   it was never made (only that order's own number, shown, settles it as made)
//   amount          a commit's amount or fee shown neither where it was confirmed nor just before
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/Simulator.h"
#include "sim/StepRecord.h"

namespace nvx::sim {

class SimStandins;

// What the explorer found: its kind ("crash", "sanitizer", "hang", "spinner", "raw-key",
// "english", "empty-page", "double-commit", "amount", "record-lost", "commit-in-doubt",
// "silent-refusal"), the
// screen in front and what was seen.
struct Finding {
  std::string kind;
  std::string screen;
  std::string detail;
  // The same fault met again: the kind and screen, not the detail (which may name the step).
  std::string signature() const { return kind + " " + screen; }
};

class ExploreChecks {
 public:
  // With the simulator whose client it judges (the checks read what it saw during each step).
  explicit ExploreChecks(SimStandins& standins, Simulator* simulator = nullptr);
  ~ExploreChecks();

  // The line about to be performed: a restart notes the payments the journal holds, each to be
  // named at the next start ("record-lost" when one is not).
  void beforeStep(const std::string& line);
  // The step performed (its line, for what it typed, and what the servers received); a finding,
  // or nothing when the step was sound. meanwhile: what was on screen during the step and may be
  // gone (a prompt, a spinner).
  std::optional<Finding> afterStep(const StepRecord& record, Simulator::Seen meanwhile = {});
  // Texts the user typed: a screen may show them back, whatever their letters.
  void noteTyped(const std::string& text);
  // The last step told the user that a commit is in doubt (timed out, its outcome unknown): what is
  // in front now is the page (or alert) that tells it.
  bool toldInDoubtNow() const;

  // Where a replay stopped short: the line (counted from 1 among the lines given) that could not
  // be done, as it reads.
  struct Stop {
    size_t line = 0;
    std::string text;
  };
  // Performs the lines one by one with the checks after each: the first finding, or nothing. A
  // line that cannot be done (what it names has gone) is not a finding, but the script no longer
  // goes where it went: the replay ends there, unless goOn (the first such line then goes to
  // stopped all the same). each (if given) hears every line before it is performed (a crash
  // leaves what it wrote).
  static std::optional<Finding> replay(Simulator& simulator, SimStandins& standins,
                                       const std::vector<std::string>& lines,
                                       const std::function<void(const std::string& line)>& each = {},
                                       std::optional<Stop>* stopped = nullptr, bool goOn = false);

  // A line of a walk's trace that the simulator refused though it acted: a replay does it again
  // and goes on (see Explorer::trace).
  static constexpr const char* kTried = "tried ";

  // How long a spinner may stay up, in virtual seconds: longer than the client's longest time-out
  // of a request, with the time the stand-ins take.
  static constexpr double kSpinnerLimit = 150;
  // How long one step may take in real time before the run loop counts as stuck.
  static constexpr double kStepRealLimit = 120;

 private:
  struct Step;
  struct State;
  std::unique_ptr<State> state_;
};

// The road each request's reply is read on, from sim/request-roads.txt ("<key>: <road> — by ..."),
// by its key: "<screen> <method>" or "<method>". "sync": read with the screen that sent it (an
// expired login's "1012" brings the login screen at once over it, "1023" the re-login alert with the
// server's words); "async": the request layer's handling (one re-login alert of fixed words for
// both); "mall", "lottery", "bare": their servers' own ways.
std::map<std::string, std::string> requestRoads();
// The road of a request sent at a screen (the one in front when the step that sent it began): its
// screen's line, else its method's; "async" for a request with neither.
std::string requestRoad(const std::map<std::string, std::string>& roads, const std::string& screen,
                        const std::string& method);

// Whether a spinner (the client's or the lottery's loading overlay) is up on any window.
bool anySpinner();
// Whether the payment journal holds a payment now (a card commit's record, a lottery bet order's).
bool journalHoldsPayments();

}  // namespace nvx::sim
