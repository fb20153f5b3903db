// The withdrawal form ("立即提款"): the withdrawable amount, the amount in whole yuan, the bank and
// the card. The withdrawable amount is the account's now: with a lottery session the form logs in
// anew when it opens ("加载中..." over it, "提交" waiting) and shows and checks the amount that
// login answers, not the one of the session's last login, which a withdrawal or an order since
// has made stale; a login that fails says so and leaves the last amount known. A card the identity
// step's verification named (more than 9 characters) and its bank (more than 3) are shown fixed,
// the card masked; otherwise the user picks a bank from the main API's list and types the card
// twice. "提交" checks in order: an amount, above 0, the fee reserve, then the card for
// every amount, then a bank code from the list (a bound bank the list does not hold is refused
// with "请选择银行", never sent as an unknown code); then 1206 goes with the back button off.
// A known result shows its text (1: the refresh flag set, back to the first screen); a withdrawal
// whose outcome is unknown opens only the pending page, which points to the records: it is never
// shown as failed, and nothing is resent.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lottery/core/LotteryAccountOperations.h"
#include "lottery/core/LotteryReply.h"
#include "lottery/core/LotteryWithdrawal.h"
#include "net/Reply.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"

namespace nvx::lottery {

class AccountGetMoneyTwoController;
class LoadingView;
class MStubBase;

class AccountGetMoneyThreeController : public platform::ui::ViewController,
                                       public platform::ui::TextFieldDelegate,
                                       public platform::ui::AlertViewDelegate,
                                       public platform::ui::PickerViewDataSource,
                                       public platform::ui::PickerViewDelegate,
                                       public platform::ui::WebViewDelegate,
                                       public platform::ui::ActionSheetDelegate {
 public:
  static constexpr const char* kClassName = "AccountGetMoneyThreeController";
  static constexpr int kWithdrawnAlertTag = 31;

  explicit AccountGetMoneyThreeController(std::shared_ptr<AccountGetMoneyTwoController> agt2c);
  ~AccountGetMoneyThreeController() override;
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  // Loads the form notice (B00013_1), then the bank list.
  void send();
  // Asks the lottery server for the account's figures now (a login, as the account tab refreshes).
  void refreshAccount();
  void banklist();
  void bankPopPicker();
  void bankCancel();
  void bankChoice();
  void submit();
  void cancelOne();
  void shouKebord();
  // The hotline button: the sheet "是否拨打电话"; its call button dials the service hotline.
  void telAction();
  void actionSheetClickedButtonAtIndex(platform::ui::ActionSheet&, int index) override;

  std::optional<bool> shouldReturn(platform::ui::TextField& field) override;
  void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;
  int numberOfComponents(platform::ui::PickerView&) override { return 1; }
  int numberOfRows(platform::ui::PickerView&, int) override { return static_cast<int>(banks_.size()); }
  std::optional<std::string> titleForRow(platform::ui::PickerView&, int row, int) override;
  void didSelectRow(platform::ui::PickerView&, int row, int) override { pickerRow_ = row; }

  const std::shared_ptr<platform::ui::TextField>& amountField() const { return amountField_; }
  const std::shared_ptr<platform::ui::TextField>& cardField() const { return cardField_; }
  const std::shared_ptr<platform::ui::TextField>& repeatField() const { return repeatField_; }
  const std::shared_ptr<platform::ui::Button>& bankButton() const { return bankButton_; }
  const std::shared_ptr<platform::ui::PickerView>& picker() const { return picker_; }
  const std::shared_ptr<platform::ui::WebView>& noticeView() const { return noticeView_; }
  const std::shared_ptr<platform::ui::Label>& withdrawableLabel() const { return withdrawableLabel_; }

  // A link tapped in the notice opens in the browser.
  bool webViewShouldStartLoad(platform::ui::WebView&, const platform::ui::WebRequest& request,
                              platform::ui::WebNavigationType type) override;
  // While the notice loads, "加载中..." covers the form, until the load ends or fails.
  void webViewDidStartLoad(platform::ui::WebView&) override;
  void webViewDidFinishLoad(platform::ui::WebView&) override { removeNoticeLoading(); }
  void webViewDidFailLoad(platform::ui::WebView&, const platform::ui::WebError&) override { removeNoticeLoading(); }

 private:
  bool boundBank() const;
  bool boundCard() const;
  std::optional<LotteryWithdrawal> checkedWithdrawal();
  void requestFinishedNew(Reply<LotteryWithdrawalResult> reply);
  void accountArrived(Reply<LotteryLoginReply> reply);
  void showWithdrawable();
  // The back button, off while the withdrawal waits for its reply.
  void setBackEnabled(bool on);
  void removeNoticeLoading();
  // The bank panel slides over 0.3 s: up from the bottom edge, or down and out of sight.
  void slideBankPanel(bool up);

  std::shared_ptr<AccountGetMoneyTwoController> agt2c_;
  std::vector<LotteryBank> banks_;
  std::string bankStr_;  // the chosen code
  int pickerRow_ = 0;
  std::shared_ptr<platform::ui::TextField> amountField_;
  std::shared_ptr<platform::ui::TextField> cardField_;
  std::shared_ptr<platform::ui::TextField> repeatField_;
  std::shared_ptr<platform::ui::Button> bankButton_;
  std::shared_ptr<platform::ui::View> pickerPanel_;
  std::shared_ptr<platform::ui::PickerView> picker_;
  std::shared_ptr<platform::ui::WebView> noticeView_;
  std::shared_ptr<platform::ui::Label> withdrawableLabel_;
  std::shared_ptr<LoadingView> loadingView_;
  std::shared_ptr<LoadingView> noticeLoading_;
  std::shared_ptr<LoadingView> accountLoading_;
  std::shared_ptr<MStubBase> stub_;
  // The login that fetches the account's figures, while it runs.
  std::shared_ptr<MStubBase> accountStub_;
};

// Shown for a withdrawal whose outcome is unknown: the request may have been booked, so the user
// is sent to the withdrawal records instead of being told it failed.
class WithdrawalPendingController : public platform::ui::ViewController {
 public:
  static constexpr const char* kClassName = "WithdrawalPendingController";
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;
};

}  // namespace nvx::lottery
