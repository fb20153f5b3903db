// The screen explorer: the simulator walks the client on its own as a user does, from the launch,
// beside the stand-ins and the simulated readers. Each step is one line of the simulator's own
// script language: an action that `show` marks on the screen in front (tap, type, toggle, segment,
// link, callout), an answer to the alert or sheet that is up, a pick, a scroll or a drag, a key of
// the client's keypad, a wait, and now and then a phone event (a swipe where a reader waits, plug
// and unplug, a push, the bank app's call, a checkout link, the client sent to the background and
// back). It favours the actions and screens it has taken least, and now and then goes back and
// does the same again. Its choices come from its own generator seeded by the run's seed and from
// what the screen shows, on the virtual clock: a seed walks the same road every time. Only choosing
// draws from the generator; reading what the screen offers never does.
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
#include "sim/ExploreChecks.h"
#include "sim/ExploreForms.h"
#include "sim/ExploreRandom.h"
#include "sim/ScreensInFront.h"
#include "sim/SimFiles.h"
#include "sim/Simulator.h"
#include "sim/StepRecord.h"

namespace platform::ui {
class Inspector;
}

namespace nvx::sim {

class SimStandins;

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
// One of explorerRoads() (not a present walk, nor a road made of a walk's lines).
bool isExplorerRoad(const Road& road);
// The roads that end on a money form, in name order.
const std::vector<const Road*>& roadsToForms();
// A road or a present walk by its name.
const Road* findRoad(const std::string& name);


class Explorer {
 public:
  // The road a seed starts on in turn, after the scripts and the entries (the explorer's roads,
  // the closed screens presented, the roads ending on a money form once more); nothing for
  // another seed.
  static const Road* roadInTurn(uint64_t seed);
  // The seeds in turn (the scripts, the entries and roadInTurn's): the seeds of the roads' pairs
  // to refuse come after them (sim/RoadRefusals.h).
  static uint64_t seedsInTurn();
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

  // hear (if given) hears each step's record of what the servers received, once the step is done:
  // the forms' and the refusals' ledgers.
  void hearRecords(std::function<void(const StepRecord& record)> hear) {
    recordHook_ = std::move(hear);
  }

  // Once a step tells the user that a commit is in doubt, the next choice is one of the ways off the
  // page that tells it (its buttons and links: back, again, to the records or the inquiry; the
  // answers of an alert that tells it), the pick-th of them in the order the page offers them,
  // before a form's plan: a pair's walk takes the way its refusal picks (PairWalks::Walk::wayPick),
  // where a free walk would mostly go back and buy again. An alert of one answer is answered, and
  // the page under it then gives the way.
  // way (if given): the way to take, where the page offers it (sim/doubt-ways.txt names it for the
  // pair), before the pick. A prompt that covers the page is waited out first.
  void takeWayOfDoubt(uint64_t pick, std::string way = {}) {
    wayOfDoubtPick_ = pick;
    wayOfDoubtLine_ = std::move(way);
  }
  // A way taken off a page of doubt: the page (the screen in front, "<screen> alert" for the
  // answers of an alert that tells it), the ways it offered, in its order, and the one taken.
  struct DoubtWay {
    std::string page;
    std::vector<std::string> ways;
    std::string taken;
  };
  // hear (if given) hears each way taken off a page of doubt, as it is taken.
  void hearWaysOfDoubt(std::function<void(const DoubtWay& way)> hear) { doubtHook_ = std::move(hear); }

  // The lines walked. A line the simulator refused (it named nothing it could do there) stands as
  // a comment (kRefused and the line) when it did nothing, or only let the client's time pass (a
  // wait for that time follows it); one that changed the screen at once all the same stands as
  // kTried and the line, which a replay does without stopping at its refusal: so a replay of the
  // trace does what the walk did, line for line, and reaches its end.
  const std::vector<std::string>& trace() const { return trace_; }
  // The lines a step could choose among on the screen in front now (a form's plan aside); a line
  // whose details are drawn only when it is taken stands as its action ("type 金额", "pick ",
  // "plug "). Reading them draws no number: the walk goes on as if they were never read.
  std::vector<std::string> offers();
  static constexpr const char* kRefused = "# refused: ";
  static constexpr const char* kTried = ExploreChecks::kTried;
  // How many steps the simulator refused (those that changed the screen too).
  int refusedSteps() const { return refused_; }
  const std::optional<Finding>& finding() const { return finding_; }
  // Reach so far; registered filled from the screen registry.
  Reach reach() const;
  int stepsTaken() const { return steps_; }
  const ScreensSeen& seen() const { return seen_; }
  // The road this walk started on, if it started on one.
  const Road* road() const { return road_; }
  // The road's money form was taken to its end once (form mode's first pass is done).
  bool formTakenOnce() const { return forms_.firstPassDone(); }
  // Every line of the road this walk started on was performed.
  bool roadPerformed() const { return road_ && preludeAt_ >= prelude_.size(); }
  // The first line of a road of sim/explorer-roads that the simulator could not do (its number in
  // the road's lines, from 1): the road stops early there, short of what it promises.
  struct RoadStop {
    size_t number = 0;
    std::string line;
    std::string why;
  };
  const std::optional<RoadStop>& roadStop() const { return roadStop_; }

 private:
  struct Choice;
  // What the screen in front offers, read without drawing a number.
  std::vector<Choice> candidates();
  void addressedChoices(const platform::ui::Inspector& inspector, std::vector<Choice>& out);
  void pickerChoice(const platform::ui::Inspector& inspector, std::vector<Choice>& out);
  void phoneEventChoices(std::vector<Choice>& out);
  // One of the candidates, the less taken on this screen the likelier.
  std::string chosen(const std::string& screen);
  // The trace after a refused line; took: the client's time the step took.
  void leaveOut(const std::string& line, platform::Duration took, bool changedScreen);
  // Notes the main-API methods the step's line called, if a user's action.
  void noteUserMethods(const StepRecord& record);
  // The way off a page of doubt this step takes (see takeWayOfDoubt), if one is due.
  std::optional<std::string> wayOfDoubt();

  Simulator& simulator_;
  SimStandins& standins_;
  ExploreRandom random_;
  ExploreChecks checks_;
  // What the servers received, read once after each step for the checks, form mode and the hook;
  // what the client sent as it started is the first step's, however soon it came.
  ServerLog log_;
  // Forms taken to their end, now and then (form mode).
  ExploreForms forms_;
  // Which money form's road each step is on.
  std::vector<std::string> trace_;
  std::optional<Finding> finding_;
  ScreensSeen seen_;
  // How often each action was taken on each screen ("<screen>|<action>").
  std::map<std::string, int> taken_;
  // How often each screen was in front after a step.
  std::map<std::string, int> visits_;
  // The screen each action led to the last time it was taken ("<screen>|<action>").
  std::map<std::string, std::string> ledTo_;
  // The main-API methods the user's actions called, in the order first called.
  std::vector<std::string> userMethods_;
  // Those of them whose reply is a bare body (a picture), without the service's envelope.
  std::set<std::string> bareMethods_;
  // The lines of a bundled script the walk begins with (a road into the client it then leaves).
  std::vector<std::string> prelude_;
  size_t preludeAt_ = 0;
  const Road* road_ = nullptr;
  std::optional<RoadStop> roadStop_;
  // After the prelude of a walk that starts from an entry of the home screen: which of the
  // entries on screen the first step takes (modulo their count).
  std::optional<uint64_t> entryPick_;
  // The screen in front before the last step, and for how many steps it has been.
  std::string lastScreen_;
  int sameScreenSteps_ = 0;
  std::function<void(const std::string& line)> each_;
  std::function<void(const std::vector<std::string>&)> refusedHook_;
  std::function<void(const StepRecord&)> recordHook_;
  std::function<void(const DoubtWay&)> doubtHook_;
  std::optional<uint64_t> wayOfDoubtPick_;
  std::string wayOfDoubtLine_;
  // Steps left in which a way off a page of doubt is due (an alert of one answer before the page).
  int wayOfDoubtDue_ = 0;
  static constexpr int kWayOfDoubtSteps = 5;
  int refused_ = 0;
  int steps_ = 0;
  // Waits in a row for screens to stand still; a screen that never does is touched all the same.
  int motionWaits_ = 0;
  static constexpr int kMotionWaits = 10;
};

// Delta debugging over a list of lines: the shortest list still found whose every removal of a
// chunk (and finally of each single line) no longer fails. fails must hold for lines itself;
// at most budget calls of fails are made.
std::vector<std::string> shortestFailing(std::vector<std::string> lines,
                                         const std::function<bool(const std::vector<std::string>&)>& fails,
                                         int budget = 400);

}  // namespace nvx::sim
