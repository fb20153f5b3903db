// The points-card collection in the table of every commit: its form asks the server first (the
// inquiry carries the card and the collection's fields) and its confirmation sends the commit, which
// repeats them; no pay screen and no payment order stand between. Judged as every commit is: the
// quantity sent is the quantity the confirmation showed (and the result page shows), not the swiped
// points the server prices with its service points; the service points shown are the server's; the
// account, holder and text-message number are what the user typed. The commit names no query
// number: the server finds its inquiry by the fields repeated, and collects it once.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bills/MemberCardInputViewController.h"
#include "bills/TradeDetailViewController.h"
#include "bills/TradeResultViewController.h"
#include "commits/testing/CommitAmounts.h"
#include "pay/PayMoney.h"
#include "pay/PayScreens.h"
#include "pay/testing/PayStandinTest.h"
#include "standin/mainapi/SwipeVariantRoutes.h"

namespace nvx {
namespace {

// The server's service points on every inquiry, in hundredths: not zero, so quantity and swiped
// points differ.
constexpr int64_t kServicePoints = 275;

struct PointsRow {
  const char* busid;
  std::string account;   // the collection account typed (twice)
  std::string holder;    // the account holder's name typed
  std::string quantity;  // the quantity typed
  std::string smsPhone;  // the number typed for the text message, with the switch on
  std::string pin;
  std::string name;      // for the test's name
};

using testing::amount12;

class PointsCommitTable : public testing::PayStandinTest, public ::testing::WithParamInterface<PointsRow> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(startStandin(false));
    pay::registerScreens();
    auto lock = server->lock();
    server->feature<standin::SwipeVariantState>().feePoints = kServicePoints;
  }

  // The field as a user types it, once the screen's requests are answered.
  void type(platform::ui::TextField& field, const std::string& text) {
    services->mainWindow->endEditing(true);
    ASSERT_TRUE(pump([&] { return !spinnerShown(); }, 10)) << "the spinner stays";
    field.setText("");
    auto typed = inspector().type(field, text);
    ASSERT_TRUE(typed.isOk()) << typed.message();
    field.resignFirstResponder();
  }
  static std::vector<std::string> texts(const std::vector<std::shared_ptr<platform::ui::Label>>& labels) {
    std::vector<std::string> out;
    for (const auto& label : labels) out.push_back(label->text());
    return out;
  }
  // The last request to the method as the server received it, by name.
  std::map<std::string, std::string> lastSent(std::string_view method) const {
    return testing::lastSent(server->http(), method);
  }
};

TEST_P(PointsCommitTable, TheWireCarriesTheQuantityShownAndTheFieldsEntered) {
  const PointsRow& row = GetParam();
  const auto quantity = PayMoney::fenFromYuanText(row.quantity);
  ASSERT_TRUE(quantity);

  // The home screen's reader gate, then the form: the fields typed, the card swiped, its PIN.
  ASSERT_NO_FATAL_FAILURE(passReaderGate(NVXViewController::create()));
  services->navigation->pop(false);
  auto form = show(MemberCardInputViewController::create());
  settle();
  ASSERT_NO_FATAL_FAILURE(type(*form->accountTf(), row.account));
  ASSERT_NO_FATAL_FAILURE(type(*form->reputAccountTf(), row.account));
  ASSERT_NO_FATAL_FAILURE(type(*form->accountNameTf(), row.holder));
  ASSERT_NO_FATAL_FAILURE(type(*form->chargeMoneyTf(), row.quantity));
  ASSERT_TRUE(form->smsSwitch()->tap());
  settle();
  ASSERT_TRUE(form->isNoticeSMS());
  ASSERT_NO_FATAL_FAILURE(type(*form->smsPhoneTf(), row.smsPhone));
  ASSERT_NO_FATAL_FAILURE(swipeCard(*form));
  ASSERT_NO_FATAL_FAILURE(typePin(*form, row.pin));
  form->passwordTextField()->resignFirstResponder();
  settle();

  // Done: the inquiry, then the confirmation of what it answered.
  ASSERT_TRUE(form->doneButton()->tap());
  auto detail = awaitTop<TradeDetailViewController>();
  ASSERT_TRUE(detail) << prompt().value_or("") << callLog();
  settle();
  EXPECT_EQ(calls("commitTransaction"), 0u);
  const auto shown = texts(detail->valueLabels());
  ASSERT_EQ(shown.size(), 6u);
  EXPECT_EQ(shown[0], row.account);
  EXPECT_EQ(shown[1], row.holder);
  EXPECT_EQ(shown[3], TradeDetailViewController::formatPoints(*quantity)) << "the quantity typed";
  EXPECT_EQ(shown[4], TradeDetailViewController::formatPoints(kServicePoints)) << "the server's service points";
  EXPECT_EQ(shown[5], TradeDetailViewController::formatPoints(*quantity + kServicePoints)) << "the points swiped";

  // "确定": the commit, once, taken by the server.
  ASSERT_TRUE(detail->sureButton()->tap());
  auto result = awaitTop<TradeResultViewController>();
  ASSERT_TRUE(result) << prompt().value_or("") << callLog();
  ASSERT_EQ(calls("commitTransaction"), 1u);
  auto verdict = server->lastVerdict("commitTransaction");
  ASSERT_TRUE(verdict);
  EXPECT_EQ(verdict->retCode, "0000") << callLog();

  // The wire.
  const auto wire = lastSent("commitTransaction");
  auto on = [&](const std::string& name) { return testing::fieldOf(wire, name); };
  EXPECT_EQ(on("busid"), row.busid);
  EXPECT_EQ(on("amount"), amount12(*quantity)) << "the quantity shown, not the points swiped";
  EXPECT_EQ(on("fee"), "<absent>");
  EXPECT_EQ(on("srcsid"), "<absent>");
  EXPECT_EQ(on("billno"), row.account);
  EXPECT_EQ(on("blname"), row.holder);
  EXPECT_EQ(on("issms"), "1");
  EXPECT_EQ(on("mobileno"), row.smsPhone);
  {
    auto lock = server->lock();
    const auto& state = server->feature<standin::SwipeVariantState>();
    ASSERT_EQ(state.inquiries.size(), 1u);
    ASSERT_EQ(state.collections.size(), 1u);
    EXPECT_EQ(state.collections[0].sid, state.inquiries[0].sid) << "the inquiry the confirmation showed";
    EXPECT_EQ(state.collections[0].amount, *quantity);
  }

  // The result page shows the same quantity, service and swiped points.
  const auto done = texts(result->valueLabels());
  ASSERT_EQ(done.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(done.begin() + 3, done.end()),
            (std::vector<std::string>{shown[3], shown[4], shown[5]}));
}

std::vector<PointsRow> rows() {
  return {{"17E", "6222021234567890", "张三", "12.34", "13912345678", "123456", "PointsCard"}};
}

void PrintTo(const PointsRow& row, std::ostream* os) { *os << row.busid << " " << row.name; }

INSTANTIATE_TEST_SUITE_P(EveryCommit, PointsCommitTable, ::testing::ValuesIn(rows()),
                         testing::rowName<PointsRow>);

}  // namespace
}  // namespace nvx
