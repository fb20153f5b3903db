// The user's instalment records: shown once the instalment banks (for the logos) have arrived,
// one section each; a record's menu pays its card (the card-swipe repayment, the card filled in)
// or deletes it after a confirmation. A deletion counts only once the server has taken it.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/NVXTableViewController.h"
#include "platform/foundation/Json.h"
#include "repay/BankForBillStage.h"
#include "repay/ButtonReDisplay.h"

namespace nvx {

class InstalmentRecordViewController : public NVXTableViewController {
 public:
  static constexpr const char* kClassName = "InstalmentRecordViewController";
  static constexpr const char* kCellId = "bank_cell";
  static constexpr int kDeleteAlertTag = 1012;
  static constexpr double kRowHeight = 60;

  static std::shared_ptr<InstalmentRecordViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  void setDelegate(std::weak_ptr<ButtonReDisplay> delegate) { delegate_ = std::move(delegate); }
  void setInstalmentInfoArr(platform::Json records) { instalmentInfoArr_ = std::move(records); }

  // A card number grouped in fours with the four characters that begin nine before the end
  // masked ("6222 0212 **** 0123"); "" for "".
  static std::string handelAccount(const std::string& cardNo);
  // The record's menu (the row's button tag: its section).
  void detailButtonPressed(int tag);
  void deleteItem(const platform::Json& record);

  // The records shown.
  const std::vector<platform::Json>& instalmentInfo() const { return instalmentInfo_; }
  const std::vector<BankForBillStage>& allBank() const { return allBank_; }
  // The logo address of a bank code: the last matching bank's; "" when none matches.
  std::string logoOf(const std::string& bankcode) const;

  std::optional<int> numberOfSections(platform::ui::TableView& table) override;
  int numberOfRows(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;
  std::optional<double> heightForFooter(platform::ui::TableView& table, int section) override;
  void actionSheetClickedButtonAtIndex(platform::ui::ActionSheet& sheet, int index) override;
  void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;

 private:
  void getBankList();

  std::weak_ptr<ButtonReDisplay> delegate_;
  platform::Json instalmentInfoArr_ = platform::Json::array();
  std::vector<platform::Json> instalmentInfo_;
  std::vector<BankForBillStage> allBank_;
  std::optional<platform::Json> bankDic_;
};

}  // namespace nvx
