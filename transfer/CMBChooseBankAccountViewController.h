// The bank customer's own accounts at the bank, for the receiving screen ("我要收款"): one row per
// account with the bank, the customer's name and the masked account; a tap hands the row's index
// (as text) to the opener's executor and closes the list.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "app/ui/NVXTableViewController.h"
#include "transfer/CMBBodyBody.h"

namespace nvx {

class CMBChooseBankAccountViewController : public NVXTableViewController {
 public:
  static constexpr const char* kClassName = "CMBChooseBankAccountViewController";
  static constexpr const char* kTitle = "我要收款";
  static constexpr const char* kHeader = "    请选择转入招行银行卡";
  static constexpr double kRowHeight = 60;

  static std::shared_ptr<CMBChooseBankAccountViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  void setBusinessBody(const CMBBodyBody& body) { businessBody_ = body; }
  void setSelectBankAccountExcecutor(std::function<void(const std::string&)> executor) {
    selectBankAccountExcecutor_ = std::move(executor);
  }

  int numberOfRows(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;

 private:
  CMBBodyBody businessBody_;
  std::function<void(const std::string&)> selectBankAccountExcecutor_;
};

}  // namespace nvx
