// The cart button the mall's screens put at the right of their navigation bar. The picture form
// (the one the mall uses) is a 25 x 25 button whose pictures say whether the cart holds items;
// the text form is a text button with a count bubble at its right edge. A tap runs the owner's
// action. The screens that carry it set the count each time they appear: the cart's rows, not
// its pieces.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace nvx {

class NVXBadgeItem : public platform::ui::View {
 public:
  using Action = std::function<void()>;
  static constexpr const char* kEmptyPicture = "mall_cart_null.png";
  static constexpr const char* kEmptyDownPicture = "mall_cart_null_down.png";
  static constexpr const char* kFullPicture = "mall_cart_not_null.png";
  static constexpr const char* kFullDownPicture = "mall_cart_not_null_down.png";

  // The picture form.
  static std::shared_ptr<NVXBadgeItem> initWithMallImageTarget(Action action);
  // The text form.
  static std::shared_ptr<NVXBadgeItem> initWithTargetActionText(Action action, const std::string& text);

  // Not 0: the non-empty pictures, and the bubble with "%d" up in the text form; 0: the empty
  // pictures, the bubble down.
  void setBadgeCount(int count);
  bool isCountShow() const { return isCountShow_; }
  const std::shared_ptr<platform::ui::Button>& button() const { return button_; }
  const std::shared_ptr<platform::ui::Label>& countLabel() const { return countLabel_; }

  explicit NVXBadgeItem(platform::ui::Rect frame);

 private:
  void attach(Action action);

  bool pictureForm_ = true;
  bool isCountShow_ = false;
  std::shared_ptr<platform::ui::Button> button_;
  std::shared_ptr<platform::ui::View> bubble_;
  std::shared_ptr<platform::ui::Label> countLabel_;
};

}  // namespace nvx
