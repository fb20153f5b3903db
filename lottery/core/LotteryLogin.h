// What every lottery login leaves in the session and how a failed one leaves the lottery: the
// root's login on entry and the account's refresh share them.
#pragma once
#include <functional>

#include "lottery/core/LotteryReply.h"

namespace platform::ui {
class ViewController;
}

namespace nvx::lottery {

// The accepted login's profile and balances into the session, in reply order (the uid copies are
// the caller's to store).
void storeLotteryLogin(const LotteryLoginReply& login);

// After a tag-999 alert: the host user is logged out, what the screen presents is dismissed, the
// host's stack pops to its root (all without animation) and the home screen opens the lottery's
// box, so that the host's login comes first and the lottery opens again after it.
void leaveLotteryForHostLogin(platform::ui::ViewController& screen);

// The lottery entered as the home screen's box enters it (the host's stack back to its root
// without animation first): for a screen shown without the lottery's session, which only the
// entry's login makes. ifNotEntered runs once if the box does not open: the host's login it asks
// for first abandoned.
void enterLotteryThroughHost(std::function<void()> ifNotEntered = {});

}  // namespace nvx::lottery
