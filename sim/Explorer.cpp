#include "sim/Explorer.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "core/shell/ScreenRegistry.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Process.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TextField.h"
#include "sim/Addresses.h"
#include "sim/FormsCompleted.h"
#include "sim/RefusalLine.h"
#include "sim/SimStandins.h"
#include "sim/Simulator.h"
#include "standin/StandinFixture.h"

namespace nvx::sim {

namespace {

using platform::ui::View;

// A line that makes the server refuse the request's next reply with one of its server's refusals
// (bare: its reply is a picture, without the service's envelope); nothing when none fits.
std::optional<std::string> refusalOf(ExploreRandom& random, const std::string& method, bool bare) {
  const auto refusals = refusalsOf(method, bare);
  if (refusals.empty()) return std::nullopt;
  return RefusalLine{standin::RequestName::of(method), refusals[random.below(refusals.size())], {}}.format();
}

}  // namespace

// --- reach -------------------------------------------------------------------------------------------

double Reach::percent() const {
  if (registered.empty()) return 100;
  size_t hit = 0;
  for (const auto& name : registered) hit += reached.count(name);
  return 100.0 * static_cast<double>(hit) / static_cast<double>(registered.size());
}

size_t Reach::openCount() const {
  size_t count = 0;
  for (const auto& name : registered) count += !closed.count(name);
  return count;
}

size_t Reach::openReached() const {
  size_t hit = 0;
  for (const auto& name : registered) hit += !closed.count(name) && reached.count(name);
  return hit;
}

double Reach::openPercent() const {
  const size_t open = openCount();
  return open == 0 ? 100 : 100.0 * static_cast<double>(openReached()) / static_cast<double>(open);
}

size_t Reach::walked() const {
  size_t hit = 0;
  for (const auto& name : registered) hit += reached.count(name) || presented.count(name);
  return hit;
}

double Reach::walkedPercent() const {
  if (registered.empty()) return 100;
  return 100.0 * static_cast<double>(walked()) / static_cast<double>(registered.size());
}

std::vector<std::string> Reach::unreached() const {
  std::vector<std::string> out;
  for (const auto& name : registered) {
    if (!reached.count(name)) out.push_back(name);
  }
  return out;
}

std::vector<std::string> Reach::unregistered() const {
  std::vector<std::string> out;
  for (const auto& name : reached) {
    if (!registered.count(name)) out.push_back(name);
  }
  return out;
}

// --- the explorer --------------------------------------------------------------------------------------

namespace {

// The screens whose views were loaded, to see which of them come on screen (a tab's page shows
// inside its host, where no stack names it).
struct LoadedScreens {
  std::vector<std::weak_ptr<platform::ui::ViewController>> screens;
};

std::shared_ptr<LoadedScreens> watchLoadedScreens() {
  auto loaded = std::make_shared<LoadedScreens>();
  platform::ui::ViewController::addViewLoadedHook([weak = std::weak_ptr<LoadedScreens>(loaded)](platform::ui::ViewController& screen) {
    if (auto list = weak.lock()) list->screens.push_back(screen.weak_from_this());
  });
  return loaded;
}

// The bundled scripts (sim/scripts beside the resources), each as its lines, in name order.
std::vector<std::vector<std::string>> bundledScripts() {
  std::vector<std::vector<std::string>> scripts;
  for (const auto& file : scriptFiles("scripts")) {
    auto lines = readScriptFile(file).first;
    if (!lines.empty()) scripts.push_back(std::move(lines));
  }
  return scripts;
}

std::vector<Road> readRoads() {
  std::vector<Road> roads;
  for (const auto& file : scriptFiles("explorer-roads")) {
    auto [lines, comments] = readScriptFile(file);
    if (lines.empty()) continue;
    Road road{file.stem().string(), std::move(lines), {}, {}};
    for (const auto& comment : comments) {
      constexpr std::string_view kReaches = "# reaches:";
      constexpr std::string_view kForm = "# form:";
      if (comment.starts_with(kForm)) {
        std::istringstream(comment.substr(kForm.size())) >> road.form;
        continue;
      }
      if (!comment.starts_with(kReaches)) continue;
      std::istringstream names(comment.substr(kReaches.size()));
      for (std::string name; names >> name;) road.reaches.push_back(name);
    }
    roads.push_back(std::move(road));
  }
  return roads;
}

// What the explorer knows of the bundled scripts, read once.
struct Scripts {
  std::vector<std::vector<std::string>> scripts = bundledScripts();
  ExploreForms::Scripted values = ExploreForms::scriptedValues(scripts);
};

const Scripts& scripts() {
  static const Scripts kScripts;
  return kScripts;
}

// The action of a line without what it types: the same action whatever the value.
std::string actionOf(const std::string& line) {
  // A phone or server event is one action whatever its details.
  for (const char* event : {"refuse ", "push ", "open ", "plug ", "bankapp ", "pick "}) {
    if (line.starts_with(event)) return std::string(event);
  }
  const auto eq = line.find(" = ");
  return line.starts_with("type ") && eq != std::string::npos ? line.substr(0, eq) : line;
}

}  // namespace

std::optional<SavedFinding> readSavedFinding(const std::string& path) {
  std::ifstream in(path);
  std::string head;
  std::getline(in, head);
  constexpr std::string_view kHead = "# finding: ";
  if (!head.starts_with(kHead)) return std::nullopt;
  const std::string rest = head.substr(kHead.size());
  const auto on = rest.find(" on ");
  if (on == std::string::npos) return std::nullopt;
  SavedFinding saved{rest.substr(0, on), rest.substr(on + 4)};
  for (std::string line; std::getline(in, line) && line.starts_with("#");) saved.open = saved.open || line == "# open";
  return saved;
}

const std::vector<Road>& explorerRoads() {
  static const std::vector<Road> kRoads = readRoads();
  return kRoads;
}

namespace {
constexpr std::string_view kPresentWalk = "present:";

std::vector<Road> readPresentWalks() {
  std::vector<Road> walks;
  for (const auto& [name, closed] : closedScreens()) {
    if (!closed.walked) continue;
    walks.push_back(Road{std::string(kPresentWalk) + name, {"wait for guide", "guide", "present " + name, "wait 1"}, {name}, {}});
  }
  return walks;
}
}  // namespace

const std::vector<Road>& presentWalks() {
  static const std::vector<Road> kWalks = readPresentWalks();
  return kWalks;
}

bool isPresentWalk(const Road& road) { return road.name.starts_with(kPresentWalk); }

bool isExplorerRoad(const Road& road) {
  const auto& roads = explorerRoads();
  return std::any_of(roads.begin(), roads.end(), [&](const Road& r) { return &r == &road; });
}

const std::vector<const Road*>& roadsToForms() {
  static const std::vector<const Road*> kRoads = [] {
    std::vector<const Road*> roads;
    for (const auto& road : explorerRoads()) {
      if (!road.form.empty()) roads.push_back(&road);
    }
    return roads;
  }();
  return kRoads;
}

const Road* findRoad(const std::string& name) {
  for (const auto* roads : {&explorerRoads(), &presentWalks()}) {
    for (const auto& road : *roads) {
      if (road.name == name) return &road;
    }
  }
  return nullptr;
}

ScreensSeen::ScreensSeen() : loaded_(watchLoadedScreens()), watchedAt_(platform::Process::current().resetCount()) {}

void ScreensSeen::note() {
  // A restart dropped the client's hooks with its objects: the new run's screens are watched anew.
  if (const int resets = platform::Process::current().resetCount(); resets != watchedAt_) {
    loaded_ = watchLoadedScreens();
    watchedAt_ = resets;
  }
  // A screen `present` pushed, and whatever is shown over it, is no user's reach: the part of the
  // screens in front from the first that is, or whose stack holds one, on.
  const auto chain = screenChainInFront();
  size_t userPart = chain.size();
  for (size_t i = 0; i < chain.size() && userPart == chain.size(); ++i) {
    if (Simulator::wasPresented(*chain[i])) {
      userPart = i;
    } else if (auto nav = std::dynamic_pointer_cast<platform::ui::NavigationController>(chain[i])) {
      const auto& stack = nav->stack();
      if (std::any_of(stack.begin(), stack.end(), [](const auto& s) { return s && Simulator::wasPresented(*s); })) {
        userPart = i + 1;
      }
    }
  }
  for (size_t i = 0; i < chain.size(); ++i) (i < userPart ? names_ : presented_).insert(chain[i]->className());
  auto& shownNow = userPart < chain.size() ? presented_ : names_;
  auto list = std::static_pointer_cast<LoadedScreens>(loaded_);
  std::erase_if(list->screens, [&](const std::weak_ptr<platform::ui::ViewController>& weak) {
    auto screen = weak.lock();
    if (!screen) return true;
    // A page a host shows as a view of its own (the home screen's wallet tab) never appears as a
    // screen does: it is on screen when its view is in a window and visible there.
    const auto view = screen->viewIfLoaded();
    if (screen->appearance() == platform::ui::ViewController::Appearance::Appeared ||
        (view && view->window() && view->isEffectivelyVisible())) {
      shownNow.insert(screen->className());
    }
    return false;
  });
}

struct Explorer::Choice {
  // The line; for one whose details are drawn when it is taken, what it begins with ("type 金额",
  // "pick ", "plug "), the action it counts as.
  std::string line;
  double weight = 1;
  // Makes the line when this choice is taken, drawing what it leaves to chance (a value typed, a
  // row picked, a reader's model); none for a line read whole off the screen.
  std::function<std::string()> make = {};
};

const Road* Explorer::roadInTurn(uint64_t seed) {
  const size_t scriptCount = scripts().scripts.size();
  const auto& roads = explorerRoads();
  const auto& presented = presentWalks();
  // The roads that end on a money form: once more each.
  const auto& formRoads = roadsToForms();
  const Road* road = nullptr;
  size_t at = seed - 1;
  if (seed < 1 || at < 2 * scriptCount) return nullptr;
  at -= 2 * scriptCount;
  if (at < roads.size()) {
    road = &roads[at];
  } else if ((at -= roads.size()) < presented.size()) {
    road = &presented[at];
  } else if ((at -= presented.size()) < formRoads.size()) {
    road = formRoads[at];
  }
  return road;
}

uint64_t Explorer::seedsInTurn() {
  return 2 * scripts().scripts.size() + explorerRoads().size() + presentWalks().size() + roadsToForms().size();
}

Explorer::Explorer(Simulator& simulator, SimStandins& standins, uint64_t seed, const Road* road)
    : simulator_(simulator),
      standins_(standins),
      random_(seed),
      checks_(standins, &simulator),
      log_(ServerLog::sinceStart(standins)),
      forms_(random_, standins, scripts().values) {
  // Many walks begin on the road of a bundled script, left at a point of the seed's choosing in
  // its second half: deep screens (a receipt, the lottery's bet list) are then reached within a
  // short walk. The first seeds take the scripts in turn, so that a few seeds start on every
  // road; the next as many seeds start from the home screen's entries instead, each from one
  // tab's entry of the seed's choosing, half of them logged in as the test user first; the next
  // take the explorer's own roads in turn, each performed whole, the next the closed screens,
  // each presented, the next the roads that end on a money form once more (roadInTurn); the next
  // refuse the pairs of those roads one by one, each walk given its road (sim/RoadRefusals.h);
  // later seeds do any of these.
  const auto& all = scripts().scripts;
  const auto& roads = explorerRoads();
  const auto& presented = presentWalks();
  const bool inTurn = seed >= 1 && seed <= all.size();
  const bool entryInTurn = !inTurn && seed <= 2 * all.size();
  enum class Start { Script, Entry, Road } start = Start::Entry;
  if (road) {
    start = Start::Road;
  } else if (inTurn) {
    start = Start::Script;
  } else if ((road = roadInTurn(seed))) {
    start = Start::Road;
  } else if (!entryInTurn) {
    // 40 % a script, 25 % a road, 5 % a closed screen presented, the rest an entry.
    const size_t pick = random_.below(100);
    if (pick < 40) {
      start = Start::Script;
    } else if (pick < 65 && !roads.empty()) {
      start = Start::Road;
      road = &roads[random_.below(roads.size())];
    } else if (pick < 70 && !presented.empty()) {
      start = Start::Road;
      road = &presented[random_.below(presented.size())];
    }
  }
  if (start == Start::Script && all.empty()) start = Start::Entry;
  if (start == Start::Road) {
    road_ = road;
    prelude_ = road->lines;
    if (!road->form.empty()) forms_.mean(road->form);
  } else if (start == Start::Script) {
    const auto& script = all[inTurn ? seed - 1 : random_.below(all.size())];
    const size_t half = script.size() / 2;
    const size_t cut = half + 1 + random_.below(script.size() - half);
    prelude_.assign(script.begin(), script.begin() + static_cast<std::ptrdiff_t>(cut));
  } else {
    prelude_ = {"wait for guide", "wait 1", "guide"};
    if (random_.percent(50)) {
      for (const char* line : {"tap #10238", "wait for tap 登录", "tap 登录", "wait for type 手机号码"}) prelude_.push_back(line);
      prelude_.push_back("type 手机号码 = " + std::string(standin::fixture::kLoginName));
      prelude_.push_back("type 登录密码 = " + std::string(standin::fixture::kPassword));
      prelude_.push_back("tap 登录");
      prelude_.push_back("wait 2");
    }
    // The home screen's tabs: the bottom four and the top bar's four.
    prelude_.push_back("tap #" + std::to_string(10231 + (seed - 1) % 8));
    prelude_.push_back("wait 1");
    entryPick_ = random_.next();
  }
  // The client's own random picks repeat for the seed.
  prelude_.insert(prelude_.begin(), "seed " + std::to_string(seed));
}

Explorer::~Explorer() = default;

// Reading the screen draws no number: what a choice leaves to chance is drawn when it is taken, so
// that looking at a screen shifts none of the choices after it.
std::vector<Explorer::Choice> Explorer::candidates() {
  std::vector<Choice> out;
  platform::ui::Inspector inspector;
  // An alert or a sheet is answered before anything else.
  if (auto alert = platform::ui::AlertView::top()) {
    for (int i = 0; i < alert->numberOfButtons(); ++i) {
      const std::string title = alert->buttonTitleAtIndex(i);
      if (!title.empty() && simulator_.whyNot("alert " + title).empty()) out.push_back({"alert " + title, 1});
    }
    if (!out.empty()) return out;
  }
  if (auto sheets = platform::ui::ActionSheet::visible(); !sheets.empty()) {
    const auto& sheet = sheets.back();
    for (int i = 0; i < sheet->numberOfButtons(); ++i) {
      const std::string title = sheet->buttonTitleAtIndex(i);
      if (!title.empty() && simulator_.whyNot("sheet " + title).empty()) out.push_back({"sheet " + title, 1});
    }
    if (!out.empty()) return out;
  }
  addressedChoices(inspector, out);
  pickerChoice(inspector, out);
  // Lists and pagers are dragged where a finger reaches one that moves so: the simulator refuses
  // any other drag, and a line it refuses would stop the walk's replay there.
  for (const auto& [line, weight] : {std::pair<const char*, double>{"scroll", 0.5}, {"pull down", 0.3}, {"pull up", 0.3},
                                     {"drag left", 0.5}, {"drag right", 0.3}}) {
    if (simulator_.whyNot(line).empty()) out.push_back({line, weight});
  }
  // The user waits, the more so under a spinner.
  if (anySpinner()) {
    out.push_back({"wait 5", 20});
  } else {
    out.push_back({"wait 1", 0.3});
  }
  // A card where a reader waits for one.
  if (ExploreForms::cardAwaited(standins_, screenInFront())) out.push_back({"swipe", 6.0});
  phoneEventChoices(out);
  // Now and then the server refuses what the user asks next: one of the service's refusals for a
  // method the user's own actions called (none fits some: the user waits a second instead).
  if (!userMethods_.empty()) {
    out.push_back({"refuse ", 0.2, [this] {
                     const std::string method = userMethods_[random_.below(userMethods_.size())];
                     return refusalOf(random_, method, bareMethods_.count(method) > 0).value_or("wait 1");
                   }});
  }
  return out;
}

// The actions `show` marks: a tap, a field to type into (its value drawn when taken) or to clear,
// and the way back, the likelier the longer the walk has stayed here.
void Explorer::addressedChoices(const platform::ui::Inspector& inspector, std::vector<Choice>& out) {
  const BackButtons backButtons(inspector);
  for (const auto& [view, mark] : addressedViews(inspector)) {
    if (mark.empty()) continue;
    if (backButtons.holds(view)) {
      const auto front = screensInFront();
      const int visits = front.empty() ? 0 : visits_[front.back()];
      out.push_back({mark, 1.0 + std::min(12.0, sameScreenSteps_ / 3.0 + visits / 15.0)});
      continue;
    }
    if (!mark.starts_with("type ")) {
      out.push_back({mark, 3});
      continue;
    }
    const std::string field = mark.substr(5);
    auto textField = std::dynamic_pointer_cast<platform::ui::TextField>(view);
    const bool keypad = textField && textField->inputView() && Simulator::isClientKeypad(*textField->inputView());
    // Typing appends: a field that holds a text is emptied first, as a user does, or now and then
    // typed on.
    const bool holdsText = textField && !textField->text().empty();
    out.push_back({mark, holdsText ? 0.3 : 2.0, [this, mark, field, keypad] {
                     const std::string value = forms_.typedValue(field, keypad);
                     const std::string line = value.empty() ? mark + " =" : mark + " = " + value;
                     // (A code of a text message none has brought is refused: the caret is put there.)
                     return simulator_.whyNot(line).empty() ? line : mark;
                   }});
    if (holdsText && simulator_.whyNot("clear " + field).empty()) out.push_back({"clear " + field, 1.5});
  }
}

// A picker on the screen turns to one of its rows, where a touch reaches it (and it is the only one:
// `pick` wants the one picker on the screen); the row is drawn when taken.
void Explorer::pickerChoice(const platform::ui::Inspector& inspector, std::vector<Choice>& out) {
  for (const auto& view : inspector.findAll([](const View& v) { return dynamic_cast<const platform::ui::PickerView*>(&v); })) {
    auto picker = std::static_pointer_cast<platform::ui::PickerView>(view);
    if (picker->numberOfComponents() <= 0) continue;
    out.push_back({"pick ", 2, [this, picker] {
                     const int component = static_cast<int>(random_.below(static_cast<size_t>(picker->numberOfComponents())));
                     const int rows = picker->numberOfRows(component);
                     if (rows <= 0) return std::string("wait 1");
                     const std::string title = picker->titleForRow(static_cast<int>(random_.below(static_cast<size_t>(rows))), component);
                     return !title.empty() && simulator_.whyNot("pick " + title).empty() ? "pick " + title : std::string("wait 1");
                   }});
    break;
  }
}

// Now and then the phone does something of its own; its details are drawn when taken.
void Explorer::phoneEventChoices(std::vector<Choice>& out) {
  if (standins_.isReaderPlugged()) {
    out.push_back({"unplug", 0.2});
  } else {
    out.push_back({"plug ", 0.15, [this] {
                     static const char* const kModels[] = {"0002", "0001", "0003", "0008"};
                     return std::string("plug ") + kModels[random_.below(4)];
                   }});
  }
  out.push_back({"push ", 0.05, [this] {
                   const std::string type = std::to_string(1 + random_.below(5));
                   return "push " + type + (random_.percent(50) ? " background" : "");
                 }});
  out.push_back({"bankapp ", 0.02, [this] {
                   static const char* const kBankCalls[] = {"2", "3", "11", "12"};
                   return std::string("bankapp ") + kBankCalls[random_.below(4)];
                 }});
  out.push_back({"open ", 0.02, [this] {
                   return "open shop://M001;O" + std::to_string(random_.below(100)) + ";12.00;ABCDEF;9;shopapp;1234";
                 }});
  out.push_back({"background", 0.1});
  // The phone ends the client now and then (a kill, a flat battery) and the user starts it again:
  // the likelier while the journal holds a payment, which the next start must name.
  out.push_back({"restart", journalHoldsPayments() ? 1.0 : 0.03});
}

std::vector<std::string> Explorer::offers() {
  std::vector<std::string> lines;
  for (const auto& choice : candidates()) lines.push_back(choice.line);
  return lines;
}

std::string Explorer::chosen(const std::string& screen) {
  auto choices = candidates();
  if (entryPick_) {
    // The entry this walk starts from: one of the tab's own (none of the tabs themselves).
    std::vector<Choice> entries;
    for (const auto& choice : choices) {
      if (choice.line.starts_with("tap ") && !choice.line.starts_with("tap #1023")) entries.push_back(choice);
    }
    if (!entries.empty()) choices = {entries[*entryPick_ % entries.size()]};
    entryPick_.reset();
  }
  double total = 0;
  for (auto& choice : choices) {
    // The less an action was taken on this screen, the likelier it is now; an action never
    // taken here the likeliest, and one that led to a screen seldom seen likelier than one
    // that led back to a well-known one.
    const std::string key = screen + "|" + actionOf(choice.line);
    const int times = taken_[key];
    choice.weight /= (1.0 + 2.0 * times);
    if (times == 0) choice.weight *= 3;
    if (auto led = ledTo_.find(key); led != ledTo_.end() && led->second != screen) {
      choice.weight /= 1.0 + visits_[led->second] / 20.0;
    }
    total += choice.weight;
  }
  double at = static_cast<double>(random_.below(1'000'000)) / 1'000'000.0 * total;
  for (const auto& choice : choices) {
    at -= choice.weight;
    if (at <= 0 || &choice == &choices.back()) return choice.make ? choice.make() : choice.line;
  }
  return "wait 1";
}

bool Explorer::step() {
  if (finding_) return false;
  std::string line;
  while (preludeAt_ < prelude_.size() && line.empty()) line = prelude_[preludeAt_++];
  // The prelude of a road walk is the client's seed, then the road's lines.
  const bool roadLine = !line.empty() && road_ && preludeAt_ > 1 && isExplorerRoad(*road_);
  const std::string screen = screenInFront();
  sameScreenSteps_ = screen == lastScreen_ ? sameScreenSteps_ + 1 : 0;
  lastScreen_ = screen;
  if (line.empty()) {
    // Back in the foreground before anything else: a user returns to the client; then a form in
    // front may be taken to its end; else a choice among what the screen offers.
    if (platform::ui::Application::shared().state() == platform::ui::ApplicationState::Background) {
      line = "foreground";
    } else if (!Simulator::screenInMotion().empty() && motionWaits_ < kMotionWaits) {
      // A finger waits for the screens in front to stand still before it touches them.
      ++motionWaits_;
      line = "wait 0.5";
    } else if (auto way = wayOfDoubt()) {
      line = *way;
    } else if (auto planned = entryPick_ ? std::nullopt : forms_.next(screen)) {
      line = *planned;
    } else {
      line = chosen(screen);
    }
  }
  if (!line.starts_with("wait ")) motionWaits_ = 0;
  ++taken_[screen + "|" + actionOf(line)];
  ++steps_;
  trace_.push_back(line);
  if (each_) each_(line);
  checks_.beforeStep(line);
  const auto started = std::chrono::steady_clock::now();
  const auto clientTime = platform::clock().now();
  const int failed = simulator_.failures();
  const int changes = simulator_.screenChanges();
  simulator_.perform(line);
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  if (took > ExploreChecks::kStepRealLimit) {
    finding_ = Finding{"hang", screen, "the step took " + std::to_string(static_cast<int>(took)) + " s of real time"};
    return false;
  }
  if (simulator_.failures() != failed) {
    if (roadLine && !roadStop_) roadStop_ = RoadStop{preludeAt_ - 1, line, simulator_.lastFailure()};
    leaveOut(line, platform::clock().now() - clientTime, simulator_.screenChanges() != changes);
  }
  seen_.note();
  // What the servers received during the step, read once for everything that judges it.
  const StepRecord record = log_.next(line, screen);
  noteUserMethods(record);
  const std::string now = screenInFront();
  ledTo_[screen + "|" + actionOf(line)] = now;
  ++visits_[now];
  forms_.after(line, screen);
  if (recordHook_) recordHook_(record);
  finding_ = checks_.afterStep(record, simulator_.takeSeen());
  // (Told within a road's lines, the way is taken once they are performed.)
  if (wayOfDoubtPick_ && checks_.toldInDoubtNow()) wayOfDoubtDue_ = kWayOfDoubtSteps;
  return !finding_;
}

std::optional<std::string> Explorer::wayOfDoubt() {
  if (!wayOfDoubtPick_ || wayOfDoubtDue_ <= 0) return std::nullopt;
  --wayOfDoubtDue_;
  std::vector<std::string> answers;
  std::vector<std::string> ways;
  for (const auto& choice : candidates()) {
    if (choice.line.starts_with("alert ")) answers.push_back(choice.line);
    if (choice.line.starts_with("tap ") || choice.line.starts_with("link ")) ways.push_back(choice.line);
  }
  const auto take = [&](std::string page, std::vector<std::string>& offered) {
    DoubtWay way{std::move(page), std::move(offered), {}};
    // The way the pair is listed to leave by, where the page offers it; else the pick-th.
    const auto named = std::find(way.ways.begin(), way.ways.end(), wayOfDoubtLine_);
    way.taken = named != way.ways.end() ? *named : way.ways[*wayOfDoubtPick_ % way.ways.size()];
    if (doubtHook_) doubtHook_(way);
    return way.taken;
  };
  if (!answers.empty()) {
    // An alert that tells it: its answers are the ways; one answer only leads back to the page.
    if (answers.size() > 1) wayOfDoubtDue_ = 0;
    return take(screenInFront() + " alert", answers);
  }
  if (ways.empty()) {
    // A prompt that tells it covers the page, out of a finger's reach until it goes: the user
    // waits for it. A page that offers no way even then is heard with none taken.
    if (wayOfDoubtDue_ > 0) return "wait 1";
    if (doubtHook_) doubtHook_({screenInFront(), {}, {}});
    return std::nullopt;
  }
  wayOfDoubtDue_ = 0;
  return take(screenInFront(), ways);
}

void Explorer::leaveOut(const std::string& line, platform::Duration took, bool changedScreen) {
  ++refused_;
  // A refused line that let the client's time pass only waited (a `wait for` that waited in vain,
  // whatever the screen did meanwhile): a wait stands for it. One that took no time and changed
  // the screen did something all the same (a tap a field would not begin editing on, whose
  // neighbour prompted): it stays, marked as tried, so that a replay does it and goes on. Else it
  // did nothing, and a comment names it.
  const double seconds = platform::toSecs(took);
  std::vector<std::string> instead{(seconds <= 0 && changedScreen ? kTried : kRefused) + line};
  if (seconds > 0) {
    std::ostringstream wait;
    wait << "wait " << seconds;
    instead.push_back(wait.str());
  }
  trace_.pop_back();
  trace_.insert(trace_.end(), instead.begin(), instead.end());
  if (refusedHook_) refusedHook_(instead);
}

void Explorer::noteUserMethods(const StepRecord& record) {
  // The methods a user's action called: those the server may be made to refuse next time.
  const std::string& line = record.line;
  const bool userAction = line.starts_with("tap ") || line.starts_with("alert ") || line.starts_with("sheet ") ||
                          line.starts_with("link ") || line.starts_with("toggle ") || line.starts_with("segment ");
  if (!userAction) return;
  for (const auto& request : record.requests) {
    if (request.method.empty()) continue;
    if (request.bare) bareMethods_.insert(request.method);
    if (std::find(userMethods_.begin(), userMethods_.end(), request.method) == userMethods_.end()) {
      userMethods_.push_back(request.method);
    }
  }
}

std::optional<Finding> Explorer::walk(int steps, const std::function<void(const std::string&)>& each,
                                      const std::function<void(const std::vector<std::string>&)>& refused) {
  each_ = each;
  refusedHook_ = refused;
  for (int i = 0; i < steps && step(); ++i) {
  }
  each_ = nullptr;
  refusedHook_ = nullptr;
  return finding_;
}

Reach Explorer::reach() const {
  Reach reach;
  for (const auto& name : ScreenRegistry::shared().names()) reach.registered.insert(name);
  reach.reached = seen_.names();
  reach.presented = seen_.presented();
  return reach;
}

// --- the shortest failing script ---------------------------------------------------------------------

std::vector<std::string> shortestFailing(std::vector<std::string> lines,
                                         const std::function<bool(const std::vector<std::string>&)>& fails,
                                         int budget) {
  // Zeller's ddmin on complements: cut the list in n chunks, keep any list without one chunk that
  // still fails (then fewer chunks), else cut finer; ends at single lines.
  size_t n = 2;
  while (lines.size() >= 2 && budget > 0) {
    const size_t chunk = (lines.size() + n - 1) / n;
    bool reduced = false;
    for (size_t start = 0; start < lines.size() && budget > 0; start += chunk) {
      std::vector<std::string> without(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(start));
      without.insert(without.end(), lines.begin() + static_cast<std::ptrdiff_t>(std::min(lines.size(), start + chunk)),
                     lines.end());
      if (without.empty()) continue;
      --budget;
      if (fails(without)) {
        lines = std::move(without);
        n = std::max<size_t>(n - 1, 2);
        reduced = true;
        break;
      }
    }
    if (reduced) continue;
    if (chunk <= 1) break;
    n = std::min(lines.size(), n * 2);
  }
  return lines;
}

}  // namespace nvx::sim
