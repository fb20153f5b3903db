/*
 * Supplies the behaviour that screens share: page set-up, back navigation, prompts, a spinner
 * around background work, the contact picker, alert routing and visit statistics. Loading the view
 * records the visit and builds the page, and each appearance makes the screen the listener for
 * reader events, ending the previous screen's claim. A contact choice runs from the picker through
 * number filtering, and a sheet if several remain, to getPhoneNumberSuccess, which derived screens
 * override. Delayed and background work holds the screen strongly until its main-thread callback
 * has run, while handlers in the screen's own views hold it weakly.
 */
#include "app/ui/NVXViewController.h"

#include "net/NetService.h"

#include "core/session/UIScreen.h"
#include "core/shell/AppServices.h"
#include "reader/ReaderHost.h"
#include "core/text/StringsTool.h"
#include "app/ui/BusinessTypeScreen.h"
#include "app/ui/ButtonCreater.h"
#include "app/ui/HudExt.h"
#include "app/ui/NVXPeoplePickerNavigationController.h"
#include "app/ui/PublicServiceScreen.h"
#include "app/ui/TextFieldExt.h"
#include "net/DataStatistics.h"
#include "core/shell/LoginScreen.h"
#include "app/ui/NVXResponseErrorHandler.h"
#include "platform/device/Device.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace nvx {

namespace {

constexpr std::string_view kViewControllerTag = "NVXViewController";

using platform::Strings;
using platform::ui::Hud;

constexpr const char* kNoNumberTitle = "选取失败";
constexpr const char* kNoNumberMessage = "此联系人没有可供使用的手机号码\n请重新选择";
constexpr const char* kChooseNumberTitle = "请选择您需要使用的手机号码";

// Compares single bytes and keeps the order of the rest. The characters removed here are ASCII, so
// the bytes of a multi-byte UTF-8 character are never taken out.
std::string removeChars(std::string_view text, std::string_view unwanted) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (unwanted.find(c) == std::string_view::npos) out.push_back(c);
  }
  return out;
}

}  // namespace

NVXViewController::NVXViewController() = default;

NVXViewController::~NVXViewController() {
  if (readerHUD_) readerHUD_->hide(false);
  // An identification still under way when the screen goes must not leave its spinner behind.
  if (HUD_) HUD_->hide(false);
  // The binding check is cancelled with the screen, which would have received its answer.
  if (bindCheck_) bindCheck_->cancelRequest();
}

std::shared_ptr<NVXViewController> NVXViewController::create() { return std::make_shared<NVXViewController>(); }

// --- life cycle ---------------------------------------------------------------------------------

void NVXViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  needClearView_ = true;
  isFromInitSwiper_ = false;
  // The flag has to be set before the view loads to have an effect. The recording uses the virtual
  // className, so a derived screen is counted under its own name.
  if (!isCancelStepRecord_) controllerRecord();

  auto root = view();
  // A system volume view somewhere off the screen keeps the system's volume overlay away while a
  // reader raises the output volume.
  root->addSubview(platform::ui::View::create(platform::ui::Rect{-500, -500, 1, 1}));

  const auto& screen = platform::Device::screen().bounds;
  platform::ui::Rect frame = root->frame();
  // The origin stays and only the size changes: a 320 x 480 screen gives a view of 320 x 416.
  root->setFrame(platform::ui::Rect{frame.x, frame.y, screen.width, screen.height - kBarsHeight});
  root->setBackgroundColor(platform::ui::Color{kBackgroundLevel, kBackgroundLevel, kBackgroundLevel, 1});

  auto back = ButtonCreater::backBarButton();
  back->setExclusiveTouch(true);
  // The screen owns the button through its navigation item, so the handler captures the screen
  // weakly to avoid a cycle.
  std::weak_ptr<NVXViewController> weak = weakSelf();
  back->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto screen = weak.lock()) screen->backButtonPressed();
  });
  navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withCustomView(back));
}

void NVXViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  navigationItem().setHidesBackButton(true);
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, true);
  takeReaderEvents();
}

void NVXViewController::takeReaderEvents() {
  auto host = feature<reader::ReaderHost>();
  // The old listener has to be read before it is replaced on the next line. One that is not an
  // NVXViewController gives null here and is not told of the change.
  auto before = std::dynamic_pointer_cast<NVXViewController>(host->swiperListener());
  host->setSwiperListener(std::weak_ptr<reader::CSwiperControllerDelegate>(self()));
  // A screen that appears again while it is already the listener must not end its own gate pass,
  // hence the test against this.
  if (before && before.get() != this) before->readerEventsTakenOver();
}

bool NVXViewController::hearsReaderEvents() const {
  // Both sides are compared as delegate pointers, because with several base classes the delegate
  // part can lie at another address than the screen itself.
  return feature<reader::ReaderHost>()->swiperListener().get() == static_cast<const reader::CSwiperControllerDelegate*>(this);
}

void NVXViewController::viewWillDisappear(bool animated) { ViewController::viewWillDisappear(animated); }

void NVXViewController::viewDidUnload() {
  // The overlay is hidden before the pointer is dropped, since letting go of this reference alone
  // need not take it off the window.
  hideReaderHud(false);
  readerHUD_.reset();
  unplugedAlert_.reset();
}

bool NVXViewController::shouldAutorotateTo(platform::ui::Orientation orientation) const {
  using platform::ui::Orientation;
  if (UIScreen::isFourInch() && !AppServices::current().isShowWizard()) {
    return orientation == Orientation::Portrait || orientation == Orientation::PortraitUpsideDown;
  }
  return orientation == Orientation::Portrait;
}

// An executor replaces the pop entirely, so a screen that sets one stays open unless the executor
// itself leaves it.
void NVXViewController::backButtonPressed() {
  if (navBackItemExecutor_) {
    navBackItemExecutor_->perform();
    return;
  }
  if (auto navigation = navigationController()) navigation->pop(true);
}

std::shared_ptr<platform::ui::NavigationController> NVXViewController::ownOrAppNavigationController() const {
  if (auto navigation = navigationController()) return navigation;
  return AppServices::current().navigationController();
}

// --- prompts --------------------------------------------------------------------------------------

void NVXViewController::showPrompt(std::string text) { showPrompt(std::move(text), kPromptSeconds); }

// With the default times the prompt begins to go at 1.4 s and the callback runs at 2.0 s. The
// callback is scheduled even when the prompt itself was held back by an alert or a missing window.
void NVXViewController::showPrompt(std::string text, std::function<void()> follow) {
  showPrompt(std::move(text));
  platform::dispatchAfter(platform::secs(kFollowSeconds), [keep = self(), follow = std::move(follow)]() mutable {
    // Moving the callback into a local lets go of what it captured as soon as this run ends, while
    // keep still holds the screen.
    auto callback = std::move(follow);
    if (callback) callback();
  });
}

void NVXViewController::showPrompt(std::string text, double delay) {
  if (HudExt::isAlertHoldingPrompts()) return;
  auto window = AppServices::current().window();
  if (!window) return;
  auto hud = Hud::showOn(*window, true);
  hud->setMode(Hud::Mode::Text);
  hud->setLabel(std::move(text));
  hud->setYOffset(HudExt::kPromptYOffset);
  hud->hide(true, delay);
}

// --- spinner --------------------------------------------------------------------------------------

void NVXViewController::showSpinnerWhen(std::function<void()> work, std::function<void()> completion) {
  auto navigation = navigationController();
  // Uses the view only if it is already loaded, so that this check does not itself cause a load.
  auto navigationView = navigation ? navigation->viewIfLoaded() : nullptr;
  if (!navigationView) return;
  showSpinnerInView(navigationView, std::move(work), std::move(completion));
}

void NVXViewController::showSpinnerInView(const std::shared_ptr<platform::ui::View>& /*view*/,
                                          std::function<void()> work, std::function<void()> completion) {
  // Its own spinner beside whatever else the window shows, rather than first hiding every overlay
  // of the window: another request's spinner stays until that request ends (hidden early, it
  // would free a screen whose commit is still on its way to be tapped into a second order), and a
  // text prompt goes on its own timer. Only this spinner goes at the end.
  auto window = AppServices::current().window();
  std::shared_ptr<Hud> spinner;
  // Without a window there is no spinner, but the work and the completion still run.
  if (window) spinner = Hud::showOn(*window, true);
  // The screen, the callables and the spinner go back to the main thread with the completion,
  // so that whatever they hold is let go there.
  platform::dispatchGlobal([keep = self(), work = std::move(work), completion = std::move(completion),
                            spinner = std::move(spinner)]() mutable {
    if (work) work();
    platform::dispatchMain([keep = std::move(keep), work = std::move(work), completion = std::move(completion),
                            spinner = std::move(spinner)]() mutable {
      // The spinner goes first, so the completion can show a prompt or push a screen without it on
      // top.
      if (spinner) spinner->hide(true);
      auto done = std::move(completion);
      if (done) done();
      // These are cleared by hand so that they are released here on the main thread. The work goes
      // before keep, so its captures are let go while the screen is still held.
      work = nullptr;
      keep.reset();
    });
  });
}

// --- contact picker -----------------------------------------------------------------------------

void NVXViewController::getPhoneNumberFromAddressBook() {
  auto picker = NVXPeoplePickerNavigationController::create();
  picker->setPeoplePickerDelegate(std::weak_ptr<platform::ui::ContactPickerDelegate>(self()));
  // Only a weak reference is kept, because the presentation owns the picker;
  // actionSheetClickedButtonAtIndex uses it later to dismiss the picker.
  picker_ = picker;
  presentModal(picker, true);
}

void NVXViewController::getPhoneNumberSuccess(const std::string& /*phoneNumber*/) {}

// Cleans each stored number, drops those that fail the phone number check and pairs the rest with
// the text to show. For example, "+86 139-0000-0000" becomes "8613900000000", then "13900000000",
// and is tested in that form.
std::vector<std::pair<std::string, std::string>> NVXViewController::candidatePhoneNumbersOf(
    const platform::Person& person) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& phone : person.phones) {
    std::string number = removeChars(phone.value, "-+() ");
    // The prefix is looked for after the plus sign and spaces are gone, and only at the very
    // start. A number written with 0086 keeps those digits and goes to the check as it is.
    if (number.rfind("86", 0) == 0) number.erase(0, 2);
    if (!StringsTool::isPhoneNumber(number)) continue;
    std::string display = number;
    if (!phone.label.empty()) {
      // The label tells a person's numbers apart in the sheet; a number without a label is shown
      // alone.
      display += "（" + platform::AddressBook::localizedLabel(phone.label) + "）";
    }
    out.emplace_back(std::move(display), std::move(number));
  }
  return out;
}

void NVXViewController::didCancel(platform::ui::ContactPicker& peoplePickerNavigationController) {
  peoplePickerNavigationController.dismissModal(true);
}

bool NVXViewController::shouldContinueAfterSelectingPerson(platform::ui::ContactPicker& peoplePickerNavigationController,
                                                           const platform::Person& person) {
  candidatePhoneNumbers_.clear();
  std::vector<std::string> order;
  for (auto& [display, number] : candidatePhoneNumbersOf(person)) {
    // The map sorts by display text, so the person's own order is kept separately for the buttons.
    // A repeated display text is refused by emplace and gets no second button, while the same
    // number under two different labels stays as two choices.
    if (candidatePhoneNumbers_.emplace(display, number).second) order.push_back(display);
  }

  if (candidatePhoneNumbers_.empty()) {
    platform::ui::AlertView::create(kNoNumberTitle, kNoNumberMessage, Strings::localized("Ok"))->show();
    // The picker stays open after the alert, so the user can choose another contact.
    return false;
  }
  if (candidatePhoneNumbers_.size() == 1) {
    // The number is copied out first, so it stays valid even if the calls below lead to the map
    // being refilled.
    std::string number = candidatePhoneNumbers_.begin()->second;
    peoplePickerNavigationController.dismissModal(true);
    getPhoneNumberSuccess(number);
    return false;
  }
  // One button per number in order; the cancel button comes last.
  auto sheet = platform::ui::ActionSheet::create(kChooseNumberTitle, Strings::localized("Cancel"), std::nullopt, order);
  sheet->setDelegate(std::weak_ptr<platform::ui::ActionSheetDelegate>(self()));
  // The sheet is shown in the picker's view because the picker is presented over this screen.
  sheet->showIn(*peoplePickerNavigationController.view());
  return false;
}

bool NVXViewController::shouldContinueAfterSelectingProperty(platform::ui::ContactPicker&, const platform::Person&,
                                                             platform::ui::ContactProperty, int) {
  return false;
}

void NVXViewController::actionSheetClickedButtonAtIndex(platform::ui::ActionSheet& actionSheet, int index) {
  if (index == actionSheet.cancelButtonIndex()) return;
  // The button titles are the map's keys, so the title finds the number whatever the button order.
  // A title no longer in the map is ignored.
  auto it = candidatePhoneNumbers_.find(actionSheet.buttonTitleAtIndex(index));
  if (it == candidatePhoneNumbers_.end()) return;
  std::string number = it->second;
  getPhoneNumberSuccess(number);
  // The picker may already be gone, so it is locked before use. Here the number is delivered
  // before the dismissal; with a single number the dismissal comes first.
  if (auto picker = picker_.lock()) picker->dismissModal(true);
}

// --- keypads ----------------------------------------------------------------------------------------

void NVXViewController::addDoneButtonForNumberPad(platform::ui::TextField& field) {
  field.setKeyboardType(platform::ui::KeyboardType::NumberPad);
  TextFieldExt::addDoneButtonToolBar(field);
}

void NVXViewController::addDoneButtonForDecimalPad(platform::ui::TextField& field) {
  field.setKeyboardType(platform::ui::KeyboardType::DecimalPad);
  TextFieldExt::addDoneButtonToolBar(field);
}

// --- alerts ---------------------------------------------------------------------------------------

void NVXViewController::alertViewClickedButtonAtIndex(platform::ui::AlertView& alertView, int index) {
  // Alerts are told apart by tag alone. A derived screen that overrides this for its own alerts
  // must pass these tags on, or the gate and re-login alerts get no answer.
  switch (alertView.tag()) {
    case kNoReaderAlertTag:
    case kNewReaderAlertTag:
    case kOtherUserReaderAlertTag:
      gateAlertAnswered(alertView, index);
      break;
    case NVXResponseErrorHandler::kReloginAlertTag:
      reloginAlertAnswered();
      break;
    default:
      break;
  }
}

void NVXViewController::reloginAlertAnswered() {
  if (auto login = LoginScreen::create()) {
    // The title is set only if the created screen really is a LoginScreen; another kind is pushed
    // without it.
    if (auto configurable = std::dynamic_pointer_cast<LoginScreen>(login)) {
      configurable->setBoxTitle(Strings::localized("ReLogin"));
    }
    pushScreen(login, true);
  }
  // The reader's state is cleared even when no login screen could be created.
  statusClear();
}

void NVXViewController::pushScreen(const std::shared_ptr<platform::ui::ViewController>& screen, bool animated) {
  auto navigation = ownOrAppNavigationController();
  // With neither an own nor an application navigation controller the push is dropped with a
  // warning.
  if (!navigation) {
    platform::log::warning(kViewControllerTag, "no navigation stack to push " + screen->className() + " on");
    return;
  }
  navigation->push(screen, animated);
}

// --- statistics -----------------------------------------------------------------------------------

DataStatisticsMap::Table NVXViewController::mapDictionary() { return DataStatisticsMap::identifierMap(); }

// Finds the step and probe identifiers by class name, then corrects them for classes that serve
// several services or businesses. Those are looked up under a key made from the name and the type
// number, so each type counts as its own step.
void NVXViewController::controllerRecord() {
  const std::string name = className();
  const DataStatisticsMap::Table identifiers = mapDictionary();
  const DataStatisticsMap::Table probes = DataStatisticsMap::probeMap();
  auto lookup = [](const DataStatisticsMap::Table& table, const std::string& key) -> std::optional<std::string> {
    auto it = table.find(key);
    if (it == table.end()) return std::nullopt;
    return it->second;
  };

  std::optional<std::string> step = lookup(identifiers, name);
  std::optional<std::string> probe = lookup(probes, name);

  if (name == PublicServiceScreen::kClassName) {
    // The result for the bare name is discarded, so a screen that tells no service type records no
    // step. Its probe still comes from the bare name.
    step.reset();
    if (auto* screen = dynamic_cast<const PublicServiceScreen*>(this)) {
      step = lookup(identifiers, DataStatisticsMap::numberedKey(name, screen->serviceType()));
    } else {
      platform::log::warning(kViewControllerTag, name + " tells no service type");
    }
  } else if (name == BusinessTypeScreen::kSwipeClassName || name == BusinessTypeScreen::kSwipeResultClassName ||
             name == BusinessTypeScreen::kMultPayClassName) {
    // The two swipe classes take both step and probe from the numbered key. The third class takes
    // only the step from it and keeps the probe found under its bare name.
    const bool withProbe = name != BusinessTypeScreen::kMultPayClassName;
    step.reset();
    if (withProbe) probe.reset();
    if (auto* screen = dynamic_cast<const BusinessTypeScreen*>(this)) {
      const std::string key = DataStatisticsMap::numberedKey(name, screen->businessType());
      step = lookup(identifiers, key);
      if (withProbe) probe = lookup(probes, key);
    } else {
      platform::log::warning(kViewControllerTag, name + " tells no business type");
    }
  }

  // A missing step is stored as an empty string, which also overwrites an identifier set earlier.
  stepIdentifier_ = step.value_or(std::string());
  // Step and probe are sent independently, so either may be recorded without the other, and an
  // unknown class records nothing.
  if (step) DataStatistics::sharedDataStatistics().stepRecord(*step);
  if (probe) DataStatistics::probe(*probe);
}

}  // namespace nvx
