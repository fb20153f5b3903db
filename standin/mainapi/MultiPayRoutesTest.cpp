// The wallet commit path judges a commit as the real server would: the virtual terminal's MAC and
// PIN key, the fields of its pay type, the red packets still held (each spent once), a series used
// once, a balance that covers it, and the business's own rules, as a card commit meets them.
#include "standin/mainapi/MultiPayRoutes.h"

#include <gtest/gtest.h>

#include "standin/StandinFixture.h"
#include "standin/mainapi/testing/SignedInStandinTest.h"
#include "standin/mainapi/MovieRoutes.h"
#include "standin/mainapi/PayRoutes.h"
#include "standin/mainapi/WalletRoutes.h"
#include "standin/testing/RequestShapesTesting.h"

namespace standin {
namespace {

using platform::Json;

// Signs in as the virtual terminal, seeds the wallet and gives the tests two ways to sign fields
// with the keys issued at that sign-in. Each test posts its calls and then reads MultiPayState
// under the server's lock to see what the wallet really took. Both helpers dereference the issued
// keys unchecked, so they work only after a successful sign-in.
class MultiPayRoutesTest : public SignedInStandinTest {
 protected:
  // Its requests are of the test's own making, to the routes' handling: no shape is judged.
  RequestShapesTesting::Unjudged unjudged_;
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(signIn(fixture::kVirtualTermid));
    // Held to the end of SetUp while publishWalletData takes the same lock again, so the lock must
    // be one that a thread can take twice.
    auto lock = server->lock();
    auto& state = server->feature<MultiPayState>();
    // Two packets of g1 held, one of g2.
    state.redPackets = {{"g1", 1000, "红包", 2}, {"g2", 2500}};
    state.balanceFen = 5000;
    // The answers of queryTrans are set from the state at this moment, not read live. Without this
    // call the balance inquiry in the last test would not see the 5000 set above.
    publishWalletData(*server);
  }

  // A wallet commit as the client's request hook leaves it: signed under the virtual terminal's
  // MAC key, amounts in 12-digit fen, the wallet marker gone.
  Fields commit(const std::string& type, const std::string& amount, const Fields& extra, const std::string& series) {
    Fields fields = {{"busid", "M20013"},
                     {"termid", std::string(fixture::kVirtualTermid)},
                     {"mobile", std::string(fixture::kLoginName)},
                     {"userToken", std::string(fixture::kUserToken)},
                     {"amount", amount},
                     {"tdtm", "261211141500"},
                     {"rnd", "0123456789ABCDEF"},
                     {"lpmercd", "0401"},
                     {"type", type},
                     {"series", series}};
    // The extra fields go in before the MAC is computed, so the signature covers them too.
    fields.insert(fields.end(), extra.begin(), extra.end());
    const auto keys = server->issuedKeys(std::string(fixture::kVirtualTermid));
    // The true must agree with walletCommit, which checks with mac(true). The MAC is the first 8
    // characters and stays the last field; a test below replaces it through fields.back().
    fields.emplace_back("mac", MainApiStandin::retailMac(MainApiStandin::macInputOf(fields, true), keys->mac).substr(0, 8));
    return fields;
  }
  // A missing retCode reads as an empty string, which no case expects, so it fails the comparison.
  static std::string code(const Json& reply) { return reply["retStatus"].value("retCode", ""); }

  // A call of the virtual terminal signed under its MAC key, without a card.
  Json virtualCall(std::string_view method, Fields fields) {
    const auto keys = server->issuedKeys(std::string(fixture::kVirtualTermid));
    // Signed with false where commit() passes true: the inquiry is checked over a different MAC
    // input than a wallet commit.
    fields.emplace_back("mac", MainApiStandin::retailMac(MainApiStandin::macInputOf(fields, false), keys->mac).substr(0, 8));
    return post(method, fields);
  }
};

// The rows share one wallet and run in order, so each balanceAfter is the running balance and
// moving a row changes the later ones. A refused row repeats the balance before it, which shows
// that nothing was taken.
TEST_F(MultiPayRoutesTest, WalletCommitsByPayType) {
  const std::string pik = server->issuedKeys(std::string(fixture::kVirtualTermid))->pik;
  const std::string wallet = "6288000000000001";
  const std::string gifts = "6288000000000099";
  struct Case {
    const char* name;
    Fields fields;
    std::string code;
    int64_t balanceAfter;
  };
  const std::string bad(MainApiStandin::kBadRequest);
  // The balance goes 5000 - 1000 = 4000 with ZX, stays at 4000 with ZH because the packets (1000 +
  // 2500) cover the 3000, and drops by 3000 - 1000 to 2000 with XH. The ZX of 2001 is then one fen
  // too much. Rows without a pinkey reach 0094 or 0012 only while no pay password is asked for,
  // since that check comes before the series and the balance.
  const Case cases[] = {
      {"ZX with the pay password", commit("ZX", "000000001000", {{"pan", wallet}, {"pinkey", fixture::pinkeyFor("654321", pik, server->pinKey())}}, "000001"), "0000", 4000},
      {"series used again", commit("ZX", "000000001000", {{"pan", wallet}}, "000001"), "0094", 4000},
      {"pay password under another key", commit("ZX", "000000001000", {{"pan", wallet}, {"pinkey", fixture::pinkeyFor("654321", "0123456789ABCDEF0123456789ABCDEF", server->pinKey())}}, "000002"), "0055", 4000},
      {"ZH covered by the packets", commit("ZH", "000000003000", {{"pan", gifts}, {"giftno", "g1|g2"}}, "000003"), "0000", 4000},
      {"ZH with a wallet account", commit("ZH", "000000003000", {{"pan", wallet}, {"giftno", "g1|g2"}}, "000004"), bad, 4000},
      // The payment spent one g1 and the only g2.
      {"a packet named more often than held", commit("ZH", "000000002000", {{"pan", gifts}, {"giftno", "g1|g1"}}, "000011"), bad, 4000},
      {"a packet spent already", commit("XH", "000000003000", {{"pan", wallet}, {"pan2", gifts}, {"giftno", "g2"}, {"famount", "000000002500"}}, "000012"), bad, 4000},
      {"XH famount not the packets'", commit("XH", "000000003000", {{"pan", wallet}, {"pan2", gifts}, {"giftno", "g1"}, {"famount", "000000002000"}}, "000006"), bad, 4000},
      {"XH", commit("XH", "000000003000", {{"pan", wallet}, {"pan2", gifts}, {"giftno", "g1"}, {"famount", "000000001000"}}, "000005"), "0000", 2000},
      {"an unknown packet", commit("XH", "000000003000", {{"pan", wallet}, {"pan2", gifts}, {"giftno", "g9"}, {"famount", "000000001000"}}, "000007"), bad, 2000},
      {"above the balance", commit("ZX", "000000002001", {{"pan", wallet}}, "000008"), "0012", 2000},
      {"amount in yuan", commit("ZX", "10.00", {{"pan", wallet}}, "000009"), bad, 2000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Json reply = post("commitTransaction", c.fields);
    EXPECT_EQ(code(reply), c.code) << reply.dump();
    // Taken after the reply and released at the end of each round, so the test never holds the
    // lock during a post.
    auto lock = server->lock();
    EXPECT_EQ(server->feature<MultiPayState>().balanceFen, c.balanceAfter);
  }
  auto lock = server->lock();
  const auto& commits = server->feature<MultiPayState>().commits;
  // The accepted payments are one each of ZX, ZH and XH. An assertion that stops the test is
  // needed here because commits[0] is read next.
  ASSERT_EQ(commits.size(), 3u);
  EXPECT_TRUE(commits[0].withPin);
  // ZH spends one g1 and the g2, XH the other g1; a packet whose count reaches 0 is erased from
  // the list.
  EXPECT_TRUE(server->feature<MultiPayState>().redPackets.empty()) << "every packet held was spent once";
  // An accepted wallet payment is also recorded among the card route's commits, so the two lists
  // grow together.
  EXPECT_EQ(server->feature<PayState>().commits.size(), 3u);
}

// A wallet with a pay password: a payment carrying the password's block must carry the right one,
// asked or not; one without it passes only while the owner has switched the asking off. A refused
// payment takes nothing.
TEST_F(MultiPayRoutesTest, AWalletWithAPayPasswordPaysWithoutItOnlyWhileTheAskingIsOff) {
  const std::string pik = server->issuedKeys(std::string(fixture::kVirtualTermid))->pik;
  const std::string wallet = "6288000000000001";
  const Fields right = {{"pan", wallet}, {"pinkey", fixture::pinkeyFor("135790", pik, server->pinKey())}};
  // Differs from the right password in one digit but is encrypted under the same key, so the block
  // can be decoded and the comparison of passwords is what refuses it.
  const Fields wrong = {{"pan", wallet}, {"pinkey", fixture::pinkeyFor("135791", pik, server->pinKey())}};
  const Fields none = {{"pan", wallet}};
  const struct {
    const char* name;
    bool asks;
    Fields fields;
    std::string code;
    int64_t balanceAfter;
  } cases[] = {
      {"asked, no password", true, none, "0055", 5000},
      {"asked, a wrong password", true, wrong, "0055", 5000},
      {"asked, the password", true, right, "0000", 4000},
      {"not asked, a wrong password", false, wrong, "0055", 4000},
      {"not asked, no password", false, none, "0000", 3000},
  };
  // Incremented before use, giving 000031 to 000035. The prefix of four zeros makes a valid
  // six-digit series only while the counter has two digits.
  int series = 30;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      // The inner block releases the lock before the post below.
      auto lock = server->lock();
      auto& state = server->feature<WalletState>();
      state.payPassword = "135790";
      state.asksPayPassword = c.asks;
    }
    const Json reply = post("commitTransaction", commit("ZX", "000000001000", c.fields, "0000" + std::to_string(++series)));
    EXPECT_EQ(code(reply), c.code) << reply.dump();
    auto lock = server->lock();
    EXPECT_EQ(server->feature<MultiPayState>().balanceFen, c.balanceAfter);
  }
}

TEST_F(MultiPayRoutesTest, AMovieBillPaidFromTheWalletMeetsTheBillsOwnChecks) {
  {
    auto lock = server->lock();
    // The bill is placed directly in the state, without locking or booking seats: page order S1,
    // the receiving phone and a total of 3000 fen.
    server->feature<MovieState>().bills["MB1"] = {"S1", "13900000001", 3000, "2026-12-11 14:00:00"};
  }
  const Json inquiry = virtualCall("queryTrans", {{"busid", "M50005"},
                                                  {"termid", std::string(fixture::kVirtualTermid)},
                                                  {"mobile", std::string(fixture::kLoginName)},
                                                  {"userToken", std::string(fixture::kUserToken)},
                                                  {"billno", "MB1"},
                                                  {"amount", "000000003000"}});
  // The commits below need the serial number from this reply, so a refused inquiry ends the test
  // here.
  ASSERT_EQ(code(inquiry), "0000") << inquiry.dump();
  const std::string sid = inquiry["retData"].value("sid", "");
  // The commit names the inquiry by srcsid and repeats the bill's own phone number.
  const Fields bill = {{"srcsid", sid}, {"billno", "MB1"}, {"issms", "1"}, {"mobileno", "13900000001"},
                       {"pan", "6288000000000001"}};
  // Each row has a fresh series, so a refusal cannot come from a reused one. The short payment is
  // stopped by the business's check, before the wallet is touched, which leaves 5000; the full one
  // leaves 5000 - 3000 = 2000.
  const struct {
    const char* name;
    std::string amount;
    std::string series;
    bool paid;
    int64_t balanceAfter;
  } cases[] = {
      {"less than the bill", "000000002000", "000021", false, 5000},
      {"the bill's total", "000000003000", "000022", true, 2000},
      {"the same bill again", "000000003000", "000023", false, 2000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Json reply = post("commitTransaction", commit("ZX", c.amount, bill, c.series));
    // Compares only paid or refused, so the test does not depend on which code the refusal
    // carries.
    EXPECT_EQ(code(reply) == "0000", c.paid) << reply.dump();
    auto lock = server->lock();
    EXPECT_EQ(server->feature<MultiPayState>().balanceFen, c.balanceAfter);
  }
}

TEST_F(MultiPayRoutesTest, ACommitSignedUnderAnotherKeyIsRefusedAndTheBalanceIsServed) {
  Fields fields = commit("ZX", "000000001000", {{"pan", "6288000000000001"}}, "000010");
  // Overwrites the MAC, which commit() appends last; the other fields stay as they were signed.
  fields.back().second = "00000000";
  EXPECT_EQ(code(post("commitTransaction", fields)), std::string(MainApiStandin::kMacRefused));

  Fields query = {{"busid", "110001"}, {"termid", std::string(fixture::kVirtualTermid)},
                  {"mobile", std::string(fixture::kLoginName)}, {"userToken", std::string(fixture::kUserToken)},
                  {"tdtm", "261211141500"}, {"series", "000011"}};
  const auto keys = server->issuedKeys(std::string(fixture::kVirtualTermid));
  query.emplace_back("mac", MainApiStandin::retailMac(MainApiStandin::macInputOf(query, false), keys->mac).substr(0, 8));
  Json reply = post("queryTrans", query);
  EXPECT_EQ(code(reply), "0000") << reply.dump();
  // The amount is plain fen without zero padding, unlike the 12 digits of a commit. It is still
  // the 5000 of SetUp, as the refused commit took nothing.
  EXPECT_EQ(reply["retData"].value("amount", ""), "5000");

  // SetUp adds no payTypes entry for M20013, so the route answers with its default list, which
  // allows card, balance and red packets but not points.
  Json types = post("queryPayType", {{"busid", "M20013"}, {"lpmercd", "0401"}});
  EXPECT_EQ(types["retData"][0].value("balancePay", ""), "1");
}

}  // namespace
}  // namespace standin
