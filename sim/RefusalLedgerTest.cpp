// The refusals' ledger and tally: which requests of a money form's roads were sent, which were
// refused and how, from the steps' records alone; the ways a request cannot be refused; the
// summary's counts.
#include "sim/RefusalLedger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace nvx::sim {
namespace {

StepRecord step(const std::string& line, std::vector<ReceivedRequest> requests = {}) {
  StepRecord record;
  record.line = line;
  record.requests = std::move(requests);
  return record;
}

ReceivedRequest request(const std::string& method, bool bare = false) {
  ReceivedRequest r;
  r.method = method;
  r.bare = bare;
  return r;
}

TEST(RefusalLedger, ARefusalSetUpIsCarriedByTheNextRequestOfItsMethodOnTheFormsRoad) {
  std::vector<std::string> lines;
  RefusalLedger ledger([&](const std::string& line) { lines.push_back(line); });
  const std::string form = "BillNumberRemittanceVeiwController";
  ledger.noteStep(step("refuse next queryTrans bill"), form);
  // Another method first: the refusal waits for its own.
  ledger.noteStep(step("tap 下一步", {request("checkUserDeviceInfo")}), form);
  ledger.noteStep(step("swipe", {request("queryTrans"), request("queryTrans")}), form);
  // Each way of it, once a walk; a gateway's page is none of the four.
  ledger.noteStep(step("refuse next queryTrans 1023"), form);
  ledger.noteStep(step("tap 下一步", {request("queryTrans")}), form);
  ledger.noteStep(step("refuse next queryTrans 504"), form);
  ledger.noteStep(step("tap 下一步", {request("queryTrans")}), form);
  // A refusal met off every form's road is no form's; the next request then is answered as before.
  ledger.noteStep(step("refuse next getTotalMsg drop"), form);
  ledger.noteStep(step("wait 1", {request("getTotalMsg")}), "");
  ledger.noteStep(step("wait 1", {request("getTotalMsg")}), form);
  EXPECT_EQ(lines, (std::vector<std::string>{"refused " + form + " queryTrans text", "refused " + form + " queryTrans login"}));
}

// Each refusal's way and the line a walk sets up are held in standin/ServiceRefusalsTest.cpp and
// sim/RefusalLineTest.cpp; here the keys the ledger reads its reasons by.
TEST(RefusalWays, SomeRequestsCannotBeRefusedSome) {
  EXPECT_EQ(unrefusableKey("getImage", true, RefusalWay::Text), "bare text");
  EXPECT_EQ(unrefusableKey("getImage", true, RefusalWay::Login), "bare login");
  EXPECT_FALSE(unrefusableKey("getImage", true, RefusalWay::Drop));
  EXPECT_FALSE(unrefusableKey("getImage", true, RefusalWay::Lost));
  EXPECT_EQ(unrefusableKey("login", false, RefusalWay::Login), "login login");
  EXPECT_FALSE(unrefusableKey("login", false, RefusalWay::Text));
  EXPECT_FALSE(unrefusableKey("commitTransaction", false, RefusalWay::Login));
}

TEST(RefusalTally, CountsThePairsRefusedOfThoseThatCanBeAndGivesTheReasonsOfTheRest) {
  RefusalTally tally;
  for (const char* line : {"sent BillNumberRemittanceVeiwController queryTrans plain",
                           "sent BillNumberRemittanceVeiwController getCodeImage bare",
                           "refused BillNumberRemittanceVeiwController queryTrans drop",
                           "refused BillNumberRemittanceVeiwController queryTrans lost",
                           "refused BillNumberRemittanceVeiwController getCodeImage drop",
                           // Another walk: the same pair again, and a form sent nothing.
                           "refused BillNumberRemittanceVeiwController queryTrans drop",
                           "sent ColorBallBuyController login plain",
                           "sent ColorBallBuyController getTotalMsg plain",
                           // Refused by a walk, though no learnt road of the form sent it: not counted.
                           "refused BillNumberRemittanceVeiwController getTradeHisList text",
                           // A form's second page: its requests are the form's road's.
                           "sent RechargeMoneyAmountViewController getMobileArea plain",
                           "refused MobileRechargeViewController getMobileArea drop",
                           // A closed form, reached only by a presented walk: none of it counts.
                           "sent PublicDonationViewController getDonationList plain",
                           "refused PublicDonationViewController getDonationList text"}) {
    EXPECT_TRUE(tally.take(line)) << line;
  }
  EXPECT_FALSE(tally.take("completed BillNumberRemittanceVeiwController"));
  EXPECT_FALSE(tally.take("refused BillNumberRemittanceVeiwController queryTrans 504"));
  const std::map<std::string, std::string> reasons = {{"bare text", "no envelope"},
                                                      {"getTotalMsg", "the client's own"},
                                                      {"PublicDonationViewController", "closed"}};
  // queryTrans: 4 ways, 2 refused; getCodeImage: drop and lost (1 refused); login: 3 ways;
  // getMobileArea: 4 ways, 1 refused.
  const auto count = tally.count(reasons);
  EXPECT_EQ(count.refusable, 13u);
  EXPECT_EQ(count.refused, 4u);
  const auto lines = tally.summary(reasons);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(),
            "refusals: 4 of 13 (request, way) pairs the money forms' roads sent refused; text 0/3 drop 3/4 lost 1/4 login 0/2");
  const auto has = [&](const std::string& text) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l == text; });
  };
  EXPECT_TRUE(has("  BillNumberRemittanceVeiwController: 3 of 6 refused")) << ::testing::PrintToString(lines);
  EXPECT_TRUE(has("    getCodeImage (bare): text (cannot: no envelope) drop yes lost - login (cannot: bare login)"))
      << ::testing::PrintToString(lines);
  EXPECT_TRUE(has("    queryTrans: text - drop yes lost yes login -")) << ::testing::PrintToString(lines);
  EXPECT_TRUE(has("    login: text - drop - lost - login (cannot: login login)")) << ::testing::PrintToString(lines);
  EXPECT_TRUE(has("    getTotalMsg: no way (cannot: the client's own)")) << ::testing::PrintToString(lines);
  EXPECT_TRUE(has("  MobileRechargeViewController + RechargeMoneyAmountViewController: 1 of 4 refused"))
      << ::testing::PrintToString(lines);
  EXPECT_TRUE(has("    getMobileArea: text - drop yes lost - login -")) << ::testing::PrintToString(lines);
  EXPECT_TRUE(has("  PublicDonationViewController: 1 requests sent, none counted (cannot: closed)"))
      << ::testing::PrintToString(lines);
}

}  // namespace
}  // namespace nvx::sim
