// Collection templates: saved starting points of a group collection (a name, a default total
// and a default number of payers), kept on the server, at most thirty.
//   - ReceivableIndexViewController lists them; a tap starts a collection from one, or, in the
//     editing mode, opens it in the editor; Add opens an empty editor.
//   - ReceivableItemDetailViewController creates, changes or deletes one template.
// The list is read again each time it shows, so the editor's changes appear there.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/CustomTableView.h"
#include "app/ui/NVXViewController.h"
#include "collect/ReceivableModels.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using ReceivableTemplates = std::vector<ReceivableItem>;

class ReceivableIndexViewController : public NVXViewController,
                                      public platform::ui::TableViewDataSource,
                                      public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kClassName = "ReceivableIndexViewController";
  static constexpr size_t kMaxTemplates = 30;
  static constexpr const char* kTooMany = "您已到达收账项目的上限啦";

  static std::shared_ptr<ReceivableIndexViewController> create();
  std::string className() const override { return kClassName; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void loadReceivableList();
  void addButtonPressed();
  void editButtonPressed();
  void recordsButtonPressed();

  const ReceivableTemplates& templates() const { return *templates_; }
  bool isEditingList() const { return editingList_; }
  const std::shared_ptr<platform::ui::Button>& editButton() const { return editButton_; }

  int numberOfRows(platform::ui::TableView&, int) override { return static_cast<int>(templates_->size()); }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;
  void accessoryButtonTapped(platform::ui::TableView&, platform::ui::IndexPath path) override { open(path.row); }

 private:
  std::shared_ptr<ReceivableIndexViewController> me() {
    return platform::sharedSelf(this);
  }
  void open(int row);

  // Shared with the editor, which takes a deleted template out of it.
  std::shared_ptr<ReceivableTemplates> templates_ = std::make_shared<ReceivableTemplates>();
  bool editingList_ = false;
  std::shared_ptr<CustomTableView> table_;
  std::shared_ptr<platform::ui::Button> editButton_;
};

class ReceivableItemDetailViewController : public NVXViewController,
                                           public platform::ui::TableViewDataSource,
                                           public platform::ui::TableViewDelegate,
                                           public platform::ui::TextFieldDelegate,
                                           public CustomTableViewDelegate {
 public:
  static constexpr const char* kClassName = "ReceivableItemDetailViewController";
  static constexpr size_t kMaxTypedName = 16;
  static constexpr size_t kMaxName = 10;
  // Default totals must lie above this; typing stops above kMaxTypedFen.
  static constexpr int64_t kSmallestRefusedFen = 100;
  static constexpr int64_t kMaxTypedFen = 10'000'000'000;
  static constexpr int kMaxPayers = 10;

  static std::shared_ptr<ReceivableItemDetailViewController> create();
  std::string className() const override { return kClassName; }

  // The template to change; none for a new one.
  void setItem(std::optional<ReceivableItem> item) { item_ = std::move(item); }
  void setItems(std::shared_ptr<ReceivableTemplates> items) { items_ = std::move(items); }

  void viewDidLoad() override;
  void saveButtonPressed();
  void deleteButtonPressed();

  const std::shared_ptr<platform::ui::TextField>& nameField() const { return nameField_; }
  const std::shared_ptr<platform::ui::TextField>& amountField() const { return amountField_; }
  const std::shared_ptr<platform::ui::TextField>& payersField() const { return payersField_; }

  int numberOfRows(platform::ui::TableView&, int) override { return 3; }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath) override;
  void touchUpInsideEndedCustomTableView(CustomTableView&) override;
  std::optional<bool> shouldChangeCharacters(platform::ui::TextField& field, platform::Range16 range,
                                             const std::string& replacement) override;
  void didEndEditing(platform::ui::TextField& field) override;
  std::optional<bool> shouldReturn(platform::ui::TextField& field) override;
  void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;

 private:
  std::shared_ptr<ReceivableItemDetailViewController> me() {
    return platform::sharedSelf(this);
  }
  void deleteTemplate();

  std::optional<ReceivableItem> item_;
  std::shared_ptr<ReceivableTemplates> items_ = std::make_shared<ReceivableTemplates>();
  std::shared_ptr<platform::ui::AlertView> deleteAlert_;
  std::shared_ptr<CustomTableView> table_;
  std::shared_ptr<platform::ui::TextField> nameField_;
  std::shared_ptr<platform::ui::TextField> amountField_;
  std::shared_ptr<platform::ui::TextField> payersField_;
};

}  // namespace nvx
