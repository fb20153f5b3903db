// The bill commits that follow a bill the server issued and its inquiry, in the table of every
// commit: a mall order's bill, a movie ticket's booked seats and its partner's older merchant
// order, and a calling app's checkout (and an older merchant app's). Each is driven through its own screens against the
// stand-ins, paid by card (on the multi-pay screen where the wallet is offered beside it) and
// judged on the wire: the amount sent is the bill's amount as its page showed it, never the price;
// the pay screen shows what the card pays, the bill plus the server's fee, and the server charges
// that; the query number is the one the server issued for the bill; the bill number and the
// business's own fields are what the user's order made. The mall's bill and the movie tickets'
// booked bill carry a fee, so amount and price differ there; the partner's older merchant order
// and the merchants' bills carry none (their inquiries answer the bill's amount as its price), and
// their rows say so.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commits/testing/CommitAmounts.h"
#include "mall/NeedSmsViewController.h"
#include "movie/MovieInfoViewController.h"
#include "movie/MovieWebFlow.h"
#include "movie/testing/MovieScreenFixture.h"
#include "pay/AppScheduller.h"
#include "pay/CheckoutData.h"
#include "pay/CheckoutResultPages.h"
#include "pay/CheckoutVerification.h"
#include "pay/NVXCheckoutAppScheduller.h"
#include "pay/NVXMultPayViewController.h"
#include "pay/PayMoney.h"
#include "pay/PayScreens.h"
#include "pay/SwipeViewController.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Hud.h"
#include "standin/MoviePartner.h"
#include "standin/mainapi/MallRoutes.h"
#include "standin/mainapi/PartnerRoutes.h"
#include "standin/mall/OrderRoutes.h"

namespace nvx {
namespace {

using platform::Json;
using platform::Strings;
using testing::amount12;
using testing::fenOf;

// The fee the main API adds to a mall bill's inquiry, and to a movie ticket's booked bill.
constexpr int64_t kMallFeeFen = 150;
constexpr int64_t kMovieFeeFen = 300;

using testing::ShownRow;

// Where a road left the user: the pay screen, what it showed and the bill as the server holds it.
struct Reached {
  std::shared_ptr<platform::ui::ViewController> payScreen;
  std::vector<ShownRow> rows;             // the pay screen's summary
  int64_t billFen = 0;                    // the bill's amount, as the server issued it
  int64_t feeFen = 0;                     // the fee the server's inquiry answered
  std::optional<int64_t> clientFeeFen = {};  // that fee as the client read it, where it keeps it
  std::string sid = {};                   // the query number the server issued for the bill
  std::map<std::string, std::string> payee = {};  // the wire's payee fields, as the order made them
};

class MultiPayCommitTable;
struct MultiPayRow;
using Road = Reached (*)(MultiPayCommitTable&, const MultiPayRow&);

struct MultiPayRow {
  const char* busid;
  Road road;
  const char* amountLabel;  // the pay screen's row of the bill's amount; empty: it shows the price only
  const char* priceLabel;   // the pay screen's row of what the card pays (a text key or the text)
  // The receipt's entry of the amount and whether it shows what the card paid (else the bill's).
  const char* receiptKey;
  bool receiptShowsPrice;
  bool feeless;             // the business's inquiry answers no fee: the card pays the bill
  std::string name;
};

class MultiPayCommitTable : public testing::MovieScreenFixture, public ::testing::WithParamInterface<MultiPayRow> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MovieScreenFixture::SetUp());
    pay::registerScreens();
    // Every page a payment ends on records what it was given.
    recordReceipts();
    for (const char* name : {PayResultScreen::kCheckoutResultClassName, NVXCheckoutResultViewController::kClassName}) {
      ScreenRegistry::shared().add(name, [this, name = std::string(name)] {
        auto screen = std::make_shared<testing::RecordingResultScreen>(name);
        receipts.push_back(screen);
        return screen;
      });
    }
    {
      auto lock = server->lock();
      server->feature<standin::MallMainState>().inquiryFeeFen = kMallFeeFen;
    }
    ASSERT_NO_FATAL_FAILURE(passReaderGate());
  }

 public:
  using MovieScreenFixture::awaitScreen;
  using MovieScreenFixture::inspector;
  using MovieScreenFixture::openSeats;
  using MovieScreenFixture::pages;
  using MovieScreenFixture::prompt;
  using MovieScreenFixture::reachOrderPage;
  using MovieScreenFixture::top;
  using PayStandinTest::pump;
  using PayStandinTest::server;
  using PayStandinTest::services;
  using PayStandinTest::settle;
  using PayStandinTest::spinnerShown;

  template <class Screen>
  std::shared_ptr<Screen> open(std::shared_ptr<Screen> screen) {
    services->navigation->push(screen, false);
    settle();
    return screen;
  }
  // Until the pay screen is on top with its requests answered; nothing when a prompt ends the road.
  template <class PayScreen>
  std::shared_ptr<PayScreen> awaitPayScreen() {
    awaitScreen([&] { return (std::dynamic_pointer_cast<PayScreen>(top()) && !spinnerShown()) || prompt(); });
    settle();
    return std::dynamic_pointer_cast<PayScreen>(top());
  }
  static std::vector<ShownRow> rowsOf(const PaymentOrder& order) {
    std::vector<ShownRow> rows;
    for (const auto& row : order.summary) {
      rows.push_back({row->leftValue(), row->isNumber() ? row->amount() : 0, row->isNumber()});
    }
    return rows;
  }
  // The multi-pay screen with its card section open, as the user opens it beside the wallet.
  Reached cardSectionOf(const std::shared_ptr<NVXMultPayViewController>& multi) {
    if (!multi || !multi->paymentOrder()) return {};
    if (!awaitScreen([&] { return multi->isDoublePayModel() && !spinnerShown(); })) return {};
    if (!multi->isSwipeExpand()) {
      multi->swipePayHeader()->tap();
      if (!pump([&] { return multi->isSwipeExpand() && multi->isSwipeModel() && !spinnerShown(); })) return {};
    }
    return {multi, rowsOf(*multi->paymentOrder())};
  }
  // The merchant's one bill, as the server holds it: its number and what it issued for it.
  bool merchantBill(Reached& reached) {
    auto lock = server->lock();
    const auto& bills = server->feature<standin::PartnerState>().bills;
    if (bills.size() != 1) return false;
    const auto& [billno, bill] = *bills.begin();
    reached.billFen = bill.amountFen;
    reached.sid = bill.sid;
    reached.payee["billno"] = billno;
    return true;
  }

  // The older checkout's coordinator, which the application keeps while its order is served.
  std::shared_ptr<CheckoutVerification> coordinator;
};

// --- the roads ---------------------------------------------------------------------------------

// A mall order billed on the main API: its payment page shows the order, the bill and the amount;
// "立即支付" asks the bill's inquiry, which adds the server's fee, and opens the multi-pay screen,
// paid by card.
Reached mallBill(MultiPayCommitTable& t, const MultiPayRow&) {
  const std::string billno = "MB00000077";
  const int64_t amountFen = 12800;
  {
    auto lock = t.server->lock();
    standin::MallMainState::Bill bill;
    bill.orderNo = "20261212000077";
    bill.merId = std::string(standin::MallOrders::kMerchantId);
    bill.amountFen = amountFen;
    t.server->feature<standin::MallMainState>().bills[billno] = bill;
  }
  auto page = NeedSmsViewController::create();
  page->setRealBillNo(billno);
  page->setCnsName("诺维萨商城");
  page->setBillDic(Json::object({{"orderNo", 20261212000077LL},
                                 {"amount", amountFen},
                                 {"merId", standin::MallOrders::kMerchantId},
                                 {"expiredtime", "20261219235959"},
                                 {"items", Json::array({Json::object({{"id", "7"}, {"number", 2}})})}}));
  t.open(page);
  if (!t.inspector().byText("￥128.00") || !t.inspector().tap("立即支付").isOk()) return {};
  Reached reached = t.cardSectionOf(t.awaitPayScreen<NVXMultPayViewController>());
  if (!reached.payScreen || !page->bill()) return {};
  auto lock = t.server->lock();
  const auto& state = t.server->feature<standin::MallMainState>();
  reached.billFen = state.bills.at(billno).amountFen;
  reached.sid = state.bills.at(billno).sid;
  reached.feeFen = state.inquiryFeeFen;
  reached.clientFeeFen = page->bill()->feeFen;
  reached.payee["billno"] = billno;
  return reached;
}

// Two seats of a show picked on the partner's seat page, its order page's "确认支付": the seats are
// booked, the booked bill asked, and the multi-pay screen opens, paid by card. The tickets go to
// the phone the order page names.
Reached movieSeats(MultiPayCommitTable& t, const MultiPayRow&) {
  {
    auto lock = t.server->lock();
    t.server->feature<standin::BillsState>().feeFen = kMovieFeeFen;
  }
  auto screen = t.openSeats();
  t.reachOrderPage(*screen);
  if (::testing::Test::HasFatalFailure()) return {};
  platform::ui::Hud::hideAll(*t.services->mainWindow, false);
  if (!t.inspector().followLink(standin::MoviePartner::kPay).isOk()) return {};
  Reached reached = t.cardSectionOf(t.awaitPayScreen<NVXMultPayViewController>());
  if (!reached.payScreen) return {};
  auto lock = t.server->lock();
  const auto& bills = t.server->feature<standin::MovieState>().bills;
  if (bills.size() != 1) return {};
  const auto& [billno, bill] = *bills.begin();
  reached.billFen = bill.totalFen;
  for (const auto& [sid, inquiry] : t.server->feature<standin::BillsState>().inquiries) {
    if (inquiry.billno == billno) reached.sid = sid;
  }
  reached.feeFen = t.server->feature<standin::BillsState>().feeFen;
  reached.payee = {{"billno", billno}, {"mobileno", bill.mobileNo}, {"issms", "1"}};
  return reached;
}

// The partner's older web flow: its pay link opens the order's summary (cinema, film, seats and
// the ticket price); "Film_Pay" bills the merchant's order, asks the bill's inquiry and opens the
// card pay screen.
Reached movieMerchantOrder(MultiPayCommitTable& t, const MultiPayRow&) {
  auto summary = t.open(std::make_shared<MovieInfoViewController>(
      MovieWebFlow::dictionaryFromQuery(standin::MoviePartner::olderPayLink(t.pages->url("")))));
  if (!summary->amountFen() || !t.inspector().byText(PayMoney::yuanFromFen(*summary->amountFen()) + "元")) return {};
  if (!t.inspector().tap(Strings::localized("Film_Pay")).isOk()) return {};
  auto swipe = t.awaitPayScreen<SwipeViewController>();
  if (!swipe || !swipe->paymentOrder()) return {};
  Reached reached{swipe, MultiPayCommitTable::rowsOf(*swipe->paymentOrder())};
  if (!t.merchantBill(reached)) return {};
  reached.payee["issms"] = "1";
  return reached;
}

// A calling app's checkout link of an order the wallet may pay: the bill created for the merchant,
// its inquiry, the multi-pay screen, paid by card. The commit names the merchant the link named.
Reached checkout(MultiPayCommitTable& t, const MultiPayRow&) {
  const std::string link =
      std::string("nvx://callIdentifier=") + NVXCheckoutAppScheduller::kCallIdentifier +
      "&merId=M001&orderId=O4711&amount=66.60&mac=ABCDEF&redirectURL=shopapp&lpmercd=LP0042"
      "&productName=%E5%92%96%E5%95%A1";
  if (!AppSchedullerManager::schedullerCenterAdpat(link)) return {};
  Reached reached = t.cardSectionOf(t.awaitPayScreen<NVXMultPayViewController>());
  if (!reached.payScreen || !t.merchantBill(reached)) return {};
  reached.payee["lpmercd"] = "LP0042";
  reached.payee["issms"] = "1";
  return reached;
}

// A merchant app of the older kind hands over its order's seven fields: the coordinator the
// application keeps creates the bill, asks its inquiry and, once the reader is ready, opens the
// card pay screen. It names no merchant code, so the commit carries none.
Reached olderCheckout(MultiPayCommitTable& t, const MultiPayRow&) {
  t.coordinator = CheckoutVerification::initWithCheckoutData(CheckoutData::initWithDictionary(
      Json::object({{"merId", "M001"}, {"orderId", "O4712"}, {"amount", "88.80"}, {"mac", "ABCDEF"},
                    {"minCode", "9"}, {"redirectURL", "shopapp"}, {"randnum", "1234"}, {"macType", "2"}})));
  auto swipe = t.awaitPayScreen<SwipeViewController>();
  if (!swipe || !swipe->paymentOrder()) return {};
  Reached reached{swipe, MultiPayCommitTable::rowsOf(*swipe->paymentOrder())};
  if (!t.merchantBill(reached)) return {};
  reached.payee["lpmercd"] = "<absent>";
  reached.payee["issms"] = "1";
  return reached;
}

// --- the table ---------------------------------------------------------------------------------

std::vector<MultiPayRow> rows() {
  return {
      {"M20013", mallBill, "", "付款金额", "K_TRANSACTION_AMOUNT", true, false, "Mall"},
      {"M20013", movieSeats, "总价", "PayCardAmount", "K_TRANSACTION_AMOUNT", false, false, "MovieSeats"},
      {"M20013", movieMerchantOrder, "", "Film_Swipe_Amount", "amount", false, true, "MovieMerchantOrder"},
      {"M20013", checkout, "", "AmountDue", "K_TRANSACTION_AMOUNT", false, true, "Checkout"},
      {"M20013", olderCheckout, "", "AmountDue", "K_TRANSACTION_AMOUNT", false, true, "OlderCheckout"},
  };
}

const ShownRow* shown(const Reached& reached, const std::string& label) { return testing::shown(reached.rows, label); }

TEST_P(MultiPayCommitTable, TheWireCarriesTheBillsAmountItsQueryNumberAndTheCardPaysWhatWasShown) {
  const MultiPayRow& row = GetParam();
  const Reached reached = row.road(*this, row);
  ASSERT_TRUE(reached.payScreen) << "on top: " << top()->className() << " " << prompt().value_or("") << callLog()
                                 << inspector().render();
  ASSERT_EQ(calls("commitTransaction"), 0u);
  ASSERT_GT(reached.billFen, 0);
  ASSERT_FALSE(reached.sid.empty()) << "the server issued no query number for the bill";

  // What the pay screen showed: the bill with the server's fee, which the card pays.
  if (row.feeless) {
    EXPECT_EQ(reached.feeFen, 0) << "the business's inquiry answers no fee";
  } else {
    ASSERT_GT(reached.feeFen, 0) << "the fixture's fee must not be zero";
  }
  if (reached.clientFeeFen) {
    EXPECT_EQ(*reached.clientFeeFen, reached.feeFen) << "the fee the client read";
  }
  const ShownRow* price = shown(reached, Strings::localized(row.priceLabel));
  ASSERT_TRUE(price);
  EXPECT_EQ(price->amount, reached.billFen + reached.feeFen);
  std::vector<std::string> moneyRows = {price->label};
  if (*row.amountLabel) {
    const ShownRow* amount = shown(reached, Strings::localized(row.amountLabel));
    ASSERT_TRUE(amount);
    EXPECT_EQ(amount->amount, reached.billFen);
    moneyRows.push_back(amount->label);
  }
  EXPECT_EQ(testing::unjudgedMoneyRows(reached.rows, moneyRows), std::vector<std::string>{})
      << "money rows the table does not judge";

  // The card, its PIN, Done: the server takes the commit.
  bool judged = false;
  if (auto swipe = std::dynamic_pointer_cast<SwipeViewController>(reached.payScreen)) {
    judged = swipePinAndDone(*swipe, standin::fixture::kCardPin);
  } else if (auto multi = std::dynamic_pointer_cast<NVXMultPayViewController>(reached.payScreen)) {
    judged = swipePinAndDone(*multi, standin::fixture::kCardPin);
  }
  ASSERT_TRUE(judged) << callLog();
  ASSERT_EQ(calls("commitTransaction"), 1u) << callLog();
  auto verdict = server->lastVerdict("commitTransaction");
  ASSERT_TRUE(verdict);
  EXPECT_EQ(verdict->retCode, "0000") << callLog();

  // The wire.
  const auto wire = testing::lastSent(server->http(), "commitTransaction");
  auto on = [&](const std::string& name) { return testing::fieldOf(wire, name); };
  EXPECT_EQ(on("busid"), row.busid);
  EXPECT_EQ(on("amount"), amount12(reached.billFen)) << "the bill's amount, not the price";
  EXPECT_EQ(on("srcsid"), reached.sid) << "the bill's query number";
  EXPECT_EQ(on("fee"), "<absent>");
  for (const auto& [name, value] : reached.payee) EXPECT_EQ(on(name), value) << name;

  // The card paid what the pay screen showed, with its PIN.
  {
    auto lock = server->lock();
    const auto& charged = server->feature<standin::PayState>().commits;
    ASSERT_EQ(charged.size(), 1u);
    EXPECT_EQ(charged.back().amountFen, price->amount) << "the card pays the price shown";
    EXPECT_TRUE(charged.back().withPin);
  }

  // The receipt shows the amount too.
  ASSERT_FALSE(receipts.empty());
  const Json& data = receipts.back()->transactionData;
  EXPECT_EQ(fenOf(data.value(row.receiptKey, "")), row.receiptShowsPrice ? price->amount : reached.billFen)
      << data.dump();
}

void PrintTo(const MultiPayRow& row, std::ostream* os) { *os << row.busid << " " << row.name; }

INSTANTIATE_TEST_SUITE_P(EveryCommit, MultiPayCommitTable, ::testing::ValuesIn(rows()),
                         testing::rowName<MultiPayRow>);

}  // namespace
}  // namespace nvx
