// One item of a single-choice list: a radio picture button and a text. Choosing an item that is
// not chosen deselects the others of its list; the chosen one stays chosen when tapped again.
#pragma once
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace nvx {

class BillSelectItem : public platform::ui::View {
 public:
  // The radio button's tag is this plus the item's index (a simulator taps "#<tag>").
  static constexpr int kButtonTagBase = 2000;

  explicit BillSelectItem(platform::ui::Rect frame);
  static std::shared_ptr<BillSelectItem> create(platform::ui::Rect frame);

  void setText(std::string text);
  bool selected() const { return selected_; }
  // Keeps the flag and shows the matching picture.
  void setSelected(bool on);
  // The button's action.
  void changeSelectState();
  // Deselects every other item of the same list.
  void setOtherDetected();

  const std::shared_ptr<platform::ui::Button>& imageButton() const { return imageButton_; }
  const std::shared_ptr<platform::ui::Label>& textLabel() const { return textLabel_; }

  std::string kind() const override { return "BillSelectItem"; }

 private:
  void build();

  bool selected_ = false;
  std::shared_ptr<platform::ui::Button> imageButton_;
  std::shared_ptr<platform::ui::Label> textLabel_;
};

}  // namespace nvx
