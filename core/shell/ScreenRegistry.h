// Screens created by their class name (the home box catalogue, push dispatch, the login screen
// the error ladder asks for). Each module fills the registry in its registerScreens(); a name
// that is not registered yet gives nothing (and the caller logs a no-op), never a stand-in screen.
#pragma once
#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ui {
class ViewController;
}

namespace nvx {

class ScreenRegistry {
 public:
  using Factory = std::function<std::shared_ptr<platform::ui::ViewController>()>;

  static ScreenRegistry& shared();

  // Registers (or replaces) the factory for a class name.
  void add(std::string className, Factory factory);
  bool has(std::string_view className) const;
  // A new screen of that class, or nothing (logged) when the class is not registered.
  std::shared_ptr<platform::ui::ViewController> create(std::string_view className) const;
  std::vector<std::string> names() const;
  // The class names asked for that had no screen, in order (a business not built yet).
  const std::vector<std::string>& missed() const { return missed_; }

 private:
  std::map<std::string, Factory, std::less<>> factories_;
  mutable std::vector<std::string> missed_;
};

// Whether registerScreen replaces a screen registered before under the same name (a test's own
// home screen or page, registered before the client is wired, is kept).
enum class ExistingScreen { Replace, Keep };

// Registers a screen class under its kClassName (the one way a module's registerScreens() adds a
// screen that needs nothing at creation): made by its own create() where it has one (a create()
// inherited from a base class, which makes the base, does not count).
template <class Screen>
void registerScreen(ExistingScreen existing = ExistingScreen::Replace) {
  auto& registry = ScreenRegistry::shared();
  if (existing == ExistingScreen::Keep && registry.has(Screen::kClassName)) return;
  registry.add(Screen::kClassName, []() -> std::shared_ptr<platform::ui::ViewController> {
    if constexpr (requires {
                    { Screen::create() } -> std::convertible_to<std::shared_ptr<Screen>>;
                  }) {
      return Screen::create();
    } else {
      return std::make_shared<Screen>();
    }
  });
}

}  // namespace nvx
