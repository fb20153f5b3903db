// The order summary of the partner's pay link (the older web flow): the cinema, film, time, seats
// and price of the link's merchant order, and the pay button. Paying takes the form's road: the
// reader gate, then behind the spinner the merchant bill ("createBill") and its fee query
// ("M50005"), then the swipe screen with the commit "M20013" (business type 23). The amount comes
// in fen: the bill and the notification carry it as it came, the fee query and the commit in yuan.
// Leaving without paying asks first, then tells the main server the order was not paid and sends
// the partner's site back to its return address.
#pragma once
#include <memory>
#include <string>

#include "movie/MovieModels.h"
#include "movie/MovieOperations.h"
#include "pay/PaymentFormViewController.h"
#include "platform/foundation/Json.h"
#include "platform/ui/ScrollView.h"

namespace nvx {

class MovieViewController;

// A merchant order's bill as the swipe screen is given it.
struct MovieMerchantBill {
  PayBillEntity bill;
  MovieInquiry inquiry;
};

class MovieInfoViewController : public PaymentForm<MovieMerchantBill> {
 public:
  static constexpr const char* kClassName = "MovieInfoViewController";
  static constexpr int kAbortAlertTag = 98633;
  static constexpr int kBusinessType = 23;

  explicit MovieInfoViewController(platform::Json movieInfo) : movieInfo_(std::move(movieInfo)) {}
  std::string className() const override { return kClassName; }
  void setMovieController(std::weak_ptr<MovieViewController> page) { movieController_ = std::move(page); }

  void viewDidLoad() override;
  void backButtonPressed() override;

  // The link's amount in fen; nothing when it is not whole fen.
  std::optional<int64_t> amountFen() const;
  const platform::Json& movieInfo() const { return movieInfo_; }

 protected:
  std::string formTitle() const override;
  std::vector<FormSection> formSections() override { return {}; }
  std::vector<FormCheck> formChecks() const override;
  void sendInquiry(ReplyCallback<MovieMerchantBill> done) override;
  PaymentOrder paymentOrder(const MovieMerchantBill& bill) override;

 private:
  std::string info(const char* key) const;
  // The summary's rows; the last is the price (ticket price, or the amount to swipe in red).
  TransactionInfoSource::Rows rows(bool forSwipe) const;
  void notifyNotPaid();

  platform::Json movieInfo_;
  std::weak_ptr<MovieViewController> movieController_;
  std::shared_ptr<platform::ui::ScrollView> scrollView_;  // the page's content
};

}  // namespace nvx
