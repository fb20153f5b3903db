/*
 * Checks how the wallet's reply models turn JSON into fields, and how those fields are archived
 * and described. Most tests run a table of inputs through a model's initWithJson, so a conversion
 * is judged by what it does to the whole model: an unreadable amount has to leave nothing, not a
 * model with a blank field. Packed red packets are also unpacked directly, which tells a blank
 * text from a list without usable records. The last two tests register the archive classes first,
 * then compare models that were archived and read back, and the exact text of each description.
 */
#include "wallet/core/WalletModels.h"

#include <gtest/gtest.h>

#include "core/models/WalletregisterEntity.h"

namespace nvx {
namespace {

using platform::Json;

// Every row goes in through WalletInfo's "amount", so the number, text and missing-key paths are
// all exercised together with the refusal of the model. The last two digits become the decimals:
// "5" is padded to "0.05", and "123456789012345" splits into 1234567890123 and 45.
TEST(WalletModelsTest, FenBecomesYuanExactly) {
  // An empty yuan means that initWithJson returns nothing at all, not that the amount alone is
  // left blank.
  struct Case {
    const char* name;
    Json amount;  // null: the key is missing
    std::optional<std::string> yuan;
  };
  // Two pairs are easily confused. The empty text counts as missing and reads "0.00", while a text
  // of blanks holds no number and is refused. Leading zeros do not use up the 15 digits: six zeros
  // followed by 15 digits pass, while 16 significant digits do not.
  const std::vector<Case> cases{
      {"a text", "100", "1.00"},
      {"a few fen", "5", "0.05"},
      {"large", "123456789012345", "1234567890123.45"},
      // A balance the server writes as a number is the same balance, never 0.00.
      {"a number", 12345, "123.45"},
      {"a whole float", 150.0, "1.50"},
      {"a negative number", -1234, "-12.34"},
      {"a float with a fraction of a fen", 1.5, std::nullopt},
      {"a true", true, std::nullopt},
      {"an object", Json::object(), std::nullopt},
      {"missing", nullptr, "0.00"},
      {"empty text", "", "0.00"},
      // The text's leading decimal number is read.
      {"leading blanks", " \t100", "1.00"},
      {"a plus sign", "+100", "1.00"},
      {"a minus sign", "-5", "-0.05"},
      {"minus zero", "-0", "0.00"},
      {"whole fen with decimals", "100.00", "1.00"},
      {"leading zeros", "000123", "1.23"},
      {"what follows the number", "100abc", "1.00"},
      {"a point without decimals", "5.", "0.05"},
      {"zeros without whole fen", "-.0", "0.00"},
      {"leading zeros do not count toward the size", "000000123456789012345", "1234567890123.45"},
      // No number at all, a fraction of a fen or more than a wallet holds: a damaged reply, not a
      // balance, and never one rounded.
      {"a fraction of a fen", "12.5", std::nullopt},
      {"a fraction of a fen after zeros", "100.001", std::nullopt},
      {"a fraction without whole fen", ".6", std::nullopt},
      {"letters", "abc", std::nullopt},
      {"a sign alone", "-", std::nullopt},
      {"a point alone", " .", std::nullopt},
      {"blanks only", "   ", std::nullopt},
      {"a sign after blanks and letters", " +x1", std::nullopt},
      {"sixteen digits", "1234567890123456", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The object is built anew for each row, with "tamount" fixed and "giftamount" absent, so only
    // "amount" can decide whether the model is readable.
    Json json{{"tamount", "0"}};
    // A null row leaves the key out altogether; a key that is present with a null value is checked
    // after the loop.
    if (!c.amount.is_null()) json["amount"] = c.amount;
    auto info = WalletInfo::initWithJson(json);
    // Both sides have to agree on presence before either is dereferenced. Past the next line, info
    // and c.yuan both hold a value; a mismatch ends the test at that row.
    ASSERT_EQ(info.has_value(), c.yuan.has_value());
    if (!info) continue;
    EXPECT_EQ(info->amount, *c.yuan);
    EXPECT_EQ(info->tamount, "0.00");
    EXPECT_EQ(info->giftamount, "0.00");
  }
  // A null JSON value counts as missing; a trade's amounts are read the same way.
  EXPECT_EQ(WalletInfo::initWithJson(Json{{"amount", nullptr}})->amount, "0.00");
  EXPECT_EQ(TradeHisEntity::initWithJson(Json{{"dealAmount", 150}, {"handlingCharge", "5"}})->dealAmount, "1.50");
  // An absent charge reads as "0.00" and does not make the trade unreadable.
  EXPECT_EQ(TradeHisEntity::initWithJson(Json{{"dealAmount", 150}})->handlingCharge, "0.00");
  // 1.5 is one and a half fen, so the trade as a whole is refused rather than rounded to 0.01 or
  // 0.02.
  EXPECT_FALSE(TradeHisEntity::initWithJson(Json{{"dealAmount", 1.5}}));
  // Its time in milliseconds comes as a number or as a text.
  for (const Json& time : {Json(1370052000000LL), Json("1370052000000")}) {
    // The value is far beyond 32 bits, so a number has to become its full 13 digits, without an
    // exponent or a cut.
    EXPECT_EQ(TradeHisEntity::initWithJson(Json{{"dealAmount", 150}, {"dealStartDateTime", time}})->dealStartDateTime,
              "1370052000000");
  }
  EXPECT_EQ(AccountChargeEntity::initWithJson(Json{{"price", "10000"}, {"fee", "12"}})->price, "100.00");
  // Only the price of a recharge is converted: 10000 becomes "100.00", but a fee of "12" stays
  // "12" and not "0.12". The withdrawal models do convert their field of the same name, as the
  // description table below shows with "200" and "2.00".
  EXPECT_EQ(AccountChargeEntity::initWithJson(Json{{"price", "10000"}, {"fee", "12"}})->fee, "12");
}

// The counterpart of the fen test: identifiers, statuses and unconverted amounts must keep every
// digit they were sent with, whether they came as a number or as a text.
TEST(WalletModelsTest, FieldsWithoutConversionKeepNumbersAsSent) {
  const Json exchange{{"sysref", 123456789012LL}, {"amount", 12345}, {"bamount", "100"}, {"pan", 6225880012345678LL}};
  const auto sent = ExchangeEntity::initWithJson(exchange);
  EXPECT_EQ(sent.sysref, "123456789012");
  // The same 12345 that WalletInfo shows as "123.45" stays "12345" here, so a caller cannot treat
  // the amounts of the two models alike.
  EXPECT_EQ(sent.amount, "12345");
  EXPECT_EQ(sent.bamount, "100");
  EXPECT_EQ(sent.pan, "6225880012345678");
  // A fen-to-yuan field reads a number as its fen; the reference beside it is kept.
  const auto cash = TakeCashEntity::initWithJson(Json{{"amount", 10000}, {"sysref", 778899}, {"pan", true}});
  // The reply has no "bamount" and no "fee"; both read as zero, so their absence does not refuse
  // the model.
  ASSERT_TRUE(cash);
  EXPECT_EQ(cash->sysref, "778899");
  EXPECT_EQ(cash->amount, "100.00");
  EXPECT_EQ(cash->pan, "1");
  const auto fee = TakeCashFeeEntity::initWithJson(Json{{"sid", 42}, {"orderId", 2.5}, {"custid", Json::object()}});
  ASSERT_TRUE(fee);
  EXPECT_EQ(fee->sid, "42");
  EXPECT_EQ(fee->orderId, "2.5");
  EXPECT_EQ(fee->custid, "");  // neither a text nor a number
  EXPECT_EQ(GetUserCardRecordEntity::initWithJson(Json{{"cardId", 17}}).cardId, "17");
  // The wallet's records and the receipt history: amounts, status and paging as sent.
  const auto entry =
      DataDetail::initWithJson(Json{{"transAmt", 12.5}, {"transReturn", 0}, {"pageResult", {{"pageNo", 2}}}});
  // A converted field would refuse 12.5 as a fraction of a fen; this one is passed through as
  // text.
  EXPECT_EQ(entry.transAmt, "12.5");
  // A zero is a value, not a missing field, so it must not turn into the empty text.
  EXPECT_EQ(entry.transReturn, "0");
  EXPECT_EQ(entry.pageResult.pageNo, "2");
  const auto trade = TradeHisEntity::initWithJson(Json{{"dealAmount", 150.0}, {"status", 1}, {"sysSeq", 778899}});
  ASSERT_TRUE(trade);
  EXPECT_EQ(trade->dealAmount, "1.50");
  EXPECT_EQ(trade->status, "1");
  EXPECT_EQ(trade->sysSeq, "778899");
  EXPECT_EQ(RedPagerEntity::initWithJson(Json{{"giftno", 12}, {"giftnum", 3}})->giftno, "12");
  // Unlike "giftno" in the same object, "giftnum" is taken from a text only. A number leaves it
  // empty, and giftCount() reads an empty text as 0.
  EXPECT_EQ(RedPagerEntity::initWithJson(Json{{"giftno", 12}, {"giftnum", 3}})->giftnum, "");
}

TEST(WalletModelsTest, TheBooleanRule) {
  struct Case {
    Json value;
    bool expected;
  };
  // The rule looks at the first character left after blanks, a sign and zeros. "  +007" comes down
  // to 7 and is true, "-0" has nothing left and is false, and "x1" stops at the x, so the later 1
  // does not count. An array is false whatever it holds.
  const std::vector<Case> cases{
      {true, true},   {false, false}, {1, true},        {0, false},      {2.5, true},      {nullptr, false},
      {"1", true},    {"0", false},   {"  +007", true}, {"-0", false},   {"00010", true},  {"YES", true},
      {"yes", true},  {"true", true}, {"T", true},      {"no", false},   {"", false},      {"   ", false},
      {"x1", false},  {Json::array(), false},
  };
  // The rows have no names, so the dumped value identifies the one that failed.
  for (const auto& c : cases) EXPECT_EQ(walletjson::isTrue(c.value), c.expected) << c.value.dump();

  // "0" is false although it is a non-empty text, and the two flags absent from the reply are
  // false as well.
  auto flags = PaySupportTypeEntity::initWithJson(Json{{"cardPay", "1"}, {"balancePay", "0"}});
  EXPECT_TRUE(flags.cardPay);
  EXPECT_FALSE(flags.balancePay || flags.giftPay || flags.pointPay);
}

// Builds one record of exactly twelve fields, the fewest that unpack accepts. The face text is
// written twice, as the sixth field and again as the seventh, before the count.
std::string record(std::string id, std::string used, std::string face, std::string count, std::string mergeable) {
  return id + "|名称|" + used + "|20260101|20261231|" + face + "|" + face + "|" + count + "|说明|范围|B1|" + mergeable;
}

// Nothing and an empty list are different answers: a blank or missing text gives no list, while a
// text whose records are all too short gives a list with no packets.
TEST(WalletModelsTest, PackedRedPacketsUnpackInOrder) {
  EXPECT_FALSE(RedPagerEntity::unpack("  \n "));
  EXPECT_FALSE(RedPagerEntity::initWithJson(Json::object())->redPacketItems);
  // A number is not read as its text here, yet the model itself is still made.
  EXPECT_FALSE(RedPagerEntity::initWithJson(Json{{"giftinfo", 12}})->redPacketItems);

  // Eleven fields: no packet, but a list.
  auto eleven = RedPagerEntity::unpack("a|b|0|20260101|20261231|5|5|1|d|s|B");
  ASSERT_TRUE(eleven);
  EXPECT_TRUE(eleven->empty());

  // The first record carries a thirteenth field that has to be ignored, the second a count that is
  // no number, and the third a short id with empty "used" and mergeable fields. None of these
  // oddities may drop a record or disturb its neighbours.
  const std::string packed = record("GIFT00000401AB", "0", "5", "2", "1") + "|extra@" +
                             record("GIFT00000200CD", "1", "0.30", "x", "0") + "@" +
                             record("G2", "", "12.5", "1", "");
  auto items = RedPagerEntity::unpack(packed);
  ASSERT_TRUE(items);
  ASSERT_EQ(items->size(), 3u);
  const auto& first = (*items)[0];
  EXPECT_EQ(first.giftId, "GIFT00000401AB");
  // Positions count from zero: in "GIFT00000401AB", characters 8 to 11 are "0401". The id has 14
  // characters, the shortest that yields a code.
  EXPECT_EQ(first.scopeCode(), "0401");
  // The field tells whether the packet was used, so its sense is reversed: "0" makes the packet
  // usable and "1" does not.
  EXPECT_TRUE(first.isUsable);
  EXPECT_EQ(first.facePriceFen, 500);
  EXPECT_EQ(first.giftNum, 2);
  EXPECT_TRUE(first.isMergeable);
  EXPECT_EQ(first.busIds, "B1");
  const auto& second = (*items)[1];
  EXPECT_FALSE(second.isUsable);
  EXPECT_EQ(second.facePriceFen, 30);
  EXPECT_EQ(second.giftNum, 0);  // a count that is not a number
  EXPECT_FALSE(second.isMergeable);
  EXPECT_TRUE((*items)[2].isUsable);  // an empty "used" field
  // A single decimal counts tenths of a yuan: "12.5" is 1250 fen.
  EXPECT_EQ((*items)[2].facePriceFen, 1250);
  // An id too short for a scope code does not cost the packet its place in the list; the caller
  // gets no code for it.
  EXPECT_EQ((*items)[2].scopeCode(), std::nullopt);
}

// A damaged record takes the whole reply with it, unlike a record that is merely too short, which
// is skipped.
TEST(WalletModelsTest, DamagedRedPacketRepliesAreRefusedWhole) {
  // The flag says only that a model came back; a readable reply may still hold no packets.
  struct Case {
    const char* name;
    std::string giftinfo;
    bool readable;
  };
  // "0.125" yuan would be 12.5 fen. The huge count does not fit 64 bits and must be refused, not
  // wrapped round or read as 0 like a count without digits. With the bar in the name, the sixth
  // field is 20261231, far above the limit of 100000.00 yuan. The text with the at sign splits
  // into records of nine and four fields.
  const std::vector<Case> cases{
      {"a face value that is not money", record("G1", "0", "abc", "1", "1"), false},
      {"three decimals", record("G1", "0", "0.125", "1", "1"), false},
      {"a negative face value", record("G1", "0", "-5", "1", "1"), false},
      {"a huge count", record("G1", "0", "5", "99999999999999999999", "1"), false},
      {"the largest count", record("G1", "0", "5", "999", "1"), true},
      {"a face value followed by its unit", record("G1", "0", " 5元", "1", "1"), true},
      {"zeros beyond the fen", record("G1", "0", "0.120", "1", "1"), true},
      // A "|" in the name shifts every field after it: the face value lands on a date.
      {"a bar in a name", "G1|红|包|0|20260101|20261231|5|5|1|d|s|B|1", false},
      // An "@" in the description cuts the record: both halves are too short and are skipped.
      {"an at sign in a text", "G1|n|0|20260101|20261231|5|5|1|d@x|s|B|1", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RedPagerEntity::initWithJson(Json{{"giftnum", "1"}, {"giftinfo", c.giftinfo}}).has_value(), c.readable);
  }
  EXPECT_EQ(RedPagerEntity::unpack(record("G1", "0", " 5元", "1", "1"))->at(0).facePriceFen, 500);
  // The third decimal is a zero, so nothing is lost: 0.120 yuan is exactly 12 fen.
  EXPECT_EQ(RedPagerEntity::unpack(record("G1", "0", "0.120", "1", "1"))->at(0).facePriceFen, 12);
  RedPagerEntity counted;
  // giftCount() depends on giftnum alone, not on the unpacked packets. A text such as "x3" is not
  // searched for digits.
  for (const auto& [giftnum, count] : std::vector<std::pair<std::string, int>>{{"3", 3}, {"x3", 0}, {"", 0}}) {
    counted.giftnum = giftnum;
    EXPECT_EQ(counted.giftCount(), count) << giftnum;
  }
}

TEST(WalletModelsTest, ArchivedModelsComeBackWhole) {
  // Registration comes before the first archive is read back. The last test calls it again, so it
  // has to bear repeated calls in one process.
  registerWalletArchiveClasses();
  // The flags arrive as texts, a number and a boolean, and one of them is false, so the comparison
  // would notice flags that all came back alike.
  PaySupportTypeEntity types = PaySupportTypeEntity::initWithJson(
      Json{{"pointPay", "0"}, {"busid", "M1"}, {"balancePay", 1}, {"cardPay", "Y"}, {"giftPay", true}, {"platType", "2"},
           {"merid", "ME"}});
  auto back = platform::unarchiveAs<PaySupportTypeEntity>(platform::archive(types));
  ASSERT_TRUE(back);
  // The description prints all seven fields, so comparing the two texts checks each of them at
  // once.
  EXPECT_EQ(back->description(), types.description());

  // A missing "retList" becomes an empty vector; this model does not keep absent and empty apart.
  auto empty = GetParamterEntity::initWithJson(Json{{"title", "t"}});
  EXPECT_TRUE(empty.retList.empty());
  auto ways = GetParamterEntity::initWithJson(
      Json{{"title", "充值方式"}, {"retList", Json::array({Json{{"id", 7}, {"name", "刷卡"}, {"url", "u"}}})}});
  auto waysBack = platform::unarchiveAs<GetParamterEntity>(platform::archive(ways));
  ASSERT_TRUE(waysBack);
  EXPECT_EQ(waysBack->title, "充值方式");
  ASSERT_EQ(waysBack->retList.size(), 1u);
  // listId stays JSON, so the number 7 must come back as a number; the text "7" would not be equal
  // to it.
  EXPECT_EQ(waysBack->retList[0]->listId, Json(7));
  EXPECT_EQ(waysBack->retList[0]->name, "刷卡");
}

TEST(WalletModelsTest, EveryModelDescribesItsFieldsInOrder) {
  registerWalletArchiveClasses();
  // The second entry has only an id, and as a text, to show that absent fields still print their
  // label with an empty value. Two rows below use this object.
  auto retList = GetParamterEntity::initWithJson(
      Json{{"title", "充值方式"},
           {"retList", Json::array({Json{{"id", 7}, {"mark", "m"}, {"name", "刷卡"}, {"type", "1"}, {"url", "u"}},
                                    Json{{"id", "8"}}})}});
  // The description is produced while the table is being filled, so each row needs a reply that
  // its model can read.
  struct Case {
    const char* model;
    std::string description;
    std::string expected;
  };
  // Labels are not always the field names: MaxAmount prints dictKey as "busId" and dictValue as
  // "minAmount", and the last two labels of GetUserCardRecordEntity have no space before the
  // colon. UserInfoEntity reads the key "realname" but prints "realName". In a list, each entry
  // follows four blanks and opens with its own line break, so the blanks stand alone on a line; a
  // comma separates entries and none follows the last.
  const std::vector<Case> cases{
      {"WalletInfo",
       WalletInfo::initWithJson(Json{{"pan", "P1"}, {"amount", "12345"}, {"giftno", "G1"}, {"tamount", "5"}})->description(),
       "\npan : P1\namount : 123.45\ngiftno : G1\ngiftamount : 0.00\ntamount : 0.05\n"},
      {"OpenWalletEntity",
       OpenWalletEntity::initWithJson(
           Json{{"custid", "C"}, {"pan", "P"}, {"giftno", "G"}, {"amount", "100"}, {"giftamt", 5}})
           .description(),
       "\ncustid : C\npan : P\ngiftno : G\namount : 100\ngiftamt : 5\n"},
      {"ModifyPasswordEntity", ModifyPasswordEntity::initWithJson(Json{{"custid", "C"}}).description(), "\ncustid : C\n"},
      {"WalletregisterEntity",
       WalletregisterEntity::initWithJson(Json{{"psamNo", "V1"}, {"userId", 9}, {"userToken", "T"}}).description(),
       "\npsamNo : V1\nuserId : 9\nuserToken : T\n"},
      {"VerifyIdCard", VerifyIdCard::initWithJson(Json{{"random", "R"}, {"token", "T"}}).description(),
       "\nrandom : R\ntoken : T\n"},
      {"AccountChargeEntity",
       AccountChargeEntity::initWithJson(Json{{"bamount", "1"}, {"pan", "P"}, {"sytm", "S"}, {"sysref", 12}, {"price", "250"},
                                              {"fee", "3"}})
           ->description(),
       "\nbamount : 1\npan : P\nsytm : S\nsysref : 12\nprice : 2.50\nfee : 3\n"},
      {"ExchangeEntity",
       ExchangeEntity::initWithJson(Json{{"sysref", "R"}, {"amount", "100"}, {"bamount", "2"}, {"pan", "P"}}).description(),
       "\nsysref : R\namount : 100\nbamount : 2\npan : P\n"},
      {"TakeCashFeeEntity",
       TakeCashFeeEntity::initWithJson(
           Json{{"custid", "C"}, {"fee", "200"}, {"price", "10000"}, {"sid", "S"}, {"orderId", "O"}})
           ->description(),
       "\ncustid : C\nfee : 2.00\nprice : 100.00\nsid : S\norderId : O\n"},
      {"TakeCashEntity",
       TakeCashEntity::initWithJson(Json{{"amount", "10000"}, {"pan", "P"}, {"bamount", "1"}, {"fee", "200"}, {"sysref", "R"}})
           ->description(),
       "\namount : 100.00\npan : P\nbamount : 0.01\nfee : 2.00\nsysref : R\n"},
      {"GetUserCardRecordEntity",
       GetUserCardRecordEntity::initWithJson(Json{{"cardId", "1"}, {"accountName", "A"}, {"bankName", "B"},
                                                  {"bankFullName", "F"}, {"cardNo", "N"}, {"bankCode", "C"},
                                                  {"bankFullNameCode", "FC"}, {"subBankFullNameCode", "S"},
                                                  {"cardMemo", "M"}})
           .description(),
       "\ncardId : 1\naccountName : A\nbankName : B\nbankFullName : F\ncardNo : N\nbankCode : C\n"
       "bankFullNameCode : FC\nsubBankFullNameCode: S\ncardMemo: M\n"},
      {"AccountInfo",
       AccountInfo::initWithJson(Json{{"cardNo", "1"}, {"accountName", "2"}, {"bankName", "3"}, {"transState", "4"},
                                      {"transMsg", "5"}, {"remark", "6"}, {"payMoney", "7"}, {"payCardNo", "8"},
                                      {"payBankName", "9"}, {"payTime", "10"}, {"beforFeeMoney", "11"}, {"fee", "12"}})
           .description(),
       "\ncardNo : 1\naccountName : 2\nbankName : 3\ntransState : 4\ntransMsg : 5\nremark : 6\npayMoney : 7\n"
       "payCardNo : 8\npayBankName : 9\npayTime : 10\nbeforFeeMoney : 11\nfee : 12\n"},
      {"VerifyBankEntity",
       VerifyBankEntity::initWithJson(Json{{"bankName", "B"}, {"bankCode", "C"}, {"cardType", "T"}, {"cardName", "N"}})
           .description(),
       "\nbankName : B\nbankCode : C\ncardType : T\ncardName : N\n"},
      {"BankListEntity",
       BankListEntity::initWithJson(Json{{"bankaliasb", "1"}, {"bankname", "2"}, {"batchflag", "3"}, {"paymentflag", "4"},
                                         {"commonflag", "5"}, {"bankaliasp", "6"}, {"bankimg", "7"}})
           .description(),
       "\nbankaliasb : 1\nbankname : 2\nbatchflag : 3\npaymentflag : 4\ncommonflag : 5\nbankaliasp : 6\nbankimg : 7\n"},
      {"MaxAmount", MaxAmount::initWithJson(Json{{"dictKey", "K"}, {"dictValue", "a|1000"}}).description(),
       "\nbusId : K\nminAmount : a|1000\n"},
      {"RetListEntity", retList.retList[0]->description(), "\nid : 7\nmark : m\nname : 刷卡\ntype : 1\nurl : u\n"},
      {"GetParamterEntity", retList.description(),
       "\ntitle : 充值方式\nretList : (\n    \nid : 7\nmark : m\nname : 刷卡\ntype : 1\nurl : u\n,\n    "
       "\nid : 8\nmark : \nname : \ntype : \nurl : \n\n)\n"},
      {"GetParamterEntity without entries", GetParamterEntity::initWithJson(Json{{"title", "t"}}).description(),
       "\ntitle : t\nretList : (\n)\n"},
      {"PaySupportTypeEntity",
       PaySupportTypeEntity::initWithJson(Json{{"pointPay", "0"}, {"busid", "M1"}, {"balancePay", 1}, {"cardPay", "Y"},
                                               {"giftPay", false}, {"platType", 2}, {"merid", "ME"}})
           .description(),
       "\npointPay : 0\nbusid : M1\nbalancePay : 1\ncardPay : 1\ngiftPay : 0\nplatType : 2\nmerid : ME\n"},
      {"UserInfoEntity",
       UserInfoEntity::initWithJson(Json{{"userid", "U"}, {"realname", "R"}, {"mobileno", "M"}, {"pan", "P"}}).description(),
       "\nuserid : U\nrealName : R\nmobileno : M\npan : P\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.description, c.expected) << c.model;
}

}  // namespace
}  // namespace nvx
