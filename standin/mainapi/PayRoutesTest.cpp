// The payment's commit routes judge a commit as the real server would and record only what they
// accept.
#include "standin/mainapi/PayRoutes.h"

#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Sandbox.h"
#include "standin/StandinFixture.h"
#include "standin/mainapi/InstalmentRoutes.h"
#include "standin/mainapi/LoanRoutes.h"
#include "standin/mainapi/PartnerRoutes.h"
#include "standin/mainapi/RepayRoutes.h"
#include "standin/mainapi/TransferRoutes.h"
#include "standin/mainapi/testing/SignedInStandinTest.h"
#include "standin/testing/RequestShapesTesting.h"

namespace standin {
namespace {

using platform::Json;

class PayRoutesTest : public SignedInStandinTest {
 protected:
  // Its requests are of the test's own making, to the routes' handling: no shape is judged.
  RequestShapesTesting::Unjudged unjudged_;
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(signIn(fixture::kReaderTermid));
  }

  // A commit as the client sends it, signed under the issued MAC key.
  Fields commit(std::string amount, std::string pik, bool withTracks = true,
                std::string_view pin = fixture::kCardPin) {
    return businessCommit("M20013", {{"srcsid", "Q1"}, {"amount", std::move(amount)}}, pik, withTracks, pin);
  }
  // A commit of the business with its own fields after the profile ones.
  Fields businessCommit(std::string busid, const Fields& own, std::string pik, bool withTracks = true,
                        std::string_view pin = fixture::kCardPin) {
    Fields fields = {{"busid", std::move(busid)},
                     {"termid", std::string(fixture::kReaderTermid)},
                     {"mobile", std::string(fixture::kLoginName)},
                     {"userToken", std::string(fixture::kUserToken)}};
    fields.insert(fields.end(), own.begin(), own.end());
    if (withTracks) {
      fields.emplace_back("otrack", fixture::encryptedTracksHex("0007"));
      fields.emplace_back("rnd", nextRandom());
    }
    fields.emplace_back("pinkey", fixture::pinkeyFor(pin, pik, server->pinKey()));
    const auto keys = server->issuedKeys(std::string(fixture::kReaderTermid));
    fields.emplace_back("mac", MainApiStandin::retailMac(MainApiStandin::macInputOf(fields, true), keys->mac).substr(0, 8));
    return fields;
  }
  size_t recorded() {
    auto lock = server->lock();
    return server->feature<PayState>().commits.size();
  }
  static std::string code(const Json& reply) { return reply["retStatus"].value("retCode", ""); }

};

TEST_F(PayRoutesTest, ASoundCommitIsAnsweredAndRecordedAndAFlawedOneRefusedAndForgotten) {
  const std::string pik = server->issuedKeys(std::string(fixture::kReaderTermid))->pik;
  struct Case {
    const char* name;
    Fields fields;
    std::string code;
  };
  const Case cases[] = {
      {"sound", commit("000000010000", pik), "0000"},
      {"PIN block under another key", commit("000000010000", "0123456789ABCDEF0123456789ABCDEF"), "0055"},
      {"another PIN than the card's", commit("000000010000", pik, true, "111111"), "0055"},
      {"amount not in fen", commit("100.00", pik), std::string(MainApiStandin::kBadRequest)},
      {"no tracks", commit("000000010000", pik, false), std::string(MainApiStandin::kBadRequest)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = recorded();
    Json reply = post("commitTransaction", c.fields);
    EXPECT_EQ(code(reply), c.code) << reply.dump();
    EXPECT_EQ(recorded(), before + (c.code == "0000" ? 1 : 0));
  }
  auto lock = server->lock();
  const auto& first = server->feature<PayState>().commits.at(0);
  EXPECT_EQ(first.amountFen, 10000);
  EXPECT_EQ(first.srcsid, "Q1");
  EXPECT_TRUE(first.withPin);
}

// A wrong PIN is refused with the service's code and text, and the same swipe with the card's PIN
// then pays: a refused commit is no replay (the pay screen keeps the swipe for another try).
TEST_F(PayRoutesTest, AWrongPinIsRefusedAndTheSameSwipeWithTheRightPinPays) {
  const std::string pik = server->issuedKeys(std::string(fixture::kReaderTermid))->pik;
  Fields wrong = commit("000000010000", pik, true, "654321");
  Json refused = post("commitTransaction", wrong);
  EXPECT_EQ(code(refused), kCardPinRefused);
  EXPECT_EQ(refused["retStatus"].value("errMsg", ""), kCardPinRefusedText);
  EXPECT_EQ(server->lastVerdict("commitTransaction")->pinOk, true) << "well formed, but not the card's";
  EXPECT_EQ(recorded(), 0u);

  std::erase_if(wrong, [](const auto& f) { return f.first == "mac" || f.first == "pinkey"; });
  wrong.emplace_back("pinkey", fixture::pinkeyFor(fixture::kCardPin, pik, server->pinKey()));
  const auto keys = server->issuedKeys(std::string(fixture::kReaderTermid));
  wrong.emplace_back("mac", MainApiStandin::retailMac(MainApiStandin::macInputOf(wrong, true), keys->mac).substr(0, 8));
  EXPECT_EQ(code(post("commitTransaction", wrong)), "0000");
  EXPECT_EQ(recorded(), 1u);
}

// A server refuses a second commit with the terminal, random value and track of one it took that
// day, whatever else differs; a fresh swipe passes, and so does the same swipe on another day. The
// memory outlives a restart of the stand-in when it is kept in a file.
TEST_F(PayRoutesTest, AReplayedCommitIsRefusedAndAFreshSwipePasses) {
  const platform::Path memory = platform::Sandbox::root() / "standin" / "commits.json";
  auto restartWithMemory = [&] {
    auto settings = fixture::settings();
    settings.commitMemoryFile = memory;
    signIn(fixture::kReaderTermid, std::move(settings));
  };
  ASSERT_NO_FATAL_FAILURE(restartWithMemory());
  auto signedAgain = [&](Fields fields) {
    // The same swipe's fields under the keys issued now.
    std::erase_if(fields, [](const auto& f) { return f.first == "mac" || f.first == "pinkey"; });
    const auto keys = server->issuedKeys(std::string(fixture::kReaderTermid));
    fields.emplace_back("pinkey", fixture::pinkeyFor(fixture::kCardPin, keys->pik, server->pinKey()));
    fields.emplace_back("mac", MainApiStandin::retailMac(MainApiStandin::macInputOf(fields, true), keys->mac).substr(0, 8));
    return fields;
  };

  const Fields first = commit("000000010000", server->issuedKeys(std::string(fixture::kReaderTermid))->pik);
  EXPECT_EQ(code(post("commitTransaction", first)), "0000");
  EXPECT_EQ(code(post("commitTransaction", first)), "0094");
  // Another amount or query number does not make it another swipe.
  Fields changed = first;
  for (auto& [k, v] : changed) {
    if (k == "amount") v = "000000000100";
    if (k == "srcsid") v = "Q2";
  }
  EXPECT_EQ(code(post("commitTransaction", signedAgain(changed))), "0094");
  EXPECT_EQ(recorded(), 1u);
  const Fields fresh = commit("000000010000", server->issuedKeys(std::string(fixture::kReaderTermid))->pik);
  EXPECT_EQ(code(post("commitTransaction", fresh)), "0000");
  EXPECT_EQ(recorded(), 2u);

  // A restarted stand-in remembers; the file holds no track.
  ASSERT_NO_FATAL_FAILURE(restartWithMemory());
  EXPECT_EQ(code(post("commitTransaction", signedAgain(first))), "0094");
  EXPECT_EQ(platform::fs::read(memory).value_or("").find(fixture::encryptedTracksHex("0007")), std::string::npos);
  // A damaged memory starts empty rather than failing.
  ASSERT_TRUE(platform::fs::writeAtomic(memory, "{\"day\":"));
  ASSERT_NO_FATAL_FAILURE(restartWithMemory());
  EXPECT_EQ(code(post("commitTransaction", signedAgain(fresh))), "0000");

  // The next day the same swipe is judged afresh.
  platform::virtualClock()->setWall(platform::clock().wallNow() + std::chrono::hours(24));
  EXPECT_EQ(code(post("commitTransaction", signedAgain(first))), "0000");
}

// A loan's repayment bill (169, against its inquiry), an instalment's amount due (16X, against
// its plan or its confirmed price), a credit card's repayment (M90000) and a transfer the bank's app
// called for (17P) are paid once: the same bill committed again, with a fresh
// swipe, is refused as paid before and books nothing, neither the payment nor the loan's history.
TEST_F(PayRoutesTest, ARepaymentOrInstalmentBillIsPaidOnce) {
  const std::string login(fixture::kLoginName);
  const std::string card(InstalmentState::kCard);
  {
    auto lock = server->lock();
    server->feature<LoanState>().bills["L1"] = {login, "7", "6222020000000000123", "LO0000000001", 100000, 150};
    auto& instalments = server->feature<InstalmentState>();
    instalments.plans["M1"] = {login, card, std::string(InstalmentState::kCodeBank), "0", "R1", 100000};
    instalments.confirmations["C1"] = {card, 120000};
    server->feature<RepayState>().inquiries["Q9"] = {"4392260000000001", 50000};
    TransferState::Bill bankApp;
    bankApp.busid = "17O";
    bankApp.billno = "6227001234567890123";
    bankApp.amountFen = 30000;
    server->feature<TransferState>().bills["B1"] = bankApp;
    server->feature<PartnerState>().bindings["CMBU001"] = login;
  }
  auto repayments = [&] {
    auto lock = server->lock();
    return server->feature<LoanState>().repayments.size();
  };
  struct Case {
    const char* name;
    const char* method;
    const char* busid;
    Fields own;
    size_t repaymentsBooked;
  };
  const Case cases[] = {
      {"a loan's repayment", "commitRemitTransaction", "169",
       {{"billno", "6222020000000000123"}, {"srcsid", "L1"}, {"amount", "000000100000"}, {"itemId", "7"},
        {"orderId", "LO0000000001"}},
       1},
      {"an instalment's rest", "commitTransaction", "16X",
       {{"billno", card}, {"srcsid", "M1"}, {"amount", "000000100000"}, {"issms", "0"}, {"mustpay", "0"}},
       0},
      {"a confirmed instalment's price", "commitTransaction", "16X",
       {{"billno", card}, {"srcsid", "C1"}, {"amount", "000000120000"}, {"issms", "0"}, {"mustpay", "1"}},
       0},
      {"a credit card's repayment", "commitTransaction", "M90000",
       {{"inpan", "4392260000000001"}, {"srcsid", "Q9"}, {"amount", "000000050000"}},
       0},
      {"a transfer called by the bank's app", "commitRemitTransaction", "17P",
       {{"billno", "6227001234567890123"}, {"srcsid", "B1"}, {"amount", "000000030000"}, {"chncode", "9002MB"},
        {"bkcustid", "CMBU001"}},
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = recorded();
    const size_t repaidBefore = repayments();
    for (const char* expected : {"0000", "3003"}) {
      const std::string pik = server->issuedKeys(std::string(fixture::kReaderTermid))->pik;
      Json reply = post(c.method, businessCommit(c.busid, c.own, pik));
      EXPECT_EQ(code(reply), expected) << reply.dump();
    }
    EXPECT_EQ(recorded(), before + 1);
    EXPECT_EQ(repayments(), repaidBefore + c.repaymentsBooked);
  }
}

}  // namespace
}  // namespace standin
