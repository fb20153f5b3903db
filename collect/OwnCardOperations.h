// The server operations of receipts into the user's own receiving cards, and of a payment into a
// scanned receiving card, on the one request builder and the one reply type:
//   - the fee rules of a business ("getFee/0" with its "type": "17L" for receipts, "17M" for a
//     scanned card) and the banks of a business ("getBankListForPay" "17L_1", "17M_1");
//   - the receipt's bill ("queryRemitTrans" "17L") and its prepared commit
//     ("commitRemitTransaction" "17M");
//   - the address of a receiving card's QR picture ("towcode/<login>").
// The receiving cards themselves, their receipt states and the receipt records are the wallet's
// card, account and record queries (wallet/core, usages "8" and "6", trade type "U26").
//
// Money: amounts are the yuan texts the user typed, fees fen; the fee shown beside an amount is
// computed exactly from the rule's fen bounds and decimal rate.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/MainApiRequest.h"
#include "net/Reply.h"
#include "pay/ChargeQuestion.h"
#include "transfer/BankInfos.h"
#include "transfer/CheckRule.h"
#include "transfer/TransferOperations.h"
#include "wallet/core/WalletModels.h"

namespace nvx {

class OwnCardOperations {
 public:
  OwnCardOperations() = delete;

  static constexpr const char* kInquiryBusid = "17L";
  static constexpr const char* kCommitBusid = "17M";
  static constexpr const char* kAgreementBusid = "17L_1";
  static constexpr const char* kScannedCardBanks = "17L_1";
  static constexpr const char* kSavedCardBanks = "17M_1";
  static constexpr const char* kRecordsTradeType = "U26";
  static constexpr const char* kReceivingCards = "8";
  static constexpr const char* kReceivingCardDeletion = "6";
  // A receipt whose money has reached the card: its QR code may be shown.
  static constexpr const char* kReceiptCompleted = "20";

  // The fee rules of a business; a rule whose money cannot be read (a bound that is no whole fen,
  // a minimum above the maximum) spoils the list: a fee computed from it would be wrong.
  static MainApiRequest feeRulesRequest(const std::string& type);
  static void queryFeeRules(const std::string& type, ReplyCallback<std::vector<CheckRule>> done);
  // The banks of a business id as given ("busid=17M_1").
  static MainApiRequest banksRequest(const std::string& busid);
  static void queryBanks(const std::string& busid, ReplyCallback<std::vector<BankInfos>> done);
  // The first bank of the list with the code, or none.
  static const BankInfos* bankWithCode(const std::vector<BankInfos>& banks, std::string_view bankCode);

  // One receipt as the forms send it: the receiving card (number without blanks), its bank and
  // holder, the amount typed, the arrival mode's "tranType" and the remark.
  struct Receipt {
    std::string billno;
    std::string amountYuan;
    std::string bankName;
    std::string bankCode;
    std::string holder;
    std::string tranType;
    std::string remark;
  };
  static MainApiRequest inquiryRequest(const Receipt& receipt);
  static void queryReceipt(const Receipt& receipt, ReplyCallback<RemitBill> done);
  // The commit of a queried receipt for the pay screen. A new card ("8": the server keeps it as a
  // receiving card) and a scanned one ("1") send the fee before the order id; the user's saved card
  // ("1") after it.
  enum class CommitKind { NewCard, SavedCard, ScannedCard };
  static MainApiRequest commitRequest(const RemitBill& bill, const std::string& amountYuan, CommitKind kind);

  // The address of a receiving card's QR picture: its code's business id "17L", then holder,
  // login name, card number, bank name and bank code, each only when present and each escaped as
  // a value (a holder with "&" stays one value), then vercode and uid.
  static std::string cardPictureAddress(const GetUserCardRecordEntity& card);

  // What a fee label shows for an amount typed under the arrival mode's rule: nothing without a
  // rule (the label keeps its text); an amount of 0 or less shows itself; otherwise the fee, the
  // bound it reaches or, between the bounds, rounded half up to the fen (roundUp: up to the next
  // fen).
  static std::optional<std::string> feeLabel(std::string_view amountYuan, const CheckRule* rule, bool roundUp);
  // The amount and the fee a form showed, in yuan, as the charge the user confirmed.
  static ConfirmedCharge shownCharge(std::string_view amountYuan, std::string_view feeYuan);
  // The text without its blanks (a card number, a name as the checks count it, a card's memo).
  static std::string withoutBlanks(std::string_view text);
  // The fee of an amount rounded up to the next fen between the bounds.
  static int64_t feeFenRoundedUp(const CheckRule& rule, int64_t amountFen);
};

}  // namespace nvx
