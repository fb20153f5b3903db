// The two-line row of one loan group: "<name>-<borrower>" over the bank's logo, its name and the
// account's last four digits. The repayment screen, the group list and the group settings use it.
//
// Logos are kept for good in the folder "img" of the user's Library, one file per logo address: the
// address percent-encoded with "/" escaped too, so that an address holding "../" still names a file
// inside the folder. A logo is read from its file, else downloaded on the shared queue and, when the
// bytes make a picture, written there as PNG (atomically, mode 0600); the picture reaches the cell
// on the main loop. A name the file system refuses, or bytes that are no picture, leave the logo
// away and nothing cached.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Sandbox.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "repay/LoanModels.h"

namespace nvx {

class LoanLogoCache {
 public:
  // The Library's "img" folder.
  static platform::Path folder();
  // The file of a logo address; nothing for a name the file system refuses (empty, too long).
  static std::optional<platform::Path> fileFor(std::string_view url);
  // The picture of the address from the cache or the network, handed to done on the main loop
  // (nothing when there is none).
  static void load(const std::string& url, std::function<void(std::optional<platform::ui::Image>)> done);
  // The same on the calling thread (a worker).
  static std::optional<platform::ui::Image> loadNow(const std::string& url);
};

class LoanInfoCell : public platform::ui::TableViewCell {
 public:
  static constexpr platform::ui::Rect kTitleFrame{20, 7, 280, 30};
  static constexpr platform::ui::Rect kImageFrame{20, 44, 40, 40};
  static constexpr platform::ui::Rect kBankNameFrame{70, 51, 120, 30};
  static constexpr platform::ui::Rect kBankNoFrame{160, 51, 120, 30};
  static constexpr double kHeight = 88;

  explicit LoanInfoCell(std::string reuseIdentifier);
  static std::shared_ptr<LoanInfoCell> create(std::string reuseIdentifier);

  void updateWithGroupInfo(const LoanGroup& group);

  const std::shared_ptr<platform::ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<platform::ui::ImageView>& bankImageView() const { return bankImageView_; }
  const std::shared_ptr<platform::ui::Label>& bankNameLabel() const { return bankNameLabel_; }
  const std::shared_ptr<platform::ui::Label>& bankNoLabel() const { return bankNoLabel_; }

 private:
  std::shared_ptr<platform::ui::Label> titleLabel_;
  std::shared_ptr<platform::ui::ImageView> bankImageView_;
  std::shared_ptr<platform::ui::Label> bankNameLabel_;
  std::shared_ptr<platform::ui::Label> bankNoLabel_;
  // Tells a stale logo from the one of the group shown now.
  uint64_t logoLoad_ = 0;
};

}  // namespace nvx
