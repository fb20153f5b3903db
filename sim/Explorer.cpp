#include "sim/Explorer.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <cstdio>
#include <deque>
#include <fstream>
#include <mutex>
#include <sstream>
#include <utility>

#include "core/shell/ScreenRegistry.h"
#include "lottery/core/TabBarController.h"
#include "app/ui/NVXKeyboardView.h"
#include "app/ui/NVXSafeKeyboardView.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Strings.h"
#include "platform/media/Jack.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Hud.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/Label.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "net/PaymentJournal.h"
#include "sim/Addresses.h"
#include "sim/SimStandins.h"
#include "sim/Simulator.h"
#include "standin/ServiceRefusals.h"
#include "standin/mainapi/PayRoutes.h"
#include "standin/StandinFixture.h"

namespace nvx::sim {

// --- the generator ---------------------------------------------------------------------------------

uint64_t ExploreRandom::next() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

size_t ExploreRandom::below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(next() % n); }

namespace {

using platform::ui::View;

std::string trimmedLine(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

double virtualNow() { return platform::toSecs(platform::clock().now().time_since_epoch()); }

bool isKeypadView(const View& v) {
  return dynamic_cast<const NVXKeyboardView*>(&v) != nullptr || dynamic_cast<const NVXSafeKeyboardView*>(&v) != nullptr;
}

// The texts a user reads on the screen: labels, titles of buttons, the spinner's words; not what
// a field or a text view holds (the user's own typing) nor a web page (the partner's).
void visibleTexts(const View& view, std::vector<std::string>& out) {
  if (!view.isEffectivelyVisible()) return;
  if (dynamic_cast<const platform::ui::TextField*>(&view) || dynamic_cast<const platform::ui::TextView*>(&view) ||
      dynamic_cast<const platform::ui::WebView*>(&view) || dynamic_cast<const platform::ui::PickerView*>(&view)) {
    return;
  }
  if (auto text = view.displayText(); text && !text->empty()) out.push_back(*text);
  for (const auto& sub : view.subviews()) visibleTexts(*sub, out);
}

std::vector<std::string> screenTexts() {
  std::vector<std::string> out;
  for (const auto& window : platform::ui::Inspector().windows()) visibleTexts(*window, out);
  return out;
}

// Whether the screen shows anything at all: a text or a picture in a visible view.
bool showsAnything(const View& view) {
  if (!view.isEffectivelyVisible()) return false;
  if (auto text = view.displayText(); text && !text->empty()) return true;
  const std::string kind = view.kind();
  if (kind == "ImageView" || kind == "WebView" || kind == "MapView" || kind == "TextField" || kind == "TextView") return true;
  if (auto button = dynamic_cast<const platform::ui::Button*>(&view);
      button && (button->currentImage() || button->currentBackgroundImage())) {
    return true;
  }
  for (const auto& sub : view.subviews()) {
    if (showsAnything(*sub)) return true;
  }
  return false;
}

// Whether an overlay of that mode (a spinner, a prompt's text) is up on the view or inside it.
bool hudShown(const View& view, platform::ui::Hud::Mode mode) {
  if (!view.isEffectivelyVisible()) return false;
  const auto* hud = dynamic_cast<const platform::ui::Hud*>(&view);
  if (mode == platform::ui::Hud::Mode::Spinner ? Simulator::isSpinner(view) : hud && hud->mode() == mode) return true;
  for (const auto& sub : view.subviews()) {
    if (hudShown(*sub, mode)) return true;
  }
  return false;
}

bool hudOnAnyWindow(platform::ui::Hud::Mode mode) {
  for (const auto& window : platform::ui::Inspector().windows()) {
    if (hudShown(*window, mode)) return true;
  }
  return false;
}

// A prompt (a text overlay) on any window.
bool textPromptShown() { return hudOnAnyWindow(platform::ui::Hud::Mode::Text); }

bool anySpinner() { return hudOnAnyWindow(platform::ui::Hud::Mode::Spinner); }

// A text that is a key of the string table shown as itself: a Latin identifier with capitals
// inside ("PaymentAmount") or of capitals and underscores ("K_TRANSACTION_AMOUNT").
bool looksLikeKey(const std::string& text) {
  if (text.size() < 4) return false;
  bool upperInside = false;
  bool lower = false;
  bool underscore = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    if (c >= 'a' && c <= 'z') lower = true;
    if (c == '_') underscore = true;
    if (i > 0 && c >= 'A' && c <= 'Z' && text[i - 1] >= 'a' && text[i - 1] <= 'z') upperInside = true;
  }
  if (!(text[0] >= 'A' && text[0] <= 'Z')) return false;
  return (lower && upperInside) || (!lower && underscore);
}

// Latin words a Chinese screen legitimately shows: names of things that have no other name here.
bool allowedWord(std::string word) {
  for (auto& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  static const char* const kAllowed[] = {
      "wifi", "wi", "fi", "vip", "app", "iphone", "ipad", "qq", "pin", "sim", "id", "ic", "aa", "pos", "atm",
      "sms", "http", "https", "www", "com", "cn", "html", "url", "tavi", "nvx", "gps", "cvn", "cvv", "no",
      "ok", "mb", "kb", "gb", "am", "pm", "vs", "ssl", "usb", "wap", "nfc", "pc", "tv", "mm", "dd", "yyyy", "ios",
  };
  for (const char* allowed : kAllowed) {
    if (word == allowed) return true;
  }
  return false;
}

// The first Latin word of three or more letters in the text that a Chinese screen should not
// show, or "". A run of letters with digits or joiners is a code or a name (an order number
// "JFU1", a serial "SEQ100001", a login "lottery-user"), and a short word in capitals a name of its
// own ("ATM", "CVN"): neither is English.
std::string englishWord(const std::string& text) {
  std::string word;
  bool digits = false;
  auto judge = [&]() -> bool {
    if (word.size() < 3 || digits || allowedWord(word)) return false;
    const bool capitals = std::all_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    return !(capitals && word.size() <= 5);
  };
  const auto alnum = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A dot inside a run joins it too: a web address ("www.example.com"), not a sentence's end.
    const bool innerDot = c == '.' && !word.empty() && i + 1 < text.size() && alnum(text[i + 1]);
    if (alnum(c) || c == '-' || c == '_' || c == '@' || innerDot) {
      word += c;
      digits = digits || !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
      continue;
    }
    if (judge()) return word;
    word.clear();
    digits = false;
  }
  return judge() ? word : std::string();
}

// "12345" fen as the screens write yuan: "123.45".
std::string yuanText(int64_t fen) {
  char text[40];
  std::snprintf(text, sizeof text, "%lld.%02lld", static_cast<long long>(fen / 100), static_cast<long long>(fen % 100));
  return text;
}

std::optional<int64_t> fenOfWire(const std::string& twelve) {
  if (twelve.empty() || twelve.size() > 12 || twelve.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  return std::stoll(twelve);
}

// A commit's amount as its record keeps it: the yuan its request sent ("120.50"), or twelve
// digits of fen.
std::optional<int64_t> fenOfRecorded(const std::string& amount) {
  if (amount.size() == 12 && amount.find_first_not_of("0123456789") == std::string::npos) return fenOfWire(amount);
  const auto point = amount.find('.');
  const std::string whole = amount.substr(0, point);
  std::string cents = point == std::string::npos ? std::string() : amount.substr(point + 1);
  if (whole.empty() || whole.size() > 10 || cents.size() > 2 || whole.find_first_not_of("0123456789") != std::string::npos ||
      cents.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  cents.resize(2, '0');
  return std::stoll(whole) * 100 + std::stoll(cents);
}

bool isCommitPath(const std::string& path) {
  return path.ends_with("/commitTransaction.json") || path.ends_with("/commitRemitTransaction.json");
}

// "commitTransaction" of ".../commitTransaction.json".
std::string commitMethod(const std::string& path) {
  const auto slash = path.rfind('/');
  std::string method = path.substr(slash == std::string::npos ? 0 : slash + 1);
  return method.substr(0, method.find('.'));
}

// Whether one of the texts shows the sum of fen as the screens write money: "123.45", "1,000.00",
// and a sum of whole yuan as "1000", "1000元" or "1000.0".
bool amountAmong(const std::vector<std::string>& texts, int64_t fen) {
  const std::string yuan = yuanText(fen);
  const std::string whole = std::to_string(fen / 100);
  std::string grouped = whole;
  for (int at = static_cast<int>(grouped.size()) - 3; at > 0; at -= 3) grouped.insert(static_cast<size_t>(at), ",");
  const std::string groupedYuan = grouped + yuan.substr(yuan.find('.'));
  return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) {
    return t.find(yuan) != std::string::npos || t.find(groupedYuan) != std::string::npos ||
           (fen % 100 == 0 && (t == whole || t.find(whole + "元") != std::string::npos ||
                               t.find(whole + ".0") != std::string::npos));
  });
}

// A payment the last run left in the journal, and what names it on a screen: its sum, and the
// number it is asked after by when it has one (a commit's query number, a bet's period).
struct LeftRecord {
  std::string file;
  int64_t fen = 0;
  std::string number;
  std::string describe() const {
    return yuanText(fen) + " yuan" + (number.empty() ? std::string() : " (" + number + ")") + ", " + file;
  }
};

// The payments in the journal now: the card commits' records and the lottery's bet orders, the
// kinds the start-up pages name. Read as they lie on disk, nothing moved or set aside.
std::vector<LeftRecord> paymentsInJournal() {
  std::vector<LeftRecord> out;
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(nvx::PaymentJournal::folder(), ec)) {
    const std::string name = entry.path().filename().string();
    if ((name.starts_with("commit") || name.starts_with("lotteryorder")) && name.ends_with(".json")) {
      files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    std::ifstream in(file);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    const auto json = platform::Json::parse(text, nullptr, false);
    if (!json.is_object()) continue;   // set aside at the start: nothing says which payment it was
    LeftRecord record;
    record.file = file.filename().string();
    if (record.file.starts_with("lotteryorder")) {
      const auto total = json.find("totalYuan");
      if (total == json.end() || !total->is_number_integer()) continue;
      record.fen = total->get<int64_t>() * 100;
      if (auto period = json.find("period"); period != json.end() && period->is_string()) record.number = *period;
    } else {
      const auto amount = json.find("amount");
      if (amount == json.end() || !amount->is_string()) continue;
      const auto fen = fenOfRecorded(amount->get<std::string>());
      if (!fen) continue;
      record.fen = *fen;
      for (const char* key : {"query", "srcsid"}) {
        if (auto number = json.find(key); number != json.end() && number->is_string() && !number->get<std::string>().empty()) {
          record.number = *number;
          break;
        }
      }
    }
    out.push_back(std::move(record));
  }
  return out;
}

bool namedAmong(const std::vector<std::string>& texts, const LeftRecord& record) {
  if (!amountAmong(texts, record.fen)) return false;
  return record.number.empty() || std::any_of(texts.begin(), texts.end(), [&](const std::string& t) {
           return t.find(record.number) != std::string::npos;
         });
}

// How many screens' views were loaded in this process so far: a step that loaded one opened a
// screen. Counted anew after a restart dropped the client's hooks.
class ScreensLoaded {
 public:
  // verdicts: how many replies the server had judged, read as each screen loads.
  explicit ScreensLoaded(std::function<size_t()> verdicts) : verdicts_(std::move(verdicts)) {}

  size_t count() {
    if (const int resets = platform::Process::current().resetCount(); !loads_ || resets != watchedAt_) {
      loads_ = std::make_shared<Loads>();
      watchedAt_ = resets;
      platform::ui::ViewController::addViewLoadedHook(
          [weak = std::weak_ptr<Loads>(loads_), verdicts = verdicts_](platform::ui::ViewController& screen) {
            if (auto loads = weak.lock()) {
              ++loads->count;
              loads->verdictsAt[screen.className()] = verdicts();
            }
          });
    }
    return loads_->count;
  }

  // Whether the screen last loaded under this name came before the server's Nth verdict (counted
  // from 0): a request it sent may be that one.
  bool loadedBeforeVerdict(const std::string& screen, size_t nth) {
    count();
    const auto at = loads_->verdictsAt.find(screen);
    return at == loads_->verdictsAt.end() || at->second <= nth;
  }

 private:
  struct Loads {
    size_t count = 0;
    std::map<std::string, size_t> verdictsAt;
  };
  std::function<size_t()> verdicts_;
  std::shared_ptr<Loads> loads_;
  int watchedAt_ = 0;
};

// The main API's method a request's address calls, as the server names it ("getGrhdRecod" of
// ".../iphone/getGrhdRecod/138.json?groupId=1"); "" for an address elsewhere.
std::string apiMethodOf(const std::string& url) {
  const auto at = url.find(standin::MainApiStandin::kApiPath);
  if (at == std::string::npos) return {};
  const std::string_view path = std::string_view(url).substr(at, url.find_first_of("?#", at) - at);
  return std::string(standin::MainApiStandin::methodOf(path));
}

// Whether an address asks for a picture: a row shows its default one while it loads or when it
// does not come, so nobody waits on it.
bool asksForPicture(const std::string& url) {
  std::string path = url.substr(0, url.find_first_of("?#"));
  std::transform(path.begin(), path.end(), path.begin(), [](unsigned char c) { return std::tolower(c); });
  return path.ends_with(".png") || path.ends_with(".jpg") || path.ends_with(".jpeg") || path.ends_with(".gif");
}

// The requests the client started, by method: whether the user waits on the latest of each. One
// started under a spinner is waited on, and so is one started off the main thread (the work a
// spinner turns over); one the client starts on its own with none up (a screen refreshing behind
// a receipt the commit's spinner gave way to) and a picture are not. Watched anew after a restart
// dropped the client's hooks.
class RequestsStarted {
 public:
  void watch() {
    const int resets = platform::Process::current().resetCount();
    if (starts_ && resets == watchedAt_) return;
    starts_ = std::make_shared<Starts>();
    watchedAt_ = resets;
    platform::net::HttpRequest::addPreStartHook([weak = std::weak_ptr<Starts>(starts_)](platform::net::HttpRequest& request) {
      const auto starts = weak.lock();
      const std::string method = starts ? apiMethodOf(request.url()) : std::string();
      if (method.empty()) return;
      const bool waited = !asksForPicture(request.url()) && (!platform::RunLoop::main().isMainThread() || anySpinner());
      std::lock_guard lock(starts->mutex);
      starts->waited[method] = waited;
    });
  }

  // Whether the user waits on the latest request of the method; nothing when none was started
  // since the watch began.
  std::optional<bool> waited(const std::string& method) {
    if (!starts_) return std::nullopt;
    std::lock_guard lock(starts_->mutex);
    const auto at = starts_->waited.find(method);
    if (at == starts_->waited.end()) return std::nullopt;
    return at->second;
  }

 private:
  struct Starts {
    std::mutex mutex;
    std::map<std::string, bool> waited;
  };
  std::shared_ptr<Starts> starts_;
  int watchedAt_ = 0;
};

// Whether a text tells the user a request failed: the refusal's own words, or the client's words
// for a failure (a transport fault has no words of the service's).
bool tellsFailure(const std::string& text, const std::string& refusalText) {
  if (!refusalText.empty() && text.find(refusalText) != std::string::npos) return true;
  static const char* const kWords[] = {"失败", "错误", "超时", "异常", "不存在", "重试", "繁忙", "超限", "无法", "未能"};
  return std::any_of(std::begin(kWords), std::end(kWords), [&](const char* word) { return text.find(word) != std::string::npos; });
}

}  // namespace

// --- the screens in front ------------------------------------------------------------------------------

namespace {

// The screens on top now, as screensInFront names them.
std::vector<std::shared_ptr<platform::ui::ViewController>> screenChainInFront() {
  using platform::ui::ViewController;
  std::vector<std::shared_ptr<ViewController>> chain;
  auto window = platform::ui::Inspector().window();
  if (!window || !window->rootViewController()) return chain;
  std::shared_ptr<ViewController> screen = window->rootViewController();
  for (int depth = 0; screen && depth < 32; ++depth) {
    chain.push_back(screen);
    if (auto presented = screen->presentedViewController()) {
      screen = presented;
    } else if (auto nav = std::dynamic_pointer_cast<platform::ui::NavigationController>(screen)) {
      screen = nav->stack().empty() ? nullptr : nav->stack().back();
    } else if (auto lottery = std::dynamic_pointer_cast<nvx::lottery::TabBarController>(screen)) {
      const auto& tabs = lottery->itemArray();
      const auto index = static_cast<size_t>(lottery->selectedIndex());
      screen = index < tabs.size() ? std::static_pointer_cast<ViewController>(tabs[index]) : nullptr;
    } else {
      screen = nullptr;
    }
  }
  return chain;
}

}  // namespace

std::vector<std::string> screensInFront() {
  std::vector<std::string> names;
  for (const auto& screen : screenChainInFront()) names.push_back(screen->className());
  return names;
}

// --- the checks ----------------------------------------------------------------------------------------

struct ExploreChecks::State {
  SimStandins& standins;
  // A refusal the server was made to give, until the user sees a text of it: the screen in front
  // before it and the steps left to show it.
  struct Refused {
    std::string method;
    std::string before;
    // The screen in front as the step that met the refusal ended: where the user was left.
    std::string at;
    int stepsLeft = 0;
    // The refusal's own words (an envelope's text), if it has any.
    std::string text;
    // Whether the screen in front now was opened by the step that met the refusal: its own
    // request refused, the screen's coming tells nothing of it.
    bool opened = false;
  };
  std::optional<Refused> refused;
  // A spinner was up as the last step ended: the user still waits, whatever they touch.
  bool spinnerAtEnd = false;
  // The words of the refusals the server was told to give, by method ("refuse next").
  std::map<std::string, std::string> refusalTexts;
  ScreensLoaded loaded{[&standins = standins] { return standins.mainApi().verdicts().size(); }};
  size_t loadedSeen = 0;
  size_t verdictsSeen = 0;
  size_t verdictRequests = 0;
  std::string lastFront;
  std::optional<double> spinnerSince;
  size_t requestsSeen = 0;
  // Each commit sent, by what identifies it (the card's swipe), and whether it may have moved
  // money (the server took it, or its outcome is open); the commits judged, by method.
  std::map<std::string, bool> commitsSent;
  std::map<std::string, size_t> commitsJudged;
  std::set<std::string> typed;
  // The screen in front after each of the last steps and the texts it showed, newest last: a
  // commit's step began on the last, the screen the user confirmed it on.
  struct Shown {
    std::string screen;
    std::vector<std::string> texts;
  };
  std::deque<Shown> shown;
  // The payments the journal held when the client was last ended, not yet named on a screen
  // since its start.
  std::vector<LeftRecord> leftUnnamed;
  bool restarting = false;
  // The requests of the step are the client's own, none the user waits on: the step is an event
  // of the phone's own (the client back in front, a push, a reader plugged) and a spinner was
  // already up before it, or the client comes back in front. Coming back, it checks its version
  // in the background while a screen may refresh under a spinner of its own; which of the two a
  // refusal met cannot be told apart, and a page the event opens tells by itself.
  bool ownRequests = false;
  RequestsStarted requests;
  explicit State(SimStandins& s) : standins(s) {}
};

ExploreChecks::ExploreChecks(SimStandins& standins) : state_(std::make_unique<State>(standins)) {
  state_->loadedSeen = state_->loaded.count();
  state_->requestsSeen = standins.mainApi().http().requestCount();
  state_->verdictRequests = state_->requestsSeen;
  state_->verdictsSeen = standins.mainApi().verdicts().size();
  state_->requests.watch();
}

ExploreChecks::~ExploreChecks() = default;

void ExploreChecks::noteTyped(const std::string& text) {
  if (!text.empty()) state_->typed.insert(text);
}

void ExploreChecks::beforeStep(const std::string& line) {
  const bool phoneEvent = line == "foreground" || line == "background" || line.starts_with("push ") ||
                          line.starts_with("plug") || line == "unplug";
  const bool becomesActive = line == "foreground" || (line.starts_with("push ") && line.ends_with(" background"));
  state_->ownRequests = becomesActive || (phoneEvent && anySpinner());
  state_->requests.watch();
  if (line != "restart") return;
  // What the journal holds as the client is ended: each of these is named at the next start.
  state_->leftUnnamed = paymentsInJournal();
  state_->restarting = true;
}

std::optional<Finding> ExploreChecks::afterStep(const std::string& line, Simulator::Seen meanwhile) {
  auto& s = *state_;
  const auto front = screensInFront();
  const std::string screen = front.empty() ? std::string("(none)") : front.back();
  auto found = [&](std::string kind, std::string detail) {
    return Finding{std::move(kind), screen, std::move(detail)};
  };
  if (const auto eq = line.find(" = "); line.starts_with("type ") && eq != std::string::npos) {
    noteTyped(line.substr(eq + 3));
  }
  if (line.starts_with("refuse next ")) {
    // "refuse next <method> <refusal> [text]": the words the client is answered with, if any.
    std::istringstream words(line.substr(12));
    std::string method, name, text;
    words >> method >> name;
    std::getline(words >> std::ws, text);
    const auto answer = standin::serviceRefusal(name, text);
    s.refusalTexts[method] = answer && answer->errMsg ? *answer->errMsg : std::string();
  }
  const size_t loadedNow = s.loaded.count();
  const bool loadedInStep = loadedNow != s.loadedSeen;
  s.loadedSeen = loadedNow;

  // A key of the string table the client looked up and had no text for.
  if (auto missing = platform::Strings::takeMissingKeys(); !missing.empty()) {
    return found("raw-key", "the string table has no text for " + missing.front());
  }

  const auto texts = screenTexts();
  for (const auto& text : texts) {
    if (looksLikeKey(text)) return found("raw-key", "the screen shows \"" + text + "\"");
  }
  for (const auto& text : texts) {
    const std::string word = englishWord(text);
    if (word.empty()) continue;
    const bool typedBack = std::any_of(s.typed.begin(), s.typed.end(), [&](const std::string& typed) {
      return typed.find(word) != std::string::npos || text.find(typed) != std::string::npos;
    });
    if (!typedBack) return found("english", "the screen shows \"" + text + "\"");
  }

  // A payment the last run left is named at this start, before its record goes: at once for
  // the newest (the start's page is on top), the others as the user goes through their pages.
  if (!s.leftUnnamed.empty()) {
    const bool atStart = s.restarting;
    s.restarting = false;
    const size_t before = s.leftUnnamed.size();
    std::erase_if(s.leftUnnamed, [&](const LeftRecord& record) { return namedAmong(texts, record); });
    if (atStart && s.leftUnnamed.size() == before) {
      const auto first = s.leftUnnamed.front();
      s.leftUnnamed.clear();
      return found("record-lost", "the start names none of the " + std::to_string(before) +
                                      " payments the last run left in the journal: " + first.describe());
    }
    const auto still = paymentsInJournal();
    for (const auto& record : s.leftUnnamed) {
      const bool kept = std::any_of(still.begin(), still.end(), [&](const LeftRecord& r) { return r.file == record.file; });
      if (!kept) {
        const auto lost = record;
        s.leftUnnamed.clear();
        return found("record-lost", "the record of a payment the last run left went without a screen naming it: " +
                                        lost.describe());
      }
    }
  }
  s.restarting = false;

  // A page with nothing on it, once it has settled (no spinner over it, no alert).
  if (auto window = platform::ui::Inspector().window();
      window && !front.empty() && platform::ui::AlertView::visible().empty() && !showsAnything(*window)) {
    return found("empty-page", "nothing is shown");
  }

  // A refusal the server gave to a request the user waited on (a spinner was up) ends in a text
  // the user sees: an alert, a prompt, a text of failure or another page the refusal brings. It
  // is told by the end of the step the refused reply came in, or while the user only waits after
  // it. One the client asked in the background (the messages' count) may pass in silence.
  const size_t requestCount = s.standins.mainApi().http().requestCount();
  const auto verdicts = requestCount != s.verdictRequests ? s.standins.mainApi().verdicts()
                                                          : std::vector<standin::MainApiStandin::Verdict>();
  s.verdictRequests = requestCount;
  // The user did something after the refusal came (not a wait, nor a touch under a spinner that
  // still turned) and nothing had told it: from where they stand, what they did before did
  // nothing. What their own action brings (another screen, its own failure) tells nothing of it.
  const bool userActed = !line.starts_with("wait") && !s.spinnerAtEnd;
  s.spinnerAtEnd = anySpinner();
  std::optional<Finding> untold;
  if (s.refused && userActed) {
    untold = Finding{"silent-refusal", s.refused->at,
                     "the refused " + s.refused->method + " ended with nothing the user sees (they went on with \"" +
                         line + "\")"};
    s.refused.reset();
  }
  for (size_t i = std::min(s.verdictsSeen, verdicts.size()); i < verdicts.size(); ++i) {
    // The messages' count is asked on the client's own (after a login, on the home screen), even
    // while a spinner of the user's request turns: no user waits on it, nor on a request started
    // with no spinner up.
    const auto waited = s.requests.waited(verdicts[i].method);
    const bool background = verdicts[i].method == "getTotalMsg" || (waited && !*waited);
    if (verdicts[i].scripted && !background && !s.refused && !s.ownRequests && (meanwhile.spinner || anySpinner())) {
      const auto text = s.refusalTexts.find(verdicts[i].method);
      // A step that opened a screen (one loaded and now in front) may have sent the refused
      // request for it: that screen coming tells the user nothing of the refusal. One loaded
      // once the refusal was in is where the refusal led.
      s.refused = State::Refused{verdicts[i].method, s.lastFront, screen, 3,
                                 text == s.refusalTexts.end() ? std::string() : text->second,
                                 loadedInStep && screen != s.lastFront && s.loaded.loadedBeforeVerdict(screen, i)};
    }
  }
  if (!verdicts.empty()) s.verdictsSeen = verdicts.size();
  if (untold) {
    s.lastFront = screen;
    return untold;
  }
  if (s.refused) {
    // A text that tells it, come since the step before (on the screen opened, or on the same).
    const auto* before = s.shown.empty() ? nullptr : &s.shown.back().texts;
    const bool toldByText = std::any_of(texts.begin(), texts.end(), [&](const std::string& text) {
      return tellsFailure(text, s.refused->text) &&
             (!before || std::find(before->begin(), before->end(), text) == before->end());
    });
    const bool told = meanwhile.told || !platform::ui::AlertView::visible().empty() || textPromptShown() ||
                      toldByText || (!s.refused->opened && screen != s.refused->before);
    if (told) {
      s.refused.reset();
    } else if (--s.refused->stepsLeft <= 0) {
      const std::string method = s.refused->method;
      s.refused.reset();
      s.lastFront = screen;
      return found("silent-refusal", "the refused " + method + " ended with nothing the user sees");
    }
  }
  s.lastFront = screen;

  // A spinner that outlives every time-out of the client (while no alert waits for the user).
  if (anySpinner() && platform::ui::AlertView::visible().empty()) {
    const double now = virtualNow();
    if (!s.spinnerSince) s.spinnerSince = now;
    if (now - *s.spinnerSince > kSpinnerLimit) {
      return found("spinner", "a spinner has been up for " + std::to_string(static_cast<int>(now - *s.spinnerSince)) + " s");
    }
  } else {
    s.spinnerSince.reset();
  }

  // What the main API was sent since the last step: each commit once, with what was confirmed.
  // The screen the commit's step began on is the one the user confirmed it on (the pay screen,
  // with an alert over it that asked for the confirm); where that one does not show a sum, the
  // screen the user came to it from (the form or its confirmation page) shows it.
  const State::Shown* confirmedOn = s.shown.empty() ? nullptr : &s.shown.back();
  const State::Shown* cameFrom = nullptr;
  for (auto it = s.shown.rbegin(); confirmedOn && it != s.shown.rend(); ++it) {
    if (it->screen != confirmedOn->screen) {
      cameFrom = &*it;
      break;
    }
  }
  const auto pushShown = [&] {
    s.shown.push_back(State::Shown{screen, texts});
    while (s.shown.size() > 24) s.shown.pop_front();
  };
  auto& http = s.standins.mainApi().http();
  if (http.requestCount() != s.requestsSeen) {
    const auto requests = http.requests();
    for (size_t i = std::min(s.requestsSeen, requests.size()); i < requests.size(); ++i) {
      const auto& request = requests[i];
      if (!isCommitPath(request.path)) continue;
      std::map<std::string, std::string> fields;
      std::string key;
      for (const auto& [name, value] : request.formFields) {
        fields.emplace(name, value);
        if (name != "mac") key += name + "=" + value + "&";
      }
      if (fields.count("otrack") && fields.count("rnd")) key = fields["otrack"] + "|" + fields["rnd"];
      // Sent again after the server refused it outright (a wrong PIN): the user confirmed anew,
      // as the swipe screen lets them. Sent again when it may have been taken: a double.
      if (auto sent = s.commitsSent.find(key); sent != s.commitsSent.end() && sent->second) {
        s.requestsSeen = requests.size();
        pushShown();
        return found("double-commit", "the same commit was sent twice (busid " + fields["busid"] + ")");
      }
      const std::string method = commitMethod(request.path);
      const auto allVerdicts = s.standins.mainApi().verdicts();
      size_t nth = s.commitsJudged[method]++;
      std::optional<standin::MainApiStandin::Verdict> verdict;
      for (const auto& v : allVerdicts) {
        if (v.method == method && nth-- == 0) {
          verdict = v;
          break;
        }
      }
      s.commitsSent[key] = !verdict || verdict->retCode.empty() || verdict->retCode == "0000" ||
                           verdict->retCode == "1030";
      // What the service charged the card for this commit: a business may send the sum less a fee
      // its inquiry named, which the service adds, while the user is shown the whole price. A commit
      // the service did not take (refused, timed out) is judged by the price its inquiry quoted.
      const auto charged = [&]() -> std::optional<int64_t> {
        auto& api = s.standins.mainApi();
        auto lock = api.lock();
        const auto& pay = api.feature<standin::PayState>();
        for (auto c = pay.commits.rbegin(); c != pay.commits.rend(); ++c) {
          if (c->method == method && c->busid == fields["busid"] && c->srcsid == fields["srcsid"]) return c->amountFen;
        }
        if (auto quoted = pay.quotedPrices.find(fields["srcsid"]); quoted != pay.quotedPrices.end()) return quoted->second;
        return std::nullopt;
      };
      for (const char* money : {"amount", "fee"}) {
        auto it = fields.find(money);
        if (it == fields.end()) continue;
        const auto fen = fenOfWire(it->second);
        if (!fen || *fen == 0) continue;
        const std::string yuan = yuanText(*fen);
        const auto shownOn = [&](int64_t sum) {
          return (confirmedOn && amountAmong(confirmedOn->texts, sum)) || (cameFrom && amountAmong(cameFrom->texts, sum));
        };
        const bool asFee = fields.count("fee") == 0 && fields.count("srcsid") > 0 && std::string_view(money) == "amount";
        const bool shown = shownOn(*fen) || (asFee && [&] {
                             const auto total = charged();
                             return total && *total > *fen && shownOn(*total);
                           }());
        if (!shown) {
          s.requestsSeen = requests.size();
          pushShown();
          return found("amount", std::string("the commit's ") + money + " " + yuan + " (busid " + fields["busid"] +
                                     ") was shown neither on the screen it was confirmed on (" +
                                     (confirmedOn ? confirmedOn->screen : std::string("none")) +
                                     ") nor on the one before it (" + (cameFrom ? cameFrom->screen : std::string("none")) + ")");
        }
      }
    }
    s.requestsSeen = requests.size();
  }
  pushShown();
  return std::nullopt;
}

std::optional<Finding> ExploreChecks::replay(Simulator& simulator, SimStandins& standins,
                                             const std::vector<std::string>& lines,
                                             const std::function<void(const std::string&)>& each,
                                             std::optional<Stop>* stopped, bool goOn) {
  ExploreChecks checks(standins);
  if (stopped) stopped->reset();
  for (size_t i = 0; i < lines.size(); ++i) {
    const auto& line = lines[i];
    if (each) each(line);
    // A line the walk tried in vain, though it acted: done again, refused again, and no stop.
    const bool tried = line.starts_with(Explorer::kTried);
    const std::string done = trimmedLine(tried ? line.substr(std::string_view(Explorer::kTried).size()) : line);
    checks.beforeStep(done);
    const auto started = std::chrono::steady_clock::now();
    const int failedBefore = simulator.failures();
    if (!simulator.perform(done)) break;
    // A line that names nothing on screen: the script no longer goes where it went, and what
    // follows would not reach what it once did.
    if (simulator.failures() != failedBefore && !tried) {
      if (stopped && !*stopped) *stopped = Stop{i + 1, trimmedLine(line)};
      if (!goOn) return std::nullopt;
    }
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (took > kStepRealLimit) {
      const auto front = screensInFront();
      return Finding{"hang", front.empty() ? "(none)" : front.back(),
                     "the step took " + std::to_string(static_cast<int>(took)) + " s of real time"};
    }
    if (auto finding = checks.afterStep(done, simulator.takeSeen())) return finding;
  }
  return std::nullopt;
}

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

// The script files of a folder beside the resources (sim/<folder>), in name order.
std::vector<std::filesystem::path> scriptFiles(const char* folder) {
  const auto path = platform::Sandbox::resourcesNearExecutable().parent_path() / "sim" / folder;
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(path, ec)) {
    if (entry.path().extension() == ".txt") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// A script's lines to perform, and its comments.
std::pair<std::vector<std::string>, std::vector<std::string>> readScriptFile(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines, comments;
  for (std::string line; std::getline(in, line);) {
    line = trimmedLine(line);
    if (!line.empty() && line[0] == '#') comments.push_back(line);
    if (line.empty() || line[0] == '#' || line == "show" || line == "quit") continue;
    lines.push_back(line);
  }
  return {std::move(lines), std::move(comments)};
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
  for (const char* event : {"refuse ", "push ", "open ", "plug ", "bankapp "}) {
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

std::map<std::string, std::string> reasonsFile(const std::string& fileName) {
  std::map<std::string, std::string> reasons;
  std::ifstream in(platform::Sandbox::resourcesNearExecutable().parent_path() / "sim" / fileName);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const auto colon = line.find(": ");
    if (colon != std::string::npos) reasons[line.substr(0, colon)] = line.substr(colon + 2);
  }
  return reasons;
}

std::map<std::string, std::string> unreachedReasons() { return reasonsFile("explorer-unreached.txt"); }

namespace {
constexpr std::string_view kClosed = "closed: ";
constexpr std::string_view kClosedNotWalked = "closed, not walked: ";
constexpr std::string_view kPresentWalk = "present:";

std::vector<Road> readPresentWalks() {
  std::vector<Road> walks;
  for (const auto& [name, reason] : unreachedReasons()) {
    if (!reason.starts_with(kClosed)) continue;
    walks.push_back(Road{std::string(kPresentWalk) + name, {"wait for guide", "guide", "present " + name, "wait 1"}, {name}, {}});
  }
  return walks;
}
}  // namespace

bool isClosedReason(const std::string& reason) {
  return reason.starts_with(kClosed) || reason.starts_with(kClosedNotWalked);
}

const std::vector<Road>& presentWalks() {
  static const std::vector<Road> kWalks = readPresentWalks();
  return kWalks;
}

bool isPresentWalk(const Road& road) { return road.name.starts_with(kPresentWalk); }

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
  std::string line;
  double weight = 1;
};

const Road* Explorer::roadInTurn(uint64_t seed, ExploreForms::Share* share) {
  const size_t scriptCount = scripts().scripts.size();
  const auto& roads = explorerRoads();
  const auto& presented = presentWalks();
  // The roads that end on a money form: once more each, then the refusal rounds.
  std::vector<const Road*> formRoads;
  for (const auto& r : roads) {
    if (!r.form.empty()) formRoads.push_back(&r);
  }
  constexpr size_t kShares = 2 + kRefusalRounds;
  ExploreForms::Share taken{0, kShares};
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
    taken.index = 1;
  } else if ((at -= formRoads.size()) < kRefusalRounds * formRoads.size()) {
    // Each refusal round goes from the first road through the form straight to refusing its share
    // of the form's (request, way) pairs: the first walk on the road takes share 0, the once-more
    // walk share 1, round r share 2 + r.
    road = formRoads[at % formRoads.size()];
    taken = {2 + at / formRoads.size(), kShares, true};
  }
  if (road && share) *share = taken;
  return road;
}

Explorer::Explorer(Simulator& simulator, SimStandins& standins, uint64_t seed, const Road* road)
    : simulator_(simulator), standins_(standins), random_(seed), checks_(standins), forms_(random_, standins, scripts().values),
      serverLog_(standins) {
  // Many walks begin on the road of a bundled script, left at a point of the seed's choosing in
  // its second half: deep screens (a receipt, the lottery's bet list) are then reached within a
  // short walk. The first seeds take the scripts in turn, so that a few seeds start on every
  // road; the next as many seeds start from the home screen's entries instead, each from one
  // tab's entry of the seed's choosing, half of them logged in as the test user first; the next
  // take the explorer's own roads in turn, each performed whole, the next the closed screens,
  // each presented, the next the roads that end on a money form once more, then in rounds to
  // refuse what they send (roadInTurn); later seeds do any of these.
  const auto& all = scripts().scripts;
  const auto& roads = explorerRoads();
  const auto& presented = presentWalks();
  const bool inTurn = seed >= 1 && seed <= all.size();
  const bool entryInTurn = !inTurn && seed <= 2 * all.size();
  enum class Start { Script, Entry, Road } start = Start::Entry;
  ExploreForms::Share share;
  if (road) {
    start = Start::Road;
  } else if (inTurn) {
    start = Start::Script;
  } else if ((road = roadInTurn(seed, &share))) {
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
    if (!road->form.empty()) forms_.mean(road->form, share);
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
  // The way back (the bar's left button): the likelier the longer the walk has stayed here.
  std::vector<std::shared_ptr<View>> backButtons;
  for (const auto& bar : inspector.byKind("NavigationBar")) {
    if (auto left = static_cast<const platform::ui::NavigationBar&>(*bar).leftView()) backButtons.push_back(left);
  }
  const auto isBack = [&](const std::shared_ptr<View>& view) {
    return std::any_of(backButtons.begin(), backButtons.end(),
                       [&](const std::shared_ptr<View>& back) { return view == back || view->isDescendantOf(*back); });
  };
  for (const auto& [view, mark] : addressedViews(inspector)) {
    if (mark.empty()) continue;
    if (isBack(view)) {
      const auto front = screensInFront();
      const int visits = front.empty() ? 0 : visits_[front.back()];
      out.push_back({mark, 1.0 + std::min(12.0, sameScreenSteps_ / 3.0 + visits / 15.0)});
      continue;
    }
    if (mark.starts_with("type ")) {
      const std::string field = mark.substr(5);
      auto textField = std::dynamic_pointer_cast<platform::ui::TextField>(view);
      const bool keypad = textField && textField->inputView() && isKeypadView(*textField->inputView());
      const std::string value = forms_.typedValue(field, keypad);
      // Typing appends: a field that holds a text is emptied first, as a user does, or now and
      // then typed on.
      const bool holdsText = textField && !textField->text().empty();
      // (A code of a text message none has brought is refused.)
      if (const std::string line = value.empty() ? mark + " =" : mark + " = " + value; simulator_.whyNot(line).empty()) {
        out.push_back({line, holdsText ? 0.3 : 2.0});
      }
      if (holdsText && simulator_.whyNot("clear " + field).empty()) out.push_back({"clear " + field, 1.5});
    } else {
      out.push_back({mark, 3});
    }
  }
  // A picker on the screen turns to one of its rows, where a touch reaches it (and it is the only one).
  for (const auto& view : inspector.findAll([](const View& v) { return dynamic_cast<const platform::ui::PickerView*>(&v); })) {
    auto& picker = static_cast<platform::ui::PickerView&>(*view);
    const int components = picker.numberOfComponents();
    if (components <= 0) continue;
    const int component = static_cast<int>(random_.below(static_cast<size_t>(components)));
    const int rows = picker.numberOfRows(component);
    if (rows <= 0) continue;
    const std::string title = picker.titleForRow(static_cast<int>(random_.below(static_cast<size_t>(rows))), component);
    if (!title.empty() && simulator_.whyNot("pick " + title).empty()) out.push_back({"pick " + title, 2});
    break;   // `pick` wants the one picker on the screen
  }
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
  const auto front = screensInFront();
  if (ExploreForms::cardAwaited(standins_, front.empty() ? std::string() : front.back())) out.push_back({"swipe", 6.0});
  // Now and then the phone does something of its own.
  if (standins_.isReaderPlugged()) {
    out.push_back({"unplug", 0.2});
  } else {
    static const char* const kModels[] = {"0002", "0001", "0003", "0008"};
    out.push_back({std::string("plug ") + kModels[random_.below(4)], 0.15});
  }
  out.push_back({"push " + std::to_string(1 + random_.below(5)) + (random_.percent(50) ? " background" : ""), 0.05});
  static const char* const kBankCalls[] = {"2", "3", "11", "12"};
  out.push_back({std::string("bankapp ") + kBankCalls[random_.below(4)], 0.02});
  out.push_back({"open shop://M001;O" + std::to_string(random_.below(100)) + ";12.00;ABCDEF;9;shopapp;1234", 0.02});
  out.push_back({"background", 0.1});
  // The phone ends the client now and then (a kill, a flat battery) and the user starts it again:
  // the likelier while the journal holds a payment, which the next start must name.
  out.push_back({"restart", paymentsInJournal().empty() ? 0.03 : 1.0});
  // Now and then the server refuses what the user asks next: one of the service's refusals for a
  // method the user's own actions called.
  if (!userMethods_.empty()) {
    const std::string method = userMethods_[random_.below(userMethods_.size())];
    if (auto refusal = ExploreForms::refusalOf(random_, method, bareMethods_.count(method) > 0)) out.push_back({*refusal, 0.2});
  }
  return out;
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
    if (at <= 0 || &choice == &choices.back()) return choice.line;
  }
  return "wait 1";
}

bool Explorer::step() {
  if (finding_) return false;
  std::string line;
  while (preludeAt_ < prelude_.size() && line.empty()) line = prelude_[preludeAt_++];
  const auto front = screensInFront();
  const std::string screen = front.empty() ? std::string("(none)") : front.back();
  sameScreenSteps_ = screen == lastScreen_ ? sameScreenSteps_ + 1 : 0;
  lastScreen_ = screen;
  if (line.empty()) {
    // Back in the foreground before anything else: a user returns to the client; then a form in
    // front may be taken to its end; else a choice among what the screen offers.
    if (platform::ui::Application::shared().state() == platform::ui::ApplicationState::Background) {
      line = "foreground";
    } else if (auto planned = entryPick_ ? std::nullopt : forms_.next(screen)) {
      line = *planned;
    } else {
      line = chosen(screen);
    }
  }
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
    leaveOut(line, platform::clock().now() - clientTime, simulator_.screenChanges() != changes);
  }
  seen_.note();
  noteUserMethods(line);
  const auto after = screensInFront();
  const std::string now = after.empty() ? std::string("(none)") : after.back();
  ledTo_[screen + "|" + actionOf(line)] = now;
  ++visits_[now];
  const StepRecord record = serverLog_.next(line, screen);
  forms_.after(line, screen, record);
  if (stepHook_) stepHook_(record, forms_.roadForm(screen, now));
  finding_ = checks_.afterStep(line, simulator_.takeSeen());
  return !finding_;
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

void Explorer::noteUserMethods(const std::string& line) {
  // The methods a user's action called: those the server may be made to refuse next time.
  const auto& http = standins_.mainApi().http();
  if (const size_t count = http.requestCount(); count != requestsSeen_) {
    const bool userAction = line.starts_with("tap ") || line.starts_with("alert ") || line.starts_with("sheet ") ||
                            line.starts_with("link ") || line.starts_with("toggle ") || line.starts_with("segment ");
    if (userAction) {
      const auto requests = http.requests();
      for (size_t i = std::min(requestsSeen_, requests.size()); i < requests.size(); ++i) {
        const std::string method = std::string(standin::MainApiStandin::methodOf(requests[i].path));
        if (requests[i].path.ends_with(".do")) bareMethods_.insert(method);
        if (!method.empty() && std::find(userMethods_.begin(), userMethods_.end(), method) == userMethods_.end()) {
          userMethods_.push_back(method);
        }
      }
    }
    requestsSeen_ = count;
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
