// One numbered ball of the digit pickers: a ball picture with its number on it. A tap tells the
// ball's parent screen, which asks the ball to toggle itself for a position and to record the
// change in one of the screen's lists of chosen positions. Positions run from 0 to 10, so that
// a row of eleven balls ("01" to "11", each passing its number less one) works as one of ten.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace nvx::lottery {

class ClickView;

// What a picking screen does with a tapped ball (only the ball is read; zuInt stays 0).
class ClickViewParent {
 public:
  virtual ~ClickViewParent() = default;
  virtual void clickView(ClickView& ball, int zuInt) = 0;
};

class ClickView : public platform::ui::Control {
 public:
  // Positions 0 to kPositions - 1 can be selected.
  static constexpr int kPositions = 11;

  explicit ClickView(platform::ui::Rect frame = {});
  static std::shared_ptr<ClickView> create(platform::ui::Rect frame = {});

  // The screen told of taps; not owned (the screen owns its balls).
  void setParent(std::weak_ptr<ClickViewParent> parent) { parent_ = std::move(parent); }
  std::shared_ptr<ClickViewParent> parent() const { return parent_.lock(); }

  // Shows the grey ball and the text, kept as btnViewid; the selection and the text colour stay.
  void setInfo(std::string text);
  // Makes the ball unselected at every position (grey, red text) and records the row: 1, 3 and 6
  // set setid1, setid3 and setid6; any other id records nothing; an earlier mark stays.
  void setID(int rowId);
  // Toggles the ball for the position: selected, it shows "red_ball.png" with white text and
  // appends the position's text to ballNum; unselected again, "gray_ball.png" with red text and
  // every copy of that text leaves ballNum. A position outside 0 to 10 changes nothing.
  void setbtnID(int position, std::vector<std::string>& ballNum);
  // A touch on the ball ended: the parent, when there is one, hears clickView(*this, 0).
  void touchesEnded();

  bool isSelectedAt(int position) const;
  const std::string& btnViewid() const { return btnViewid_; }
  int setid1() const { return setid1_; }
  int setid3() const { return setid3_; }
  int setid6() const { return setid6_; }
  void setSetid1(int value) { setid1_ = value; }
  void setSetid3(int value) { setid3_ = value; }
  void setSetid6(int value) { setid6_ = value; }
  const std::shared_ptr<platform::ui::ImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<platform::ui::Label>& ball_Label() const { return ballLabel_; }

  std::string kind() const override { return "ClickView"; }
  std::optional<std::string> displayText() const override;

 private:
  void showUnselected();

  std::shared_ptr<platform::ui::ImageView> imageView_;
  std::shared_ptr<platform::ui::Label> ballLabel_;
  // 1 not selected, 0 selected, per position.
  unsigned char state_[kPositions];
  std::string btnViewid_;
  int setid1_ = 0;
  int setid3_ = 0;
  int setid6_ = 0;
  std::weak_ptr<ClickViewParent> parent_;
};

}  // namespace nvx::lottery
