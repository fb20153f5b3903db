// The member zone ("澜舟专区", the home box B00018): the entries of the mall's home list of type
// 2, eight a page, each a full-width picture; an entry still to come is greyed with its date and
// opens nothing. A further page is counted only once it has arrived, so a failed page is asked
// for again by the next pull.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "mall/MallHomeListViewController.h"

namespace nvx {

class VornAreaViewController : public MallHomeListViewController {
 public:
  static constexpr const char* kClassName = "VornAreaViewController";
  static constexpr int kPageType = 2;
  static constexpr const char* kAllShownText = "商品已经全部显示";
  static constexpr const char* kComingFormat = "%@ 敬请期待";

  static std::shared_ptr<VornAreaViewController> create();
  std::string className() const override { return kClassName; }

  void viewDidLoad() override;

  // Asks for the page after the last one received.
  void getMoreArea();
  void getDetail(const std::string& productId) override;

  const std::vector<HomeListEntity>& homeListArr() const { return entries_; }

  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath path) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;

 protected:
  void requestNextPage() override { getMoreArea(); }
  std::string allShownText() const override { return kAllShownText; }
  bool labelsFullPage() const override { return false; }
  bool lotteryWithTerminal() const override { return false; }
};

}  // namespace nvx
