// The traffic fines' commits and the bills paid by their bill number outside the bills' forms (a
// scanned bill of the service, the lottery account's top-up), paid through their own screens
// against the stand-ins and judged on the wire. These pay screens show the business's amount and
// what the card pays; where the fee goes differs per business, so each row says it:
//   - a fine order (new or saved): the server's price is the fine plus its fee, the commit and the
//     card carry the fine;
//   - a fine by its decision number: the amount shown and charged is the server's price, the commit
//     carries it less the fee (the server charges the whole price);
//   - a bill of the service: the card pays the amount and the server's fee, the commit carries the
//     amount.
// Every business here has a fee in the fixture; every money row the pay screen shows is one of the
// bill's figures as the server issued it (its price, its fee, the price less the fee), and a money
// row a row does not name fails it; the query number is the server's serial for the bill; the payee
// fields are what the user entered or chose (tools/mutate-commits.py changes each commit builder
// and expects a row to fail).
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/testing/BarcodeTestFrame.h"
#include "bills/BillsScreens.h"
#include "bills/TicketRechargeViewController.h"
#include "collect/CollectScreens.h"
#include "collect/QRCodeBillPayViewController.h"
#include "collect/Scan2DCodeViewController.h"
#include "commits/testing/CommitAmounts.h"
#include "core/session/User.h"
#include "core/shell/ScreenRegistry.h"
#include "lottery/core/LotteryServerConfig.h"
#include "lottery/core/StaticVariable.h"
#include "pay/PayScreens.h"
#include "pay/ReceiptRows.h"
#include "pay/SwipeViewController.h"
#include "pay/testing/PayStandinTest.h"
#include "platform/foundation/Strings.h"
#include "platform/media/Camera.h"
#include "standin/LotteryStandin.h"
#include "standin/mainapi/BillsRoutes.h"
#include "standin/mainapi/CollectRoutes.h"
#include "standin/mainapi/PayRoutes.h"
#include "standin/mainapi/TrafficRoutes.h"
#include "traffic/TVBillCreateViewController.h"
#include "traffic/TVListViewController.h"
#include "traffic/TVMyOrdersViewController.h"
#include "traffic/TVOrderDetailViewController.h"
#include "traffic/TVSelfManageViewController.h"
#include "traffic/TrafficScreens.h"

namespace nvx {
namespace {

using platform::Json;
using platform::Strings;
using testing::amount12;

constexpr int64_t kBillFeeFen = 150;
const std::string kLogin(standin::fixture::kLoginName);

// Where the fee of a business goes.
enum class Fee {
  OnTop,       // the card pays the amount and the fee; the commit carries the amount
  OfThePrice,  // the server's price is the amount and the fee; the card and the commit carry the amount
  InAmount,    // the amount shown and charged holds the fee; the commit carries it less the fee
};

// The bill's inquiry as the server answered it.
struct Issued {
  std::string sid;       // the server's serial of the bill's inquiry
  int64_t priceFen = 0;  // the server's price
  int64_t feeFen = 0;    // the server's fee, within the price
};

// A figure of that bill, as a pay screen's money row shows it.
enum class Figure {
  kPrice,
  kFee,
  kAmount,  // the price less the fee: the business's amount
};

int64_t figureOf(const Issued& bill, Figure figure) {
  switch (figure) {
    case Figure::kPrice:
      return bill.priceFen;
    case Figure::kFee:
      return bill.feeFen;
    case Figure::kAmount:
      break;
  }
  return bill.priceFen - bill.feeFen;
}

// Where a road left the user: the card pay screen, what it showed, the bill as the server issued
// it and the payee fields as the user entered or chose them.
struct FineReached {
  std::shared_ptr<SwipeViewController> swipe;
  std::map<std::string, int64_t> shown;  // the summary's amounts by label
  Issued bill;
  std::map<std::string, std::string> payeeFields;
};

class FinesCommitTable;

struct FineRow {
  const char* busid;
  FineReached (*road)(FinesCommitTable&);
  // Every money row of the summary (a text key or the text) and the bill's figure it shows.
  std::vector<std::pair<const char*, Figure>> money;
  const char* cardLabel;    // which of them the card pays
  Fee fee;
  // What the user's order is worth as the test made it: the price where the fee is in the amount,
  // else the price less the fee.
  int64_t orderedFen;
  bool receiptShowsCard;    // the receipt shows what the card paid (else the business's amount)
  std::string name;
  std::string pin = std::string(standin::fixture::kCardPin);
};

class FinesCommitTable : public testing::PayStandinTest, public ::testing::WithParamInterface<FineRow> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(startStandin(false));
    pay::registerScreens();
    recordReceipts();
    {
      auto lock = server->lock();
      server->feature<standin::BillsState>().feeFen = kBillFeeFen;
      server->feature<standin::BillsState>().requireInquiry = true;
    }
    User::currentUser().setCustlev("1");
    ASSERT_NO_FATAL_FAILURE(passReaderGate(std::make_shared<NVXViewController>()));
  }
  void TearDown() override {
    if (lottery) lottery->stop();
    PayStandinTest::TearDown();
  }

 public:
  using PayStandinTest::await;
  using PayStandinTest::awaitTop;
  using PayStandinTest::inspector;
  using PayStandinTest::pump;
  using PayStandinTest::server;
  using PayStandinTest::services;
  using PayStandinTest::settle;
  using PayStandinTest::spinnerShown;
  using PayStandinTest::tap;
  using PayStandinTest::top;

  std::unique_ptr<standin::LotteryStandin> lottery;

  // A module's screens, with the recording receipt in place of the module's own.
  void registerScreens(void (*registerModule)()) {
    registerModule();
    recordReceipts();
  }
  template <class Screen>
  std::shared_ptr<Screen> show(std::shared_ptr<Screen> screen) {
    return PayStandinTest::show(std::move(screen));
  }
  // The traffic stand-in's state, under its lock.
  standin::TrafficState traffic() const {
    auto lock = server->lock();
    return server->feature<standin::TrafficState>();
  }
  // The fines' inquiry the server answered for the bill or decision number.
  Issued fineInquiry(const std::string& billno) const {
    for (const auto& [sid, inquiry] : traffic().inquiries) {
      if (inquiry.billno == billno) return {sid, inquiry.priceFen, inquiry.feeFen};
    }
    return {};
  }
  // The bills' inquiry the server answered for the bill number.
  Issued billInquiry(const std::string& billno) const {
    auto lock = server->lock();
    for (const auto& [sid, inquiry] : server->feature<standin::BillsState>().inquiries) {
      if (inquiry.billno == billno) return {sid, inquiry.priceFen, inquiry.priceFen - inquiry.amountFen};
    }
    return {};
  }
  std::map<std::string, std::string> lastSent(std::string_view method) const {
    return testing::lastSent(server->http(), method);
  }
};

// The amounts the pay screen's summary shows, by label.
std::map<std::string, int64_t> shownAmounts(const SwipeViewController& swipe) {
  std::map<std::string, int64_t> shown;
  if (!swipe.paymentOrder()) return shown;
  for (const auto& row : swipe.paymentOrder()->summary) {
    if (row->isNumber()) shown[row->leftValue()] = row->amount();
  }
  return shown;
}

// --- the roads ---------------------------------------------------------------------------------

// A new fine order: the query's city, car and number handed to the violation list as the query
// screen hands them, the two payable violations, the order (no mail), Pay, the card pay screen.
FineReached newFineOrder(FinesCommitTable& t) {
  t.registerScreens(traffic::registerScreens);
  const std::string plate = "粤A12345";
  auto found = trafficmodel::violations(
      Json::object({{"violationList", Json::object({{"regulations", t.traffic().violations}})}}));
  if (!found) return {};
  auto list = t.show(TVListViewController::initWithViolationInfo(*found, plate));
  TrafficCity city;
  city.cityID = "440100";
  list->setCityInfo(city);
  list->setEnginNo(std::string("123456"));
  list->setViolationNo(std::nullopt);
  list->setViolationType("2");
  list->dealBills();
  auto order = t.awaitTop<TVBillCreateViewController>();
  if (!order || !t.pump([&] { return !t.spinnerShown(); }, 10)) return {};
  t.settle();
  order->theNextStep();
  auto swipe = t.awaitTop<SwipeViewController>();
  if (!swipe || !order->savedBill()) return {};
  const SavedFineBill bill = *order->savedBill();
  return {swipe, shownAmounts(*swipe), t.fineInquiry(bill.billID),
          {{"billno", bill.billID}, {"custid", bill.customerID}, {"carno", plate}, {"pztype", "2"},
           {"productid", "440100"}, {"cityid", "440100"}, {"subbusid", "172"}}};
}

// A fine by its decision number in a four-row city: the city, the number, the date, the plate,
// its type and an amount other than the one the form starts on, Next, the card pay screen.
FineReached decision(FinesCommitTable& t) {
  t.registerScreens(traffic::registerScreens);
  const std::string number = "330100000000000456";
  auto form = t.show(std::make_shared<TVSelfManageViewController>());
  if (!t.inspector().tapCellWithText("违章区域").isOk() || !t.awaitTop<TVCityListViewController>()) return {};
  if (!t.await([&] {
        t.settle(0.5);
        return t.inspector().tapCellWithText("杭州").isOk();
      }) ||
      !t.await([&] {
        t.settle(0.5);
        return form->citySetDic().has_value() && t.top() == form;
      })) {
    return {};
  }
  t.settle(2);
  auto& field = *form->numberField()->textField();
  if (!t.inspector().type(field, number).isOk()) return {};
  field.resignFirstResponder();
  form->showPicker();
  form->resetReminderTime();
  form->didCarNumInputSuccess("浙B54321");
  form->didSelectedSuccess(PlateType{"2", "小型汽车号牌"});
  if (!form->amountChoice() || !form->amountChoice()->tapSegment(2) || form->amountSel() != "150") return {};
  std::string date = form->timeString();
  std::erase(date, '-');
  t.settle(2);
  form->theNextStep();
  auto swipe = t.awaitTop<SwipeViewController>();
  if (!swipe) return {};
  return {swipe, shownAmounts(*swipe), t.fineInquiry(number),
          {{"billno", number}, {"carno", "B54321"}, {"pztype", "2"}, {"jfdate", date}, {"subbusid", "JF3301"}}};
}

// A saved fine order the user has not paid: the orders' unpaid tab, the order, Pay, the card pay
// screen.
FineReached savedFineOrder(FinesCommitTable& t) {
  t.registerScreens(traffic::registerScreens);
  const std::string plate = "粤B77321";
  {
    auto lock = t.server->lock();
    Json violation = Json::object({{"shopSign", plate}, {"provinceName", "广东"}, {"cityName", "深圳"},
                                   {"areaName", "福田区"}, {"regulationName", "违反禁止标线指示"},
                                   {"fineAmount", "150"}, {"payCharge", "8.5"}, {"zhouQi", "3"}, {"dealResult", "1"}});
    t.server->feature<standin::TrafficState>().orders[kLogin] = Json::array({Json::object(
        {{"orderId", "JFU7788"}, {"carNum", plate}, {"createTime", 1764633600000}, {"errors", ""},
         {"amount", "158.5"}, {"state", "0"}, {"orderState", "1"}, {"cityid", "440300"}, {"custID", "CUST7788"},
         {"orderTime", "20261201"}, {"postage", "0"}, {"violations", Json::array({violation})}})});
  }
  auto orders = t.show(std::make_shared<TVMyOrdersViewController>());
  if (!t.await([&] {
        t.settle(0.5);
        return !orders->unpayArray().empty() && !t.spinnerShown();
      })) {
    return {};
  }
  if (!t.inspector().tapCell(*orders->ordersTableView(), {0, 0}).isOk()) return {};
  auto detail = t.awaitTop<TVOrderDetailViewController>();
  if (!detail || !t.await([&] {
        t.settle(0.5);
        return detail->detailDic().has_value() && !t.spinnerShown();
      })) {
    return {};
  }
  t.tap("缴纳罚金");
  auto swipe = t.awaitTop<SwipeViewController>();
  if (!swipe) return {};
  return {swipe, shownAmounts(*swipe), t.fineInquiry("JFU7788"),
          {{"billno", "JFU7788"}, {"custID", "CUST7788"}, {"carno", plate}, {"pztype", "1"},
           {"productid", "440300"}, {"cityid", "440300"}, {"subbusid", "172"}}};
}

// A bill of the service scanned with the camera: its screen, Next, the card pay screen.
FineReached scannedBill(FinesCommitTable& t) {
  t.registerScreens(collect::registerScreens);
  const std::string billno = "8800456";
  const std::string code = standin::makeBillCode(*t.server, billno, 4321);
  auto scanner = std::dynamic_pointer_cast<Scan2DCodeViewController>(
      ScreenRegistry::shared().create(Scan2DCodeViewController::kClassName));
  if (!scanner) return {};
  t.show(scanner);
  if (!platform::media::Camera::shared()
           .show(testing::barcodeFrame(ZXing::BarcodeFormat::QRCode, code, 230, 230, 10))
           .isOk()) {
    return {};
  }
  auto bill = t.awaitTop<QRCodeBillPayViewController>();
  if (!bill || !t.pump([&] { return !t.spinnerShown(); }, 10)) return {};
  t.settle();
  if (!t.inspector().tap("下一步").isOk()) return {};
  auto swipe = t.awaitTop<SwipeViewController>();
  if (!swipe) return {};
  return {swipe, shownAmounts(*swipe), t.billInquiry(billno), {{"billno", billno}, {"issms", "1"}}};
}

// The lottery account topped up: the amount typed on the top-up form, Next (the lottery server's
// order, the main server's bill for it, its inquiry), the card pay screen.
FineReached lotteryTopUp(FinesCommitTable& t) {
  t.registerScreens(bills::registerScreens);
  t.lottery = std::make_unique<standin::LotteryStandin>(standin::LotteryStandin::Settings{});
  if (!t.lottery->start().isOk()) return {};
  lottery::LotteryServerConfig::current().setBase(t.lottery->baseAddress());
  lottery::StaticVariable::shared().setUid("70001");
  auto form = t.show(std::make_shared<TicketRechargeViewController>());
  if (!t.pump([&] { return !t.spinnerShown() && !form->remindStr()->isLoading(); }, 10)) return {};
  auto typed = t.inspector().type(*form->amountTextField(), "88.8");
  if (!typed.isOk()) return {};
  t.services->mainWindow->endEditing(true);
  t.settle();
  if (!form->nextButton()->tap()) return {};
  auto swipe = t.awaitTop<SwipeViewController>();
  if (!swipe || form->billNo().empty()) return {};
  return {swipe, shownAmounts(*swipe), t.billInquiry(form->billNo()), {{"billno", form->billNo()}}};
}

// --- the table ---------------------------------------------------------------------------------

std::vector<FineRow> rows() {
  using enum Figure;
  return {
      // The new order's price holds its fee; the card pays the two fines of 100.00.
      {"M80003", newFineOrder, {{"TV_Pay_Money", kPrice}, {"PayCardAmount", kAmount}}, "PayCardAmount",
       Fee::OfThePrice, 20000, true, "NewFineOrder"},
      // The decision's amount chosen (150.00) is the price, fee within.
      {"M80003", decision, {{"付款金额", kPrice}, {"PayCardAmount", kPrice}}, "PayCardAmount", Fee::InAmount, 15000,
       true, "Decision"},
      // The saved order of 158.50.
      {"M80004", savedFineOrder, {{"PaymentAmount", kAmount}, {"PayCardAmount", kAmount}}, "PayCardAmount",
       Fee::OfThePrice, 15850, true, "SavedFineOrder"},
      // The scanned bill of 43.21.
      {"M20013", scannedBill, {{"订单金额", kAmount}, {"PayCardAmount", kPrice}}, "PayCardAmount", Fee::OnTop, 4321,
       false, "ScannedBill", /*pin=*/""},
      // The 88.80 typed.
      {"M20013", lotteryTopUp, {{"充值金额", kAmount}, {"手续费", kFee}, {"刷卡金额", kPrice}}, "刷卡金额", Fee::OnTop,
       8880, false, "LotteryTopUp"},
  };
}

TEST_P(FinesCommitTable, TheWireCarriesTheAmountShownTheServersFeeAndThePayeeEntered) {
  const FineRow& row = GetParam();
  const FineReached reached = row.road(*this);
  ASSERT_TRUE(reached.swipe) << "on top: " << top()->className() << " " << prompt().value_or("") << callLog();
  ASSERT_EQ(calls("commitTransaction"), 0u);
  const Issued& bill = reached.bill;
  ASSERT_FALSE(bill.sid.empty()) << "the server issued no bill" << callLog();
  ASSERT_GT(bill.feeFen, 0) << "the fixture's fee must not be zero";
  EXPECT_EQ(figureOf(bill, row.fee == Fee::InAmount ? Figure::kPrice : Figure::kAmount), row.orderedFen)
      << "the bill is for the user's order";

  // Every money row the pay screen showed is the bill's figure it names, and no other shows.
  std::map<std::string, int64_t> expected;
  for (const auto& [label, figure] : row.money) expected[Strings::localized(label)] = figureOf(bill, figure);
  EXPECT_EQ(reached.shown, expected) << "the money rows shown, by label";
  const auto card = reached.shown.find(Strings::localized(row.cardLabel));
  ASSERT_TRUE(card != reached.shown.end()) << reached.swipe->paymentOrder()->summary.size();
  EXPECT_EQ(card->second, figureOf(bill, row.fee == Fee::OfThePrice ? Figure::kAmount : Figure::kPrice))
      << "what the card pays";
  const int64_t amountFen = figureOf(bill, Figure::kAmount);

  // The card, its PIN, Done: the server takes the commit.
  ASSERT_TRUE(swipePinAndDone(*reached.swipe, row.pin)) << callLog();
  ASSERT_EQ(calls("commitTransaction"), 1u) << callLog();
  auto verdict = server->lastVerdict("commitTransaction");
  ASSERT_TRUE(verdict);
  EXPECT_EQ(verdict->retCode, "0000") << callLog();

  // The wire.
  const auto wire = lastSent("commitTransaction");
  auto on = [&](const std::string& name) { return testing::fieldOf(wire, name); };
  EXPECT_EQ(on("busid"), row.busid);
  EXPECT_EQ(on("amount"), amount12(amountFen)) << "the bill's amount, not the price";
  EXPECT_EQ(on("srcsid"), bill.sid) << "the bill's query number";
  EXPECT_EQ(on("fee"), "<absent>") << "the server keeps the fee of its bill";
  for (const auto& [name, value] : reached.payeeFields) EXPECT_EQ(on(name), value) << name;
  {
    auto lock = server->lock();
    const auto& charged = server->feature<standin::PayState>().commits;
    ASSERT_FALSE(charged.empty());
    EXPECT_EQ(charged.back().amountFen, row.fee == Fee::OnTop ? amountFen : card->second) << "what the server charged";
  }

  // The receipt shows the same amount.
  ASSERT_FALSE(receipts.empty());
  if (row.receiptShowsCard) {
    EXPECT_EQ(ReceiptRows::replyAmountFen(receipts.back()->retData, "price"), card->second)
        << receipts.back()->retData.dump();
  } else {
    EXPECT_EQ(testing::fenOf(receipts.back()->transactionData.value("K_TRANSACTION_AMOUNT", "")), amountFen)
        << receipts.back()->transactionData.dump();
  }
}

void PrintTo(const FineRow& row, std::ostream* os) { *os << row.busid << " " << row.name; }

INSTANTIATE_TEST_SUITE_P(EveryCommit, FinesCommitTable, ::testing::ValuesIn(rows()),
                         testing::rowName<FineRow>);

}  // namespace
}  // namespace nvx
