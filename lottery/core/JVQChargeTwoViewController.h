// The lottery top-up form ("账户充值"), opened from the top-up menu's first two rows: an amount in
// whole yuan sent as a top-up order through the pay service (1208), the top-up notice of the main
// API in a reminder box, and the hotline. The menu's choice is the form's mode; the phone-card
// modes (2 to 4) have no controls and send nothing.
//
// Money: while an order is under way a second tap only counts the step "JVQ001_10". An order whose
// outcome cannot be judged shows only the pending page, pointing to the records, and the form
// stays locked so that the same order is not sent again from here.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "lottery/core/LotteryOperations.h"
#include "lottery/core/LotteryReply.h"
#include "net/Reply.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"

namespace nvx::lottery {

class ChargeViewController;
class LoadingView;
class MStubBase;

class JVQChargeTwoViewController : public platform::ui::ViewController,
                                   public platform::ui::WebViewDelegate,
                                   public platform::ui::TextFieldDelegate,
                                   public platform::ui::ActionSheetDelegate {
 public:
  static constexpr const char* kClassName = "JVQChargeTwoViewController";

  JVQChargeTwoViewController() = default;
  ~JVQChargeTwoViewController() override;
  static std::shared_ptr<JVQChargeTwoViewController> create() { return std::make_shared<JVQChargeTwoViewController>(); }
  std::string className() const override { return kClassName; }

  void set_chargeViewController(std::weak_ptr<ChargeViewController> menu) { chargeViewController_ = std::move(menu); }
  // The menu's row that opened the form (0 without a menu).
  int mode() const;

  void viewDidLoad() override;
  void submit();
  void cancelOne();
  void telAction();

  bool webViewShouldStartLoad(platform::ui::WebView&, const platform::ui::WebRequest& request,
                              platform::ui::WebNavigationType type) override;
  void webViewDidStartLoad(platform::ui::WebView&) override;
  void webViewDidFinishLoad(platform::ui::WebView&) override;
  void webViewDidFailLoad(platform::ui::WebView&, const platform::ui::WebError&) override;
  std::optional<bool> shouldReturn(platform::ui::TextField& field) override;
  void actionSheetClickedButtonAtIndex(platform::ui::ActionSheet& sheet, int index) override;

  // The phone-card top-up (modes 2 to 4), which no control of the form reaches: the order of a
  // card type ("移动全国卡", ...) and amount text ("50元"), the carrier by the screen's title
  // (1 "中国移动充值卡充值", 2 "中国联通充值卡充值", else 3), and the answer's texts.
  LotteryOperations::PhoneCardTopUp makeData(const std::string& cardType, const std::string& amountText,
                                             const std::string& number, const std::string& password) const;
  static int cardCode(int mode, const std::string& cardType, const std::string& amountText);
  static std::string cardAmount(const std::string& amountText);
  static std::string phoneCardResultText(int result);

  // Whole yuan as digits only, at most nine of them; "0" is one.
  static bool isWholeAmount(const std::string& text);

  bool zfbRunning() const { return zfbRunning_; }
  const std::string& orderNo() const { return orderNo_; }
  const std::shared_ptr<platform::ui::TextField>& moneyField() const { return z_moneyTF_; }
  const std::shared_ptr<platform::ui::WebView>& remindPage() const { return remindStr_; }
  bool loadingShown() const { return loadingView_ != nullptr; }

 private:
  void send();
  void requestFinishedNew(Reply<LotteryPayServiceTopUp> reply);
  void removeLoading();

  std::weak_ptr<ChargeViewController> chargeViewController_;
  bool zfbRunning_ = false;
  std::string orderNo_;
  std::shared_ptr<MStubBase> stub_;
  std::shared_ptr<LoadingView> loadingView_;
  std::shared_ptr<platform::ui::ScrollView> scrollView_;
  std::shared_ptr<platform::ui::TextField> z_moneyTF_;
  std::shared_ptr<platform::ui::WebView> remindStr_;
};

// Shown when a top-up order went out and its outcome is unknown.
class TopUpPendingController : public platform::ui::ViewController {
 public:
  static constexpr const char* kClassName = "TopUpPendingController";
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
};

}  // namespace nvx::lottery
