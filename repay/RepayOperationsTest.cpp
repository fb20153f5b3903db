#include "repay/RepayOperations.h"

#include <gtest/gtest.h>

#include "core/text/StringsTool.h"
#include "pay/PayOperations.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/UserDefaults.h"
#include "standin/StandinFixture.h"
#include "repay/testing/RepayTestFixture.h"

namespace nvx {
namespace {

using platform::Json;
using standin::MainApiStandin;
using standin::RepayState;

// As sent: the request hook sets "termid" again (to the end) when it signs with the virtual
// terminal's key, so it is checked by value.
const std::vector<std::string> kCommonFields = {"busid", "custid", "custlev", "mobile", "userToken", "series", "uid",
                                                "vercode"};

class RepayOperationsTest : public testing::RepayTestFixture {
 protected:
  // Signs in after the base set-up, because the requests tested here are checked for the virtual
  // terminal's number and MAC.
  void SetUp() override {
    RepayTestFixture::SetUp();
    // A fatal assertion in the base SetUp only leaves that function. Without this check the
    // sign-in would run on a fixture that was never completed.
    if (HasFatalFailure()) return;
    signInVirtualTerminal();
  }

  // Op gets the completion callback and starts the request; the callback moves its reply into got.
  // A reply delivered at once works too, as got is then already filled when pump first asks. If
  // pump gives up, the expectation fails and a notSent reply is handed back, so the caller still
  // has a reply to look at and no empty optional is dereferenced.
  template <class T, class Op>
  Reply<T> await(Op op) {
    std::optional<Reply<T>> got;
    op([&got](Reply<T> r) { got = std::move(r); });
    EXPECT_TRUE(pump([&] { return got.has_value(); }));
    return got ? std::move(*got) : Reply<T>::notSent("no reply");
  }

  static SigningParams holderParams() {
    SigningParams p;
    p.custname = std::string(RepayState::kHolderName);
    p.pan = std::string(standin::fixture::kCardPan);
    p.inpan = std::string(RepayState::kCreditCardPan);
    p.idtype = "01";
    p.idnumber = "11010519491231002x";  // a lower-case check character is the same number
    p.bkcontact = std::string(RepayState::kHolderPhone);
    p.oebkcode = "01020000";
    p.oebkname = "中国工商银行";
    p.iebkcode = "03080000";
    p.iebkname = "招商银行";
    p.curcode = "156";
    return p;
  }

  // The fields sent after the common ones, without what the request hook adds.
  std::vector<std::string> ownFields(std::string_view method, std::string_view busid) const {
    // Takes the names in the order sent, drops what the hook adds wherever it stands, checks that
    // the first eight are the common ones and returns the rest. For busid 18K, the eight common
    // names followed by inpan, pan, ipaddr and instcode give those four.
    auto names = namesOf(lastFields(method, busid));
    std::erase_if(names, [](const std::string& n) { return n == "ver" || n == "mac" || n == "termid"; });
    EXPECT_GE(names.size(), kCommonFields.size());
    // EXPECT_GE does not stop the function, and with fewer than eight names begin() + 8 would lie
    // past the end. The empty result then makes the caller's comparison fail too.
    if (names.size() < kCommonFields.size()) return {};
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + kCommonFields.size()), kCommonFields);
    return {names.begin() + kCommonFields.size(), names.end()};
  }
};

// The road of signing at the server: real-name check, real-name state, signing, the pair in the
// user's list, then unbound.
TEST_F(RepayOperationsTest, ASigningRoadIsCheckedAndSignedOnTheVirtualTerminal) {
  auto check = await<SigningEntity>([](auto done) { RepayOperations::realnameAuthCommitTransaction(holderParams(), std::move(done)); });
  ASSERT_TRUE(check.isOk()) << check.text();
  // "1" is the state that lets the signing go ahead, so both the check and the state query have to
  // report it before the signing is sent.
  EXPECT_EQ(check.data().regstat, "1");
  CCRepaySignQueueParams status;
  status.qrytype = "5";
  status.pan = std::string(standin::fixture::kCardPan);
  auto state = await<SigningEntity>([&](auto done) { RepayOperations::realnameAuthQueryTrans(status, std::move(done)); });
  ASSERT_TRUE(state.isOk()) << state.text();
  EXPECT_EQ(state.data().regstat, "1");
  auto signing = await<SigningEntity>([](auto done) { RepayOperations::signingCommitTransaction(holderParams(), std::move(done)); });
  ASSERT_TRUE(signing.isOk()) << signing.text();

  CCRepaySignQueueParams all;
  // This inquiry goes to queryTrans while the state query above goes to commitTransaction, though
  // both carry busid 18J. The record is therefore looked up by method and busid together.
  all.qrytype = "6";
  auto pairs = await<InquiryEntity>([&](auto done) { RepayOperations::inquiryQueryTrans(all, false, std::move(done)); });
  ASSERT_TRUE(pairs.isOk()) << pairs.text();
  ASSERT_EQ(pairs.data().info.size(), 1u);
  EXPECT_EQ(pairs.data().info[0].status, "2");
  EXPECT_EQ(pairs.data().custname, RepayState::kHolderName);

  // Every call carried the virtual terminal's MAC and the common fields in their order.
  for (const char* busid : {"18Q", "18J", "18I"}) {
    SCOPED_TRACE(busid);
    const auto sent = lastFields("commitTransaction", busid);
    EXPECT_EQ(valueOf(sent, "termid"), standin::fixture::kVirtualTermid);
    EXPECT_EQ(valueOf(sent, "custlev"), "00");
    EXPECT_EQ(valueOf(sent, "custid"), "U42");
    // "<absent>" stands for a field that was not sent, which differs from one sent empty. The fee
    // inquiry and the repayment do carry a wallet.
    EXPECT_EQ(valueOf(sent, "wallet"), "<absent>");
    // The call matters more than the comparison: ownFields itself checks the order of the common
    // fields for this busid.
    EXPECT_EQ(ownFields("commitTransaction", busid).empty(), false);
  }
  // Only verdicts on the two methods used above are judged, so a request of another kind, such as
  // one made while signing in, does not decide the result.
  for (const auto& v : server->verdicts()) {
    if (v.method == "commitTransaction" || v.method == "queryTrans") {
      EXPECT_EQ(v.macOk, true);
    }
  }

  ASSERT_TRUE(repayState().setPairStatus(kLoginName, std::string(standin::fixture::kCardPan),
                                         std::string(RepayState::kCreditCardPan), "1"));
  auto date = await<CCRepayDateEntity>([](auto done) {
    RepayOperations::getBankInfoWithCreditCardNumber(std::string(RepayState::kCreditCardPan), std::move(done));
  });
  ASSERT_TRUE(date.isOk()) << date.text();
  EXPECT_TRUE(date.data().agreement);
  EXPECT_EQ(date.data().repaydate, "2026-12-14");
  // The base ends in "/": the address holds "//" before the method, sent as it is.
  ASSERT_TRUE(lastRequestTo("getBankInfo"));
  EXPECT_NE(lastRequestTo("getBankInfo")->path.find("//getBankInfo/" + std::string(RepayState::kCreditCardPan) + ".json"),
            std::string::npos);

  // Unbinding names the pair by both cards, the same two that were signed above.
  const Json pair = Json::object({{"inpan", std::string(RepayState::kCreditCardPan)},
                                  {"pan", std::string(standin::fixture::kCardPan)}});
  auto unbound = await<repayEntity>([&](auto done) { RepayOperations::relievingCommitTransaction(pair, std::move(done)); });
  ASSERT_TRUE(unbound.isOk()) << unbound.text();
  auto after = await<InquiryEntity>([](auto done) {
    RepayOperations::inquiryQueryTrans(CCRepaySignQueueParams::paramsWithPan(std::string(standin::fixture::kCardPan), std::nullopt),
                                       true, std::move(done));
  });
  ASSERT_TRUE(after.isOk());
  // A list without pairs is still a successful reply, which is why isOk is asserted first and
  // emptiness is tested on the data.
  EXPECT_TRUE(after.data().info.empty());
}

TEST_F(RepayOperationsTest, AHolderWhoDoesNotMatchIsRefusedAndNothingIsVerified) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*spoil)(SigningParams&);
  } cases[] = {
      {"name", [](SigningParams& p) { p.custname = "李四"; }},
      {"identity number", [](SigningParams& p) { p.idnumber = "110105194912310021"; }},
      {"bank phone", [](SigningParams& p) { p.bkcontact = "13900000000"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case, so exactly one field is wrong at a time. The spoiled identity
    // number differs from the good one in its last character alone: "1" in place of "x".
    SigningParams params = holderParams();
    c.spoil(params);
    auto reply = await<SigningEntity>([&](auto done) { RepayOperations::realnameAuthCommitTransaction(params, std::move(done)); });
    EXPECT_TRUE(reply.isRefused());
    // The code is the same for all three, so the reply does not tell which field failed to match.
    EXPECT_EQ(reply.code(), "3101");
  }
  // Checked once after the loop: had any of the three refusals left a real-name entry at the
  // server, it would still be there.
  EXPECT_TRUE(repayState().realname.empty());
}

TEST_F(RepayOperationsTest, EachNoCardRequestSendsItsOwnFieldsInItsOrder) {
  // Comparing whole vectors pins the order as well as the names. The real-name check and the
  // signing share this list; only their busid differs.
  const std::vector<std::string> signing = {"custname", "pan",      "inpan",    "idtype",   "idnumber",
                                            "bkcontact", "iebkcode", "iebkname", "oebkcode", "oebkname",
                                            "curcode",  "ibankcode", "instcode"};
  (void)await<SigningEntity>([](auto done) { RepayOperations::realnameAuthCommitTransaction(holderParams(), std::move(done)); });
  EXPECT_EQ(ownFields("commitTransaction", "18Q"), signing);
  (void)await<SigningEntity>([](auto done) { RepayOperations::signingCommitTransaction(holderParams(), std::move(done)); });
  EXPECT_EQ(ownFields("commitTransaction", "18I"), signing);
  // Only qrytype and pan are set, yet inpan and rownum are among the names expected below: a field
  // without a value keeps its place in the request.
  CCRepaySignQueueParams status;
  status.qrytype = "5";
  status.pan = std::string(standin::fixture::kCardPan);
  (void)await<SigningEntity>([&](auto done) { RepayOperations::realnameAuthQueryTrans(status, std::move(done)); });
  EXPECT_EQ(ownFields("commitTransaction", "18J"),
            (std::vector<std::string>{"pan", "inpan", "rownum", "qrytype", "instcode", "ipaddr"}));
  (void)await<InquiryEntity>([](auto done) {
    RepayOperations::inquiryQueryTrans(CCRepaySignQueueParams::paramsWithInPan("6225880000000001", std::nullopt), false,
                                       std::move(done));
  });
  EXPECT_EQ(ownFields("queryTrans", "18J"), (std::vector<std::string>{"rownum", "qrytype", "pan", "inpan"}));
  // Nothing in this test sets a row number, and the field still goes out as "0".
  EXPECT_EQ(valueOf(lastFields("queryTrans", "18J"), "rownum"), "0");
  (void)await<repayEntity>([](auto done) { RepayOperations::relievingCommitTransaction(Json::object(), std::move(done)); });
  // The unbinding was given an empty object, so the field names and their order do not depend on
  // the keys the caller supplies.
  EXPECT_EQ(ownFields("commitTransaction", "18K"), (std::vector<std::string>{"inpan", "pan", "ipaddr", "instcode"}));
}

TEST_F(RepayOperationsTest, TheFeeInquiryAndRepaymentArePreparedNotSentAndUseUpASerial) {
  // Reading the serial uses one up as well, and the sums below rely on it: if this gives 10, the
  // fee inquiry takes 11, the repayment 12 and the last read returns 13, which is feeSerial + 2.
  const auto before = StringsTool::getSeries();
  ASSERT_TRUE(before);
  // Numbers are sent as their text; the pay screen passes the amount in yuan as a number.
  const Json dic = Json::object({{"inpan", std::string(RepayState::kCreditCardPan)}, {"pan", 6222021234567890123LL}, {"amount", 100.5},
                                 {"custname", "张三"}, {"srcsid", "S1"}, {"issms", 0}, {"ipaddr", "10.0.0.1"}});
  auto fee = RepayOperations::feeInquiryQueryTrans(dic);
  auto repay = RepayOperations::repayCommitTransaction(dic);
  ASSERT_TRUE(fee && repay);
  // Reads the keys from the built request, not from the server's record. The result of build() is
  // kept in a local so that it outlives the loop over its fields.
  auto names = [](const MainApiRequest& r) {
    std::vector<std::string> out;
    const auto built = r.build();
    for (const auto& f : built->postFields()) out.push_back(f.key);
    return out;
  };
  const auto feeNames = names(*fee);
  const auto repayNames = names(*repay);
  // These requests have not passed the request hook, so ver and mac are missing and termid stands
  // in its own place, fourth. That is why kCommonFields, which leaves out termid and wallet,
  // cannot be used here.
  const std::vector<std::string> common = {"busid",  "custid", "custlev", "termid", "mobile",
                                           "userToken", "wallet", "series", "uid",   "vercode"};
  auto withCommon = [&](std::vector<std::string> own) {
    own.insert(own.begin(), common.begin(), common.end());
    return own;
  };
  EXPECT_EQ(feeNames, withCommon({"inpan", "pan", "amount", "ipaddr", "instcode"}));
  // The dictionary has no idtype, idnumber, rnd or instcode, but all four are expected. Its own
  // order is of no account either: amount stands before custname whatever the caller does.
  EXPECT_EQ(repayNames, withCommon({"inpan", "pan", "amount", "custname", "srcsid", "issms", "rnd", "instcode", "idtype",
                                    "idnumber", "ipaddr"}));
  EXPECT_EQ(std::count(repayNames.begin(), repayNames.end(), "ipaddr"), 1);
  // Gives "<absent>" for a missing key, so that a field sent with an empty value can be told from
  // one not sent at all.
  auto field = [](const MainApiRequest& r, std::string_view name) {
    const auto built = r.build();
    for (const auto& f : built->postFields()) {
      if (f.key == name) return f.value;
    }
    return std::string("<absent>");
  };
  EXPECT_EQ(field(*repay, "amount"), "100.5");
  // The 19 digits fit a 64-bit integer but not the roughly 16 a double holds exactly; a detour
  // through double would change the end of the card number.
  EXPECT_EQ(field(*repay, "pan"), "6222021234567890123");
  EXPECT_EQ(field(*repay, "issms"), "0");
  // A key the dictionary lacks is sent empty and is not dropped.
  EXPECT_EQ(field(*repay, "idnumber"), "");
  EXPECT_EQ(field(*repay, "wallet"), "100");
  const auto feeSerial = std::stoi(field(*fee, "series"));
  EXPECT_EQ(feeSerial, std::stoi(*before) + 1);
  EXPECT_EQ(std::stoi(field(*repay, "series")), feeSerial + 1);
  EXPECT_EQ(std::stoi(*StringsTool::getSeries()), feeSerial + 2);
  // Only the length of rnd is pinned, not its value.
  EXPECT_EQ(field(*repay, "rnd").size(), 16u);
  const auto built = repay->build();
  EXPECT_EQ(built->timeout(), std::chrono::seconds(30));
  EXPECT_FALSE(built->persistentConnection());
  EXPECT_EQ(calls("commitTransaction"), 0u);
}

TEST_F(RepayOperationsTest, TheSerialWrapsFromTheLastToZeroAndIsStillAccepted) {
  // Starts over from a fresh process, then repeats the base set-up and the sign-in that the reset
  // undid.
  platform::Process::current().reset(platform::ResetKind::Fresh);
  RepayTestFixture::SetUp();
  signInVirtualTerminal();
  // Set after the sign-in, so that a serial taken there cannot shift the count. The stored number
  // is the last one used: 999998 makes the first request send "999999", and the next one wraps to
  // "000000", still padded to six digits.
  platform::UserDefaults::standard().set("series", 999998);
  auto first = await<SigningEntity>([](auto done) { RepayOperations::realnameAuthCommitTransaction(holderParams(), std::move(done)); });
  ASSERT_TRUE(first.isOk()) << first.text();
  EXPECT_EQ(valueOf(lastFields("commitTransaction", "18Q"), "series"), "999999");
  auto second = await<SigningEntity>([](auto done) { RepayOperations::signingCommitTransaction(holderParams(), std::move(done)); });
  ASSERT_TRUE(second.isOk()) << second.text();
  EXPECT_EQ(valueOf(lastFields("commitTransaction", "18I"), "series"), "000000");
}

TEST_F(RepayOperationsTest, RepliesThatCannotBeReadAreErrorsOrCarryNoDate) {
  // The card's bank: anything but an object is no answer.
  for (const Json& data : {Json("0002"), Json::array({Json::object({{"cardType", "0002"}})}), Json(nullptr)}) {
    SCOPED_TRACE(data.dump());
    server->script("getbankByCardNo", MainApiStandin::Scripted::success(data), 1);
    auto reply = await<BankCardEntity>([](auto done) { RepayOperations::getbankByCardNoWithCardNo("6225880000000001", std::move(done)); });
    // The array does hold a fitting object, but it is not looked into. Each of the three has to
    // come back as an error with a text, never as an empty bank.
    EXPECT_FALSE(reply.isOk());
    EXPECT_FALSE(reply.text().empty());
  }
  // The repay date: a data that is no object is a reply without a date; no data at all (or a null
  // one) is a success without data, told in the request layer's words.
  for (const Json& data : {Json("2026-12-14"), Json::array()}) {
    SCOPED_TRACE(data.dump());
    server->script("getBankInfo", MainApiStandin::Scripted::success(data), 1);
    auto reply = await<CCRepayDateEntity>([](auto done) {
      RepayOperations::getBankInfoWithCreditCardNumber("6225880000000001", std::move(done));
    });
    // The bare text "2026-12-14" looks like a date and is still not taken for one, because the
    // date is read from an object's field alone.
    ASSERT_TRUE(reply.isOk());
    EXPECT_FALSE(reply.data().repaydate);
    EXPECT_FALSE(reply.data().agreement);
  }
  // A null data and a missing one must end alike: both are errors with the same localized text.
  for (auto none : {MainApiStandin::Scripted::success(Json(nullptr)), MainApiStandin::Scripted::successWithoutData()}) {
    server->script("getBankInfo", std::move(none), 1);
    auto reply = await<CCRepayDateEntity>([](auto done) {
      RepayOperations::getBankInfoWithCreditCardNumber("6225880000000001", std::move(done));
    });
    EXPECT_FALSE(reply.isOk());
    EXPECT_EQ(reply.text(), platform::Strings::localized("ReturnDataIsNil"));
  }
  // The signing limit: a whole number of at least 0, as a number or a text.
  struct Limit {
    Json maxnum;
    // Nothing here means the reply has to be an error. A limit of 0 is a real answer and must not
    // be mixed up with that.
    std::optional<int> expected;
  } limits[] = {{"3", 3}, {5, 5}, {"0", 0}, {"三", std::nullopt}, {"-1", std::nullopt}, {-2, std::nullopt},
                {"2.5", std::nullopt}, {true, std::nullopt}, {nullptr, std::nullopt}};
  for (const auto& l : limits) {
    SCOPED_TRACE(l.maxnum.dump());
    Json data = Json::object();
    // The null row stands for a reply that lacks the key altogether; no null is sent as maxnum.
    if (!l.maxnum.is_null()) data["maxnum"] = l.maxnum;
    server->script("getParameter", MainApiStandin::Scripted::success(data), 1);
    auto reply = await<MaxNum>([](auto done) {
      RepayOperations::getParameterMaxnumWithKeyNotUi(RepayOperations::kDebitCardLimitKey, std::move(done));
    });
    EXPECT_EQ(reply.isOk(), l.expected.has_value());
    if (reply.isOk() && l.expected) {
      // Both 5 and "3" come out as an int, so callers need not care which form the server chose.
      EXPECT_EQ(reply.data().maxnum(), *l.expected);
    }
  }
  // The signed pairs: no "info" is no pair and elements that are no pair are skipped; an "info"
  // that is no list, or a pair whose fields are no texts, cannot be judged and is prompted.
  const Json pair = Json::object({{"ocardNo", "6222021234567890128"}, {"icardNo", 6225880000000001LL}, {"status", "1"}});
  struct InfoCase {
    const char* name;
    Json data;
    // Of the four elements "x", 7, pair and an empty list, three are skipped and one pair is left.
    // One object as a card number, however, spoils the whole reply even with a good pair before
    // it: a shortened list would hide a signed card. A card number sent as a JSON number, like
    // icardNo in pair, is accepted.
    std::optional<size_t> pairs;  // nothing: not read
  } infos[] = {
      {"no info", Json::object({{"custname", "张三"}}), 0},
      {"a null info", Json::object({{"info", nullptr}}), 0},
      {"elements that are no pair", Json::object({{"info", Json::array({"x", 7, pair, Json::array()})}}), 1},
      {"an info that is an object", Json::object({{"info", Json::object()}}), std::nullopt},
      {"an info that is a text", Json::object({{"info", "[]"}}), std::nullopt},
      {"a card number that is an object", Json::object({{"info", Json::array({pair, Json::object({{"ocardNo", Json::object()}})})}}),
       std::nullopt},
      {"a state that is a list", Json::object({{"info", Json::array({Json::object({{"status", Json::array({"1"})}})})}}),
       std::nullopt},
      {"a data that is a list", Json::array({pair}), std::nullopt},
  };
  for (const auto& c : infos) {
    SCOPED_TRACE(c.name);
    server->script("queryTrans", MainApiStandin::Scripted::success(c.data), 1);
    auto pairs = await<InquiryEntity>([](auto done) {
      RepayOperations::inquiryQueryTrans(CCRepaySignQueueParams::paramsWithInPan("6225880000000001", std::nullopt),
                                         false, std::move(done));
    });
    // Fatal, because the branch below reads data(), which only a successful reply is expected to
    // carry.
    ASSERT_EQ(pairs.isOk(), c.pairs.has_value());
    if (c.pairs) {
      EXPECT_EQ(pairs.data().info.size(), *c.pairs);
    } else {
      EXPECT_TRUE(pairs.shouldPrompt());
      EXPECT_FALSE(pairs.text().empty());
    }
  }
  // A "0000" without any data is told as such, not as data that could not be read; the
  // unbinding reads nothing of its data and is done.
  server->script("queryTrans", MainApiStandin::Scripted::successWithoutData(), 1);
  auto pairs = await<InquiryEntity>([](auto done) {
    RepayOperations::inquiryQueryTrans(CCRepaySignQueueParams::paramsWithInPan("6225880000000001", std::nullopt), false,
                                       std::move(done));
  });
  ASSERT_FALSE(pairs.isOk());
  EXPECT_EQ(pairs.text(), platform::Strings::localized("ReturnDataIsNil"));
  server->script("commitTransaction", MainApiStandin::Scripted::successWithoutData(), 1);
  auto status = await<SigningEntity>(
      [](auto done) { RepayOperations::realnameAuthCommitTransaction(holderParams(), std::move(done)); });
  ASSERT_FALSE(status.isOk());
  EXPECT_EQ(status.text(), platform::Strings::localized("ReturnDataIsNil"));
  // Scripted once more for the unbinding: the same empty success that failed the real-name check
  // above has to count as done here.
  server->script("commitTransaction", MainApiStandin::Scripted::successWithoutData(), 1);
  EXPECT_TRUE(await<repayEntity>([](auto done) {
                RepayOperations::relievingCommitTransaction(Json::object(), std::move(done));
              }).isOk());
}

// The stand-in's cards are numbers a bank could issue: the forms refuse any other before they
// ask the server, so a test card failing the check digit would test nothing past the form.
TEST(RepayStandinCardsTest, EveryCardTheRepaymentStandInKnowsPassesTheCheckDigit) {
  // Needs no fixture, as it looks at constants only and asks no server. The card is streamed into
  // the message, since a failure in the loop would not show which one it was.
  for (std::string_view card : {RepayState::kCreditCardPan, RepayState::kOtherCreditCardPan,
                                RepayState::kSigningDebitPan, standin::kSimulatedAgreementCard}) {
    EXPECT_TRUE(StringsTool::isLegalCardNumber(std::string(card))) << card;
  }
}

// The repayment without a card asks its fee and commits within 30 s, also as the pay screen
// prepares them; the swipe's fee inquiry keeps the pay screens' 60 s.
TEST_F(RepayOperationsTest, TheNoCardFeeInquiryAndCommitTakeAtMostThirtySeconds) {
  const Json dic = Json::object({{"inpan", "6225880000000001"}, {"pan", "6222020000000002"}, {"amount", "500.00"},
                                 {"srcsid", "L1"}, {"issms", "0"}});
  for (auto request : {RepayOperations::feeInquiryQueryTrans(dic), RepayOperations::repayCommitTransaction(dic)}) {
    ASSERT_TRUE(request);
    EXPECT_EQ(request->build()->timeout(), std::chrono::seconds(30));
    // Building and preparing are checked apart: the limit set on the request has to survive
    // prepareWith as well.
    EXPECT_EQ(PayOperations::prepareWith(*request, {}).timeout, std::chrono::seconds(30));
  }
  // A bare commitTransaction is prepared with 60 s, so the 30 s above belong to the two requests
  // and are not something prepareWith gives to that method.
  EXPECT_EQ(PayOperations::prepareWith(MainApiRequest::postForm("commitTransaction"), {}).timeout, std::chrono::seconds(60));
}

}  // namespace
}  // namespace nvx
