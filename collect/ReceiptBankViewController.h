// "我要收款": the user's receiving cards (saved cards of usage "8"), read again each time the list
// shows. A tap asks the server whether the card's first receipt has reached it: then the card's
// screen with its QR code, else the receipt's failure page. The add button collects into a new
// card; "收账记录" shows the receipts of every card.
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

class ReceiptBankViewController : public NVXViewController,
                                  public platform::ui::TableViewDataSource,
                                  public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kClassName = "ReceiptBankViewController";
  static constexpr const char* kTitle = "我要收款";
  static constexpr const char* kRecords = "收账记录";
  static constexpr const char* kAddPicture = "r_add_card_pressed.png";
  // The add button's tag (it shows only its picture).
  static constexpr int kAddButtonTag = 7002;

  static std::shared_ptr<ReceiptBankViewController> create() { return std::make_shared<ReceiptBankViewController>(); }
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void getBankCard();
  void openCard(size_t index);
  // The card's QR screen, with the address of its picture.
  void getcodePicture(const GetUserCardRecordEntity& card);
  void addCard();
  void showRecords();
  const std::vector<GetUserCardRecordEntity>& cardArray() const { return cardArray_; }
  const std::shared_ptr<platform::ui::TableView>& tableview() const { return tableview_; }

  std::optional<int> numberOfSections(platform::ui::TableView&) override { return static_cast<int>(cardArray_.size()); }
  int numberOfRows(platform::ui::TableView&, int) override { return 1; }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView&, platform::ui::IndexPath) override { return 55; }
  std::optional<double> heightForHeader(platform::ui::TableView&, int) override { return 3; }
  std::optional<double> heightForFooter(platform::ui::TableView&, int) override { return 3; }
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;

 private:
  std::vector<GetUserCardRecordEntity> cardArray_;
  std::shared_ptr<platform::ui::TableView> tableview_;
};

}  // namespace nvx
