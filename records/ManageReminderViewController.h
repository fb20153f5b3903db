// The daily window of push messages: a switch for whether they are wanted and, while it is on,
// the window in whole hours ("9:00-10:00"), chosen on a panel of two hour wheels that slides up
// from the bottom. The choice is kept in the user defaults and sent with the device's push token
// at every switch change and every accepted window; a newer send cancels an older one still on
// its way, and leaving the screen cancels it too. A window whose start is not before its end is
// refused and nothing is stored or sent. A send that fails is told with a prompt; what the user
// set stays stored.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "app/ui/NVXViewController.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"

namespace nvx {

class NetService;

class ManageReminderViewController : public NVXViewController,
                                     public platform::ui::TableViewDataSource,
                                     public platform::ui::TableViewDelegate,
                                     public platform::ui::PickerViewDataSource,
                                     public platform::ui::PickerViewDelegate {
 public:
  static constexpr const char* kClassName = "ManageReminderViewController";
  static constexpr const char* kSwitchKey = "Manage_Reminder";
  static constexpr const char* kBeginKey = "Manage_BeginTime";
  static constexpr const char* kEndKey = "Manage_EndTime";
  static constexpr const char* kDeviceTokenKey = "NUVEXA_DEVICE_TOKEN";
  static constexpr int kDefaultBegin = 9;
  static constexpr int kDefaultEnd = 10;
  static constexpr const char* kRefusedTitle = "无法设定通知时段";
  static constexpr const char* kRefusedMessage = "开始时间必须早于结束时间";
  static constexpr double kPanelHeight = 260;
  static constexpr double kPanelSeconds = 0.3;
  // How far the table moves up while the panel shows.
  static constexpr double kTableLift = 60;

  static std::shared_ptr<ManageReminderViewController> create();
  std::string className() const override { return kClassName; }
  ~ManageReminderViewController() override;

  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;

  // The stored window as the row shows it: "%i:00-%i:00".
  static std::string windowText(int begin, int end);

  void switchChanged(bool on);
  void showTimePanel();
  void hideTimePanel();
  // The panel's "Ok": stores and sends a window whose start is before its end, else refuses it.
  void acceptWindow();
  // Sends the stored window with the switch state, cancelling a send still on its way.
  void sendWindow(bool switchState);

  int beginHour() const { return beginHour_; }
  int endHour() const { return endHour_; }
  bool isPanelShown() const { return panelShown_; }
  const std::shared_ptr<platform::ui::PickerView>& pickerView() const { return picker_; }

  // --- table ---
  std::optional<int> numberOfSections(platform::ui::TableView&) override;
  int numberOfRows(platform::ui::TableView&, int section) override { return 1; }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView&, platform::ui::IndexPath) override { return 44; }
  std::optional<double> heightForHeader(platform::ui::TableView&, int section) override;
  std::optional<double> heightForFooter(platform::ui::TableView&, int section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView&, int section) override;
  std::shared_ptr<platform::ui::View> viewForFooter(platform::ui::TableView&, int section) override;
  void didSelectRow(platform::ui::TableView&, platform::ui::IndexPath path) override;

  // --- hour wheels ---
  int numberOfComponents(platform::ui::PickerView&) override { return 2; }
  int numberOfRows(platform::ui::PickerView&, int) override { return 24; }
  std::optional<std::string> titleForRow(platform::ui::PickerView&, int row, int component) override;
  void didSelectRow(platform::ui::PickerView&, int row, int component) override;

 private:
  static bool switchedOn();
  static int storedHour(const char* key);

  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<platform::ui::View> panel_;
  std::shared_ptr<platform::ui::PickerView> picker_;
  int beginHour_ = kDefaultBegin;
  int endHour_ = kDefaultEnd;
  bool panelShown_ = false;
  std::shared_ptr<NetService> request_;
};

}  // namespace nvx
