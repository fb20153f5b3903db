#include "movie/MovieInfoViewController.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string_view>

#include "app/ui/LabelExt.h"
#include "app/ui/TransactionInfoLabelSource.h"
#include "app/ui/TransactionInfoView.h"
#include "app/ui/ImageViewExt.h"
#include "core/text/MoneyFormat.h"
#include "movie/MovieReceipt.h"
#include "movie/MovieViewController.h"
#include "movie/MovieWebFlow.h"
#include "pay/PayMoney.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/device/Device.h"

namespace nvx {

namespace {

using platform::Json;
using platform::Strings;
using SummaryRow = TransactionInfoLabelSource;

// The current calendar year, for the accounting date of a show time written without one.
int currentYear() {
  const std::time_t now = std::chrono::system_clock::to_time_t(
      std::chrono::time_point_cast<std::chrono::system_clock::duration>(platform::clock().wallNow()));
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_year + 1900;
}

// The ticket price as the string table words it: the first "%f" conversion of "Film_Ticket_Format"
// takes the price in yuan with the conversion's width and precision (6 decimals without one, as
// printf), "%%" is a "%". The table's text never reaches printf as a format.
std::string ticketPriceText(int64_t fen) {
  const std::string format = Strings::localized("Film_Ticket_Format");
  const auto digitsAt = [&format](size_t& at) {
    int value = 0;
    while (at < format.size() && std::isdigit(static_cast<unsigned char>(format[at]))) {
      value = std::min(value * 10 + (format[at] - '0'), 64);
      ++at;
    }
    return value;
  };
  std::string out;
  bool filled = false;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%' || i + 1 == format.size()) {
      out.push_back(format[i]);
      continue;
    }
    if (format[i + 1] == '%') {
      out.push_back('%');
      ++i;
      continue;
    }
    size_t end = i + 1;
    const int width = digitsAt(end);
    int precision = 6;
    if (end < format.size() && format[end] == '.') precision = digitsAt(++end);
    if (end < format.size() && format[end] == 'l') ++end;  // "%lf" is the same conversion
    if (filled || end == format.size() || (format[end] != 'f' && format[end] != 'F')) {
      out.push_back(format[i]);
      continue;
    }
    char text[160];
    const int written = std::snprintf(text, sizeof text, "%*.*f", width, precision, static_cast<double>(fen) / 100.0);
    out.append(text, static_cast<size_t>(std::clamp(written, 0, static_cast<int>(sizeof text) - 1)));
    filled = true;
    i = end;
  }
  return out;
}

}  // namespace

std::string MovieInfoViewController::info(const char* key) const {
  return platform::json::textOnly(movieInfo_, key).value_or("");
}

std::optional<int64_t> MovieInfoViewController::amountFen() const { return PayMoney::fenFromWireText(info("amount")); }

std::string MovieInfoViewController::formTitle() const { return Strings::localized("Movie_Infomation"); }

TransactionInfoSource::Rows MovieInfoViewController::rows(bool forSwipe) const {
  TransactionInfoSource::Rows out = {SummaryRow::sourceWithLeftValue(Strings::localized("Cinema_Name"),
                                                                     info("fgml://pay?cinemaName")),
                                     SummaryRow::sourceWithLeftValue(Strings::localized("Film_Name"), info("filmName")),
                                     SummaryRow::sourceWithLeftValue(Strings::localized("Play_Time"), info("filmTime")),
                                     SummaryRow::sourceWithLeftValue(Strings::localized("Seat_Number"), info("seat"))};
  const std::optional<int64_t> fen = amountFen();
  if (forSwipe) {
    out.push_back(SummaryRow::sourceWithLeftValue(Strings::localized("Film_Swipe_Amount"), fen.value_or(0), true));
  } else {
    // A link amount that is not whole fen is no price: it is told so, never shown as 0.00 (the pay
    // button refuses it).
    out.push_back(SummaryRow::sourceWithLeftValue(Strings::localized("Film_Ticket_Price"),
                                                  fen ? ticketPriceText(*fen) : std::string(text::kUnreadableAmount)));
  }
  return out;
}

void MovieInfoViewController::viewDidLoad() {
  PaymentForm<MovieMerchantBill>::viewDidLoad();
  tableView()->setHidden(true);
  const auto& screen = platform::Device::screen().bounds;
  scrollView_ = platform::ui::ScrollView::create(view()->bounds());
  scrollView_->setContentSize({screen.width, screen.height - 64});
  view()->addSubview(scrollView_);
  auto box = TransactionInfoView::create(platform::ui::Rect{10, 10, 300, 0},
                                         TransactionInfoSource::infoWithLabelSource(rows(false), std::nullopt),
                                         platform::ui::TextAlignment::Left, false, false);
  double bottom = 10;
  if (box) {
    scrollView_->addSubview(box);
    bottom = box->frame().y + box->frame().height;
  }
  scrollView_->addSubview(
      ImageViewExt::imageViewWithFrame(platform::ui::Rect{10, bottom + 10, 33, 33}, "pay-done.png"));
  auto tips = LabelExt::lableFrame(platform::ui::Rect{47, bottom - 8, 320 - 47 - 4, 50},
                                   Strings::localized("Film_Tips2"), 16);
  scrollView_->addSubview(tips);
  nextButton()->setTitle(Strings::localized("Film_Pay"));
  scrollView_->addSubview(nextButton());
  nextButton()->setCenter({160, tips->frame().y + 25 + 50});
}

std::vector<FormCheck> MovieInfoViewController::formChecks() const {
  return {{.prompt = Strings::localized("Error_Data"), .passes = [this] { return amountFen().has_value(); }}};
}

// Runs after the reader gate: a tap without a ready reader makes no merchant bill, so that tapping
// again does not leave a second bill for the one order.
void MovieInfoViewController::sendInquiry(ReplyCallback<MovieMerchantBill> done) {
  auto finish = std::make_shared<ReplyCallback<MovieMerchantBill>>(std::move(done));
  const std::string yuan = PayMoney::yuanFromFen(amountFen().value_or(0));
  MovieOperations::createMerchantBill(movieInfo_, [finish, yuan](Reply<PayBillEntity> created) {
    if (!created.isOk()) return std::move(*finish)(created.failureAs<MovieMerchantBill>());
    PayBillEntity bill = created.data();
    MovieOperations::merchantFeeQuery(bill.billno, yuan, [finish, bill](Reply<MovieInquiry> inquired) {
      if (!inquired.isOk()) return std::move(*finish)(inquired.failureAs<MovieMerchantBill>());
      std::move(*finish)(Reply<MovieMerchantBill>::ok(MovieMerchantBill{bill, inquired.data()}));
    });
  });
}

PaymentOrder MovieInfoViewController::paymentOrder(const MovieMerchantBill& bill) {
  const int64_t fen = amountFen().value_or(0);
  const std::string yuan = PayMoney::yuanFromFen(fen);
  PaymentOrder order(MovieOperations::merchantCommit(bill.inquiry.sid, bill.bill.billno, yuan));
  order.amountFen = fen;
  order.summary = rows(true);
  order.texts = PaymentTexts{.navTitle = Strings::localized("Bill_Detail"),
                             .swipeHeader = Strings::localized("Comment_Card_Number"),
                             .cardPlaceholder = Strings::localized("DebitCardPlace"),
                             .passwordPlaceholder = Strings::localized("DebitCardPasswordPlace"),
                             .tips = std::nullopt,
                             .doneButtonTitle = Strings::localized("OkPayment_R")};
  order.traits.businessType = kBusinessType;
  // A card without a PIN may pay too: the server judges the card.
  order.traits.pin = PaymentTraits::PinRule::DebitCardOnly;
  MovieReceipt::ticket(order.traits);
  order.display = Json::object({{"filmName", info("filmName")},
                                {"filmTime", info("filmTime")},
                                {"cinemaName", info("fgml://pay?cinemaName")},
                                {"filmCount", std::to_string(MovieWebFlow::seatCount(info("seat")))},
                                {"amount", yuan}});
  order.payScreen = PaymentOrder::kSwipeScreen;
  return order;
}

void MovieInfoViewController::backButtonPressed() {
  auto alert = platform::ui::AlertView::create("", Strings::localized("Film_Tips1"), Strings::localized("Cancel"),
                                               {Strings::localized("Film_Back_OK")});
  auto weak = platform::weakSelf(this);
  alert->setOnClicked([weak](platform::ui::AlertView&, int index) {
    auto screen = weak.lock();
    if (screen && index == 1) screen->notifyNotPaid();
  });
  alert->show();
}

void MovieInfoViewController::notifyNotPaid() {
  auto weak = platform::weakSelf(this);
  MovieOperations::notifyMerchant(
      movieInfo_, MovieWebFlow::accountDate(currentYear(), info("time")), MovieWebFlow::searchMobileNumber(info("merchantURL")),
      [weak](Reply<Done> reply) {
        auto screen = weak.lock();
        if (!screen) return;
        auto navigation = screen->navigationController();
        if (reply.isOk()) {
          if (auto page = screen->movieController_.lock()) page->reloadWithRedirectUrl(false);
          if (navigation) navigation->pop(true);
        } else if (reply.isRefused() || reply.isExpired() ||
                   (reply.isOutcomeUnknown() && reply.text() != Strings::localized("NetworkConnectionFailed"))) {
          // The server answered and did not take the notification (a refusal, an expired login, an
          // answer that cannot be read): home. An expired login that no re-login took over was told
          // in its own words by the expired-login handling, so that the user knows why.
          if (navigation) navigation->popToRoot(true);
        } else {
          // Not told: the user keeps the order, or gives it up and goes home.
          auto alert = platform::ui::AlertView::create("", Strings::localized("Film_Bill_Abort_Title"),
                                                       Strings::localized("Film_Bill_Save"),
                                                       {Strings::localized("Film_Bill_Abort")});
          alert->setTag(kAbortAlertTag);
          alert->setOnClicked([weak](platform::ui::AlertView&, int index) {
            auto kept = weak.lock();
            auto stack = kept ? kept->navigationController() : nullptr;
            if (stack && index == 1) stack->popToRoot(true);
          });
          alert->show();
        }
      });
}

}  // namespace nvx
