// The seat screen as a user goes it: the partner's seat page for a show, the order page and the way
// back from it, the booking and the bill, the multi-pay screen by card and by wallet to the receipt.
#include <gtest/gtest.h>

#include <optional>

#include "movie/MovieOperations.h"
#include "movie/SelectSeatViewController.h"
#include "movie/testing/MovieScreenFixture.h"
#include "movie/testing/MovieTestFixture.h"
#include "app/ui/TransactionInfoLabelSource.h"
#include "net/DataStatistics.h"
#include "pay/NVXMultPayViewController.h"
#include "pay/PayMoney.h"
#include "pay/SwipeTimeOutViewController.h"
#include "platform/testing/HangGuard.h"
#include "standin/mainapi/MultiPayRoutes.h"
#include "pay/testing/PayTestSupport.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/AlertView.h"

namespace nvx {
namespace {

using platform::Json;
using platform::Strings;
using platform::ui::AlertView;
using Scripted = standin::MainApiStandin::Scripted;
using Partner = standin::MoviePartner;

class SelectSeatTest : public testing::MovieScreenFixture {
 protected:
  std::shared_ptr<AlertView> alertTagged(int tag) {
    for (const auto& alert : AlertView::visible()) {
      if (alert->tag() == tag) return alert;
    }
    return nullptr;
  }
  // The order page's book link followed, until the multi-pay screen is up (or a prompt shows).
  std::shared_ptr<NVXMultPayViewController> book() {
    platform::ui::Hud::hideAll(*services->mainWindow, false);
    if (!inspector().followLink(Partner::kPay).isOk()) return nullptr;
    awaitScreen([&] { return std::dynamic_pointer_cast<NVXMultPayViewController>(top()) || prompt(); });
    return std::dynamic_pointer_cast<NVXMultPayViewController>(top());
  }
  void done(NVXMultPayViewController& screen) {
    ASSERT_TRUE(screen.doneButton()->tap());
    ASSERT_TRUE(pump([&] { return !screen.isCommitRunning(); }, 120.0) ||
                platform::RunLoop::main().drainIoUntil([&] { return !screen.isCommitRunning(); },
                                                       platform::testing::kHangGuard));
    platform::RunLoop::main().advance(1);
  }
  static std::vector<std::string> labelsAndValues(const TransactionInfoSource::Rows& rows) {
    std::vector<std::string> out;
    for (const auto& row : rows) {
      const std::string value = row->isNumber() ? std::to_string(row->amount()) + (row->isRed() ? "f red" : "f")
                                                : row->rightValue().value_or("");
      out.push_back(row->leftValue() + "=" + value);
    }
    return out;
  }
  size_t movieCommits() {
    auto hold = server->lock();
    size_t n = 0;
    for (const auto& c : server->feature<standin::PayState>().commits) n += c.busid == "M20013";
    return n;
  }
  // The seats of a show picked, booked and paid from the wallet with the owner's pay password.
  // Callers wrap it in ASSERT_NO_FATAL_FAILURE.
  void payFromWallet(const std::string& showId, std::string_view seats) {
    auto screen = openSeats(showId);
    ASSERT_NO_FATAL_FAILURE(reachOrderPage(*screen, seats));
    auto pay = book();
    ASSERT_TRUE(pay) << prompt().value_or("no prompt");
    ASSERT_NO_FATAL_FAILURE(payFromWalletOn(*pay));
  }
  // The multi-pay screen's wallet with the owner's pay password, Done.
  void payFromWalletOn(NVXMultPayViewController& pay) {
    ASSERT_TRUE(awaitScreen([&] { return pay.walletManager() && pay.walletManager()->isShowInitAmount(); }));
    ASSERT_TRUE(pay.walletPayHeader()->tap());
    pay.passwordTextField()->setText("135790");
    ASSERT_NO_FATAL_FAILURE(done(pay));
  }
  // The multi-pay screen's card section, the card swiped, its PIN, Done.
  void payByCardOn(NVXMultPayViewController& pay) {
    ASSERT_TRUE(awaitScreen([&] { return pay.isDoublePayModel(); }));
    ASSERT_TRUE(pay.swipePayHeader()->tap());
    ASSERT_TRUE(pump([&] { return pay.isSwipeExpand() && pay.payType() == "PR"; }));
    swipeCard(pay);
    typePin(pay, standin::fixture::kCardPin);
    ASSERT_NO_FATAL_FAILURE(done(pay));
  }
  // The user's ticket orders as the server lists them now.
  std::vector<MyTicketsItemEntity> myTickets() {
    std::optional<std::vector<MyTicketsItemEntity>> orders;
    bool answered = false;
    MovieOperations::getMyFilmTickets([&](Reply<std::optional<std::vector<MyTicketsItemEntity>>> reply) {
      answered = true;
      if (reply.isOk()) orders = reply.data();
    });
    EXPECT_TRUE(awaitScreen([&] { return answered; }));
    return orders.value_or(std::vector<MyTicketsItemEntity>{});
  }
  // A copy taken under the stand-in's lock: its own thread marks the lock released when the
  // client's cancel arrives, so a pointer read after the lock is let go races with that write.
  std::optional<standin::MovieState::Lock> onlyLock() {
    auto hold = server->lock();
    const auto& locks = server->feature<standin::MovieState>().locks;
    if (locks.size() != 1) return std::nullopt;
    return locks.begin()->second;
  }
};

TEST_F(SelectSeatTest, TheOrderPageAsksBeforeItGivesTheSeatsBack) {
  auto screen = openSeats();
  EXPECT_EQ(screen->title(), "诺维萨影城(王府井店)");
  ASSERT_TRUE(pageShown(*screen, Partner::kSeatPath));
  EXPECT_EQ(screen->callBackUrlStr(), pages->url("/movie/order/S3001"));
  EXPECT_TRUE(DataStatistics::sharedDataStatistics().isPauseUpload());
  ASSERT_NO_FATAL_FAILURE(reachOrderPage(*screen));
  EXPECT_EQ(screen->title(), SelectSeatViewController::kOrderPageTitle);
  const auto lock = onlyLock();
  ASSERT_TRUE(lock);
  EXPECT_EQ(lock->totalFen, 7000);

  // "取消" keeps everything; "确认" runs the page's function, whose cancel link frees the lock.
  screen->backButtonPressed();
  auto leave = alertTagged(SelectSeatViewController::kLeaveAlertTag);
  ASSERT_TRUE(leave);
  EXPECT_EQ(leave->message(), SelectSeatViewController::kLeaveMessage);
  ASSERT_TRUE(inspector().answerAlert("取消").isOk());
  EXPECT_EQ(top(), screen);
  EXPECT_TRUE(screen->seatWeb()->scriptsRun().empty());
  screen->backButtonPressed();
  ASSERT_TRUE(inspector().answerAlert("确认").isOk());
  EXPECT_EQ(screen->seatWeb()->scriptsRun(), (std::vector<std::string>{SelectSeatViewController::kCancelFunction}));
  EXPECT_EQ(top(), showTimes);
  ASSERT_TRUE(awaitScreen([&] { return onlyLock() && onlyLock()->released; }));
  EXPECT_EQ(lastPairs("cancelBookSeats"),
            "channel=1&snid=L1");
  EXPECT_FALSE(alertTagged(SelectSeatViewController::kCancelFailedAlertTag));
  EXPECT_FALSE(DataStatistics::sharedDataStatistics().isPauseUpload());
}

TEST_F(SelectSeatTest, BackOnTheSeatPageOrAnOrderPageWithMoreInItsAddressLeavesAtOnce) {
  auto screen = openSeats();
  ASSERT_TRUE(pageShown(*screen, Partner::kSeatPath));
  screen->backButtonPressed();
  EXPECT_TRUE(AlertView::visible().empty());
  EXPECT_EQ(top(), showTimes);

  // The title is a prefix test, the question an exact one.
  auto again = openSeats();
  ASSERT_TRUE(pageShown(*again, Partner::kSeatPath));
  again->seatWeb()->loadRequest({again->callBackUrlStr() + "?x=1"});
  ASSERT_TRUE(pageShown(*again, "?x=1"));
  EXPECT_EQ(again->title(), SelectSeatViewController::kOrderPageTitle);
  again->backButtonPressed();
  EXPECT_TRUE(AlertView::visible().empty());
  EXPECT_EQ(top(), showTimes);
  EXPECT_FALSE(lastPairs("cancelBookSeats"));
}

// The seat page's address is read from the envelope as it comes, its status not examined: any
// failure, an expired login's too, is a missing seat page, told by the screen's one alert and
// nothing else (no re-login beside it).
TEST_F(SelectSeatTest, EveryFailureOfTheSeatPageIsTheOneAlertThatItIsMissing) {
  for (const auto& scripted : {Scripted::error("3101", "场次不存在"), Scripted::tokenExpired("1012"),
                               Scripted::tokenExpired("1023")}) {
    SCOPED_TRACE(scripted.retCode);
    server->script("interfaceLogin", scripted, 1);
    openSeats();
    ASSERT_TRUE(awaitScreen([&] { return alertTagged(SelectSeatViewController::kNoSeatPageAlertTag) != nullptr; }));
    ASSERT_EQ(AlertView::visible().size(), 1u) << AlertView::visible().front()->message();
    EXPECT_FALSE(prompt()) << *prompt();
    ASSERT_TRUE(inspector().answerAlert("确认").isOk());
    EXPECT_EQ(top(), showTimes);
    settle(3);
  }
}

TEST_F(SelectSeatTest, WithoutASeatPageTheScreenSaysSoAndLeaves) {
  server->script("interfaceLogin", Scripted::error("3101", "场次不存在"), 1);
  auto screen = openSeats();
  ASSERT_TRUE(awaitScreen([&] { return alertTagged(SelectSeatViewController::kNoSeatPageAlertTag) != nullptr; }));
  EXPECT_EQ(alertTagged(SelectSeatViewController::kNoSeatPageAlertTag)->message(),
            SelectSeatViewController::kNoSeatPageMessage);
  ASSERT_TRUE(inspector().answerAlert("确认").isOk());
  EXPECT_EQ(top(), showTimes);

  // A screen that left before the address came hears nothing of it.
  auto asked = [&] {
    size_t n = 0;
    for (const auto& verdict : server->verdicts()) n += verdict.method == "interfaceLogin";
    return n;
  };
  const size_t before = asked();
  server->script("interfaceLogin", Scripted::error("3101", "场次不存在").heldUntilReleased(), 1);
  std::weak_ptr<SelectSeatViewController> gone = openSeats();
  ASSERT_TRUE(awaitScreen([&] { return server->http().heldCount() == 1; }));
  services->navigation->pop(false);
  server->http().releaseHeld();
  ASSERT_TRUE(awaitScreen([&] { return asked() > before && !indicatorUp(); }));
  platform::RunLoop::main().runUntilIdle();
  EXPECT_TRUE(gone.expired());
  EXPECT_FALSE(alertTagged(SelectSeatViewController::kNoSeatPageAlertTag))
      << AlertView::top()->title() << " " << AlertView::top()->message();
}

TEST_F(SelectSeatTest, LinksOfTheClientsSchemeNeverLoadAndBadOnesDoNothing) {
  auto screen = openSeats();
  ASSERT_TRUE(pageShown(*screen, Partner::kSeatPath));
  for (const std::string link : {"nvxmovie://book?x=1", "nvxmovie://book?params=", "nvxmovie://book?params=%7B%22type%22%3A1%7D",
                                 "nvxmovie://book?params=%7B%22type%22%3A%221%22%2C%22params%22%3A%7B%22sid%22%3A%22P9%22",
                                 "nvxmovie://book?params=%7B%22type%22%3A%229%22%7D"}) {
    SCOPED_TRACE(link);
    screen->seatWeb()->loadRequest({link});
    EXPECT_FALSE(screen->seatWeb()->isLoading());
  }
  platform::RunLoop::main().runUntilIdle();
  EXPECT_EQ(top(), screen);
  EXPECT_FALSE(server->lastVerdict("bookTicketInfo"));
  EXPECT_TRUE(AlertView::visible().empty());
}

TEST_F(SelectSeatTest, BookedSeatsArePaidByCardOnTheMultiPayScreenToTheReceipt) {
  ASSERT_NO_FATAL_FAILURE(passReaderGate());
  auto screen = openSeats();
  ASSERT_NO_FATAL_FAILURE(reachOrderPage(*screen));
  auto pay = book();
  ASSERT_TRUE(pay) << prompt().value_or("no prompt");

  // What the pay screen was handed: the seven rows, the amount the server priced, the commit's
  // fields in the server's order and the movie's traits.
  const auto& order = pay->paymentOrder();
  ASSERT_TRUE(order);
  EXPECT_EQ(labelsAndValues(order->summary),
            (std::vector<std::string>{"影院名称=诺维萨影城(王府井店)", "影片=星河归途", "场次=2026-12-13 19:30",
                                      Strings::localized("MobileNumber") + "=13800000000", "购票数量=2张",
                                      "总价=7000f", Strings::localized("PayCardAmount") + "=7000f red"}));
  EXPECT_EQ(order->amountFen, 7000);
  EXPECT_EQ(order->commitField("amount"), "70.00");
  EXPECT_EQ(order->commitField("busid"), "M20013");
  EXPECT_EQ(order->commitField("mobileno"), "13800000000");
  EXPECT_EQ(order->texts.navTitle, SelectSeatViewController::kPayTitle);
  EXPECT_EQ(order->traits.businessType, 23);
  EXPECT_EQ(testing::describeTraits(order->traits), "pin:optional wallet:0301 tall button:返回首页");
  EXPECT_EQ(order->display["seatsinfo"], "1号厅 5排6座 5排7座");
  EXPECT_EQ(order->display["channel"], "1");
  std::vector<std::string> names;
  const auto commit = order->commit.build();
  for (const auto& field : commit->postFields()) names.push_back(field.key);
  EXPECT_EQ(names, (std::vector<std::string>{"uid", "vercode", "busid", "termid", "mobile", "userToken", "srcsid",
                                             "billno", "amount", "issms", "mobileno", "wallet"}));

  // The card section opened (its reader gate passes: the reader is ready), the card, the PIN.
  ASSERT_NO_FATAL_FAILURE(payByCardOn(*pay));
  auto verdict = server->lastVerdict("commitTransaction");
  ASSERT_TRUE(verdict);
  EXPECT_EQ(verdict->macOk, true);
  EXPECT_EQ(verdict->pinOk, true);
  EXPECT_EQ(verdict->retCode, "0000");
  EXPECT_EQ(movieCommits(), 1u);

  // The receipt of a movie ticket: the seats and the remark of the ticket's partner.
  ASSERT_EQ(receipts.size(), 1u);
  EXPECT_EQ(receipts[0]->businessType, 23);
  ASSERT_TRUE(receipts[0]->traits.receipt);
  const auto content = receipts[0]->traits.receipt(receipts[0]->transactionData, receipts[0]->retData);
  EXPECT_EQ(content.successText, Strings::localized("Film_Pay_Success"));
  const auto rows = labelsAndValues(content.rows);
  EXPECT_NE(std::find(rows.begin(), rows.end(), Strings::localized("Seat_Number1") + "=1号厅 5排6座 5排7座"), rows.end());
  EXPECT_EQ(rows.back(), Strings::localized("Film_PS") + "=" + Strings::localized("Film_PS1"));

  // Back on the order page, the same order books the same bill, which is paid: its inquiry is
  // refused and nothing more is charged.
  const auto inquiries = [&] {
    size_t n = 0;
    for (const auto& verdict : server->verdicts()) n += verdict.method == "queryTrans";
    return n;
  };
  const size_t inquired = inquiries();
  services->navigation->popTo(*screen, false);
  EXPECT_FALSE(book());
  // A prompt left over from the receipt can end book() before the new inquiry has been answered.
  ASSERT_TRUE(awaitScreen([&] { return inquiries() > inquired; }));
  auto refused = server->lastVerdict("queryTrans");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->retCode, "3003");
  EXPECT_EQ(movieCommits(), 1u);
  // Each request in its own screen's shape, which the server cannot tell from another screen's of the method.
  EXPECT_EQ(server->brokenLastLines({"SelectSeatViewController queryTrans@M50005", "SelectSeatViewController commitTransaction@M20013"}), std::vector<std::string>{});
}

// The bill may cost more than the page's total (a fee beside it): the pay screen shows both, the
// card or the wallet pays the server's price and the card's commit names the page's total, the
// bill's own amount.
TEST_F(SelectSeatTest, ABillWithAFeeIsPaidAtTheServersPriceWhileTheCommitNamesThePagesTotal) {
  ASSERT_NO_FATAL_FAILURE(passReaderGate());
  {
    auto hold = server->lock();
    server->feature<standin::BillsState>().feeFen = 300;
  }
  for (const bool wallet : {false, true}) {
    SCOPED_TRACE(wallet ? "wallet" : "card");
    auto screen = openSeats(wallet ? "S3003" : "S3001");
    ASSERT_NO_FATAL_FAILURE(reachOrderPage(*screen, Partner::kOneSeat));
    auto pay = book();
    ASSERT_TRUE(pay) << prompt().value_or("no prompt");
    const auto& order = pay->paymentOrder();
    ASSERT_TRUE(order);
    const int64_t total = wallet ? 4250 : 3500;
    const auto rows = labelsAndValues(order->summary);
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[5], "总价=" + std::to_string(total) + "f");
    EXPECT_EQ(rows[6], Strings::localized("PayCardAmount") + "=" + std::to_string(total + 300) + "f red");
    EXPECT_EQ(order->amountFen, total + 300);
    EXPECT_EQ(order->commitField("amount"), PayMoney::yuanFromFen(total));

    ASSERT_NO_FATAL_FAILURE(wallet ? payFromWalletOn(*pay) : payByCardOn(*pay));
    auto verdict = server->lastVerdict("commitTransaction");
    ASSERT_TRUE(verdict);
    EXPECT_EQ(verdict->retCode, "0000");
    auto hold = server->lock();
    const auto& charged = server->feature<standin::PayState>().commits;
    ASSERT_FALSE(charged.empty());
    EXPECT_EQ(charged.back().amountFen, total + 300);
  }
  EXPECT_EQ(movieCommits(), 2u);
  EXPECT_EQ(receipts.size(), 2u);
}

TEST_F(SelectSeatTest, ARefusedBookingKeepsTheOrderPage) {
  server->script("bookTicketInfo", Scripted::error("3105", "座位已被占用"), 1);
  auto screen = openSeats();
  ASSERT_NO_FATAL_FAILURE(reachOrderPage(*screen));
  EXPECT_FALSE(book());
  EXPECT_EQ(prompt(), "座位已被占用");
  EXPECT_EQ(top(), screen);
  EXPECT_FALSE(server->lastVerdict("queryTrans"));
  EXPECT_TRUE(screen->seatWeb()->pageUrl().ends_with("/movie/order/S3001"));
}

// A refusal, and an expired login that no screen took over (nothing else tells the user), both
// leave the seats locked: the user hears of it over the previous screen.
TEST_F(SelectSeatTest, ACancelThatFailsStillLeavesAndSaysSoOverThePreviousScreen) {
  const std::pair<const char*, Scripted> cases[] = {{"refused", Scripted::error("3102", "锁座不存在")},
                                                    {"expired login", Scripted::tokenExpired()}};
  for (const auto& [name, answer] : cases) {
    SCOPED_TRACE(name);
    server->script("cancelBookSeats", answer, 1);
    auto screen = openSeats();
    ASSERT_NO_FATAL_FAILURE(reachOrderPage(*screen));
    screen->backButtonPressed();
    ASSERT_TRUE(inspector().answerAlert("确认").isOk());
    EXPECT_EQ(top(), showTimes);
    ASSERT_TRUE(awaitScreen([&] { return alertTagged(SelectSeatViewController::kCancelFailedAlertTag) != nullptr; }));
    EXPECT_EQ(AlertView::top()->message(), SelectSeatViewController::kCancelFailedMessage);
    ASSERT_TRUE(inspector().answerAlert("确认").isOk());
    EXPECT_EQ(top(), showTimes);
  }
}

TEST_F(SelectSeatTest, ATicketOfTheSecondPartnerPaidFromTheWallet) {
  auto screen = openSeats("S3003");
  ASSERT_NO_FATAL_FAILURE(reachOrderPage(*screen, Partner::kOneSeat));
  auto pay = book();
  ASSERT_TRUE(pay) << prompt().value_or("no prompt");
  EXPECT_EQ(pay->paymentOrder()->amountFen, 4250);
  EXPECT_EQ(testing::describeTraits(pay->paymentOrder()->traits), "pin:optional wallet:0302 tall button:返回首页");

  ASSERT_TRUE(awaitScreen([&] { return pay->walletManager() && pay->walletManager()->isShowInitAmount(); }));
  ASSERT_TRUE(pay->walletPayHeader()->tap());
  EXPECT_EQ(pay->payType(), "ZX");
  pay->passwordTextField()->setText("135790");
  ASSERT_NO_FATAL_FAILURE(done(*pay));
  {
    auto hold = server->lock();
    const auto& commits = server->feature<standin::MultiPayState>().commits;
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_EQ(commits[0].busid, "M20013");
    EXPECT_EQ(commits[0].amountFen, 4250);
  }
  ASSERT_EQ(receipts.size(), 1u);
  const auto content = receipts[0]->traits.receipt(receipts[0]->transactionData, receipts[0]->retData);
  const auto rows = labelsAndValues(content.rows);
  EXPECT_NE(std::find(rows.begin(), rows.end(), Strings::localized("Seat_Number1") + "=1号厅 5排6座"), rows.end());
  EXPECT_NE(std::find(rows.begin(), rows.end(), "支付方式=钱包支付"), rows.end());
  EXPECT_EQ(rows.back(), Strings::localized("Film_PS") + "=" + Strings::localized("Film_PS2"));
}

// Each paid order becomes one of the user's tickets, the latest first, with its film, cinema,
// show, seats and total, before the older ones; a booking not paid is none.
TEST_F(SelectSeatTest, PaidOrdersAreTheUsersTicketsNewestFirst) {
  {
    auto hold = server->lock();
    server->feature<standin::MultiPayState>().balanceFen = 50000;
  }
  standin::publishWalletData(*server);
  ASSERT_NO_FATAL_FAILURE(payFromWallet("S3003", Partner::kOneSeat));
  ASSERT_NO_FATAL_FAILURE(payFromWallet("S3001", Partner::kTwoSeats));
  auto unpaid = openSeats("S3004");
  ASSERT_NO_FATAL_FAILURE(reachOrderPage(*unpaid, Partner::kOneSeat));
  ASSERT_TRUE(book());

  const auto tickets = myTickets();
  ASSERT_EQ(tickets.size(), 4u);
  const struct {
    const char* film;
    const char* cinema;
    const char* show;
    const char* seats;
    const char* count;
    const char* total;
    const char* isPay = "1";
  } expected[] = {
      {"星河归途", "诺维萨影城(王府井店)", "2026-12-13 19:30", "1号厅 5排6座 5排7座", "2", "70.00"},
      {"星河归途", "朝阳星光影院", "2026-12-13 18:00", "1号厅 5排6座", "1", "42.50"},
      {"星河归途", "诺维萨影城(王府井店)", "2026-12-10 19:30", "1号厅 5排6座", "1", "35"},
      {"长街灯火", "朝阳星光影院", "2026-12-08 21:00", "2号厅 3排4座", "1", "32", "0"},
  };
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(tickets[i].filmName, expected[i].film);
    EXPECT_EQ(tickets[i].cinemaName, expected[i].cinema);
    EXPECT_EQ(tickets[i].showDateTime, expected[i].show);
    EXPECT_EQ(tickets[i].seatsinfo, expected[i].seats);
    EXPECT_EQ(tickets[i].ticketsNum, expected[i].count);
    EXPECT_EQ(tickets[i].totalPrice, expected[i].total);
    EXPECT_EQ(tickets[i].userMobile, "13800000000");
    EXPECT_EQ(tickets[i].isPay, expected[i].isPay);
  }
  EXPECT_NE(tickets[0].orderId, tickets[1].orderId);
}

TEST_F(SelectSeatTest, ACommitWhoseAnswerIsLostShowsTheTimeOutPageAndIsNotSentAgain) {
  ScreenRegistry::shared().add(SwipeTimeOutViewController::kClassName,
                               [] { return SwipeTimeOutViewController::create(std::nullopt, std::nullopt); });
  ASSERT_NO_FATAL_FAILURE(passReaderGate());
  auto screen = openSeats();
  ASSERT_NO_FATAL_FAILURE(reachOrderPage(*screen));
  auto pay = book();
  ASSERT_TRUE(pay);
  ASSERT_TRUE(awaitScreen([&] { return pay->isDoublePayModel(); }));
  ASSERT_TRUE(pay->swipePayHeader()->tap());
  ASSERT_TRUE(pump([&] { return pay->isSwipeExpand(); }));
  server->script("commitTransaction", Scripted::dropAfterProcessing(), 1);
  swipeCard(*pay);
  typePin(*pay, standin::fixture::kCardPin);
  ASSERT_NO_FATAL_FAILURE(done(*pay));
  EXPECT_EQ(top()->className(), SwipeTimeOutViewController::kClassName);
  EXPECT_TRUE(receipts.empty());
  platform::RunLoop::main().advance(60);
  EXPECT_EQ(movieCommits(), 1u);
}

TEST_F(SelectSeatTest, ASecondBookLinkWhileTheFirstIsOnItsWayBooksNothingMore) {
  auto screen = openSeats();
  ASSERT_NO_FATAL_FAILURE(reachOrderPage(*screen));
  server->script("bookTicketInfo", Scripted::heldReply(), 1);
  ASSERT_TRUE(inspector().followLink(Partner::kPay).isOk());
  ASSERT_TRUE(awaitScreen([&] { return server->http().heldCount() == 1; }));
  // The spinner takes every touch meanwhile; the page itself may still hand the link again.
  EXPECT_FALSE(inspector().followLink(Partner::kPay).isOk());
  std::string bookLink;
  for (const auto& link : screen->seatWeb()->links()) {
    if (link.text == Partner::kPay) bookLink = link.href;
  }
  ASSERT_FALSE(bookLink.empty());
  screen->seatWeb()->loadRequest({bookLink});
  server->http().releaseHeld();
  ASSERT_TRUE(awaitScreen([&] { return std::dynamic_pointer_cast<NVXMultPayViewController>(top()) != nullptr; }));
  platform::RunLoop::main().runUntilIdle();
  size_t bookings = 0;
  for (const auto& verdict : server->verdicts()) bookings += verdict.method == "bookTicketInfo";
  EXPECT_EQ(bookings, 1u);
  EXPECT_EQ(services->navigation->stack().size(), 4u);   // root, show times, seats, one pay screen
}

// The bill inquiry, signed with the wallet's terminal the seat screen's fixture signs in.
using MovieBillInquiryTest = SelectSeatTest;

TEST_F(MovieBillInquiryTest, ABillThatCannotBeChargedExactlyIsNoBill) {
  struct Case {
    const char* name;
    Json retData;
  };
  for (const Case& c : std::vector<Case>{{"no serial number", Json{{"price", 7000}}},
                                         {"a price that is not a number", Json{{"sid", "Q1"}, {"price", "70元"}}},
                                         {"a fraction of a fen", Json{{"sid", "Q1"}, {"price", 7000.5}}},
                                         {"a negative price", Json{{"sid", "Q1"}, {"price", -7000}}},
                                         {"not an object", Json::array({1})}}) {
    SCOPED_TRACE(c.name);
    server->script("queryTrans", Scripted::success(c.retData), 1);
    testing::MovieOutcome<MovieInquiry> inquiry;
    MovieOperations::queryBill("MB1", "70.00", inquiry.callback());
    ASSERT_TRUE(awaitScreen([&] { return inquiry.reply.has_value(); }));
    EXPECT_TRUE(inquiry.reply->isOutcomeUnknown());
  }
  server->script("queryTrans", Scripted::success(Json{{"sid", "Q1"}, {"price", "7000"}, {"content", "电影票"}}), 1);
  testing::MovieOutcome<MovieInquiry> good;
  MovieOperations::queryBill("MB1", "70.00", good.callback());
  ASSERT_TRUE(awaitScreen([&] { return good.reply.has_value(); }));
  ASSERT_TRUE(good.reply->isOk());
  EXPECT_EQ(good.reply->data().priceFen, 7000);
  EXPECT_EQ(good.reply->data().sid, "Q1");
}

}  // namespace
}  // namespace nvx
