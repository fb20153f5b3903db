// Calls from lower modules up to the application (the request layer wants the login screen, the
// payment flow wants "back to the business's screen", the URL router, home dispatch). client/
// implements it; tests install fakes. Every operation has a harmless default so that a module
// can be tested without the whole client.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform::ui {
class Hud;
class NavigationController;
class ViewController;
class Window;
}  // namespace platform::ui

namespace nvx {
class LoginViewControllerDelegate;

// The host's session values copied into the lottery sub-application before it is entered.
struct LotterySessionValues {
  std::string finalTokenid;
  std::string mobelNum;
  std::string userID;
};

class AppServices {
 public:
  virtual ~AppServices() = default;

  // The installed services (a default that does nothing until client/ or a test installs one).
  static AppServices& current();
  static void install(std::shared_ptr<AppServices> services);

  // The application's one navigation stack, when it exists.
  virtual std::shared_ptr<platform::ui::NavigationController> navigationController() { return nullptr; }
  // The home screen (the application delegate's home), which shows the home panels' prompts.
  virtual std::shared_ptr<platform::ui::ViewController> homeViewController() { return nullptr; }
  // The application's main window.
  virtual std::shared_ptr<platform::ui::Window> window() { return nullptr; }

  // The progress indicator shown last with a text (the application delegate's "hud"): replaced
  // by each new one, never cleared.
  virtual std::shared_ptr<platform::ui::Hud> hud() { return nullptr; }
  virtual void setHud(std::shared_ptr<platform::ui::Hud> /*hud*/) {}
  // Whether the first-run guide is on screen (the application delegate's "isShowWizard").
  virtual bool isShowWizard() { return false; }
  // The main API's base address ("https://host:port/path/"), whose host the configuration
  // watches for reachability; empty when unknown.
  virtual std::string mainApiAddress() { return {}; }

  // --- the home screen's ways into a business and its tables (home/) ---
  // Pops to the root screen and opens the business of the home box with that title behind the
  // login gate (the home screen's gotoNewBusiness:); without a title only the pop.
  virtual void gotoNewBusiness(const std::optional<std::string>& /*title*/) {}
  // Opens the home box of a business code behind the login gate (gotoFunctionView:).
  virtual void gotoFunctionView(const std::string& /*businessCode*/) {}
  // The business-code table's value for a code: a screen class name, a label or an empty text;
  // nothing for a code the table lacks.
  virtual std::optional<std::string> businessClassOfCode(const std::string& /*busid*/) { return std::nullopt; }
  // The title of the first catalogue box whose screen is that class; nothing when none is.
  virtual std::optional<std::string> boxTitleOfScreenClass(const std::string& /*screenClass*/) { return std::nullopt; }
  // The receipt's marketing item, by its fields (marketingSchedulling:): pops to the home screen,
  // then acts on aType ("1" advert page, "2" the business of note, "3" the client's store
  // page, "5" the mall theme page at aUrl; anything else nothing more).
  virtual void marketingSchedulling(const std::string& /*aType*/, const std::string& /*note*/,
                                    const std::string& /*content*/, const std::string& /*aUrl*/) {}
  // Adds the repayment reminder the repayment form prepared when it is for this card number,
  // else drops it (the card reminders' commitAddReminderForCardnum:).
  virtual void commitAddReminderForCardnum(const std::string& /*cardNumber*/) {}
  // Marks the lottery's account screen for a refresh when it shows again (the lottery session's
  // setShuaxin:).
  virtual void setLotteryRefresh() {}

  // Screens of higher modules that take arguments when they are made. Each answers false (and
  // the caller logs) while the screen's module is not built.
  // initWithServiceType: of the utility-bill screen (0 water, 1 electricity, 2 gas, 3 telecoms).
  virtual bool initPublicService(platform::ui::ViewController& /*screen*/, int /*serviceType*/) { return false; }
  // The receivables screen's item (setItem: with a new ReceivableItem).
  virtual bool setReceivableItem(platform::ui::ViewController& /*screen*/, const std::string& /*name*/,
                                 const std::string& /*iid*/, int64_t /*amountFen*/, int /*count*/) {
    return false;
  }
  // The lottery session before the lottery's root screen is made; and the tab its root shows
  // (touchButton: with a button of that tag).
  virtual void setLotterySession(const LotterySessionValues& /*values*/) {}
  virtual bool selectLotteryTab(platform::ui::ViewController& /*lotteryRoot*/, int /*tab*/) { return false; }
  // Asks the server for the current theme and downloads what changed, for the next start (the
  // home subsystem's theme refresh); nothing until it is built.
  virtual void updateMainTheme() {}
};

}  // namespace nvx
