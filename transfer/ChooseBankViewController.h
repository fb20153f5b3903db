// The payee-bank chooser: the banks a business may pay to, from the server on every opening, one
// row each with its logo and name. A tap hands the list's own BankInfos to the delegate (not
// owned) and closes the chooser, with or without a delegate. Openers set the business code first
// (nothing or blank: every bank) and, when they want another heading, the title.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/CustomTableView.h"
#include "app/ui/NVXViewController.h"
#include "platform/ui/TableView.h"
#include "transfer/BankInfos.h"

namespace nvx {

class ChooseBankViewController;

class ChooseBankViewControllerDelegate {
 public:
  virtual ~ChooseBankViewControllerDelegate() = default;
  // chooser is null when the bank comes with a recent payee (the "常用收款人" list).
  virtual void cbvcd(ChooseBankViewController* chooser, const std::shared_ptr<BankInfos>& bankInfo) = 0;
};

class ChooseBankViewController : public NVXViewController,
                                 public platform::ui::TableViewDataSource,
                                 public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kClassName = "ChooseBankViewController";
  static constexpr const char* kDefaultTitle = "收款银行";
  static constexpr const char* kCellId = "CellID";
  static constexpr double kRowHeight = 60;

  static std::shared_ptr<ChooseBankViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  const std::optional<std::string>& busId() const { return busId_; }
  void setBusId(std::optional<std::string> busId) { busId_ = std::move(busId); }
  const std::optional<std::string>& defaultSelectedItem() const { return defaultSelectedItem_; }
  void setDefaultSelectedItem(std::optional<std::string> name) { defaultSelectedItem_ = std::move(name); }
  std::shared_ptr<ChooseBankViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ChooseBankViewControllerDelegate> d) { delegate_ = std::move(d); }

  const std::vector<std::shared_ptr<BankInfos>>& banks() const { return banks_; }
  const std::shared_ptr<CustomTableView>& bankTable() const { return bankTable_; }

  int numberOfRows(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;

 private:
  void requestBanks();

  std::optional<std::string> busId_;
  std::optional<std::string> defaultSelectedItem_;
  std::weak_ptr<ChooseBankViewControllerDelegate> delegate_;
  std::vector<std::shared_ptr<BankInfos>> banks_;
  std::shared_ptr<CustomTableView> bankTable_;
};

}  // namespace nvx
