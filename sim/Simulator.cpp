#include "sim/Simulator.h"

#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <istream>
#include <ostream>
#include <sstream>
#include <utility>
#include <vector>

#include "client/ClientMain.h"
#include "client/NVXAppDelegate.h"
#include "client/WizardView.h"
#include "core/shell/ScreenRegistry.h"
#include "lottery/core/TabBarController.h"
#include "app/ui/HomeScreen.h"
#include "app/ui/NVXKeyboardView.h"
#include "app/ui/NVXSafeKeyboardView.h"
#include "reader/ReaderHost.h"
#include "platform/device/Accelerometer.h"
#include "platform/device/Location.h"
#include "platform/device/UrlOpener.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text16.h"
#include "platform/media/Camera.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/TcpSocket.h"
#include "platform/net/UdpSocket.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Hud.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextView.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "reader/DHSwiperController.h"
#include "sim/Addresses.h"
#include "sim/CodePicture.h"
#include "sim/RefusalLine.h"
#include "sim/StepRecord.h"
#include "standin/mainapi/CollectRoutes.h"
#include "sim/SimFiles.h"
#include "sim/SimStandins.h"
#include "standin/mainapi/BankAppRoutes.h"

namespace nvx::sim {
namespace {

// The screens `present` pushed (a screen no user opens), while they live.
std::vector<std::weak_ptr<platform::ui::ViewController>>& presentedScreens() {
  static std::vector<std::weak_ptr<platform::ui::ViewController>> screens;
  return screens;
}

// The key of the keypad for one key name: a digit, ".", "00", "done", "delete", "clear", "hide".
std::optional<int> keyTag(const platform::ui::View& keypad, std::string_view key) {
  const bool pin = dynamic_cast<const NVXKeyboardView*>(&keypad) != nullptr;
  if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') return key[0] - '0';
  if (key == "delete") return pin ? NVXKeyboardView::kDeleteTag : NVXSafeKeyboardView::kDeleteTag;
  if (pin) {
    if (key == "done") return NVXKeyboardView::kDoneTag;
    return std::nullopt;
  }
  if (key == ".") return NVXSafeKeyboardView::kDotTag;
  if (key == "00") return NVXSafeKeyboardView::kDoubleZeroTag;
  if (key == "clear") return NVXSafeKeyboardView::kClearTag;
  if (key == "hide" || key == "done") return NVXSafeKeyboardView::kHideTag;
  return std::nullopt;
}

// "00", a named key, or a run of digits and points (one key each).
std::vector<std::string> keyNames(const std::string& keys) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < keys.size()) {
    const size_t end = std::min(keys.find(' ', at), keys.size());
    const std::string token = keys.substr(at, end - at);
    at = end + 1;
    if (token.empty()) continue;
    if (token == "00" || token.find_first_not_of("0123456789.") != std::string::npos) {
      out.push_back(token);
    } else {
      for (char c : token) out.emplace_back(1, c);
    }
  }
  return out;
}

// Presses one key of the keypad through the Inspector (a user's tap).
std::string pressKey(platform::ui::Inspector& inspector, platform::ui::View& keypad, const std::string& key) {
  auto tag = keyTag(keypad, key);
  if (!tag) return "the keypad has no key \"" + key + "\"";
  for (const auto& sub : keypad.subviews()) {
    auto button = std::dynamic_pointer_cast<platform::ui::Button>(sub);
    if (!button || button->tag() != *tag) continue;
    if (auto status = inspector.tapControl(*button); !status) return status.message();
    return {};
  }
  return "the keypad has no key \"" + key + "\"";
}

// The text field beside a label: the nearest field on the label's line, to its right.
std::shared_ptr<platform::ui::TextField> fieldBesideLabel(platform::ui::Inspector& inspector, const std::string& text) {
  auto labels = inspector.findAll([&](const platform::ui::View& v) {
    auto label = dynamic_cast<const platform::ui::Label*>(&v);
    return label && (label->text() == text || label->text() == text + ":" || label->text() == text + "：");
  });
  if (labels.size() != 1) return nullptr;
  const platform::ui::Rect at = labels.front()->frameInWindow();
  std::shared_ptr<platform::ui::TextField> best;
  double bestDistance = 0;
  for (const auto& v : inspector.findAll([](const platform::ui::View& v) {
         return dynamic_cast<const platform::ui::TextField*>(&v) != nullptr;
       })) {
    const platform::ui::Rect f = v->frameInWindow();
    if (f.maxY() < at.minY() || f.minY() > at.maxY() || f.minX() < at.minX()) continue;
    const double distance = f.minX() - at.maxX();
    if (!best || distance < bestDistance) {
      best = std::static_pointer_cast<platform::ui::TextField>(v);
      bestDistance = distance;
    }
  }
  return best;
}

// The text of the page's link that a `link` line names: the line's text, or the text of a mark
// numbered among the same links of other pages ("link 详情 #2").
std::string linkText(const platform::ui::WebView& page, const std::string& named) {
  for (const auto& link : page.links()) {
    if (link.text == named) return named;
  }
  const auto hash = named.rfind(" #");
  return hash == std::string::npos ? named : named.substr(0, hash);
}

}  // namespace

platform::Result<std::string> readScript(const std::string& path) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (!std::filesystem::exists(status)) return platform::Status::error("no script " + path);
  if (std::filesystem::is_directory(status)) return platform::Status::error(path + " is a folder, not a script");
  std::ifstream file(path);
  std::string text(std::istreambuf_iterator<char>(file), {});
  if (!file.is_open() || file.bad()) return platform::Status::error("cannot read the script " + path);
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    line = trimmedLine(line);
    if (!line.empty() && line[0] != '#') return text;
  }
  return platform::Status::error("the script " + path + " holds no action");
}

namespace {

// The field a `type` or `clear` line names: as `show` marks it ("type 卡号 #2" the second of two),
// else the text field by placeholder or label, or by tag (a text field, or a multi-line text view),
// else a text view by the placeholder label inside it or laid over it. Null when none.
std::shared_ptr<platform::ui::View> editableNamed(platform::ui::Inspector& inspector, const std::string& name) {
  std::shared_ptr<platform::ui::View> field =
      std::dynamic_pointer_cast<platform::ui::TextField>(viewOfAddress(inspector, "type " + name));
  if (!field) field = inspector.fieldByPlaceholder(name);
  if (!field) field = fieldBesideLabel(inspector, name);
  int tag = 0;
  if (!field && name.size() > 1 && name[0] == '#' &&
      std::from_chars(name.data() + 1, name.data() + name.size(), tag).ptr == name.data() + name.size()) {
    auto tagged = inspector.byTag(tag);
    if (std::dynamic_pointer_cast<platform::ui::TextField>(tagged) || std::dynamic_pointer_cast<platform::ui::TextView>(tagged)) {
      field = tagged;
    }
  }
  if (!field) {
    field = inspector.find([&](const platform::ui::View& v) {
      if (v.kind() != "TextView") return false;
      for (const auto& sub : v.subviews()) {
        if (sub->kind() == "Label" && sub->displayText() == name) return true;
      }
      // A placeholder laid over the text view as its sibling reads the same to the user.
      auto parent = v.superview();
      if (!parent) return false;
      for (const auto& sibling : parent->subviews()) {
        if (sibling->kind() == "Label" && sibling->displayText() == name && !sibling->isHidden() &&
            v.frame().contains(platform::ui::Point{sibling->frame().x, sibling->frame().y})) {
          return true;
        }
      }
      return false;
    });
  }
  return field;
}

}  // namespace

std::string Simulator::typeInto(const std::string& arg) {
  // "<field> =" (the line's end trimmed) or "<field>" alone, as `show` marks a field, types
  // nothing: the field only begins editing.
  const bool endsAtEquals = arg.size() > 2 && arg.compare(arg.size() - 2, 2, " =") == 0;
  const auto eq = endsAtEquals ? arg.size() - 2 : arg.find(" = ");
  const std::string name = trimmedLine(eq == std::string::npos ? arg : arg.substr(0, eq));
  std::string text = endsAtEquals || eq == std::string::npos ? std::string() : arg.substr(eq + 3);
  if (text == kTextMessageCode) {
    std::vector<standin::mainapi::AccountState::TextMessage> messages;
    if (standins_) messages = standins_->textMessages();
    const auto newest = std::find_if(messages.rbegin(), messages.rend(), [](const auto& m) { return !m.code.empty(); });
    if (newest == messages.rend()) return "no text message with a code has come to the phone";
    text = newest->code;
  } else if (text == kPictureCode) {
    text = standins_ ? standins_->newestPictureCode() : std::string();
    if (text.empty()) return "no check-code picture has been drawn";
  }
  auto inspector = this->inspector();
  settle();
  auto named = editableNamed(inspector, name);
  // A multi-line text view.
  if (auto view = std::dynamic_pointer_cast<platform::ui::TextView>(named)) {
    auto status = inspector.type(*view, text);
    return status ? std::string() : status.message();
  }
  auto field = std::dynamic_pointer_cast<platform::ui::TextField>(named);
  if (!field) return "no text field with the placeholder or label \"" + name + "\"";
  auto input = field->inputView();
  if (!input || !isClientKeypad(*input)) {
    auto status = inspector.type(*field, text);
    return status ? std::string() : status.message();
  }
  // The client's own keypad: the user taps the field, then the keys.
  if (!field->isEditing()) {
    if (auto status = inspector.tapControl(*field); !status) return status.message();
  } else if (rehearsal_) {
    rehearsal_->push_back(field);
  }
  settle();
  for (char c : text) {
    if (auto error = pressKey(inspector, *input, std::string(1, c)); !error.empty()) return error;
    settle();
  }
  return {};
}

std::string Simulator::clearField(const std::string& name) {
  // As a user empties a field: taps it (the caret goes to its end) and deletes character by
  // character, on the client's own keypad where the field takes its input from one; each delete a
  // keystroke the screen may refuse.
  auto inspector = this->inspector();
  settle();
  auto named = editableNamed(inspector, name);
  if (!named) return "no text field with the placeholder or label \"" + name + "\"";
  auto field = std::dynamic_pointer_cast<platform::ui::TextField>(named);
  auto view = std::dynamic_pointer_cast<platform::ui::TextView>(named);
  auto textOf = [&] { return field ? field->text() : view->text(); };
  auto keypad = field ? field->inputView() : nullptr;
  if (keypad && !isClientKeypad(*keypad)) keypad.reset();
  if (keypad) {
    if (!field->isEditing()) {
      if (auto status = inspector.tapControl(*field); !status) return status.message();
    } else if (rehearsal_) {
      rehearsal_->push_back(field);
    }
  } else if (auto status = field ? inspector.type(*field, "") : inspector.type(*view, ""); !status) {
    return status.message();
  }
  if (rehearsal_) return {};
  settle();
  while (!textOf().empty()) {
    const std::string before = textOf();
    if (keypad) {
      if (auto error = pressKey(inspector, *keypad, "delete"); !error.empty()) return error;
    } else {
      auto& editable = field ? static_cast<platform::ui::EditableText&>(*field) : static_cast<platform::ui::EditableText&>(*view);
      if (editable.isEditing()) editable.setCaret16(platform::u16len(editable.text()));
      if (!editable.isEditing() || !editable.deleteBackward()) {
        return "the field \"" + name + "\" took no more deletes and still holds \"" + before + "\"";
      }
    }
    settle();
    if (textOf() == before) return "the field \"" + name + "\" refused the delete and still holds \"" + before + "\"";
  }
  return {};
}

std::string Simulator::position(const std::string& verb, const std::string& arg) {
  if (verb == "location") {
    if (arg != "denied" && arg != "allowed") return "say location denied or location allowed";
    platform::LocationSimulator::setDenied(arg == "denied");
    return {};
  }
  std::vector<double> numbers;
  std::istringstream in(arg);
  std::string word;
  while (in >> word) {
    double v = 0;
    auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (ec != std::errc() || ptr != word.data() + word.size() || !std::isfinite(v)) return "not a number: " + word;
    numbers.push_back(v);
  }
  if (verb == "heading") {
    if (numbers.size() != 1) return "heading takes degrees";
    platform::LocationSimulator::heading(numbers[0]);
    return {};
  }
  if (numbers.size() < 2 || numbers.size() > 3) return "locate takes a latitude, a longitude and an age in seconds";
  const platform::Coordinate at{numbers[0], numbers[1]};
  if (!at.isValid()) return "no such place: " + arg;
  platform::LocationSimulator::fix(at, numbers.size() == 3 ? numbers[2] : 0);
  return {};
}

std::string Simulator::press(const std::string& keys) {
  if (keys == "return") return pressReturn();
  auto inspector = this->inspector();
  settle();
  auto found = inspector.findAll(isClientKeypad);
  if (found.empty()) return "no keypad of the client is up";
  auto keypad = found.back();
  for (const auto& key : keyNames(keys)) {
    if (auto error = pressKey(inspector, *keypad, key); !error.empty()) return error;
    settle();
  }
  return {};
}

std::string Simulator::whyNoReturnKey() {
  // The system keyboard's own key, for the field or text view it serves (the client's keypads
  // have none: their "hide" and "done" close them; nor have the phone's number pads).
  if (!platform::ui::Keyboard::isVisible() || platform::ui::Keyboard::activeInputView() != platform::ui::Keyboard::system()) {
    return "the system keyboard is not up";
  }
  auto* text = dynamic_cast<platform::ui::EditableText*>(platform::ui::Keyboard::responder().get());
  if (!text) return "the system keyboard serves no text";
  using platform::ui::KeyboardType;
  const auto type = text->keyboardType();
  if (type == KeyboardType::NumberPad || type == KeyboardType::PhonePad || type == KeyboardType::DecimalPad) {
    return "the number pad has no return key";
  }
  return {};
}

std::string Simulator::pressReturn() {
  settle();
  if (auto why = whyNoReturnKey(); !why.empty()) return why;
  auto* text = dynamic_cast<platform::ui::EditableText*>(platform::ui::Keyboard::responder().get());
  if (rehearsal_) {
    rehearsal_->push_back(platform::ui::Keyboard::system());
    return {};
  }
  // Whatever the field answers (a field may keep the keyboard up), the key was pressed.
  text->insertText("\n");
  return {};
}

std::string Simulator::pick(const std::string& title) {
  auto inspector = this->inspector();
  settle();
  auto pickers = inspector.findAll(
      [](const platform::ui::View& v) { return dynamic_cast<const platform::ui::PickerView*>(&v) != nullptr; });
  // A date picker turns to a date or a time written as it shows it ("2013-06-05", "09:30").
  if (pickers.empty() && inspector.first<platform::ui::DatePicker>()) {
    auto status = inspector.pickDate(title);
    return status ? std::string() : status.message();
  }
  if (pickers.size() != 1) return pickers.empty() ? "no picker on the screen" : "more than one picker on the screen";
  auto& picker = static_cast<platform::ui::PickerView&>(*pickers.front());
  for (int column = 0; column < picker.numberOfComponents(); ++column) {
    for (int row = 0; row < picker.numberOfRows(column); ++row) {
      if (picker.titleForRow(row, column) != title) continue;
      auto status = inspector.pick(picker, column, row);
      return status ? std::string() : status.message();
    }
  }
  return "the picker has no row \"" + title + "\"";
}

void Simulator::settle() const {
  if (!rehearsal_) platform::RunLoop::main().runUntilIdle();
}

platform::ui::Inspector Simulator::inspector() const {
  platform::ui::Inspector inspector;
  inspector.rehearse(rehearsal_);
  return inspector;
}

std::string Simulator::rehearseLine(const std::string& line, std::vector<std::shared_ptr<platform::ui::View>>& acted,
                                    const std::function<void()>& beforeScrollingBack) {
  // A user scrolls a view into reach before touching it; the rehearsal scrolls back after. The
  // client hears of neither: its lists' drag callbacks are muted meanwhile (a drag to a list's end
  // would load its next page, a pager's would turn it), as a rehearsal does nothing.
  struct Muted {
    std::shared_ptr<platform::ui::ScrollView> scroll;
    platform::ui::Point offset;
    std::function<void(platform::ui::ScrollView&)> didScroll, willBeginDragging, didEndDecelerating,
        didEndScrollingAnimation;
    std::function<void(platform::ui::ScrollView&, bool)> didEndDragging;
  };
  std::vector<Muted> offsets;
  for (const auto& view : platform::ui::Inspector().findAll(
           [](const platform::ui::View& v) { return dynamic_cast<const platform::ui::ScrollView*>(&v) != nullptr; })) {
    auto scroll = std::static_pointer_cast<platform::ui::ScrollView>(view);
    offsets.push_back({scroll, scroll->contentOffset(), std::exchange(scroll->didScroll, nullptr),
                       std::exchange(scroll->willBeginDragging, nullptr), std::exchange(scroll->didEndDecelerating, nullptr),
                       std::exchange(scroll->didEndScrollingAnimation, nullptr),
                       std::exchange(scroll->didEndDragging, nullptr)});
  }
  rehearsal_ = &acted;
  rehearsalError_.clear();
  perform(line);
  rehearsal_ = nullptr;
  // Scrolled back, a list may hand the cells acted on to other rows.
  if (beforeScrollingBack) beforeScrollingBack();
  for (auto& muted : offsets) {
    if (muted.scroll->contentOffset() != muted.offset) muted.scroll->scrollTo(muted.offset);
    muted.scroll->didScroll = std::move(muted.didScroll);
    muted.scroll->willBeginDragging = std::move(muted.willBeginDragging);
    muted.scroll->didEndDecelerating = std::move(muted.didEndDecelerating);
    muted.scroll->didEndScrollingAnimation = std::move(muted.didEndScrollingAnimation);
    muted.scroll->didEndDragging = std::move(muted.didEndDragging);
  }
  if (!rehearsalError_.empty()) return rehearsalError_;
  if (acted.empty()) return "it acts on nothing";
  return {};
}

namespace {

// The screen of the window that is still coming in or going (a push, pop or modal transition that
// has not ended), or null: until then a user's touch does not reach the screen.
std::shared_ptr<platform::ui::ViewController> screenInTransition() {
  using platform::ui::ViewController;
  std::vector<std::shared_ptr<ViewController>> screens;
  for (const auto& window : platform::ui::Window::all()) {
    if (window->rootViewController()) screens.push_back(window->rootViewController());
  }
  for (size_t i = 0; i < screens.size(); ++i) {
    const auto screen = screens[i];
    const auto appearance = screen->appearance();
    if (appearance == ViewController::Appearance::Appearing || appearance == ViewController::Appearance::Disappearing) {
      return screen;
    }
    if (auto nav = std::dynamic_pointer_cast<platform::ui::NavigationController>(screen); nav && !nav->stack().empty()) {
      screens.push_back(nav->stack().back());
    }
    if (auto presented = screen->presentedViewController()) screens.push_back(presented);
  }
  return nullptr;
}

}  // namespace

std::string Simulator::screenInMotion() {
  const auto moving = screenInTransition();
  return moving ? moving->className() : std::string();
}

std::string Simulator::whyNot(const std::string& line) {
  // Only a touch of what the screen shows is rehearsed: any other line would act (a wait lets time
  // pass, a refusal is set up).
  static constexpr std::string_view kTouches[] = {"tap",    "type",    "press",  "pick",  "alert", "sheet",
                                                  "link",   "toggle",  "segment", "callout", "guide", "clear",
                                                  "scroll", "pull",    "drag"};
  const std::string verb = trimmedLine(line).substr(0, trimmedLine(line).find(' '));
  if (std::find(std::begin(kTouches), std::end(kTouches), verb) == std::end(kTouches)) return {};
  std::vector<std::shared_ptr<platform::ui::View>> acted;
  auto why = rehearseLine(line, acted);
  // A finger waits for the screens to stand still: one sliding in or out takes no touch.
  if (const auto moving = screenInMotion(); why.empty() && !moving.empty()) why = moving + " is still on its way in or out";
  return why;
}

std::string Simulator::rehearse(const std::string& mark, const platform::ui::View& marked) {
  const std::string verb = mark.substr(0, mark.find(' '));
  if (verb != "tap" && verb != "type" && verb != "toggle" && verb != "segment" && verb != "link" && verb != "callout") {
    return mark + ": no mark of `show` starts so";
  }
  // A list scrolled to a row may show it in another cell: a row is the same by its place.
  const auto rowOf = [](const platform::ui::View& view) -> std::optional<std::pair<const void*, platform::ui::IndexPath>> {
    auto cell = dynamic_cast<const platform::ui::TableViewCell*>(&view);
    if (!cell || !cell->tableView() || !cell->indexPath()) return std::nullopt;
    return std::make_pair(static_cast<const void*>(cell->tableView().get()), *cell->indexPath());
  };
  const auto markedRow = rowOf(marked);
  std::vector<std::shared_ptr<platform::ui::View>> acted;
  bool reachesMarked = false;
  std::string reached;
  (void)rehearseLine(mark, acted, [&] {
    reachesMarked =
        !acted.empty() && (acted.front().get() == &marked || (markedRow && rowOf(*acted.front()) == markedRow));
    if (!acted.empty()) reached = acted.front()->describe();
  });
  if (!rehearsalError_.empty()) return mark + ": " + rehearsalError_;
  if (acted.empty()) return mark + " acts on nothing";
  if (!reachesMarked) return mark + " reaches " + reached;
  // A button whose tap runs nothing: the mark would print an action that does nothing.
  if (auto button = dynamic_cast<const platform::ui::Button*>(&marked);
      button && button->actionCount(platform::ui::ControlEvent::TouchDown | platform::ui::ControlEvent::TouchUpInside) == 0) {
    return mark + ": the button does nothing when tapped";
  }
  return {};
}

void Simulator::fail(const std::string& message) {
  if (rehearsal_) {
    if (rehearsalError_.empty()) rehearsalError_ = message;
    return;
  }
  ++failures_;
  lastFailure_ = message;
  out_ << "! " << message << "\n";
}

void Simulator::noteRefusalFailures() {
  if (!refusalsOnSend_) return;
  for (const auto& failure : refusalsOnSend_->takeFailures()) fail(failure);
}

void Simulator::watch() {
  if (rehearsal_) return;   // nothing happened
  noteSeen();   // a spinner the action put up, which its request's end may take down at once
  auto& loop = platform::RunLoop::main();
  // On the virtual clock (tests, NVX_SIM_CLOCK=virtual) socket traffic still takes real time: what
  // the client sent is answered before its time moves on, as a server answers at once next to a
  // virtual second (on a busy machine a reply could otherwise come after the client's time-out).
  // The wait ends as soon as every reply is in; its bound only tells a stuck server from a slow
  // machine (a sanitizer build on busy cores runs many times slower), so it is generous.
  if (platform::virtualClock()) {
    constexpr auto kStuckServer = std::chrono::seconds(60);
    const auto limit = std::chrono::steady_clock::now() + kStuckServer;
    // A worker may send one request after another: every busy worker first gets to finish its
    // step (or to block on its next request, then unsettled) before the count is read, so the
    // moment between two of its requests is not taken for the end. With nothing unsettled then,
    // no reply is on its way and the watch waits for none in real time. Only a wait that ran out
    // of time is a stuck server.
    // What the replies set off at this moment of the client's time (a request the reply's handler
    // sends, a timer due now that sends one) is settled too before the watch ends: the step a
    // request belongs to is the one that set it off, never the next, however busy the machine.
    // The reader box's bytes and datagrams are on their way in real time the same (the system may
    // hand loopback traffic over late on a busy machine): the step they belong to is the one that
    // sent them.
    bool stuck = false;
    do {
      loop.runUntil([] { return true; }, platform::Duration::zero());
      if (onItsWay()) loop.drainIo(std::chrono::milliseconds(5));
      for (;;) {
        loop.runUntil([] { return true; }, platform::Duration::zero());
        if (!onItsWay()) break;
        if (std::chrono::steady_clock::now() >= limit) {
          fail(std::string(platform::net::HttpRequest::unsettledStarts() != 0 ? "a server has not answered"
                                                                              : "the reader box's link has not delivered") +
               " in " + std::to_string(kStuckServer.count()) + " s of real time");
          stuck = true;
          break;
        }
        loop.drainIo(std::chrono::milliseconds(10));
      }
      loop.runUntilIdle();
    } while (!stuck && onItsWay());
  } else {
    loop.runUntilIdle();
  }
  noteRefusalFailures();
  if (auto hub = feature<reader::ReaderHost>()->swiper()) {
    const bool present = hub->isTaviPresent();
    if (boxPresent_ != present) {
      if (present || boxPresent_) out_ << (present ? "* Wi-Fi reader box present\n" : "* Wi-Fi reader box gone\n");
      boxPresent_ = present;
    }
  }
  watchPositionSearch();
  const auto opened = platform::UrlOpener::shared().opened();
  for (; openedSeen_ < opened.size(); ++openedSeen_) out_ << "* the client opened " << opened[openedSeen_] << "\n";
  if (standins_) {
    const auto messages = standins_->textMessages();
    for (; textMessagesSeen_ < messages.size(); ++textMessagesSeen_) {
      const auto& message = messages[textMessagesSeen_];
      out_ << "* a text message to " << message.phone << ": " << message.text << "\n";
    }
  }
  const auto& missed = ScreenRegistry::shared().missed();
  for (; missedSeen_ < missed.size(); ++missedSeen_) {
    out_ << "* the client has no screen " << missed[missedSeen_] << ": its business is not built yet\n";
  }
  const std::string screen = platform::ui::Inspector().render();
  if (screen == lastScreen_) return;
  lastScreen_ = screen;
  ++screenChanges_;
  out_ << "= screen\n" << screen;
  noteSeen();
}

bool Simulator::onItsWay() const {
  return platform::net::HttpRequest::unsettledStarts() != 0 || platform::net::TcpSocket::inProcessInFlight() != 0 ||
         platform::net::UdpSocket::inProcessInFlight() != 0 || (standins_ && standins_->delayedBoxWrites() != 0);
}

Simulator::Seen::Told Simulator::Seen::of(const platform::ui::AlertView& alert) {
  Told told{&alert, alert.title() + "\n" + alert.message()};
  for (int i = 0; i < alert.numberOfButtons(); ++i) told.buttons.push_back(alert.buttonTitleAtIndex(i));
  return told;
}

Simulator::Seen::Told Simulator::Seen::of(const platform::ui::Hud& prompt) {
  return Told{&prompt, prompt.label() + "\n" + prompt.detail()};
}

void Simulator::noteSeen() {
  // A text put before the user: an alert, or a prompt (which goes by itself a moment later); and
  // a spinner, the user waiting.
  const auto note = [&seen = seen_](Seen::Told told) {
    // A prompt heard as it went is judged by whoever reads the step (it may have been seen before).
    if (told.gone) return seen.each.push_back(std::move(told));
    seen.told = true;
    if (std::find(seen.words.begin(), seen.words.end(), told.words) == seen.words.end()) seen.words.push_back(told.words);
    const bool known = std::any_of(seen.each.begin(), seen.each.end(), [&](const Seen::Told& t) {
      return !t.gone && t.which == told.which && t.words == told.words;
    });
    if (!known) seen.each.push_back(std::move(told));
  };
  // What came and went between two looks: the platform tells each alert as it is shown and each
  // prompt as it goes.
  if (const int resets = platform::Process::current().resetCount(); !heard_ || resets != heardInProcess_) {
    heard_ = std::make_shared<std::vector<Seen::Told>>();
    heardInProcess_ = resets;
    platform::ui::AlertView::addShownHook([weak = std::weak_ptr(heard_)](const platform::ui::AlertView& alert) {
      if (auto heard = weak.lock()) heard->push_back(Seen::of(alert));
    });
    platform::ui::Hud::addTextShownHook([weak = std::weak_ptr(heard_)](const platform::ui::Hud& hud) {
      auto heard = weak.lock();
      if (!heard) return;
      auto told = Seen::of(hud);
      told.gone = true;
      heard->push_back(std::move(told));
    });
  }
  for (auto& told : std::exchange(*heard_, {})) note(std::move(told));
  for (const auto& alert : platform::ui::AlertView::visible()) note(Seen::of(*alert));
  // One walk of the screens finds both (a step notes them twice, and the screens are large).
  const auto huds = platform::ui::Inspector().findAll(
      [](const platform::ui::View& v) { return v.kind() == "Hud" || isSpinner(v); });
  for (const auto& view : huds) {
    if (isSpinner(*view)) seen_.spinner = seen_.spinner || view->isEffectivelyVisible();
    if (view->kind() != "Hud") continue;
    const auto& hud = static_cast<const platform::ui::Hud&>(*view);
    if (!hud.isEffectivelyVisible() || hud.mode() != platform::ui::Hud::Mode::Text) continue;
    note(Seen::of(hud));
  }
}

bool Simulator::wasPresented(const platform::ui::ViewController& screen) {
  auto& screens = presentedScreens();
  std::erase_if(screens, [](const std::weak_ptr<platform::ui::ViewController>& weak) { return weak.expired(); });
  return std::any_of(screens.begin(), screens.end(),
                     [&](const std::weak_ptr<platform::ui::ViewController>& weak) { return weak.lock().get() == &screen; });
}

bool Simulator::isClientKeypad(const platform::ui::View& v) {
  return dynamic_cast<const NVXKeyboardView*>(&v) != nullptr || dynamic_cast<const NVXSafeKeyboardView*>(&v) != nullptr;
}

bool Simulator::isSpinner(const platform::ui::View& view) {
  if (auto hud = dynamic_cast<const platform::ui::Hud*>(&view)) return hud->mode() == platform::ui::Hud::Mode::Spinner;
  return view.kind() == "LoadingView";
}

void Simulator::watchPositionSearch() {
  const bool searching = platform::LocationSimulator::updatingLocationCount() > 0 &&
                         !platform::LocationManager::lastFix() && !platform::LocationSimulator::isDenied();
  if (!searching) {
    searchingSince_.reset();
    searchFailed_ = false;
    return;
  }
  const double now = platform::toSecs(platform::clock().now().time_since_epoch());
  if (!searchingSince_) searchingSince_ = now;
  if (searchFailed_ || now - *searchingSince_ < kNoFixSeconds) return;
  searchFailed_ = true;
  out_ << "* the phone finds no position (say locate <lat> <lon> to give it one)\n";
  platform::LocationSimulator::fail(0);
  platform::RunLoop::main().runUntilIdle();
}

void Simulator::setReader(std::string model, std::string name) {
  reader_ = std::move(model);
  readerName_ = std::move(name);
}

std::optional<std::string> Simulator::forThisSession(std::string line) const {
  constexpr std::string_view kReaderOnly = "[reader]";
  constexpr std::string_view kBoxOnly = "[box]";
  if (line.starts_with(kReaderOnly)) {
    if (reader_.empty()) return std::nullopt;
    line = trimmedLine(line.substr(kReaderOnly.size()));
  } else if (line.starts_with(kBoxOnly)) {
    if (!reader_.empty()) return std::nullopt;
    line = trimmedLine(line.substr(kBoxOnly.size()));
  }
  // The longer name first: "$readername" begins with "$reader".
  for (auto [name, value] : {std::pair<std::string_view, const std::string*>{"$readername", &readerName_},
                             std::pair<std::string_view, const std::string*>{"$reader", &reader_}}) {
    for (auto at = line.find(name); at != std::string::npos; at = line.find(name, at + value->size())) {
      line.replace(at, name.size(), *value);
    }
  }
  return line;
}

void Simulator::startClientNow() {
  if (!pendingStart_) return;
  std::exchange(pendingStart_, nullptr)();
  for (auto& then : std::exchange(afterStart_, {})) then();
}

void Simulator::whenClientStarts(std::function<void()> then) {
  if (pendingStart_) {
    afterStart_.push_back(std::move(then));
  } else {
    then();
  }
}

bool Simulator::perform(const std::string& raw) {
  const auto chosen = forThisSession(trimmedLine(raw));
  if (!chosen) return true;
  const std::string& line = *chosen;
  if (line.empty() || line[0] == '#') return true;
  if (!rehearsal_) out_ << "> " << line << "\n";

  const auto space = line.find(' ');
  const std::string verb = line.substr(0, space);
  const std::string arg = space == std::string::npos ? std::string() : trimmedLine(line.substr(space + 1));
  // A line that only sets the servers up or seeds the client's picks needs no client yet.
  if (!rehearsal_ && verb != "refuse" && verb != "seed") startClientNow();
  auto inspector = this->inspector();
  auto& loop = platform::RunLoop::main();

  if (verb == "quit") return false;
  if (verb == "show") {
    settle();
    lastScreen_ = inspector.render();
    out_ << renderWithAddresses(inspector);
    return true;
  }
  if (verb == "wait" && arg.starts_with("for ")) {
    waitFor(trimmedLine(arg.substr(4)));
    return true;
  }
  if (verb == "wait") {
    double seconds = 0;
    const auto* end = arg.data() + arg.size();
    auto [ptr, ec] = std::from_chars(arg.data(), end, seconds);
    if (ec != std::errc() || ptr != end || seconds < 0) {
      fail("wait takes a number of seconds: " + arg);
      return true;
    }
    // Step by step, so that every screen on the way is seen.
    double left = seconds;
    while (left > 0) {
      const double step = left < kWatchStep ? left : kWatchStep;
      loop.advance(step);
      left -= step;
      watch();
    }
    return true;
  }
  if (verb == "tap" || verb == "alert" || verb == "sheet" || verb == "link" || verb == "toggle" ||
      verb == "segment") {
    if (arg.empty()) {
      fail(verb + " needs a title");
      return true;
    }
    settle();
    platform::Status status;
    int tag = 0;
    const bool byTag = verb == "tap" && arg.size() > 1 && arg[0] == '#' &&
                       std::from_chars(arg.data() + 1, arg.data() + arg.size(), tag).ptr == arg.data() + arg.size();
    constexpr std::string_view kImage = "image:";
    // "tap row <n>": the n-th row (from 1) of the one table on the screen, for lists of pictures.
    constexpr std::string_view kRow = "row ";
    int row = 0;
    const bool byRow = verb == "tap" && arg.starts_with(kRow) &&
                       std::from_chars(arg.data() + kRow.size(), arg.data() + arg.size(), row).ptr ==
                           arg.data() + arg.size() &&
                       row >= 1;
    // The line as `show` marks a view ("tap 收款 #2", "tap      记住账号", "tap 有其他优惠券？\n马上去激活")
    // reaches that view; any other line is looked up as a title, a row's text, a tag or a picture.
    std::shared_ptr<platform::ui::View> marked;
    if (verb == "tap" || verb == "toggle" || verb == "link") {
      marked = viewOfAddress(inspector, verb + " " + line.substr(space + 1));
    }
    if (auto page = std::dynamic_pointer_cast<platform::ui::WebView>(marked)) {
      status = inspector.followLink(*page, linkText(*page, arg));
    } else if (marked) {
      if (auto control = std::dynamic_pointer_cast<platform::ui::Control>(marked)) {
        status = inspector.tapControl(*control);
      } else if (auto cell = std::dynamic_pointer_cast<platform::ui::TableViewCell>(marked);
                 cell && cell->tableView() && cell->indexPath()) {
        status = inspector.tapCell(*cell->tableView(), *cell->indexPath());
      } else {
        status = platform::Status::error("the marked " + marked->describe() + " takes no tap");
      }
    } else if (byTag) {
      status = inspector.tapTag(tag);
    } else if (byRow) {
      auto tables = inspector.byKind("TableView");
      auto table = tables.size() == 1 ? std::dynamic_pointer_cast<platform::ui::TableView>(tables.front()) : nullptr;
      if (!table) {
        status = platform::Status::error(std::to_string(tables.size()) + " lists on the screen");
      } else if (row > table->numberOfRows(0)) {
        status = platform::Status::error("the list has " + std::to_string(table->numberOfRows(0)) + " rows");
      } else {
        // A user scrolls the row into view first.
        table->scrollToRow(platform::ui::IndexPath{0, row - 1}, platform::ui::TableViewScrollPosition::Middle, false);
        settle();
        status = inspector.tapCell(*table, platform::ui::IndexPath{0, row - 1});
      }
    } else if (verb == "tap" && arg.starts_with(kImage)) {
      status = inspector.tapImage(arg.substr(kImage.size()));
    } else if (verb == "tap") {
      status = inspector.tap(arg);
      // No button of that title: a row of a table that shows the text.
      if (!status && status.message().starts_with("no button")) {
        // A text under a clear button (also one filling a row): the tap on the text is the button's.
        if (auto row = inspector.tapCellWithText(arg); row) {
          status = row;
        } else if (auto control = controlOverText(inspector, arg)) {
          status = inspector.tapControl(*control);
        } else if (!row.message().starts_with("no cell")) {
          status = row;
        }
      }
    } else {
      status = verb == "alert"    ? inspector.answerAlert(arg)
               : verb == "sheet"  ? inspector.chooseInSheet(arg)
               : verb == "link"   ? inspector.followLink(arg)
               : verb == "toggle" ? inspector.toggle(arg)
                                  : inspector.tapSegment(arg);
    }
    if (!status) fail(status.message());
    watch();
    return true;
  }
  if (verb == "locate" || verb == "heading" || verb == "location") {
    settle();
    if (const std::string error = position(verb, arg); !error.empty()) {
      fail(error);
      return true;
    }
    settle();
    watch();
    return true;
  }
  if (verb == "callout") {
    settle();
    if (auto status = inspector.tapCallout(arg); !status) fail(status.message());
    watch();
    return true;
  }
  if (verb == "scroll" || verb == "pull" || verb == "drag") {
    using Drag = platform::ui::Inspector::Drag;
    std::optional<Drag> drag;
    if (verb == "scroll" && arg.empty()) drag = Drag::Scroll;
    if (verb == "pull" && arg == "down") drag = Drag::PullDown;
    if (verb == "pull" && arg == "up") drag = Drag::PullUp;
    // Sideways, named by the way the finger moves: left brings the next page in.
    if (verb == "drag" && arg == "left") drag = Drag::Left;
    if (verb == "drag" && arg == "right") drag = Drag::Right;
    if (!drag) {
      fail("say scroll, pull down, pull up, drag left or drag right");
      return true;
    }
    settle();
    if (auto status = inspector.drag(*drag); !status) fail(status.message());
    watch();
    return true;
  }
  if (verb == "guide") {
    settle();
    auto guide = inspector.first<WizardView>();
    if (!guide || !guide->startButton()) {
      fail("no first-run guide is shown");
      return true;
    }
    const platform::Status status = inspector.tapControl(*guide->startButton());
    if (!status) fail(status.message());
    watch();
    return true;
  }
  if (verb == "type" || verb == "press" || verb == "pick" || verb == "clear") {
    if (arg.empty()) {
      fail(verb + " needs an argument");
      return true;
    }
    const std::string error = verb == "type"    ? typeInto(arg)
                              : verb == "press" ? press(arg)
                              : verb == "clear" ? clearField(arg)
                                                : pick(arg);
    if (!error.empty()) fail(error);
    watch();
    return true;
  }
  if (verb == "refuse") {
    // "refuse next <request> <refusal> [text]": the next reply of that request, of the main API, the
    // mall or the lottery, carries one of its server's refusals (sim/RefusalLine.h); "refuse after
    // <n> ...": the n calls of it that come first are answered as before, the one after them
    // carries it.
    const auto refusal = RefusalLine::parse("refuse " + arg);
    if (!refusal) {
      fail("say refuse next <method> <refusal> [text] or refuse after <n> <method> <refusal> [text]: " + arg);
    } else if (!standins_) {
      fail("refuse: no stand-ins in this session");
    } else {
      if (!refusalsOnSend_) refusalsOnSend_ = std::make_unique<RefusalsOnSend>(*standins_);
      if (auto status = refusalsOnSend_->add(*refusal); !status) fail(status.message());
    }
    return true;
  }
  if (verb == "plug" || verb == "unplug" || verb == "swipe") {
    if (!standins_) {
      fail(verb + ": no simulated readers in this session");
      return true;
    }
    if (verb == "plug") {
      const std::string model = arg.empty() ? "0002" : arg;
      if (!standins_->hasReader(model)) {
        fail("no simulated reader of model " + model);
      } else if (!standins_->plugReader(model)) {
        fail("the reader is already plugged");
      }
    } else if (verb == "unplug") {
      if (!standins_->unplugReader()) fail("nothing is plugged");
    } else {
      // An audio reader answers the client's start command in real time through the simulated jack:
      // on a busy machine it may not be waiting yet when the script swipes. Give it a while.
      auto status = standins_->swipe();
      for (double waited = 0; !status && waited < kSwipeWaitSeconds; waited += kWatchStep) {
        loop.advance(kWatchStep);
        watch();
        status = standins_->swipe();
      }
      if (!status) fail(status.message());
    }
    watch();
    return true;
  }
  if (verb == "box") {
    // "box off": the Wi-Fi box unplugged or out of reach (the client finds it gone once its
    // heartbeats stop); "box on": back.
    if (arg != "off" && arg != "on") {
      fail("say box off or box on: " + arg);
    } else if (!standins_) {
      fail("box: no simulated readers in this session");
    } else if (auto status = standins_->switchBox(arg == "on"); !status) {
      fail(status.message());
    }
    watch();
    return true;
  }
  if (verb == "shake" || verb == "seed") {
    // "shake [samples]": the phone is shaken (5 strong samples by default, one per update interval
    // of the accelerometer). "seed <n>": the client's random picks repeat those of the seed.
    uint64_t number = verb == "shake" ? 5 : 0;
    const auto* end = arg.data() + arg.size();
    const auto readNumber = [&] {
      auto [ptr, ec] = std::from_chars(arg.data(), end, number);
      return ec == std::errc() && ptr == end;
    };
    if ((verb == "seed" || !arg.empty()) && (!readNumber() || (verb == "shake" && (number < 1 || number > 1000)))) {
      fail(verb == "shake" ? "shake takes a number of samples (1 to 1000): " + arg : "seed takes a whole number: " + arg);
      return true;
    }
    settle();
    if (verb == "seed") {
      platform::Random::seed(number);
      return true;
    }
    auto& accelerometer = platform::Accelerometer::shared();
    accelerometer.shake(static_cast<int>(number));
    const double interval = accelerometer.updateInterval() > 0 ? accelerometer.updateInterval() : 1.0 / 60;
    loop.advance(interval * static_cast<double>(number));
    watch();
    return true;
  }
  if (verb == "scan") {
    // "scan <text>" ("\n" for a line break) or "scan bill <number> <fen>" (a bill code the
    // stand-in signs), shown to the camera.
    std::string text;
    if (arg.rfind("bill ", 0) == 0) {
      std::istringstream words(arg.substr(5));
      std::string number;
      long long fen = -1;
      words >> number >> fen;
      if (number.empty() || fen < 0) {
        fail("say scan bill <number> <fen>");
        return true;
      }
      text = standin::billCodeText(number, fen);
    } else {
      for (size_t i = 0; i < arg.size(); ++i) {
        if (arg[i] == '\\' && i + 1 < arg.size() && arg[i + 1] == 'n') {
          text += '\n';
          ++i;
        } else {
          text += arg[i];
        }
      }
    }
    auto frame = codePicture(text);
    if (!frame) {
      fail(frame.error());
      return true;
    }
    settle();
    if (auto status = platform::media::Camera::shared().show(std::move(frame.value())); !status) fail(status.message());
    watch();
    return true;
  }
  if (verb == "push") {
    // "push <type> [background]": the service posts a message of that type and sends its push;
    // with "background" the user had left the client and opens the notification.
    const auto space = arg.find(' ');
    const std::string type = arg.substr(0, space);
    const std::string where = space == std::string::npos ? std::string() : trimmedLine(arg.substr(space + 1));
    int number = 0;
    const bool isNumber = !type.empty() && std::from_chars(type.data(), type.data() + type.size(), number).ptr ==
                                               type.data() + type.size();
    if (!isNumber || (!where.empty() && where != "background")) {
      fail("say push <type> or push <type> background");
      return true;
    }
    if (!standins_) {
      fail("push: no stand-ins in this session");
      return true;
    }
    settle();
    const std::string msgId = standins_->postPushMessage(number);
    if (!where.empty()) {
      platform::ui::LifecycleDriver::enterBackground();
      out_ << "* the client is in the background; the user opens the notification\n";
    }
    platform::ui::LifecycleDriver::remotePush(
        platform::Json{{"aps", {{"alert", kPushAlert}, {"msgId", msgId}, {"type", type}}}});
    settle();
    watch();
    return true;
  }
  if (verb == "bankapp") {
    // The partner bank's app calls the client for its customer with a function number ("2" by
    // default), its message enciphered and signed as the bank does; the bank app is installed, so
    // the client can return to it.
    if (!standins_) {
      fail("bankapp: no stand-ins in this session");
      return true;
    }
    standin::BankAppCall call;
    if (!arg.empty()) call.funcNo = arg;
    platform::UrlOpener::shared().setOpenable("mpbanknvx", true);
    if (!platform::ui::LifecycleDriver::openURL(standin::bankAppUrl(standins_->mainApi(), call))) {
      out_ << "* the client did not take the URL\n";
    }
    watch();
    return true;
  }
  if (verb == "present") {
    // A registered screen nothing in the client opens yet, pushed on the stack on top.
    auto screen = arg.empty() ? nullptr : ScreenRegistry::shared().create(arg);
    auto top = inspector.topScreen();
    auto navigation = top ? top->navigationController() : nullptr;
    // Within the lottery, on the stack of the tab on screen (the host's bar is hidden there).
    if (auto lottery = std::dynamic_pointer_cast<nvx::lottery::TabBarController>(top)) {
      const auto& tabs = lottery->itemArray();
      const auto index = static_cast<size_t>(lottery->selectedIndex());
      if (index < tabs.size() && tabs[index]) navigation = tabs[index];
    }
    if (!screen || !navigation) {
      fail(screen ? "no navigation stack to present " + arg + " on" : "no screen registered as: " + arg);
      return true;
    }
    presentedScreens().push_back(screen);
    navigation->push(screen, true);
    watch();
    return true;
  }
  if (verb == "restart") {
    if (!standins_) {
      fail("restart: no stand-ins in this session");
      return true;
    }
    restart();
    return true;
  }
  if (verb == "background" || verb == "foreground") {
    // The user leaves the client for another app (the home button) and comes back to it.
    settle();
    if (verb == "background") {
      platform::ui::LifecycleDriver::enterBackground();
    } else {
      platform::ui::LifecycleDriver::enterForeground();
    }
    watch();
    return true;
  }
  if (verb == "open" || verb == "installed") {
    if (arg.empty()) {
      fail(verb + " needs " + (verb == "open" ? "a URL" : "a scheme"));
      return true;
    }
    if (verb == "installed") {
      platform::UrlOpener::shared().setOpenable(arg, true);
    } else if (!platform::ui::LifecycleDriver::openURL(arg)) {
      out_ << "* the client did not take the URL\n";
    }
    watch();
    return true;
  }
  fail("unknown action: " + verb);
  return true;
}

void Simulator::restart() {
  namespace fs = std::filesystem;
  // The phone ends the client at once, as a kill does: the home keeps exactly what was on disk at
  // that moment. The client's objects are then dropped (their ends may still write, which a killed
  // process never does), so the home is put back as it was.
  const platform::Path home = platform::Sandbox::root();
  const platform::Path copy = platform::Sandbox::makeTempRoot("nvx-sim-kill-");
  std::error_code ec;
  fs::remove_all(copy, ec);
  fs::copy(home, copy, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
  if (ec) {
    fail("restart: the home cannot be kept: " + ec.message());
    return;
  }
  standins_->clientStopping();
  platform::Process::current().reset(platform::ResetKind::Restart);
  for (const auto& entry : fs::directory_iterator(home, ec)) fs::remove_all(entry.path(), ec);
  fs::copy(copy, home, fs::copy_options::recursive | fs::copy_options::copy_symlinks | fs::copy_options::overwrite_existing,
           ec);
  fs::remove_all(copy, ec);
  platform::Sandbox::init(home);
  if (auto status = standins_->configureClient(); !status) {
    fail("restart: " + status.message());
    return;
  }
  if (whileOff_) whileOff_(home);
  out_ << "* the client was ended and starts again on the same home\n";
  lastScreen_.clear();
  boxPresent_.reset();
  searchingSince_.reset();
  searchFailed_ = false;
  missedSeen_ = 0;
  openedSeen_ = 0;
  if (beforeStart_) beforeStart_();
  startClient(home);
  standins_->clientStarted();
  // Up to the end of the client's start-up: what it shows first is on screen, and the home screen,
  // shown in the second stage, has taken the splash down from over it a moment later. (Stopping at
  // the second stage left the splash over the window until the script let time pass.)
  auto& loop = platform::RunLoop::main();
  constexpr double kStartUp = NVXAppDelegate::kSecondStageDelay + HomeScreen::kSplashRemovalDelay + kWatchStep;
  for (double waited = 0; waited < kStartUp; waited += kWatchStep) {
    loop.advance(kWatchStep);
    watch();
  }
}


void Simulator::waitFor(const std::string& action) {
  const std::string verb = action.substr(0, action.find(' '));
  // "wait for text <text>": a page that loads behind an indicator that takes no touches (its
  // controls reachable before its content came) is waited for by a text of its content.
  constexpr std::string_view kText = "text ";
  const bool byText = action.starts_with(kText) && action.size() > kText.size();
  static constexpr std::string_view kWaitable[] = {"tap",  "type",   "press",   "pick",    "alert", "sheet",
                                                   "link", "toggle", "segment", "callout", "guide"};
  if (!byText && std::find(std::begin(kWaitable), std::end(kWaitable), verb) == std::end(kWaitable)) {
    fail("wait for takes an action on the screen (tap, type, press, pick, alert, sheet, link, toggle, segment, "
         "callout, guide) or text <text>: " + action);
    return;
  }
  // The action is rehearsed after every step: the wait ends as soon as it could be done (what it
  // acts on is shown and a touch reaches it), without doing it.
  auto& loop = platform::RunLoop::main();
  std::string why;
  for (double waited = 0;; waited += kWatchStep) {
    if (byText) {
      const std::string text = action.substr(kText.size());
      why = platform::ui::Inspector().byText(text) ? std::string() : "nothing on the screen shows \"" + text + "\"";
    } else {
      std::vector<std::shared_ptr<platform::ui::View>> acted;
      why = rehearseLine(action, acted);
      if (why.empty()) {
        if (auto moving = screenInTransition()) why = moving->className() + " is still on its way in or out";
      }
    }
    if (why.empty()) return;
    if (waited >= kWaitForSeconds) break;
    loop.advance(kWatchStep);
    watch();
  }
  std::ostringstream limit;
  limit << kWaitForSeconds;
  fail("after " + limit.str() + " s `" + action + "` still cannot be done: " + why);
}

int Simulator::run(std::istream& in) {
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    const int before = failures_;
    if (!perform(line)) break;
    if (stopOnFailure_ && failures_ != before) {
      platform::RunLoop::main().runUntilIdle();
      out_ << "! the script stops at line " << number << "; the screen was:\n" << platform::ui::Inspector().render();
      break;
    }
  }
  return failures_;
}

}  // namespace nvx::sim
