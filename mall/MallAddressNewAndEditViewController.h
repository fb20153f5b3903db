// The form of one delivery address, new or changed: receiver's name, mobile, the district chosen
// on a province / city / district picker, and the street. The picker's city and district lists
// are fetched once per province and city while the form lives. Saving checks the name, the
// mobile, the district and the street's length in that order, and tells the list to reload. A
// touch that ends on the table closes the keyboards and the picker.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/ui/CustomTableView.h"
#include "app/ui/NVXViewController.h"
#include "net/Reply.h"
#include "platform/foundation/Json.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Toolbar.h"

namespace nvx {

class MallAddressListViewController;

class MallAddressNewAndEditViewController : public NVXViewController,
                                            public platform::ui::TableViewDataSource,
                                            public platform::ui::TableViewDelegate,
                                            public CustomTableViewDelegate,
                                            public platform::ui::TextFieldDelegate,
                                            public platform::ui::PickerViewDataSource,
                                            public platform::ui::PickerViewDelegate {
 public:
  static constexpr const char* kClassName = "MallAddressNewAndEditViewController";
  static constexpr size_t kMaxDetailLength = 50;
  static constexpr size_t kMinDetailLength = 5;
  static constexpr double kPickerHeight = 216;

  // YES to change an address, NO for a new one.
  static std::shared_ptr<MallAddressNewAndEditViewController> initWithIfEdit(bool isEdit);
  static std::shared_ptr<MallAddressNewAndEditViewController> create() { return initWithIfEdit(false); }
  std::string className() const override { return kClassName; }

  void setNameString(std::string s) { nameString_ = std::move(s); }
  void setPhoneString(std::string s) { phoneString_ = std::move(s); }
  void setDetailAddressString(std::string s) { detailAddressString_ = std::move(s); }
  void setZipCode(std::string s) { zipCode_ = std::move(s); }
  void setAddId(std::string s) { addId_ = std::move(s); }
  void setIsDefault(std::string flag) { isDefault_ = std::move(flag); }
  void setSelectedAreaDic(std::optional<platform::Json> area) { selectedAreaDic_ = std::move(area); }
  void setRefreshListViewController(std::weak_ptr<MallAddressListViewController> list) { list_ = std::move(list); }

  void viewDidLoad() override;
  // The navigation button: the checks, then the add or change request.
  void save();
  void showPicker(bool show);

  bool isEdit() const { return isEdit_; }
  const std::string& isDefault() const { return isDefault_; }
  const std::optional<platform::Json>& selectedAreaDic() const { return selectedAreaDic_; }
  bool pickerShown() const { return pickerShown_; }
  const std::shared_ptr<platform::ui::PickerView>& picker() const { return picker_; }
  const std::shared_ptr<platform::ui::TextField>& nameField() const { return nameField_; }
  const std::shared_ptr<platform::ui::TextField>& phoneField() const { return phoneField_; }
  const std::shared_ptr<platform::ui::TextField>& detailField() const { return detailField_; }
  const std::shared_ptr<CustomTableView>& tableView() const { return tableView_; }
  // "%@%@" of the chosen city and district.
  std::string areaText() const;

  // --- the table ---
  int numberOfRows(platform::ui::TableView&, int) override { return 4; }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath path) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;
  void touchUpInsideEndedCustomTableView(CustomTableView& table) override;

  // --- the fields ---
  void didBeginEditing(platform::ui::TextField& field) override;
  void didEndEditing(platform::ui::TextField& field) override;
  std::optional<bool> shouldChangeCharacters(platform::ui::TextField& field, platform::Range16 range,
                                             const std::string& replacement) override;
  std::optional<bool> shouldReturn(platform::ui::TextField& field) override;

  // --- the picker ---
  int numberOfComponents(platform::ui::PickerView&) override { return 3; }
  int numberOfRows(platform::ui::PickerView&, int component) override;
  std::optional<std::string> titleForRow(platform::ui::PickerView&, int row, int component) override;
  void didSelectRow(platform::ui::PickerView&, int row, int component) override;

 private:
  std::shared_ptr<MallAddressNewAndEditViewController> shared();
  void loadProvinces();
  // The cities or districts of the place at row of parents: from the cache, else fetched.
  void loadLevel(const platform::Json& parents, int row, const char* idKey,
                 std::map<std::string, platform::Json> MallAddressNewAndEditViewController::*cache,
                 void (*fetch)(const std::string&, ReplyCallback<platform::Json>),
                 void (MallAddressNewAndEditViewController::*arrived)(const platform::Json&));
  void loadCities(int provinceRow);
  void loadDistricts(int cityRow);
  void citiesArrived(const platform::Json& cities);
  void districtsArrived(const platform::Json& districts);
  void redrawAreaRow();
  void endEditing();
  const platform::Json* listOf(int component) const;

  bool isEdit_ = false;
  std::string nameString_;
  std::string phoneString_;
  std::string detailAddressString_;
  std::string zipCode_;
  std::string addId_;
  std::string isDefault_ = "1";
  std::optional<platform::Json> selectedAreaDic_;
  platform::Json provinceArray_ = platform::Json::array();
  platform::Json cityArray_ = platform::Json::array();
  platform::Json areaArray_ = platform::Json::array();
  std::map<std::string, platform::Json> cacheCityDictionary_;
  std::map<std::string, platform::Json> cacheAreaDictionary_;
  bool isFirstLoadProList_ = true;
  bool pickerShown_ = false;
  bool viewRaised_ = false;
  std::weak_ptr<MallAddressListViewController> list_;

  std::shared_ptr<CustomTableView> tableView_;
  std::shared_ptr<platform::ui::TextField> nameField_;
  std::shared_ptr<platform::ui::TextField> phoneField_;
  std::shared_ptr<platform::ui::TextField> detailField_;
  std::shared_ptr<platform::ui::PickerView> picker_;
  std::shared_ptr<platform::ui::View> pickerBar_;
};

}  // namespace nvx
