/*
 * Builds a grid of buttons from a list of play names and reports a tap as an index into that list.
 * Each button carries its index as its tag; tappedPlayWay hands the tag to the delegate and then
 * hides the overlay that showSelectView remembered.
 */
#include "lottery/core/PlayWaySelectView.h"

#include "lottery/core/MakeInterface.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/Image.h"
#include "platform/ui/ModalOverlay.h"

namespace nvx::lottery {

// Room for three rows of four with a margin of 6: 6 + 3 * 67 + 66 + 6 = 279 across, 6 + 2 * 41 +
// 40 + 6 = 134 down.
PlayWaySelectView::PlayWaySelectView() : View(platform::ui::Rect{0, 0, 279, 134}) {}

std::shared_ptr<PlayWaySelectView> PlayWaySelectView::initWithDelegate(std::weak_ptr<PlayWaySelectViewDelegate> delegate,
                                                                       std::vector<std::string> plays) {
  auto grid = std::make_shared<PlayWaySelectView>();
  grid->listContent_ = std::move(plays);
  grid->playWayDelegate_ = std::move(delegate);
  // The grid owns the buttons and they own the closure, so a strong pointer in it would keep the
  // grid alive for good.
  const std::weak_ptr<PlayWaySelectView> weak = grid;
  for (size_t i = 0; i < grid->listContent_.size(); ++i) {
    // Index 5 is column 1 of row 1: x = 67 + 6 = 73, y = 41 + 6 = 47.
    const double x = static_cast<double>(i % 4) * 67 + 6;
    const double y = static_cast<double>(i / 4) * 41 + 6;
    auto button = MakeInterface::buttonNoImageWithTitle(
        grid->listContent_[i], grid.get(),
        [weak](platform::ui::Control& tapped) {
          if (auto self = weak.lock()) self->tappedPlayWay(tapped);
        },
        platform::ui::Rect{x, y, 66, 40}, platform::ui::Color::black());
    button->setTitleColor(platform::ui::Color::white(), platform::ui::ControlState::Highlighted);
    button->setBackgroundImage(platform::ui::Image::named("gp_playway_btn_n"));
    button->setBackgroundImage(platform::ui::Image::named("gp_playway_btn_h"), platform::ui::ControlState::Highlighted);
    button->setTag(static_cast<int>(i));
    grid->addSubview(button);
    grid->buttons_.push_back(std::move(button));
  }
  return grid;
}

void PlayWaySelectView::showSelectView() {
  auto& overlay = platform::ui::ModalOverlay::shared();
  overlay.setShowCloseButton(false);
  overlay.setBackgroundDisplayStyle(platform::ui::ModalOverlay::BackgroundDisplayStyle::Solid);
  kgView_ = &overlay;
  overlay.showPlayWayWithView(platform::sharedSelf(this));
}

void PlayWaySelectView::tappedPlayWay(const platform::ui::Control& button) {
  // Holds the grid until the call ends, even if the delegate or the hiding overlay lets go of it.
  auto keep = platform::sharedSelf(this);
  if (auto delegate = playWayDelegate_.lock()) delegate->selectPlayWay(button.tag());
  // Null until the grid has been shown; a tap before that only reports.
  if (kgView_) kgView_->hide(true);
}

}  // namespace nvx::lottery
