// The instalment banks, one row each with its logo and name; a tap hands the bank to the delegate
// (not owned) and closes the chooser. A list that fails leaves it empty and says why.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/CustomTableView.h"
#include "app/ui/NVXViewController.h"
#include "platform/ui/TableView.h"
#include "repay/BankForBillStage.h"

namespace nvx {

class BankSelectSucceedDelegate {
 public:
  virtual ~BankSelectSucceedDelegate() = default;
  virtual void backSelectSucceed(const BankForBillStage& bank) = 0;
};

class BankSelectForBillViewController : public NVXViewController,
                                        public platform::ui::TableViewDataSource,
                                        public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kClassName = "BankSelectForBillViewController";
  static constexpr const char* kCellId = "CellID";
  static constexpr double kRowHeight = 60;

  // The bank chosen before, or nothing.
  static std::shared_ptr<BankSelectForBillViewController> initWithSelectedBank(std::optional<BankForBillStage> bank);
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  void setDelegate(std::weak_ptr<BankSelectSucceedDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::vector<BankForBillStage>& bankArray() const { return bankArray_; }

  int numberOfRows(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& table, int section) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;

 private:
  std::weak_ptr<BankSelectSucceedDelegate> delegate_;
  std::optional<BankForBillStage> selectedBank_;
  std::vector<BankForBillStage> bankArray_;
  std::shared_ptr<CustomTableView> contentTableView_;
};

}  // namespace nvx
