// The credit cards' repayment reminders ("还款提醒"): one row per stored reminder with the bank's
// logo and name, the masked card number, the day ("每月%d号", shown while the reminder is on) and
// its switch. Switching one on asks its day (Cancel switches it off again), switching it off
// cancels its notification; "一键设定全部提醒日期" gives every reminder the chosen day at 09:00 and
// switches them all on. Changes go to the store at once. With no reminders the screen shows a
// picture and no button.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/NVXTableViewController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableViewCell.h"
#include "repay/CCRepayRemindPickerView.h"

namespace nvx {

class CreadCardReminderEntity;

class CCRepayRemindTableCell : public platform::ui::TableViewCell {
 public:
  // The bank's picture name (its logo by name replaces it when the bank is known), the bank name
  // and the card number.
  static std::shared_ptr<CCRepayRemindTableCell> initWithIcon(const std::optional<std::string>& icon,
                                                              const std::optional<std::string>& bank,
                                                              const std::optional<std::string>& account);
  CCRepayRemindTableCell() = default;

  std::shared_ptr<platform::ui::ImageView> iconImgView;
  std::shared_ptr<platform::ui::Label> bankNameLb;
  std::shared_ptr<platform::ui::Label> accountLb;
  std::shared_ptr<platform::ui::Label> remindDateLb;
  std::shared_ptr<platform::ui::Switch> remindSwitch;
};

class CCRepayRemindViewController : public NVXTableViewController, public CCRepayRemindPickerViewDelegate {
 public:
  static constexpr const char* kClassName = "CCRepayRemindViewController";
  static constexpr const char* kTitle = "还款提醒";
  static constexpr const char* kSetAll = "一键设定全部提醒日期";
  static constexpr const char* kNoReminderPicture = "ncc_no_remind.png";

  static std::shared_ptr<CCRepayRemindViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  // "一键设定全部提醒日期".
  void theNextStep() override;
  void onSwitchChange(platform::ui::Switch& remindSwitch);
  void chooseDate(const std::string& day) override;
  void cancelSelect() override;

  const std::vector<std::shared_ptr<CreadCardReminderEntity>>& cardArr() const { return cardArr_; }
  const std::shared_ptr<CCRepayRemindPickerView>& pickerView() const { return pickerView_; }
  bool isAllSetting() const { return isAllSetting_; }

  std::optional<int> numberOfSections(platform::ui::TableView& table) override;
  int numberOfRows(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;

 private:
  std::shared_ptr<CreadCardReminderEntity> reminderAt(int index) const;

  std::vector<std::shared_ptr<CreadCardReminderEntity>> cardArr_;
  std::shared_ptr<CCRepayRemindPickerView> pickerView_;
  bool isAllSetting_ = false;
  int oneChangeIndex_ = -1;
};

}  // namespace nvx
