// What is the application's own, which lower modules ask of it: the one navigation stack, the
// home screen, the main window, the hud, whether the guide is up and the main API's address.
// client/ implements it; tests install fakes. Every operation has a harmless default so that a
// module can be tested without the whole client. What a module may ask of a feature is not here:
// each feature registers its own interface (FeatureRegistry).
#pragma once
#include <memory>
#include <string>

namespace platform::ui {
class Hud;
class NavigationController;
class ViewController;
class Window;
}  // namespace platform::ui

namespace nvx {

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
};

}  // namespace nvx
