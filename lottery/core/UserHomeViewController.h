// The account tab ("我的彩票"): the wallet balance, a refresh that logs in to the lottery again
// (on "刷新", and on an appearance while the session asks for one), and the doors to the wallet
// top-up, the bet records, the chase plans and the service hotline. A refreshed login that the
// server refused or could not answer leaves the lottery through the host's login.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "lottery/core/LotteryReply.h"
#include "net/Reply.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"

namespace nvx::lottery {

class LoadingView;
class MStubBase;

// A row of the account: a 30 x 30 icon at (17, 5) and its title at (55, 0, 200, 40), 14 pt.
class UserHomeCell : public platform::ui::TableViewCell {
 public:
  UserHomeCell();
  const std::shared_ptr<platform::ui::ImageView>& iconView() const { return imageView_; }
  const std::shared_ptr<platform::ui::Label>& nameLabel() const { return nameLabel_; }
  std::string kind() const override { return "UserHomeCell"; }

 private:
  std::shared_ptr<platform::ui::ImageView> imageView_;
  std::shared_ptr<platform::ui::Label> nameLabel_;
};

class UserHomeViewController : public platform::ui::ViewController,
                               public platform::ui::TableViewDataSource,
                               public platform::ui::TableViewDelegate,
                               public platform::ui::AlertViewDelegate,
                               public platform::ui::ActionSheetDelegate {
 public:
  static constexpr const char* kClassName = "UserHomeViewController";
  static constexpr const char* kChaseClassName = "CatchNumViewController";
  static constexpr const char* kRefreshedText = "刷新成功";

  UserHomeViewController() = default;
  ~UserHomeViewController() override;
  static std::shared_ptr<UserHomeViewController> create() { return std::make_shared<UserHomeViewController>(); }
  std::string className() const override { return kClassName; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  // Clears the session's uid, takes its login name, password and token, and logs in again.
  void shuaxin();
  void landed();
  void backToNVX();
  bool isRefreshing() const { return stub_ != nullptr; }

  int numberOfRows(platform::ui::TableView&, int) override { return 4; }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath) override;
  std::optional<double> heightForRow(platform::ui::TableView&, platform::ui::IndexPath) override { return 40; }
  void didSelectRow(platform::ui::TableView&, platform::ui::IndexPath) override;
  void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;
  void actionSheetClickedButtonAtIndex(platform::ui::ActionSheet& sheet, int index) override;

  const std::shared_ptr<platform::ui::Label>& balanceBuyMoney() const { return balanceBuyMoney_; }
  const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<platform::ui::Button>& refreshButton() const { return refreshButton_; }
  int selected() const { return selected_; }

 private:
  void requestFinishedNew(Reply<LotteryLoginReply> reply);
  void showBalance();
  void presentInLotteryBar(const std::string& className);

  std::string userNames_, passWords_, tokenid_;
  std::shared_ptr<platform::ui::Button> refreshButton_;
  std::shared_ptr<platform::ui::Label> balanceBuyMoney_;
  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<LoadingView> loadingView_;
  std::shared_ptr<MStubBase> stub_;
  int selected_ = 0;
};

}  // namespace nvx::lottery
