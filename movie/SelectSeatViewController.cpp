#include "movie/SelectSeatViewController.h"

#include <algorithm>
#include <cstdlib>

#include "app/ui/HudExt.h"
#include "app/ui/TransactionInfoLabelSource.h"
#include "movie/SeatPageLink.h"
#include "net/DataStatistics.h"
#include "pay/PayMoney.h"
#include "movie/MovieReceipt.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"

namespace nvx {

namespace {

using platform::Json;
using platform::Strings;
using SeatScreen = SelectSeatViewController;

constexpr std::string_view kBackUrlMarker = "BackUrl=";

// A money text of the partner's page ("70", "70.00", "1,070.5") in fen; nothing for anything else.
std::optional<int64_t> seatPageFen(std::string text) {
  std::erase(text, ',');
  return PayMoney::fenFromYuanText(text);
}

}  // namespace

std::string SelectSeatViewController::callBackUrlOf(const std::string& seatPageAddress) {
  const size_t at = seatPageAddress.rfind(kBackUrlMarker);
  if (at == std::string::npos) return seatPageAddress;
  return seatPageAddress.substr(at + kBackUrlMarker.size());
}

void SelectSeatViewController::viewDidLoad() {
  PaymentForm<MovieTicketBill>::viewDidLoad();
  // The partner's page is the whole screen: the form's table and Next are not used.
  tableView()->setHidden(true);
  nextButton()->setHidden(true);
  seatWeb_ = platform::ui::WebView::create(view()->bounds());
  seatWeb_->setOpaque(false);
  seatWeb_->setBackgroundColor(platform::ui::Color::clear());
  seatWeb_->setScalesPageToFit(true);
  seatWeb_->setDataDetectorTypes(platform::ui::WebDataDetector::None);
  auto self = platform::sharedSelf(this);
  seatWeb_->setDelegate(std::weak_ptr<platform::ui::WebViewDelegate>(self));
  view()->addSubview(seatWeb_);

  std::weak_ptr<SeatScreen> weak = self;
  platform::dispatchAfter(platform::secs(kLoadDelaySeconds), [weak] {
    if (auto screen = weak.lock()) screen->loadSeatWeb();
  });
}

void SelectSeatViewController::viewWillAppear(bool animated) {
  PaymentForm<MovieTicketBill>::viewWillAppear(animated);
  DataStatistics::sharedDataStatistics().setIsPauseUpload(true);
}

void SelectSeatViewController::viewWillDisappear(bool animated) {
  PaymentForm<MovieTicketBill>::viewWillDisappear(animated);
  DataStatistics::sharedDataStatistics().setIsPauseUpload(false);
  HudExt::hide();
}

void SelectSeatViewController::loadSeatWeb() {
  auto weak = platform::weakSelf(this);
  MovieOperations::interfaceLogin(ticketInfo_, [weak](Reply<std::string> reply) {
    auto screen = weak.lock();
    // A screen the user has left (popped, perhaps not yet released) hears nothing of it.
    if (!screen || !screen->isOnStack()) return;
    if (!reply.isOk()) return screen->showSeatPageMissing();
    screen->callBackUrlStr_ = callBackUrlOf(reply.data());
    screen->seatWeb_->loadRequest(platform::ui::WebRequest{reply.data()});
  });
}

void SelectSeatViewController::showSeatPageMissing() {
  HudExt::hide();
  auto alert = platform::ui::AlertView::create(kAlertTitle, kNoSeatPageMessage, std::string("确认"));
  alert->setTag(kNoSeatPageAlertTag);
  auto weak = platform::weakSelf(this);
  alert->setOnClicked([weak](platform::ui::AlertView&, int) {
    if (auto screen = weak.lock()) screen->pop();
  });
  alert->show();
}

bool SelectSeatViewController::isOnStack() const {
  auto navigation = navigationController();
  if (!navigation) return false;
  const auto& stack = navigation->stack();
  return std::any_of(stack.begin(), stack.end(), [this](const auto& screen) { return screen.get() == this; });
}

void SelectSeatViewController::pop() {
  if (auto navigation = navigationController()) navigation->pop(true);
}

// --- the page's links ---

bool SelectSeatViewController::webViewShouldStartLoad(platform::ui::WebView&, const platform::ui::WebRequest& request,
                                                      platform::ui::WebNavigationType) {
  SeatPageLink link = SeatPageLink::read(request.url);
  switch (link.kind) {
    case SeatPageLink::Kind::Load: {
      const bool orderPage = !callBackUrlStr_.empty() && request.url.starts_with(callBackUrlStr_);
      setTitle(orderPage ? std::string(kOrderPageTitle) : cinemaInfo_.cinemaName);
      return true;
    }
    case SeatPageLink::Kind::Ignore:
      break;
    case SeatPageLink::Kind::Book:
      book(Booking{std::move(link.orderInfo), std::move(link.seats)});
      break;
    case SeatPageLink::Kind::Cancel:
      cancelTicket(link.lockId);
      break;
  }
  return false;
}

void SelectSeatViewController::webViewDidStartLoad(platform::ui::WebView&) { HudExt::show(); }
void SelectSeatViewController::webViewDidFinishLoad(platform::ui::WebView&) { HudExt::hide(); }
void SelectSeatViewController::webViewDidFailLoad(platform::ui::WebView&, const platform::ui::WebError&) {
  HudExt::hide();
}

// --- booking and paying ---

void SelectSeatViewController::book(Booking booking) {
  // One order at a time: a second book link while the first is on its way changes nothing.
  if (isInquiryRunning()) return;
  booking_ = std::move(booking);
  theNextStep();
}

std::vector<FormCheck> SelectSeatViewController::formChecks() const {
  return {{.prompt = Strings::localized("Movie_Order_Missing"), .passes = [this] { return booking_.has_value(); }}};
}

void SelectSeatViewController::sendInquiry(ReplyCallback<MovieTicketBill> done) {
  auto finish = std::make_shared<ReplyCallback<MovieTicketBill>>(std::move(done));
  const Booking booking = *booking_;
  MovieOperations::bookTicketInfoWithOrderInfo(booking.orderInfo, [finish, booking](Reply<PayBillEntity> booked) {
    if (!booked.isOk()) return std::move(*finish)(booked.failureAs<MovieTicketBill>());
    MovieTicketBill bill{.bill = booked.data(), .seats = SeatsInfoEntity::initWithJson(booking.seats)};
    const auto total = seatPageFen(bill.seats.totalPrice);
    if (!total || *total <= 0) {
      return std::move(*finish)(Reply<MovieTicketBill>::refused({}, Strings::localized("Movie_Total_Unreadable")));
    }
    bill.totalFen = *total;
    MovieOperations::queryBill(bill.bill.billno, PayMoney::yuanFromFen(*total),
                               [finish, bill](Reply<MovieInquiry> inquired) mutable {
                                 if (!inquired.isOk()) return std::move(*finish)(inquired.failureAs<MovieTicketBill>());
                                 bill.inquiry = std::move(inquired).data();
                                 std::move(*finish)(Reply<MovieTicketBill>::ok(std::move(bill)));
                               });
  });
}

PaymentOrder SelectSeatViewController::paymentOrder(const MovieTicketBill& bill) {
  const SeatsInfoEntity& seats = bill.seats;
  const int64_t priceFen = bill.inquiry.priceFen;
  // The commit names the order's total, the bill's own amount; the card and the wallet pay the
  // server's price, which may hold a fee beside it (the red row shows it).
  PaymentOrder order(MovieOperations::billCommit(bill.inquiry.sid, bill.bill.billno, PayMoney::yuanFromFen(bill.totalFen),
                                                 seats.userMobile));
  order.amountFen = priceFen;
  using Row = TransactionInfoLabelSource;
  order.summary = {Row::sourceWithLeftValue("影院名称", seats.cinemaName),
                   Row::sourceWithLeftValue("影片", seats.filmName),
                   Row::sourceWithLeftValue("场次", seats.showDateTime),
                   Row::sourceWithLeftValue(Strings::localized("MobileNumber"), seats.userMobile),
                   Row::sourceWithLeftValue("购票数量", seats.ticketsNum + "张"),
                   Row::sourceWithLeftValue("总价", bill.totalFen),
                   Row::sourceWithLeftValue(Strings::localized("PayCardAmount"), priceFen, true)};
  order.texts = PaymentTexts::card(std::nullopt, /*debitCard=*/true, std::nullopt, std::string(kPayTitle));
  order.traits.businessType = kBusinessType;
  // A card without a PIN may pay too: the server judges the card.
  order.traits.pin = PaymentTraits::PinRule::DebitCardOnly;
  MovieReceipt::ticket(order.traits);
  // The wallet pays too, with the red packets of the ticket's partner.
  const bool partnerOne = std::atoi(seats.channel.c_str()) == 1;
  order.traits.wallet = PaymentTraits::WalletOffer{.redPacketCode = partnerOne ? "0301" : "0302"};
  // The result pages name the order's total, as the commit does.
  const std::string amount = PayMoney::yuanFromFen(bill.totalFen);
  order.display = Json::object({{"K_TRANSACTION_TARGET", bill.bill.billno},
                                {"amount", amount},
                                {"K_TRANSACTION_AMOUNT", amount},
                                {"seatsinfo", seats.seatsinfo},
                                {"channel", seats.channel},
                                {"K_TRANSACTION_INFO", bill.inquiry.content}});
  order.payScreen = PaymentOrder::kMultiPayScreen;
  return order;
}

// --- leaving ---

void SelectSeatViewController::backButtonPressed() {
  const auto shown = seatWeb_ ? seatWeb_->request() : std::nullopt;
  if (!shown || callBackUrlStr_.empty() || shown->url != callBackUrlStr_) return pop();
  // The order page: its seats are locked. The page's own cancel answers with its cancel link.
  auto alert = platform::ui::AlertView::create(kAlertTitle, kLeaveMessage, std::string("取消"), {"确认"});
  alert->setTag(kLeaveAlertTag);
  auto weak = platform::weakSelf(this);
  alert->setOnClicked([weak](platform::ui::AlertView&, int index) {
    auto screen = weak.lock();
    if (!screen || index != 1) return;
    screen->seatWeb_->stringByEvaluatingJavaScriptFromString(kCancelFunction);
  });
  alert->show();
}

void SelectSeatViewController::cancelTicket(const std::string& lockId) {
  auto weak = platform::weakSelf(this);
  MovieOperations::cancelBookSeatsWithChannel(ticketInfo_.channel, lockId, [weak](Reply<Json> reply) {
    // An expiry nobody took over left the seats locked as any failure does: the user hears of it.
    if (reply.isOk() || reply.wasClaimed()) return;
    // The screen has gone already; "确认" leaves it too should it still be there.
    auto alert = platform::ui::AlertView::create(kAlertTitle, kCancelFailedMessage, std::string("取消"), {"确认"});
    alert->setTag(kCancelFailedAlertTag);
    alert->setOnClicked([weak](platform::ui::AlertView&, int index) {
      auto screen = weak.lock();
      if (!screen || index != 1) return;
      auto navigation = screen->navigationController();
      if (navigation && navigation->topViewController() == screen) navigation->pop(true);
    });
    alert->show();
  });
  // Leaves without waiting for the answer.
  pop();
}

}  // namespace nvx
