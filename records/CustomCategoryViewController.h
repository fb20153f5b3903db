// A category of the user's own words for a reminder. "Ok" makes the text the category when there
// is one, and in every case goes straight back to the detail screen, past the category choice.
#pragma once
#include <memory>
#include <string>

#include "app/ui/NVXBaseViewController.h"
#include "records/ReminderEntity.h"
#include "records/ReminderTextView.h"

namespace nvx {

class CustomCategoryViewController : public NVXBaseViewController {
 public:
  static constexpr const char* kClassName = "CustomCategoryViewController";
  static constexpr const char* kLabel = "自定义提醒标题";
  static constexpr const char* kPlaceholder = "输入自定义提醒类别";
  // The text view's tag (the simulator types into it with "type #4124 = ...").
  static constexpr int kTextTag = 4124;

  static std::shared_ptr<CustomCategoryViewController> create();
  std::string className() const override { return kClassName; }

  void setReminderEntity(std::shared_ptr<ReminderEntity> reminder) { reminderEntity_ = std::move(reminder); }
  const std::shared_ptr<ReminderEntity>& reminderEntity() const { return reminderEntity_; }
  const std::shared_ptr<ReminderTextView>& textView() const { return textView_; }

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  // "Ok".
  void theNextStep() override;

 private:
  std::shared_ptr<ReminderEntity> reminderEntity_;
  std::shared_ptr<ReminderTextView> textView_;
};

}  // namespace nvx
