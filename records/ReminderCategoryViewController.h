// The choice of a reminder's category: repayment, transfer, collection, or a text of the user's
// own. The chosen one is set on the detail screen's record and the screen goes back to it.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/ui/NVXTableViewController.h"
#include "records/ReminderEntity.h"

namespace nvx {

class ReminderCategoryViewController : public NVXTableViewController {
 public:
  static constexpr const char* kClassName = "ReminderCategoryViewController";
  static constexpr const char* kTitle = "还款提醒";
  static constexpr const char* kHeader = "提醒服务类别";
  static constexpr const char* kCollection = "我要收款";
  static constexpr const char* kCustom = "自定义";

  static std::shared_ptr<ReminderCategoryViewController> create();
  std::string className() const override { return kClassName; }

  void setReminderEntity(std::shared_ptr<ReminderEntity> reminder) { reminderEntity_ = std::move(reminder); }
  const std::shared_ptr<ReminderEntity>& reminderEntity() const { return reminderEntity_; }
  // The four rows' texts, in order.
  static std::vector<std::string> categories();

  void viewDidLoad() override;

  int numberOfRows(platform::ui::TableView&, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView&, platform::ui::IndexPath) override { return 44; }
  std::optional<std::string> titleForHeader(platform::ui::TableView&, int section) override;
  void didSelectRow(platform::ui::TableView&, platform::ui::IndexPath path) override;

 private:
  std::shared_ptr<ReminderEntity> reminderEntity_;
};

}  // namespace nvx
