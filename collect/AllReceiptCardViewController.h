// The card chooser of the receipt records ("收款银行卡"): "全部收款银行卡" over the list of the
// receiving cards. Choosing all keeps the chooser open; choosing a card returns.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/ui/NVXViewController.h"
#include "platform/ui/TableView.h"
#include "wallet/core/WalletModels.h"

namespace nvx {

class AllReceiptCardDelegate {
 public:
  virtual ~AllReceiptCardDelegate() = default;
  virtual void selectUserCard(const GetUserCardRecordEntity& card) = 0;
  virtual void selectAll() = 0;
};

class AllReceiptCardViewController : public NVXViewController,
                                     public platform::ui::TableViewDataSource,
                                     public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kClassName = "AllReceiptCardViewController";
  static constexpr const char* kTitle = "收款银行卡";
  static constexpr const char* kAllCards = "全部收款银行卡";

  static std::shared_ptr<AllReceiptCardViewController> create() { return std::make_shared<AllReceiptCardViewController>(); }
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  void setDelegate(std::weak_ptr<AllReceiptCardDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::vector<GetUserCardRecordEntity>& cardArray() const { return cardArray_; }
  // "holder(尾号1234)"; no tail for a number of three characters or fewer.
  static std::string cardLine(const GetUserCardRecordEntity& card);

  int numberOfRows(platform::ui::TableView&, int) override { return static_cast<int>(cardArray_.size()); }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView&, platform::ui::IndexPath) override { return 44; }
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;

 private:
  std::weak_ptr<AllReceiptCardDelegate> delegate_;
  std::vector<GetUserCardRecordEntity> cardArray_;
  std::shared_ptr<platform::ui::TableView> tableview_;
};

}  // namespace nvx
