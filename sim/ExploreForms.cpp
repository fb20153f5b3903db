#include "sim/ExploreForms.h"

#include <algorithm>
#include <deque>
#include <map>
#include <optional>
#include <utility>

#include "app/ui/NVXSafeKeyboardView.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Hud.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "sim/Addresses.h"
#include "sim/ExploreChecks.h"
#include "sim/ExploreRandom.h"
#include "sim/FormDecisions.h"
#include "sim/ScreensInFront.h"
#include "sim/SimStandins.h"
#include "sim/Simulator.h"
#include "standin/StandinFixture.h"

namespace nvx::sim {

namespace {

using platform::ui::View;

// --- the kinds of field ------------------------------------------------------------------------------


bool digitsOnly(const std::string& v) { return v.find_first_not_of("0123456789.") == std::string::npos; }

size_t charCount(const std::string& v) {
  return static_cast<size_t>(std::count_if(v.begin(), v.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}


// --- what the screen shows -----------------------------------------------------------------------------

std::shared_ptr<platform::ui::TableViewCell> rowCellOf(const std::shared_ptr<View>& view) {
  for (auto p = view; p; p = p->superview()) {
    if (auto cell = std::dynamic_pointer_cast<platform::ui::TableViewCell>(p)) return cell;
  }
  return nullptr;
}

void labelsWithin(const View& view, std::string& out) {
  if (!view.isEffectivelyVisible()) return;
  if (auto label = dynamic_cast<const platform::ui::Label*>(&view); label && !label->text().empty()) {
    out += " " + label->text();
  }
  for (const auto& sub : view.subviews()) labelsWithin(*sub, out);
}

// A label that shows nothing yet: in a row that opens another screen, the place of a choice to make.
bool showsAnEmptyLabel(const View& view) {
  if (!view.isEffectivelyVisible()) return false;
  if (auto label = dynamic_cast<const platform::ui::Label*>(&view); label && label->text().empty()) return true;
  return std::any_of(view.subviews().begin(), view.subviews().end(), [](const auto& sub) { return showsAnEmptyLabel(*sub); });
}

// A text field the user does not type into: a chooser's, showing what was chosen.
std::shared_ptr<platform::ui::TextField> shownChoice(const View& view) {
  if (auto field = std::dynamic_pointer_cast<platform::ui::TextField>(std::const_pointer_cast<View>(view.shared_from_this()));
      field && !field->isUserInteractionEnabled()) {
    return field;
  }
  for (const auto& sub : view.subviews()) {
    if (auto field = shownChoice(*sub)) return field;
  }
  return nullptr;
}

// The text of the prompt up now (a text overlay), "" when none is.
std::string promptShown() {
  std::string text;
  for (const auto& view : platform::ui::Inspector().byKind("Hud")) {
    const auto& hud = static_cast<const platform::ui::Hud&>(*view);
    if (!hud.isEffectivelyVisible() || hud.mode() != platform::ui::Hud::Mode::Text) continue;
    text += hud.label() + hud.detail();
  }
  return text;
}

// A field that tells the user to wait ("等待设备...": a reader still connecting): the screen is not
// ready for what it asks next.
bool waitingShown() {
  auto fields = platform::ui::Inspector().findAll([](const View& v) {
    const auto* field = dynamic_cast<const platform::ui::TextField*>(&v);
    return field && field->text().starts_with("等待");
  });
  return std::any_of(fields.begin(), fields.end(), [](const auto& v) { return v->isEffectivelyVisible(); });
}


}  // namespace

// --- the screen as form mode reads it ------------------------------------------------------------------

struct ExploreForms::Screen {
  struct Field {
    std::string name;          // as the field's mark names it
    std::string description;   // its name, placeholder, the labels of its row, what its keyboard says
    std::string text;
    bool keypad = false;
    // It asks again for what a field before it asked ("再次确认卡号", "确认密码"): the same value.
    bool repeats = false;
  };
  struct Chooser {
    std::string mark;
    std::string description;
    bool filled = false;
  };
  std::vector<Field> fields;
  std::vector<Chooser> choosers;
  std::vector<std::string> confirms;   // the buttons that confirm, the likeliest first
  std::vector<std::string> goOn;       // "继续…" buttons
  std::vector<std::string> rows;       // the rows of a list
  std::string back;
  // The rows of the one picker on the screen, by component: a row of them is picked.
  std::vector<std::vector<std::string>> pickerRows;
  std::string closer;                  // the button over the keyboard that closes it
  // The other buttons, with the words on and beside them.
  std::vector<std::pair<std::string, std::string>> buttons;
  bool keypadUp = false;
  bool amountPadUp = false;   // the client's amount pad, whose hide key closes it
  // The system keyboard is up (its return key may close it, and show what it covers).
  bool returnKeyUp = false;
  // Fields and a confirm (maybe under the keyboard its bar or its return key closes).
  bool isForm() const {
    return (!fields.empty() || !choosers.empty()) && (!confirms.empty() || !closer.empty() || returnKeyUp);
  }

  bool canPick() const {
    return std::any_of(pickerRows.begin(), pickerRows.end(), [](const auto& rows) { return !rows.empty(); });
  }
  // A row of the picker, the component and the row at random.
  std::string pickIn(ExploreRandom& random) const {
    const auto& rows = pickerRows[random.below(pickerRows.size())];
    return rows.empty() ? std::string() : rows[random.below(rows.size())];
  }

  // What the screen in front shows: reading it draws no random number, so that looking at a
  // screen never shifts the walk's later choices.
  static Screen read() {
    Screen s;
    platform::ui::Inspector inspector;
    const BackButtons backButtons(inspector);
    std::vector<std::pair<size_t, std::string>> confirms;
    bool closerCancels = false;
    for (const auto& [view, mark] : addressedViews(inspector)) {
      if (mark.empty()) continue;
      if (backButtons.holds(view)) {
        if (s.back.empty()) s.back = mark;
        continue;
      }
      const auto cell = rowCellOf(view);
      // A web page's links: one whose words confirm is a confirm, another a choice the page offers.
      if (mark.starts_with("link ")) {
        if (const size_t rank = confirmRank(mark.substr(5)); rank < kNoConfirm) {
          confirms.emplace_back(rank, mark);
        } else {
          s.choosers.push_back({mark, mark.substr(5), false});
        }
        continue;
      }
      if (mark.starts_with("type ")) {
        Field field{mark.substr(5), mark.substr(5), {}, false};
        if (auto text = std::dynamic_pointer_cast<platform::ui::TextField>(view)) {
          field.text = text->text();
          // The client's keypad, or the system's number pads: digits (and a point) only.
          const auto keys = text->keyboardType();
          field.keypad = (text->inputView() && Simulator::isClientKeypad(*text->inputView())) ||
                         keys == platform::ui::KeyboardType::NumberPad || keys == platform::ui::KeyboardType::DecimalPad ||
                         keys == platform::ui::KeyboardType::PhonePad;
          field.description += " " + text->placeholder();
          if (text->isSecureTextEntry()) field.description += " 密码";
          if (text->keyboardType() == platform::ui::KeyboardType::PhonePad) field.description += " 电话";
        } else if (auto area = std::dynamic_pointer_cast<platform::ui::TextView>(view)) {
          field.text = area->text();
        }
        if (cell) labelsWithin(*cell, field.description);
        field.repeats = repeatsAField(field.description);
        s.fields.push_back(std::move(field));
        continue;
      }
      if (!mark.starts_with("tap ")) continue;
      if (auto button = std::dynamic_pointer_cast<platform::ui::Button>(view)) {
        // A bar over the keyboard closes the keyboard: it confirms nothing.
        bool overKeyboard = false;
        for (auto up = view->superview(); up && !overKeyboard; up = up->superview()) overKeyboard = up->kind() == "Toolbar";
        if (overKeyboard) {
          // Its 确定 keeps what the keyboard or picker under it holds; its 取消 throws it away.
          if (s.closer.empty() || (closerCancels && !hasWord(button->currentTitle(), {"取消"}))) {
            s.closer = mark;
            closerCancels = hasWord(button->currentTitle(), {"取消"});
          }
          continue;
        }
        // A button's title, or the words laid on it.
        std::string title = button->currentTitle();
        if (title.empty()) labelsWithin(*button, title);
        if (title.find("继续") != std::string::npos) {
          s.goOn.push_back(mark);
        } else if (const size_t rank = confirmRank(title); rank < kNoConfirm) {
          confirms.emplace_back(rank, mark);
        } else {
          if (auto up = button->superview()) labelsWithin(*up, title);
          s.buttons.emplace_back(mark, title);
        }
        continue;
      }
      if (cell) {
        std::string description;
        labelsWithin(*cell, description);
        const auto choice = shownChoice(*cell);
        const bool opensAChoice = cell->accessoryType() == platform::ui::TableViewCellAccessoryType::DisclosureIndicator &&
                                  showsAnEmptyLabel(*cell);
        if (choice || opensAChoice || description.find("请选择") != std::string::npos) {
          s.choosers.push_back({mark, description, choice && !choice->text().empty()});
        } else {
          s.rows.push_back(mark);
        }
      }
    }
    s.confirms = likeliestFirst(std::move(confirms));
    auto pickers = inspector.findAll([](const View& v) { return dynamic_cast<const platform::ui::PickerView*>(&v); });
    if (pickers.size() == 1) {
      auto& picker = static_cast<platform::ui::PickerView&>(*pickers.front());
      if (picker.isEffectivelyVisible()) {
        for (int component = 0; component < picker.numberOfComponents(); ++component) {
          auto& rows = s.pickerRows.emplace_back();
          for (int row = 0; row < picker.numberOfRows(component); ++row) rows.push_back(picker.titleForRow(row, component));
        }
      }
    }
    for (const auto& view : inspector.findAll(Simulator::isClientKeypad)) s.keypadUp = s.keypadUp || view->isEffectivelyVisible();
    for (const auto& view : inspector.findAll([](const View& v) { return dynamic_cast<const NVXSafeKeyboardView*>(&v) != nullptr; })) {
      s.amountPadUp = s.amountPadUp || view->isEffectivelyVisible();
    }
    // (A text view's return key types a new line: only a field's closes anything.)
    s.returnKeyUp = Simulator::whyNoReturnKey().empty() &&
                    std::dynamic_pointer_cast<platform::ui::TextField>(platform::ui::Keyboard::responder()) != nullptr;
    return s;
  }
};

// --- a form taken to its end -----------------------------------------------------------------------------

struct ExploreForms::Plan {
  std::string form;   // the form's screen
  bool meant = false;  // the walk came to finish this form: every road goes through to its end
  int steps = 0;
  int confirms = 0;   // confirms tapped on the form
  Pass pass = Pass::First;   // the road taken now
  // How the road taken now goes, set as its pass begins: it leaves the first screen after the
  // confirm at once (back) rather than paying; one field gets another value before its confirm.
  bool leaveAtOnce = false;
  bool changeOne = false;
  // Where the road stands: on the form; off it after a confirm, taking the road after it; left at
  // once from there (back on the form, the same pass then goes to its end); left for home from a
  // page that offered no other way (a receipt): the plan ends, and a walk that came to finish the
  // form comes back to it the way it first came.
  enum class Stage { OnForm, Away, LeftAtOnce, WentHome } stage = Stage::OnForm;
  int refusals = 0;         // prompts of the form's checks learnt from: past kRefusalsToGiveUp, the plan ends
  // Per screen of the road (the form, the pay screen...): what each field got, how far through
  // its kind's values it is, the fields and choosers to take anew.
  struct Filled {
    std::map<std::string, std::string> typed;
    std::map<std::string, size_t> attempt;
    std::set<std::string> retype;
    std::set<std::string> chosen;
    std::set<std::string> rechoose;
    std::map<std::string, int> opened;
    // Buttons a prompt named (a photo to take): tapped before the next confirm.
    std::set<std::string> press;
    // The row picked for each chooser ("<chooser>|<its screen>"): picked again after a return.
    std::map<std::string, std::string> picks;
    // The way on taken off the form where the screen offers several (by card or without): the
    // same on every road; and the confirm that way brought alive.
    std::string way;
    std::string wayThen;
    // Ways the service refused (a wallet short of the sum): another is taken while one is left.
    std::set<std::string> refusedWays;
    std::string wayAgain;   // the confirm the refused way brought: it goes on once another is taken
    std::string wayNext;    // ...and that other way is taken now
    int confirms = 0;
  };
  std::map<std::string, Filled> filled;
  // A chooser opened from a screen (a button a prompt named, too): its rows are picked until that
  // screen is in front again, for a few steps at most.
  struct Choosing {
    std::string from;
    std::string chooser;
    bool anew = false;   // another row than last time
    int steps = 0;
  };
  std::optional<Choosing> choosing;
  bool picked = false;   // a picker was turned: its 确定 next
  std::string lastConfirmScreen;
  std::string lastLine;
  std::string lastScreen;
  // The last lines it took, each with its screen: a plan that takes one of them again and again (a
  // back whose alert's answer keeps the screen as it was, the same line in a row) goes round.
  std::deque<std::pair<std::string, std::string>> recent;
  int waits = 0;   // steps waited under the spinner in a row
  int readying = 0;   // steps waited for the screen to be ready
  // The last confirm's answer: the step just taken confirmed; its spinner still turns (a prompt
  // that comes is its refusal).
  enum class Answer { None, Confirmed, Awaited } answer = Answer::None;
  // What the last refusal said, and the screen it refused: learnt from there.
  std::string told;
  std::string toldOn;
  // How often each prompt was heard.
  std::map<std::string, int> heard;
  // The confirms of the screen in front as its visit began and as steps brought more: one a step
  // brought alive (a way to pay opened, a section expanded) is what that step was for.
  std::set<std::string> confirmsSeen;
  std::vector<std::string> confirmsBrought;
  std::string confirmsOn;   // the screen those confirms are of
};

namespace {
// How many times a walk that came to finish a form takes it anew after a road that ended elsewhere.
constexpr int kMeantPlans = 40;
// How many times the way back is taken anew from a screen it had left behind.
constexpr int kWaysAgain = 20;
// A form that refuses more of what it is given than this: the plan gives the walk back.
constexpr int kRefusalsToGiveUp = 8;
// A plan whose last kRoundSteps lines hold one of them (on the same screen) kRoundTimes times goes
// round where it stands: it gives the walk back. (The same line five times in a row so too.)
constexpr size_t kRoundSteps = 10;
constexpr long kRoundTimes = 5;

bool goesRound(const std::deque<std::pair<std::string, std::string>>& recent) {
  return std::any_of(recent.begin(), recent.end(), [&](const auto& step) {
    return std::count(recent.begin(), recent.end(), step) >= kRoundTimes;
  });
}
}  // namespace

ExploreForms::Pass ExploreForms::passAfter(Pass pass) {
  switch (pass) {
    case Pass::First: return Pass::SameValues;
    case Pass::SameValues: return Pass::OneChanged;
    case Pass::OneChanged:
    case Pass::Done: return Pass::Done;
  }
  return Pass::Done;
}

bool ExploreForms::firstPassDone() const {
  if (meantPlans_ == 0) return false;
  return (plan_ && plan_->meant ? plan_->pass : meantPass_) != Pass::First;
}

bool ExploreForms::nextPass(const std::string& screen) {
  Plan& plan = *plan_;
  plan.pass = passAfter(plan.pass);
  if (plan.pass == Pass::Done) return false;
  // The road after the form is taken anew: its screens' confirms counted from none.
  for (auto& [on, road] : plan.filled) {
    if (on != screen) road.confirms = 0;
  }
  beginPass();
  return true;
}

void ExploreForms::beginPass() {
  Plan& plan = *plan_;
  plan.changeOne = plan.pass == Pass::OneChanged;
  plan.leaveAtOnce = plan.meant ? plan.pass == Pass::SameValues : random_.percent(35);
}

ExploreForms::ExploreForms(ExploreRandom& random, SimStandins& standins, const Scripted& scripted)
    : random_(random), standins_(standins), scripted_(scripted) {}

ExploreForms::Scripted ExploreForms::scriptedValues(const std::vector<std::vector<std::string>>& scripts) {
  Scripted values;
  for (const auto& script : scripts) {
    std::vector<std::pair<std::string, std::string>> typed;
    for (std::string line : script) {
      for (std::string_view prefix : {"[reader] ", "[box] "}) {
        if (line.starts_with(prefix)) line = line.substr(prefix.size());
      }
      if (!line.starts_with("type ")) continue;
      const auto eq = line.find(" = ");
      if (eq == std::string::npos) continue;
      typed.emplace_back(line.substr(5, eq - 5), line.substr(eq + 3));
      auto& list = values.values[typed.back().first];
      if (std::find(list.begin(), list.end(), typed.back().second) == list.end()) list.push_back(typed.back().second);
    }
    for (const auto& [field, value] : typed) {
      auto& beside = values.beside[field + " = " + value];
      for (const auto& other : typed) {
        if (other.first != field) beside.insert(other.first);
      }
    }
  }
  return values;
}
ExploreForms::~ExploreForms() = default;

std::string ExploreForms::validValue(const std::string& field, const std::string& description, bool keypad,
                                     size_t attempt, const std::vector<std::string>& onScreen) {
  std::vector<std::string> values;
  if (auto it = scripted_.values.find(field); it != scripted_.values.end()) values = it->second;
  // The value of the script that typed the most of the other fields on the screen first: the road
  // through this form rather than through another that names a field alike.
  const auto besideHere = [&](const std::string& value) {
    const auto beside = scripted_.beside.find(field + " = " + value);
    if (beside == scripted_.beside.end()) return std::ptrdiff_t{0};
    return std::count_if(onScreen.begin(), onScreen.end(), [&](const auto& other) { return beside->second.count(other) > 0; });
  };
  std::stable_sort(values.begin(), values.end(),
                   [&](const std::string& a, const std::string& b) { return besideHere(a) > besideHere(b); });
  // What the field itself says (its placeholder) before the words of its row ("付款人" beside "请输入姓名").
  const FieldKind* kind = kindOf(field);
  if (!kind) kind = kindOf(description);
  for (const auto& v : (kind ? *kind : anyText()).valid) {
    if (std::find(values.begin(), values.end(), v) == values.end()) values.push_back(v);
  }
  if (keypad) std::erase_if(values, [](const std::string& v) { return !digitsOnly(v); });
  // A field that says how long its value is ("请输入15-18位决定书号", "后6位"): a value of that length.
  if (const auto length = statedLength(description)) {
    std::erase_if(values, [&](const std::string& v) { return charCount(v) < length->first || charCount(v) > length->second; });
    // Else digits of that length, a few different ones (a number used once is refused again).
    for (size_t first = 1; values.empty() || (first <= 3 && values.size() < 3); ++first) {
      std::string digits;
      for (size_t i = 0; i < length->second; ++i) digits += static_cast<char>('0' + (first + i) % 10);
      if (std::find(values.begin(), values.end(), digits) == values.end()) values.push_back(digits);
    }
  }
  if (values.empty()) values = {"1", "100", "123456", "1.00"};
  return values[attempt % values.size()];
}

std::string ExploreForms::typedValue(const std::string& field, bool keypad) {
  std::vector<std::string> values;
  if (auto it = scripted_.values.find(field); it != scripted_.values.end() && random_.percent(60)) values = it->second;
  if (values.empty()) {
    const FieldKind* kind = kindOf(field);
    const FieldKind& of = kind ? *kind : anyText();
    // A value that gets a user through, more often than the others.
    values = of.valid;
    if (random_.percent(50)) values.insert(values.end(), of.wild.begin(), of.wild.end());
  }
  if (keypad) {
    // The client's keypad has digits and a point only.
    std::erase_if(values, [](const std::string& v) { return !digitsOnly(v); });
    if (values.empty()) values = {"123456", "100", "0.01"};
  }
  // Now and then nothing at all: the field is only tapped.
  if (random_.percent(5)) return {};
  return values[random_.below(values.size())];
}

bool ExploreForms::starts(const std::string& screen) {
  // A screen with a field a user types into, or a row that shows a choice, may be a form.
  const auto editable = platform::ui::Inspector().findAll([](const View& v) {
    if (!v.isEffectivelyVisible()) return false;
    if (dynamic_cast<const platform::ui::TextField*>(&v)) return true;
    return dynamic_cast<const platform::ui::TextView*>(&v) != nullptr && v.isUserInteractionEnabled();
  });
  if (editable.empty()) return false;
  // Often on a form the walk has not finished yet, seldom on one it has.
  const int times = planned_[screen];
  if (!random_.percent(times == 0 ? 60 : times == 1 ? 20 : 6)) return false;
  return Screen::read().isForm();
}

std::optional<std::string> ExploreForms::next(const std::string& screen) {
  if (!plan_) {
    if (platform::ui::AlertView::top() || !platform::ui::ActionSheet::visible().empty()) {
      // An alert or a sheet the way back passed is answered as it was then; another is the walk's.
      const auto on = std::find_if(wayBack_.begin(), wayBack_.end(), [&](const auto& step) { return step.first == screen; });
      const bool answers = on != wayBack_.end() && (on->second.starts_with("alert ") || on->second.starts_with("sheet ") ||
                                                    on->second.starts_with("wait for alert ") ||
                                                    on->second.starts_with("wait for sheet "));
      return answers ? wayBack(screen) : std::nullopt;
    }
    if (auto line = wayBack(screen)) return line;
    // A form the walk came to finish may be a page that only confirms (an accepted plan to pay).
    const bool meant = screen == meant_ && meantPlans_ < kMeantPlans && meantPass_ != Pass::Done && [&] {
      const Screen s = Screen::read();
      return s.isForm() || !s.confirms.empty();
    }();
    if (!meant && !starts(screen)) return std::nullopt;
    ++planned_[screen];
    if (meant && meantPlans_++ == 0) meantAt_ = history_.size();
    plan_ = std::make_unique<Plan>();
    plan_->form = screen;
    plan_->meant = meant;
    plan_->leaveAtOnce = !meant && random_.percent(35);
    if (meant) {
      // Taken again after a way back: as if it had come back to it after the last confirm.
      return_ = Return::None;
      plan_->pass = meantPass_;
      beginPass();
    }
  }
  Plan& plan = *plan_;
  if (screen != plan.confirmsOn) plan.confirmsOn.clear();
  // A plan that has gone on long enough, or is stuck on one line, gives the walk back.
  if (++plan.steps > (plan.meant ? 600 : 70) || goesRound(plan.recent) || plan.refusals > kRefusalsToGiveUp) {
    endPlan();
    return wayBack(screen);
  }
  const auto decided = [&](std::string line) -> std::optional<std::string> {
    plan.recent.emplace_back(screen, line);
    if (plan.recent.size() > kRoundSteps) plan.recent.pop_front();
    plan.lastLine = line;
    plan.lastScreen = screen;
    return line;
  };
  if (auto alert = platform::ui::AlertView::top()) {
    std::vector<std::string> yes, all;
    for (int i = 0; i < alert->numberOfButtons(); ++i) {
      const std::string title = alert->buttonTitleAtIndex(i);
      if (title.empty()) continue;
      all.push_back(title);
      if (goesOn(title)) yes.push_back(title);
    }
    if (all.empty()) return std::nullopt;
    // A walk that came to finish the form goes on; another now and then answers otherwise.
    const auto& among = !yes.empty() && (plan.meant || random_.percent(85)) ? yes : all;
    return decided("alert " + among[random_.below(among.size())]);
  }
  if (auto sheets = platform::ui::ActionSheet::visible(); !sheets.empty()) {
    std::vector<std::string> titles;
    for (int i = 0; i < sheets.back()->numberOfButtons(); ++i) {
      const std::string title = sheets.back()->buttonTitleAtIndex(i);
      if (!title.empty() && title != "取消") titles.push_back(title);
    }
    if (titles.empty()) return std::nullopt;
    return decided("sheet " + titles[random_.below(titles.size())]);
  }
  // Waits a second at a time under a spinner: a prompt that follows it is read before it goes.
  if (anySpinner()) {
    ++plan.waits;
    return plan.waits <= 3 ? "wait 1" : "wait 5";
  }
  plan.waits = 0;
  if (cardAwaited(standins_, screen)) return decided("swipe");
  // A prompt over the screen is read to its end: what it covers takes no touch meanwhile.
  if (!promptShown().empty()) return decided("wait 1");
  // A field that tells the user to wait (a reader connecting), a screen still sliding in, or away
  // over the one in front: the user waits for the screen to be ready.
  if ((waitingShown() || screenLeaving() || !Simulator::screenInMotion().empty()) && plan.readying++ < 10) {
    return decided("wait 1");
  }
  Screen shown = Screen::read();
  // A visit begins when the screen comes to the front, whatever steps there came before its first
  // read (a prompt read, a spinner waited under).
  if (screen != plan.confirmsOn) {
    plan.confirmsOn = screen;
    plan.confirmsSeen = {shown.confirms.begin(), shown.confirms.end()};
    plan.confirmsBrought.clear();
  }
  for (const auto& mark : shown.confirms) {
    if (plan.confirmsSeen.insert(mark).second) plan.confirmsBrought.push_back(mark);
  }
  std::optional<std::string> line;
  if (plan.choosing && screen != plan.choosing->from && plan.choosing->steps < 6) {
    ++plan.choosing->steps;
    line = choose(shown, screen);
  } else {
    plan.choosing.reset();
    line = screen == plan.form ? fill(shown, screen) : away(shown, screen);
  }
  if (!line) {
    endPlan();
    return wayBack(screen);
  }
  return decided(*line);
}

void ExploreForms::endPlan() {
  if (plan_->meant) {
    meantPass_ = plan_->confirms > 0 ? passAfter(plan_->pass) : plan_->pass;
    return_ = meantPass_ != Pass::Done && meantPlans_ < kMeantPlans ? Return::FindTheWay : Return::None;
  }
  plan_.reset();
}

// The way back to the meant form: the lines that first led to it from the screen in front (from the
// stay there where it last acted before the form), each taken on the screen it was taken on; a line whose screen is
// not in front now was a gate passed then (a login) and is left out.
std::optional<std::string> ExploreForms::wayBack(const std::string& screen) {
  const auto onTheWay = [&] {
    return std::find_if(wayBack_.begin(), wayBack_.end(), [&](const auto& step) { return step.first == screen; });
  };
  // Still coming back, on a screen the way left behind (a login its refusal kept): the way from here.
  if (return_ == Return::Taking && onTheWay() == wayBack_.end() && wayAgain_ < kWaysAgain) {
    return_ = Return::FindTheWay;
    ++wayAgain_;
  }
  if (return_ == Return::FindTheWay && screen != meant_) {
    for (size_t i = meantAt_; i-- > 0;) {
      // The last action taken there (a wait there may only have seen the screen go), from the first
      // line of that stay on the screen (a tab chosen, a wait, the tap).
      if (history_[i].first != screen || history_[i].second.starts_with("wait")) continue;
      while (i > 0 && history_[i - 1].first == screen) --i;
      wayBack_.assign(history_.begin() + static_cast<std::ptrdiff_t>(i), history_.begin() + static_cast<std::ptrdiff_t>(meantAt_));
      return_ = Return::Taking;
      break;
    }
  }
  // Elsewhere (an alert answered, a screen the way does not pass) the walk takes a free step.
  const auto on = std::find_if(wayBack_.begin(), wayBack_.end(), [&](const auto& step) { return step.first == screen; });
  if (on == wayBack_.end()) return madeOnTheWay();
  std::string line = on->second;
  wayBack_.erase(wayBack_.begin(), on + 1);
  return line;
}

// A list the way back did not pass, which now shows what the way made then (the card it added): the
// row that shows a value typed on the way is taken, as a user picks what they made.
std::optional<std::string> ExploreForms::madeOnTheWay() {
  if (wayBack_.empty()) return std::nullopt;
  const Screen shown = Screen::read();
  for (const auto& [on, step] : wayBack_) {
    const auto at = step.find(" = ");
    if (!step.starts_with("type ") || at == std::string::npos) continue;
    const std::string row = "tap " + step.substr(at + 3);
    if (std::find(shown.rows.begin(), shown.rows.end(), row) != shown.rows.end()) return row;
  }
  return std::nullopt;
}

// In a chooser the form opened: a row, a picker's row and its 确定, else back.
std::optional<std::string> ExploreForms::choose(Screen& shown, const std::string& screen) {
  Plan& plan = *plan_;
  if (plan.picked && !shown.confirms.empty()) {
    plan.picked = false;
    return "tap " + shown.confirms.front().substr(4);
  }
  if (shown.canPick() && !plan.picked) {
    plan.picked = true;
    return "pick " + shown.pickIn(random_);
  }
  // A chooser that also asks for a text (a plate: its province's rows, its number): once a row was
  // picked on this opening and the chooser stays, its fields are filled and it is confirmed as a form.
  const auto& choosing = *plan.choosing;
  auto& from = plan.filled[choosing.from];
  const bool rowPicked = !from.chosen.insert("row|" + choosing.chooser + "|" + screen + "|" +
                                             std::to_string(from.opened[choosing.chooser]))
                              .second;
  if (!shown.rows.empty() && (shown.fields.empty() || !rowPicked)) {
    auto& pick = from.picks[choosing.chooser + "|" + screen];
    const bool same = !choosing.anew && std::find(shown.rows.begin(), shown.rows.end(), pick) != shown.rows.end();
    if (!same) pick = shown.rows[random_.below(shown.rows.size())];
    return pick;
  }
  if (!shown.fields.empty()) {
    if (auto line = fill(shown, screen)) return line;
  }
  if (!shown.choosers.empty()) return shown.choosers[random_.below(shown.choosers.size())].mark;
  if (!shown.confirms.empty()) return shown.confirms.front();
  if (!shown.back.empty()) return shown.back;
  return std::nullopt;
}

// On a screen that holds fields: the next field to fill or chooser to open, else the confirm.
std::optional<std::string> ExploreForms::fill(Screen& shown, const std::string& screen) {
  Plan& plan = *plan_;
  auto& filled = plan.filled[screen];
  const bool isForm = screen == plan.form;
  if (!plan.told.empty() && plan.toldOn == screen) learn(shown, screen);
  if (isForm && plan.stage != Plan::Stage::OnForm) {
    // Back on the form after a confirm led off it: the same values first, then one changed.
    // A meant form's second road first leaves the screen after the confirm at once (back from the
    // pay screen): the same form is confirmed anew, and that road then goes to its end.
    const bool samePass = plan.stage == Plan::Stage::LeftAtOnce;
    plan.stage = Plan::Stage::OnForm;
    if (samePass) {
      plan.leaveAtOnce = false;
    } else if (!nextPass(screen)) {
      return std::nullopt;
    }
  }
  if (isForm && plan.changeOne) {
    plan.changeOne = false;
    const size_t count = shown.fields.size() + shown.choosers.size();
    if (count > 0) {
      const size_t which = random_.below(count);
      if (which < shown.fields.size()) {
        const auto& name = shown.fields[which].name;
        ++filled.attempt[name];
        filled.retype.insert(name);
      } else {
        filled.rechoose.insert(shown.choosers[which - shown.fields.size()].mark);
      }
    }
  }
  // A picker turned: its 确定 closes it.
  if (plan.picked) {
    plan.picked = false;
    for (const auto& mark : shown.confirms) {
      if (hasWord(mark, {"确定", "完成"})) return mark;
    }
  }
  for (const auto& chooser : shown.choosers) {
    const bool anew = filled.rechoose.count(chooser.mark) > 0;
    // A chooser that shows its choice stays; one that shows none after three tries is left.
    if (!anew && (chooser.filled || filled.opened[chooser.mark] >= 3)) continue;
    ++filled.opened[chooser.mark];
    filled.rechoose.erase(chooser.mark);
    plan.choosing = Plan::Choosing{screen, chooser.mark, anew};
    return chooser.mark;
  }
  std::vector<std::string> names;
  for (const auto& field : shown.fields) names.push_back(field.name);
  for (size_t i = 0; i < shown.fields.size(); ++i) {
    const auto& field = shown.fields[i];
    // The field a repeating field repeats: the last one before it of the same kind.
    const Screen::Field* repeated = nullptr;
    for (size_t j = 0; field.repeats && j < i; ++j) {
      if (kindOf(shown.fields[j].description) == kindOf(field.description) && !shown.fields[j].repeats) repeated = &shown.fields[j];
    }
    const auto bare = [](std::string text) {
      std::erase_if(text, [](char c) { return c == ' ' || c == '-'; });
      return text;
    };
    if (repeated && bare(repeated->text) != bare(field.text)) filled.retype.insert(field.name);
    bool again = filled.retype.count(field.name) > 0;
    const auto typed = filled.typed.find(field.name);
    // A field that holds what form mode typed (or what the form put there) stays as it is; one
    // that kept nothing of what was typed gets the next value of its kind.
    if (!again && !field.text.empty()) continue;
    if (!again && field.text.empty() && typed != filled.typed.end() && plan.lastLine.starts_with("type " + field.name + " =")) {
      ++filled.attempt[field.name];
      again = true;
    }
    if (!field.text.empty()) {
      // A field that kept its text through a clear takes no typing (a chooser shows its choice there).
      if (plan.lastLine == "clear " + field.name && plan.lastScreen == screen) {
        filled.retype.erase(field.name);
        continue;
      }
      return "clear " + field.name;
    }
    filled.retype.erase(field.name);
    // After a return the field gets what it had; a refused or changed one the next of its kind.
    std::string value = !again && typed != filled.typed.end()
                            ? typed->second
                            : validValue(field.name, field.description, field.keypad, filled.attempt[field.name], names);
    if (repeated) {
      const auto first = filled.typed.find(repeated->name);
      value = bare(first != filled.typed.end() ? first->second : repeated->text);
    }
    // A code the service sends by text message: asked for first (the button that sends it).
    if (value == Simulator::kTextMessageCode && standins_.textMessages().empty()) {
      for (const auto& [mark, words] : shown.buttons) {
        if (hasWord(words, {"验证码", "校验码", "获取", "发送"}) && filled.opened[mark]++ < 2) return mark;
      }
    }
    filled.typed[field.name] = value;
    return "type " + field.name + " = " + value;
  }
  for (const auto& [mark, words] : shown.buttons) {
    if (!filled.press.erase(mark)) continue;
    plan.choosing = Plan::Choosing{screen, mark, true};
    return mark;
  }
  if (shown.canPick() && !plan.picked && !filled.chosen.count("pick")) {
    filled.chosen.insert("pick");
    plan.picked = true;
    return "pick " + shown.pickIn(random_);
  }
  return confirmStep(shown, screen);
}

// The form filled (or a screen of its road): what closes a keyboard over its confirm, a refusal set
// up before the confirm, else the confirm.
std::optional<std::string> ExploreForms::confirmStep(Screen& shown, const std::string& screen) {
  Plan& plan = *plan_;
  auto& filled = plan.filled[screen];
  const bool isForm = screen == plan.form;
  if (shown.confirms.empty()) {
    if (!shown.closer.empty()) return shown.closer;
    if (shown.keypadUp) return "press hide";
    // The system keyboard over the confirm: its return key, as a user closes it.
    return shown.returnKeyUp ? std::optional<std::string>("press return") : std::nullopt;
  }
  // The amount pad up hides what lies under it (下一步 among it): a user closes it before confirming.
  if (shown.amountPadUp) return "press hide";
  if (shown.returnKeyUp && plan.lastLine != "press return") return "press return";
  ++filled.confirms;
  if (isForm) ++plan.confirms;
  plan.lastConfirmScreen = screen;
  plan.answer = Plan::Answer::Confirmed;
  // Off the form, a value typed just now (the card's PIN on the way it chose) is confirmed: the
  // likeliest confirm goes on, not the way's own button (whose words may rank it first: "刷卡还款").
  if (!isForm && plan.lastScreen == screen && plan.lastLine.starts_with("type ")) {
    if (shown.confirms.front() == filled.way) {
      if (auto other = confirmBesideAWay(shown.confirms, filled.way)) return other;
    }
    return shown.confirms.front();
  }
  if (!isForm) {
    if (auto way = wayOn(shown, screen)) return way;
  }
  // A walk that came to finish the form takes its likeliest confirm on the first road: another (an
  // agreement's page, a help page) would spend that road off the form's way.
  if (isForm && plan.meant && plan.pass == Pass::First) return shown.confirms.front();
  // Mostly the likeliest confirm; now and then another the screen offers (the wallet's way to pay).
  return random_.percent(80) ? shown.confirms.front() : shown.confirms[random_.below(shown.confirms.size())];
}

// Off the form: the confirm a step brought alive first; where a walk that came to finish the form
// finds several ways on, one at random the first time and the same on its later roads.
std::optional<std::string> ExploreForms::wayOn(const Screen& shown, const std::string& screen) {
  Plan& plan = *plan_;
  auto& filled = plan.filled[screen];
  const auto offered = [&](const std::string& mark) {
    return std::find(shown.confirms.begin(), shown.confirms.end(), mark) != shown.confirms.end();
  };
  // Another way taken after one refused: the confirm the refused one went on with (the way's own
  // button, now showing its choice, is no confirm).
  if (!filled.wayNext.empty() && offered(filled.wayNext)) {
    plan.confirmsBrought.clear();
    filled.wayThen = std::exchange(filled.wayNext, {});
    return filled.wayThen;
  }
  for (auto it = plan.confirmsBrought.begin(); it != plan.confirmsBrought.end(); ++it) {
    if (!offered(*it)) continue;
    std::string mark = *it;
    plan.confirmsBrought.erase(it);
    if (!filled.way.empty()) filled.wayThen = mark;
    return mark;
  }
  if (!plan.meant || shown.confirms.size() < 2) return std::nullopt;
  // Back on the screen with the way still open (from a gate it passed): what the way brought.
  if (!filled.wayThen.empty() && offered(filled.wayThen)) return filled.wayThen;
  if (filled.way.empty() || !offered(filled.way)) {
    std::vector<std::string> ways;
    for (const auto& mark : shown.confirms) {
      if (!filled.refusedWays.count(mark) && mark != filled.wayAgain) ways.push_back(mark);
    }
    if (ways.empty()) ways = shown.confirms;
    // The way the road to the form took here, as a user pays the way they chose before; else one
    // at random.
    const auto taken = wayTheRoadTook(shown, screen);
    filled.way = taken && std::find(ways.begin(), ways.end(), *taken) != ways.end() ? *taken
                                                                                    : ways[random_.below(ways.size())];
    filled.wayNext = std::exchange(filled.wayAgain, {});
  }
  // The way taken just now brought nothing to confirm (a section shown or hidden): the likeliest
  // other confirm goes on.
  if (plan.lastLine == filled.way && plan.lastScreen == screen) {
    if (auto other = confirmBesideAWay(shown.confirms, filled.way)) return other;
  }
  return filled.way;
}

std::optional<std::string> ExploreForms::wayTheRoadTook(const Screen& shown, const std::string& screen) const {
  for (size_t i = std::min(meantAt_, history_.size()); i-- > 0;) {
    const auto& [on, line] = history_[i];
    if (on == screen && std::find(shown.confirms.begin(), shown.confirms.end(), line) != shown.confirms.end()) return line;
  }
  return std::nullopt;
}

// Off the form after a confirm: the road taken on (its forms filled, its questions answered), or
// left at once; a screen with nothing to fill goes on (继续…), else back.
std::optional<std::string> ExploreForms::away(Screen& shown, const std::string& screen) {
  Plan& plan = *plan_;
  if (plan.confirms == 0) return std::nullopt;   // the walk left the form before confirming it
  // Home from a page that offered no other way: the plan ends there, and a walk that came to
  // finish the form comes back to it the way it first came.
  if (plan.stage == Plan::Stage::WentHome) return std::nullopt;
  const bool first = plan.stage == Plan::Stage::OnForm;
  if (first) plan.stage = Plan::Stage::Away;
  // A login in front of the form (a password typed, the next screen a form asking none) is a gate,
  // not the form: the form it opens is the plan's.
  const auto asksPassword = [](const std::vector<Screen::Field>& fields) {
    return std::any_of(fields.begin(), fields.end(), [](const auto& f) { return f.description.find("密码") != std::string::npos; });
  };
  auto& origin = plan.filled[plan.form];
  if (first && plan.confirms == 1 && shown.isForm() && !asksPassword(shown.fields) &&
      std::any_of(origin.typed.begin(), origin.typed.end(), [](const auto& t) { return t.first.find("密码") != std::string::npos; })) {
    plan.form = screen;
    plan.stage = Plan::Stage::OnForm;
    plan.confirms = 0;
    return fill(shown, screen);
  }
  if (first && plan.leaveAtOnce && !shown.back.empty()) {
    if (plan.meant) plan.stage = Plan::Stage::LeftAtOnce;
    return shown.back;
  }
  if (shown.isForm() || (!shown.fields.empty() && (shown.keypadUp || shown.returnKeyUp))) {
    auto& filled = plan.filled[screen];
    if (filled.confirms < 3) return fill(shown, screen);
  }
  // A prompt its confirm brought (a box to tick before going on): learnt from as on a form.
  if (!plan.told.empty() && plan.toldOn == screen) return fill(shown, screen);
  // A confirm off the form is listened to as one on it (each of its tries there): the prompt it
  // brings is learnt from.
  if (shown.goOn.empty() && !shown.confirms.empty() && plan.filled[screen].confirms < 3) {
    plan.lastConfirmScreen = screen;
    plan.answer = Plan::Answer::Confirmed;
  }
  if (!shown.goOn.empty()) return shown.goOn.front();
  if (!shown.confirms.empty() && plan.filled[screen].confirms++ < 3) {
    if (auto way = wayOn(shown, screen)) return way;
    return shown.confirms.front();
  }
  if (!shown.back.empty()) return shown.back;
  // A walk that came to finish the form leaves a page that offers home (a receipt) for home, and
  // comes back to the form from there; another walk leaves it by its own button that goes back.
  if (auto off = wayOffAPage(shown.buttons, plan.meant)) {
    if (off->home) plan.stage = Plan::Stage::WentHome;
    return off->mark;
  }
  return std::nullopt;
}

void ExploreForms::after(const std::string& line, const std::string& screen) {
  const bool confirmed = plan_ && plan_->answer == Plan::Answer::Confirmed;
  history_.emplace_back(screen, line);
  if (!plan_) return;
  // A prompt or an alert after a confirm (or while its spinner turned): the checks or the server
  // refused a value.
  if (confirmed || (line == "wait 1" && plan_->answer == Plan::Answer::Awaited)) {
    plan_->answer = confirmed ? Plan::Answer::Awaited : Plan::Answer::None;
    std::string told = promptShown();
    if (auto alert = platform::ui::AlertView::top()) told += alert->title() + alert->message();
    if (!told.empty()) {
      plan_->answer = Plan::Answer::None;
      plan_->told = told;
      plan_->toldOn = plan_->lastConfirmScreen;
      // A confirm refused off the form (a wallet short of money) is no try of the road there: the
      // user goes on another way (the card: a swipe, its PIN, the confirm).
      if (auto& tries = plan_->filled[plan_->toldOn].confirms; plan_->toldOn != plan_->form && tries > 0) --tries;
    }
  } else if (!line.starts_with("wait ")) {
    plan_->answer = Plan::Answer::None;
    // A field's own check as the user leaves it for the next (a new password the same as the old):
    // learnt from as a confirm's, on this screen.
    if (line.starts_with("type ")) {
      if (std::string told = promptShown(); !told.empty()) {
        plan_->told = told;
        plan_->toldOn = screen;
      }
    }
  }
}

// A prompt names the field it refuses by the words it shares with the field's placeholder or label;
// one that names none refuses one of the fields typed. It is learnt from on the screen it refused
// (once the alert that told it is answered).
void ExploreForms::learn(const Screen& shown, const std::string& screen) {
  Plan& plan = *plan_;
  const std::string prompt = std::exchange(plan.told, {});
  // A form that refuses everything: the walk takes over (next).
  if (++plan.refusals > kRefusalsToGiveUp) return;
  auto& filled = plan.filled[screen];
  // What the prompt may name, the likeliest first: a field, a chooser, another button of the form
  // (a photo to take); the same prompt again names the next of them.
  enum class What { Field, Chooser, Button };
  struct Named {
    What what;
    std::string name;
  };
  std::vector<Named> held;
  std::vector<std::string> descriptions;
  for (const auto& f : shown.fields) {
    held.push_back({What::Field, f.name});
    descriptions.push_back(f.description);
  }
  for (const auto& c : shown.choosers) {
    held.push_back({What::Chooser, c.mark});
    descriptions.push_back(c.description);
  }
  for (const auto& [mark, words] : shown.buttons) {
    held.push_back({What::Button, mark});
    descriptions.push_back(words);
  }
  std::vector<Named> named;
  for (const size_t i : namedByPrompt(prompt, descriptions)) named.push_back(held[i]);
  if (named.empty() && screen != plan.form && !filled.way.empty()) {
    // A prompt that names nothing off the form after the way on chosen there (a wallet short of
    // the sum): the user takes another way, on this road and the later ones, with its own tries.
    filled.refusedWays.insert(filled.way);
    filled.way.clear();
    filled.wayAgain = std::exchange(filled.wayThen, {});
    filled.confirms = 0;
    plan.confirmsBrought.clear();
    return;
  }
  if (named.empty()) {
    // A prompt that names nothing on the form: one of its fields gets another value.
    if (shown.fields.empty()) return;
    named.push_back({What::Field, shown.fields[random_.below(shown.fields.size())].name});
  }
  const Named& it = named[plan.heard[prompt]++ % named.size()];
  if (it.what == What::Field) {
    // The field gets the next value of its kind (an empty one the first).
    if (filled.typed.count(it.name)) ++filled.attempt[it.name];
    filled.retype.insert(it.name);
  } else if (it.what == What::Chooser) {
    filled.rechoose.insert(it.name);
  } else {
    filled.press.insert(it.name);
  }
}

bool ExploreForms::cardAwaited(SimStandins& standins, const std::string& /*screen*/) { return standins.awaitsCard(); }

}  // namespace nvx::sim
