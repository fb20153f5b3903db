// The small pages of loan repayment: the loan-bank chooser ("贷款银行"), the repayment history of a
// group ("还贷记录") and the page that explains the fee of a transfer mode ("还贷手续费").
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "app/ui/CustomTableView.h"
#include "app/ui/NVXViewController.h"
#include "platform/foundation/Json.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "repay/LoanModels.h"
#include "transfer/CheckRule.h"

namespace nvx {

class BankListViewController;

class BankListViewControllerDelegate {
 public:
  virtual ~BankListViewControllerDelegate() = default;
  // The bank record tapped (an object of the bank list).
  virtual void bankListController(BankListViewController& chooser, const platform::Json& bank) = 0;
};

// The loan banks of BankCenter, one row each with its logo; fetched when BankCenter has none. A tap
// reports the bank to the delegate (not owned) and closes the chooser.
class BankListViewController : public NVXViewController,
                               public platform::ui::TableViewDataSource,
                               public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kClassName = "BankListViewController";
  static constexpr const char* kTitle = "贷款银行";
  static constexpr const char* kCellId = "CellID";
  static constexpr double kRowHeight = 60;

  static std::shared_ptr<BankListViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  const std::string& busid() const { return busid_; }
  void setBusid(std::string busid) { busid_ = std::move(busid); }
  const std::string& selectedBankCode() const { return selectedBankCode_; }
  void setSelectedBankCode(std::string code) { selectedBankCode_ = std::move(code); }
  void setDelegate(std::weak_ptr<BankListViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<CustomTableView>& bankListView() const { return bankListView_; }

  // Fetches the banks of busid (every bank when it is blank) into BankCenter.
  void loadBanks();

  int numberOfRows(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;

 private:
  std::string busid_;
  std::string selectedBankCode_;
  std::weak_ptr<BankListViewControllerDelegate> delegate_;
  std::shared_ptr<CustomTableView> bankListView_;
};

// The past repayments of one group: a header with the group's name and the total, one row per
// repayment with its amount and day.
class RepayHisteryViewController : public NVXViewController,
                                   public platform::ui::TableViewDataSource,
                                   public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kClassName = "RepayHisteryViewController";
  static constexpr const char* kTitle = "还贷记录";
  static constexpr int kDateTag = 999;

  static std::shared_ptr<RepayHisteryViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  const LoanHistory& history() const { return history_; }
  void setHistory(LoanHistory history) { history_ = std::move(history); }
  const LoanGroup& repayGroup() const { return repayGroup_; }
  void setRepayGroup(LoanGroup group) { repayGroup_ = std::move(group); }

  int numberOfRows(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& table, int section) override;

 private:
  LoanHistory history_;
  LoanGroup repayGroup_;
};

// "<mode>收费标准为转账金额的<rate>‰，最低<min>/笔，最高<max>/笔。"
class RepayRuleViewController : public NVXViewController {
 public:
  static constexpr const char* kClassName = "RepayRuleViewController";
  static constexpr const char* kTitle = "还贷手续费";

  static std::shared_ptr<RepayRuleViewController> initWithRule(CheckRule rule);
  // A page without a rule (by class name): every value empty.
  static std::shared_ptr<RepayRuleViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  // The page's text for a rule.
  static std::string ruleText(const CheckRule& rule);
  const std::shared_ptr<platform::ui::Label>& label() const { return label_; }

 private:
  CheckRule rule_;
  std::shared_ptr<platform::ui::Label> label_;
};

}  // namespace nvx
