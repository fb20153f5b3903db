// The server operations of personal-loan repayment, on the one request builder and the one reply
// type. Several addresses put "/" after the base, which ends in "/": their paths hold "//" and are
// sent so.
//   - the entry's preloads: the description ("/getBusiDesc" 168), the user's groups
//     ("/getGrhdGroups/<login>"), the loan banks ("getBankListForPay" 168_1), the fee rules
//     ("getFee/0"); each without the window's spinner (the entry shows its own);
//   - the repayment form: the group's history ("getGrhdRecod/<login>"), the limits
//     ("getBusMaxAmount" 168), the inquiry ("queryRemitTrans" 168) and the prepared commit
//     ("commitRemitTransaction" 169);
//   - the groups: the card check ("/getbankByCardNo/<card>"), adding, updating and deleting.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/models/BankCardEntity.h"
#include "net/MainApiRequest.h"
#include "net/Reply.h"
#include "platform/foundation/Json.h"
#include "repay/LoanModels.h"
#include "transfer/CheckRule.h"
#include "transfer/TransferOperations.h"

namespace nvx {

// The repayment form: the mode, the group's values, the limits and the amount as typed.
struct LoanPayForm {
  std::string tranType = "1";
  LoanGroup group;
  // The limits of one repayment in fen, when the server gave them.
  std::optional<int64_t> maxFen;
  std::optional<int64_t> minFen;
  // Yuan as typed.
  std::string amount;
  int64_t feeFen = 0;
};

// The inquiry's answer: the serial and order the commit names, the fee and the card amount in fen
// (when sent), and the reply's data as it came (its texts replace the form's).
struct LoanInquiry {
  std::string sid;
  std::string orderId;
  std::optional<int64_t> feeFen;
  std::optional<int64_t> priceFen;
  platform::Json data = platform::Json::object();
};

class LoanOperations {
 public:
  // Adds the readers of these replies to ReplyReaders (the reply fuzzer reads through them).
  static void registerReplyReaders();

  static constexpr platform::Duration kTimeout = std::chrono::seconds(60);

  // --- the entry's preloads ---
  // The description: "aContent" of the list's first element; nothing when the list is empty.
  static void queryDescription(ReplyCallback<std::optional<std::string>> done);
  static void queryGroups(bool spinner, ReplyCallback<std::vector<LoanGroup>> done);
  static std::optional<std::vector<LoanGroup>> readGroups(const ServerReply& reply);
  // The banks of a business ("168" asks for "168_1"; nothing: every bank), objects only; a data
  // that is no list is an error.
  static void queryBanks(const std::optional<std::string>& busid, bool spinner, ReplyCallback<platform::Json> done);
  static std::optional<platform::Json> readBanks(const ServerReply& reply);
  static void queryFeeRules(ReplyCallback<std::vector<CheckRule>> done);

  // --- the repayment form ---
  static MainApiRequest historyRequest(const std::string& groupId);
  static void queryHistory(const std::string& groupId, ReplyCallback<LoanHistory> done);
  static void queryLimits(ReplyCallback<BusinessLimits> done);
  static MainApiRequest inquiryRequest(const LoanPayForm& form);
  static void queryRemitTrans(const LoanPayForm& form, ReplyCallback<LoanInquiry> done);
  static std::optional<LoanInquiry> readInquiry(const ServerReply& reply);
  // The commit of an answered inquiry, ready for the card's fields.
  static MainApiRequest commitRequest(const std::string& billno, const std::string& amountYuan,
                                      const std::string& groupId, const LoanInquiry& inquiry);

  // --- the groups ---
  static void checkCard(const std::string& cardNo, ReplyCallback<BankCardEntity> done);
  struct NewGroup {
    std::string groupName;
    std::string bankCode;
    std::string bankName;
    std::string accountName;
    std::string cardNo;
    std::optional<std::string> remindDay;
  };
  static MainApiRequest addRequest(const NewGroup& group);
  // The new group's identifier (nothing when the reply names none).
  static void addGroup(const NewGroup& group, ReplyCallback<std::optional<std::string>> done);
  static MainApiRequest updateRequest(const std::string& groupId, const std::string& groupName,
                                      const std::optional<std::string>& remindDay);
  static void updateGroup(const std::string& groupId, const std::string& groupName,
                          const std::optional<std::string>& remindDay, ReplyCallback<Done> done);
  static MainApiRequest deleteRequest(const std::string& groupId);
  static void deleteGroup(const std::string& groupId, ReplyCallback<Done> done);
};

}  // namespace nvx
