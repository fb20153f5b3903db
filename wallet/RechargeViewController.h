// The wallet recharge by card: an amount within the single-recharge maximum of the user's service
// level, paid by card swipe and PIN on the pay screen (business 800003 into the user's own wallet
// account), returning to whichever screen opened it: the wallet home, the multi-pay screen or the
// lottery. Below the amount, the service's explanation page; its "nvx" links open in-app pages.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/NVXTableViewController.h"
#include "core/shell/WalletRechargeScreen.h"
#include "pay/WalletScreens.h"
#include "platform/ui/TextField.h"
#include "platform/ui/WebView.h"
#include "wallet/core/WalletModels.h"

namespace nvx {

class RechargeViewController : public NVXTableViewController,
                               public RechargeScreen,
                               public WalletRechargeScreen,
                               public platform::ui::WebViewDelegate {
 public:
  static constexpr const char* kClassName = "RechargeViewController";
  static constexpr const char* kTitle = "钱包充值";
  static constexpr const char* kOverLimit = "单笔充值超过限额";
  static constexpr const char* kEnterAmount = "请输入金额";
  static constexpr const char* kExplanationPath = "/film_ticket/czsm.jsp?platType=2";
  static constexpr const char* kLotteryAccountClass = "UserHomeViewController";
  static constexpr int kBusinessType = 30;

  static std::shared_ptr<RechargeViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  // --- who opened it ---
  void initWithPreviousController(std::weak_ptr<platform::ui::ViewController> previous) override;
  void initWithClass(std::string className) override { previousClass_ = std::move(className); }

  void backButtonPressed() override;
  // "下一步": activation, the limit, the amount, the reader gate, the pay screen.
  void nextStep();
  void getMaxLimit();
  void getmaxAndPayType(const std::string& key);
  void initSwipeViewController();
  void goToDetail(const std::string& address);
  // The recharge way at the sender's tag, as a page of its own (no control is wired to it: the ways
  // are shown through the explanation page).
  void otherPayType(int tag);

  bool webViewShouldStartLoad(platform::ui::WebView& webView, const platform::ui::WebRequest& request,
                              platform::ui::WebNavigationType type) override;

  std::optional<int> numberOfSections(platform::ui::TableView& tableView) override { return 2; }
  int numberOfRows(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& tableView,
                                                          platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForRow(platform::ui::TableView& tableView, platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForFooter(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::View> viewForFooter(platform::ui::TableView& tableView, int section) override;

  const std::shared_ptr<platform::ui::TextField>& moneyTf() const { return moneyTf_; }
  const std::shared_ptr<CMTableView>& rcTableView() const { return tableView(); }
  const std::vector<std::string>& maxArray() const { return maxArray_; }
  const std::vector<std::shared_ptr<RetListEntity>>& retArray() const { return retArray_; }

 private:
  // The field's amount in fen (0 for an empty or unreadable field).
  int64_t amountFen() const;
  // The single-recharge maximum in fen; 0 until the limit reply, and for a limit without one.
  int64_t maxFen() const;
  std::shared_ptr<RechargeViewController> me() { return std::static_pointer_cast<RechargeViewController>(self()); }

  std::shared_ptr<platform::ui::TextField> moneyTf_;
  std::shared_ptr<platform::ui::WebView> tipWebView_;
  std::vector<std::string> maxArray_;
  std::optional<GetParamterEntity> paramEntity_;
  std::vector<std::shared_ptr<RetListEntity>> retArray_;
  std::string previousClass_;
  std::weak_ptr<platform::ui::ViewController> previousController_;
};

}  // namespace nvx
