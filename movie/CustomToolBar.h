// The movie feature's tool bar: films, cinemas and my tickets. A tab already shown does nothing;
// a tab whose screen is on the application's stack is popped back to, else its screen is pushed.
#pragma once
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

namespace nvx {

class CustomToolBar : public platform::ui::View {
 public:
  static constexpr double kHeight = 48;
  enum Tab : int { kFilms = 0, kCinemas = 1, kTickets = 2 };

  // A bar along the bottom of the view, the tab selected, added as the view's last subview.
  static std::shared_ptr<CustomToolBar> showToolBarAddedTo(platform::ui::View& view, int selectedTag);
  // Back to the movie home on the application's stack (animated).
  static void popToMovieHome();
  // The screen class of a tab.
  static std::string tabClassName(int tag);

  // Exactly the tab's button shows selected.
  void setSelected(int tag);
  void buttonSelect(const platform::ui::Button& button);
  // Pops to the first screen of the class on the application's stack, else pushes a new one.
  static void presentController(const std::string& className);

  int selectedTag() const { return selectedTag_; }
  const std::shared_ptr<platform::ui::Button>& movieBtn() const { return movieBtn_; }
  const std::shared_ptr<platform::ui::Button>& cinemaBtn() const { return cinemaBtn_; }
  const std::shared_ptr<platform::ui::Button>& ticketBtn() const { return ticketBtn_; }
  std::string kind() const override { return "CustomToolBar"; }

 private:
  int selectedTag_ = 0;
  std::shared_ptr<platform::ui::Button> movieBtn_;
  std::shared_ptr<platform::ui::Button> cinemaBtn_;
  std::shared_ptr<platform::ui::Button> ticketBtn_;
};

}  // namespace nvx
