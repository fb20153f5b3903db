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

#include "app/ui/BusinessFormViewController.h"
#include "core/shell/WalletRechargeScreen.h"
#include "pay/WalletScreens.h"
#include "platform/ui/TextField.h"
#include "platform/ui/WebView.h"
#include "wallet/core/WalletModels.h"

namespace nvx {

// A form on the typed road: the checks (an inactive wallet opens its activation), the reader gate,
// the wallet's account number as the inquiry (asked only when the session lacks it) and the order.
class RechargeViewController : public InquiryForm<WalletInfo>,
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
  // "下一步": the form's road (activation, the limit, the amount, the reader gate, the wallet's
  // account, the pay screen).
  void nextStep() { theNextStep(); }
  void getMaxLimit();
  void getmaxAndPayType(const std::string& key);
  void initSwipeViewController();
  void goToDetail(const std::string& address);
  // The recharge way at the sender's tag, as a page of its own (no control is wired to it: the ways
  // are shown through the explanation page).
  void otherPayType(int tag);

  bool webViewShouldStartLoad(platform::ui::WebView& webView, const platform::ui::WebRequest& request,
                              platform::ui::WebNavigationType type) override;

  const std::shared_ptr<platform::ui::TextField>& moneyTf() const { return money_->textField(); }
  const std::vector<std::string>& maxArray() const { return maxArray_; }
  const std::vector<std::shared_ptr<RetListEntity>>& retArray() const { return retArray_; }

 protected:
  std::string formTitle() const override { return kTitle; }
  std::vector<FormSection> formSections() override;
  std::vector<FormCheck> formChecks() const override;
  // The wallet's account number: the session's, or the wallet's own reply for a wallet activated
  // since the login.
  void sendInquiry(ReplyCallback<WalletInfo> done) override;
  void handOff(const WalletInfo& wallet) override { initSwipeViewController(); }

 private:
  // The field's amount in fen (0 for an empty or unreadable field).
  int64_t amountFen() const;
  // The single-recharge maximum in fen; 0 until the limit reply, and for a limit without one.
  int64_t maxFen() const;
  void openActivation() const;

  std::shared_ptr<FormField> money_;
  std::shared_ptr<platform::ui::View> limitFooter_;
  std::shared_ptr<platform::ui::Label> limitNote_;
  std::shared_ptr<platform::ui::View> nextFooter_;
  std::shared_ptr<platform::ui::WebView> tipWebView_;
  std::vector<std::string> maxArray_;
  std::optional<GetParamterEntity> paramEntity_;
  std::vector<std::shared_ptr<RetListEntity>> retArray_;
  std::string previousClass_;
  std::weak_ptr<platform::ui::ViewController> previousController_;
};

}  // namespace nvx
