// The bill tab of the fine-order screen: the plate, the totals, the box by which the user accepts
// the service rules (with the link to them) and the priced violations, one row each.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"
#include "traffic/TrafficModels.h"

namespace nvx {

class TVBillInfoView;

class TVBillInfoViewDelegate {
 public:
  virtual ~TVBillInfoViewDelegate() = default;
  virtual void didCheckButtonClicked(TVBillInfoView& view, bool checked) = 0;
};

class TVBillInfoView : public platform::ui::View,
                       public platform::ui::TableViewDataSource,
                       public platform::ui::TableViewDelegate {
 public:
  // At (0, 50), the screen's width, the screen's height less 104; the rules box unticked.
  static std::shared_ptr<TVBillInfoView> initWithCarNumber(const std::string& carNumber,
                                                          std::vector<Violation> violations);

  // Flips the rules box and tells the delegate.
  void checkButtonClick();
  bool readChecked() const { return readChecked_; }
  // The total label: "TV_Money_Calulate" filled with the total and the postage.
  void setTotalNumber(const std::string& total, const std::string& postage);

  void setDelegate(std::weak_ptr<TVBillInfoViewDelegate> delegate) { delegate_ = std::move(delegate); }
  // What the rules link opens.
  void setOnRules(std::function<void()> onRules) { onRules_ = std::move(onRules); }

  const std::shared_ptr<platform::ui::Label>& totalLabel() const { return totalLabel_; }
  const std::shared_ptr<platform::ui::Button>& checkButton() const { return checkButton_; }
  const std::shared_ptr<platform::ui::Button>& rulesButton() const { return rulesButton_; }
  const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }

  int numberOfRows(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;

 private:
  using View::View;

  std::vector<Violation> contentArray_;
  bool readChecked_ = false;
  std::weak_ptr<TVBillInfoViewDelegate> delegate_;
  std::function<void()> onRules_;
  std::shared_ptr<platform::ui::Label> totalLabel_;
  std::shared_ptr<platform::ui::Button> checkButton_;
  std::shared_ptr<platform::ui::Button> rulesButton_;
  std::shared_ptr<platform::ui::TableView> tableView_;
};

}  // namespace nvx
