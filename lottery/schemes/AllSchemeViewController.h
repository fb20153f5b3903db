// Every bet of a number-game scheme, one scheme row each with its background, against the issue's
// draw (the empty text when the opener has none). The bet detail and the chase plan detail open it.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace nvx::lottery::schemes {

class AllSchemeViewController : public platform::ui::ViewController,
                                public platform::ui::TableViewDataSource,
                                public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kClassName = "AllSchemeViewController";

  static std::shared_ptr<AllSchemeViewController> create() { return std::make_shared<AllSchemeViewController>(); }
  std::string className() const override { return kClassName; }

  void setSchemeArray(std::vector<std::string> bets) { schemeArray_ = std::move(bets); }
  void setLotteryId(std::string lotteryId) { lotteryId_ = std::move(lotteryId); }
  void setPlayId(std::string playId) { playId_ = std::move(playId); }
  void setWinNumber(std::string winNumber) { winNumber_ = std::move(winNumber); }
  const std::vector<std::string>& schemeArray() const { return schemeArray_; }

  void viewDidLoad() override;
  void back();

  int numberOfRows(platform::ui::TableView&, int) override { return static_cast<int>(schemeArray_.size()); }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView&, platform::ui::IndexPath path) override;

  std::shared_ptr<platform::ui::TableView> tableView() const { return tableView_; }

 private:
  std::vector<std::string> schemeArray_;
  std::string lotteryId_;
  std::string playId_;
  std::string winNumber_;
  std::shared_ptr<platform::ui::TableView> tableView_;
};

}  // namespace nvx::lottery::schemes
