// The last screen of a ticket purchase: for one show the partner's seat page, whose address the
// main API gives (interfaceLogin), in a web view. The page locks the seats the user picks and
// talks back through links of the client's own scheme (SeatPageLink): a book link carries the
// order, which is booked (bookTicketInfo), its bill queried ("M50005") and paid on the multi-pay
// screen (commit "M20013", business type 23); a cancel link gives the lock back and leaves.
//
// The road from a book link to the pay screen is the paying form's: one inquiry at a time behind
// the spinner (the booking and then the bill inquiry), its failures prompted, the order opened.
// The commit carries the page's total, the bill's own amount; the pay screen shows (and the card
// or wallet pays) the inquiry's price, which may differ from it by the bill's fee.
//
// The order page is the page whose address begins with callBackUrlStr (the seat page's address
// after its last "BackUrl=", else the whole address): titled "支付订单", and Back on exactly that
// address asks first, since the seats are locked; "确认" runs the page's cancel function, whose
// cancel link then frees the seats and leaves. Usage statistics are not uploaded while the screen
// is shown.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "movie/MovieModels.h"
#include "movie/MovieOperations.h"
#include "pay/PaymentFormViewController.h"
#include "platform/foundation/Json.h"
#include "platform/ui/WebView.h"

namespace nvx {

// A booked order and its bill as the pay screen is given them.
struct MovieTicketBill {
  PayBillEntity bill;
  SeatsInfoEntity seats;
  MovieInquiry inquiry;
  int64_t totalFen = 0;   // the page's total, the amount the commit names
};

class SelectSeatViewController : public PaymentForm<MovieTicketBill>, public platform::ui::WebViewDelegate {
 public:
  static constexpr const char* kClassName = "SelectSeatViewController";
  static constexpr const char* kOrderPageTitle = "支付订单";
  static constexpr const char* kAlertTitle = "提示";
  static constexpr int kNoSeatPageAlertTag = 8765;
  static constexpr const char* kNoSeatPageMessage = "没有获取到选座页面，请重新选择影院！";
  static constexpr int kLeaveAlertTag = 8767;
  static constexpr const char* kLeaveMessage = "您将放弃已锁定的座位！";
  static constexpr int kCancelFailedAlertTag = 8768;
  static constexpr const char* kCancelFailedMessage = "解除锁座失败，点击确认返回上一级！";
  static constexpr const char* kCancelFunction = "JsFornuvexaNativeCancelBook()";
  static constexpr const char* kPayTitle = "电影票支付";
  static constexpr int kBusinessType = 23;
  // The wait between the view's loading and the seat page's request.
  static constexpr double kLoadDelaySeconds = 0.05;

  std::string className() const override { return kClassName; }

  // Set by the creator before the screen is shown.
  void setTicketInfo(FilmTicketInfoEntity show) { ticketInfo_ = std::move(show); }
  void setCinemaInfo(CinemaInfoEntity cinema) { cinemaInfo_ = std::move(cinema); }
  const FilmTicketInfoEntity& ticketInfo() const { return ticketInfo_; }
  const CinemaInfoEntity& cinemaInfo() const { return cinemaInfo_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void backButtonPressed() override;

  // Asks the main API for the seat page and loads it.
  void loadSeatWeb();
  // The order page's address within a seat page's address.
  static std::string callBackUrlOf(const std::string& seatPageAddress);

  bool webViewShouldStartLoad(platform::ui::WebView& webView, const platform::ui::WebRequest& request,
                              platform::ui::WebNavigationType type) override;
  void webViewDidStartLoad(platform::ui::WebView& webView) override;
  void webViewDidFinishLoad(platform::ui::WebView& webView) override;
  void webViewDidFailLoad(platform::ui::WebView& webView, const platform::ui::WebError& error) override;

  const std::shared_ptr<platform::ui::WebView>& seatWeb() const { return seatWeb_; }
  const std::string& callBackUrlStr() const { return callBackUrlStr_; }

 protected:
  std::string formTitle() const override { return cinemaInfo_.cinemaName; }
  std::vector<FormSection> formSections() override { return {}; }
  std::vector<FormCheck> formChecks() const override;
  // The multi-pay screen runs the reader gate when the user pays by card.
  bool needsReaderGate() const override { return false; }
  void sendInquiry(ReplyCallback<MovieTicketBill> done) override;
  PaymentOrder paymentOrder(const MovieTicketBill& bill) override;

 private:
  struct Booking {
    std::string orderInfo;
    platform::Json seats;
  };
  void book(Booking booking);
  void cancelTicket(const std::string& lockId);
  void showSeatPageMissing();
  void pop();
  bool isOnStack() const;

  FilmTicketInfoEntity ticketInfo_;
  CinemaInfoEntity cinemaInfo_;
  std::shared_ptr<platform::ui::WebView> seatWeb_;
  std::string callBackUrlStr_;
  std::optional<Booking> booking_;
};

}  // namespace nvx
