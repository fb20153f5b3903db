// The screens on top now, as the explorer, form mode and the forms' ledger name where the user is.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace platform::ui {
class ViewController;
}

namespace nvx::sim {

// The screens on top now: the front screen of every window's stack, presentation and tab, by
// class name (the container screens too), in order from the root.
std::vector<std::string> screensInFront();
// The same screens themselves.
std::vector<std::shared_ptr<platform::ui::ViewController>> screenChainInFront();
// The last of screensInFront, or "(none)".
std::string screenInFront();

}  // namespace nvx::sim
