// The way back into the mall's own area from a screen deep in its roads. Kept apart from the
// mall's look and text rules, which the cart's fuzzer builds without any screens.
#pragma once

namespace platform::ui {
class NavigationController;
}

namespace nvx::mall {

// Back to the first weekly-specials or member-zone screen on the stack (animated); false when
// there is none.
bool popToMallArea(platform::ui::NavigationController& navigation);

}  // namespace nvx::mall
