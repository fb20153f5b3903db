// The collection calls as they leave the client (address forms, methods, field orders), and the
// reading of their replies: money exact to the fen, wrong types a data error, never an amount.
#include "collect/CollectOperations.h"

#include <gtest/gtest.h>

#include "collect/testing/CollectTestFixture.h"
#include "net/BaseService.h"

namespace nvx {
namespace {

using platform::Json;

class CollectOperationsTest : public testing::CollectTestFixture {
 protected:
  // Read from BaseService at the time of the call, so expected addresses follow the session in
  // force. The order is fixed, uid before vercode; the bill picture cases have the two the other
  // way round and therefore spell them out.
  std::string auth() const { return "uid=" + BaseService::uid() + "&vercode=" + BaseService::vercode(); }
  // Gives the posted field names in the order they are sent. A request that posts nothing gives an
  // empty list, which is what an empty last column in the table below asserts.
  static std::vector<std::string> names(const MainApiRequest& request) {
    std::vector<std::string> out;
    // Held in a local so that the fields live through the loop. As a temporary inside the range
    // expression, the built request could be destroyed before the first pass.
    const auto built = request.build();
    for (const auto& f : built->postFields()) out.push_back(f.key);
    return out;
  }
};

// Addresses are compared as whole strings, so the order of the query parameters counts as much as
// their values. For posted forms the table checks names and order; selected values are checked
// after the loop.
TEST_F(CollectOperationsTest, EveryCallHasItsAddressMethodAndFieldOrder) {
  const std::string base = server->apiBaseAddress();
  const std::string login = kLoginName;
  const std::string token = kUserToken;
  // 1250 fen is the 12.50 yuan seen in the expected values. payType stays at its default here, and
  // the first savMark check further down depends on that.
  ReceivableEntry entry;
  entry.itemId = "I7";
  entry.amountFen = 1250;
  entry.state = 0;
  // Just one of the account's codes, bankFullNameCode, is set. The gap is deliberate: adding an
  // account fills in for the absent codes, while opening phone receiving sends them empty, and the
  // checks after the table tell the two apart.
  BankAccount account;
  account.accountName = "张三";
  account.cardNo = "6222021234567890123";
  account.bankName = "中国工商银行";
  account.bankFullNameCode = "01020000";
  account.cardID = "C0";
  const std::vector<std::string> tokenForm = {"uid", "vercode", "userToken"};
  // Puts the three common fields in front of a form's own. It works on a copy, so the cases do not
  // affect one another. The forms whose first field is templateId or cardId, and those with
  // another order, list all their names instead.
  auto with = [&](std::vector<std::string> rest) {
    std::vector<std::string> all = tokenForm;
    all.insert(all.end(), rest.begin(), rest.end());
    return all;
  };
  struct Case {
    const char* name;
    MainApiRequest request;
    std::string url;
    std::vector<std::string> fields;
  };
  // The place of userToken and of the ids differs from call to call and is part of what is
  // checked: deleting a template has templateId first in the query, deleting a group has groupId
  // last, and the amount check has userToken after the uid and vercode pair.
  const std::vector<Case> cases = {
      {"templates", CollectOperations::templateListRequest(),
       base + "getKTWTemplateList/" + login + ".json?userToken=" + token + "&" + auth(), {}},
      {"template added", CollectOperations::addTemplateRequest("n", "10", "2"), base + "addKTWTemplate/" + login + ".json",
       with({"groupName", "totalAmount", "defaultItems"})},
      {"template updated", CollectOperations::updateTemplateRequest("T1", "n", "10", "2"),
       base + "updateKTWTemplate/" + login + ".json",
       {"templateId", "uid", "vercode", "userToken", "groupName", "totalAmount", "defaultItems"}},
      {"template deleted", CollectOperations::deleteTemplateRequest("T1"),
       base + "deleteKTWTemplate/" + login + ".json?templateId=T1&userToken=" + token + "&" + auth(), {}},
      {"accounts", CollectOperations::accountsRequest(),
       base + "getKTWAccounts/" + login + ".json?userToken=" + token + "&" + auth(), {}},
      {"account added", CollectOperations::addAccountRequest(account), base + "addKTWAccount/" + login + ".json",
       with({"cardNo", "accountName", "bankName", "bankCode", "subBankFullNameCode", "bankFullNameCode",
             "bankFullName"})},
      {"account updated", CollectOperations::updateAccountRequest(account), base + "updateKTWAccount/" + login + ".json",
       {"cardId", "uid", "vercode", "userToken", "cardNo", "accountName", "bankName", "bankCode",
        "subBankFullNameCode", "bankFullNameCode", "bankFullName"}},
      {"bank of a card", CollectOperations::bankOfCardRequest("6222"), base + "/getbankByCardNo/6222.json?" + auth(), {}},
      {"group made", CollectOperations::addGroupRequest("AA", "C0", "100.00", "2"), base + "addKTWGroup/" + login + ".json",
       with({"groupName", "cardId", "totalAmount", "defaultItems"})},
      {"unfinished groups", CollectOperations::groupListRequest(CollectOperations::GroupList::Unfinished),
       base + "getKTWGroupList/" + login + ".json?userToken=" + token + "&state=0&orderBy=2&" + auth(), {}},
      {"finished groups", CollectOperations::groupListRequest(CollectOperations::GroupList::Finished),
       base + "getKTWGroupList/" + login + ".json?userToken=" + token + "&state=1&orderBy=1&" + auth(), {}},
      {"one group", CollectOperations::oneGroupRequest("G1"),
       base + "getKTWGroupList/" + login + ".json?userToken=" + token + "&state=0&orderBy=2&" + auth() + "&groupId=G1",
       {}},
      {"items", CollectOperations::itemsRequest("G1"),
       base + "getKTWItems/" + login + ".json?userToken=" + token + "&" + auth() + "&groupId=G1", {}},
      {"item added", CollectOperations::addItemRequest("G1"), base + "addKTWItem/" + login + ".json",
       with({"groupId", "amount"})},
      {"item before a card payment", CollectOperations::cardUpdateRequest("G1", entry, "2", "6222"),
       base + "updateKTWItem/" + login + ".json",
       with({"groupId", "itemId", "amount", "state", "payType", "termid", "busid", "mobile", "tranType", "billno"})},
      {"item of the history before a card payment", CollectOperations::cardUpdateRequest("G1", entry, std::nullopt, "6222"),
       base + "updateKTWItem/" + login + ".json",
       with({"groupId", "itemId", "amount", "state", "payType", "termid", "busid", "mobile", "billno"})},
      {"text message", CollectOperations::messageUpdateRequest("G1", entry, "hi", "13900000000"),
       base + "updateKTWItem/" + login + ".json",
       with({"groupId", "itemId", "itemDesc", "amount", "state", "payType", "busid", "mobile"})},
      {"marked collected", CollectOperations::collectedUpdateRequest("G1", entry, "cash"),
       base + "updateKTWItem/" + login + ".json",
       with({"groupId", "itemId", "amount", "itemDesc", "state", "payType", "busid"})},
      {"item deleted", CollectOperations::deleteItemRequest("G1", "I7"),
       base + "deleteKTWItem/" + login + ".json?userToken=" + token + "&" + auth() + "&groupId=G1&itemId=I7", {}},
      {"group deleted", CollectOperations::deleteGroupRequest("G1"),
       base + "deleteKTWGroup/" + login + ".json?userToken=" + token + "&" + auth() + "&groupId=G1", {}},
      {"phone receiving", CollectOperations::checkMobilePayAcctRequest(),
       base + "checkMobilePayAcct/" + login + ".json?userToken=" + token + "&" + auth(), {}},
      {"message template", CollectOperations::smsTemplateRequest(1250),
       base + "getKTWSMSTemplate/" + login + ".json?userToken=" + token + "&amount=12.50&" + auth(), {}},
      {"amount check", CollectOperations::amountCheckRequest(1250),
       base + "checkAmountLimit/" + login + "/12.50.json?" + auth() + "&userToken=" + token, {}},
      {"item commit", CollectOperations::itemCommitRequest("6222", "K1", 1250, entry, "O1"),
       base + "commitRemitTransaction.json",
       {"uid", "vercode", "busid", "termid", "mobile", "userToken", "billno", "srcsid", "amount", "itemId", "savMark",
        "orderId"}},
      {"code verified", CollectOperations::verifyRequest("d", "s", "1.0"), base + "verifyTowcode.json",
       {"params", "sign", "version", "uid", "vercode"}},
      {"bill picture", CollectOperations::billPictureRequest("d%2525", "S"),
       base + "towcodeForDill/" + login + ".json?bid=M50005&data=d%2525&sign=S&vercode=" + BaseService::vercode() +
           "&uid=" + BaseService::uid() + "&userToken=" + token,
       {}},
      // A scanned sign reaches the server whole: no stray field, nothing cut off after "#".
      {"bill picture of a sign with separators", CollectOperations::billPictureRequest("d%2525", "ab&x=1#f+g h"),
       base + "towcodeForDill/" + login + ".json?bid=M50005&data=d%2525&sign=ab%26x%3D1%23f%2Bg%20h&vercode=" +
           BaseService::vercode() + "&uid=" + BaseService::uid() + "&userToken=" + token,
       {}},
      {"bill inquiry", CollectOperations::billInquiryRequest("8800", "19.99"), base + "queryTrans.json",
       {"uid", "vercode", "busid", "termid", "mobile", "billno", "amount", "userToken"}},
      {"bill commit", CollectOperations::billCommitRequest("Q1", "8800", "19.99"), base + "commitTransaction.json",
       {"uid", "vercode", "busid", "termid", "mobile", "userToken", "srcsid", "billno", "amount", "issms"}},
  };
  // The checks here are EXPECT, so one wrong address does not hide the cases after it; the trace
  // names the case that failed.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.request.url(), c.url);
    EXPECT_EQ(names(c.request), c.fields);
  }
  // The amounts each form sets: the card update and the commit go through the request hook into
  // twelve-digit fen; the text message carries them so already; marked collected in yuan.
  auto value = [](const MainApiRequest& r, const char* name) {
    const auto built = r.build();
    for (const auto& f : built->postFields()) {
      if (f.key == name) return f.value;
    }
    // A field that is not sent must differ from one sent empty, so its absence gets a text of its
    // own instead of "".
    return std::string("<absent>");
  };
  // The built form still holds yuan: 1250 fen reads "12.50" in the update and, with six decimals,
  // "12.500000" in the commit.
  EXPECT_EQ(value(CollectOperations::cardUpdateRequest("G1", entry, "2", "6222"), "amount"), "12.50");
  EXPECT_EQ(value(CollectOperations::itemCommitRequest("6222", "K1", 1250, entry, "O1"), "amount"), "12.500000");
  // Here the fen themselves are sent, padded on the left with zeros to twelve digits.
  EXPECT_EQ(value(CollectOperations::messageUpdateRequest("G1", entry, "hi", "13900000000"), "amount"), "000000001250");
  EXPECT_EQ(value(CollectOperations::collectedUpdateRequest("G1", entry, "cash"), "amount"), "12.50");
  // The three bank-code fields carry the branch's code when the account has no bank code.
  EXPECT_EQ(value(CollectOperations::addAccountRequest(account), "subBankFullNameCode"), "01020000");
  // Phone receiving sends the account's own codes: one it lacks goes out empty, not another code.
  const std::string opening = CollectOperations::openMobilePayAcctRequest(account).url();
  const std::string codes = "&bankCode=&bankFullNameCode=01020000&subBankFullNameCode=";
  // Compares the end of the address. The min keeps the start position from wrapping below zero: an
  // address shorter than the expected ending is compared whole and fails, instead of making substr
  // throw.
  EXPECT_EQ(opening.substr(opening.size() - std::min(opening.size(), codes.size())), codes) << opening;
  // savMark: "0" for an item paid by card, "1" otherwise.
  EXPECT_EQ(value(CollectOperations::itemCommitRequest("6222", "K1", 1250, entry, "O1"), "savMark"), "1");
  // The entry is shared by the checks above, so this change has to stay after them; made earlier,
  // it would turn the expected "1" into "0".
  entry.payType = ReceivableEntry::kPaidByCard;
  EXPECT_EQ(value(CollectOperations::itemCommitRequest("6222", "K1", 1250, entry, "O1"), "savMark"), "0");
}

// Calls the entry reader directly. Where no fen are expected, the entry as a whole must be
// refused, not returned with an amount of zero.
TEST_F(CollectOperationsTest, ItemAmountsAreExactFenAndWrongTypesAreNoMoney) {
  struct Case {
    const char* name;
    Json amount;
    std::optional<int64_t> fen;
  };
  // "1,200.50" loses its comma and gives 1200 * 100 + 50 = 120050; "0.1" is ten fen. A third
  // decimal is accepted when it is zero, so "1.000" is 100 fen while "1.005" is refused. The
  // fourteen-digit amount would still fit an int64_t as fen, so it is the twelve-digit bound that
  // refuses it, not overflow.
  const std::vector<Case> cases = {
      {"a grouped money text", "1,200.50", 120050},
      {"a JSON number", 12.5, 1250},
      {"a whole number", 3, 300},
      {"one decimal", "0.1", 10},
      {"a text that is no number", "abc", std::nullopt},
      {"negative", "-5.00", std::nullopt},
      {"three decimals", "1.005", std::nullopt},
      {"zeros past the fen", "1.000", 100},
      {"beyond twelve digits of fen", "99999999999999.00", std::nullopt},
      {"a boolean", true, std::nullopt},
      {"null", Json(), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto entry = ReceivableEntry::fromJson(Json::object({{"itemId", "I1"}, {"amount", c.amount}, {"state", "1"}}));
    // An ASSERT, because the check below dereferences the expected fen whenever an entry was read.
    ASSERT_EQ(entry.has_value(), c.fen.has_value());
    if (entry) {
      EXPECT_EQ(entry->amountFen, *c.fen);
      // The state was sent as the text "1" and must arrive as a number; the description was not
      // sent and must be empty.
      EXPECT_EQ(entry->state, 1);
      EXPECT_EQ(entry->itemDesc, "");
    }
  }
  EXPECT_FALSE(ReceivableEntry::fromJson(Json::array()));
  // A missing amount is refused just like a null one.
  EXPECT_FALSE(ReceivableEntry::fromJson(Json::object({{"itemId", "I1"}})));
}

TEST_F(CollectOperationsTest, AnItemListWithAnAmountThatIsNoMoneyIsADataErrorAndANonListIsIgnored) {
  const std::string group = makeGroup({1000});
  // Scripts one reply, asks for the items and waits for the callback. The result stays empty if no
  // reply arrives, which is why the callers assert on it before looking inside.
  auto ask = [&](Json retData) {
    server->script("getKTWItems", standin::MainApiStandin::Scripted::success(std::move(retData)), 1);
    std::optional<Reply<std::optional<std::vector<ReceivableEntry>>>> got;
    CollectOperations::queryItems(group, [&](Reply<std::optional<std::vector<ReceivableEntry>>> r) { got = r; });
    awaitReply([&] { return got.has_value(); });
    return got;
  };
  // One such item spoils the whole list.
  auto bad = ask(Json::array({Json::object({{"itemId", "I1"}, {"amount", "12,34x"}})}));
  ASSERT_TRUE(bad);
  EXPECT_TRUE(bad->isOutcomeUnknown());
  EXPECT_EQ(bad->text(), L("Error_Data"));
  auto notList = ask(Json::object({{"itemId", "I1"}}));
  ASSERT_TRUE(notList && notList->isOk());
  // Two layers are in play: the reply itself is Ok, and the list inside it is absent. An empty
  // list would be a different answer.
  EXPECT_FALSE(notList->data().has_value());
  // A valid JSON number far beyond int64_t, whose limit is about 9.2e18. It has to be refused
  // before any conversion to an integer, which C++ leaves undefined for such a value.
  auto huge = ask(Json::array({Json::object({{"itemId", "I1"}, {"amount", 1e300}})}));
  ASSERT_TRUE(huge);
  EXPECT_FALSE(huge->isOk());
}

// Reading a new group is more lenient than reading an item list. An amount that is no money
// becomes 0 and its entry stays, but real money with a fraction of a fen makes the whole reply
// unreadable.
TEST_F(CollectOperationsTest, ANewGroupKeepsEveryItemTheServerMadeAnAmountThatIsNoMoneyBeingNone) {
  using Scripted = standin::MainApiStandin::Scripted;
  // A null amount or fee leaves the key out of the element, so those cases test a missing field,
  // not a field sent as null.
  auto item = [](const char* groupId, const char* itemId, Json amount, Json fee) {
    Json element = Json::object({{"groupId", groupId}, {"itemId", itemId}});
    if (!amount.is_null()) element["amount"] = std::move(amount);
    if (!fee.is_null()) element["fee"] = std::move(fee);
    return element;
  };
  struct Case {
    const char* name;
    Scripted reply;
    // Nothing: no group, told with `failure`.
    std::optional<std::vector<std::pair<int64_t, int64_t>>> amountsAndFees;
    std::optional<std::string> groupId;
    const char* failure = "Error_Data";
  };
  using Read = std::vector<std::pair<int64_t, int64_t>>;
  // In the second case the elements name G1, G1, G2, G2 and the group is G2, the last one. Its
  // final element shows that amount and fee are read apart: true gives 0, while the fee "0.50"
  // still gives 50. An empty list is a success with no entries and no id.
  const std::vector<Case> cases = {
      {"money as sent", Scripted::success(Json::array({item("G1", "I1", "1,000.50", "0.20"), item("G1", "I2", 3, Json())})),
       Read{{100050, 20}, {300, 0}}, "G1"},
      {"amounts and fees that are no money",
       Scripted::success(Json::array({item("G1", "I1", "abc", "x"), item("G1", "I2", "1.5.0", "-1"),
                                      item("G2", "I3", Json(), Json()), item("G2", "I4", true, "0.50")})),
       Read{{0, 0}, {0, 0}, {0, 0}, {0, 50}}, "G2"},
      {"zeros past the fen", Scripted::success(Json::array({item("G1", "I1", "1,000.500", "0.2000")})),
       Read{{100050, 20}}, "G1"},
      // Money all the same, that no whole fen hold: neither none nor rounded.
      {"an amount with a fraction of a fen", Scripted::success(Json::array({item("G1", "I1", "1.005", "0")})),
       std::nullopt, std::nullopt},
      {"a number with a fraction of a fen", Scripted::success(Json::array({item("G1", "I1", 1.005, "0")})),
       std::nullopt, std::nullopt},
      {"a fee with a fraction of a fen", Scripted::success(Json::array({item("G1", "I1", "1.00", "0.001")})),
       std::nullopt, std::nullopt},
      {"an empty list", Scripted::success(Json::array()), Read{}, std::nullopt},
      {"0000 without data", Scripted::successWithoutData(), std::nullopt, std::nullopt, "ReturnDataIsNil"},
      {"not a list", Scripted::success(Json::object({{"groupId", "G1"}})), std::nullopt, std::nullopt},
      {"an element that is not an object", Scripted::success(Json::array({item("G1", "I1", "1.00", "0"), "I2"})),
       std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server->script("addKTWGroup", c.reply, 1);
    std::optional<Reply<NewReceivableGroup>> got;
    CollectOperations::addGroup("AA", "C0", "10.00", "2", [&](Reply<NewReceivableGroup> r) { got = r; });
    awaitReply([&] { return got.has_value(); });
    ASSERT_TRUE(got);
    // A failed reading must come out as an unknown outcome with the case's own text. The loop then
    // moves on, since there is no data to compare.
    if (!c.amountsAndFees) {
      EXPECT_TRUE(got->isOutcomeUnknown());
      EXPECT_EQ(got->text(), L(c.failure));
      continue;
    }
    ASSERT_TRUE(got->isOk()) << got->text();
    const auto& group = got->data();
    EXPECT_EQ(group.groupId, c.groupId);
    Read read;
    for (const auto& entry : group.entries) read.emplace_back(entry.amountFen, entry.feeFen);
    // Compares the pairs in order and number, so an entry dropped or moved fails as surely as a
    // wrong amount.
    EXPECT_EQ(read, *c.amountsAndFees);
  }
}

}  // namespace
}  // namespace nvx
