// The wallet's server calls that need no pay password: the account (110001) and the red packets
// (130002) on the wallet's virtual terminal, the pay methods of a business, the server's
// parameters (limits, recharge ways, the red-packet count limit) and the trade history. The
// multi-pay screen, the wallet home and the recharge all ask through here.
//
// Each hands its caller one Reply on the main loop. A "0000" without data is not a success for
// these: it reaches the caller unjudged with the "ReturnDataIsNil" text; a reply whose data cannot
// be read (no object, an amount that is not whole fen, a damaged red-packet record) with the
// "Error_Data" text.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/models/MaxNum.h"
#include "net/Reply.h"
#include "wallet/core/WalletModels.h"

namespace nvx {

class WalletAccountOperations {
 public:
  // Adds the readers of these replies to ReplyReaders (the reply fuzzer reads through them).
  static void registerReplyReaders();

  WalletAccountOperations() = delete;

  // 110001: busid, tdtm, the customer fields, rnd, series.
  static void getWalletInfoIsNeedMPBHOD(bool showIndicator, ReplyCallback<WalletInfo> done);
  // 130002: giftrowno (when given), busid, series, giftType (when given), tdtm, the customer fields.
  static void getGifMessageType(std::optional<std::string> giftType, std::optional<std::string> giftrowno,
                                bool showIndicator, ReplyCallback<RedPagerEntity> done);
  // The pay methods of a business; a missing value leaves its pair out.
  static void queryPayTypeWithBusid(std::string busid, std::optional<std::string> platType,
                                    std::optional<std::string> lpmercd,
                                    ReplyCallback<std::vector<PaySupportTypeEntity>> done);
  // A parameter of the server's table ("QBCZXE" + custlev: the recharge limit "note|max").
  static void getParameter(std::string key, ReplyCallback<std::vector<MaxAmount>> done);
  // A titled parameter list ("QBSMPZ", "0002": the recharge ways).
  static void getParameter(std::string key, std::string dictCode, ReplyCallback<std::vector<GetParamterEntity>> done);
  // A numeric limit ("GIFT0": the most red packets in one payment), dictionary "0002".
  static void getParameterMaxnumWithKey(std::string key, ReplyCallback<MaxNum> done);
  // The receipts into the user's card: the query "userToken=..&startPage=..&startTime=..&endTime=..
  // &pageSize=..&tradeType=..&collectionAccount=..&debug=1" from info (empty for a missing key),
  // escaped once.
  static void getTradeHisList(const std::map<std::string, std::string>& info, ReplyCallback<AllTradeEntity> done);

  // --- saved cards (usage "7"/"5" withdrawal cards, "8"/"6" receiving cards) ---
  static void getUserCard(std::optional<std::string> cardId, std::string usage,
                          ReplyCallback<std::vector<GetUserCardRecordEntity>> done);
  // "0000" alone is success.
  static void addUserCard(std::string accountName, std::string bankName, std::string cardNo, std::string usage,
                          std::string bankCode, ReplyCallback<platform::Json> done);
  static void delUserCard(std::string cardId, std::string usage, ReplyCallback<platform::Json> done);

  // --- banks and accounts ---
  static void getbankByCardNo(std::string cardNo, std::string bankCode, ReplyCallback<QuertDetailReport> done);
  static void verifyWithAccount(std::string cardNo, std::string bankCode, ReplyCallback<VerifyBankEntity> done);
  static void getAccountInfo(std::string account, ReplyCallback<AccountInfo> done);
  static void getBankListForPay(std::string bankCode, std::string busid, ReplyCallback<std::vector<BankListEntity>> done);

  // --- records and red packets ---
  // "transCode", "beginTermDate", "endTermDate", "pageStart", "pageSize" from info, escaped once.
  static void queryDetailReport(const std::map<std::string, std::string>& info, ReplyCallback<QuertDetailReport> done);
  static void redPacketBelongForUserQuery(std::string redPacketNo, std::string ogno,
                                          ReplyCallback<redPacketInfoEntity> done);
  // The number of notices newer than messageNum (the id of the newest one seen): the reply's
  // "total"; a reply without one cannot be used.
  static void getTotalMsg(std::string messageNum, ReplyCallback<int64_t> done);
  // A page of the user's business messages: "userToken=..&loginName=..&currPage=<page>", no spinner.
  static void getBusinessMsgCurrPage(int page, ReplyCallback<MsgEntity> done);
  // Deletes one message ("msgId=<id>"), behind the spinner.
  static void delMsg(std::string msgId, ReplyCallback<PaySupportTypeEntity> done);
  // The user's own information: "getUserInfo/<login>" with "userToken=..&verifyType=1".
  static void getUserInfoMationblock(ReplyCallback<QuertDetailReport> done);
  // A payee's user information (a form request).
  static void getUserInfo(std::string mobileno, ReplyCallback<platform::Json> done);
};

}  // namespace nvx
