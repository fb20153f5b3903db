// One bet of a bet list: its red numbers over its blue numbers with the bet count, and a two-step
// delete control: the small control on the left arms the row and shows "删除", a second tap
// disarms it. The list fills the labels and gives "删除" its action; the row decides nothing.
// The super lotto's rows are the same row under their own name.
#pragma once
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace nvx::lottery {

class ColorBallBuyTableCell : public platform::ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "ColorBallTableCell";
  static constexpr double kHeight = 54;

  explicit ColorBallBuyTableCell(std::string reuseIdentifier = kReuseIdentifier);
  static std::shared_ptr<ColorBallBuyTableCell> create(std::string reuseIdentifier = kReuseIdentifier);

  // The action of btn: arms a disarmed row (tag 1, "list_delete_srue.png", "删除" shown) and
  // disarms an armed one (tag 0, "list_delete.png", "删除" hidden).
  void bian();
  bool isArmed() const { return btn_->tag() != 0; }

  const std::shared_ptr<platform::ui::ImageView>& imageView1() const { return imageView1_; }
  const std::shared_ptr<platform::ui::Label>& redNewLabel() const { return redNewLabel_; }
  const std::shared_ptr<platform::ui::Label>& redLabel() const { return redLabel_; }
  const std::shared_ptr<platform::ui::Label>& blueNewLabel() const { return blueNewLabel_; }
  const std::shared_ptr<platform::ui::Label>& blueLabel() const { return blueLabel_; }
  const std::shared_ptr<platform::ui::Label>& zhuShuLabel() const { return zhuShuLabel_; }
  const std::shared_ptr<platform::ui::Button>& btn() const { return btn_; }
  const std::shared_ptr<platform::ui::Button>& btn1() const { return btn1_; }

  std::string kind() const override { return "ColorBallBuyTableCell"; }

 private:
  std::shared_ptr<platform::ui::ImageView> imageView1_;
  std::shared_ptr<platform::ui::Label> redNewLabel_, redLabel_, blueNewLabel_, blueLabel_, zhuShuLabel_;
  std::shared_ptr<platform::ui::Button> btn_, btn1_;
};

// The super lotto's bet row: the same fields, frames, captions and pictures.
class DaLeTouBuyTableCell : public ColorBallBuyTableCell {
 public:
  static constexpr const char* kReuseIdentifier = "DaLeTouTableCell";
  explicit DaLeTouBuyTableCell(std::string reuseIdentifier = kReuseIdentifier)
      : ColorBallBuyTableCell(std::move(reuseIdentifier)) {}
  static std::shared_ptr<DaLeTouBuyTableCell> create(std::string reuseIdentifier = kReuseIdentifier) {
    return std::make_shared<DaLeTouBuyTableCell>(std::move(reuseIdentifier));
  }
  std::string kind() const override { return "DaLeTouBuyTableCell"; }
};

// A row of one text (10, 0, 300, 40; 14 pt): a pick of the list of picks made so far.
class ColorBallTableCell : public platform::ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "ColorBallTableCell";
  static constexpr double kHeight = 40;

  explicit ColorBallTableCell(std::string reuseIdentifier = kReuseIdentifier);
  static std::shared_ptr<ColorBallTableCell> create(std::string reuseIdentifier = kReuseIdentifier);

  const std::shared_ptr<platform::ui::Label>& nameLabel() const { return nameLabel_; }
  void setNameLabel(std::shared_ptr<platform::ui::Label> label);

  std::string kind() const override { return "ColorBallTableCell"; }

 private:
  std::shared_ptr<platform::ui::Label> nameLabel_;
};

class DaLeTouTableCell : public ColorBallTableCell {
 public:
  using ColorBallTableCell::ColorBallTableCell;
  static std::shared_ptr<DaLeTouTableCell> create(std::string reuseIdentifier = kReuseIdentifier) {
    return std::make_shared<DaLeTouTableCell>(std::move(reuseIdentifier));
  }
  std::string kind() const override { return "DaLeTouTableCell"; }
};

}  // namespace nvx::lottery
