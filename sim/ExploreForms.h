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
// changed. Form mode refuses nothing: the server's refusals on a form's road are the pair walks'
// (sim/RoadRefusals.h) and the free walk's. Nothing here names a form: a form added later is taken
// the same way.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>


namespace nvx::sim {

class ExploreRandom;
class SimStandins;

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
  void after(const std::string& line, const std::string& screen);
  // Whether form mode is taking the steps now.
  bool active() const { return plan_ != nullptr; }
  // The meant form's first road is taken to its end: the walk is back on the form for the next.
  bool firstPassDone() const;
  // The roads a plan takes through its form, in turn: the first to its end; the same values again
  // (a walk that came to finish the form first leaves the screen after the confirm at once and
  // confirms anew); one field changed.
  enum class Pass { First, SameValues, OneChanged, Done };
  static Pass passAfter(Pass pass);
  // The walk means to finish this form (its road ends on it): the first time it is in front, form
  // mode takes it through its passes, the first on the likeliest confirm. When a road ended
  // elsewhere (a receipt's way home), the walk comes back to the form the way it first came, from
  // the first screen of that way it stands on again, and takes it on.
  void mean(const std::string& form) { meant_ = form; }

  // Whether a card is awaited: the box or the plugged audio reader, whatever its model, waits for
  // one (each tells; the reader-model chooser reads none).
  static bool cardAwaited(SimStandins& standins, const std::string& screen);

 private:
  struct Plan;
  struct Screen;
  // Back on the form (shown) after a road off it: the next pass begun; false when the plan is done.
  bool nextPass(const std::string& screen);
  void beginPass();
  std::optional<std::string> fill(Screen& shown, const std::string& screen);
  std::optional<std::string> confirmStep(Screen& shown, const std::string& screen);
  std::optional<std::string> choose(Screen& shown, const std::string& screen);
  std::optional<std::string> away(Screen& shown, const std::string& screen);
  std::optional<std::string> wayOn(const Screen& shown, const std::string& screen);
  // The way on the walk took on this screen before form mode first took the meant form (its road's
  // own), if the screen offers it.
  std::optional<std::string> wayTheRoadTook(const Screen& shown, const std::string& screen) const;
  std::string validValue(const std::string& field, const std::string& description, bool keypad, size_t attempt,
                         const std::vector<std::string>& onScreen = {});
  void learn(const Screen& shown, const std::string& screen);
  // Whether form mode takes the screen in front now.
  bool starts(const std::string& screen);
  std::optional<std::string> wayBack(const std::string& screen);
  std::optional<std::string> madeOnTheWay();
  void endPlan();

  ExploreRandom& random_;
  SimStandins& standins_;
  std::unique_ptr<Plan> plan_;
  // How often each form was taken in form mode in this walk.
  std::map<std::string, int> planned_;
  const Scripted& scripted_;
  std::string meant_;
  int meantPlans_ = 0;
  Pass meantPass_ = Pass::First;   // the meant form's pass, over its plans
  // Every line of the walk with the screen in front before it, and where the meant form was first
  // taken: the lines before that are the way to it.
  std::vector<std::pair<std::string, std::string>> history_;
  size_t meantAt_ = 0;
  // Coming back to the meant form after a plan that ended off it: the way back is to be found from
  // the screen in front, or is being taken (wayBack_, each line on its screen).
  enum class Return { None, FindTheWay, Taking } return_ = Return::None;
  std::vector<std::pair<std::string, std::string>> wayBack_;
  int wayAgain_ = 0;   // times the way back was found anew from a screen it had left behind
};

}  // namespace nvx::sim
