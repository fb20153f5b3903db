// How the mall's pages open another business of the client by its business code: the subject
// page's links, and the rows of the weekly specials and the member zone. A login comes first
// unless the business needs none; the lottery gets the user's session; the utility bills and the
// group collection are made with their arguments; every other code opens the screen the home
// screen's code table names, or nothing. The home screen's message centre opens businesses the same way.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/shell/LoginScreen.h"

namespace platform::ui {
class NavigationController;
}

namespace nvx::mall {

struct BusinessJump {
  // The screen class of a code in the page's code table; nothing for a code it lacks.
  using ScreenOfCode = std::function<std::optional<std::string>(const std::string& code)>;
  ScreenOfCode screenOfCode;
  // The lottery's host user identity: the user id alone, or "<user id>;<terminal>" (psamNo).
  bool lotteryWithTerminal = false;
};

// The home screen's code table as the application gives it (HomeNavigation); the subject page's
// is the same without car rental.
BusinessJump::ScreenOfCode homeCodeTable(bool withCarRental);

// Whether the business opens without a login (outlet map, More, reminders, buying a reader).
bool isLoginFree(const std::string& code);

// Runs the jump for code on the navigation stack (animated pushes). Without a logged-in user
// (and for a code that needs one) the login screen opens instead, with the code as its box title
// and loginDelegate told after the login, which then runs the jump again. True when a screen was
// pushed.
bool goBuiness(platform::ui::NavigationController& navigation, const std::string& code, const BusinessJump& rules,
               const std::shared_ptr<LoginViewControllerDelegate>& loginDelegate);

}  // namespace nvx::mall
