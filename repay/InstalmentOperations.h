// The server operations of credit-card bill instalments, on the one request builder and the one
// reply type:
//   - the user's instalment records ("getZDFQRecords/<login>") and the deletion of one (DELETE
//     "deleteZDFQRecord/<login>" with "recordId" in the address, escaped as a value);
//   - the instalment banks ("getZDFQCredits");
//   - the application (queryTrans 16L), the option choice proved by the card's PIN or a code
//     (16M), the plan confirmation of the bank that asks for one (177);
//   - the commits of the current period (16X, business type 15: the amount as the plan gives it in
//     yuan) and of the bill's rest (16X, type 16: the amount in yuan from the plan's fen),
//     prepared for the swipe screen.
// Amounts the plan gives are read here, exactly: whole fen, or yuan texts of at most two decimals.
#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/MainApiRequest.h"
#include "net/Reply.h"
#include "platform/foundation/Json.h"
#include "repay/BankForBillStage.h"

namespace nvx {

struct PaymentOrder;

// One option of an application's "feerate": the number of periods and the text shown.
struct InstalmentOption {
  std::string installment;
  std::string desc;
};

// The application's answer: the options and the server's id of the application.
struct InstalmentApplication {
  std::vector<InstalmentOption> options;
  std::string sid;
};

// The plan confirmation's answer: the id to pay against and the amount to pay now (fen).
struct InstalmentConfirmation {
  std::string sid;
  int64_t priceFen = 0;
};

// The answer of an option choice: what follows it ("mustpay": "1" the current period paid by card,
// "0" the instalment taken) and the plan as the server gave it, kept whole because the steps after
// the choice send its fields back.
struct InstalmentPlan {
  std::string mustpay;
  platform::Json answer = platform::Json::object();
};

class InstalmentOperations {
 public:
  // Adds the readers of these replies to ReplyReaders (the reply fuzzer reads through them).
  static void registerReplyReaders();

  static constexpr const char* kApplicationBusid = "16L";
  static constexpr const char* kChoiceBusid = "16M";
  static constexpr const char* kConfirmationBusid = "177";
  static constexpr const char* kCommitBusid = "16X";
  static constexpr platform::Duration kDeleteTimeout = std::chrono::seconds(60);

  // --- records and banks ---
  // The records as the server lists them (objects only); a data that is no list is an error.
  // Without a spinner: the records button waits, disabled, for the list.
  static void queryRecords(ReplyCallback<platform::Json> done);
  static std::optional<platform::Json> readRecords(const ServerReply& reply);
  // The instalment banks; elements that are not objects are skipped, a data that is no list is an
  // error. readOnScreen: the application's bank chooser reads the reply on the synchronous road;
  // the records' logos on the asynchronous one.
  static void queryBanks(ReplyCallback<std::vector<BankForBillStage>> done, bool readOnScreen);
  static std::optional<std::vector<BankForBillStage>> readBanks(const ServerReply& reply);
  static MainApiRequest deleteRecordRequest(const std::string& recordId);
  // "0000" with or without data deletes.
  static void deleteRecord(const std::string& recordId, ReplyCallback<Done> done);

  // --- the application and its steps ---
  // phone: the notice's number when the notice is on.
  static MainApiRequest applicationRequest(const std::string& cardNo, const BankForBillStage& bank,
                                           const std::optional<std::string>& phone);
  static void apply(MainApiRequest request, ReplyCallback<InstalmentApplication> done);
  // "feerate" must be a list of objects that each have a text "desc"; "sid" a text.
  static std::optional<InstalmentApplication> readApplication(const ServerReply& reply);

  // The option choice: pinkey for a bank that takes the card's PIN, verCode (as typed) for one
  // that takes a code; the notice's number without "issms".
  static MainApiRequest choiceRequest(const std::string& cardNo, const std::string& srcsid, const BankForBillStage& bank,
                                      const std::optional<std::string>& pinkey, const std::optional<std::string>& verCode,
                                      const InstalmentOption& option, const std::optional<std::string>& phone);
  // The plan as the server gives it (an object), kept whole for the steps after it.
  static void choose(MainApiRequest request, ReplyCallback<InstalmentPlan> done);

  // plan: the choice's answer ("mustpay", "recordid" read).
  static MainApiRequest confirmationRequest(const platform::Json& plan, const std::string& cardNo,
                                            const std::optional<std::string>& phone, const std::string& srcsid,
                                            const std::string& pinkey, const BankForBillStage& bank);
  static void confirm(MainApiRequest request, ReplyCallback<InstalmentConfirmation> done);
  static std::optional<InstalmentConfirmation> readConfirmation(const ServerReply& reply);

  // --- the commits, prepared for the swipe screen ---
  // The current period (type 15): amountYuan is the plan's "dqamt" as it came (grouping commas
  // dropped); "recordid" when the plan has one; no identity in the form.
  static MainApiRequest currentPeriodCommit(const std::string& cardNo, const platform::Json& plan,
                                            const std::string& bankMustpay, const std::optional<std::string>& phone,
                                            const std::string& amountYuan);
  // The bill's rest (type 16): the identity in the address and in the form.
  static MainApiRequest restCommit(const std::string& cardNo, const platform::Json& plan,
                                   const std::optional<std::string>& phone, const std::string& amountYuan);

  // What both instalment payments state alike on their order: the pay screen's texts under the
  // title navTitleKey, the business type, the card and amount shown and the receipt of the type
  // with the credit card's number.
  static void describeCardPayment(PaymentOrder& order, const char* navTitleKey, int businessType,
                                  const std::string& cardNo, const std::string& amountYuan);

  // --- the plan's amounts ---
  // Whole fen: a whole non-negative number, or a text of digits only; at most the largest signed
  // amount. Nothing for anything else (decimals, a sign, a text, too large).
  static std::optional<int64_t> fenOf(const platform::Json& value);
  // A yuan text of at most two decimals, grouping commas allowed, in fen; nothing otherwise
  // (numbers included: the plan gives these as texts).
  static std::optional<int64_t> yuanTextFen(const platform::Json& value);
  // The same text without its grouping commas, as a commit carries it.
  static std::string plainYuanText(const platform::Json& value);
  // What a failed instalment request shows: the request layer's text, save that a request without
  // a connection is told in the instalment's own words ("NetWord_Failed").
  static std::string failurePrompt(const std::string& replyText);
};

}  // namespace nvx
