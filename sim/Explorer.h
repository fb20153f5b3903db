// The screen explorer: the simulator walks the client on its own as a user does, from the launch,
// beside the stand-ins and the simulated readers. Each step is one line of the simulator's own
// script language: an action that `show` marks on the screen in front (tap, type, toggle, segment,
// link, callout), an answer to the alert or sheet that is up, a pick, a scroll or a drag, a key of
// the client's keypad, a wait, and now and then a phone event (a swipe where a reader waits, plug
// and unplug, a push, the bank app's call, a checkout link, the client sent to the background and
// back). It favours the actions and screens it has taken least, and now and then goes back and
// does the same again. Its choices come from its own generator seeded by the run's seed and from
// what the screen shows, on the virtual clock: a seed walks the same road every time.
//
// After every step it checks what a user would call a fault (ExploreChecks); the first one it
// meets ends the walk, and the lines walked so far replay it (ExploreChecks::replay).
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "sim/ExploreForms.h"
#include "sim/Simulator.h"
#include "sim/StepRecord.h"

namespace nvx::sim {

class SimStandins;

// A small generator of our own (splitmix64): the same numbers for a seed on every machine and
// standard library.
class ExploreRandom {
 public:
  explicit ExploreRandom(uint64_t seed) : state_(seed) {}
  uint64_t next();
  // A number in [0, n); 0 when n is 0.
  size_t below(size_t n);
  // True with the chance percent in 100.
  bool percent(int chance) { return below(100) < static_cast<size_t>(chance); }

 private:
  uint64_t state_;
};

// What the explorer found: its kind ("crash", "sanitizer", "hang", "spinner", "raw-key",
// "english", "empty-page", "double-commit", "amount", "record-lost", "silent-refusal"), the
// screen in front and what was seen.
struct Finding {
  std::string kind;
  std::string screen;
  std::string detail;
  // The same fault met again: the kind and screen, not the detail (which may name the step).
  std::string signature() const { return kind + " " + screen; }
};

// A finding saved as a script (sim/findings): its first line "# finding: <kind> on <screen>", its
// comment lines after it, "# open" among them while the fault waits for its mend.
struct SavedFinding {
  std::string kind;
  std::string screen;
  bool open = false;
  std::string signature() const { return kind + " " + screen; }
};
// What a saved finding's head says; nothing for a file that is not one.
std::optional<SavedFinding> readSavedFinding(const std::string& path);

// The screens on top now: the front screen of every window's stack, presentation and tab, by
// class name (the container screens too), in order from the root.
std::vector<std::string> screensInFront();

// The checks made after every step of a walk or a replay. Each reads what the user sees and what
// the stand-ins were sent since the last step.
class ExploreChecks {
 public:
  explicit ExploreChecks(SimStandins& standins);
  ~ExploreChecks();

  // The line about to be performed: a restart notes the payments the journal holds, each to be
  // named at the next start ("record-lost" when one is not).
  void beforeStep(const std::string& line);
  // The line performed (for what it typed); a finding, or nothing when the step was sound.
  // meanwhile: what was on screen during the step and may be gone (a prompt, a spinner).
  std::optional<Finding> afterStep(const std::string& line, Simulator::Seen meanwhile = {});
  // Texts the user typed: a screen may show them back, whatever their letters.
  void noteTyped(const std::string& text);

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

  // How long a spinner may stay up, in virtual seconds: longer than the client's longest time-out
  // of a request, with the time the stand-ins take.
  static constexpr double kSpinnerLimit = 150;
  // How long one step may take in real time before the run loop counts as stuck.
  static constexpr double kStepRealLimit = 120;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The screens shown on top so far: those in front after each step, and every screen whose view
// was loaded while it is on screen (a tab's page shows inside its host, where no stack names it).
// A screen the simulator's `present` pushed, and any shown over it, is kept apart: no user
// reached it.
class ScreensSeen {
 public:
  ScreensSeen();
  // Notes the screens on screen now.
  void note();
  // The screens a user's actions showed.
  const std::set<std::string>& names() const { return names_; }
  // The screens shown only over one `present` pushed.
  const std::set<std::string>& presented() const { return presented_; }

 private:
  std::shared_ptr<void> loaded_;
  int watchedAt_ = 0;   // the count of process resets when loaded_ began watching
  std::set<std::string> names_;
  std::set<std::string> presented_;
};

// What the walk reached and what it could not.
struct Reach {
  std::set<std::string> registered;   // every screen the registry names
  std::set<std::string> reached;      // every screen shown on top (registered or not)
  // Registered screens nothing a user does opens in this client (only the simulator's `present`).
  std::set<std::string> closed;
  // Every screen shown on a walk that began by presenting a closed screen: what the walk tries
  // under the checks though no user gets there.
  std::set<std::string> presented;
  double percent() const;
  // Of the registered screens a user can open (the closed ones left out), those reached.
  size_t openCount() const;
  size_t openReached() const;
  double openPercent() const;
  // Of the registered screens, those shown on any walk, the presented ones included.
  size_t walked() const;
  double walkedPercent() const;
  std::vector<std::string> unreached() const;
  std::vector<std::string> unregistered() const;   // reached, not in the registry
};

// A road into the client a walk may start on: a script of sim/explorer-roads (by its file's name
// without ".txt"), its lines, and the screens its "# reaches:" line says it shows. Roads lead to
// screens a walk from the launch seldom gets to within its steps (the lottery's games, the mall's
// orders, the bank app's pages); the walk then goes on at random from where the road ends.
struct Road {
  std::string name;
  std::vector<std::string> lines;
  std::vector<std::string> reaches;
  // The money form the road ends on ("# form: Screen"): a walk on the road takes it to its end,
  // and back to it, twice.
  std::string form;
};

// The roads, in name order.
const std::vector<Road>& explorerRoads();
// A walk that begins by presenting one closed screen (a road named "present:<screen>"), for each
// closed screen but those whose reason says it is not walked, in name order: the code behind them
// still runs under the checks, though no user of this client opens them.
const std::vector<Road>& presentWalks();
bool isPresentWalk(const Road& road);
// A road or a present walk by its name.
const Road* findRoad(const std::string& name);

// Why screens are never reached, from sim/explorer-unreached.txt ("Screen: reason"). A reason
// beginning "closed: " names a screen nothing a user does opens, "closed, not walked: " one that is
// not presented either (why follows).
std::map<std::string, std::string> unreachedReasons();
// A file of sim/ whose lines read "Name: reason" (comment lines begin with "#"), by name.
std::map<std::string, std::string> reasonsFile(const std::string& fileName);
bool isClosedReason(const std::string& reason);

class Explorer {
 public:
  // How many rounds of walks after the others in turn go through the roads that end on a money
  // form once more each, to refuse their share of its requests.
  static constexpr size_t kRefusalRounds = 4;
  // The road a seed starts on in turn, after the scripts and the entries (the explorer's roads,
  // the closed screens presented, the roads ending on a money form once more and in the refusal
  // rounds), with the share of the form's refusals its walk takes; nothing for another seed.
  static const Road* roadInTurn(uint64_t seed, ExploreForms::Share* share = nullptr);
  // road (if given) is the road every walk of this explorer starts on, whatever the seed.
  Explorer(Simulator& simulator, SimStandins& standins, uint64_t seed, const Road* road = nullptr);
  ~Explorer();

  // Takes one step: chooses a line, performs it and checks the client. False once a finding ends
  // the walk.
  bool step();
  // Up to steps steps; the finding that ended the walk, if one did. each (if given) hears every
  // line as it is chosen, before it is performed (a crash leaves the lines written so far).
  // refused (if given) hears, after a line the simulator refused, the lines that stand for it in
  // the trace instead (see trace()); they are longer than the line.
  std::optional<Finding> walk(int steps, const std::function<void(const std::string& line)>& each = {},
                              const std::function<void(const std::vector<std::string>& instead)>& refused = {});

  // The lines walked. A line the simulator refused (it named nothing it could do there) stands as
  // a comment (kRefused and the line) when it did nothing, or only let the client's time pass (a
  // wait for that time follows it); one that changed the screen at once all the same stands as
  // kTried and the line, which a replay does without stopping at its refusal: so a replay of the
  // trace does what the walk did, line for line, and reaches its end.
  const std::vector<std::string>& trace() const { return trace_; }
  // The lines a step could choose among on the screen in front now (a form's plan aside).
  std::vector<std::string> offers();
  static constexpr const char* kRefused = "# refused: ";
  static constexpr const char* kTried = "tried ";
  // How many steps the simulator refused (those that changed the screen too).
  int refusedSteps() const { return refused_; }
  const std::optional<Finding>& finding() const { return finding_; }
  // Reach so far; registered filled from the screen registry.
  Reach reach() const;
  int stepsTaken() const { return steps_; }
  const ScreensSeen& seen() const { return seen_; }
  // The road this walk started on, if it started on one.
  const Road* road() const { return road_; }
  // Hears what the servers received in each step, after it, with the money form whose road the
  // step was on as form mode tells it ("" for none): the refusals' ledger.
  void onStep(std::function<void(const StepRecord& record, const std::string& form)> hear) { stepHook_ = std::move(hear); }

 private:
  struct Choice;
  std::vector<Choice> candidates();
  // One of the candidates, the less taken on this screen the likelier.
  std::string chosen(const std::string& screen);
  // The trace after a refused line; took: the client's time the step took.
  void leaveOut(const std::string& line, platform::Duration took, bool changedScreen);
  // Notes the main-API methods the line called, if a user's action.
  void noteUserMethods(const std::string& line);

  Simulator& simulator_;
  SimStandins& standins_;
  ExploreRandom random_;
  ExploreChecks checks_;
  // Forms taken to their end, now and then (form mode).
  ExploreForms forms_;
  std::vector<std::string> trace_;
  std::optional<Finding> finding_;
  ScreensSeen seen_;
  // How often each action was taken on each screen ("<screen>|<action>").
  std::map<std::string, int> taken_;
  // How often each screen was in front after a step.
  std::map<std::string, int> visits_;
  // The screen each action led to the last time it was taken ("<screen>|<action>").
  std::map<std::string, std::string> ledTo_;
  // The main-API methods the user's actions called, in the order first called, and how many
  // requests the server had had after the last step.
  std::vector<std::string> userMethods_;
  // Those of them whose reply is a bare body (a picture), without the service's envelope.
  std::set<std::string> bareMethods_;
  size_t requestsSeen_ = 0;
  // The lines of a bundled script the walk begins with (a road into the client it then leaves).
  std::vector<std::string> prelude_;
  size_t preludeAt_ = 0;
  const Road* road_ = nullptr;
  // After the prelude of a walk that starts from an entry of the home screen: which of the
  // entries on screen the first step takes (modulo their count).
  std::optional<uint64_t> entryPick_;
  // The screen in front before the last step, and for how many steps it has been.
  std::string lastScreen_;
  int sameScreenSteps_ = 0;
  std::function<void(const std::string& line)> each_;
  std::function<void(const std::vector<std::string>&)> refusedHook_;
  ServerLog serverLog_;
  std::function<void(const StepRecord&, const std::string&)> stepHook_;
  int refused_ = 0;
  int steps_ = 0;
};

// Delta debugging over a list of lines: the shortest list still found whose every removal of a
// chunk (and finally of each single line) no longer fails. fails must hold for lines itself;
// at most budget calls of fails are made.
std::vector<std::string> shortestFailing(std::vector<std::string> lines,
                                         const std::function<bool(const std::vector<std::string>&)>& fails,
                                         int budget = 400);

}  // namespace nvx::sim
