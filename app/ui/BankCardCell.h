// A row of a list of bank cards (the receiving cards, the saved withdrawal cards): the bank's
// logo, the holder's name and, below it, the bank with the last four digits of the card.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace nvx {

class BankCardCell : public platform::ui::TableViewCell {
 public:
  explicit BankCardCell(std::string reuseIdentifier = {});
  static std::shared_ptr<BankCardCell> create(std::string reuseIdentifier = {});

  // Any card: the holder's name, the bank's name and the card number (a missing one shows blank).
  void updateBank(const std::optional<std::string>& accountName, const std::optional<std::string>& bankName,
                  const std::optional<std::string>& cardNo);

  const std::shared_ptr<platform::ui::Label>& nameLB() const { return nameLB_; }
  const std::shared_ptr<platform::ui::Label>& bankLB() const { return bankLB_; }
  const std::shared_ptr<platform::ui::ImageView>& logo() const { return logo_; }

 private:
  std::shared_ptr<platform::ui::ImageView> logo_;
  std::shared_ptr<platform::ui::Label> nameLB_;
  std::shared_ptr<platform::ui::Label> bankLB_;
};

}  // namespace nvx
