// The football pool's choice pop-up: for one match of the final-score play (31 options) or the
// total-goals play (8 options) the user ticks any number of outcomes, each shown with its odds;
// "确认" hands the chosen texts, in the options' order and joined by ",", to the match row,
// "取消" (or a tap outside) tells it nothing. Made anew for one match each time its row asks;
// it forgets everything when it hides.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

namespace platform::ui {
class ModalOverlay;
}

namespace nvx::lottery::football {

class FootBallModel;

// The match row that opened the pop-up takes the chosen texts ("" when nothing is chosen).
class AthleticsSelectViewDelegate {
 public:
  virtual ~AthleticsSelectViewDelegate() = default;
  virtual void selectAthletics(const std::string& choices) = 0;
};

class AthleticsSelectView : public platform::ui::View {
 public:
  static constexpr double kWidth = 279;

  // The options of a play, in their order (empty for a play without the pop-up).
  static const std::vector<std::string_view>& options(int32_t style);

  // The pop-up for the match's play, with the options of its selectString ticked.
  static std::shared_ptr<AthleticsSelectView> initWithDelegate(std::weak_ptr<AthleticsSelectViewDelegate> delegate,
                                                               std::shared_ptr<FootBallModel> football);
  explicit AthleticsSelectView(platform::ui::Rect frame) : View(frame) {}
  std::string kind() const override { return "AthleticsSelectView"; }

  // Shows the pop-up in the shared modal overlay.
  void showSelectView();
  // An option's button: ticks or unticks it.
  void tappedButton(platform::ui::Button& button);
  void confirm();
  void cancel();

  // The ticked options' indexes, in the order they were ticked.
  const std::vector<int>& selectArray() const { return selectArray_; }
  const std::vector<std::shared_ptr<platform::ui::Button>>& optionButtons() const { return optionButtons_; }
  // The overlay while the pop-up is shown (nothing before).
  platform::ui::ModalOverlay* kgView() const { return kgView_; }

 private:
  void build();
  void hide();

  std::weak_ptr<AthleticsSelectViewDelegate> athleticsDelegate_;
  std::shared_ptr<FootBallModel> football_;
  platform::ui::ModalOverlay* kgView_ = nullptr;
  std::vector<int> selectArray_;
  std::vector<std::shared_ptr<platform::ui::Button>> optionButtons_;
};

}  // namespace nvx::lottery::football
