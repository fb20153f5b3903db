// The user's delivery addresses, kept on the main API under the login name. The list shows each
// address in a box with its lines, the default mark (a radio button that makes another address the
// default), and its edit and delete buttons; the navigation button adds an address. Opened from the
// order screen the list is a chooser: a tap on an address reports it. Opened from the personal
// page (no delegate) a tap on a row does nothing.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/NVXViewController.h"
#include "mall/MallOrderChoices.h"
#include "mall/NVXExpandView.h"
#include "net/Reply.h"
#include "platform/foundation/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"

namespace nvx {

class MallAddressCell;

class MallAddressCellDelegate {
 public:
  virtual ~MallAddressCellDelegate() = default;
  virtual void editAddressInCell(MallAddressCell& cell) = 0;
  virtual void deleteAddressInCell(MallAddressCell& cell) = 0;
  virtual void radionButtonSelected(MallAddressCell& cell, platform::ui::IndexPath path) = 0;
};

class MallAddressCell : public platform::ui::TableViewCell {
 public:
  static constexpr double kLineGap = 5;
  static constexpr double kTextSize = 16;
  // The buttons of the address in row n carry these tags + n, so that each can be named.
  static constexpr int kFirstRadioTag = 18400;
  static constexpr int kFirstEditTag = 18500;
  static constexpr int kFirstDeleteTag = 18600;

  static std::shared_ptr<MallAddressCell> create(platform::Json infoDic, platform::ui::IndexPath path,
                                                 std::weak_ptr<MallAddressCellDelegate> delegate);
  // The row height of an address: its three lines' height + 60.
  static double heightWithInfo(const platform::Json& infoDic);
  // The three lines of an address: city and district, the street, "name  mobile".
  static std::vector<std::string> linesOf(const platform::Json& infoDic);
  // "defaultFlag" of integer value 0.
  static bool isDefaultAddress(const platform::Json& infoDic);

  const platform::Json& infoDic() const { return infoDic_; }
  platform::ui::IndexPath indexPathMe() const { return indexPathMe_; }
  bool isDefault() const { return isDefault_; }
  const std::shared_ptr<platform::ui::Button>& radioButton() const { return radio_; }
  const std::shared_ptr<platform::ui::Button>& editButton() const { return edit_; }
  const std::shared_ptr<platform::ui::Button>& deleteButton() const { return delete_; }
  const std::shared_ptr<NVXExpandView>& linesView() const { return lines_; }

 private:
  void build();
  platform::Json infoDic_;
  platform::ui::IndexPath indexPathMe_{};
  bool isDefault_ = false;
  std::weak_ptr<MallAddressCellDelegate> delegate_;
  std::shared_ptr<NVXExpandView> lines_;
  std::shared_ptr<platform::ui::Button> radio_;
  std::shared_ptr<platform::ui::Button> edit_;
  std::shared_ptr<platform::ui::Button> delete_;
};

class MallAddressListViewController : public NVXViewController,
                                      public MallOrderChooser,
                                      public MallAddressCellDelegate,
                                      public platform::ui::TableViewDataSource,
                                      public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kClassName = "MallAddressListViewController";
  // The server's answer for a user without addresses.
  static constexpr const char* kNoAddressText = "无常用收获地址信息";
  // What getAddressList reloads after.
  enum Tag { Load = 0, AfterDelete = 1, AfterDefault = 2 };

  static std::shared_ptr<MallAddressListViewController> create();
  std::string className() const override { return kClassName; }

  void configure(const Order& order, std::weak_ptr<MallOrderDelegate> delegate) override;
  void setDelegate(std::weak_ptr<MallAddressListViewDelegate> delegate) { delegate_ = std::move(delegate); }
  void setNeedRefresh(bool on) { needRefresh_ = on; }
  bool needRefresh() const { return needRefresh_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void getAddressList(Tag tag);
  // The navigation button: the form for a new address.
  void addAddress();

  const std::optional<std::vector<platform::Json>>& contentArray() const { return contentArray_; }
  const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }

  // --- MallAddressCellDelegate ---
  void editAddressInCell(MallAddressCell& cell) override;
  void deleteAddressInCell(MallAddressCell& cell) override;
  void radionButtonSelected(MallAddressCell& cell, platform::ui::IndexPath path) override;

  int numberOfRows(platform::ui::TableView&, int) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView&, platform::ui::IndexPath path) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;

 private:
  std::shared_ptr<MallAddressListViewController> shared();
  void changed(Tag reloadTag, const Reply<Done>& reply);
  std::optional<std::vector<platform::Json>> contentArray_;
  bool needRefresh_ = true;
  std::weak_ptr<MallAddressListViewDelegate> delegate_;
  std::shared_ptr<platform::ui::TableView> tableView_;
};

}  // namespace nvx
