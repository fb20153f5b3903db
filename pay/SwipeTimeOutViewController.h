// The page shown when the outcome of a card payment's commit is open: the server's gateway timed
// out, the server answered "1030", or the answer never came after the request went out. It says
// that the transaction timed out and shows the query number and the amount, so that the user can
// ask about it later; it leads only home or to the service hotline and sends nothing. The commit's
// record in the payment journal goes when the user takes 返回首页, not before.
//
// At start the same page tells of each payment the last run left in the journal: in doubt (as
// above), or made, when the server had confirmed it and its result page was never seen; a made
// payment is titled as made and never as timed out. Several such pages stand one over another,
// and 返回首页 on one shows the page under it before it leads home.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/ui/NVXViewController.h"
#include "pay/PaymentRecordPage.h"
#include "pay/ResultRows.h"
#include "platform/ui/Label.h"

namespace nvx {

class SwipeTimeOutViewController : public PaymentRecordPage<NVXViewController> {
 public:
  static constexpr const char* kClassName = "SwipeTimeOutViewController";
  static constexpr const char* kTitle = "交易超时";
  static constexpr const char* kQueryNumberLabel = ResultRows::kQueryNumberLabel;
  // The notes of a payment in doubt and of one the server confirmed, and the title of the latter
  // (string-table keys). A note names only a number the page shows: the 交易查询号, else the
  // 交易流水号 when that is the only one; a page without either (a commit that names no query
  // number, such as a phone recharge's) tells to query without naming a number.
  static constexpr const char* kOpenNoteKey = "PO_Note";
  static constexpr const char* kOpenWithoutNumberNoteKey = "PO_Note_Without_Number";
  static constexpr const char* kMadeTitleKey = "TransationSuccess";
  static constexpr const char* kMadeNoteKey = "PO_Paid_Note";
  static constexpr const char* kMadeSerialNoteKey = "PO_Paid_Serial_Note";
  static constexpr const char* kMadeWithoutNumberNoteKey = "PO_Paid_Without_Number_Note";
  static constexpr const char* kSerialNumberLabelKey = "TransationSerialNumber";

  // initWithBillNo:andAmount: (query number, amount text with two decimals); a missing value
  // shows no row.
  static std::shared_ptr<SwipeTimeOutViewController> create(std::optional<std::string> billNo,
                                                            std::optional<std::string> amount);

  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  // The payment was made (the server confirmed it): the page says so instead of the time-out.
  // Set before the page shows.
  void setPaymentMade(bool made) { paymentMade_ = made; }
  bool paymentMade() const { return paymentMade_; }
  // The payment was started in this run by another app: 返回首页 answers that app, as the
  // payment's other pages do, before it leads home. checkout: a merchant's checkout, answered with
  // the word for an open outcome (NVXCheckoutAppScheduller::kOpenOutcomeCompletes); otherwise the
  // app that opened the client, when it still waits. A page of an earlier run's payment answers
  // nobody. Set before the page shows.
  void setAnswersCaller(bool checkout) { caller_ = checkout ? Caller::Checkout : Caller::OtherApp; }
  // The page 返回首页 shows next, when it is still on the stack under this one (the page of
  // another payment the last run left behind); without one it leads home.
  void setNextPage(std::weak_ptr<platform::ui::ViewController> next) { nextPage_ = std::move(next); }

  // Lets the page's record go, answers the app that started the payment when it must, and pops to
  // the next page, else to the nearest page under this one that still tells of a payment, else to
  // the root screen (home).
  void doneButtonPressed();
  // "tel:" + the hotline; an alert when the device cannot call.
  void makePhoneCall();
  // Clear background, grey 0.408, 14 pt.
  static std::shared_ptr<platform::ui::Label> labelWithFrame(platform::ui::Rect frame, std::string_view text);

  const std::optional<std::string>& billNumber() const { return billNumber_; }
  void setBillNumber(std::optional<std::string> v) { billNumber_ = std::move(v); }
  const std::optional<std::string>& amount() const { return amount_; }
  void setAmount(std::optional<std::string> v) { amount_ = std::move(v); }
  // The serial a paid reply carried (交易流水号), shown under the query number. Set before the
  // page shows.
  const std::optional<std::string>& serialNumber() const { return serialNumber_; }
  void setSerialNumber(std::optional<std::string> v) { serialNumber_ = std::move(v); }

 private:
  enum class Caller { None, Checkout, OtherApp };
  // Answers the app that started the payment; false when there is none to answer.
  bool answerCaller();

  Caller caller_ = Caller::None;
  std::optional<std::string> billNumber_;
  std::optional<std::string> amount_;
  std::optional<std::string> serialNumber_;
  bool paymentMade_ = false;
  std::weak_ptr<platform::ui::ViewController> nextPage_;
};

}  // namespace nvx
