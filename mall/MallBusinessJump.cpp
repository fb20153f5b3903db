/*
 * Opens the screen that belongs to a business code by pushing it on the given navigation stack.
 * goBuiness tries its cases in a fixed order: the login, the lottery, the utility bills, the group
 * collection, and last the table in the caller's rules, so a code handled earlier never reaches
 * that table. homeCodeTable makes such a table on top of HomeNavigation. A screen that cannot be
 * made is not pushed and gives false.
 */
#include "mall/MallBusinessJump.h"

#include <optional>

#include "core/session/User.h"
#include "core/shell/BusinessScreens.h"
#include "core/shell/HomeNavigation.h"
#include "core/shell/LotteryEntry.h"
#include "core/shell/ScreenRegistry.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/NavigationController.h"

namespace nvx::mall {

namespace {

constexpr const char* kLog = "mall";
constexpr const char* kLotteryCode = "JVQ001";
constexpr const char* kLotteryRootClass = "TabBarController";
constexpr const char* kCarRentalCode = "ZuCheFuWu";

// The utility bills by code, with their service types.
std::optional<int> utilityType(const std::string& code) {
  // Type 0 is a real value, so the caller must test whether the optional holds something, not the
  // number: B00004 gives 0 and opens a bill, while B00002 gives nothing and falls through to the
  // next case.
  if (code == "B00004") return 0;
  if (code == "B00005") return 1;
  if (code == "B00006") return 2;
  if (code == "B00003") return 3;
  return std::nullopt;
}

bool push(platform::ui::NavigationController& navigation, std::shared_ptr<platform::ui::ViewController> screen) {
  if (!screen) return false;
  navigation.push(std::move(screen), true);
  return true;
}

}  // namespace

BusinessJump::ScreenOfCode homeCodeTable(bool withCarRental) {
  return [withCarRental](const std::string& code) -> std::optional<std::string> {
    // Tested at each lookup, before the home table is asked: without car rental its code gives
    // nothing even if that table names a screen, and goBuiness then logs the code and returns
    // false.
    if (!withCarRental && code == kCarRentalCode) return std::nullopt;
    return feature<HomeNavigation>()->relationClassOfCode(code);
  };
}

bool isLoginFree(const std::string& code) {
  return code == "B00008" || code == "B00010" || code == "B00009" || code == "B00001";
}

bool goBuiness(platform::ui::NavigationController& navigation, const std::string& code, const BusinessJump& rules,
               const std::shared_ptr<LoginViewControllerDelegate>& loginDelegate) {
  if (!isLoginFree(code) && !User::currentUser().isLogined()) {
    auto login = LoginScreen::create();
    if (auto* configurable = dynamic_cast<LoginScreen*>(login.get())) {
      configurable->setBoxTitle(code);
      configurable->setDelegate(loginDelegate);
    }
    return push(navigation, std::move(login));
  }
  if (code == kLotteryCode) {
    navigation.setNavigationBarHidden(true, false);
    const User& user = User::currentUser();
    // User id 42 with psamNo 7 gives "42;7" with the terminal and "42" without it.
    const std::string userId = rules.lotteryWithTerminal ? user.userId() + ";" + user.psamNo() : user.userId();
    feature<LotteryEntry>()->setLotterySession(LotterySessionValues{user.userToken(), user.loginName(), userId});
    return push(navigation, ScreenRegistry::shared().create(kLotteryRootClass));
  }
  if (auto type = utilityType(code)) {
    auto screen = ScreenRegistry::shared().create("PublicServiceViewController");
    if (!screen || !feature<UtilityBillScreens>()->initPublicService(*screen, *type)) return false;
    return push(navigation, std::move(screen));
  }
  if (code == "B00002") {
    auto screen = ScreenRegistry::shared().create("ReceivableInfoViewController");
    if (!screen || !feature<ReceivableScreens>()->setReceivableItem(
                       *screen, platform::Strings::localized("AA-Receivables"), "258", 0, 1)) {
      return false;
    }
    return push(navigation, std::move(screen));
  }
  // A rules object without a table counts as one that lacks the code; calling an empty
  // std::function would throw.
  const auto className = rules.screenOfCode ? rules.screenOfCode(code) : std::nullopt;
  if (!className) {
    platform::log::info(kLog, "no screen for business code \"" + code + "\"");
    return false;
  }
  return push(navigation, ScreenRegistry::shared().create(*className));
}

}  // namespace nvx::mall
