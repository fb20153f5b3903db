// One reminder to add, edit or delete: its category, date and time of day (each chosen on a
// screen of its own, which changes this screen's record directly), whether it repeats monthly,
// and the user's own text. Nothing reaches the store until "Ok" saves; leaving by the back button
// drops every change, since an edited record is the list's own copy and the list reads the store
// afresh. A save without a category or without a time is refused with an alert and changes
// nothing. The own text typed is saved with the record also when the keyboard was not closed.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "app/ui/NVXBaseViewController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Toolbar.h"
#include "records/ReminderManager.h"
#include "records/ReminderTextView.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

class DetailReminderViewController : public NVXBaseViewController,
                                     public platform::ui::TableViewDataSource,
                                     public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kClassName = "DetailReminderViewController";
  static constexpr const char* kTitle = "添加提醒";
  static constexpr const char* kSectionHeader = "提醒类别及时间";
  static constexpr const char* kCategoryRow = "提醒服务类别";
  static constexpr const char* kDateRow = "提醒日期";
  static constexpr const char* kTimeRow = "提醒时间";
  static constexpr const char* kRepeatRow = "重复";
  static constexpr const char* kCustomRow = "自定义提醒内容";
  static constexpr const char* kCustomPlaceholder = "输入自定义提醒内容";
  static constexpr const char* kAddFailedTitle = "添加提醒失败";
  static constexpr const char* kEditFailedTitle = "编辑提醒失败";
  static constexpr const char* kNoCategory = "必须设置提醒服务类别";
  static constexpr const char* kNoTime = "必须设定提醒时间";
  static constexpr const char* kAddedFormat = "添加%@提醒成功";
  static constexpr const char* kEditedFormat = "编辑%@成功";
  static constexpr const char* kDeleteFormat = "删除%@提醒";
  static constexpr const char* kDeleteStep = "B00009_6";
  // The own text's view (the simulator types into it with "type #4123 = ...").
  static constexpr int kCustomTextTag = 4123;
  static constexpr double kRowHeight = 44;
  static constexpr double kTextRowHeight = 90;

  static std::shared_ptr<DetailReminderViewController> create();
  std::string className() const override { return kClassName; }

  // A stored record (edit mode), or none (add mode: a new record is made when the view loads).
  void setReminderEntity(std::shared_ptr<ReminderEntity> reminder);
  const std::shared_ptr<ReminderEntity>& reminderEntity() const { return reminderEntity_; }
  bool isEdit() const { return isEdit_; }

  // The id of a new reminder: the smallest whole number from 1 that no stored id reads as (an id
  // that reads as no number, such as a loan reminder's, blocks nothing).
  static std::string newReminderID(const ReminderList& stored);
  // A format's "%@" filled with the text.
  static std::string filled(std::string_view format, std::string_view text);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // "Ok": refuses a record without a category or a time, else stores it.
  void saveReminder();
  // The right button in edit mode: asks, then deletes.
  void deleteReminder();
  // "Complete" on the keyboard's bar: closes the keyboard and keeps the text.
  void completeInput();

  const std::shared_ptr<ReminderTextView>& textView() const { return textView_; }
  const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }

  // --- table ---
  std::optional<int> numberOfSections(platform::ui::TableView&) override { return 2; }
  int numberOfRows(platform::ui::TableView&, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView&, platform::ui::IndexPath path) override;
  std::optional<std::string> titleForHeader(platform::ui::TableView&, int section) override;
  std::optional<double> heightForFooter(platform::ui::TableView&, int section) override;
  std::shared_ptr<platform::ui::View> viewForFooter(platform::ui::TableView&, int section) override;
  void didSelectRow(platform::ui::TableView&, platform::ui::IndexPath path) override;

 private:
  std::shared_ptr<DetailReminderViewController> detailSelf() {
    return platform::sharedSelf(this);
  }
  std::shared_ptr<platform::ui::TableViewCell> switchCell(std::string label, bool on, void (*change)(ReminderEntity&, bool));
  void keyboardGone();
  void backToList();

  std::shared_ptr<ReminderEntity> reminderEntity_;
  bool isEdit_ = false;
  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<ReminderTextView> textView_;
  std::shared_ptr<platform::ui::Toolbar> keyboardBar_;
  std::shared_ptr<platform::ui::View> footer_;
};

}  // namespace nvx
