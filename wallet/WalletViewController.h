// The wallet page of the home screen: the login name, the balance and the red-packet count, and
// the ways to recharge, transfer, withdraw, see the red packets, the coupons and the records.
// Every entry is behind the login gate and, for money movements, the activation gate; when the
// login or the activation screen finishes, the entry resumes by its tag.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "app/ui/NVXViewController.h"
#include "app/ui/WalletPage.h"
#include "core/shell/LoginScreen.h"
#include "net/Reply.h"
#include "pay/WalletScreens.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "wallet/core/WalletModels.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

class WalletViewController : public NVXViewController,
                             public WalletPage,
                             public LoginViewControllerDelegate,
                             public ActivationWalletDelegate,
                             public platform::ui::TableViewDataSource,
                             public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kClassName = WalletPage::kClassName;
  static constexpr const char* kLoginPrompt = "登录查看账户信息";

  static std::shared_ptr<WalletViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // --- WalletPage ---
  void getRequest() override;
  void clearRedPager() override;
  void setDelegate(std::weak_ptr<WalletViewControllerDelegate> delegate) override { delegate_ = std::move(delegate); }
  std::shared_ptr<WalletViewControllerDelegate> delegate() const { return delegate_.lock(); }

  void gotoViewOfBoxTitle(const std::string& boxTitle) override;
  void popToView(const std::string& tag) override;

  // --- the entries ---
  void getRecharge();
  void getTransferMoney();
  void getCash();
  void getWalletRequest(const std::string& tag);
  void getRedPageRequest();
  void toRedPageView();
  void getCouponView();
  void paymentState();
  void backHomeView();
  // Pushes the activation with the tag.
  void toActivation(const std::string& tag);
  // True with a user logged in; otherwise the login screen with the tag, and false.
  bool isLogin(const std::string& tag);

  int numberOfRows(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& tableView,
                                                          platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForRow(platform::ui::TableView& tableView, platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& tableView, platform::ui::IndexPath indexPath) override;

  const std::optional<WalletInfo>& walletInfo() const { return walletInfo_; }
  const std::optional<RedPagerEntity>& redPager() const { return redPager_; }
  const std::shared_ptr<platform::ui::Label>& amountLb() const { return amountLb_; }
  const std::shared_ptr<platform::ui::Label>& redPageLb() const { return redPageLb_; }
  // The red-packet count is asked and its reply not handled yet.
  bool isLoadingRedPackets() const { return redPageActivityView_ && redPageActivityView_->isAnimating(); }
  bool isLoadingBalance() const { return activityView_ && activityView_->isAnimating(); }

 private:
  // The prompt of a failed reply (an expired login is the request layer's).
  template <class T>
  static void handleNetError(const Reply<T>& reply);
  // The wallet information of the login it was asked for, and the user's balance from it.
  void keepWalletInfo(WalletInfo info, std::string owner);
  void keepRedPager(RedPagerEntity packets, std::string owner);
  void push(std::shared_ptr<platform::ui::ViewController> screen);
  void pushLogin(const std::string& tag);
  void openTransfer(const std::string& tag);
  void reload();
  std::shared_ptr<WalletViewController> me() { return platform::sharedSelf(this); }

  std::weak_ptr<WalletViewControllerDelegate> delegate_;
  std::shared_ptr<platform::ui::TableView> walletTabelView_;
  std::shared_ptr<platform::ui::TableView> secondTable_;
  std::optional<WalletInfo> walletInfo_;
  // The login walletInfo_ was asked for: another user's is never theirs.
  std::string walletInfoOwner_;
  std::optional<RedPagerEntity> redPager_;
  std::string redPagerOwner_;
  std::shared_ptr<platform::ui::Label> amountLb_;
  std::shared_ptr<platform::ui::Label> redPageLb_;
  std::shared_ptr<platform::ui::Label> loginNameLb_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> activityView_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> redPageActivityView_;
  std::shared_ptr<platform::ui::View> psView_;
  std::shared_ptr<platform::ui::View> subpsView_;
};

}  // namespace nvx
