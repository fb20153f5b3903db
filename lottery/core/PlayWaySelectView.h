// The play choice of the high-frequency picker: a grid of play buttons, four a row (66 x 40,
// 67 apart across and 41 down), popped in below the top edge with the overlay's play-way
// presentation on a solid dim. A tap reports the play's index to the delegate and pops the grid
// out; a tap on the dimmed area closes it without a choice.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

namespace platform::ui {
class ModalOverlay;
}

namespace nvx::lottery {

class PlayWaySelectViewDelegate {
 public:
  virtual ~PlayWaySelectViewDelegate() = default;
  virtual void selectPlayWay(int index) = 0;
};

class PlayWaySelectView : public platform::ui::View {
 public:
  // The 279 x 134 grid of the plays, in the order of their indices (an empty list: no buttons).
  static std::shared_ptr<PlayWaySelectView> initWithDelegate(std::weak_ptr<PlayWaySelectViewDelegate> delegate,
                                                             std::vector<std::string> plays);
  PlayWaySelectView();

  const std::vector<std::string>& listContent() const { return listContent_; }
  std::shared_ptr<PlayWaySelectViewDelegate> playWayDelegate() const { return playWayDelegate_.lock(); }
  platform::ui::ModalOverlay* kgView() const { return kgView_; }
  const std::vector<std::shared_ptr<platform::ui::Button>>& buttons() const { return buttons_; }

  // Shows the grid: no close button, a solid dim (which stays for later showings).
  void showSelectView();
  // Reports the button's tag (the play index), then pops the grid out.
  void tappedPlayWay(const platform::ui::Control& button);

  std::string kind() const override { return "PlayWaySelectView"; }

 private:
  std::vector<std::string> listContent_;
  std::weak_ptr<PlayWaySelectViewDelegate> playWayDelegate_;
  std::vector<std::shared_ptr<platform::ui::Button>> buttons_;
  platform::ui::ModalOverlay* kgView_ = nullptr;
};

}  // namespace nvx::lottery
