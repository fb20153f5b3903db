/*
 * Registers one view-loaded hook per process, which hands the bar of each navigation controller to
 * the function that puts a picture at its back.
 */
#include "app/ui/NavigationBarExt.h"

#include "app/ui/ThemeImages.h"
#include "platform/foundation/Process.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"

namespace nvx {

using platform::ui::NavigationBar;

namespace {

// The picture drawn at the back of a bar.
class BarPictureView final : public platform::ui::ImageView {
 public:
  using ImageView::ImageView;
};

struct NavigationBarLookState {
  bool installed = false;
};

}  // namespace

void NavigationBarExt::applyDefaultLook(NavigationBar& bar) {
  // BarPictureView exists for this cast: an ordinary ImageView in the bar does not count as the
  // look.
  for (const auto& sub : bar.subviews()) {
    if (dynamic_cast<const BarPictureView*>(sub.get()) != nullptr) return;
  }
  auto picture = std::make_shared<BarPictureView>(platform::ui::Rect{0, 0, 320, 44});
  picture->setImage(ThemeImages::imageNamed("top_bg.png"));
  // Index 0 puts it behind whatever subviews the bar already has.
  bar.insertSubview(picture, 0);
}

void NavigationBarExt::installDefaultLook() {
  auto& state = platform::Process::current().shared<NavigationBarLookState>();
  if (state.installed) return;
  state.installed = true;
  platform::ui::ViewController::addViewLoadedHook([](platform::ui::ViewController& screen) {
    // Screens of other kinds reach this hook too and are passed over.
    if (auto* nav = dynamic_cast<platform::ui::NavigationController*>(&screen)) {
      if (auto bar = nav->navigationBar()) applyDefaultLook(*bar);
    }
  });
}

}  // namespace nvx
