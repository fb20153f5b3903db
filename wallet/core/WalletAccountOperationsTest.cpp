#include "wallet/core/WalletAccountOperations.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/foundation/Strings.h"
#include "wallet/core/testing/WalletTestFixture.h"

namespace nvx {
namespace {

using platform::Json;

using testing::Outcome;

class WalletAccountOperationsTest : public testing::WalletTestFixture {
 protected:
  // The base fixture comes first because signing in builds on what it sets up. The tests need the
  // session, as the requests carry its token and login name.
  void SetUp() override {
    WalletTestFixture::SetUp();
    signIn();
  }
  // Gives nullopt for a field that was not sent, which keeps "left out" apart from "sent empty".
  // It reads the latest request, so at least one must have arrived.
  std::optional<std::string> sent(std::string_view key) const { return last()->formValue(key); }
  // The request that send starts, as the server received it; nothing when none arrived.
  auto requestOf(const std::function<void()>& send) {
    // The count is taken before sending, so a request left over from an earlier case cannot pass
    // for the new one.
    const size_t before = server->http().requestCount();
    send();
    const bool arrived = MainApiTestFixture::await([&] { return server->http().requestCount() > before; });
    // Both branches need one type, so decltype names what lastRequest returns and builds an empty
    // one. The caller's ASSERT_TRUE then fails cleanly when nothing arrived.
    return arrived ? server->http().lastRequest() : decltype(server->http().lastRequest())();
  }
};

// Covers the two "queryTrans" requests, told apart by busid, including the exact order of their
// form fields and the effect of leaving options out.
TEST_F(WalletAccountOperationsTest, AccountAndRedPacketsGoOutInTheirFieldOrderOnTheVirtualTerminal) {
  Outcome<WalletInfo> info;
  WalletAccountOperations::getWalletInfoIsNeedMPBHOD(false, info.callback());
  auto reply = await(info);
  ASSERT_TRUE(reply.isOk()) << reply.text();
  EXPECT_EQ(reply.data().amount, "100.00");
  // busid and tdtm lead although the code adds them after choosing the customer shape; rnd and
  // series, given to that shape, come last.
  EXPECT_EQ(sentNames(), (std::vector<std::string>{"busid", "tdtm", "custid", "mobile", "userToken", "uid",
                                                   "vercode", "rnd", "series"}));
  // termid is found by name but is not in the list compared above, so this field needs a check of
  // its own.
  EXPECT_EQ(sent("termid"), kVirtualTermid);
  EXPECT_EQ(sent("custid"), "U7");
  EXPECT_EQ(sent("wallet"), std::nullopt);  // the hook signed it and took the marker away
  EXPECT_TRUE(server->lastVerdict("queryTrans")->macOk.value_or(false));

  {
    // The inner braces end the lock before the call below, so the server's state is free again
    // when it has to answer.
    auto lock = server->lock();
    server->feature<standin::MultiPayState>().redPackets = {{"GIFT00000401AB", 500, "话费红包", 2, true, ""},
                                                            {"GIFT00000200CD", 1000, "商城红包", 1, false, "M1"}};
  }
  Outcome<RedPagerEntity> packets;
  WalletAccountOperations::getGifMessageType(std::nullopt, "0", false, packets.callback());
  auto all = await(packets);
  ASSERT_TRUE(all.isOk()) << all.text();
  EXPECT_EQ(sentNames(), (std::vector<std::string>{"giftrowno", "busid", "series", "tdtm", "custid", "mobile",
                                                   "userToken", "uid", "vercode", "rnd"}));
  // The count adds up the pieces of each packet, 2 + 1 = 3, while the list holds one item for each
  // of the two packets.
  EXPECT_EQ(all.data().giftCount(), 3);
  ASSERT_EQ(all.data().items().size(), 2u);
  EXPECT_EQ(all.data().items()[0].giftNum, 2);

  // The multi-pay screen asks for its payment's kind and keeps no paging position.
  Outcome<RedPagerEntity> typed;
  WalletAccountOperations::getGifMessageType("M2", std::nullopt, true, typed.callback());
  auto forM2 = await(typed);
  ASSERT_TRUE(forM2.isOk()) << forM2.text();
  EXPECT_EQ(sent("giftrowno"), std::nullopt);
  EXPECT_EQ(sent("giftType"), "M2");
  // Of the two packets, the one carrying "M1" drops out for an "M2" payment, so a single item
  // remains.
  ASSERT_EQ(forM2.data().items().size(), 1u);
  EXPECT_EQ(forM2.data().items()[0].giftId, "GIFT00000401AB");
}

// Two ways for a "0000" to yield no model, each with its own text: data that is missing, and data
// that is present but cannot be read.
TEST_F(WalletAccountOperationsTest, ASuccessWithoutDataIsNotAModel) {
  server->script("queryTrans", standin::MainApiStandin::Scripted::successWithoutData(), 1);
  Outcome<WalletInfo> info;
  WalletAccountOperations::getWalletInfoIsNeedMPBHOD(true, info.callback());
  auto reply = await(info);
  EXPECT_FALSE(reply.isOk());
  // The text is meant for the user: the reply is not a success, yet it still asks to be shown.
  EXPECT_TRUE(reply.shouldPrompt());
  EXPECT_EQ(reply.text(), platform::Strings::localized("ReturnDataIsNil"));

  // A balance that is not whole fen is never shown rounded.
  server->script("queryTrans", standin::MainApiStandin::Scripted::success(Json{{"amount", "100.5"}}), 1);
  Outcome<WalletInfo> odd;
  WalletAccountOperations::getWalletInfoIsNeedMPBHOD(true, odd.callback());
  auto unreadable = await(odd);
  // The server did answer with success, so an unreadable balance is reported as an unknown outcome
  // and not as a plain refusal.
  EXPECT_TRUE(unreadable.isOutcomeUnknown());
  EXPECT_EQ(unreadable.text(), unreadableDataText());
}

TEST_F(WalletAccountOperationsTest, QueriesCarryTheirParametersAsSpecified) {
  Outcome<std::vector<PaySupportTypeEntity>> types;
  WalletAccountOperations::queryPayTypeWithBusid("M1", "2", std::nullopt, types.callback());
  ASSERT_TRUE(await(types).isOk());
  const std::string query = server->http().lastRequest()->query;
  // The leading "&" and the closing "&ver=" pin the pairs as neighbours: an extra pair between
  // them or a changed order would break the match.
  EXPECT_NE(query.find("&busid=M1&platType=2&ver="), std::string::npos) << query;
  EXPECT_EQ(query.find("lpmercd"), std::string::npos) << query;

  Outcome<std::vector<MaxAmount>> limit;
  WalletAccountOperations::getParameter("QBCZXE1", limit.callback());
  auto limits = await(limit);
  ASSERT_TRUE(limits.isOk()) << limits.text();
  ASSERT_EQ(limits.data().size(), 1u);
  // The entry is one text with the note before the bar and the limit after it, and the model
  // passes it on unsplit.
  EXPECT_EQ(limits.data()[0].dictValue, "单笔充值限额5000元|5000");

  Outcome<MaxNum> count;
  WalletAccountOperations::getParameterMaxnumWithKey("GIFT0", count.callback());
  auto most = await(count);
  ASSERT_TRUE(most.isOk()) << most.text();
  EXPECT_EQ(most.data().maxnum(), 2);

  // dealAmount is sent as the number 150, in fen, and is expected as the text "1.50".
  server->script("getTradeHisList", standin::MainApiStandin::Scripted::success(
                                         Json{{"dealDetails", Json::array({Json{{"dealAmount", 150}}})}}), 1);
  Outcome<AllTradeEntity> trades;
  WalletAccountOperations::getTradeHisList({{"tradeType", "U26"}, {"startTime", "2026 12"}}, trades.callback());
  auto history = await(trades);
  ASSERT_TRUE(history.isOk()) << history.text();
  ASSERT_EQ(history.data().dealDetails.size(), 1u);
  EXPECT_EQ(history.data().dealDetails[0].dealAmount, "1.50");
  const auto request = *server->http().lastRequest();
  EXPECT_EQ(request.path, "/iphone/getTradeHisList/" + std::string(kLoginName) + ".json");
  // Only two keys are given. The other four go out with empty values, the order is that of the
  // code and not of the map, and the blank in "2026 12" is escaped exactly once.
  const std::string expected = std::string("userToken=") + kUserToken +
                               "&startPage=&startTime=2026%2012&endTime=&pageSize=&tradeType=U26&collectionAccount=&debug=1";
  EXPECT_NE(request.query.find("&" + expected + "&ver="), std::string::npos) << request.query;
}

// A value holding the query's own separators arrives whole under its name: nothing splits off
// into a field of its own, and "+" is no blank.
TEST_F(WalletAccountOperationsTest, RecordQueryValuesArriveWholeWhateverTheyHold) {
  // Left unescaped, the "&" would start a field named b, the "#" would cut off the rest and the
  // "+" could be read as a blank. The last character takes several bytes in UTF-8.
  const std::string value = "a&b=c+d?e #中";
  struct Case {
    const char* method;
    const char* key;
    std::function<void()> send;
  };
  // The callbacks drop their replies, since only the request matters here. The lambdas hold value
  // by reference, so it has to outlive the loop.
  const Case cases[] = {
      {"getTradeHisList", "collectionAccount",
       [&] { WalletAccountOperations::getTradeHisList({{"collectionAccount", value}}, [](Reply<AllTradeEntity>) {}); }},
      {"queryDetailReport", "transCode",
       [&] { WalletAccountOperations::queryDetailReport({{"transCode", value}}, [](Reply<QuertDetailReport>) {}); }},
      {"queryRedPacket", "redPacketNo",
       [&] { WalletAccountOperations::redPacketBelongForUserQuery(value, "O1", [](Reply<redPacketInfoEntity>) {}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    const auto sent = requestOf(c.send);
    ASSERT_TRUE(sent);
    const auto& request = *sent;
    // Collects each occurrence of the key, so the comparison below fails for a changed value as
    // well as for a missing or repeated field.
    std::vector<std::string> named;
    for (const auto& [name, got] : request.queryFields) {
      if (name == c.key) named.push_back(got);
      EXPECT_NE(name, "b") << "a field split off the value";
    }
    EXPECT_EQ(named, std::vector<std::string>{value}) << request.query;
    // Lets the main loop finish what this case has queued before the next one starts counting
    // requests.
    platform::RunLoop::main().runUntilIdle();
  }
}


// A collection account or card number in the address stays one segment of it: a "/" cannot reach
// another address, and a "?" or "#" cannot start the query or cut the identity off.
TEST_F(WalletAccountOperationsTest, AnAccountOrCardInTheAddressStaysOneSegment) {
  // Unescaped, this would end the path at "x", turn y=1 into a query field and lose everything
  // behind the "#", the identity included.
  const std::string value = "13800/../x?y=1#z";
  struct Case {
    const char* path;
    std::function<void()> send;
  };
  const Case cases[] = {
      {"getAccountInfo/", [&] { WalletAccountOperations::getAccountInfo(value, [](Reply<AccountInfo>) {}); }},
      {"getbankByCardNo/",
       [&] { WalletAccountOperations::getbankByCardNo(value, "0105", [](Reply<QuertDetailReport>) {}); }},
      {"getbankByCardNo/",
       [&] { WalletAccountOperations::verifyWithAccount(value, "0105", [](Reply<VerifyBankEntity>) {}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const auto sent = requestOf(c.send);
    ASSERT_TRUE(sent);
    const auto& request = *sent;
    EXPECT_EQ(request.path, "/iphone/" + std::string(c.path) + value + ".json");
    std::vector<std::string> names;
    for (const auto& field : request.queryFields) names.push_back(field.first);
    // Exactly one uid shows that the identity survived the "#", and no y shows that the "?" did
    // not open the query.
    EXPECT_EQ(std::count(names.begin(), names.end(), "uid"), 1) << request.query;
    EXPECT_EQ(std::count(names.begin(), names.end(), "y"), 0) << request.query;
    platform::RunLoop::main().runUntilIdle();
  }
}
// Sets the two kinds of reply handling side by side: the listing is read into models, while the
// deletion needs no more than "0000".
TEST_F(WalletAccountOperationsTest, SavedCardsCarryTheirFieldsAndADeletionWithoutDataSucceeds) {
  server->script("getUserCard", standin::MainApiStandin::Scripted::success(
                                    Json::array({Json{{"cardId", "C1"}, {"cardNo", "6222"}, {"cardMemo", "工资卡"}}})),
                 1);
  Outcome<std::vector<GetUserCardRecordEntity>> cards;
  WalletAccountOperations::getUserCard(std::nullopt, "7", cards.callback());
  auto listed = await(cards);
  ASSERT_TRUE(listed.isOk()) << listed.text();
  ASSERT_EQ(listed.data().size(), 1u);
  EXPECT_EQ(listed.data()[0].cardMemo, "工资卡");
  // No cardId was given, so the form has no such field, not even an empty one.
  EXPECT_EQ(sentNames(), (std::vector<std::string>{"usage", "userToken", "loginName", "uid", "vercode"}));

  server->script("delUserCard", standin::MainApiStandin::Scripted::successWithoutData(), 1);
  Outcome<Json> deleted;
  WalletAccountOperations::delUserCard("C1", "5", deleted.callback());
  EXPECT_TRUE(await(deleted).isOk());
  // cardId sits between the token and uid, so the shape's fields surround the one the method adds.
  EXPECT_EQ(sentNames(), (std::vector<std::string>{"usage", "loginName", "userToken", "cardId", "uid", "vercode"}));
}

// Keeps three replies apart that a screen might confuse: a filled list, a list that is there but
// empty, and no list at all.
TEST_F(WalletAccountOperationsTest, RecordListsComeAsSentEmptyOrMissing) {
  struct Case {
    const char* name;
    Json data;
    // nullopt expects the list itself to be absent; 0 expects a list without entries.
    std::optional<size_t> entries;
  };
  const std::vector<Case> cases{
      {"two entries", Json{{"datas", Json::array({Json{{"category", "A"}}, Json{{"category", "B"}}})}}, 2},
      {"an empty list", Json{{"datas", Json::array()}}, 0},
      {"no list", Json::object(), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server->script("queryDetailReport", standin::MainApiStandin::Scripted::success(c.data), 1);
    Outcome<QuertDetailReport> report;
    WalletAccountOperations::queryDetailReport({{"transCode", "A B"}, {"pageStart", "1"}}, report.callback());
    auto reply = await(report);
    ASSERT_TRUE(reply.isOk()) << reply.text();
    // Presence is compared first and ends the test on a mismatch, because the checks below
    // dereference the list.
    ASSERT_EQ(reply.data().datas.has_value(), c.entries.has_value());
    if (c.entries) {
      EXPECT_EQ(reply.data().datas->size(), *c.entries);
    }
    // Comparing an empty optional with 2 gives false, so the case without a list skips this check.
    if (c.entries == 2u) {
      EXPECT_EQ((*reply.data().datas)[1].category, "B");
    }
  }
  // The three cases send the same query, so looking at the last request is enough. transCode comes
  // first although the map sorts pageStart before it.
  const auto request = *server->http().lastRequest();
  EXPECT_NE(request.query.find("&transCode=A%20B&beginTermDate=&endTermDate=&pageStart=1&pageSize=&ver="),
            std::string::npos)
      << request.query;
}

// Covers three plain queries in turn. The request is fetched again after each call, because the
// local copy keeps showing the earlier one.
TEST_F(WalletAccountOperationsTest, MessagePagesDeletionAndTheUsersOwnInformationAskAsSpecified) {
  // totalNum and msgId are sent as numbers and expected back as the texts "3" and "7". The second
  // list entry is a bare string on purpose.
  server->script("getBusinessMsg",
                 standin::MainApiStandin::Scripted::success(
                     Json{{"totalNum", 3}, {"currPage", "2"}, {"maxMsgId", "M9"}, {"totalPage", "2"},
                          {"list", Json::array({Json{{"msgId", 7}, {"msgPurpose", "到账"}}, Json("damaged")})}}),
                 1);
  Outcome<MsgEntity> page;
  WalletAccountOperations::getBusinessMsgCurrPage(2, page.callback());
  auto messages = await(page);
  ASSERT_TRUE(messages.isOk()) << messages.text();
  EXPECT_EQ(messages.data().totalNum, "3");
  EXPECT_EQ(messages.data().maxMsgId, "M9");
  ASSERT_TRUE(messages.data().list.has_value());
  // The damaged entry is kept as a record without fields and not dropped, so positions in the list
  // still match the server's.
  ASSERT_EQ(messages.data().list->size(), 2u);
  EXPECT_EQ((*messages.data().list)[0].msgId, "7");
  EXPECT_EQ((*messages.data().list)[1].msgId, std::nullopt);  // a record that is no object has no fields
  auto request = *server->http().lastRequest();
  EXPECT_EQ(request.path, "/iphone/getBusinessMsg.json");
  EXPECT_NE(request.query.find(std::string("&userToken=") + kUserToken + "&loginName=" + kLoginName + "&currPage=2"),
            std::string::npos)
      << request.query;
  // Searching backwards from position 0 can match only at the very start, so this checks that the
  // query begins with uid.
  EXPECT_EQ(request.query.rfind("uid=", 0), 0u) << request.query;

  // A page needs no list to be readable: the reply is a success and the list stays unset.
  server->script("getBusinessMsg", standin::MainApiStandin::Scripted::success(Json{{"totalNum", "0"}}), 1);
  Outcome<MsgEntity> none;
  WalletAccountOperations::getBusinessMsgCurrPage(1, none.callback());
  auto empty = await(none);
  ASSERT_TRUE(empty.isOk()) << empty.text();
  EXPECT_FALSE(empty.data().list.has_value());

  // The deletion is scripted with data because delMsg reads a model, unlike the card deletion
  // above.
  server->script("delMsg", standin::MainApiStandin::Scripted::success(Json{{"busid", "D1"}}), 1);
  Outcome<PaySupportTypeEntity> deleted;
  WalletAccountOperations::delMsg("7", deleted.callback());
  ASSERT_TRUE(await(deleted).isOk());
  request = *server->http().lastRequest();
  EXPECT_EQ(request.path, "/iphone/delMsg.json");
  EXPECT_NE(request.query.find("&msgId=7"), std::string::npos) << request.query;

  // An empty object is enough: data is present, and the model requires none of its fields.
  server->script("getUserInfo", standin::MainApiStandin::Scripted::success(Json::object()), 1);
  Outcome<QuertDetailReport> info;
  WalletAccountOperations::getUserInfoMationblock(info.callback());
  ASSERT_TRUE(await(info).isOk());
  request = *server->http().lastRequest();
  EXPECT_EQ(request.path, "/iphone/getUserInfo/" + std::string(kLoginName) + ".json");
  EXPECT_NE(request.query.find(std::string("&userToken=") + kUserToken + "&verifyType=1"), std::string::npos)
      << request.query;
}

}  // namespace
}  // namespace nvx
