// The bill businesses' rules on the shared inquiry and commit: an inquiry issues a serial number
// priced from its amount or denomination; a commit must name an inquiry of its own business, with
// the same bill and amount; the mobile recharge is charged its denomination's value.
#include "standin/mainapi/BillsRoutes.h"

#include <gtest/gtest.h>

#include "standin/StandinFixture.h"
#include "standin/mainapi/testing/SignedInStandinTest.h"
#include "standin/mainapi/CollectRoutes.h"
#include "standin/mainapi/InstalmentRoutes.h"
#include "standin/mainapi/PayRoutes.h"
#include "standin/testing/RequestShapesTesting.h"

namespace standin {
namespace {

using platform::Json;

class BillsRoutesTest : public SignedInStandinTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(signIn(fixture::kReaderTermid));
    auto lock = server->lock();
    server->feature<BillsState>().requireInquiry = true;
    server->feature<BillsState>().feeFen = 200;
  }

  size_t recorded() {
    auto lock = server->lock();
    return server->feature<PayState>().commits.size();
  }

  // The routes' own handling, spoken to with transactions of the test's own making.
  RequestShapesTesting::Unjudged unjudged_;
};

TEST_F(BillsRoutesTest, ACommitMustAnswerAnInquiryOfItsBusinessWithTheSameBillAndAmount) {
  Json inquiry = signedCall("queryTrans", {{"busid", "M50005"}, {"billno", "8800"}, {"amount", "000000010000"}}, false);
  ASSERT_EQ(code(inquiry), "0000") << inquiry.dump();
  EXPECT_EQ(inquiry["retData"]["price"], 10200);
  EXPECT_EQ(inquiry["retData"]["fee"], 200);
  const std::string sid = inquiry["retData"]["sid"];

  struct Case {
    const char* name;
    Fields fields;
    std::string code;
  };
  auto bill = [&](std::string busid, std::string srcsid, std::string billno, std::string amount, std::string phone) {
    return Fields{{"busid", busid},   {"srcsid", srcsid}, {"billno", billno},
                  {"amount", amount}, {"issms", "1"},     {"mobileno", phone}};
  };
  const Case cases[] = {
      {"a serial number never issued", bill("M20013", "Q99", "8800", "000000010000", "13800000000"), "3002"},
      {"another business's commit", bill("M20010", sid, "8800", "000000010000", "13800000000"), "3002"},
      {"another bill", bill("M20013", sid, "8801", "000000010000", "13800000000"), "2003"},
      {"another amount", bill("M20013", sid, "8800", "000000009999", "13800000000"), "2003"},
      {"a bad phone", bill("M20013", sid, "8800", "000000010000", "1380000000"), "2003"},
      {"sound", bill("M20013", sid, "8800", "000000010000", "13800000000"), "0000"},
      // One inquiry pays one bill: a second card over the same serial number is a second payment.
      {"the same inquiry again", bill("M20013", sid, "8800", "000000010000", "13800000000"), "3003"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = recorded();
    Json reply = signedCall("commitTransaction", c.fields, true);
    EXPECT_EQ(code(reply), c.code) << reply.dump();
    EXPECT_EQ(recorded(), before + (c.code == "0000" ? 1 : 0));
  }
}

TEST_F(BillsRoutesTest, TheMobileRechargeIsChargedItsDenominationAndJoinsTheHistory) {
  struct Case {
    const char* name;
    Fields fields;
    std::string code;
  };
  const std::string pik = server->issuedKeys(std::string(fixture::kReaderTermid))->pik;
  // A recharge the server refused recharged nothing: its number does not join the history.
  const Case cases[] = {
      {"a wrong PIN", {{"busid", "M20020"}, {"mobileno", "13700000000"}, {"mobileno2", "13700000000"}, {"chgtype", "CZ50"},
                       {"pinkey", fixture::pinkeyFor("111111", pik, server->pinKey())}}, std::string(kCardPinRefused)},
      {"numbers differ", {{"busid", "M20020"}, {"mobileno", "13912345678"}, {"mobileno2", "13912345679"}, {"chgtype", "CZ50"}}, "2003"},
      {"unknown denomination", {{"busid", "M20020"}, {"mobileno", "13912345678"}, {"mobileno2", "13912345678"}, {"chgtype", "CZ7"}}, "3001"},
      {"a game card's code", {{"busid", "M20020"}, {"mobileno", "13912345678"}, {"mobileno2", "13912345678"}, {"chgtype", "G1-50"}}, "3001"},
      {"sound", {{"busid", "M20020"}, {"mobileno", "13912345678"}, {"mobileno2", "13912345678"}, {"chgtype", "CZ50"}}, "0000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json reply = signedCall("commitTransaction", c.fields, true);
    EXPECT_EQ(code(reply), c.code) << reply.dump();
  }
  auto lock = server->lock();
  ASSERT_EQ(server->feature<PayState>().commits.size(), 1u);
  EXPECT_EQ(server->feature<PayState>().commits[0].amountFen, 5000);
  const auto& used = server->feature<BillsState>().usedNumbers[std::string(fixture::kLoginName)];
  ASSERT_EQ(used.size(), 1u);
  EXPECT_EQ(used[0].mobileNo, "13912345678");
}

// A game card is priced by its own denominations: a mobile recharge's code names none.
TEST_F(BillsRoutesTest, AGameCardInquiryKnowsOnlyGameCardCodes) {
  auto inquire = [&](const char* code) {
    return signedCall("queryTrans", {{"busid", "M50007"}, {"billno", code}, {"mobileno", "13912345678"}}, false);
  };
  const Json card = inquire("G1-50");
  ASSERT_EQ(code(card), "0000") << card.dump();
  EXPECT_EQ(card["retData"]["price"], 5200);
  EXPECT_EQ(code(inquire("CZ50")), "3001");
}

// A partner shop's trade is paid once: after the server took its payment, its number is refused
// by the inquiry and by a commit of an inquiry made before, with the service's code and text; a
// commit the server refused paid nothing, and another trade passes.
TEST_F(BillsRoutesTest, ATradeNumberPaidBeforeIsRefused) {
  auto inquire = [&](const char* trade) {
    return signedCall("queryTrans", {{"busid", "M50002"}, {"billno", trade}, {"amount", "000000005000"}}, false);
  };
  auto pay = [&](const Json& inquiry, const char* trade, const char* amount) {
    return signedCall("commitTransaction",
                      {{"busid", "M20010"}, {"srcsid", inquiry["retData"].value("sid", "")}, {"billno", trade},
                       {"amount", amount}, {"issms", "0"}},
                      true);
  };
  const Json first = inquire("2026121400001");
  const Json second = inquire("2026121400001");
  ASSERT_EQ(code(first), "0000") << first.dump();
  ASSERT_EQ(code(second), "0000") << second.dump();
  EXPECT_EQ(code(pay(first, "2026121400001", "000000004999")), "2003") << "refused: nothing paid";
  EXPECT_EQ(code(pay(first, "2026121400001", "000000005000")), "0000");

  for (const Json& refused : {pay(second, "2026121400001", "000000005000"), inquire("2026121400001")}) {
    EXPECT_EQ(code(refused), "3003") << refused.dump();
    EXPECT_EQ(refused["retStatus"].value("errMsg", ""), "交易已支付");
  }
  EXPECT_EQ(recorded(), 1u);
  const Json other = inquire("2026121400002");
  EXPECT_EQ(code(pay(other, "2026121400002", "000000005000")), "0000");
}

// A scanned bill of the service is paid once: a second payment, by another swipe and with an
// inquiry of its own, is refused with the service's code and text and records nothing.
TEST_F(BillsRoutesTest, AScannedBillPaidBeforeIsRefused) {
  makeBillCode(*server, "8800123", 1999);
  auto payOnce = [&] {
    const Json inquiry =
        signedCall("queryTrans", {{"busid", "M50005"}, {"billno", "8800123"}, {"amount", "000000001999"}}, false);
    EXPECT_EQ(code(inquiry), "0000") << inquiry.dump();
    return signedCall("commitTransaction",
                      {{"busid", "M20013"}, {"srcsid", inquiry["retData"].value("sid", "")}, {"billno", "8800123"},
                       {"amount", "000000001999"}, {"issms", "1"}},
                      true);
  };
  const Json paid = payOnce();
  EXPECT_EQ(code(paid), "0000") << paid.dump();
  const Json again = payOnce();
  EXPECT_EQ(code(again), "3003") << again.dump();
  EXPECT_EQ(again["retStatus"].value("errMsg", ""), "交易已支付");
  EXPECT_EQ(recorded(), 1u);
}

// A serial number is paid once: a second payment naming a serial already paid, by another swipe,
// is refused and records nothing. The instalment's current period names its plan; a card-swipe
// repayment names its fee inquiry.
TEST_F(BillsRoutesTest, APaymentNamingASerialPaidBeforeIsRefused) {
  {
    auto lock = server->lock();
    server->feature<InstalmentState>().plans["M1"] = {std::string(fixture::kLoginName), "6225880000000018",
                                                      std::string(InstalmentState::kPinBank), "1", "R1", 100000};
  }
  const Json repayInquiry = signedCall(
      "queryTrans", {{"busid", "M50001"}, {"inpan", "6225880000000001"}, {"amount", "000000050000"}, {"issms", "0"}},
      false);
  ASSERT_EQ(code(repayInquiry), "0000") << repayInquiry.dump();
  const std::string pik = server->issuedKeys(std::string(fixture::kReaderTermid))->pik;
  const std::string pinkey = fixture::pinkeyFor(fixture::kCardPin, pik, server->pinKey());
  struct Case {
    const char* name;
    Fields fields;
    std::string refusal;
  };
  const Case cases[] = {
      {"an instalment's current period",
       {{"busid", "16X"}, {"srcsid", "M1"}, {"billno", "6225880000000018"}, {"amount", "000000100000"},
        {"issms", "0"}, {"mustpay", "1"}, {"recordid", "R1"}, {"pinkey", pinkey}},
       "3003"},
      {"a card-swipe repayment",
       {{"busid", "M90000"}, {"srcsid", repayInquiry["retData"].value("sid", "")}, {"inpan", "6225880000000001"},
        {"amount", "000000050000"}, {"issms", "0"}, {"pinkey", pinkey}},
       "3003"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = recorded();
    const Json paid = signedCall("commitTransaction", c.fields, true);
    EXPECT_EQ(code(paid), "0000") << paid.dump();
    const Json again = signedCall("commitTransaction", c.fields, true);
    EXPECT_EQ(code(again), c.refusal) << again.dump();
    EXPECT_EQ(recorded(), before + 1);
  }
}

// The plan confirmation names its plan's bank by code and by name, as the option choice does: a
// name the bank list does not give that code confirms nothing.
TEST_F(BillsRoutesTest, AConfirmationNamingAnotherBankNameConfirmsNothing) {
  {
    auto lock = server->lock();
    server->feature<InstalmentState>().plans["M1"] = {std::string(fixture::kLoginName), "6225880000000018",
                                                      std::string(InstalmentState::kConfirmingBank), "0", "R1", 100000};
  }
  const std::string pik = server->issuedKeys(std::string(fixture::kReaderTermid))->pik;
  const std::string pinkey = fixture::pinkeyFor(fixture::kCardPin, pik, server->pinKey());
  const struct {
    const char* bankname;
    std::string_view retCode;
  } cases[] = {{"招商银行", MainApiStandin::kBadRequest}, {"", MainApiStandin::kBadRequest}, {"广发银行", "0000"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bankname);
    const Json reply = signedCall("queryTrans",
                                  {{"busid", "177"}, {"issms", "0"}, {"bankcode", std::string(InstalmentState::kConfirmingBank)},
                                   {"bankname", c.bankname}, {"srcsid", "M1"}, {"billno", "6225880000000018"},
                                   {"pinkey", pinkey}, {"mustpay", "0"}},
                                  false);
    EXPECT_EQ(code(reply), c.retCode) << reply.dump();
  }
  auto lock = server->lock();
  EXPECT_EQ(server->feature<InstalmentState>().confirmations.size(), 1u);
}

}  // namespace
}  // namespace standin
