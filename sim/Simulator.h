// nvx-sim's interpreter: reads a user's actions line by line and performs them on the running
// client through the Inspector, printing what the screen shows each time it changes.
//
//   tap <text>        tap the button with that title (a home box by its title)
//                     or, when no button has it, the table row that shows that text in any of
//                     its labels, or the clear button laid over that text
//   tap #<tag>        tap the control with that tag (the home screen's tabs: #10231 to #10238)
//   tap image:<name>  tap the button that shows the bundle picture of that name
//   link <text>       follow the link with that text on the web page on screen
//   toggle <label>    flip the switch of that label (in its row, else on its line)
//   segment <title>   choose that segment of a segmented control
//   scroll            drag the screen's list one screen further
//   pull down         pull the list down past its top (refresh)
//   pull up           pull the list up past its end (the next page)
//   drag left         drag the screen's pager (the largest view that scrolls sideways) one page
//                     to the left: the next page comes in ("drag right": the page before)
//   callout <title>   pick the map pin of that title and tap its callout's button
//   locate <lat> <lon> [age]
//                     the phone finds itself there (a fix taken age seconds ago, default 0)
//   heading <deg>     the compass reads that magnetic heading
//   location denied   the user denies the client the position ("location allowed" undoes it)
//   alert <button>    answer the top alert with that button
//   guide             close the first-run guide with its start button
//   sheet <button>    choose that button of the action sheet that is up
//   type <field> = <text>
//                     type into the text field with that placeholder, or the one beside the
//                     label with that text ("金额" also finds "金额:" and "金额："), or with that
//                     tag ("type #4101 = 2": a field that shows neither); a field that
//                     takes its input from one of the client's own keypads is typed on its keys;
//                     "type <field>" alone (as `show` marks a field) only begins editing it;
//                     "type <field> = <text message code>" types the code of the newest text
//                     message the phone received, as the user reads it off the message;
//                     "<picture code>" the code of the check-code picture on the screen
//   clear <field>     empty the field (named as for type) as a user does: tap it, then delete
//                     character by character (on the client's keypad where it has one)
//   press <keys>      press keys of the client's keypad that is up (PIN pad, amount pad):
//                     digits and "." one key each ("press 123456"), and the keys named "00",
//                     "done", "delete", "clear" and "hide" ("press 12.5 hide"); "press return"
//                     presses the return key of the system keyboard while it is up
//   pick <title>      spin the picker on the screen to the row with that title
//   wait <seconds>    let the client run for that long
//   wait for <action> let the client run until the action (tap, type, press, pick, alert, sheet,
//                     link, toggle, segment, callout, guide) could be done, without doing it: what it
//                     names is on screen and a touch reaches it (no prompt, spinner or alert over
//                     it, no screen still in its transition); a failure when it cannot be done after kWaitForSeconds
//   wait for text <text>
//                     likewise until a view on screen shows exactly that text (a page whose
//                     controls take touches before its content has come)
//   show              print the screen as text, each line a simulator action can reach ending
//                     with "  <- <that action>" (an actionable view no action names is marked
//                     "(no action reaches it)")
//   plug [model]      plug a simulated card reader into the headset jack: "0002" (the default),
//                     "0001", or one of "0003" to "0006" (one reader family)
//   unplug            pull it out again
//   box off, box on   the Wi-Fi reader box unplugged or out of reach (the client finds it gone once
//                     its heartbeats stop), and back
//   swipe             swipe the test card through the reader that waits for one (the plugged
//                     reader, else the Wi-Fi box)
//   open <url>        another app opens the URL with the client
//   installed <scheme>
//                     an app that answers the scheme is installed (the client may open its URLs)
//   push <type> [background]
//                     the service posts a push message of that type (1 a notice, 2 a business,
//                     3 the store page, 4 nothing, 5 a mall subject page) and sends its push: to
//                     the client as it is (in front: it asks first), or with "background" after
//                     the user left it, opening the notification
//   background        the user leaves the client for another app ("foreground": comes back)
//   refuse next <method> <refusal> [text]
//                     the next reply of that request carries one of its server's refusals
//                     (standin/ServiceRefusals.h: 1012, 0055, 00P4, bill, 504, drop ...): a main-API
//                     method, a mall call ("mall:createorder"), a lottery message
//                     ("lottery:1524") or a page of its older interface ("lottery-older:GetLandInfor")
//   quit              stop
// Blank lines and lines starting with "#" are skipped. A session may be given the audio reader
// it pays with (nvx-sim --reader MODEL): then lines starting "[reader]" are performed and lines
// starting "[box]" skipped, and the other way round without one (the Wi-Fi box pays); "$reader"
// in a line stands for the model and "$readername" for the name the reader-model chooser lists
// it by. One script thus pays with any reader. After every action, and during a wait, a
// screen that looks different from the one printed last is printed ("= screen" before it), and
// the Wi-Fi box coming and going, every URL the client opens and every text message the service
// sends to a phone are noted ("* ...").
// A script (stopOnFailure) stops at the first action that fails or names nothing on screen, with
// its line number and the screen as it was.
#pragma once
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Status.h"
#include "sim/RefusalLine.h"

namespace platform::ui {
class AlertView;
class Hud;
class Inspector;
class View;
class ViewController;
}  // namespace platform::ui

namespace nvx::sim {

// The text of a script file, or why it cannot be run: the file is missing or unreadable, is a
// folder, or holds no action (only blank lines and comments).
platform::Result<std::string> readScript(const std::string& path);

class SimStandins;

class Simulator {
 public:
  // The hands (plug, unplug, box, swipe) need the stand-ins; without them those actions fail.
  explicit Simulator(std::ostream& out, SimStandins* standins = nullptr) : out_(out), standins_(standins) {}

  // Performs one line; false once the session should end.
  bool perform(const std::string& line);
  // Performs every line of in until quit or the end. Returns the count of failed actions.
  int run(std::istream& in);
  int failures() const { return failures_; }
  // Why the last failed action failed ("" before any).
  const std::string& lastFailure() const { return lastFailure_; }
  // How many times the screen looked different after an action or during a wait: a line in whose
  // step it changed did something, refused or not.
  int screenChanges() const { return screenChanges_; }
  // Stop at the first failed action (scripts), instead of going on (a person at the prompt).
  void setStopOnFailure(bool on) { stopOnFailure_ = on; }

  // Plays a mark back as `show` prints it ("tap 收款 #2", "type 请输入账单号", "link 选2张") in a
  // rehearsal: the line is read and its view found as a script line is, and every check of a
  // user's touch is made, but nothing is acted on. "" when it would act on the marked view, else
  // what goes wrong.
  std::string rehearse(const std::string& mark, const platform::ui::View& marked);
  // Whether the line could be done now, judged as `wait for` judges it (a rehearsal: every check
  // of a user's touch, nothing acted on, and no screen still sliding in or out): "" when it could,
  // else why not. A scroll, pull or drag is judged so too (a list a finger reaches, a pager not at
  // its end). A line that touches nothing on screen (a wait, a phone event, a refusal of the
  // server) is not judged: "".
  std::string whyNot(const std::string& line);
  // The class of a screen still sliding in or out (a push, pop or modal transition not ended), ""
  // when every screen stands still: until then a finger's touch does not reach the screen.
  static std::string screenInMotion();

  // What happens to the phone's files while the client is not running, in a restart (tests: a
  // record removed behind the client's back); it hears the home folder.
  void setWhileOff(std::function<void(const std::filesystem::path& home)> whileOff) { whileOff_ = std::move(whileOff); }
  // What must see a client started anew from its first request on (a restart starts it on a fresh
  // process, whose hooks are gone): called as it is about to start; {} for nothing.
  void setBeforeStart(std::function<void()> beforeStart) { beforeStart_ = std::move(beforeStart); }
  // Starts the client with start just before the first line that acts on it, instead of before
  // the session: the lines that only set the servers up and the client's seed ("refuse ...",
  // "seed ...") that lead a script are in force for every request the client sends as it starts.
  // (Started before them, its first requests raced them to the servers.)
  void startClientOnFirstAction(std::function<void()> start) { pendingStart_ = std::move(start); }
  // Starts the client now if it waits for its first action.
  void startClientNow();
  // What must follow the client's start (a screen registered in place of the client's own): done
  // at once if the client runs, else as soon as it has started.
  void whenClientStarts(std::function<void()> then);

  // What was on screen at some moment since the last call, though it may be gone now: an alert
  // or a prompt (which goes by itself, maybe within the step that showed it), a spinner.
  struct Seen {
    bool told = false;
    bool spinner = false;
    // Of each alert (title, message) and prompt (label, detail) seen up, or shown (an alert)
    std::vector<std::string> words;
    // Each alert and prompt put before the user, once however long it stayed (two prompts of the
    // same words are two tellings): which it was, its words as above, an alert's buttons.
    struct Told {
      const void* which = nullptr;
      std::string words;
      std::vector<std::string> buttons = {};
      // Heard as it went (a prompt): it may have been up since an earlier step, where it was seen.
      bool gone = false;
    };
    std::vector<Told> each = {};
    // An alert's or prompt's telling as Seen keeps it.
    static Told of(const platform::ui::AlertView& alert);
    static Told of(const platform::ui::Hud& prompt);
  };
  Seen takeSeen() { return std::exchange(seen_, Seen{}); }

  // The audio reader model this session pays with, and the chooser's name for it ("" for the box).
  void setReader(std::string model, std::string name);

  // The step in which a wait watches the screen.
  static constexpr double kWatchStep = 0.1;
  // How long the phone searches for its position before it reports that none can be found (as a
  // phone's location service does): a screen waiting for a fix that no `locate` gives then goes
  // on along its no-location road instead of waiting for ever.
  static constexpr double kNoFixSeconds = 10;
  // How long `swipe` waits for a reader to wait for a card.
  static constexpr double kSwipeWaitSeconds = 60;
  // How long `wait for <action>` waits for the action to become possible: far more than any screen
  // of a bundled script takes on a busy machine, so that only one that never comes fails.
  static constexpr double kWaitForSeconds = 60;
  // The value of `type` that stands for the code of the newest text message the phone received
  // (the stand-in makes each code at random: a script cannot know it beforehand).
  static constexpr const char* kTextMessageCode = "<text message code>";
  // The value of `type` that stands for the code the check-code picture shows: the one the service
  // drew last, which the screen in front shows (drawn at random too).
  static constexpr const char* kPictureCode = "<picture code>";
  // The text a push of `push` shows.
  static constexpr const char* kPushAlert = "您有一条新消息";
  // Whether the view itself is a spinner the user waits under: the client's Hud in spinner mode,
  // or the lottery's loading overlay, which blocks the screen the same way.
  static bool isSpinner(const platform::ui::View& view);
  // Whether the view is the client's own keypad (the PIN pad, the amount pad), not the system's.
  static bool isClientKeypad(const platform::ui::View& view);
  // Why the system keyboard's return key cannot be pressed now ("" when it can): the keyboard is
  // down, another keypad is in front, or it is a number pad, which has no such key.
  static std::string whyNoReturnKey();
  // Whether the screen was pushed by `present`: nothing a user does opened it.
  static bool wasPresented(const platform::ui::ViewController& screen);

 private:
  void fail(const std::string& message);
  // "restart": the client ended as a kill ends it and started again on the same home, beside
  // the same servers; the reader in the jack stays.
  void restart();
  // An inspector for this session's actions: a rehearsing one during rehearse().
  platform::ui::Inspector inspector() const;
  // Runs what the client has to do now; nothing during a rehearsal, which must not let the
  // client move on (a reader's event would change the screen under the mark).
  void settle() const;
  // Prints the screen when it differs from the one printed last; notes reader presence changes.
  void watch();
  // Something the client or the reader box sent is still on its way: a request not yet answered
  // (its outcome not yet run), or bytes or datagrams between the box and the phone not yet read.
  bool onItsWay() const;
  // Notes what the screen shows now that a check may ask about later (takeSeen).
  void noteSeen();
  // Ends a search for the position that found none for kNoFixSeconds (error 0 to the client).
  void watchPositionSearch();
  // Plays line in a rehearsal (nothing acted on; scroll views put back as they were, after
  // beforeScrollingBack), adding the views it would act on to acted: "" when it could be done,
  // else why not.
  std::string rehearseLine(const std::string& line, std::vector<std::shared_ptr<platform::ui::View>>& acted,
                           const std::function<void()>& beforeScrollingBack = {});
  // "wait for <action>": lets the client run until the action could be done.
  void waitFor(const std::string& action);
  // The form actions; an empty text when they succeeded, else what went wrong.
  std::string typeInto(const std::string& arg);
  std::string clearField(const std::string& name);
  std::string press(const std::string& keys);
  // "press return": the system keyboard's return key.
  std::string pressReturn();
  std::string pick(const std::string& title);
  // The phone's position: "locate <lat> <lon> [age]", "heading <deg>", "location denied|allowed".
  // An error text, or "" when done.
  std::string position(const std::string& verb, const std::string& arg);
  // The line as this session performs it (reader/box lines chosen, $reader filled in); nothing
  // when the line is not for this session.
  std::optional<std::string> forThisSession(std::string line) const;

  std::ostream& out_;
  SimStandins* standins_;
  int failures_ = 0;
  std::string lastFailure_;
  int screenChanges_ = 0;
  bool stopOnFailure_ = false;
  std::string reader_;
  std::string readerName_;
  std::string lastScreen_;
  std::optional<bool> boxPresent_;
  // Refusals set up for calls the client is yet to send ("refuse next", "refuse after <n>"): each
  // is put on its server as the client starts the call it names (made with the first).
  std::unique_ptr<RefusalsOnSend> refusalsOnSend_;
  // Tells why a refusal could not be set up as its call started.
  void noteRefusalFailures();
  // Since when the client has asked for the position without the phone having one, and whether
  // that search has been reported as failed.
  std::optional<double> searchingSince_;
  bool searchFailed_ = false;
  // How many of the screens the client had not have been noted.
  size_t missedSeen_ = 0;
  // How many of the URLs the client opened have been noted.
  size_t openedSeen_ = 0;
  // How many of the service's text messages have been noted.
  size_t textMessagesSeen_ = 0;
  // During rehearse(): the views the line would act on, and its first failure.
  std::vector<std::shared_ptr<platform::ui::View>>* rehearsal_ = nullptr;
  std::string rehearsalError_;
  std::function<void(const std::filesystem::path&)> whileOff_;
  std::function<void()> beforeStart_;
  std::function<void()> pendingStart_;   // startClientOnFirstAction's, until it ran
  std::vector<std::function<void()>> afterStart_;   // whenClientStarts's, until the client starts
  Seen seen_;
  // The alerts and prompts the platform told of as they came or went since the last look (hooked
  // anew in each process the client runs in: a restart drops the hooks).
  std::shared_ptr<std::vector<Seen::Told>> heard_;
  int heardInProcess_ = -1;
};

}  // namespace nvx::sim
