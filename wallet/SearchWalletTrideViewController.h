// The date filter of the wallet's records: the trade-history filter with its two date rows only,
// no trade-type list (the type is fixed to "0000") and a search button of its own.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "records/SearchTradingQueryViewController.h"

namespace nvx {

class SearchWalletTrideViewController : public SearchTradingQueryViewController {
 public:
  static constexpr const char* kClassName = "SearchWalletTrideViewController";
  static constexpr const char* kAllTypesCode = "0000";

  static std::shared_ptr<SearchWalletTrideViewController> create();
  std::string className() const override { return kClassName; }

  void viewDidLoad() override;
  // The base's confirm button is not made: this screen has its own.
  void addNextButton(platform::ui::Point center) override;
  using SearchTradingQueryViewController::addNextButton;
  std::optional<int> numberOfSections(platform::ui::TableView& tableView) override;
  // No trade types to fetch.
  void requestGetTradingTypeList() override;

  const std::shared_ptr<platform::ui::Button>& searchButton() const { return searchButton_; }

 private:
  std::shared_ptr<platform::ui::Button> searchButton_;
};

}  // namespace nvx
