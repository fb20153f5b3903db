/*
 * Exercises the request hook from its text helpers up to whole requests. The helper tests pin down
 * amount conversion, text filtering and field selection; the others send requests to a local test
 * server and compare what it received with a MAC computed here from a hand-written input. The
 * fixture sets custlev to 2, and signIn() puts terminal keys into User before a signed request is
 * built, since the session values are copied from there.
 */
#include "net/RequestHook.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "core/testing/CipherTestOracle.h"
#include "core/crypto/EncryptTool.h"
#include "core/session/User.h"
#include "net/MacParamUtil.h"
#include "net/NetService.h"
#include "net/testing/TestMainApi.h"
#include "platform/foundation/Strings.h"

namespace nvx {
namespace {

using platform::Json;
using HookFields = std::vector<std::pair<std::string, std::string>>;
using StandinReply = standin::HttpStandin::Reply;

using nvx::testing::tripleDesEncrypt;

constexpr std::string_view kHookKsn = "0123456789ABCDEF";
constexpr std::string_view kHookVirtualTerm = "VT00000000000042";
constexpr std::string_view kClearTPK = "0123456789ABCDEFFEDCBA9876543210";
// The reader and wallet keys differ, so a MAC made with the wrong terminal's key fails the
// comparison.
constexpr std::string_view kHookReaderMAC = "5555666677778888EEEEFFFF00001111";
constexpr std::string_view kHookWalletMAC = "0F1E2D3C4B5A69788796A5B4C3D2E1F0";

// Signs a terminal in as the server would: the TPK under the transport key, the MAC key under it.
void signIn(bool reader, std::string_view terminal, std::string_view clearMac) {
  User& user = User::currentUser();
  const std::string transport(EncryptTool::getXorString().view());
  Json tpk{{std::string(terminal), tripleDesEncrypt(transport, kClearTPK)}};
  Json mac{{std::string(terminal), tripleDesEncrypt(kClearTPK, clearMac)}};
  if (reader) {
    user.setPsamId(terminal);
    user.setPsamTPK(tpk);
    user.setPsamMAC(mac);
  } else {
    user.setPsamNo(terminal);
    user.setVpsamTPK(tpk);
    user.setVpsamMAC(mac);
  }
}

// The hook sends only the first 8 characters of the generated MAC, so the expectation is cut the
// same way.
std::string expectedMac(std::string_view input, std::string_view key) {
  return EncryptTool::generateMac(input, key).substr(0, 8);
}

std::optional<std::string> field(const HookFields& fields, std::string_view key) {
  for (const auto& [k, v] : fields) {
    if (k == key) return v;
  }
  return std::nullopt;
}

class RequestHookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* m : {"commitTransaction", "queryTrans", "updateKTWItem", "login", "upload", "ping"}) {
      api_.onJson(m, R"({"retStatus":{"retCode":"0000"},"retData":{}})");
    }
    User::currentUser().setCustlev("2");
  }

  // Sends a form POST synchronously and answers the fields the server received.
  HookFields sendSync(const std::string& method, const HookFields& fields) {
    auto r = nvxRequest(method);
    for (const auto& [k, v] : fields) r->addPostValue(k, v);
    r->startSynchronous();
    EXPECT_FALSE(r->error()) << method;
    auto seen = api_.server().lastRequest();
    return seen ? seen->formFields : HookFields{};
  }

  testing::TestMainApi api_;
};

// Amounts are yuan turned into fen and padded on the left to 12 digits: "12.5" is 1250 fen, giving
// 000000001250. Twelve is a minimum, not a limit: 12345678901234 yuan gives 16 digits uncut. A
// second point ends the number, so "1.2.3" counts as 1.2, while a comma, sign, exponent, blank or
// full-width digit gives an empty string.
TEST_F(RequestHookTest, AmountFormatAndCharacterFilter) {
  // An amount ending in exactly half a fen goes to the even neighbour in these rows: 12.5 fen
  // becomes 12, and 13.5 becomes 14.
  struct Amount {
    const char* yuan;
    const char* fen;
  } amounts[] = {
      {"12.5", "000000001250"},   {"0.01", "000000000001"},   {"100", "000000010000"},
      {"0012.30", "000000001230"}, {".5", "000000000050"},    {".", "000000000000"},
      {"1.2.3", "000000000120"},  {"0.125", "000000000012"},  {"0.135", "000000000014"},
      {"0.0051", "000000000001"}, {"0.999", "000000000100"},  {"99999999999.995", "10000000000000"},
      {"12345678901234", "1234567890123400"},
      {"1,000", ""},              {"", ""},                   {"-1", ""},
      {"1e3", ""},                {" 12", ""},                {"１２", ""},
  };
  for (const auto& a : amounts) EXPECT_EQ(MacParamUtil::appendZero(a.yuan), a.fen) << a.yuan;

  // The filter trims both ends, then drops hyphens, slashes, colons and non-ASCII characters, but
  // keeps inner blanks, points and commas. Trimming comes first: once the two Chinese characters
  // before 6222 go, the blank behind them stays.
  struct Filter {
    std::string in;
    std::string out;
  } filters[] = {
      {" 12-34/56 ", "123456"},
      {"\t2015-03-04 12:30:01\n", "20150304 123001"},
      {"a.b,c D", "a.b,c D"},
      {"\u3000卡号 6222\u3000", " 6222"},  // ideographic spaces at the ends go, the inner blank stays
      {"张三", ""},
  };
  for (const auto& f : filters) EXPECT_EQ(MacParamUtil::checkString(f.in), f.out) << f.in;
  // Each part is filtered by itself and the parts are joined with one blank: "a-1" enters as "a1".
  EXPECT_EQ(MacParamUtil::getMACresult({"a-1", "000000000100", "x y"}), "a1 000000000100 x y");
  EXPECT_TRUE(MacParamUtil::isMonenyNumber("1.2.3"));
  EXPECT_FALSE(MacParamUtil::isMonenyNumber(""));
}

TEST_F(RequestHookTest, ProtectedActionsAndFieldRules) {
  EXPECT_TRUE(MacParamUtil::isNeedMac(std::string_view("https://h/iphone/queryRemitTrans.json")));
  EXPECT_TRUE(MacParamUtil::isNeedMac(std::nullopt));
  EXPECT_FALSE(MacParamUtil::isNeedMac(std::string_view("https://h/iphone/getUnitListNew.json?uid=1")));
  EXPECT_TRUE(MacParamUtil::isNeedFee(std::string_view("x/commitRemitTransaction.json")));
  EXPECT_FALSE(MacParamUtil::isNeedFee(std::string_view("x/queryTrans.json")));
  EXPECT_TRUE(MacParamUtil::isExistUpdateKTWItem(std::nullopt));

  // One list serves several rules: field "x" holds M80004, so isGongJiao must look at values
  // whatever the field is called, and pan occurs twice so that first-match lookup differs from
  // collecting all values.
  const MacParamUtil::List list = {{"wallet", "100"}, {"payType", "1"}, {"x", "M80004"}, {"pan", "p1"},
                                   {"pan", "p2"},     {"amount", "1"},  {"fee", "0.5"}};
  EXPECT_TRUE(MacParamUtil::isFromWallet(list));
  EXPECT_TRUE(MacParamUtil::isUpdateKTWItemNeedMac(list));
  EXPECT_TRUE(MacParamUtil::isGongJiao(list));
  EXPECT_TRUE(MacParamUtil::isExistThePostKey(list));
  // Neither subbusid nor wallet counts as a field to sign here, even together.
  EXPECT_FALSE(MacParamUtil::isExistThePostKey({{"subbusid", "M80003"}, {"wallet", "100"}}));
  EXPECT_EQ(MacParamUtil::valueForKey("pan", list), "p1");
  EXPECT_EQ(MacParamUtil::valueForKey("none", list), "");
  EXPECT_EQ(MacParamUtil::getFee(list), "0.5");
  // Both values of a repeated field; absent fields give nothing; fee only when asked.
  EXPECT_EQ(MacParamUtil::getExistPOSTkey(list, false, false),
            (std::vector<std::string>{"p1", "p2", "000000000100"}));
  EXPECT_EQ(MacParamUtil::getExistPOSTkey(list, true, false),
            (std::vector<std::string>{"p1", "p2", "000000000100", "000000000050"}));
}

// The form order differs from the signing order, which is busid, termid, tdtm, series, rnd, pan,
// billno, amount, fee. Values pass the text filter first, so billno B-001 is signed as B001, and
// 12.5 yuan is signed and sent as 1250 fen. A field outside that list, like "other", is sent but
// not signed.
TEST_F(RequestHookTest, CommitIsSignedOverTheFixedFieldsWithAmountsInFen) {
  signIn(true, kHookKsn, kHookReaderMAC);
  const HookFields fields = {
      {"fee", "0.5"},          {"amount", "12.5"},          {"billno", "B-001"}, {"pan", "6222 0200 1234"},
      {"rnd", "12345678"},     {"series", "000123"},        {"tdtm", "2015-03-04 12:30:01"},
      {"termid", std::string(kHookKsn)}, {"busid", "M20011"},  {"other", "not signed"},
      {"ver", "1"},            {"custlev", ""},
  };
  HookFields seen = sendSync("commitTransaction", fields);
  const std::string input =
      "M20011 0123456789ABCDEF 20150304 123001 000123 12345678 6222 0200 1234 B001 000000001250 000000000050";
  EXPECT_EQ(field(seen, "mac"), expectedMac(input, kHookReaderMAC));
  EXPECT_EQ(field(seen, "amount"), "000000001250");
  EXPECT_EQ(field(seen, "fee"), "000000000050");
  EXPECT_EQ(field(seen, "ver"), "28");
  EXPECT_EQ(field(seen, "custlev"), "2");
  EXPECT_EQ(field(seen, "other"), "not signed");

  // The same fields to a query: no fee in the MAC; a level the caller set stays.
  HookFields query = fields;
  // Relies on custlev being the last entry of fields.
  query.back().second = "9";
  seen = sendSync("queryTrans", query);
  const std::string noFee =
      "M20011 0123456789ABCDEF 20150304 123001 000123 12345678 6222 0200 1234 B001 000000001250";
  EXPECT_EQ(field(seen, "mac"), expectedMac(noFee, kHookReaderMAC));
  EXPECT_EQ(field(seen, "custlev"), "9");
}

// Both terminals are signed in, so the result shows the choice: wallet 100 replaces termid READER
// by the virtual terminal and signs with its key. The wallet field itself is not sent. famount 3
// is rewritten as 300 fen but stays out of the MAC, which covers busid, termid and amount.
TEST_F(RequestHookTest, WalletRequestUsesTheVirtualTerminalOnTheAsynchronousRoad) {
  signIn(true, kHookKsn, kHookReaderMAC);
  signIn(false, kHookVirtualTerm, kHookWalletMAC);
  auto r = NetService::nvxRequest("queryTrans");
  for (const auto& [k, v] : HookFields{{"termid", "READER"}, {"busid", "M10020"}, {"wallet", "100"},
                                   {"famount", "3"}, {"amount", "2.00"}}) {
    r->addPostValue(k, v);
  }
  int calls = 0;
  bool isErr = true;
  r->startAsynchronous(OnceCompletion<void(ServerReply)>([&](ServerReply reply) {
    ++calls;
    isErr = reply.isErr();
  }));
  // The callback refers to locals, so the test pumps until it has run before reading them.
  ASSERT_TRUE(testing::TestMainApi::pumpUntil([&] { return calls > 0; }));
  EXPECT_FALSE(isErr);
  HookFields seen = api_.server().lastRequest()->formFields;
  EXPECT_EQ(field(seen, "termid"), std::string(kHookVirtualTerm));
  EXPECT_EQ(field(seen, "wallet"), std::nullopt);
  EXPECT_EQ(field(seen, "famount"), "000000000300");
  EXPECT_EQ(field(seen, "mac"), expectedMac("M10020 VT00000000000042 000000000200", kHookWalletMAC));
}

TEST_F(RequestHookTest, PublicTransportSignsSubbusidFirst) {
  signIn(true, kHookKsn, kHookReaderMAC);
  // With busid M80003 the MAC input begins with subbusid and leaves busid out: SUB01, then P.
  HookFields seen = sendSync("commitTransaction", {{"busid", "M80003"}, {"subbusid", "SUB01"}, {"pan", "P"}});
  EXPECT_EQ(field(seen, "mac"), expectedMac("SUB01 P", kHookReaderMAC));
}

TEST_F(RequestHookTest, UpdateKtwItemIsSignedOnlyForPayTypeOne) {
  signIn(true, kHookKsn, kHookReaderMAC);
  // payType 0 switches off only the MAC; ver and custlev are stamped regardless. With payType 1
  // the MAC covers just busid.
  HookFields plain = sendSync("updateKTWItem", {{"busid", "M1"}, {"payType", "0"}});
  EXPECT_EQ(field(plain, "mac"), std::nullopt);
  EXPECT_EQ(field(plain, "ver"), "28");
  EXPECT_EQ(field(plain, "custlev"), "2");
  HookFields paid = sendSync("updateKTWItem", {{"busid", "M1"}, {"payType", "1"}});
  EXPECT_EQ(field(paid, "mac"), expectedMac("M1", kHookReaderMAC));
  // Unprotected actions carry no MAC even with MAC fields.
  HookFields login = sendSync("login", {{"busid", "M10003"}, {"termid", "T"}});
  EXPECT_EQ(field(login, "mac"), std::nullopt);
}

TEST_F(RequestHookTest, OwnBodyIsLeftAlone) {
  auto r = nvxRequest("upload");
  r->setBody(R"({"k":1})", "application/json");
  // This flag makes the hook return before any stamping, so the body, query and address stay as
  // the caller set them.
  r->setNeedPostBody(true);
  r->startSynchronous();
  ASSERT_FALSE(r->error());
  auto seen = api_.server().lastRequest();
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->body, R"({"k":1})");
  EXPECT_EQ(seen->query, "");
  EXPECT_EQ(urlString(*r), nvxJsonUrl("upload"));
}

TEST_F(RequestHookTest, GetRequestGetsVersionAndLevelPairs) {
  // Not a NetService, so the hook gets the level through forRequestStart(). The existing ver stays
  // and the new pairs follow it.
  auto r = platform::net::HttpRequest::make(nvxJsonUrl("ping", "ver=1"));
  r->startSynchronous();
  EXPECT_EQ(api_.server().lastRequest()->query, "ver=1&ver=28&custlev=2");
}

TEST_F(RequestHookTest, ProtectedRequestWithoutItsMacKeyIsNeverSent) {
  // No reader sign-in: the sync road fails locally.
  auto r = nvxRequest("commitTransaction");
  r->addPostValue("busid", "M20011");
  r->addPostValue("amount", "1");
  r->startSynchronous();
  ASSERT_TRUE(r->error());
  EXPECT_EQ(r->error()->code, platform::net::HttpErrorCode::InvalidRequest);

  // A wallet request before the virtual sign-in: the async road reports a request error.
  signIn(true, kHookKsn, kHookReaderMAC);  // the reader's key must not stand in for the wallet's
  auto w = NetService::nvxRequest("queryTrans");
  w->addPostValue("busid", "M10020");
  w->addPostValue("wallet", "100");
  int calls = 0;
  ServerReply reply;
  w->startAsynchronous(OnceCompletion<void(ServerReply)>([&](ServerReply r) {
    ++calls;
    reply = std::move(r);
  }));
  ASSERT_TRUE(testing::TestMainApi::pumpUntil([&] { return calls > 0; }));
  EXPECT_EQ(reply.kind, FailureKind::NotSent) << failureKindName(reply.kind);
  EXPECT_EQ(reply.message(), platform::Strings::localized("NetworkConnectionFailed"));
  // Counted after both attempts, so zero covers the synchronous request as well as the
  // asynchronous one.
  EXPECT_EQ(api_.server().requestCount(), 0u) << "nothing reached the server";
}

}  // namespace
}  // namespace nvx
