// The transfer mode chooser of the collection screens: in a small modal box over the current
// screen, the modes (common, batch, payment) a payee bank offers and the fee of the chosen one
// for an amount; Save hands the mode code ("1", "2", "3", nothing when none is chosen) to the
// delegate (not owned). The opener keeps the chooser while the box is open.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/AlertTableViewController.h"
#include "app/ui/NVXViewController.h"
#include "platform/ui/TableView.h"
#include "transfer/BankInfos.h"
#include "transfer/CheckRule.h"

namespace nvx {

class ChooseTransferMode;

class ChooseTransferModeDelegate {
 public:
  virtual ~ChooseTransferModeDelegate() = default;
  virtual void chooseTransferMode(ChooseTransferMode& chooser, const std::optional<std::string>& transferModeCode) = 0;
};

class ChooseTransferMode : public NVXViewController,
                           public platform::ui::TableViewDataSource,
                           public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kClassName = "ChooseTransferMode";
  static constexpr const char* kBusid = "M50011";

  // The payee bank's code and the amount in fen.
  static std::shared_ptr<ChooseTransferMode> initWithBankCode(std::string bankCode, int64_t moneyFen);
  std::string className() const override { return kClassName; }

  void setDelegate(std::weak_ptr<ChooseTransferModeDelegate> d) { delegate_ = std::move(d); }
  // Asks the bank's modes, then the fee rules, then opens the box.
  void showView();
  // Opens the box for the bank and rules known (a box still open closes first).
  void drawTableView();
  void cancel();
  void save();
  // The mode row chosen (0-based among the mode rows); recomputes the fee.
  void setSelectIndexPath(int row);

  int transferMode() const { return transferMode_; }
  std::vector<int> modes() const;
  const std::string& feeText() const { return feeText_; }
  const std::shared_ptr<AlertTableViewController>& alert() const { return alert_; }
  // Test set-up without the server.
  void setBankInfos(std::shared_ptr<BankInfos> bank) { bankInfos_ = std::move(bank); }
  void setCheckRuleArray(std::vector<CheckRule> rules) { checkRuleArray_ = std::move(rules); }

  int numberOfRows(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;

 private:
  void showBanks(std::vector<BankInfos> banks, size_t index);
  void commission();
  const CheckRule* ruleOf(int mode) const;

  std::string bankCode_;
  int64_t moneyFen_ = 0;
  std::weak_ptr<ChooseTransferModeDelegate> delegate_;
  std::shared_ptr<BankInfos> bankInfos_;
  std::vector<CheckRule> checkRuleArray_;
  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<AlertTableViewController> alert_;
  int transferMode_ = 0;
  std::optional<int> selectIndexPath_;
  std::string feeText_;
};

}  // namespace nvx
