// The shared pay-by-card screen. A business hands it a PaymentOrder (order.open): the prepared
// commit, the summary, the texts and the business's traits. A screen derived from it for a
// business that reads cards for its own requests sets its prepared request itself. The screen starts the reader through the reader hub, follows the reader's events in
// its card-status row, keeps the encrypted tracks and the random number of a good swipe, takes the
// PIN on its own keypad and, on Done, sends the stored request with the card fields and the PIN
// block; the reply leads to the receipt, the failure page, the time-out page or an alert.
//
// Money rules: a commit whose outcome is open (time-out, a lost connection after sending, an HTTP
// error status, a reply that is not the envelope or whose data cannot be read, "1030") shows only
// the time-out page: never the failure page, and the screen never sends the commit again by itself. Only a commit that never left (no connection made) shows the network
// failure text. A second Done while a commit is under way is ignored.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/BusinessTypeScreen.h"
#include "app/ui/CustomTableView.h"
#include "app/ui/NVXKeyboardView.h"
#include "app/ui/NVXViewController.h"
#include "app/ui/SwipeAnimationView.h"
#include "app/ui/TransactionInfoSource.h"
#include "pay/CardPayScreen.h"
#include "pay/CardSwipeStatusView.h"
#include "pay/PayOperations.h"
#include "pay/PaymentOrder.h"
#include "pay/SwipeCommon.h"
#include "platform/foundation/Json.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace reader {
class DHSwiperController;
}

class SwipeViewController;

// Told of a successful payment with the item the screen was given (group collections).
class SwipeViewDelegate {
 public:
  virtual ~SwipeViewDelegate() = default;
  virtual void swipeView(SwipeViewController& view, const std::shared_ptr<void>& entry) = 0;
};

class SwipeViewController : public CardPayScreen<NVXViewController>,
                            public BusinessTypeScreen,
                            public platform::ui::TableViewDataSource,
                            public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kClassName = "SwipeViewController";
  static constexpr const char* kSucceedNotification = swipe::kSucceedNotification;
  static constexpr const char* kBusinessTypeKey = swipe::kBusinessTypeKey;
  static constexpr const char* kWaitingDevice = swipe::kWaitingDevice;
  static constexpr const char* kSwipeFirst = swipe::kSwipeFirst;
  static constexpr const char* kWrongPin = "请输入正确的密码";
  static constexpr const char* kSwipeTimeout = swipe::kSwipeTimeout;
  static constexpr const char* kInterruptedText = "已中断";
  static constexpr const char* kUnknownDevice = swipe::kUnknownDevice;
  static constexpr const char* kSwipeAgain = "请重新刷卡";
  static constexpr const char* kLoginRenewed = swipe::kLoginRenewed;
  static constexpr const char* kLargeAmountText = swipe::kLargeAmountText;

  SwipeViewController() : CardPayScreen(140) {}
  static std::shared_ptr<SwipeViewController> create();
  std::string className() const override { return kClassName; }

  // --- configuration, once before the screen shows (customizeSwipeViewWithNavTitle...: the card part) ---
  int businessType() const override { return traits_.businessType; }

  // --- life cycle ---
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // --- the flow ---
  // The Done rule: a swipe first, the business's PIN rule, then the order's fee inquiry (when it
  // has one) or the commit. A business that sends its own requests checks its form first and then calls this.
  virtual void doneButtonPressed();
  // Checks the terminal's PIN key and sends the commit; a business that sends its own requests
  // replaces it.
  virtual void submit();
  void cancelButtonPressed() override;
  void bigPayOpen();
  void showTip();
  void handleWalletTransferCardNumLimit();
  void handleTransferPerLimit();

  // --- clearing ---
  void stopSwipeAndClearup();
  void clearInfo();
  void clearTfandMsf();
  void clearAndRePrepareStatus();

  // --- reader events ---
  void onDevicePlugged() override;
  void onDeviceUnplugged() override;
  void onWaitingForDevice() override;
  void onGetKsnCompleted(const std::string& ksn) override;

  // --- views' delegates ---
  void alertViewDidDismissWithButtonIndex(platform::ui::AlertView& alert, int index) override;

  // --- table ---
  int numberOfRows(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& table, int section) override;

  // --- data of the payment (the order's: the card part) ---
  const std::shared_ptr<void>& entry() const { return entry_; }
  void setEntry(std::shared_ptr<void> entry) { entry_ = std::move(entry); }
  std::shared_ptr<SwipeViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<SwipeViewDelegate> d) { delegate_ = std::move(d); }
  void setTrack(std::string t) { track_ = std::move(t); }
  void setRandomNumber(std::string r) { randomNumber_ = std::move(r); }

  // --- what the screen shows and holds ---
  const std::optional<std::string>& navTitle() const { return texts_.navTitle; }
  const std::optional<std::string>& cardPlaceholder() const { return texts_.cardPlaceholder; }
  const std::optional<std::string>& passwordPlaceholder() const { return texts_.passwordPlaceholder; }
  const std::optional<std::string>& doneButtonTitle() const { return texts_.doneButtonTitle; }
  const std::shared_ptr<platform::ui::Label>& commentLabel() const { return texts_.commentLabel; }
  const std::shared_ptr<platform::ui::Button>& doneButton() const { return doneButton_; }
  const std::shared_ptr<platform::ui::Button>& cancel() const { return cancel_; }

 protected:
  // The card fields of the swipe; nothing when a six-digit PIN cannot be enciphered (no PIN key).
  std::optional<CardFields> cardFields() const;
  // The reader alert (key "SwipeNotRead", tag 202) with this screen as its delegate.
  void showReaderAlert();
  // The request Done sends with the card's fields, for a screen that prepares its own (the texts
  // and the summary stay as the screen set them).
  void setPreparedCommit(MainApiRequest request);

 private:
  std::shared_ptr<SwipeViewController> selfSwipe() {
    return platform::sharedSelf(this);
  }
  void hideProgress() override { stopSwipeAndClearup(); }
  // Starts the reader when one is present and idle; else the reader alert or the prompt.
  void startReaderIfPresent();
  // The commit path's hooks (pay/CardPayScreen.h).
  void commitAfterFee(bool) override { submit(); }
  void cardLimitRefused() override { handleWalletTransferCardNumLimit(); }
  std::function<void()> perLimitWay() override;
  void afterPaid() override;

  std::shared_ptr<void> entry_;
  std::weak_ptr<SwipeViewDelegate> delegate_;
  // views
  std::shared_ptr<platform::ui::View> infoView_;
  std::shared_ptr<platform::ui::Button> doneButton_;
  std::shared_ptr<platform::ui::Button> cancel_;
};

}  // namespace nvx
