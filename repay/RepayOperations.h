// The server operations of credit-card repayment, on the one request builder and the one reply
// type:
//   - the saved credit cards ("getUserCardRecordForXYKHK"), their label ("updateUserCard", PUT)
//     and their deletion ("deleteUserCard", DELETE);
//   - the bank and type of a card number ("getbankByCardNo") and the repay date of a credit card
//     ("getBankInfo/<card>"; the swipe screen's "/getBankInfo/<card>": the base ends in "/", so
//     its address holds "//", sent as it is);
//   - the card-swipe repayment's fee inquiry ("queryTrans" M50001) and commit ("commitTransaction"
//     M90000), prepared for the swipe screen;
//   - repayment without a card, every request on the user's virtual terminal: the real-name check
//     (18Q), the real-name state (18J on "commitTransaction"), the signing (18I), the signed pairs
//     (18J on "queryTrans"), the unbinding (18K), and the prepared fee inquiry (18L) and repayment
//     (18M); the signing limit ("getParameter" XYBDCX0).
// Every no-card request takes the next serial from the counter when it is prepared, sent or not;
// without a serial (the counter is lost until the terminal signs in again) nothing is sent.
#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "core/models/BankCardEntity.h"
#include "core/models/MaxNum.h"
#include "core/text/SeriesCounter.h"
#include "net/MainApiRequest.h"
#include "net/Reply.h"
#include "platform/foundation/Json.h"
#include "repay/CCRepayDateEntity.h"
#include "repay/CreditCard.h"
#include "repay/InquiryEntity.h"
#include "repay/SigningParams.h"

namespace nvx {

class RepayOperations {
 public:
  // Adds the readers of these replies to ReplyReaders (the reply fuzzer reads through them).
  static void registerReplyReaders();

  static constexpr const char* kSwipeInquiryBusid = "M50001";
  static constexpr const char* kSwipeCommitBusid = "M90000";
  static constexpr const char* kDebitCardLimitKey = "XYBDCX0";
  static constexpr platform::Duration kSavedCardTimeout = std::chrono::seconds(60);
  static constexpr platform::Duration kNoCardTimeout = std::chrono::seconds(30);

  // --- saved credit cards ---
  // The list; elements that are not objects are skipped, a data that is no list is an error.
  static void querySavedCards(ReplyCallback<std::vector<CreditCard>> done);
  static std::optional<std::vector<CreditCard>> readSavedCards(const ServerReply& reply);
  // The card's current label.
  static MainApiRequest updateCardRequest(const CreditCard& card);
  static void updateCardMemo(const CreditCard& card, ReplyCallback<Done> done);
  static MainApiRequest deleteCardRequest(const std::string& cardId);
  static void deleteSavedCard(const std::string& cardId, ReplyCallback<Done> done);

  // --- card numbers ---
  // The bank and type of a card number ("0001" debit, "0002" credit); a reply without an object
  // is an error.
  static void getbankByCardNoWithCardNo(const std::string& cardNo, ReplyCallback<BankCardEntity> done);
  static std::optional<BankCardEntity> readCardBank(const ServerReply& reply);
  // The repay date; a "0000" whose data is no object gives an entity without a date. The swipe
  // screen asks behind the spinner at "/getBankInfo/<card>" (a doubled "/" after the base).
  static MainApiRequest repayDateRequest(const std::string& cardNo);
  static void getBankInfoWithCreditCardNumber(const std::string& cardNo, ReplyCallback<CCRepayDateEntity> done);
  // The repayment form's question, at "getBankInfo/<card>", with or without the window's spinner
  // (a form asking while the user types: without).
  static void getBankInfoWithCreditCardNumber(const std::string& cardNo, bool spinner,
                                              ReplyCallback<CCRepayDateEntity> done);
  static std::optional<CCRepayDateEntity> readRepayDate(const ServerReply& reply);
  // A numeric limit ("getParameter" key, dictionary "0002"); a "maxnum" that is no whole number
  // of at least 0 is an error. With the window's spinner, or without it (a screen with a loading
  // cover of its own).
  static void getParameterMaxnumWithKey(const std::string& key, ReplyCallback<MaxNum> done);
  static void getParameterMaxnumWithKeyNotUi(const std::string& key, ReplyCallback<MaxNum> done);
  static std::optional<MaxNum> readMaxNum(const ServerReply& reply);

  // --- card-swipe repayment: prepared for the swipe screen ---
  // smsPhone: the notice's mobile number when the SMS notice is on.
  static MainApiRequest swipeRepayCommit(const std::string& cardNo, const std::string& amountYuan,
                                         const std::optional<std::string>& smsPhone);
  static MainApiRequest swipeRepayFeeInquiry(const std::string& cardNo, const std::string& amountYuan,
                                             const std::optional<std::string>& smsPhone);

  // --- repayment without a card ---
  // The common fields of a no-card request to path; nothing when no serial can be issued, with
  // why in noSerial when given (a lost counter, or a full disk).
  static std::optional<MainApiRequest> setCusParam(std::string path, std::string busid,
                                                   SeriesCounter::Failure* noSerial = nullptr);
  static void realnameAuthCommitTransaction(const SigningParams& params, ReplyCallback<SigningEntity> done);
  static void realnameAuthQueryTrans(const CCRepaySignQueueParams& params, ReplyCallback<SigningEntity> done);
  static void signingCommitTransaction(const SigningParams& params, ReplyCallback<SigningEntity> done);
  // The signed pairs; spinner: whether the window's spinner runs while it is asked (screens with
  // a loading cover of their own ask without).
  static void inquiryQueryTrans(const CCRepaySignQueueParams& params, bool spinner, ReplyCallback<InquiryEntity> done);
  // dic: "inpan", "pan", "ipaddr", "instcode" (texts or numbers; missing ones are sent empty).
  static void relievingCommitTransaction(const platform::Json& dic, ReplyCallback<repayEntity> done);
  // Prepared, not started: the pay screen sends them. Nothing as setCusParam.
  static std::optional<MainApiRequest> feeInquiryQueryTrans(const platform::Json& dic,
                                                            SeriesCounter::Failure* noSerial = nullptr);
  static std::optional<MainApiRequest> repayCommitTransaction(const platform::Json& dic,
                                                              SeriesCounter::Failure* noSerial = nullptr);
  // The operations' own field lists (after the common fields), for the signing calls.
  static MainApiRequest& addSigningFields(MainApiRequest& request, const SigningParams& params);

  static std::optional<SigningEntity> readSigning(const ServerReply& reply);
  static std::optional<InquiryEntity> readInquiry(const ServerReply& reply);
  static std::optional<repayEntity> readRelieving(const ServerReply& reply);
};

}  // namespace nvx
