// The transfer routes: a transfer bill must come in the server's field order; its commit must name
// an issued bill with the bill's amount, its channel and (for the service's own channel) the
// bill's fee, once; an accepted commit marked to save keeps the payee; the remittance's bill and
// commit, paid once.
#include "standin/mainapi/TransferRoutes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "standin/ServicePages.h"
#include "standin/StandinFixture.h"
#include "standin/mainapi/MultiPayRoutes.h"
#include "standin/mainapi/PartnerRoutes.h"
#include "standin/mainapi/PayRoutes.h"
#include "standin/mainapi/testing/SignedInStandinTest.h"
#include "standin/testing/RequestShapesTesting.h"

namespace standin {
namespace {

using platform::Json;

class TransferRoutesTest : public SignedInStandinTest {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(signIn(fixture::kReaderTermid)); }

  // A call with the fields in exactly this order after the identity, signed by the reader terminal.
  Json ordered(std::string_view method, Fields fields, bool card) {
    if (card) {
      fields.emplace_back("otrack", fixture::encryptedTracksHex("0007"));
      fields.emplace_back("rnd", nextRandom());
    }
    const auto keys = server->issuedKeys(std::string(fixture::kReaderTermid));
    fields.emplace_back("mac", MainApiStandin::retailMac(MainApiStandin::macInputOf(fields, card), keys->mac).substr(0, 8));
    return post(method, fields);
  }
  Fields profile(std::string busid) {
    return {{"busid", std::move(busid)},
            {"termid", std::string(fixture::kReaderTermid)},
            {"mobile", std::string(fixture::kLoginName)},
            {"userToken", std::string(fixture::kUserToken)}};
  }

  Json queryBill(std::string amount = "000000100000", bool swapped = false) {
    Fields f = profile("M50010");
    Fields own = {{"billno", "6227001234567890123"}, {"amount", amount},  {"bankname", "中国建设银行"},
                  {"ebkcode", "01050000"},           {"qscode", "01050000"}, {"ebkname", "中国建设银行"},
                  {"blname", "张三"},                {"tranType", "1"},      {"remark", ""}};
    if (swapped) std::swap(own[2], own[3]);
    f.insert(f.end(), own.begin(), own.end());
    return ordered("queryRemitTrans", f, false);
  }
  size_t commits() {
    auto lock = server->lock();
    return server->feature<TransferState>().commits.size();
  }

  // The routes' own handling, spoken to with transactions of the test's own making.
  RequestShapesTesting::Unjudged unjudged_;
};

// The bill's fee is the server's own schedule (1.2 per mille, 2.50 to 30.00), never what the listed
// common rule (1 per mille, 2.00 to 25.00) works out: at the lower bound, on the rate and at the
// upper bound.
TEST_F(TransferRoutesTest, ATransferBillIsIssuedForFieldsInOrderWithTheServersOwnFee) {
  EXPECT_EQ(code(queryBill("000000100000", true)), "2003");
  EXPECT_EQ(code(queryBill("100000")), "2003");
  struct Case {
    const char* amount;
    const char* fee;
    const char* listedRulesFee;
  } cases[] = {{"000000100000", "250", "200"}, {"000000500000", "600", "500"}, {"000003000000", "3000", "2500"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    Json bill = queryBill(c.amount);
    ASSERT_EQ(code(bill), "0000") << bill.dump();
    EXPECT_EQ(bill["retData"]["fee"], c.fee);
    auto lock = server->lock();
    EXPECT_EQ(std::to_string(server->feature<TransferState>().transferFeeFen(std::stoll(c.amount))),
              c.listedRulesFee);
    EXPECT_FALSE(bill["retData"].value("sid", "").empty());
    EXPECT_FALSE(bill["retData"].value("orderId", "").empty());
  }
}

TEST_F(TransferRoutesTest, ATransferCommitNamesItsBillAmountChannelAndFee) {
  Json bill = queryBill();
  ASSERT_EQ(code(bill), "0000");
  const std::string sid = bill["retData"]["sid"];
  auto commit = [&](std::string srcsid, std::string amount, std::optional<std::string> fee, std::string savMark,
                    std::string chncode, std::string pin = "123456") {
    Fields f = profile("M80001");
    f.insert(f.end(), {{"billno", "6227001234567890123"}, {"srcsid", srcsid}, {"amount", amount}, {"savMark", savMark},
                       {"orderId", bill["retData"].value("orderId", "")}, {"chncode", chncode}});
    if (fee) f.emplace_back("fee", *fee);
    f.emplace_back("bkcustid", "U1");
    f.emplace_back("pinkey", fixture::pinkeyFor(pin, server->issuedKeys(std::string(fixture::kReaderTermid))->pik,
                                                server->pinKey()));
    return code(ordered("commitRemitTransaction", f, true));
  };
  auto booked = [&] {
    auto lock = server->lock();
    const auto& state = server->feature<TransferState>();
    return std::tuple{state.commits.size(), state.savedPayees.size(),
                      state.dayTotalFen.count(std::string(fixture::kLoginName))
                          ? state.dayTotalFen.at(std::string(fixture::kLoginName))
                          : int64_t{0}};
  };
  EXPECT_EQ(commit("R99", "000000100000", "000000000250", "1", "NUVEXA"), "3002");
  EXPECT_EQ(commit(sid, "000000100001", "000000000250", "1", "NUVEXA"), "2003");
  // A fee other than the bill's, such as the listed rule's, is refused.
  EXPECT_EQ(commit(sid, "000000100000", "000000000200", "1", "NUVEXA"), "2003");
  EXPECT_EQ(commit(sid, "000000100000", std::nullopt, "1", "NUVEXA"), "2003");
  // Refused for the card's PIN after the transfer's own checks passed: nothing is booked, neither
  // the payee nor the day's total.
  EXPECT_EQ(commit(sid, "000000100000", "000000000250", "1", "NUVEXA", "111111"), "0055");
  EXPECT_EQ(booked(), std::tuple(size_t{0}, size_t{0}, int64_t{0}));
  EXPECT_EQ(commit(sid, "000000100000", "000000000250", "0", "NUVEXA"), "0000");
  EXPECT_EQ(booked(), std::tuple(size_t{1}, size_t{0}, int64_t{100000}));
  // The bill is paid: committed again, it is refused as paid before and books nothing.
  EXPECT_EQ(commit(sid, "000000100000", "000000000250", "1", "NUVEXA"), "3003");
  EXPECT_EQ(booked(), std::tuple(size_t{1}, size_t{0}, int64_t{100000}));
  // A partner's channel goes without the fee; "savMark" "1" keeps the payee.
  bill = queryBill();
  ASSERT_EQ(code(bill), "0000");
  EXPECT_EQ(commit(bill["retData"]["sid"], "000000100000", std::nullopt, "1", "9002MB"), "0000");
  EXPECT_EQ(booked(), std::tuple(size_t{2}, size_t{1}, int64_t{200000}));
  auto lock = server->lock();
  const auto& state = server->feature<TransferState>();
  EXPECT_EQ(state.commits[0].savMark, "0");
  EXPECT_EQ(state.commits[1].chncode, "9002MB");
}

// The bank app's bills (its transfer and its receiving) are paid once as well: a second card commit
// of a paid bill is refused, as the transfer's own is.
TEST_F(TransferRoutesTest, ABankAppBillIsPaidOnce) {
  {
    auto lock = server->lock();
    server->feature<PartnerState>().bindings["CMBU001"] = std::string(fixture::kLoginName);
  }
  for (const auto& [inquiry, commitBusid] : {std::pair{"17O", "17P"}, std::pair{"17Q", "17R"}}) {
    SCOPED_TRACE(commitBusid);
    const Fields customer = {{"chncode", "9002MB"}, {"bkcustid", "CMBU001"}, {"bkcustlev", "02"}};
    Fields query = profile(inquiry);
    query.insert(query.end(), {{"billno", "6225880000000001"}, {"amount", "000000010000"}, {"bankname", "招商银行"},
                               {"ebkcode", "308"}, {"qscode", "308"}, {"ebkname", "招商银行"}, {"blname", "王五"},
                               {"tranType", "1"}, {"remark", ""}});
    query.insert(query.end(), customer.begin(), customer.end());
    const Json bill = ordered("queryRemitTrans", query, false);
    ASSERT_EQ(code(bill), "0000") << bill.dump();
    auto commit = [&] {
      Fields f = profile(commitBusid);
      f.insert(f.end(), {{"billno", "6225880000000001"}, {"srcsid", bill["retData"].value("sid", "")},
                         {"amount", "000000010000"}, {"savMark", "1"}, {"orderId", bill["retData"].value("orderId", "")}});
      f.insert(f.end(), customer.begin(), customer.end());
      f.emplace_back("pinkey", fixture::pinkeyFor("123456", server->issuedKeys(std::string(fixture::kReaderTermid))->pik,
                                                  server->pinKey()));
      return code(ordered("commitRemitTransaction", f, true));
    };
    EXPECT_EQ(commit(), "0000");
    EXPECT_EQ(commit(), "3003");
  }
}

// A remittance bill is paid once: after the card paid it, a second commit of the same bill, by card
// or from the wallet, is refused as paid before and moves nothing; a new bill for the same payee
// is paid. A commit refused for its PIN is not recorded and leaves the bill to be paid.
TEST_F(TransferRoutesTest, ARemittanceBillPaidByCardIsNotPaidAgain) {
  // The wallet's commits are signed by the virtual terminal, which checks in as well.
  for (const char* method : {"login", "checkin"}) {
    post(method, {{"mobile", std::string(fixture::kLoginName)},
                  {"userToken", std::string(fixture::kUserToken)},
                  {"busid", method == std::string("login") ? "M10003" : "M10002"},
                  {"termid", std::string(fixture::kVirtualTermid)}});
  }
  ASSERT_TRUE(server->issuedKeys(std::string(fixture::kVirtualTermid)));
  const std::string billno = "31020013912345678";
  auto queryRemit = [&] {
    Json bill = signedCall("queryTrans", {{"busid", "199"}, {"billno", billno}, {"amount", "000000002000"},
                                          {"mobileno", "13912345678"}}, false);
    EXPECT_EQ(code(bill), "0000") << bill.dump();
    return bill["retData"].value("sid", "");
  };
  auto byCard = [&](const std::string& sid, std::string pin = "123456") {
    const std::string pik = server->issuedKeys(std::string(fixture::kReaderTermid))->pik;
    return code(signedCall("commitTransaction", {{"busid", "19A"}, {"srcsid", sid}, {"billno", billno},
                                                 {"amount", "000000002000"}, {"issms", "0"},
                                                 {"mobileno", "13912345678"},
                                                 {"pinkey", fixture::pinkeyFor(pin, pik, server->pinKey())}}, true));
  };
  int series = 0;
  auto fromWallet = [&](const std::string& sid) {
    char number[16];
    std::snprintf(number, sizeof number, "%06d", ++series);
    Fields fields = {{"busid", "19A"},          {"termid", std::string(fixture::kVirtualTermid)},
                     {"mobile", std::string(fixture::kLoginName)}, {"userToken", std::string(fixture::kUserToken)},
                     {"srcsid", sid},           {"billno", billno},
                     {"amount", "000000002000"}, {"mobileno", "13912345678"},
                     {"tdtm", "261214141500"},  {"rnd", "0123456789ABCDEF"},
                     {"lpmercd", "0401"},       {"type", "ZX"},
                     {"pan", "6288000000000001"}, {"series", number}};
    const auto keys = server->issuedKeys(std::string(fixture::kVirtualTermid));
    fields.emplace_back("mac", MainApiStandin::retailMac(MainApiStandin::macInputOf(fields, true), keys->mac).substr(0, 8));
    return code(post("commitTransaction", fields));
  };
  auto accepted = [&] {
    auto lock = server->lock();
    return server->feature<TransferState>().commits.size();
  };

  const std::string paid = queryRemit();
  // Refused for the card's PIN, the commit is not recorded and the bill stays to be paid.
  EXPECT_EQ(byCard(paid, "111111"), "0055");
  EXPECT_EQ(accepted(), 0u);
  ASSERT_EQ(byCard(paid), "0000");
  EXPECT_EQ(byCard(paid), "3003");
  EXPECT_EQ(fromWallet(paid), "3003");
  EXPECT_EQ(accepted(), 1u);
  {
    auto lock = server->lock();
    EXPECT_EQ(server->feature<MultiPayState>().balanceFen, 10000) << "the wallet paid nothing";
  }

  // Paid from the wallet first, the card is refused as well; each new bill is paid once.
  const std::string next = queryRemit();
  EXPECT_EQ(fromWallet(next), "0000");
  EXPECT_EQ(byCard(next), "3003");
  EXPECT_EQ(byCard(queryRemit()), "0000");
  EXPECT_EQ(accepted(), 3u);
}

// The fee scale the download server shows states the very rules the fee query lists, mode by mode,
// and the transfer's description calls no charged mode free: a user reads the scale beside the fee
// the form shows for the mode.
TEST(TransferFeeScaleTest, TheFeeScalePageStatesEachListedRule) {
  const ServicePage* scale = nullptr;
  for (const auto& page : secureServicePages()) {
    if (page.path == "/nvxmbl/html/fee_scale.html") scale = &page;
  }
  ASSERT_TRUE(scale);
  auto yuan = [](int64_t fen) {
    const std::string cents = std::to_string(fen % 100);
    return std::to_string(fen / 100) + "." + (cents.size() < 2 ? "0" : "") + cents;
  };
  const Json rules = TransferState().feeRules;
  ASSERT_FALSE(rules.empty());
  for (const auto& rule : rules) {
    const auto tenths = static_cast<int64_t>(std::llround(rule["chargeRate"].get<double>() * 10000));
    const std::string perMille = std::to_string(tenths / 10) + (tenths % 10 ? "." + std::to_string(tenths % 10) : "");
    const std::string sentence = rule["transName"].get<std::string>() + "：按转账金额的" + perMille + "‰收取，每笔最低" +
                                 yuan(rule["minFee"].get<int64_t>()) + "元，最高" + yuan(rule["maxFee"].get<int64_t>()) + "元";
    EXPECT_NE(scale->body.find(sentence), std::string_view::npos) << sentence;
  }
  EXPECT_EQ(scale->body.find("免手续费"), std::string_view::npos);
  EXPECT_EQ(businessDescription("M50010_1").find("免手续费"), std::string::npos);
}

}  // namespace
}  // namespace standin
