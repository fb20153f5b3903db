// The saved withdrawal cards ("提现银行卡"): read from the server each time the list shows; a tap
// chooses a card for the withdrawal pane, "编辑" lets the user delete cards, the add button opens
// the add-card screen.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/NVXViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "wallet/core/WalletModels.h"

namespace nvx {

// Declares the screen that lists saved cards and the interface through which it tells its owner of
// a choice or a deletion. The screen is data source and delegate of its own table, and bankArray_
// is the state they share: the section count comes straight from it. The owner is held weakly, so
// the screen never keeps it alive.
class BankCardListViewControllerDelegate {
 public:
  virtual ~BankCardListViewControllerDelegate() = default;
  virtual void selectBank(const GetUserCardRecordEntity& card) = 0;
  // After the server has deleted a card.
  virtual void deleteBank(const GetUserCardRecordEntity& /*card*/) {}
};

// A card's place in bankArray_ is the section of its index path, since each card fills a section
// of its own with a single row. The third card is section 2, row 0; the row number tells nothing
// about the card.
class BankCardListViewController : public NVXViewController,
                                   public platform::ui::TableViewDataSource,
                                   public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kClassName = "BankCardListViewController";
  static constexpr const char* kTitle = "提现银行卡";
  static constexpr const char* kEdit = "编辑";
  static constexpr const char* kDone = "完成";
  static constexpr const char* kAddPicture = "w_add_card_normal.png";
  // The add button's tag (it shows only its picture).
  static constexpr int kAddButtonTag = 7001;
  static constexpr const char* kDeleteStep = "QBZZ_BC3";

  static std::shared_ptr<BankCardListViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void setDelegate(std::weak_ptr<BankCardListViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  // The reference is to the live list, so copy an entry that must outlast a change to the list.
  const std::vector<GetUserCardRecordEntity>& bankArray() const { return bankArray_; }
  bool isEditMode() const { return editMode_; }
  const std::shared_ptr<platform::ui::Button>& editButton() const { return editButton_; }
  const std::shared_ptr<platform::ui::TableView>& tableview() const { return tableview_; }

  void edit();
  void addBank();
  void getCards();
  void deleteCard(size_t index);

  // Counted afresh on every call, so a change to bankArray_ has to be followed by an update of the
  // table, or its sections and the list disagree. With no cards the table has 0 sections.
  std::optional<int> numberOfSections(platform::ui::TableView& tableView) override {
    return static_cast<int>(bankArray_.size());
  }
  int numberOfRows(platform::ui::TableView&, int) override { return 1; }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& tableView,
                                                          platform::ui::IndexPath indexPath) override;
  bool commitEditing(platform::ui::TableView& tableView, platform::ui::TableViewCellEditingStyle style,
                     platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForRow(platform::ui::TableView&, platform::ui::IndexPath) override { return 55.0; }
  void didSelectRow(platform::ui::TableView& tableView, platform::ui::IndexPath indexPath) override;

 private:
  std::weak_ptr<BankCardListViewControllerDelegate> delegate_;
  std::vector<GetUserCardRecordEntity> bankArray_;
  bool editMode_ = false;
  bool deleting_ = false;
  std::shared_ptr<platform::ui::Button> editButton_;
  std::shared_ptr<platform::ui::TableView> tableview_;
};

}  // namespace nvx
