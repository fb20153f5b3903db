// The mailing-address editor: receiver, mobile number, city (the address city picker), street
// address, postcode and invoice title; Done checks them in order and adds or changes the address,
// the delete button of an edit removes it. After a change the fine order's screen is told to
// fetch the addresses again and the editor closes 1.4 s after its prompt. An edit sends
// "isDefault" "0": the order's screen makes its chosen address the default when it saves.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/ui/NVXViewController.h"
#include "net/NetService.h"
#include "platform/ui/TableView.h"
#include "app/ui/CustomTableView.h"
#include "platform/ui/TextField.h"
#include "traffic/TVQueryCitySelectViewController.h"
#include "traffic/TrafficModels.h"

namespace nvx {

class TVAddEmailViewController : public NVXViewController,
                                 public platform::ui::TableViewDataSource,
                                 public platform::ui::TableViewDelegate,
                                 public platform::ui::TextFieldDelegate,
                                 public TVQueryCitySuccessDelegate,
                                 public CustomTableViewDelegate {
 public:
  static constexpr const char* kClassName = "TVAddEmailViewController";
  // Where the page stands, from where it rests, while the postcode or the invoice title is typed
  // (0 for the others).
  static constexpr double kZipCodeEditingY = -44;
  static constexpr double kInvoiceEditingY = -88;

  // An address of the user's to change (its values in the fields; "isDefault" sent as "0").
  static std::shared_ptr<TVAddEmailViewController> initForEdit(const MailAddress& address);
  ~TVAddEmailViewController() override;

  // "1" for the user's first address.
  void setIsDefault(std::string isDefault) { isDefault_ = std::move(isDefault); }
  // Told after a change: the fine order's screen fetches the addresses again.
  void setRefreshDelegate(std::function<void()> needRefreshEmail) { needRefreshEmail_ = std::move(needRefreshEmail); }

  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  bool isEdit() const { return isEdit_; }
  const std::shared_ptr<platform::ui::TextField>& nameField() const { return fields_[0]; }
  const std::shared_ptr<platform::ui::TextField>& phoneField() const { return fields_[1]; }
  const std::shared_ptr<platform::ui::TextField>& addressField() const { return fields_[2]; }
  const std::shared_ptr<platform::ui::TextField>& zipCodeField() const { return fields_[3]; }
  const std::shared_ptr<platform::ui::TextField>& invoiceField() const { return fields_[4]; }
  const std::shared_ptr<CustomTableView>& tableView() const { return tableView_; }
  void done();
  void deleteEmailAlert();

  std::optional<int> numberOfSections(platform::ui::TableView& table) override;
  int numberOfRows(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;

  void didBeginEditing(platform::ui::TextField& field) override;
  std::optional<bool> shouldChangeCharacters(platform::ui::TextField& field, platform::Range16 range,
                                             const std::string& replacement) override;
  void didEndEditing(platform::ui::TextField& field) override;
  std::optional<bool> shouldReturn(platform::ui::TextField& field) override;
  void didSelectCitySucceed(TVQueryCitySelectViewController& picker, const TrafficCity& city) override;
  void touchUpInsideEndedCustomTableView(CustomTableView& table) override;

 private:
  enum class Change { Added, Updated, Deleted };
  void send(Change change);
  void changed(Change change, const Reply<Done>& reply);
  // No field keeps the focus and the page slides back.
  void freeView();
  void slideTo(double y);
  std::optional<double> restY_;  // where the page rests

  bool isEdit_ = false;
  std::string isDefault_ = "0";
  MailAddress address_;  // the values as the fields last left them, and the chosen city
  std::function<void()> needRefreshEmail_;
  std::shared_ptr<CustomTableView> tableView_;
  std::shared_ptr<platform::ui::TextField> fields_[5];
  std::shared_ptr<NetService> request_;
  bool done_ = false;
};

}  // namespace nvx
