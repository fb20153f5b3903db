#include "sim/ExploreChecks.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string_view>
#include <utility>

#include "core/shell/LoginScreen.h"
#include "net/PaymentJournal.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Hud.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PatternColorView.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "sim/MoneyForms.h"
#include "sim/RefusalLedger.h"
#include "sim/RefusalLine.h"
#include "sim/ScreensInFront.h"
#include "sim/SimFiles.h"
#include "sim/SimStandins.h"
#include "standin/mainapi/PayRoutes.h"
#include "standin/mall/OrderRoutes.h"

namespace nvx::sim {

// --- what the screen shows ---------------------------------------------------------------------------------

namespace {

using platform::ui::View;

double virtualNow() { return platform::toSecs(platform::clock().now().time_since_epoch()); }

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
  // A picture tiled as a background shows as much as one stretched over the view.
  if (auto pattern = dynamic_cast<const platform::ui::PatternColorView*>(&view); pattern && pattern->pattern()) {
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

// The words of each prompt (a text overlay) up on any window: its label and detail.
std::vector<std::string> promptWords() {
  std::vector<std::string> out;
  for (const auto& view : platform::ui::Inspector().byKind("Hud")) {
    const auto& hud = static_cast<const platform::ui::Hud&>(*view);
    if (hud.isEffectivelyVisible() && hud.mode() == platform::ui::Hud::Mode::Text) out.push_back(hud.label() + "\n" + hud.detail());
  }
  return out;
}

// Each alert and prompt up now, as Simulator::Seen keeps them.
std::vector<Simulator::Seen::Told> alertsAndPromptsUp() {
  std::vector<Simulator::Seen::Told> out;
  for (const auto& alert : platform::ui::AlertView::visible()) out.push_back(Simulator::Seen::of(*alert));
  for (const auto& view : platform::ui::Inspector().byKind("Hud")) {
    const auto& hud = static_cast<const platform::ui::Hud&>(*view);
    if (hud.isEffectivelyVisible() && hud.mode() == platform::ui::Hud::Mode::Text) out.push_back(Simulator::Seen::of(hud));
  }
  return out;
}

}  // namespace

bool anySpinner() { return hudOnAnyWindow(platform::ui::Hud::Mode::Spinner); }

namespace {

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

// A commit's amount as its record keeps it: the yuan its request sent ("120.50", "123.450000"), or
// twelve digits of fen.
std::optional<int64_t> fenOfRecorded(const std::string& amount) {
  if (amount.size() == 12 && amount.find_first_not_of("0123456789") == std::string::npos) return fenOfWire(amount);
  const auto point = amount.find('.');
  const std::string whole = amount.substr(0, point);
  std::string cents = point == std::string::npos ? std::string() : amount.substr(point + 1);
  // Decimals past the fen are zeros, or the amount is no sum of fen.
  if (cents.size() > 2 && cents.find_first_not_of('0', 2) == std::string::npos) cents.resize(2);
  if (whole.empty() || whole.size() > 10 || cents.size() > 2 || whole.find_first_not_of("0123456789") != std::string::npos ||
      cents.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  cents.resize(2, '0');
  return std::stoll(whole) * 100 + std::stoll(cents);
}

// Whether the text shows the sum as the user typed it: yuan with a point and fewer than two
// decimals ("90." for 90.00, "90.5" for 90.50), a number of its own (no digit, point or group
// separator beside it).
bool typedAmountIn(const std::string& text, int64_t fen) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  for (size_t point = text.find('.'); point != std::string::npos; point = text.find('.', point + 1)) {
    size_t start = point;
    while (start > 0 && digit(text[start - 1])) --start;
    size_t end = point + 1;
    while (end < text.size() && digit(text[end])) ++end;
    const size_t decimals = end - point - 1;
    const bool alone = (start == 0 || (text[start - 1] != '.' && text[start - 1] != ',')) &&
                       (end == text.size() || text[end] != '.');
    if (start == point || decimals > 1 || point - start > 10 || !alone) continue;
    int64_t typed = std::stoll(text.substr(start, point - start)) * 100;
    if (decimals == 1) typed += (text[point + 1] - '0') * 10;
    if (typed == fen) return true;
  }
  return false;
}

// Whether one of the texts shows the sum of fen as the screens write money: "123.45", "1,000.00",
// a sum of whole yuan as "1000", "1000元" or "1000.0", and a sum as the user typed it ("90.").
bool amountAmong(const std::vector<std::string>& texts, int64_t fen) {
  const std::string yuan = yuanText(fen);
  const std::string whole = std::to_string(fen / 100);
  std::string grouped = whole;
  for (int at = static_cast<int>(grouped.size()) - 3; at > 0; at -= 3) grouped.insert(static_cast<size_t>(at), ",");
  const std::string groupedYuan = grouped + yuan.substr(yuan.find('.'));
  return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) {
    return t.find(yuan) != std::string::npos || t.find(groupedYuan) != std::string::npos ||
           (fen % 100 == 0 && (t == whole || t.find(whole + "元") != std::string::npos ||
                               t.find(whole + ".0") != std::string::npos)) ||
           typedAmountIn(t, fen);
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

// The journal's records of the kinds given (their file names' beginnings) as they lie on disk,
// nothing moved or set aside, in the order of their names; a record that is not a JSON object (set
// aside at the start: nothing says which payment it was) is left out.
std::vector<std::pair<std::string, platform::Json>> journalRecords(std::initializer_list<std::string_view> kinds) {
  std::vector<std::pair<std::string, platform::Json>> out;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(nvx::PaymentJournal::folder(), ec)) {
    const std::string name = entry.path().filename().string();
    if (!name.ends_with(".json") ||
        std::none_of(kinds.begin(), kinds.end(), [&](std::string_view kind) { return name.starts_with(kind); })) {
      continue;
    }
    std::ifstream in(entry.path());
    auto json = platform::Json::parse(std::string(std::istreambuf_iterator<char>(in), {}), nullptr, false);
    if (json.is_object()) out.emplace_back(name, std::move(json));
  }
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return out;
}

// The names of the journal's records of every kind, as they lie on disk.
std::set<std::string> journalFiles() {
  std::set<std::string> out;
  for (const auto& [file, json] : journalRecords({""})) out.insert(file);
  return out;
}

// The payments in the journal now: the card commits' records and the lottery's bet orders, the
// kinds the start-up pages name.
std::vector<LeftRecord> paymentsInJournal() {
  std::vector<LeftRecord> out;
  for (const auto& [file, json] : journalRecords({"commit", "lotteryorder"})) {
    LeftRecord record;
    record.file = file;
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
              loads->names.push_back(screen.className());
            }
          });
    }
    return loads_->count;
  }

  // The screens loaded since the last call, by class name, in the order they loaded.
  std::vector<std::string> takeNames() {
    count();
    return std::exchange(loads_->names, {});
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
    std::vector<std::string> names;
  };
  std::function<size_t()> verdicts_;
  std::shared_ptr<Loads> loads_;
  int watchedAt_ = 0;
};

template <size_t N>
bool hasAnyWord(const std::string& text, const char* const (&words)[N]) {
  return std::any_of(std::begin(words), std::end(words), [&](const char* word) { return text.find(word) != std::string::npos; });
}

// Whether a text tells the user a request failed: the refusal's own words, or the client's words
// for a failure (a transport fault has no words of the service's).
// A refused login is told by words that ask the user to log in again.
bool tellsFailure(const std::string& text, const std::string& refusalText, bool loginRefused) {
  if (!refusalText.empty() && text.find(refusalText) != std::string::npos) return true;
  if (loginRefused && text.find("重新登录") != std::string::npos) return true;
  static const char* const kWords[] = {"失败", "错误", "超时", "异常", "不存在", "重试", "繁忙", "超限", "无法", "未能",
                                      "未知", "可能已", "不给力", "稍后再试", "超过", "受限", "没有获取到"};
  return hasAnyWord(text, kWords);
}

// Whether a text tells the user their login expired: the expiry's own words (the server's), or
// words that say the login has lapsed or ask for it again (the re-login alert's title and
// message). Another failure's words ("网络连接失败", "未知错误") tell an expiry nothing: the user
// would try again, and fail again, rather than log in.
bool tellsExpiry(const std::string& text, const std::string& refusalText) {
  if (!refusalText.empty() && text.find(refusalText) != std::string::npos) return true;
  if (text.find("重新登录") != std::string::npos) return true;
  static const char* const kLapsed[] = {"失效", "过期"};
  return text.find("登录") != std::string::npos && hasAnyWord(text, kLapsed);
}

// The steps after the user left a page telling an order in doubt by one of its ways (the records,
// the inquiry) in which they are still told of that order: the one that way opened, and a few more
// as its list loads or they wait on it.
constexpr int kStepsAfterLeaving = 3;

// What a text says of a payment whose outcome is open: that it is in doubt (timed out, its result
// unknown, it may have been made, not to pay again), that it failed, that it was made, or none of
// these. A text of doubt may name the success it may have had ("订单可能已经成功"): it is doubt.
enum class PaymentWord { None, Doubt, Failed, Made };
PaymentWord paymentWord(const std::string& text) {
  static const char* const kDoubt[] = {"超时", "未知", "可能已", "重复付款", "重复购买", "重复下单", "重复支付"};
  static const char* const kFailed[] = {"失败", "错误", "未成功", "不成功", "无法", "异常"};
  static const char* const kMade[] = {"成功"};
  if (hasAnyWord(text, kDoubt)) return PaymentWord::Doubt;
  if (hasAnyWord(text, kFailed)) return PaymentWord::Failed;
  if (hasAnyWord(text, kMade)) return PaymentWord::Made;
  return PaymentWord::None;
}

// Words of success ("删除成功", "交易成功"): of a refused request they tell the user it went
// through, whatever else is up beside them.
bool saysSuccess(const std::string& text) { return paymentWord(text) == PaymentWord::Made; }

// Words that an order or a payment was made: success, said of money moving or an order placed ("交易成功",
// "下单成功"), not of a login, a list refreshed or a setting saved.
bool saysOrderMade(const std::string& text) {
  static const char* const kOfOrders[] = {"交易", "支付", "付款", "充值", "缴费", "还款", "转账", "汇款", "下单", "订单",
                                         "投注", "购买", "购票", "出票", "提款", "提现", "收款", "扣款"};
  // What is to happen after a success ("交易成功后将发送短信通知", a form's note) says none was made.
  std::string said = text;
  static constexpr std::string_view kAfter = "成功后";
  for (auto at = said.find(kAfter); at != std::string::npos; at = said.find(kAfter, at)) said.erase(at, kAfter.size());
  return saysSuccess(said) && hasAnyWord(said, kOfOrders);
}

// The texts the user was shown, quoted for a finding: each once, in quotes, a line break as " / ",
// a long one cut; a few, then how many more.
std::string quoted(const std::vector<std::string>& texts) {
  constexpr size_t kShown = 4, kLength = 90;
  std::vector<std::string> shown;
  for (const auto& said : texts) {
    // Its lines (an alert's title and message, a prompt's label and detail), the empty ones left out.
    std::string text;
    std::istringstream lines(said);
    for (std::string line; std::getline(lines, line);) {
      if (!trimmedLine(line).empty()) text += (text.empty() ? "" : " / ") + trimmedLine(line);
    }
    if (text.size() > kLength) {
      size_t cut = kLength;
      while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;   // not inside a character
      text = text.substr(0, cut) + "...";
    }
    if (!text.empty() && std::find(shown.begin(), shown.end(), text) == shown.end()) shown.push_back(text);
  }
  std::string out;
  for (size_t i = 0; i < shown.size() && i < kShown; ++i) out += (out.empty() ? "\"" : ", \"") + shown[i] + "\"";
  if (shown.size() > kShown) out += " and " + std::to_string(shown.size() - kShown) + " more";
  return out;
}

// The re-login alert, as alerts and prompts are read ("title\nmessage"): the client's own title.
bool isReloginAlert(const std::string& said) {
  return said.starts_with(platform::Strings::localized("TokenEffectivenessTip") + "\n");
}
std::string messageOf(const std::string& said) {
  const auto line = said.find('\n');
  return line == std::string::npos ? std::string() : said.substr(line + 1);
}
// The asynchronous road's one re-login alert: its fixed title and message, whatever the server said.
bool isFixedReloginAlert(const std::string& said) {
  return isReloginAlert(said) && messageOf(said) == platform::Strings::localized("Error_Token_Effectiveness");
}

// A payment's record in the journal, of any kind (a card or wallet commit's "commit-...json", a mall
// order's, a lottery order's): what names the commit it was written for, where the record says so.
struct CommitRecord {
  std::string file;
  std::string busid;
  std::string amount;   // as the client keeps it: the yuan the commit sent, or twelve digits of fen
  std::string srcsid;
  bool paid = false;
};

std::vector<CommitRecord> commitRecords() {
  std::vector<CommitRecord> out;
  for (const auto& [file, json] : journalRecords({""})) {
    const auto text = [&json = json](const char* key) {
      const auto at = json.find(key);
      return at != json.end() && at->is_string() ? at->get<std::string>() : std::string();
    };
    out.push_back({file, text("busid"), text("amount"), text("srcsid"), nvx::PaymentJournal::isMarkedPaid(json)});
  }
  return out;
}

// Whether an order pays a money form: one that carries a business code no money form has (a
// signing, a fee asked through the commit's method) pays nothing.
bool paysAForm(const ReceivedRequest& order) {
  const auto& forms = moneyForms();
  return order.busid.empty() ||
         std::any_of(forms.begin(), forms.end(), [&](const MoneyForm& form) { return form.busid == order.busid; });
}

}  // namespace

// --- the checks' state -----------------------------------------------------------------------------------

// What one step shows, read once after it and handed to each check.
struct ExploreChecks::Step {
  const StepRecord& record;
  Simulator::Seen meanwhile;
  std::string screen;               // the screen in front now
  std::vector<std::string> texts;   // what the user reads on it
  bool loadedInStep = false;        // the step loaded a screen's view
  std::vector<std::string> loaded = {};  // the screens whose views it loaded, by class name
  // The words of the alerts and prompts that came up during the step ("title\nmessage", "label\ndetail"):
  // those up as the step before ended left out.
  std::vector<std::string> said = {};
  // The texts on screen now that were not on it as the step before ended.
  std::vector<std::string> newTexts = {};
  // Each alert and prompt put before the user during the step, once (two prompts of the same words
  // are two), those up as the step before ended left out.
  std::vector<Simulator::Seen::Told> told = {};
  // What the step put before the user: the alerts' and prompts' words, then the screen's new texts.
  std::vector<std::string> shownInStep() const {
    std::vector<std::string> all = said;
    all.insert(all.end(), newTexts.begin(), newTexts.end());
    return all;
  }
  Finding found(std::string kind, std::string detail) const { return Finding{std::move(kind), screen, std::move(detail)}; }
};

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
    // The refusal said the login expired: only the re-login (its alert, the login screen) or words
    // saying so tell it.
    bool expired = false;
    // The refusal refused a login of its own: the login screen it leaves the user on asks for what
    // is missing.
    bool loginRefused = false;
    // The server's verdict on the refused request (counted from 0): a screen loaded after it is
    // one the refusal led to.
    size_t verdict = 0;
    // The refusal given ("1012", "1023", "drop" ...).
    std::string refusal = {};
    // The request's reply is read on the synchronous road with the screen (sim/request-roads.txt):
    // an expired login is told there in one way of its code's alone.
    bool sync = false;
    // The screens that may have sent it: the one in front as its step began, and those its step
    // loaded.
    std::vector<std::string> senders = {};
    // What the user was shown since it came (its alerts and prompts, the screens' new texts).
    std::vector<std::string> shown = {};
    bool toldBy(const std::string& words) const {
      return expired ? tellsExpiry(words, text) : tellsFailure(words, text, loginRefused);
    }
    // An expired login of the synchronous road.
    bool syncExpiry() const { return expired && sync; }
    // How the synchronous road tells it, for a finding.
    std::string syncRoadSays() const {
      return refusal == "1012" ? "read on the synchronous road, where \"1012\" brings the login screen at once over the "
                                 "screen that sent it, with no alert"
                               : "read on the synchronous road, where \"" + refusal +
                                     "\" brings the re-login alert with the server's words \"" + text + "\"";
    }
    // The login screen asks for what a refusal of the login took away.
    bool toldByLoginScreen() const { return expired || loginRefused; }
  };
  std::optional<Refused> refused;
  // A spinner was up as the last step ended: the user still waits, whatever they touch.
  bool spinnerAtEnd = false;
  // The refusals the server was told to give, by method ("refuse next"): their words, if any;
  // whether the client cannot read the reply (the connection cut, before or after the server
  // took the request, or a gateway's page in its place); whether it says the login expired, or
  // refuses a login.
  struct SetUp {
    std::string text;
    bool unread = false;
    bool expired = false;
    bool loginRefused = false;
    standin::RefusalWay way = standin::RefusalWay::Text;
    std::string refusal;
  };
  // The road each request's reply is read on (sim/request-roads.txt).
  std::map<std::string, std::string> roads = requestRoads();
  // The words of the alerts and prompts up as the last step ended, and which they were.
  std::set<std::string> saidAtEnd;
  std::set<const void*> toldAtEnd;
  // The alerts and prompts some look saw up, until a prompt among them is heard going.
  std::set<const void*> seenUp;
  // An expired login a refusal gave, judged by how often and how it is told in the step its reply
  // came in and those the user only waits after it: once, with no retry offered, and not at all
  // where sim/refusals-silent.txt lets it pass in silence.
  struct Expiry {
    std::string method;
    std::string text;         // the server's words, if any
    std::string silentReason; // why it may pass in silence here, if it may
    bool fresh = true;        // its reply came in the step being judged
    int stepsLeft = 3;
  };
  std::optional<Expiry> expiry;
  // The refusals that may pass in silence (sim/refusals-silent.txt), by request and way.
  std::map<std::string, std::string> silent = silentRefusals();
  std::map<std::string, SetUp> refusalsSetUp;
  // What was set up for a method's refusal (nothing when none was).
  SetUp setUpOf(const std::string& method) const {
    const auto it = refusalsSetUp.find(method);
    return it == refusalsSetUp.end() ? SetUp{} : it->second;
  }
  ScreensLoaded loaded{[&standins = standins] { return standins.mainApi().verdictCount(); }};
  size_t loadedSeen = 0;
  std::string lastFront;
  std::optional<double> spinnerSince;
  // Each commit sent, by what identifies it (the card's swipe), and whether it may have moved
  // money (the server took it, or its outcome is open); per commit method, the verdicts on its
  // commits in order, and how many of its commits were judged so far.
  std::map<std::string, bool> commitsSent;
  std::map<std::string, std::vector<std::string>> commitVerdicts;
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
  // A payment's commit whose reply the client could not read, watched until the user has been
  // told it is in doubt and has left the page that tells it, or the client has learnt its outcome.
  struct InDoubt {
    std::string screen;   // where it was confirmed
    std::string request;  // as a refusal line names it ("commitTransaction", "lottery:1524")
    std::string busid;
    std::optional<int64_t> fen;   // its amount
    std::string srcsid;
    bool booked = false;  // the server booked it before the reply was lost
    std::string record;   // its record's file in the journal, once found
    int stepsLeft = 3;
    bool told = false;
    // A step after the commit's own has been judged: the user has had the page it left.
    bool seen = false;
    // What the client's inquiry of its server that lists the order said since (asked and
    // answered): nothing yet, that it was made, or that it never was.
    enum class Inquiry { None, Made, NeverMade } inquiry = Inquiry::None;
    // Another order was sent since: words of one made or failed may be that one's.
    bool overtaken = false;
    // The numbers of the orders the server made of it (a mall order booked before its reply was
    // lost): only a page naming one of them shows it made; another order's number settles nothing.
    std::set<std::string> orders = {};
    // What the user was shown until it was told (for a finding).
    std::vector<std::string> shown;
    // The server answered it a success, its data retyped: shown as made, or said of in any words
    // but a failure's, it is told.
    bool answered = false;
    // The user left the page that told it by one of that page's ways (its record gone with it):
    // the steps left in which what they are told is still judged (the records or the inquiry that
    // way opened are about it).
    bool left = false;
    int stepsAfterLeaving = 0;
    std::string describe() const;
  };
  std::vector<InDoubt> inDoubt;
  // The step just judged told a commit in doubt.
  bool toldInDoubtNow = false;
  // The orders of the step in doubt, by request: commit-in-doubt judges what the user is told of
  // them, not silent-refusal.
  std::set<std::string> inDoubtInStep;
  // The journal's files as the step began: a record written in it is new.
  std::set<std::string> journalBefore;
  explicit State(SimStandins& s) : standins(s) {}

  // The checks, in the order a step is judged; the first finding ends the walk.
  std::optional<Finding> missingKey(const Step& step);
  std::optional<Finding> rawKeyShown(const Step& step);
  std::optional<Finding> english(const Step& step);
  std::optional<Finding> recordLost(const Step& step);
  std::optional<Finding> emptyPage(const Step& step);
  std::optional<Finding> commitInDoubt(const Step& step);
  std::optional<Finding> silentRefusal(const Step& step);
  std::optional<Finding> expiryToldOnce(const Step& step);
  // Of the refusal watched (see silentRefusal).
  std::optional<Finding> toldWrongly(const Step& step) const;
  bool toldOnSyncRoad(const Step& step) const;
  Finding untoldFinding(const std::string& screen, const std::string& after) const;
  std::optional<Finding> spinnerOutlived(const Step& step);
  std::optional<Finding> commitsSound(const Step& step);
  // Of one commit the step sent: sent before, when it may have been taken.
  std::optional<Finding> doubleCommit(const Step& step, const ReceivedRequest& commit);
  // Of one commit: its amount and fee shown where the user confirmed it, or on the screen before.
  std::optional<Finding> amountShown(const Step& step, const ReceivedRequest& commit);

  // What the step's line says of the user: what they typed, the refusal they asked the server for.
  void noteLine(const std::string& line);
  // A refusal the step met that the user waited on, to be told within three steps.
  void noteRefusals(const Step& step);
  // The payments' commits of the step whose replies the client could not read, to be watched; a
  // second order of one in doubt, sent with nothing asked of the first, is a finding.
  std::optional<Finding> noteCommitsInDoubt(const Step& step);
  // An order in doubt that the client has since learnt was made (see commitInDoubt).
  bool settledAsMade(const Step& step, const InDoubt& commit) const;
  // The numbers of the orders the mall holds now.
  std::set<std::string> mallOrders() const;
  // Those it held as the step before ended: an order booked in a step is one not among them.
  std::set<std::string> mallOrdersBefore;
  // What the server charged the card for a commit (see amountShown).
  std::optional<int64_t> charged(const ReceivedRequest& commit);
};

bool ExploreChecks::toldInDoubtNow() const { return state_->toldInDoubtNow; }

ExploreChecks::ExploreChecks(SimStandins& standins, Simulator* simulator)
    : state_(std::make_unique<State>(standins)) {
  (void)simulator;
  state_->loadedSeen = state_->loaded.count();
  state_->mallOrdersBefore = state_->mallOrders();
}

ExploreChecks::~ExploreChecks() = default;

void ExploreChecks::noteTyped(const std::string& text) {
  if (!text.empty()) state_->typed.insert(text);
}

void ExploreChecks::beforeStep(const std::string& line) {
  state_->journalBefore = journalFiles();
  if (line != "restart") return;
  // What the journal holds as the client is ended: each of these is named at the next start.
  state_->leftUnnamed = paymentsInJournal();
  state_->restarting = true;
}

std::optional<Finding> ExploreChecks::afterStep(const StepRecord& record, Simulator::Seen meanwhile) {
  auto& s = *state_;
  // A prompt heard as it went is new to the step unless some look saw it up before (in this step
  // or an earlier one): one that came and went unseen is what the step showed too.
  std::erase_if(meanwhile.each, [&](const Simulator::Seen::Told& told) {
    if (!told.gone) {
      s.seenUp.insert(told.which);
      return false;
    }
    if (s.seenUp.erase(told.which) > 0) return true;
    meanwhile.told = true;
    if (std::find(meanwhile.words.begin(), meanwhile.words.end(), told.words) == meanwhile.words.end()) {
      meanwhile.words.push_back(told.words);
    }
    return false;
  });
  Step step{record, meanwhile, screenInFront(), screenTexts()};
  const size_t loadedNow = s.loaded.count();
  step.loadedInStep = loadedNow != s.loadedSeen;
  s.loadedSeen = loadedNow;
  step.loaded = s.loaded.takeNames();
  std::vector<std::string> saidNow = promptWords();
  for (const auto& alert : platform::ui::AlertView::visible()) saidNow.push_back(alert->title() + "\n" + alert->message());
  for (const auto* said : {&meanwhile.words, &saidNow}) {
    for (const auto& words : *said) {
      if (!s.saidAtEnd.count(words) && std::find(step.said.begin(), step.said.end(), words) == step.said.end()) {
        step.said.push_back(words);
      }
    }
  }
  s.saidAtEnd = {saidNow.begin(), saidNow.end()};
  const auto toldNow = alertsAndPromptsUp();
  for (const std::vector<Simulator::Seen::Told>* told : std::initializer_list<const std::vector<Simulator::Seen::Told>*>{&meanwhile.each, &toldNow}) {
    for (const auto& one : *told) {
      const bool known = std::any_of(step.told.begin(), step.told.end(), [&](const auto& t) { return t.which == one.which; });
      if (!s.toldAtEnd.count(one.which) && !known) step.told.push_back(one);
    }
  }
  s.toldAtEnd.clear();
  for (const auto& one : toldNow) {
    s.toldAtEnd.insert(one.which);
    if (one.which) s.seenUp.insert(one.which);
  }
  const std::vector<std::string>* before = s.shown.empty() ? nullptr : &s.shown.back().texts;
  for (const auto& text : step.texts) {
    if (!before || std::find(before->begin(), before->end(), text) == before->end()) step.newTexts.push_back(text);
  }
  s.noteLine(record.line);
  using Check = std::optional<Finding> (State::*)(const Step&);
  static constexpr Check kChecks[] = {&State::missingKey,  &State::rawKeyShown,    &State::english,
                                      &State::recordLost,  &State::emptyPage,      &State::commitInDoubt,
                                      &State::silentRefusal, &State::expiryToldOnce, &State::spinnerOutlived,
                                      &State::commitsSound};
  std::optional<Finding> finding;
  for (const auto check : kChecks) {
    if ((finding = (s.*check)(step))) break;
  }
  s.lastFront = step.screen;
  s.shown.push_back(State::Shown{step.screen, step.texts});
  while (s.shown.size() > 24) s.shown.pop_front();
  return finding;
}

void ExploreChecks::State::noteLine(const std::string& line) {
  if (const auto eq = line.find(" = "); line.starts_with("type ") && eq != std::string::npos) {
    const std::string text = line.substr(eq + 3);
    if (!text.empty()) typed.insert(text);
  }
  // The words the client is answered with, if any; whether it cannot read the reply (the connection
  // cut before or after the server took the request, a gateway's page); whether it says the login
  // expired.
  if (const auto refusal = RefusalLine::parse(line)) {
    const auto way = refusal->way();
    if (!way) return;   // the simulator refuses the line: nothing was set up
    const bool expired = way == standin::RefusalWay::Login;
    refusalsSetUp[refusal->request.text()] = {refusal->words(),
                                              standin::leavesOutcomeOpen(refusal->request.server, refusal->refusal),
                                              expired, !expired && standin::isLogin(refusal->request), *way,
                                              refusal->refusal};
  }
}

// --- the checks, one by one ------------------------------------------------------------------------------

// A key of the string table the client looked up and had no text for.
std::optional<Finding> ExploreChecks::State::missingKey(const Step& step) {
  if (auto missing = platform::Strings::takeMissingKeys(); !missing.empty()) {
    return step.found("raw-key", "the string table has no text for " + missing.front());
  }
  return std::nullopt;
}

// A key of the string table shown as itself.
std::optional<Finding> ExploreChecks::State::rawKeyShown(const Step& step) {
  for (const auto& text : step.texts) {
    if (looksLikeKey(text)) return step.found("raw-key", "the screen shows \"" + text + "\"");
  }
  return std::nullopt;
}

// An English word on a Chinese screen, unless the user typed it.
std::optional<Finding> ExploreChecks::State::english(const Step& step) {
  for (const auto& text : step.texts) {
    const std::string word = englishWord(text);
    if (word.empty()) continue;
    const bool typedBack = std::any_of(typed.begin(), typed.end(), [&](const std::string& typed) {
      return typed.find(word) != std::string::npos || text.find(typed) != std::string::npos;
    });
    if (!typedBack) return step.found("english", "the screen shows \"" + text + "\"");
  }
  return std::nullopt;
}

// A payment the last run left is named at this start, before its record goes: at once for the
// newest (the start's page is on top), the others as the user goes through their pages.
std::optional<Finding> ExploreChecks::State::recordLost(const Step& step) {
  const bool atStart = restarting;
  restarting = false;
  if (leftUnnamed.empty()) return std::nullopt;
  const size_t before = leftUnnamed.size();
  std::erase_if(leftUnnamed, [&](const LeftRecord& record) { return namedAmong(step.texts, record); });
  if (atStart && leftUnnamed.size() == before) {
    const auto first = leftUnnamed.front();
    leftUnnamed.clear();
    return step.found("record-lost", "the start names none of the " + std::to_string(before) +
                                         " payments the last run left in the journal: " + first.describe());
  }
  const auto still = paymentsInJournal();
  for (const auto& record : leftUnnamed) {
    const bool kept = std::any_of(still.begin(), still.end(), [&](const LeftRecord& r) { return r.file == record.file; });
    if (!kept) {
      const auto lost = record;
      leftUnnamed.clear();
      return step.found("record-lost",
                        "the record of a payment the last run left went without a screen naming it: " + lost.describe());
    }
  }
  return std::nullopt;
}

// A page with nothing on it, once it has settled (no spinner over it, no alert).
std::optional<Finding> ExploreChecks::State::emptyPage(const Step& step) {
  if (auto window = platform::ui::Inspector().window(); window && step.screen != "(none)" &&
                                                       platform::ui::AlertView::visible().empty() &&
                                                       !showsAnything(*window)) {
    return step.found("empty-page", "nothing is shown");
  }
  return std::nullopt;
}

// A refusal the server gave ends in a text the user sees: an alert or a prompt whose words say what
// failed, a text of failure, another page that says what failed or is the login an expired login
// asks for, or a page opened after it (the user's action went on past it); a page shown before,
// which the refusal only takes the user back to, tells nothing, and neither does an alert or prompt
// that says something else ("刷新成功"). It is told by the end of the step the refused reply came in,
// or while the user only waits after it. Whether the user waited on it, and whether the client sent
// it on its own, excuse nothing: only a refusal sim/refusals-silent.txt lets pass in silence (with
// its reason) goes untold. An expired login of a request read on the synchronous road
// (sim/request-roads.txt) is told only as that road tells it: "1012" by the login screen pushed over
// the screen that sent it, with no re-login alert, "1023" by the re-login alert with the server's
// words; the asynchronous road's fixed alert there is a finding. Words of success of a refused
// request are a finding, whatever tells it beside them.
std::optional<Finding> ExploreChecks::State::silentRefusal(const Step& step) {
  const std::string& line = step.record.line;
  // The user did something after the refusal came (not a wait, nor a touch under a spinner that
  // still turned) and nothing had told it: from where they stand, what they did before did
  // nothing. What their own action brings (another screen, its own failure) tells nothing of it.
  const bool userActed = !line.starts_with("wait") && !spinnerAtEnd;
  spinnerAtEnd = anySpinner();
  // A screen may keep a failed load to itself until the user reaches for what it lacks, and then
  // say in words what failed (the lottery hall's games without a period): an alert or prompt of
  // failure the action brought tells the refusal.
  // A text that tells the refusal, come since the step before (on the screen opened, or on the same).
  const auto toldByText = [&] {
    return std::any_of(step.newTexts.begin(), step.newTexts.end(), [&](const std::string& text) { return refused->toldBy(text); });
  };
  // An alert or a prompt, during the step or up now, whose words tell the refusal; on the synchronous
  // road, an expired login's own way.
  const auto toldInWords = [&] {
    if (refused->syncExpiry()) return toldOnSyncRoad(step);
    std::vector<std::string> said = step.meanwhile.words;
    for (const auto& alert : platform::ui::AlertView::visible()) said.push_back(alert->title() + "\n" + alert->message());
    const auto prompts = promptWords();
    said.insert(said.end(), prompts.begin(), prompts.end());
    return std::any_of(said.begin(), said.end(), [&](const std::string& words) { return refused->toldBy(words); });
  };
  // What the user's own action brings says nothing of the refusal, right or wrong.
  if (refused && !userActed) {
    if (auto wrong = toldWrongly(step)) return wrong;
  }
  if (refused && userActed && toldInWords()) {
    refused.reset();
  } else if (refused && userActed) {
    Finding untold = untoldFinding(refused->at, " (they went on with \"" + line + "\")");
    refused.reset();
    noteRefusals(step);
    return untold;
  }
  noteRefusals(step);
  if (!refused) return std::nullopt;
  for (const auto& text : step.shownInStep()) {
    if (std::find(refused->shown.begin(), refused->shown.end(), text) == refused->shown.end()) refused->shown.push_back(text);
  }
  if (auto wrong = toldWrongly(step)) return wrong;
  // Another page tells it when it says what failed, or when it is the login an expired login asks
  // for. A page opened after the refused reply is the user's action going on past it (a lookup the
  // client passes over, as a transfer's large-transfer check); a page shown before, which the
  // refusal takes the user back to (the screen under a form, popped to), leaves them guessing. An
  // expired login is no lookup to pass over: only the login screen, or a page saying it expired,
  // tells it; on the synchronous road only its own way does.
  const bool pageTells =
      !refused->syncExpiry() && !refused->opened && step.screen != refused->before &&
      ((!refused->expired && !loaded.loadedBeforeVerdict(step.screen, refused->verdict)) ||
       (refused->toldByLoginScreen() && step.screen == LoginScreen::kClassName) ||
       std::any_of(step.texts.begin(), step.texts.end(), [&](const std::string& text) { return refused->toldBy(text); }));
  const bool told = toldInWords() || (!refused->syncExpiry() && toldByText()) || pageTells;
  if (told) {
    refused.reset();
  } else if (--refused->stepsLeft <= 0) {
    Finding untold = untoldFinding(step.screen, "");
    refused.reset();
    return untold;
  }
  return std::nullopt;
}

// An expired login is told once, in its road's way: one re-login alert, the login screen, or the
// expiry's words once; never two tellings in one step (a prompt and an alert, two prompts at once),
// never with a way to send the request again ("重试") beside it, and not at all where its request's
// failure may pass in silence (sim/refusals-silent.txt). Judged in the step its reply came in and
// those the user only waits after it; what the user's own next action brings is its own.
std::optional<Finding> ExploreChecks::State::expiryToldOnce(const Step& step) {
  if (!expiry) return std::nullopt;
  if (!expiry->fresh && !step.record.line.starts_with("wait")) {
    expiry.reset();
    return std::nullopt;
  }
  expiry->fresh = false;
  std::vector<std::string> tellings, retries;
  for (const auto& told : step.told) {
    if (isReloginAlert(told.words) || tellsExpiry(told.words, expiry->text)) tellings.push_back(told.words);
    if (std::find(told.buttons.begin(), told.buttons.end(), "重试") != told.buttons.end()) retries.push_back(told.words);
  }
  // The login screen come in front in the step: the synchronous road's "1012" tells it so.
  const bool loginCame = step.screen == LoginScreen::kClassName && lastFront != LoginScreen::kClassName;
  const std::string refused = "the refused " + expiry->method + "'s expired login ";
  std::optional<Finding> found;
  if (!tellings.empty() && !expiry->silentReason.empty()) {
    found = step.found("silent-refusal", refused + "was told where it passes in silence (sim/refusals-silent.txt: " +
                                             quoted({expiry->silentReason}) + "): " + quoted(tellings));
  } else if (tellings.size() > 1) {
    found = step.found("silent-refusal", refused + "was told " + std::to_string(tellings.size()) +
                                             " times in one step: " + quoted(tellings));
  } else if ((!tellings.empty() || loginCame) && !retries.empty()) {
    const std::string told = tellings.empty() ? "the login screen" : quoted(tellings);
    found = step.found("silent-refusal", refused + "was told with a way to send it again (\"重试\"): " + told +
                                             (retries == tellings ? "" : " beside " + quoted(retries)));
  }
  if (found || --expiry->stepsLeft <= 0) expiry.reset();
  return found;
}

// The refusal watched, told wrongly in this step: words of success for it, or (an expired login
// read on the synchronous road) the asynchronous road's fixed re-login alert.
std::optional<Finding> ExploreChecks::State::toldWrongly(const Step& step) const {
  const auto saidAs = [&](bool (*is)(const std::string&)) {
    const auto at = std::find_if(step.said.begin(), step.said.end(), is);
    return at == step.said.end() ? std::optional<std::string>() : std::optional(*at);
  };
  // Another request of the step that the server answered with success may be what they are of
  // (an issue cancelled, the list it leaves refused).
  const auto verdicts = step.record.everyVerdict();
  const bool otherSucceeded = std::any_of(verdicts.begin(), verdicts.end(), [&](const ServerVerdict& verdict) {
    return verdict.answered && !verdict.scripted && verdict.method != refused->method;
  });
  if (const auto success = otherSucceeded ? std::nullopt : saidAs(saysSuccess)) {
    std::vector<std::string> beside = step.said;
    std::erase(beside, *success);
    return step.found("silent-refusal", "the refused " + refused->method + " was shown as a success: " + quoted({*success}) +
                                            (beside.empty() ? std::string() : " (beside " + quoted(beside) + ")"));
  }
  if (!refused->syncExpiry()) return std::nullopt;
  if (const auto fixed = saidAs(isFixedReloginAlert)) {
    return step.found("silent-refusal", "the refused " + refused->method + " (" + refused->syncRoadSays() +
                                            ") was told by the asynchronous road's fixed re-login alert: " + quoted({*fixed}));
  }
  return std::nullopt;
}

// An expired login read on the synchronous road, told as that road tells it: "1012" by the login
// screen pushed at once onto the navigation stack of the screen that sent the request, no re-login
// alert up or shown in the step; another code by the re-login alert carrying the server's words.
bool ExploreChecks::State::toldOnSyncRoad(const Step& step) const {
  std::vector<std::string> said = step.meanwhile.words;
  for (const auto& alert : platform::ui::AlertView::visible()) said.push_back(alert->title() + "\n" + alert->message());
  if (refused->refusal != "1012") {
    const std::string words = refused->text.empty() ? platform::Strings::localized("TokenEffectiveness") : refused->text;
    return std::any_of(said.begin(), said.end(),
                       [&](const std::string& s) { return isReloginAlert(s) && messageOf(s) == words; });
  }
  if (std::any_of(said.begin(), said.end(), isReloginAlert)) return false;
  const auto chain = screenChainInFront();
  if (chain.empty() || chain.back()->className() != LoginScreen::kClassName) return false;
  // Sent by the login screen itself (the sign-in that follows a login): it stays in front, asking
  // for the login again; a second one over it would tell no more.
  const auto sentByLogin = std::find(refused->senders.begin(), refused->senders.end(), LoginScreen::kClassName);
  if (sentByLogin != refused->senders.end()) return true;
  // Pushed over the screen that sent it, or, once every screen that may have sent it left the
  // stack (a form that saved and went back), over the screen in front that read the reply then.
  if (chain.size() < 2) return false;
  const auto* navigation = dynamic_cast<const platform::ui::NavigationController*>(chain[chain.size() - 2].get());
  if (!navigation || navigation->stack().size() < 2) return false;
  const auto& stack = navigation->stack();
  const auto sent = [&](const std::shared_ptr<platform::ui::ViewController>& screen) {
    return std::find(refused->senders.begin(), refused->senders.end(), screen->className()) != refused->senders.end();
  };
  return sent(stack[stack.size() - 2]) || std::none_of(stack.begin(), stack.end() - 1, sent);
}

// The refusal watched, untold: where the user was left, with what they were shown.
Finding ExploreChecks::State::untoldFinding(const std::string& screen, const std::string& after) const {
  const std::string shown = quoted(refused->shown);
  std::string detail = "the refused " + refused->method +
                       (shown.empty() ? " ended with nothing the user sees" : " ended with nothing telling it; the user was shown " + shown);
  if (refused->syncExpiry()) detail += " (" + refused->syncRoadSays() + ")";
  return Finding{"silent-refusal", screen, detail + after};
}

void ExploreChecks::State::noteRefusals(const Step& step) {
  // Each scripted refusal of any server, in the order given: the first one the silent list does not
  // excuse is watched. A step that opened a screen (one loaded and now in front) may have sent the
  // refused request for it: that screen coming tells the user nothing of the refusal. One loaded
  // once the refusal was in is where the refusal led.
  const auto watch = [&](const std::string& method, std::optional<size_t> verdict) {
    // The refusal a line set up, carried by this reply: judged once.
    const auto setUp = refusalsSetUp.find(method);
    if (setUp == refusalsSetUp.end()) return;
    const SetUp said = setUp->second;
    refusalsSetUp.erase(setUp);
    // A reply retyped is no failure to tell: the client may use what it reads of it, or pass over
    // what it cannot, as long as it survives it.
    if (said.way == standin::RefusalWay::Retype) return;
    const std::string silentReason = reasonOf(silent, step.record.screenBefore, method, said.way);
    if (said.expired) expiry = Expiry{method, said.text, silentReason};
    if (refused || inDoubtInStep.count(method) || !silentReason.empty()) return;
    // The other servers' verdicts are not counted as the screens load: a screen loaded by the
    // step's end came before it.
    const size_t at = verdict.value_or(step.record.verdictsBefore + step.record.verdicts.size());
    const bool opened = step.loadedInStep && step.screen != lastFront &&
                        (!verdict || loaded.loadedBeforeVerdict(step.screen, *verdict));
    // A bare body (a picture, a page) has no envelope to say the login expired: the client reads a
    // body it cannot use, and tells it as any failure.
    const auto& requests = step.record.requests;
    const bool bare = std::any_of(requests.begin(), requests.end(),
                                  [&](const ReceivedRequest& request) { return request.method == method && request.bare; });
    // The flow that sent the refused call, when it names itself (a coordinator no stack holds,
    // sending over whatever screen is shown): the call the refusal marked, else the method's
    // first of the step.
    std::string sentBy;
    for (const auto& request : requests) {
      if (request.method != method) continue;
      if (!request.callMark.empty()) {
        sentBy = request.sentBy;
        break;
      }
      if (sentBy.empty()) sentBy = request.sentBy;
    }
    refused = Refused{method, lastFront, step.screen, 3, said.text, opened, said.expired && !bare, said.loginRefused, at};
    refused->refusal = said.refusal;
    refused->senders = step.loaded;
    refused->senders.push_back(step.record.screenBefore);
    // The road is the screen's that sent it: the one in front as the step began, or a screen the
    // step loaded before the reply came (a pay screen opened by the form, asking on its own). Where
    // the two read it on different roads, either road's telling stands.
    std::string sender = step.record.screenBefore;
    for (const auto& screen : step.loaded) {
      if (verdict && loaded.loadedBeforeVerdict(screen, *verdict)) sender = screen;
    }
    // A table line gives the road of the request of its method a step sends first: a later one
    // of the same step (the list's "#2") may be another screen's, on the other road.
    bool first = true;
    if (verdict) {
      const auto& mine = step.record.verdicts;
      for (size_t i = 0; i + step.record.verdictsBefore < *verdict && i < mine.size(); ++i) {
        if (mine[i].method == method) first = false;
      }
    }
    // The screen the step went back to (a form that saved and left) may be the one that asked: it
    // counts as a sender too, unless it is the login screen an expired login brought.
    const bool backTo = step.screen != step.record.screenBefore && step.screen != LoginScreen::kClassName;
    // A flow that names itself is the code that sent the request: its line gives the road,
    // whichever screen was in front (the older checkout's bill and the merchant's both leave from
    // the home screen, on different roads).
    refused->sync = !sentBy.empty() ? requestRoad(roads, sentBy, method) == "sync"
                                    : first && requestRoad(roads, step.record.screenBefore, method) == "sync" &&
                                          requestRoad(roads, sender, method) == "sync" &&
                                          (!backTo || requestRoad(roads, step.screen, method) == "sync");
  };
  const auto& verdicts = step.record.verdicts;
  for (size_t i = 0; i < verdicts.size(); ++i) {
    if (verdicts[i].scripted) watch(verdicts[i].method, step.record.verdictsBefore + i);
  }
  for (const auto& verdict : step.record.serverVerdicts) {
    if (verdict.scripted) watch(verdict.method, std::nullopt);
  }
}

// A payment's commit whose reply the client could not read (the connection cut before or after
// the server booked it, a gateway's page in place of the reply) may have moved the money: the user
// is shown it in doubt (timed out, its result unknown, not to be paid again), never a failure, nor
// a success unless the client asked the server since (an inquiry settled it); and the journal
// keeps its record until the user leaves the page that tells it by one of the page's own ways,
// over a restart too (a record the server's answer marked paid is settled, and so is an order the
// client asked after and found made: a record naming its number takes its place, the page shows it).
std::optional<Finding> ExploreChecks::State::commitInDoubt(const Step& step) {
  toldInDoubtNow = false;
  if (auto second = noteCommitsInDoubt(step)) return second;
  if (inDoubt.empty()) return std::nullopt;
  const std::vector<std::string>* before = shown.empty() ? nullptr : &shown.back().texts;
  const auto isNew = [&](const std::string& text) {
    return !before || std::find(before->begin(), before->end(), text) == before->end();
  };
  const auto shows = [](const std::vector<std::string>& texts, PaymentWord word, const std::function<bool(const std::string&)>& also) {
    const auto at = std::find_if(texts.begin(), texts.end(), [&](const std::string& t) { return paymentWord(t) == word && also(t); });
    return at == texts.end() ? std::optional<std::string>() : std::optional(*at);
  };
  const auto any = [](const std::string&) { return true; };
  // What the user read in the step: the screen as it stands, and every alert and prompt that came
  // up during it, also one gone again before its end (each of those is new).
  std::vector<std::string> read = step.texts;
  for (const auto& said : step.said) {
    if (std::find(read.begin(), read.end(), said) == read.end()) read.push_back(said);
  }
  const auto saidOrNew = [&](const std::string& text) {
    return std::find(step.said.begin(), step.said.end(), text) != step.said.end() || isNew(text);
  };
  // The step began on a page that told the payment's outcome as the client knew it, and the user's
  // action there changed what is shown: leaving it by its own way lets the record go (a wait, or a
  // touch that left the page as it was, does not).
  const bool leftAPageOfIt = before && !step.record.line.starts_with("wait") && step.texts != *before &&
                             (shows(*before, PaymentWord::Doubt, any) || shows(*before, PaymentWord::Made, any));
  // The user did something after the commit's step (not a wait, nor a touch under a spinner that
  // still turned) and nothing had said it is in doubt: from where they stand it did not happen,
  // and they may pay again.
  const bool userActed = !step.record.line.starts_with("wait") && !spinnerAtEnd;
  const auto records = commitRecords();
  const auto found = [&](const InDoubt& commit, std::string detail) {
    return Finding{"commit-in-doubt", commit.screen, "the commit " + commit.describe() + " " + std::move(detail)};
  };
  using Inquiry = InDoubt::Inquiry;
  // What the user is shown now: what the step brought, else the screen as it stands.
  const std::string standing = quoted(step.shownInStep().empty() ? step.texts : step.shownInStep());
  const std::string shownNow = standing.empty() ? "; nothing is shown" : "; the user was shown " + standing;
  const auto recordLives = [&](const InDoubt& commit) {
    return !commit.record.empty() &&
           std::any_of(records.begin(), records.end(), [&](const CommitRecord& r) { return r.file == commit.record; });
  };
  // Words of one made stand once the order's own inquiry said it was made; of one failed, once it
  // said the order never was, or once the user was told it is in doubt.
  const auto shownMade = [&](const InDoubt& commit, const std::string& made) {
    const char* why = commit.inquiry == Inquiry::NeverMade ? " though its inquiry said it was never made: "
                      : commit.told                        ? " after it was told in doubt, though nothing settled it: "
                                                           : " though nothing settled it: ";
    return found(commit, "is shown as made" + std::string(why) + quoted({made}));
  };
  // Once the user left its page of doubt by one of that page's ways, an alert or a prompt saying it
  // was made still shows it made, unless its inquiry said so since: the records that way opened
  // may lack it. (The rows of a list of orders say what became of others, and are not judged.)
  const auto saidMadeAfterLeaving = [&](const InDoubt& commit) -> std::optional<std::string> {
    if (commit.overtaken || commit.answered || commit.inquiry == Inquiry::Made) return std::nullopt;
    const auto at = std::find_if(step.said.begin(), step.said.end(), saysOrderMade);
    return at == step.said.end() ? std::nullopt : std::optional(*at);
  };
  for (auto it = inDoubt.begin(); it != inDoubt.end();) {
    auto& commit = *it;
    if (commit.left) {
      if (const auto made = saidMadeAfterLeaving(commit)) return shownMade(commit, *made);
      it = --commit.stepsAfterLeaving <= 0 ? inDoubt.erase(it) : it + 1;
      continue;
    }
    if (!commit.told) {
      const auto failed = shows(read, PaymentWord::Failed, saidOrNew);
      const auto made = shows(read, PaymentWord::Made, saidOrNew);
      for (const auto& text : step.shownInStep()) {
        if (std::find(commit.shown.begin(), commit.shown.end(), text) == commit.shown.end()) commit.shown.push_back(text);
      }
      const std::string shownSoFar = quoted(commit.shown).empty() ? "" : "; the user was shown " + quoted(commit.shown);
      if (shows(read, PaymentWord::Doubt, any)) {
        commit.told = true;
        toldInDoubtNow = true;
      } else if (failed && commit.inquiry != Inquiry::NeverMade) {
        return found(commit, "is shown as failed: " + quoted({*failed}));
      } else if (made && commit.inquiry != Inquiry::Made && !commit.answered) {
        return shownMade(commit, *made);
      } else if (made || failed) {
        commit.told = true;
      } else if (commit.answered && (!step.meanwhile.words.empty() || !platform::ui::AlertView::visible().empty() ||
                                     !promptWords().empty())) {
        // A success with its data retyped that the client read and went on from, saying so in its
        // own words (the next request's answer, say): only a failure would tell it wrong.
        commit.told = true;
      } else if (commit.seen && userActed) {
        return found(commit, "ended with nothing saying that it is in doubt (they went on with \"" + step.record.line +
                                 "\")" + shownSoFar);
      } else if (--commit.stepsLeft <= 0) {
        return found(commit, "ended with nothing saying that it is in doubt" + shownSoFar);
      }
    } else if (!commit.overtaken && !commit.answered && commit.inquiry != Inquiry::Made && recordLives(commit)) {
      // Told, and judged for as long as its record lives: shown as made later, with nothing that
      // said so asked, is shown as made. Only words of money moved or an order placed count here
      // (not a login's nor a setting's), and none once another order was sent (they may be its).
      const auto isOrderMade = [&](const std::string& text) { return saidOrNew(text) && saysOrderMade(text); };
      if (const auto made = shows(read, PaymentWord::Made, isOrderMade)) return shownMade(commit, *made);
    }
    commit.seen = true;
    if (commit.record.empty()) {
      // Its record, written before it left and held by no other commit: the newest of its fields,
      // else (a record that does not name them, as an order's) the newest written in its step.
      const auto held = [&](const CommitRecord& r) {
        return std::any_of(inDoubt.begin(), inDoubt.end(), [&](const InDoubt& o) { return !o.left && o.record == r.file; });
      };
      for (auto r = records.rbegin(); r != records.rend() && commit.record.empty(); ++r) {
        // A commit that names no amount of its own (a denomination sent by its code) is recorded
        // with what its order charges, which its request does not say.
        const bool sameAmount = !commit.fen || fenOfRecorded(r->amount) == commit.fen;
        if (!held(*r) && r->busid == commit.busid && sameAmount && r->srcsid == commit.srcsid) {
          commit.record = r->file;
        }
      }
      for (auto r = records.rbegin(); r != records.rend() && commit.record.empty(); ++r) {
        if (!held(*r) && r->busid.empty() && !journalBefore.count(r->file)) commit.record = r->file;
      }
      if (commit.record.empty()) return found(commit, "left no record in the journal" + shownNow);
    }
    const auto kept = std::find_if(records.begin(), records.end(), [&](const CommitRecord& r) { return r.file == commit.record; });
    if (kept != records.end() && kept->paid) {
      it = inDoubt.erase(it);   // the server's answer settled it: the receipt's record now
    } else if (kept != records.end()) {
      ++it;
    } else if (commit.told && leftAPageOfIt) {
      if (const auto made = saidMadeAfterLeaving(commit)) return shownMade(commit, *made);
      commit.left = true;
      commit.stepsAfterLeaving = kStepsAfterLeaving;
      ++it;
    } else if (commit.inquiry != Inquiry::None && settledAsMade(step, commit)) {
      it = inDoubt.erase(it);   // the client asked and learnt the order was made: its number's record now
    } else {
      return found(commit, std::string("lost its record in the journal before the user left a page telling it") +
                               (commit.told ? "" : " in doubt") + shownNow);
    }
  }
  return std::nullopt;
}

std::optional<Finding> ExploreChecks::State::noteCommitsInDoubt(const Step& step) {
  inDoubtInStep.clear();
  // Another order sent: what is shown of orders from now on may be that one's.
  const auto& requests = step.record.requests;
  if (std::any_of(requests.begin(), requests.end(), [](const ReceivedRequest& request) {
        return standin::booksOrder(standin::RequestName::of(request.method));
      })) {
    for (auto& commit : inDoubt) commit.overtaken = true;
  }
  // The journal's records, read only when an order of the step meets one in doubt.
  std::optional<std::vector<CommitRecord>> records;
  std::set<std::string> mallNow;
  const auto bookedInStep = [&] {
    if (mallNow.empty()) mallNow = mallOrders();
    std::set<std::string> made;
    std::set_difference(mallNow.begin(), mallNow.end(), mallOrdersBefore.begin(), mallOrdersBefore.end(),
                        std::inserter(made, made.end()));
    return made;
  };
  std::optional<Finding> second;
  std::map<std::string, size_t> nth;   // of each request, the verdicts met so far in the step
  for (const auto& verdict : step.record.everyVerdict()) {
    const size_t index = nth[verdict.method]++;
    const auto name = standin::RequestName::of(verdict.method);
    // The request the verdict judged: the same request's in the step, in the same order. A
    // connection cut before the server read the request leaves no request in its log: the client
    // sent it all the same, and cannot know.
    const ReceivedRequest* order = nullptr;
    size_t seen = 0;
    for (const auto& request : step.record.requests) {
      if (request.method == verdict.method && seen++ == index) order = &request;
    }
    const std::string busid = order ? order->busid : std::string();
    // One intent, one order: an order of the same kind (its request and business) as one in doubt,
    // sent while the first one's record lives, may make the user's one order twice, unless the
    // client asked its server after the first and was told it was never made.
    if (!second && standin::booksOrder(name) && (!order || paysAForm(*order))) {
      for (const auto& first : inDoubt) {
        if (!records) records = commitRecords();
        const bool lives = first.record.empty() || std::any_of(records->begin(), records->end(), [&](const CommitRecord& r) {
                             return r.file == first.record;
                           });
        if (first.request != verdict.method || first.busid != busid || first.answered ||
            first.inquiry == InDoubt::Inquiry::NeverMade || !lives) {
          continue;
        }
        // Found where the second was confirmed: the screen the step began on.
        second = Finding{"double-commit", step.record.screenBefore, "a second " + verdict.method + (busid.empty() ? "" : " (busid " + busid + ")") +
                                                 " was sent at \"" + step.record.line + "\" while the commit " + first.describe() +
                                                 (first.inquiry == InDoubt::Inquiry::Made
                                                      ? ", and its inquiry said it was made"
                                                      : ", with nothing asked of the first") +
                                                 " (confirmed on " + first.screen + ")"};
        break;
      }
    }
    // A commit answered a success with its data retyped was made: the client reads it so, or, when
    // it cannot judge the reply, shows it in doubt; never as failed.
    const bool retyped = verdict.scripted && setUpOf(verdict.method).way == standin::RefusalWay::Retype;
    const bool open = (verdict.scripted && setUpOf(verdict.method).unread) || retyped;
    if (!open || !standin::booksOrder(name)) {
      // The inquiry after an order in doubt answered by the server's own handling (its orders, or
      // that there are none; not a refusal of the login): the client now knows its outcome, the
      // order listed when the server booked it, absent when it never did. Any other request
      // answered tells it nothing of the order.
      const bool answeredByServer = !verdict.scripted && !verdict.code.empty() &&
                                    standin::wayOfRefusal(name.server, verdict.code) != standin::RefusalWay::Login;
      for (auto& commit : inDoubt) {
        const auto inquiry = standin::inquiryOf(standin::RequestName::of(commit.request));
        if (answeredByServer && inquiry && inquiry->text() == verdict.method) {
          commit.inquiry = commit.booked ? InDoubt::Inquiry::Made : InDoubt::Inquiry::NeverMade;
        }
      }
      continue;
    }
    if (order && !paysAForm(*order)) continue;
    InDoubt watched;
    watched.screen = step.record.screenBefore;
    watched.request = verdict.method;
    if (order) {
      watched.busid = order->busid;
      watched.fen = fenOfRecorded(order->field("amount").value_or(""));
      watched.srcsid = order->field("srcsid").value_or("");
    }
    watched.booked = verdict.booked;
    watched.answered = retyped;
    if (verdict.booked && name.server == standin::Server::Mall) watched.orders = bookedInStep();
    inDoubtInStep.insert(verdict.method);
    inDoubt.push_back(std::move(watched));
  }
  mallOrdersBefore = mallNow.empty() ? mallOrders() : std::move(mallNow);
  return second;
}

std::set<std::string> ExploreChecks::State::mallOrders() const {
  std::set<std::string> made;
  standins.mall().editOrders([&](standin::MallOrders& orders) {
    for (const auto& [number, order] : orders.orders) made.insert(number);
  });
  return made;
}

// The client asked the server since an order was in doubt and learnt its outcome: the step wrote a
// record naming the number of an order and the page in front shows that number. Such a record takes
// the place of the one written before the order left. Told the order was made, only the number of
// the order the server made of it settles it, never another order's; told it never was, the order
// the client made in its place (one the server holds) does. The mall's orders are the ones known by
// a number the client learns by asking; a card's commit is settled by its record's paid mark instead.
bool ExploreChecks::State::settledAsMade(const Step& step, const InDoubt& commit) const {
  const std::set<std::string> held = commit.inquiry == InDoubt::Inquiry::Made ? commit.orders : mallOrders();
  for (const auto& [file, json] : journalRecords({""})) {
    if (journalBefore.count(file)) continue;
    const auto number = json.find("orderNo");
    if (number == json.end() || !number->is_string() || !held.count(number->get<std::string>())) continue;
    const std::string& shown = number->get_ref<const std::string&>();
    const auto names = [&](const std::string& text) { return text.find(shown) != std::string::npos; };
    if (std::any_of(step.texts.begin(), step.texts.end(), names)) return true;
  }
  return false;
}

std::string ExploreChecks::State::InDoubt::describe() const {
  // Only the main API's commits carry a business id.
  const std::string business = busid.empty() ? std::string() : " (busid " + busid + ")";
  return request + " " + (fen ? "of " + yuanText(*fen) + " yuan" : std::string("of an amount not read")) + business +
         " whose reply " +
         (answered ? "was a success with its data retyped"
                   : booked ? "was lost after the server booked it" : "the client could not read");
}

// A spinner that outlives every time-out of the client (while no alert waits for the user).
std::optional<Finding> ExploreChecks::State::spinnerOutlived(const Step& step) {
  if (!anySpinner() || !platform::ui::AlertView::visible().empty()) {
    spinnerSince.reset();
    return std::nullopt;
  }
  const double now = virtualNow();
  if (!spinnerSince) spinnerSince = now;
  if (now - *spinnerSince <= kSpinnerLimit) return std::nullopt;
  return step.found("spinner", "a spinner has been up for " + std::to_string(static_cast<int>(now - *spinnerSince)) + " s");
}

// Each commit the step sent went once, with what was confirmed.
std::optional<Finding> ExploreChecks::State::commitsSound(const Step& step) {
  for (const auto& verdict : step.record.verdicts) {
    if (standin::isCommit(standin::RequestName::of(verdict.method))) commitVerdicts[verdict.method].push_back(verdict.retCode);
  }
  for (const auto& request : step.record.requests) {
    if (!request.isCommit()) continue;
    if (auto finding = doubleCommit(step, request)) return finding;
    if (auto finding = amountShown(step, request)) return finding;
  }
  return std::nullopt;
}

std::optional<Finding> ExploreChecks::State::doubleCommit(const Step& step, const ReceivedRequest& commit) {
  std::string key;
  for (const auto& [name, value] : commit.fields) {
    if (name != "mac") key += name + "=" + value + "&";
  }
  if (const auto track = commit.field("otrack"), rnd = commit.field("rnd"); track && rnd) key = *track + "|" + *rnd;
  // Sent again after the server refused it outright (a wrong PIN): the user confirmed anew, as the
  // swipe screen lets them. Sent again when it may have been taken: a double.
  if (auto sent = commitsSent.find(key); sent != commitsSent.end() && sent->second) {
    return step.found("double-commit", "the same commit was sent twice (busid " + commit.busid + ")");
  }
  const auto& judged = commitVerdicts[commit.method];
  const size_t nth = commitsJudged[commit.method]++;
  const std::optional<std::string> code = nth < judged.size() ? std::optional(judged[nth]) : std::nullopt;
  commitsSent[key] = !code || code->empty() || *code == "0000" || standin::codeLeavesOutcomeOpen(standin::Server::MainApi, *code);
  return std::nullopt;
}

// What the service charged the card for this commit: a business may send the sum less a fee its
// inquiry named, which the service adds, while the user is shown the whole price. A commit the
// service did not take (refused, timed out) is judged by the price its inquiry quoted.
std::optional<int64_t> ExploreChecks::State::charged(const ReceivedRequest& commit) {
  auto& api = standins.mainApi();
  auto lock = api.lock();
  const auto& pay = api.feature<standin::PayState>();
  const std::string srcsid = commit.field("srcsid").value_or(std::string());
  for (auto c = pay.commits.rbegin(); c != pay.commits.rend(); ++c) {
    if (c->method == commit.method && c->busid == commit.busid && c->srcsid == srcsid) return c->amountFen;
  }
  if (auto quoted = pay.quotedPrices.find(srcsid); quoted != pay.quotedPrices.end()) return quoted->second;
  return std::nullopt;
}

// The screen the commit's step began on is the one the user confirmed it on (the pay screen, with
// an alert over it that asked for the confirm); where that one does not show a sum, the screen the
// user came to it from (the form or its confirmation page) shows it.
std::optional<Finding> ExploreChecks::State::amountShown(const Step& step, const ReceivedRequest& commit) {
  const Shown* confirmedOn = shown.empty() ? nullptr : &shown.back();
  const Shown* cameFrom = nullptr;
  for (auto it = shown.rbegin(); confirmedOn && it != shown.rend(); ++it) {
    if (it->screen != confirmedOn->screen) {
      cameFrom = &*it;
      break;
    }
  }
  const auto shownOn = [&](int64_t sum) {
    return (confirmedOn && amountAmong(confirmedOn->texts, sum)) || (cameFrom && amountAmong(cameFrom->texts, sum));
  };
  for (const char* money : {"amount", "fee"}) {
    const auto wire = commit.field(money);
    if (!wire) continue;
    const auto fen = fenOfWire(*wire);
    if (!fen || *fen == 0) continue;
    const bool asFee = !commit.field("fee") && commit.field("srcsid") && std::string_view(money) == "amount";
    std::optional<int64_t> total;
    if (asFee) total = charged(commit);
    const int64_t totalFen = total.value_or(0);
    const bool sumShown = shownOn(*fen) || (totalFen > *fen && shownOn(totalFen));
    // A commit whose inquiry serial the server never gave (one read from a reply whose values came
    // retyped) is refused and charges nothing: there is no sum to hold the screens to.
    if (sumShown || (asFee && !total.has_value())) continue;
    return step.found("amount", std::string("the commit's ") + money + " " + yuanText(*fen) + " (busid " + commit.busid +
                                    ") was shown neither on the screen it was confirmed on (" +
                                    (confirmedOn ? confirmedOn->screen : std::string("none")) + ") nor on the one before it (" +
                                    (cameFrom ? cameFrom->screen : std::string("none")) + ")");
  }
  return std::nullopt;
}

// --- the replay --------------------------------------------------------------------------------------------

std::optional<Finding> ExploreChecks::replay(Simulator& simulator, SimStandins& standins,
                                             const std::vector<std::string>& lines,
                                             const std::function<void(const std::string&)>& each,
                                             std::optional<Stop>* stopped, bool goOn) {
  ExploreChecks checks(standins, &simulator);
  ServerLog log(standins);
  if (stopped) stopped->reset();
  for (size_t i = 0; i < lines.size(); ++i) {
    const auto& line = lines[i];
    if (each) each(line);
    // A line the walk tried in vain, though it acted: done again, refused again, and no stop.
    const bool tried = line.starts_with(kTried);
    const std::string done = trimmedLine(tried ? line.substr(std::string_view(kTried).size()) : line);
    const std::string screenBefore = screenInFront();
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
      return Finding{"hang", screenInFront(), "the step took " + std::to_string(static_cast<int>(took)) + " s of real time"};
    }
    if (auto finding = checks.afterStep(log.next(done, screenBefore), simulator.takeSeen())) return finding;
  }
  return std::nullopt;
}

bool journalHoldsPayments() { return !paymentsInJournal().empty(); }

std::map<std::string, std::string> requestRoads() {
  auto roads = reasonsFile("request-roads.txt");
  // The road is the first word; the rule that shows it follows.
  for (auto& [key, road] : roads) road = road.substr(0, road.find(' '));
  return roads;
}

std::string requestRoad(const std::map<std::string, std::string>& roads, const std::string& screen,
                        const std::string& method) {
  for (const std::string& key : {screen + " " + method, method}) {
    if (const auto it = roads.find(key); it != roads.end()) return it->second;
  }
  return "async";
}

}  // namespace nvx::sim
