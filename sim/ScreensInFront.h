// The screens on top now, as the explorer, form mode and the forms' ledger name where the user is.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace platform::ui {
class Inspector;
class View;
class ViewController;
}  // namespace platform::ui

namespace nvx::sim {

// The screens on top now: the front screen of every window's stack, presentation and tab, by
// class name (the container screens too), in order from the root.
std::vector<std::string> screensInFront();
// The same screens themselves.
std::vector<std::shared_ptr<platform::ui::ViewController>> screenChainInFront();
// The last of screensInFront, or "(none)".
std::string screenInFront();

// A screen dismissed just now still slides away over the screens in front (its view lies over
// theirs in the window until its transition's time has passed): what it shows takes no touch that
// a user would make.
bool screenLeaving();

// The back buttons on screen now (each navigation bar's left item): what leaves the screen in front,
// as the walk and form mode tell it from the screen's other buttons.
class BackButtons {
 public:
  explicit BackButtons(const platform::ui::Inspector& inspector);
  // Whether the view is one of them, or lies inside one (the label on a back button).
  bool holds(const std::shared_ptr<platform::ui::View>& view) const;

 private:
  std::vector<std::shared_ptr<platform::ui::View>> buttons_;
};

}  // namespace nvx::sim
