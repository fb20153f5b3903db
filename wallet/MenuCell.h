// A row of the wallet's side menu: its icon, its title and, on the messages row, a badge with the
// number of unread notices.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace nvx {

class MenuCell : public platform::ui::TableViewCell {
 public:
  static constexpr const char* kBadgePicture = "w_left_message_num_bg.png";

  explicit MenuCell(std::string reuseIdentifier);
  static std::shared_ptr<MenuCell> initWithStyle(std::string reuseIdentifier);

  void updateIcon(const std::string& imageName, const std::string& title);
  // The badge with n on it; nothing for n of 0 or less.
  void showMessageNumber(int64_t n);
  void hideMessage();

  const std::shared_ptr<platform::ui::ImageView>& iconView() const { return iconView_; }
  const std::shared_ptr<platform::ui::Label>& titleLb() const { return titleLb_; }
  const std::shared_ptr<platform::ui::ImageView>& messageNum() const { return messageNum_; }
  // The number on the badge ("" before one is shown).
  std::string badgeText() const;

 private:
  std::shared_ptr<platform::ui::ImageView> iconView_;
  std::shared_ptr<platform::ui::Label> titleLb_;
  std::shared_ptr<platform::ui::ImageView> messageNum_;
  std::shared_ptr<platform::ui::Label> numberLb_;
};

}  // namespace nvx
