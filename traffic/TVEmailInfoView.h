// The mail tab of a new fine order: the plate, the order's total, a tick box for mailing the
// receipts and invoice, and the user's addresses (at most five), the default one chosen at first
// and exactly one after the user's choice. The order's screen fills it and asks it for the
// chosen address; when the order is saved, the chosen address is made the default.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"
#include "traffic/TVDetailDisplayView.h"
#include "traffic/TrafficModels.h"

namespace nvx {

class TVEmailInfoView;

class TVEmailInfoViewDelegate {
 public:
  virtual ~TVEmailInfoViewDelegate() = default;
  // The user asks for a new address (fewer than five held).
  virtual void didAddButtonSelect(TVEmailInfoView& /*view*/) {}
  virtual void didEditButtonSelect(TVEmailInfoView& /*view*/, const MailAddress& /*address*/) {}
  virtual void didPostButtonSelect(TVEmailInfoView& /*view*/, bool /*checked*/) {}
};

class TVEmailInfoView : public platform::ui::View,
                        public platform::ui::TableViewDataSource,
                        public platform::ui::TableViewDelegate,
                        public TVDetailDisplayViewDelegate {
 public:
  static constexpr size_t kMostAddresses = 5;
  // The tag of each row's address view.
  static constexpr int kAddressRowTag = 999;

  static std::shared_ptr<TVEmailInfoView> initWithCarNumber(const std::string& plate, double screenHeight);

  void setDelegate(std::weak_ptr<TVEmailInfoViewDelegate> delegate) { delegate_ = std::move(delegate); }
  // The total label: the order's total and the postage within it (texts as shown).
  void setTotalNumber(const std::string& total, const std::string& postage);
  // The user's addresses in the server's order; the default ones start chosen.
  void reloadContentViewArray(std::vector<MailAddress> addresses);
  // The first chosen address.
  std::optional<MailAddress> getSelectedEmail() const;
  // Makes chosen the default on the server (and every other default not), ignoring the replies.
  void updateEmail(const MailAddress& chosen);
  // The address sent back with "isDefault" "1" or "0"; its reply is not waited for.
  static void updateWithInfo(const MailAddress& address, bool isChecked);
  void checkButtonClick();
  void addEmail();

  bool readChecked() const { return readChecked_; }
  const std::vector<MailAddress>& contentArray() const { return contentArray_; }
  const std::vector<bool>& checkArray() const { return checkArray_; }
  const std::shared_ptr<platform::ui::Label>& totalLabel() const { return totalLabel_; }
  const std::shared_ptr<platform::ui::Button>& checkButton() const { return checkButton_; }
  const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }

  int numberOfRows(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;

  void didEmainEditButtonClicked(TVDetailDisplayView& view, const MailAddress& info) override;
  void didDefaultEmailButtonChecked(TVDetailDisplayView& view, bool flag) override;

 private:
  void build(const std::string& plate);

  bool readChecked_ = false;
  std::vector<MailAddress> contentArray_;
  std::vector<bool> checkArray_;
  std::weak_ptr<TVEmailInfoViewDelegate> delegate_;
  std::shared_ptr<platform::ui::Label> totalLabel_;
  std::shared_ptr<platform::ui::Button> checkButton_;
  std::shared_ptr<platform::ui::TableView> tableView_;
};

}  // namespace nvx
