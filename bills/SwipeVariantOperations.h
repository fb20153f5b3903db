// The server operations of the two businesses that bend the swipe screen to their own use:
//   - the balance inquiry ("queryTrans" M30000): prepared here and given to the swipe screen,
//     which adds the card and the PIN block and sends it like a commit;
//   - the points-card collection: the inquiry ("queryTrans" 17G) with the card fields, and the
//     commit ("commitTransaction" 17E), which sends the inquiry's fields again with the six
//     identity fields renewed.
// Both points requests hand their screen one Reply with the record ("retData", an object). An
// inquiry whose answer was lost is simply asked again with a new swipe; a commit whose answer was
// lost, or that the server answered "1030" (it could not tell whether it went through), may have
// moved points: it comes as an open outcome (the time-out page), never as a failure.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "net/MainApiRequest.h"
#include "pay/PayOperations.h"
#include "platform/foundation/Json.h"
#include "platform/net/HttpRequest.h"

namespace nvx {

class SwipeVariantOperations {
 public:
  // Adds the readers of these replies to ReplyReaders (the reply fuzzer reads through them).
  static void registerReplyReaders();

  static constexpr const char* kBalanceBusid = "M30000";
  static constexpr const char* kPointsInquiryBusid = "17G";
  static constexpr const char* kPointsCommitBusid = "17E";

  // --- balance inquiry ---
  // The balance inquiry (uid, vercode, busid, termid, mobile, userToken). Main thread.
  static MainApiRequest balanceInquiry();

  // --- points card ---
  struct PointsForm {
    // Whether a text message is wanted; the number is sent only with the switch on.
    bool sms = false;
    std::string smsPhone;
    std::string account;
    std::string accountName;
    // The quantity as the amount field gives it ("5.00").
    std::string chargeMoney;
    CardFields card;
  };
  // The inquiry request: the profile fields, the text-message choice, the collection fields and
  // the card fields, in that order; the identity again in the address. Session values now.
  static MainApiRequest pointsInquiry(const PointsForm& form);
  // The commit request: every field of the inquiry in order, then the six profile fields of the
  // commit, each replacing the inquiry's field of its name and moving to the end.
  static MainApiRequest pointsCommit(const std::vector<platform::net::PostField>& postDatas);
  // The fields a request carries as built (before the request hook adds its own).
  static std::vector<platform::net::PostField> fieldsOf(const MainApiRequest& request);

  // Sends the inquiry behind the spinner; done gets the inquiry's record. Main thread.
  static void queryPoints(const MainApiRequest& inquiry, ReplyCallback<platform::Json> done);
  // Sends the commit of the inquiry's fields behind the spinner, its record in the payment journal
  // first (CommitJournal::journaled: queryNumber, the inquiry's number its pages name); done gets
  // the result's record, or an open outcome ("1030" included), with the record on offer. Main
  // thread.
  static void commitPoints(const std::vector<platform::net::PostField>& postDatas,
                           std::optional<std::string> queryNumber, ReplyCallback<platform::Json> done);
};

}  // namespace nvx
