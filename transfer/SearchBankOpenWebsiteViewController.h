// The branch search ("收款方开户网点"): branches of one bank found by a keyword (a place, a bank
// name); the chosen branch goes to the delegate (not owned) and the screen closes. Each search
// replaces the results; the branch named defaultSeletedItem shows the tick.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/CustomTableView.h"
#include "app/ui/NVXViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "transfer/BankAccount.h"

namespace nvx {

class SearchBankOpenWebsiteViewController;

// Receives the chosen branch. The screen keeps a weak reference to it, so the implementer has to
// be owned by a shared_ptr elsewhere.
class SearchBankOpenWebsiteViewControllerDelegate {
 public:
  virtual ~SearchBankOpenWebsiteViewControllerDelegate() = default;
  // Called from didSelectRow before the screen pops itself, so the implementer need not close it.
  // The branch is shared and may be kept after the search screen is gone.
  virtual void searchBankOpenWebsiteViewController(SearchBankOpenWebsiteViewController& search,
                                                   const std::shared_ptr<BankOpenInfo>& bankOpenInfo) = 0;
};

class SearchBankOpenWebsiteViewController : public NVXViewController,
                                            public platform::ui::TableViewDataSource,
                                            public platform::ui::TableViewDelegate,
                                            public platform::ui::TextFieldDelegate {
 public:
  static constexpr const char* kClassName = "SearchBankOpenWebsiteViewController";
  static constexpr const char* kTitle = "收款方开户网点";
  static constexpr const char* kPlaceholder = "输入地理位置、银行名称等";
  static constexpr const char* kResultsHeader = "搜索结果";
  // The tags let the tick and the name label be found again among a cell's subviews.
  static constexpr int kCheckTag = 1111;
  static constexpr int kNameTag = 1000;

  // The screen must be made as a shared_ptr, because viewDidLoad and didSelectRow take shared
  // references to it.
  static std::shared_ptr<SearchBankOpenWebsiteViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  const std::string& bankCode() const { return bankCode_; }
  // Set this before a search runs: the code is read when the request is sent, and results already
  // shown are not reloaded.
  void setBankCode(std::string code) { bankCode_ = std::move(code); }
  const std::string& defaultSeletedItem() const { return defaultSeletedItem_; }
  // Compared with a branch's subName; an empty name ticks nothing. Setting it does not redraw the
  // table, while choosing a row does both.
  void setDefaultSeletedItem(std::string name) { defaultSeletedItem_ = std::move(name); }
  void setDelegate(std::weak_ptr<SearchBankOpenWebsiteViewControllerDelegate> d) { delegate_ = std::move(d); }

  // Searches with the bar's text as it stands (an empty text too).
  void search();
  // The branches of the last successful search, in the order the server sent them; a row's index
  // is its index here.
  const std::vector<std::shared_ptr<BankOpenInfo>>& results() const { return results_; }
  const std::shared_ptr<platform::ui::TextField>& searchBar() const { return searchBar_; }

  // --- table ---
  int numberOfRows(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& table, int section) override;
  // A row outside the results is deselected and otherwise ignored, with no delegate call and no
  // pop.
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;

  // --- the search bar ---
  std::optional<bool> shouldBeginEditing(platform::ui::TextField& field) override;
  void didEndEditing(platform::ui::TextField& field) override;
  std::optional<bool> shouldReturn(platform::ui::TextField& field) override;

 private:
  std::string bankCode_;
  std::string defaultSeletedItem_;
  std::weak_ptr<SearchBankOpenWebsiteViewControllerDelegate> delegate_;
  std::vector<std::shared_ptr<BankOpenInfo>> results_;
  std::shared_ptr<platform::ui::TextField> searchBar_;
  // Shown just while the search bar is being edited.
  std::shared_ptr<platform::ui::Button> cancelButton_;
  std::shared_ptr<CustomTableView> table_;
  // True from sending a request until its reply, whether that succeeds or fails; search returns at
  // once while it is set.
  bool searching_ = false;
};

}  // namespace nvx
