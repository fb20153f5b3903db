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
#include "transfer/BankInfos.h"
#include "transfer/CheckRule.h"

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

class TransferOperations {
 public:
  static constexpr const char* kTransferInquiryBusid = "M50010";
  static constexpr const char* kTransferCommitBusid = "M80001";
  static constexpr const char* kRemitInquiryBusid = "199";
  static constexpr const char* kRemitCommitBusid = "19A";
  static constexpr const char* kRemitBillPrefix = "310200";
  static constexpr platform::Duration kTimeout = std::chrono::seconds(60);

  // The banks of a business (busId "M50010" asks for "M50010_1"); a blank busId asks for every
  // bank. Elements that are not objects are skipped.
  static void queryBanks(std::optional<std::string> busId, ReplyCallback<std::vector<BankInfos>> done);
  static std::optional<std::vector<BankInfos>> readBanks(const ServerReply& reply);

  // Every fee rule (type "0": a list) or one rule (any other type: an object).
  static void queryFeeRules(ReplyCallback<std::vector<CheckRule>> done);
  static void queryFeeRule(std::string type, ReplyCallback<CheckRule> done);
  static std::optional<std::vector<CheckRule>> readFeeRules(const ServerReply& reply);
  static std::optional<CheckRule> readFeeRule(const ServerReply& reply);

  // The transfer bill of a hand-off (the transfer form's dictionary: "billno", "amount",
  // "bankname", "qscode", "blname", "tranType", "remark", and the optional "mobileno",
  // "chncode", "bkcustid", "bkcustlev", "queryfee_busid").
  static void queryRemitTrans(const platform::Json& info, ReplyCallback<RemitBill> done);
  static MainApiRequest remitInquiryRequest(const platform::Json& info);
  // The commit of a queried transfer, ready for the card's fields. userId stands for "bkcustid"
  // when the hand-off names none; "savMark" is the hand-off's "saveMark" ("1" when it has none).
  static MainApiRequest remitCommitRequest(const platform::Json& info, const RemitBill& bill, const std::string& userId);
  static std::optional<RemitBill> readBill(const ServerReply& reply);

  // The remittance limits ("MNHK0", "0001": "tip|min|max" in yuan).
  static void queryRemitLimits(ReplyCallback<RemitLimits> done);
  static std::optional<RemitLimits> readRemitLimits(const ServerReply& reply);
  // The remittance bill to a mobile number, and its commit.
  static void queryPhoneRemit(const std::string& phoneNumber, const std::string& amountYuan, ReplyCallback<RemitBill> done);
  static MainApiRequest phoneRemitCommitRequest(const std::string& phoneNumber, const std::string& amountYuan,
                                                const RemitBill& bill);
};

}  // namespace nvx
