// The two-half tab control of the fine-order screen (bill and mail) and of the fine orders (unpaid
// and paid): 200 x 27 at (60, 20), two 100 x 27 buttons (tags 1001 and 1002) under centred 16-point
// labels; the selected half shows its "_down" picture and a white label. A tap on the other half
// selects it and runs its action; a tap on the half already selected does nothing.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace nvx {

class TVSegmentControl : public platform::ui::View {
 public:
  static constexpr int kLeftTag = 1001;
  static constexpr int kRightTag = 1002;

  // The left half selected, its action not run.
  static std::shared_ptr<TVSegmentControl> initwithTarget(std::function<void()> leftAction,
                                                         std::function<void()> rightAction,
                                                         const std::string& leftText, const std::string& rightText);

  // 0 or 1, shown and current (a tap on it then does nothing); any other index changes nothing.
  // Runs no action.
  void setSelectedIndex(int index);
  int currentIndex() const { return currentIndex_; }
  void buttonClicked(int tag);

  const std::shared_ptr<platform::ui::Button>& leftButton() const { return left_; }
  const std::shared_ptr<platform::ui::Button>& rightButton() const { return right_; }

 private:
  using View::View;

  std::function<void()> leftAction_;
  std::function<void()> rightAction_;
  std::shared_ptr<platform::ui::Button> left_;
  std::shared_ptr<platform::ui::Button> right_;
  std::shared_ptr<platform::ui::Label> leftLabel_;
  std::shared_ptr<platform::ui::Label> rightLabel_;
  int currentIndex_ = 0;
};

}  // namespace nvx
