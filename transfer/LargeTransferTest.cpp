// The large-transfer service: card rows of the reply text, paging by position and total, the exact
// parameter order of the own channel's GET calls, the fee rules by business and channel, and the
// stand-in's cards opened, listed page by page and deleted.
#include <gtest/gtest.h>

#include "core/session/User.h"
#include "net/BaseService.h"
#include "platform/foundation/Strings.h"
#include "transfer/LargeTransfer.h"
#include "transfer/TransferOperations.h"
#include "transfer/testing/TransferTestFixture.h"

namespace nvx {
namespace {

using platform::Json;
using Names = std::vector<std::string>;
using Scripted = standin::MainApiStandin::Scripted;

// The test compares just the accounts of the rows that come back, so a skipped row shows up as a
// missing entry. In the third case "6222" is a single field and the spaces are a blank piece,
// which leaves "6333" alone.
TEST(LargeTransferRowsTest, RowsNeedTheirFieldsAndBlankPiecesAreSkipped) {
  struct Case {
    const char* name;
    std::optional<std::string> info;
    size_t minFields;
    // An empty list means no row survived, while {""} means one row whose account is empty.
    // "||||||0||" holds four separators, hence five fields with "0" in fourth place, and it counts
    // as a full row.
    std::vector<std::string> accounts;
  } cases[] = {
      {"five fields", "6222||张三||工商银行||2||0102", 5, {"6222"}},
      {"four fields: not the own channel's", "6222||张三||工商银行||2", 5, {}},
      {"four fields: the bank entry's", "6222||张三||工商银行||2", 4, {"6222"}},
      {"a single field, blanks, then five", "6222^^   ^^6333||李四||建设银行||1||0105", 5, {"6333"}},
      {"only blanks", "   ", 5, {}},
      {"nothing", std::nullopt, 5, {}},
      {"the text null", "null", 5, {}},
      {"further fields are ignored", "1||2||3||9||5||6||7^^", 5, {"1"}},
      {"empty fields keep their places", "||||||0||", 5, {""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> accounts;
    for (const auto& row : BindAccountInfo::fetchAccountsWithInfo(c.info, c.minFields)) accounts.push_back(row.account);
    EXPECT_EQ(accounts, c.accounts);
  }
  // Called without minFields, so the default of five applies. A distinct value in each column
  // shows that none of them is swapped with another.
  auto rows = BindAccountInfo::fetchAccountsWithInfo(std::string("6222||张三||工商银行||9||0102"));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].name, "张三");
  EXPECT_EQ(rows[0].bankName, "工商银行");
  EXPECT_EQ(rows[0].status, "9");
  EXPECT_EQ(rows[0].bankCode, "0102");
  // Megabytes of rows are read in one pass.
  std::string big;
  // At roughly 34 bytes a row this makes about 1.3 MB. The text ends in "^^", so an empty piece
  // follows the last row and must not be counted as a 40001st.
  for (int i = 0; i < 40000; ++i) big += "6222000000" + std::to_string(i) + "||名||行||1||01^^";
  EXPECT_EQ(BindAccountInfo::fetchAccountsWithInfo(big).size(), 40000u);
}

// A state is the number the server states, however it writes it: "01" is state 1.
TEST(LargeTransferRowsTest, StatesShowTheirTexts) {
  // "09" guards against reading a leading zero as octal, which would stop at the 9 and give state
  // 0, a closed card. "10" must not pass for state 1 on the strength of its first digit.
  const std::pair<const char*, const char*> cases[] = {
      {"0", "已关闭"}, {"1", "已开通"}, {"2", "已开通"}, {"9", "开通失败"}, {"5", ""},
      {"00", "已关闭"}, {"01", "已开通"}, {"02", "已开通"}, {"09", "开通失败"}, {"10", ""}, {"-1", ""}};
  for (const auto& [status, text] : cases) EXPECT_EQ(BindAccountInfo::statusText(status), text) << status;
}

TEST(LargeTransferRowsTest, PagingEndsWhenThePositionReachesTheTotalAsText) {
  // One object goes through the whole life of a list, so each check below depends on the calls
  // before it.
  LargeTransferPaging paging;
  EXPECT_EQ(paging.nextRownum(), "0");
  EXPECT_FALSE(paging.isComplete());
  paging.keep(QueryTrans::initWithJson(Json::object({{"rownum", "10"}, {"acctsum", "12"}})));
  EXPECT_EQ(paging.nextRownum(), "10");
  EXPECT_FALSE(paging.isComplete());
  // The position arrives here as a number and the total as a text. The reply turns 12 into "12",
  // and without that the comparison of texts could not match.
  paging.keep(QueryTrans::initWithJson(Json::object({{"rownum", 12}, {"acctsum", "12"}})));
  EXPECT_TRUE(paging.isComplete());
  // Texts that never meet do not end the list by themselves.
  paging.keep(QueryTrans::initWithJson(Json::object({{"rownum", "x"}, {"acctsum", "y"}})));
  // Completeness is worked out afresh from the kept pair: "x" and "y" replaced the equal "12" and
  // "12", so the list counts as open again.
  EXPECT_FALSE(paging.isComplete());
  paging.markComplete();
  EXPECT_TRUE(paging.isComplete());
  // Resetting must drop the end mark as well as the two texts, or a list read again from the start
  // would still count as complete.
  paging.reset();
  EXPECT_EQ(paging.nextRownum(), "0");
  // Both texts are nothing now, and two missing values do not count as equal: a list not yet asked
  // for is not complete.
  EXPECT_FALSE(paging.isComplete());
  // Keys that are missing or not texts stay nothing.
  auto odd = QueryTrans::initWithJson(Json::object({{"info", Json::array()}, {"sid", nullptr}}));
  EXPECT_FALSE(odd.info());
  EXPECT_FALSE(odd.sid());
  EXPECT_EQ(QueryTrans::initWithJson(Json("null")).description(),
            "\ninfo : (null)\nsid : (null)\nrownum : (null)\nacctsum : (null)\n");
}

// A reply archives its four fields under their own names; a field that is nothing writes nothing
// and reads back as nothing, and one of another kind in the archive reads as nothing.
TEST(LargeTransferRowsTest, AReplyArchivesUnderItsFieldNames) {
  // The archive names its class in "$class", so the class is registered before the bytes are read
  // back.
  QueryTrans::registerArchiveClass();
  const QueryTrans page = QueryTrans::initWithJson(
      Json::object({{"info", "6222||张三||建行||1||0105"}, {"sid", "S9"}, {"rownum", 10}, {"acctsum", "12"}}));
  const std::string bytes = platform::archive(page);
  // The whole object is compared, so an extra key would fail the test too. The position given as
  // the number 10 is written as the text "10".
  EXPECT_EQ(platform::json::parse(bytes), (Json{{"$class", "QueryTrans"}, {"info", "6222||张三||建行||1||0105"},
                                                {"sid", "S9"}, {"rownum", "10"}, {"acctsum", "12"}}));
  auto back = platform::unarchiveAs<QueryTrans>(bytes);
  ASSERT_TRUE(back);
  // The description prints the four fields, so one comparison covers the whole reply.
  EXPECT_EQ(back->description(), page.description());

  const QueryTrans empty = QueryTrans::initWithJson(Json::object());
  EXPECT_EQ(platform::json::parse(platform::archive(empty)), (Json{{"$class", "QueryTrans"}}));
  // Reading an archive is stricter than reading a server reply: the number 3 is refused here,
  // though initWithJson would take it as "3". "nvx_sid" is not a field name of the archive, so sid
  // stays nothing.
  auto odd = platform::unarchiveAs<QueryTrans>(R"({"$class":"QueryTrans","info":["x"],"nvx_sid":"S","rownum":3})");
  ASSERT_TRUE(odd);
  EXPECT_EQ(odd->description(), "\ninfo : (null)\nsid : (null)\nrownum : (null)\nacctsum : (null)\n");
}

class LargeTransferServiceTest : public testing::TransferTestFixture {
 protected:
  // These session values come back in the requests without the caller setting them: the user id as
  // bkcustid, the terminal as termid and the level as custlev.
  void SetUp() override {
    TransferTestFixture::SetUp();
    User::currentUser().setUserId("U42");
    User::currentUser().setPsamNo(kVirtualTermid);
    User::currentUser().setCustlev("1");
  }
  // Names keep the order in which they were sent, repeats included, which lets the tests pin the
  // exact sequence. Without a recorded request the result is empty.
  Names queryNames(std::string_view method) {
    Names names;
    if (auto r = lastRequestTo(method)) {
      for (const auto& f : r->queryFields) names.push_back(f.first);
    }
    return names;
  }
  // The first field of that name wins, which matters for custlev, sent twice by the list call.
  std::string queryValue(std::string_view method, std::string_view key) {
    if (auto r = lastRequestTo(method)) {
      for (const auto& f : r->queryFields) {
        if (f.first == key) return f.second;
      }
    }
    return "<none>";
  }
  // Turns a callback into a returned value. The result slot is shared with the callback, so a
  // reply arriving after the wait has given up still writes to live memory. On such a timeout a
  // failure is recorded and the result is nothing. Callers must name T, since it cannot be deduced
  // from a lambda.
  template <class T>
  std::optional<Reply<T>> await(std::function<void(ReplyCallback<T>)> send) {
    auto got = std::make_shared<std::optional<Reply<T>>>();
    send([got](Reply<T> r) { *got = std::move(r); });
    EXPECT_TRUE(awaitReply([&] { return got->has_value(); }));
    return *got;
  }
  std::optional<Reply<QueryTrans>> list(std::optional<std::string> rownum) {
    QueryTransParams params;
    params.rownum = std::move(rownum);
    return await<QueryTrans>([&](ReplyCallback<QueryTrans> done) { TransferOperations::queryTransWithparams(params, std::move(done)); });
  }
  // The default name holds a space and an ampersand, which would break or split the query if they
  // were sent unescaped.
  std::optional<Reply<QueryTrans>> open(std::string pan, std::string name = "张 三&") {
    QueryTransParams params;
    params.pan = std::move(pan);
    params.blname = std::move(name);
    params.ebkcode = "01050000";
    params.ebkname = "中国建设银行";
    return await<QueryTrans>([&](ReplyCallback<QueryTrans> done) { TransferOperations::openTransWithparams(params, std::move(done)); });
  }
};

TEST_F(LargeTransferServiceTest, TheOwnChannelsCallsSendTheirParametersInOrder) {
  auto first = list(std::nullopt);
  ASSERT_TRUE(first && first->isOk()) << (first ? first->text() : "");
  EXPECT_EQ(queryNames("queryTrans"), (Names{"uid", "vercode", "userToken", "termid", "busid", "mobile", "chncode",
                                            "bkcustid", "rownum", "debug", "custlev", "ver", "custlev"}));
  // The caller gave no position, and the request still carries "0", the start of the list.
  EXPECT_EQ(queryValue("queryTrans", "rownum"), "0");
  EXPECT_EQ(queryValue("queryTrans", "custlev"), "1") << "the list's own, before the request hook's";
  EXPECT_EQ(queryValue("queryTrans", "termid"), kVirtualTermid);
  EXPECT_EQ(queryValue("queryTrans", "bkcustid"), "U42");
  EXPECT_EQ(queryValue("queryTrans", "chncode"), "NUVEXA");

  ASSERT_TRUE(open("6222021234567890123")->isOk());
  // Opening sends no rownum and has custlev once, at the end. The caller does not supply curcode:
  // QueryTransParams has no such field.
  EXPECT_EQ(queryNames("queryTrans"), (Names{"uid", "vercode", "userToken", "termid", "busid", "mobile", "chncode",
                                            "bkcustid", "ebkname", "ebkcode", "blname", "pan", "curcode", "debug", "ver",
                                            "custlev"}));
  // The names reach the server as they were typed, reserved characters included.
  EXPECT_EQ(queryValue("queryTrans", "blname"), "张 三&");
  EXPECT_EQ(queryValue("queryTrans", "ebkname"), "中国建设银行");
  ASSERT_EQ(transferState().largeCards[kLoginName].size(), 1u);
  EXPECT_EQ(transferState().largeCards[kLoginName][0].status, "2");

  // The card number is enough to delete a card. The bank and holder names left unset here are
  // absent from the query checked below.
  QueryTransParams gone;
  gone.pan = "6222021234567890123";
  ASSERT_TRUE(await<QueryTrans>([&](ReplyCallback<QueryTrans> done) {
                TransferOperations::deleteTransWithparams(gone, std::move(done));
              })->isOk());
  EXPECT_EQ(queryNames("queryTrans"), (Names{"uid", "vercode", "userToken", "termid", "busid", "mobile", "chncode",
                                            "bkcustid", "pan", "curcode", "debug", "ver", "custlev"}));
  EXPECT_TRUE(transferState().largeCards[kLoginName].empty());
  // Each request in its own screen's shape, which the server cannot tell from another screen's of the method.
  EXPECT_EQ(server->brokenLastLines({"queryTrans@M50030", "queryTrans@M20021", "queryTrans@M30030"}), std::vector<std::string>{});
}

// The bank app's channel writes only the fields that hold something, and the card number only
// where a card is opened or closed.
TEST_F(LargeTransferServiceTest, ThePartnerChannelLeavesBlankFieldsOutAndSendsTheCardOnlyToOpenOrClose) {
  // The blank fields come in two kinds, empty and spaces alone, and both must be left out. The
  // bank name is already percent-encoded and must reach the address unchanged; encoding it again
  // would turn each "%" into "%25".
  QueryTransParams params;
  params.chncode = "9002MB";
  params.bkcustid = "C1";
  params.bkcustlev = " ";
  params.ebkname = "%E6%8B%9B%E5%95%86";
  params.ebkcode = "";
  params.blname = "  ";
  params.pan = "6222021234567890123";
  // M20021 opens a card, M30030 closes one and M50030 lists them. The parameters are the same for
  // the three, so what differs between the addresses comes from the business code. The list gets
  // rownum=0 although no position was set.
  const struct {
    const char* busid;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  } cases[] = {
      {"M20021", {"&ebkname=%E6%8B%9B%E5%95%86", "&pan=6222021234567890123"}, {"ebkcode", "blname", "bkcustlev", "rownum"}},
      {"M30030", {"&pan=6222021234567890123"}, {"ebkname", "ebkcode", "blname", "bkcustlev", "rownum"}},
      {"M50030", {"&rownum=0"}, {"pan=", "ebkname", "bkcustlev"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.busid);
    // This builds the address without sending it, so no reply is awaited.
    const std::string url = TransferOperations::partnerRequest(c.busid, params).url();
    EXPECT_NE(url.find("&chncode=9002MB&bkcustid=C1&"), std::string::npos) << url;
    for (const auto& text : c.present) EXPECT_NE(url.find(text), std::string::npos) << text << " in " << url;
    for (const auto& text : c.absent) EXPECT_EQ(url.find(text), std::string::npos) << text << " in " << url;
  }
}

// A "0000" without data is no list, no opening and no deletion: each call says so in the request
// layer's words rather than standing for an empty list or a done change.
TEST_F(LargeTransferServiceTest, ASuccessWithoutDataIsToldAsSuch) {
  const std::string text = platform::Strings::localized("ReturnDataIsNil");
  // The empty success is scripted again before each of the three calls.
  server->script("queryTrans", Scripted::successWithoutData(), 1);
  auto listed = list(std::nullopt);
  ASSERT_TRUE(listed);
  EXPECT_FALSE(listed->isOk());
  EXPECT_EQ(listed->text(), text);
  server->script("queryTrans", Scripted::successWithoutData(), 1);
  auto opened = open("6222021234567890123");
  ASSERT_TRUE(opened);
  EXPECT_FALSE(opened->isOk());
  EXPECT_EQ(opened->text(), text);
  QueryTransParams partner;
  partner.chncode = "9002MB";
  server->script("queryTrans", Scripted::successWithoutData(), 1);
  // The partner channel answers with its own reply type, yet the rule for a success without data
  // is the same.
  auto answer = await<PartnerAnswer>([&](ReplyCallback<PartnerAnswer> done) {
    TransferOperations::queryTransWithBusid("M50030", partner, std::move(done));
  });
  ASSERT_TRUE(answer);
  EXPECT_FALSE(answer->isOk());
  EXPECT_EQ(answer->text(), text);
}

TEST_F(LargeTransferServiceTest, PagesFollowThePositionOfTheLastReply) {
  {
    // The lock is released at the closing brace, before the first request goes out, so it is not
    // held while the server answers.
    auto lock = server->lock();
    transferState().largePageSize = 2;
  }
  for (const char* pan : {"6222000000000001", "6222000000000002", "6222000000000003"}) ASSERT_TRUE(open(pan)->isOk());
  auto first = list(std::nullopt);
  ASSERT_TRUE(first && first->isOk());
  // Three cards at two a page: the first reply brings two rows, position "2" and total "3".
  EXPECT_EQ(BindAccountInfo::fetchAccountsWithInfo(first->data().info()).size(), 2u);
  EXPECT_EQ(first->data().rownum(), "2");
  EXPECT_EQ(first->data().acctsum(), "3");
  auto second = list(first->data().rownum());
  ASSERT_TRUE(second && second->isOk());
  EXPECT_EQ(queryValue("queryTrans", "rownum"), "2");
  auto rows = BindAccountInfo::fetchAccountsWithInfo(second->data().info());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].account, "6222000000000003");
  // Position and total are now both "3", the equality that LargeTransferPaging takes as the end of
  // the list.
  EXPECT_EQ(second->data().rownum(), second->data().acctsum());
}

TEST_F(LargeTransferServiceTest, FeeRulesByBusinessAndChannel) {
  // Comparing the whole address fixes the order of the parameters as well as their values.
  EXPECT_EQ(TransferOperations::feeRulesByChannelRequest("17O", std::string("90CNMB")).url(),
            server->apiBaseAddress() + "getFee/0.json?uid=" + BaseService::uid() + "&vercode=" +
                BaseService::vercode() + "&type=17O&channel=90CNMB");
  const std::string alone = TransferOperations::feeRulesByChannelRequest("17O", std::nullopt).url();
  EXPECT_NE(alone.find("&type=17O"), std::string::npos);
  // Without a channel the parameter is dropped entirely, name included, rather than sent empty.
  EXPECT_EQ(alone.find("channel"), std::string::npos);
  auto rules = await<std::vector<CheckRule>>([](ReplyCallback<std::vector<CheckRule>> done) {
    TransferOperations::getFeeWithBusid("M50010", std::nullopt, std::move(done));
  });
  ASSERT_TRUE(rules && rules->isOk()) << (rules ? rules->text() : "");
  EXPECT_EQ(rules->data().size(), 3u);
}

}  // namespace
}  // namespace nvx
