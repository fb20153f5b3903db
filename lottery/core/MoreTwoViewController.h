// The lottery's help tab ("帮助"): a list of ten help pages, each row opening the help screen on
// its page (the server's purchase, account, top-up and prize help, then the games' play rules).
// Back leaves the lottery. MoreTableCell is the icon-and-text row of the lottery's menus.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "lottery/core/HelpsView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"

namespace nvx::lottery {

class MoreTableCell : public platform::ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "BasketBallDetailCell";

  MoreTableCell();
  static std::shared_ptr<MoreTableCell> create() { return std::make_shared<MoreTableCell>(); }

  // In place of the standard picture: (17, 12, 20, 20).
  const std::shared_ptr<platform::ui::ImageView>& iconView() const { return imageView_; }
  // (45, 2, 200, 40), black 14 pt, at most two lines.
  const std::shared_ptr<platform::ui::Label>& nameLabel() const { return nameLabel_; }
  std::string kind() const override { return "MoreTableCell"; }

 private:
  std::shared_ptr<platform::ui::ImageView> imageView_;
  std::shared_ptr<platform::ui::Label> nameLabel_;
};

class MoreTwoViewController : public platform::ui::ViewController,
                              public platform::ui::TableViewDataSource,
                              public platform::ui::TableViewDelegate,
                              public HelpOpener {
 public:
  static constexpr const char* kClassName = "MoreTwoViewController";
  static constexpr double kRowHeight = 42;

  MoreTwoViewController() = default;
  static std::shared_ptr<MoreTwoViewController> create() { return std::make_shared<MoreTwoViewController>(); }
  std::string className() const override { return kClassName; }

  void viewDidLoad() override;
  void backToNVX();
  // The help page the last tapped row asked for.
  int zero() const override { return zero_; }

  int numberOfRows(platform::ui::TableView&, int) override { return static_cast<int>(_array.size()); }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath) override;
  std::optional<double> heightForRow(platform::ui::TableView&, platform::ui::IndexPath) override { return kRowHeight; }
  void didSelectRow(platform::ui::TableView&, platform::ui::IndexPath) override;

  const std::shared_ptr<platform::ui::TableView>& tableView() const { return _tableView; }

 private:
  std::shared_ptr<platform::ui::TableView> _tableView;
  std::vector<std::string> _array;
  int zero_ = 0;
};

}  // namespace nvx::lottery
