// A one-field form that posts the user's remark to the service as a suggestion. Nothing in the
// client opens it today; it is registered by name.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "app/ui/CustomTableView.h"
#include "app/ui/NVXViewController.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

class RemarkViewController : public NVXViewController,
                             public platform::ui::TableViewDataSource,
                             public platform::ui::TableViewDelegate,
                             public platform::ui::TextViewDelegate {
 public:
  static constexpr const char* kClassName = "RemarkViewController";
  static constexpr size_t kMaxRemark = 500;
  static constexpr double kLeaveSeconds = 1.5;
  // Where the table stands while the text is edited: higher above a keyboard taller than the
  // system keyboard.
  static constexpr double kTallKeyboardOffset = 50;
  static constexpr double kKeyboardOffset = 15;
  // How far above the view's centre a prompt stands; higher while the table stands high.
  static constexpr double kPromptLift = 64;
  static constexpr double kPromptLiftEditing = 84;

  static std::shared_ptr<RemarkViewController> create();
  std::string className() const override { return kClassName; }

  void viewDidLoad() override;
  void commit();
  void backToFront();
  // A text prompt on the form's own view for delay seconds (see kPromptLift).
  void showPrompt(std::string text, double delay);
  void showPrompt(std::string text) { showPrompt(std::move(text), kPromptSeconds); }

  const std::shared_ptr<platform::ui::TextView>& textView() const { return textView_; }
  const std::shared_ptr<platform::ui::Label>& placeholder() const { return placeholder_; }

  int numberOfRows(platform::ui::TableView&, int) override { return 1; }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath) override;
  std::optional<double> heightForRow(platform::ui::TableView&, platform::ui::IndexPath) override { return 100.0; }
  std::optional<double> heightForHeader(platform::ui::TableView&, int) override { return 60.0; }
  std::optional<double> heightForFooter(platform::ui::TableView&, int) override { return 64.0; }
  std::shared_ptr<platform::ui::View> viewForFooter(platform::ui::TableView&, int) override;
  std::optional<bool> shouldChangeText(platform::ui::TextView& view, platform::Range16 range,
                                       const std::string& replacement) override;
  void didChange(platform::ui::TextView& view) override;
  void didBeginEditing(platform::ui::TextView& view) override;
  void didEndEditing(platform::ui::TextView& view) override;
  const std::shared_ptr<CustomTableView>& table() const { return table_; }

 private:
  std::shared_ptr<RemarkViewController> me() {
    return platform::sharedSelf(this);
  }

  std::shared_ptr<CustomTableView> table_;
  std::shared_ptr<platform::ui::TextView> textView_;
  std::shared_ptr<platform::ui::Label> placeholder_;
};

}  // namespace nvx
