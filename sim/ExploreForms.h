// What the screen explorer knows of forms, as a user knows them: the kind of a field from what the
// screen shows of it (its placeholder, the label beside it, its keyboard), the values of each kind
// a form accepts and those a user may also type, and the road through a form to its end.
//
// Form mode: when the screen in front is a form (fields to type or rows that open a chooser, and a
// button that confirms it: 下一步, 确认, 提交, 付款, 充值...), the explorer now and then takes it as
// a user who means to finish it: it fills each empty field with a valid value of its kind, opens
// each chooser and picks in it, and confirms. A prompt of the form's checks names what it refused
// (by the words it shares with a field's placeholder or label): that field gets the next value of
// its kind, and the form is confirmed again. The road after the confirm is taken the same way (the
// reader gate's questions answered, the card swiped where a reader waits, the PIN typed, the pay
// screen confirmed), or left at once; then back on the form (from the pay screen, a refused gate,
// the receipt's 继续…) it confirms again with the same values, and then once more with one field
// changed. Before a confirm after the first, the server may be made to refuse what the first
// confirm asked. Nothing here names a form: a form added later is taken the same way.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "sim/RefusalLedger.h"
#include "sim/StepRecord.h"

namespace nvx::sim {

class ExploreRandom;
class SimStandins;
struct StepRecord;

class ExploreForms {
 public:
  // The values the bundled scripts type, by field: a road through each form as its author took
  // it, and so values the form accepts. Two forms may name a field alike: the fields each script
  // typed beside a value ("field = value") tell which form's road the value is of.
  struct Scripted {
    std::map<std::string, std::vector<std::string>> values;
    std::map<std::string, std::set<std::string>> beside;
  };
  static Scripted scriptedValues(const std::vector<std::vector<std::string>>& scripts);

  ExploreForms(ExploreRandom& random, SimStandins& standins, const Scripted& scripted);
  ~ExploreForms();

  // A value for the field of that name (its placeholder or label) on one of the walk's own steps:
  // often one a form of that kind accepts, else one a user may also type (an amount of 0 or -1,
  // letters, emoji; now and then nothing). keypad: the client's keypad, digits and a point only.
  std::string typedValue(const std::string& field, bool keypad);

  // The line form mode takes now, or nothing when the walk chooses freely (no form in front, or
  // the explorer does not mean to finish this one now). screen: the screen in front.
  std::optional<std::string> next(const std::string& screen);
  // After a line was performed (whoever chose it) on the screen that was in front before it: the
  // prompt it brought, the screen it led to.
  // record: what the servers received during it.
  void after(const std::string& line, const std::string& screen, const StepRecord& record);
  // The money form whose road the last step was on: the form of the plan taking the steps, else a
  // money form in front before the step or after it (screenAfter: the screen in front now); "" for
  // none.
  std::string roadForm(const std::string& screenBefore, const std::string& screenAfter) const;
  // Whether form mode is taking the steps now.
  bool active() const { return plan_ != nullptr; }
  // The meant form's first road is taken to its end: the walk is back on the form for the next.
  bool firstPassDone() const;
  // The roads a plan takes through its form, in turn: the first to its end; the same values again
  // (a walk that came to finish the form first leaves the screen after the confirm at once and
  // confirms anew); one field changed; then, for a walk that came to finish it, one road for each
  // pair its steps leave room for, each refusing one request of those the first road sent in one
  // way (every pair is refused on a seed of its own besides: sim/RoadRefusals.h).
  enum class Pass { First, SameValues, OneChanged, Refusing, Done };
  // The walk means to finish this form (its road ends on it): the first time it is in front, form
  // mode takes it through its passes, learning on the first road every request the road sends (the
  // form's loading, its choosers and checks, the gate, the pay screen, the commit), and refusing one
  // (request, way) pair on each refusing road, in a fixed order: before the step that sent it then (the
  // form opened anew, a chooser opened anew, the confirm), waiting for what the user is told. When a
  // road ended elsewhere (a receipt's way home), the walk comes back to the form the way it first
  // came, from the first screen of that way it stands on again, and takes it on.
  void mean(const std::string& form) { meant_ = form; }
  // The pass after this one.
  static Pass passAfter(Pass pass, bool meant, bool pairsLeft);

  // Whether a card is awaited: the box or the plugged audio reader, whatever its model, waits for
  // one (each tells; the reader-model chooser reads none).
  static bool cardAwaited(SimStandins& standins, const std::string& screen);
  // A line that makes the server refuse the method's next reply with one of the service's refusals
  // (bare: its reply is a picture, without the service's envelope); nothing when none fits.
  static std::optional<std::string> refusalOf(ExploreRandom& random, const std::string& method, bool bare);

 private:
  struct Plan;
  struct Screen;
  // A request the meant form's roads sent, and where: sent as the form opened, while it was filled
  // (the line that asked it: a chooser, a field), or after a confirm.
  struct Learnt {
    enum class When { Opening, Filling, AfterConfirm } when;
    std::string method;
    bool bare = false;
    std::string line;
    int misses = 0;   // refusing passes whose request never came, it never having come again
    int retries = 0;  // ...though it came again on a later road
    bool sentAgain = false;   // sent twice in one run of the client
    int session = 0;          // the run it was sent in last
  };
  // The first pass's learning of a step's requests.
  void learnRequests(const std::string& line, const std::string& screen, const StepRecord& record);
  // A pass begins (on the form): its changes, and a refusing pass's pair with what it sets up.
  void beginPass(const Screen& shown);
  // Back on the form (screen) for the next pass, begun; false when the plan is done.
  bool nextPass(const Screen& shown, const std::string& screen);
  // The step a refusing pass takes before the form's own (the refusal, the form opened anew).
  std::optional<std::string> refusalStep(Screen& shown, const std::string& screen);
  std::optional<std::pair<size_t, RefusalWay>> nextPair();
  bool pairsLeft() const;
  // The line that makes the server refuse the learnt request's next call in that way.
  std::string refuseLine(size_t learnt, RefusalWay way);
  std::optional<std::string> fill(Screen& shown, const std::string& screen);
  std::optional<std::string> confirmStep(Screen& shown, const std::string& screen);
  std::optional<std::string> choose(Screen& shown, const std::string& screen);
  std::optional<std::string> away(Screen& shown, const std::string& screen);
  std::optional<std::string> wayOn(const Screen& shown, const std::string& screen);
  std::string validValue(const std::string& field, const std::string& description, bool keypad, size_t attempt,
                         const std::vector<std::string>& onScreen = {});
  void learn(const Screen& shown, const std::string& screen);
  // Whether form mode takes the screen in front now.
  bool starts(const std::string& screen);

  ExploreRandom& random_;
  SimStandins& standins_;
  std::unique_ptr<Plan> plan_;
  // How often each form was taken in form mode in this walk.
  std::map<std::string, int> planned_;
  // The main-API methods each form's confirms called (bare: a picture's): the server may be made to
  // refuse one before a later confirm.
  std::map<std::string, std::vector<std::pair<std::string, bool>>> methods_;
  const Scripted& scripted_;
  std::string meant_;
  int meantPlans_ = 0;
  Pass meantPass_ = Pass::First;   // the meant form's pass, over its plans
  // The requests the meant form's roads sent, and its pairs to refuse (index into learnt_, way), in
  // order.
  std::vector<Learnt> learnt_;
  std::vector<std::pair<size_t, RefusalWay>> pairs_;
  size_t pairedUpTo_ = 0;    // the learnt requests paired so far
  size_t pairAt_ = 0;
  // The pair whose refusal is set up and whose request has not come yet.
  std::optional<std::pair<size_t, RefusalWay>> armed_;
  // The pair of a pass that left the form to open it anew: taken on when it is in front again.
  std::optional<std::pair<size_t, RefusalWay>> resumed_;
  bool returning_ = false;   // coming back to the meant form
  int sessions_ = 0;         // restarts of the client so far
  std::string lastLine_;
  int wayAgain_ = 0;
  // Every line of the walk with the screen in front before it, and where the meant form was first
  // taken: the lines before that are the way to it.
  std::vector<std::pair<std::string, std::string>> history_;
  size_t meantAt_ = 0;
  bool comeBack_ = false;
  std::vector<std::pair<std::string, std::string>> wayBack_;
  std::optional<std::string> wayBack(const std::string& screen);
  std::optional<std::string> madeOnTheWay();
  void endPlan();
};

}  // namespace nvx::sim
