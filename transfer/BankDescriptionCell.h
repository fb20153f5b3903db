// The table row of one bank: its logo (a bundle picture, or one loaded from an address) and its
// name. The bank choosers of transfers, loans and instalments use it.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "app/ui/AsynImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace nvx {

class BankDescriptionCell : public platform::ui::TableViewCell {
 public:
  static constexpr platform::ui::Rect kImageFrame{5, 2, 55, 55};
  static constexpr platform::ui::Rect kNameFrame{71, 12, 138, 36};

  explicit BankDescriptionCell(std::string reuseIdentifier);
  static std::shared_ptr<BankDescriptionCell> create(std::string reuseIdentifier);

  void setBankName(std::string_view name);
  // Loads the logo from the address (asynchronously).
  void setImageUrl(std::string_view url);
  // Shows a picture of the application's resources.
  void setLocoalImage(std::string_view name);

  const std::shared_ptr<AsynImageView>& bankImageView() const { return bankImageView_; }
  const std::shared_ptr<platform::ui::Label>& bankNameLabel() const { return bankNameLabel_; }

 private:
  std::shared_ptr<AsynImageView> bankImageView_;
  std::shared_ptr<platform::ui::Label> bankNameLabel_;
};

}  // namespace nvx
