// The server operations of transfers and remittance, on the one request builder and the one
// reply type:
//   - the bank list of a business ("getBankListForPay") and the fee rules ("getFee/<type>");
//   - the transfer bill ("queryRemitTrans") and the prepared transfer commit
//     ("commitRemitTransaction");
//   - the remittance limits ("getParameter" MNHK0), the remittance inquiry ("queryTrans" 199) and
//     its prepared commit ("commitTransaction" 19A).
// Replies are read here; a "0000" whose data cannot be money (a bill without a serial number, a
// fee that is not whole fen, limits whose minimum lies above the maximum) is a data error, never
// shown as an amount.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/MainApiRequest.h"
#include "net/Reply.h"
#include "pay/TradeInquiryReturnData.h"
#include "platform/foundation/Json.h"
#include "transfer/BankAccount.h"
#include "transfer/BankInfos.h"
#include "transfer/CheckRule.h"
#include "transfer/LargeTransfer.h"
#include "transfer/TransferOrder.h"

namespace nvx {

// A bill of a transfer or remittance inquiry: the model the pay screens read, the reply's data as
// it came, and its money in fen.
struct RemitBill {
  TradeInquiryReturnData data;
  platform::Json dic = platform::Json::object();
  std::string sid;
  int64_t priceFen = 0;
  int64_t feeFen = 0;
};

// The remittance limits: the tip under the form, and the smallest and largest amount in fen.
struct RemitLimits {
  std::string tip;
  int64_t minFen = 0;
  int64_t maxFen = 0;
};

// The business limits of the transfer form ("getBusMaxAmount"): the smallest and the largest single
// amount in fen, each nothing when the server gave none that can be money.
struct BusinessLimits {
  std::optional<int64_t> minFen;
  std::optional<int64_t> maxFen;
};

// The large-transfer parameter ("DEZZXE0", "0001": "tip|threshold|..."): the alert's text and the
// threshold in fen, nothing when there is no usable positive threshold (no large-transfer check).
struct LargeTransferThreshold {
  std::string tip;
  std::optional<int64_t> thresholdFen;
};

// A partner-channel answer: the model of its data and the server's own "errMsg" as it came (the
// opening shows it), not the client's word for a success.
struct PartnerAnswer {
  QueryTrans trans;
  std::string serverText;
  // Whether the data was an object: only then is it a page of the list.
  bool isPage = false;
};

class TransferOperations {
 public:
  // Adds the readers of these replies to ReplyReaders (the reply fuzzer reads through them).
  static void registerReplyReaders();

  static constexpr const char* kTransferInquiryBusid = "M50010";
  static constexpr const char* kTransferCommitBusid = "M80001";
  static constexpr const char* kRemitInquiryBusid = "199";
  static constexpr const char* kRemitCommitBusid = "19A";
  static constexpr const char* kRemitBillPrefix = "310200";
  // The transfer commit's "savMark".
  static constexpr const char* kTransferSavMark = "1";
  static constexpr platform::Duration kTimeout = std::chrono::seconds(60);

  // The banks of a business (busId "M50010" asks for "M50010_1"); a blank busId asks for every
  // bank. Elements that are not objects are skipped. readOnScreen: the bank chooser reads the
  // reply on the synchronous road; the bank app's screens on the asynchronous one.
  static void queryBanks(std::optional<std::string> busId, ReplyCallback<std::vector<BankInfos>> done,
                         bool readOnScreen);
  static std::optional<std::vector<BankInfos>> readBanks(const ServerReply& reply);

  // Every fee rule (type "0": a list) or one rule (any other type: an object).
  static void queryFeeRules(ReplyCallback<std::vector<CheckRule>> done);
  static void queryFeeRule(std::string type, ReplyCallback<CheckRule> done);
  static std::optional<std::vector<CheckRule>> readFeeRules(const ServerReply& reply);
  static std::optional<CheckRule> readFeeRule(const ServerReply& reply);

  // The transfer bill of an order (the transfer form's hand-off).
  static void queryRemitTrans(const TransferOrder& order, ReplyCallback<RemitBill> done);
  static MainApiRequest remitInquiryRequest(const TransferOrder& order);
  // The commit of a queried transfer, ready for the card's fields. userId stands for "bkcustid"
  // when the order names none.
  static MainApiRequest remitCommitRequest(const TransferOrder& order, const RemitBill& bill, const std::string& userId);
  static std::optional<RemitBill> readBill(const ServerReply& reply);

  // The banks of a business's list that have one bank code ("getBankListForPay" with "bankCode" and
  // busId "<busid>_1").
  static void queryBank(const std::string& bankCode, const std::string& busid,
                        ReplyCallback<std::vector<BankInfos>> done);
  // The same list as the bank-app screens ask it: busId "<busid>_1" first, then "bankCode", each
  // only when given.
  static void queryBankOfBusiness(const std::string& busid, const std::string& bankCode,
                                  ReplyCallback<std::vector<BankInfos>> done);

  // --- the transfer form ---
  static constexpr const char* kLargeTransferKey = "DEZZXE0";
  static void queryBusinessLimits(const std::string& busId, ReplyCallback<BusinessLimits> done);
  static std::optional<BusinessLimits> readBusinessLimits(const ServerReply& reply);
  // The day's amount check of the user for an amount in yuan ("checkAmountLimit"), and the
  // large-transfer parameter: both sent synchronously by a worker behind the blocking spinner.
  static MainApiRequest amountLimitRequest(const std::string& amountYuan);
  static MainApiRequest largeTransferThresholdRequest();
  static std::optional<LargeTransferThreshold> readThreshold(const ServerReply& reply);

  // --- saved payees and branches ---
  // The user's saved payees ("getUserCardRecord/<login name>"); elements that are not objects
  // are skipped.
  static void querySavedPayees(ReplyCallback<std::vector<BankAccount>> done);
  static std::optional<std::vector<BankAccount>> readPayees(const ServerReply& reply);
  // Deletes one saved payee of the user (DELETE "deleteUserCard/<login name>/<cardId>").
  static MainApiRequest deletePayeeRequest(const std::string& cardId);
  static void deletePayee(const std::string& cardId, ReplyCallback<Done> done);
  // The branches of a bank matching a keyword ("getBankListByKey"); the keyword is escaped as a
  // form value, so "&", "=", "#" or "%" reach the server as part of the keyword.
  static MainApiRequest branchSearchRequest(const std::string& keyword, const std::string& bankCode);
  static void searchBranches(const std::string& keyword, const std::string& bankCode,
                             ReplyCallback<std::vector<BankOpenInfo>> done);
  static std::optional<std::vector<BankOpenInfo>> readBranches(const ServerReply& reply);

  // --- large transfers: "queryTrans" as a GET with every parameter in the address ---
  static constexpr const char* kLargeListBusid = "M50030";
  static constexpr const char* kLargeOpenBusid = "M20021";
  static constexpr const char* kLargeDeleteBusid = "M30030";
  // The cards opened in the client's own channel, from params.rownum ("0" without one).
  static MainApiRequest largeTransferListRequest(const QueryTransParams& params);
  static void queryTransWithparams(const QueryTransParams& params, ReplyCallback<QueryTrans> done);
  // Opens params.pan for large transfers (bank name and holder escaped as form values).
  static MainApiRequest largeTransferOpenRequest(const QueryTransParams& params);
  static void openTransWithparams(const QueryTransParams& params, ReplyCallback<QueryTrans> done);
  // Deletes (closes) params.pan.
  static MainApiRequest largeTransferDeleteRequest(const QueryTransParams& params);
  static void deleteTransWithparams(const QueryTransParams& params, ReplyCallback<QueryTrans> done);
  // A "0000" without data is no answer: "ReturnDataIsNil", never an empty list.
  static Reply<QueryTrans> readQueryTrans(const ServerReply& reply);
  // The fee rules of a business in a channel ("getFee/0" with "type" and "channel"; "type" alone
  // without a channel).
  static MainApiRequest feeRulesByChannelRequest(const std::string& busid, const std::optional<std::string>& channel);
  static void getFeeWithBusid(const std::string& busid, const std::optional<std::string>& channel,
                              ReplyCallback<std::vector<CheckRule>> done);

  // --- the bank app's partner channel ---
  static constexpr const char* kPartnerChannel = "9002MB";
  static constexpr const char* kPartnerFeeChannel = "90CNMB";
  // The large-transfer calls of a partner channel ("queryTrans" as a GET): params' chncode,
  // bkcustid (escaped here), bkcustlev; for M20021 ebkname, ebkcode, blname and pan as given (the
  // caller escapes the names), for M30030 pan; blank ones of these left out; for M50030 rownum
  // ("0" without one).
  static MainApiRequest partnerRequest(const std::string& busid, const QueryTransParams& params);
  static void queryTransWithBusid(const std::string& busid, const QueryTransParams& params,
                                  ReplyCallback<PartnerAnswer> done);

  // The remittance limits ("MNHK0", "0001": "tip|min|max" in yuan).
  static void queryRemitLimits(ReplyCallback<RemitLimits> done);
  static std::optional<RemitLimits> readRemitLimits(const ServerReply& reply);
  // The remittance bill of an amount to a mobile number, and its commit.
  static void queryPhoneRemit(const std::string& phoneNumber, int64_t amountFen, ReplyCallback<RemitBill> done);
  static MainApiRequest phoneRemitCommitRequest(const std::string& phoneNumber, int64_t amountFen, const RemitBill& bill);
};

}  // namespace nvx
