// The row of one instalment record: the bank's logo and name, the masked card number, the plan's
// description and a detail button that opens the record's menu.
#pragma once
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace nvx {

class InstalmentRecordCell : public platform::ui::TableViewCell {
 public:
  explicit InstalmentRecordCell(std::string reuseIdentifier);
  static std::shared_ptr<InstalmentRecordCell> initWithReuseIdentifier(std::string reuseIdentifier);

  // Loads the logo from the address (nothing for an empty one).
  void setLogoUrl(const std::string& url);
  const std::string& logoUrl() const { return logoUrl_; }

  const std::shared_ptr<platform::ui::Button>& detailButton() const { return detailButton_; }
  const std::shared_ptr<platform::ui::Label>& countLabel() const { return countLabel_; }
  const std::shared_ptr<platform::ui::Label>& bankNameLabel() const { return bankNameLabel_; }
  const std::shared_ptr<platform::ui::Label>& bankDesc() const { return bankDesc_; }
  const std::shared_ptr<platform::ui::ImageView>& bankImageView() const { return bankImageView_; }

 private:
  void build();

  std::string logoUrl_;
  std::shared_ptr<platform::ui::Button> detailButton_;
  std::shared_ptr<platform::ui::Label> countLabel_;
  std::shared_ptr<platform::ui::Label> bankNameLabel_;
  std::shared_ptr<platform::ui::Label> bankDesc_;
  std::shared_ptr<platform::ui::ImageView> bankImageView_;
};

}  // namespace nvx
