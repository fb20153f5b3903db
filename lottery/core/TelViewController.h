// The contacts picker of the give-a-bet page: the mobile numbers of the address book (mobile-
// labelled numbers only, under the family name followed directly by the given name), each with a
// radio mark; "完成" appends the marked ones to the page's recipients, back leaves them as they
// were. Without access to the address book the list is empty and a prompt says why.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"

namespace nvx::lottery {

class MoreTwoViewController;

class TelTableCell : public platform::ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "TelTableCell";
  TelTableCell();
  const std::shared_ptr<platform::ui::ImageView>& selectImageView() const { return selectImageView_; }
  const std::shared_ptr<platform::ui::Button>& selectBtn() const { return selectBtn_; }
  const std::shared_ptr<platform::ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<platform::ui::Label>& telNumLabel() const { return telNumLabel_; }
  std::string kind() const override { return "TelTableCell"; }

 private:
  std::shared_ptr<platform::ui::ImageView> selectImageView_;
  std::shared_ptr<platform::ui::Button> selectBtn_;
  std::shared_ptr<platform::ui::Label> nameLabel_, telNumLabel_;
};

class TelViewController : public platform::ui::ViewController,
                          public platform::ui::TableViewDataSource,
                          public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kClassName = "TelViewController";
  static constexpr const char* kNoAccessText = "无法读取通讯录，请在设置中允许访问";

  TelViewController() = default;
  static std::shared_ptr<TelViewController> create() { return std::make_shared<TelViewController>(); }
  std::string className() const override { return kClassName; }

  // The page to fill; set before the view loads.
  void setMoreTwoViewController(std::shared_ptr<MoreTwoViewController> page) { moreTwoViewController_ = std::move(page); }

  void viewDidLoad() override;
  void select(int row);
  void ok();
  void back();

  int numberOfRows(platform::ui::TableView&, int) override { return static_cast<int>(telArray.size()); }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath) override;
  std::optional<double> heightForRow(platform::ui::TableView&, platform::ui::IndexPath) override { return 54; }

  std::vector<std::string> nameArray, telArray;
  std::vector<bool> selectedArray;
  const std::shared_ptr<platform::ui::TableView>& telTableView() const { return telTableView_; }

 private:
  void initData();
  void initView();
  void readAddressBook();

  std::shared_ptr<MoreTwoViewController> moreTwoViewController_;
  std::shared_ptr<platform::ui::TableView> telTableView_;
  std::vector<std::weak_ptr<platform::ui::ImageView>> selectedImageArray;
};

}  // namespace nvx::lottery
