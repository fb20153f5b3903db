// The reply models of the wallet's server calls: the account (balance, red-packet account), the
// red packets, the pay methods of a business, the server's parameter lists and the results of a
// recharge. Each is built from one JSON object of a reply.
//
// Amounts the server sends in fen become yuan texts with two decimals, and only from a JSON text:
// a number, a null or a missing value reads as "0.00". The text's leading decimal number is read
// (" 100", "+100", "100.00" and "100元" are all 1.00) and converted exactly (integer arithmetic);
// a text that holds no number at all, a fraction of a fen or more than 15 digits of whole fen
// makes the model unreadable (nothing), so a damaged balance is never shown as one, nor rounded. Every other field keeps the
// value as sent, a number or a boolean as its text ("1"/"0").
//
// description() is one line per field, "name : value", after a leading line break.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Archive.h"
#include "platform/foundation/Json.h"

namespace nvx {

namespace walletjson {
// The boolean rule of the wallet's replies: JSON true or a non-zero number; a text that, after
// leading blanks, a sign and zeros, starts with a digit 1 to 9 or with Y or T in either case.
bool isTrue(const platform::Json& value);
bool isTrue(std::string_view text);
// The fen-to-yuan conversion of one key, from a text or a number ("0.00" when it is missing, null
// or the empty text); nothing when it holds no whole number of fen or is of another type.
std::optional<std::string> yuanOfFen(const platform::Json& object, std::string_view key);
// "12345" -> "123.45", " +100.00" -> "1.00" (the leading decimal number); nothing when the text
// does not start with a number, the number holds a fraction of a fen ("12.5") or its whole part
// has more than 15 digits.
std::optional<std::string> yuanOfFenText(std::string_view text);
// The same to the nearest fen, half a fen up: "12.5" -> "0.13", "12.4" -> "0.12"; for an amount
// that has already moved, shown rather than refused.
std::optional<std::string> yuanOfFenTextToTheFen(std::string_view text);
// Exact fen of a yuan text with at most two decimals ("1.5" -> 150); nothing for anything else.
std::optional<int64_t> fenOfYuan(std::string_view yuan);
// Exact fen of a yuan text's leading decimal number (" 5元" -> 500, "0.120" -> 12, "-1" -> -100);
// nothing when the text holds no number, a fraction of a fen or more than 13 whole digits.
std::optional<int64_t> fenOfLeadingYuan(std::string_view text);
}  // namespace walletjson

// The wallet account (110001).
struct WalletInfo {
  std::string pan;         // the wallet account number
  std::string amount;      // the balance, yuan
  std::string giftno;      // the red-packet account number
  std::string giftamount;  // the red-packet balance, yuan
  std::string tamount;     // the part that may be transferred or withdrawn, yuan

  // Nothing when an amount is a text that holds no whole number of fen; a non-object gives empty
  // fields.
  static std::optional<WalletInfo> initWithJson(const platform::Json& json);
  int64_t amountFen() const { return walletjson::fenOfYuan(amount).value_or(0); }
  int64_t tamountFen() const { return walletjson::fenOfYuan(tamount).value_or(0); }
  std::string description() const;
};

// One red packet, unpacked from the packed records of a red-packet reply.
struct RedPacketItemEntity {
  std::string giftId;        // characters 8 to 11: the scope code
  std::string giftName;
  bool isUsable = false;
  std::string startTime;     // yyyyMMdd
  std::string endTime;
  std::string facePrice;     // the face value, yuan, as sent
  int64_t facePriceFen = 0;  // the same, exact
  std::string validAmount;
  int giftNum = 0;           // how many of this kind the user holds (one row each)
  std::string desc;
  std::string usableScopes;
  std::string busIds;
  bool isMergeable = false;

  // The scope code, or nothing when the id is shorter than 14 characters.
  std::optional<std::string> scopeCode() const;
  std::string description() const;
};

// The user's red packets (130002).
struct RedPagerEntity {
  // The most packets of one kind a reply may claim: more is a damaged reply (each is a row).
  static constexpr int kMaxGiftNum = 999;
  // The largest face value a packet may claim (100000.00 yuan): more is a damaged record, such as
  // one whose fields a separator inside a name has shifted onto a date.
  static constexpr int64_t kMaxFaceFen = 10'000'000;

  std::string custid;
  std::string giftno;
  std::string amount;
  std::string giftamt;
  std::string giftinfo;
  std::string giftnum;
  std::string giftpage;
  // Unpacked from giftinfo once; nothing when giftinfo is missing or blank.
  std::optional<std::vector<RedPacketItemEntity>> redPacketItems;

  // Nothing when a record's face value does not start with an amount of yuan in whole fen from 0 to
  // kMaxFaceFen, or its count exceeds kMaxGiftNum.
  static std::optional<RedPagerEntity> initWithJson(const platform::Json& json);
  // The records of a packed text: "@" between records, "|" between fields; a record of fewer than
  // 12 fields is skipped, further fields are ignored. Nothing for a blank text, and for a damaged
  // record (see initWithJson).
  static std::optional<std::vector<RedPacketItemEntity>> unpack(std::string_view giftinfo, bool* damaged = nullptr);
  // A new list unpacked from giftinfo (the one kept as redPacketItems).
  std::optional<std::vector<RedPacketItemEntity>> getRedPacketItems() const { return unpack(giftinfo); }
  // giftnum as a whole number; 0 when it is not one.
  int giftCount() const;
  const std::vector<RedPacketItemEntity>& items() const;
  std::string description() const;
};

// Which payment means a business accepts.
struct PaySupportTypeEntity : platform::Archivable {
  static constexpr const char* kArchiveClass = "PaySupportTypeEntity";
  bool pointPay = false;
  std::string busid;
  bool balancePay = false;
  bool cardPay = false;
  bool giftPay = false;
  std::string platType;
  std::string merid;

  PaySupportTypeEntity() = default;
  explicit PaySupportTypeEntity(const platform::Unarchiver& coder);
  static PaySupportTypeEntity initWithJson(const platform::Json& json);
  std::string archiveClass() const override { return kArchiveClass; }
  void encode(platform::Archiver& coder) const override;
  std::string description() const;
};

// One parameter of the server's table: the wallet's limits are one dictValue "note|max|...".
struct MaxAmount {
  std::string dictKey;
  std::string dictValue;
  static MaxAmount initWithJson(const platform::Json& json);
  std::string description() const;
};

// One entry of a titled parameter list (the recharge ways).
struct RetListEntity : platform::Archivable {
  static constexpr const char* kArchiveClass = "RetListEntity";
  platform::Json listId;  // "id" as sent
  std::string mark;
  std::string name;
  std::string type;
  std::string url;

  RetListEntity() = default;
  explicit RetListEntity(const platform::Unarchiver& coder);
  static RetListEntity initWithJson(const platform::Json& json);
  std::string archiveClass() const override { return kArchiveClass; }
  void encode(platform::Archiver& coder) const override;
  // listId under the label "id".
  std::string description() const;
};

struct GetParamterEntity : platform::Archivable {
  static constexpr const char* kArchiveClass = "GetParamterEntity";
  std::string title;
  std::vector<std::shared_ptr<RetListEntity>> retList;

  GetParamterEntity() = default;
  explicit GetParamterEntity(const platform::Unarchiver& coder);
  static GetParamterEntity initWithJson(const platform::Json& json);
  std::string archiveClass() const override { return kArchiveClass; }
  void encode(platform::Archiver& coder) const override;
  // retList as a list of its entries' descriptions: "(\n    ...,\n    ...\n)".
  std::string description() const;
};

// The result of a recharge (800003).
struct AccountChargeEntity {
  std::string bamount;
  std::string pan;
  std::string sytm;
  std::string sysref;
  std::string price;  // yuan
  std::string fee;
  static std::optional<AccountChargeEntity> initWithJson(const platform::Json& json);
  std::string description() const;
};

// The result of a transfer to another wallet (800004): as sent.
struct ExchangeEntity {
  std::string sysref;
  std::string amount;
  std::string bamount;
  std::string pan;
  static ExchangeEntity initWithJson(const platform::Json& json);
  std::string description() const;
};

// The reply of the loss report and its cancellation (110002, 110003): amounts as sent.
struct OpenWalletEntity {
  std::string custid;
  std::string pan;
  std::string giftno;
  std::string amount;
  std::string giftamt;
  static OpenWalletEntity initWithJson(const platform::Json& json);
  std::string description() const;
};

// The reply of the pay-password change (110005).
struct ModifyPasswordEntity {
  std::string custid;
  static ModifyPasswordEntity initWithJson(const platform::Json& json);
  std::string description() const;
};

// One trade of the history of receipts into the user's card. Its two amounts are fen read from a
// text or a number.
struct TradeHisEntity {
  std::string dealStartDateTime, dealTypeCode, dealTypeName, dealAmount, handlingCharge, paymentMobile,
      paymentAccount, collectionAccount, collectionMobile, sysSeq, pasm, status, collectionBankName,
      collectionBankCode, collectionAccountOwnerName, remark;
  static std::optional<TradeHisEntity> initWithJson(const platform::Json& json);
};

// Registers the archived models' classes (the client's start-up; tests in their set-up).
void registerWalletArchiveClasses();

}  // namespace nvx

namespace nvx {

// The trade history of receipts into the user's card, one page.
struct AllTradeEntity {
  std::vector<TradeHisEntity> dealDetails;
  bool hasDealDetails = false;  // the reply carried the list
  std::string pageSize, pageStart, pageNo, totalCount, totalPage;
  // Nothing when a trade's amount is no number of fen.
  static std::optional<AllTradeEntity> initWithJson(const platform::Json& json);
};

}  // namespace nvx

namespace nvx {

// The withdrawal's fee (300007): the commit sends sid and orderId back.
struct TakeCashFeeEntity {
  std::string custid;
  std::string fee;    // yuan
  std::string price;  // yuan
  std::string sid;
  std::string orderId;
  static std::optional<TakeCashFeeEntity> initWithJson(const platform::Json& json);
  std::string description() const;
};

// The withdrawal's result (800005).
struct TakeCashEntity {
  std::string amount;  // yuan
  std::string pan;
  std::string bamount;  // yuan
  std::string fee;      // yuan
  std::string sysref;
  static std::optional<TakeCashEntity> initWithJson(const platform::Json& json);
  std::string description() const;
};

// The first step of the pay-password recovery: both values go to the next step.
struct VerifyIdCard : platform::Archivable {
  static constexpr const char* kArchiveClass = "VerifyIdCard";
  std::string random;
  std::string token;
  VerifyIdCard() = default;
  explicit VerifyIdCard(const platform::Unarchiver& coder);
  static VerifyIdCard initWithJson(const platform::Json& json);
  std::string archiveClass() const override { return kArchiveClass; }
  void encode(platform::Archiver& coder) const override;
  std::string description() const;
};

// One saved card of the user.
struct GetUserCardRecordEntity {
  std::string cardId, accountName, bankName, bankFullName, cardNo, bankCode, bankFullNameCode, subBankFullNameCode,
      cardMemo;
  static GetUserCardRecordEntity initWithJson(const platform::Json& json);
  std::string description() const;
};

// One receipt into the user's card.
struct AccountInfo {
  std::string cardNo, accountName, bankName, transState, transMsg, remark, payMoney, payCardNo, payBankName, payTime,
      beforFeeMoney, fee;
  static AccountInfo initWithJson(const platform::Json& json);
  std::string description() const;
};

// The bank and kind of a card number.
struct VerifyBankEntity {
  std::string bankName, bankCode, cardType, cardName;
  static VerifyBankEntity initWithJson(const platform::Json& json);
  std::string description() const;
};

// One bank that accepts a payment or withdrawal.
struct BankListEntity {
  std::string bankaliasb, bankname, batchflag, paymentflag, commonflag, bankaliasp, bankimg;
  static BankListEntity initWithJson(const platform::Json& json);
  std::string description() const;
};

// A wallet user's identity.
struct UserInfoEntity {
  std::string userid, realName, mobileno, pan;
  static UserInfoEntity initWithJson(const platform::Json& json);
  std::string description() const;
};

// The paging block of a record list.
struct PageResult {
  std::string pageSize, pageNo, pageStart, totalCount, totalPage;
  static PageResult initWithJson(const platform::Json& json);
};

// One entry of the wallet's income and expense records.
struct DataDetail {
  std::string userId, transCode, transCamt, transRetdesc, hostAuth, transName, shopNo, termNo, transCard, transFlag,
      transType, shopName, hostDate, hostTime, transAmt, hostTrace, issueBank, transFee;
  PageResult pageResult;  // always there, empty when the entry has none
  std::string traceDCFG, traceRES, traceSC01, traceSC02, traceSC03, traceSC04, category, transAcbl, customNo,
      redPacketCount, transReturn, issueName, termBatch, termDate, termTime, traceSC05;
  static DataDetail initWithJson(const platform::Json& json);
};

// The wallet records' list holder: its "datas" made into DataDetail.
struct QuertDetailReport {
  std::optional<std::vector<DataDetail>> datas;  // nothing when the reply had no list
  static QuertDetailReport initWithJson(const platform::Json& json);
};

// The red packets that took part in one wallet payment.
struct redPacketInfoEntity {
  platform::Json datas;
  platform::Json pageResult;
  static redPacketInfoEntity initWithJson(const platform::Json& json);
};

struct redDatasEntity {
  std::string acctname;
  std::string value;
};

// One message of the message centre. Every field is text and may be missing (a number from the
// server is taken as its text).
struct MsgList {
  std::optional<std::string> msgId;
  std::optional<std::string> msgPurpose;
  std::optional<std::string> msgContent;
  std::optional<std::string> msgPutoutTime;  // "yyyyMMddHHmmss"
  std::optional<std::string> openType;
  std::optional<std::string> params;

  // Anything but an object gives a record without fields.
  static MsgList initWithJson(const platform::Json& json);
};

// A page of messages: its paging texts and its "list" made into MsgList (nothing when the reply
// had no list, an empty list when it had an empty one).
struct MsgEntity {
  std::optional<std::string> totalNum;
  std::optional<std::string> currPage;
  std::optional<std::string> maxMsgId;
  std::optional<std::string> totalPage;
  std::optional<std::vector<MsgList>> list;
  static MsgEntity initWithJson(const platform::Json& json);
};

// The number of unread messages, as the server's text.
struct UnReadMessageNumber {
  std::optional<std::string> total;
  static UnReadMessageNumber initWithJson(const platform::Json& json);
};

}  // namespace nvx
