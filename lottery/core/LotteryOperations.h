// The lottery server's operations: a static function per message. Each builds its request with
// the codec (LotteryRequest), posts it through a new connection stub and reads the reply with its
// bounded reader into one Reply<T>, handed to the move-only callback on the main loop:
//
//   Ok              the reply read as the message says
//   Refused         the status 3000: code() "3000", text() "请求被拒绝"
//   NotSent         no connection was made, or the request could not be built ("连接超时");
//                   wasCancelled() after cancel(): nobody waits for it
//   OutcomeUnknown  the request went out and no reply can be judged: an empty reply, a non-2xx
//                   status, a dropped connection, a reply that ends before its fields ("连接超时")
//
// Each returns the stub: a screen keeps it and cancels it when it goes, so that a reply that
// arrives later reaches nobody (the callback then runs once with a cancelled NotSent).
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <vector>

#include "lottery/core/LandInfo.h"
#include "lottery/core/LotteryCatalogue.h"
#include "lottery/core/LotteryChasePlans.h"
#include "lottery/core/LotteryReply.h"
#include "lottery/core/LotteryServerConfig.h"
#include "lottery/core/LotteryWithdrawal.h"
#include "lottery/core/MStubBase.h"
#include "net/Reply.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpRequest.h"

namespace nvx::lottery {

// Reads a reply whose status is not 3000 into a message's data, or says why it cannot.
template <class T>
using LotteryReader = std::function<platform::Result<T>(std::string_view)>;

// A bet order (1524) as a bet list states it. The amount is whole yuan, the product of the bet
// count, the multiple, the periods and the price of a bet; chase and multiple are the picker's
// texts. The payment fields are those the multi-pay screen handed back signed, sent as one JSON
// object in their order.
struct LotteryBetOrder {
  std::string lotteryId;  // "001"
  std::string play;       // "01"
  std::string bets;       // "red#blue-type-count" parts joined by "a", the oldest first
  int64_t totalYuan = 0;
  bool stopAfterWin = false;
  std::string chase;      // "0" for none
  std::string multiple;   // "1" to "999"
  std::string period;     // the current period
  std::vector<platform::net::PostField> payment;

  // The same game, play and bets: what a second order of one intent would repeat.
  bool sameBetsAs(const LotteryBetOrder& other) const {
    return lotteryId == other.lotteryId && play == other.play && bets == other.bets;
  }
};

class LotteryOperations {
 public:
  static constexpr const char* kRefusedText = "请求被拒绝";
  static constexpr const char* kTimeoutText = "连接超时";
  static constexpr const char* kLoginRefusedText = "用户名或密码错误";

  // 1505 with the login name, the password and the host's token. A reply that ends before the
  // fields it promises is OutcomeUnknown ("连接超时"), as a connection that broke: never a refused
  // login, and nothing of it is stored.
  static std::shared_ptr<MStubBase> login(const std::string& loginName, const std::string& password,
                                          const std::string& tokenid, ReplyCallback<LotteryLoginReply> done);
  // The older interface's login (GetLandInfor): name and password POSTed as form fields over the
  // older interface's HTTPS host, never in the address. A 2xx reply is read as LandInfo (a text
  // that is not XML is a refused login); an empty or non-UTF-8 reply is "连接超时". The same
  // page answers the balance: the pick-3 bet list asks it again with the session's login.
  static std::shared_ptr<MStubBase> olderLogin(const std::string& name, const std::string& password,
                                               ReplyCallback<LandInfo> done);
  static constexpr const char* kOlderLoginPath = "/MobileInterface/GetLandInfor.ashx";
  // 1115: binds the true name and ID number as typed to the account.
  static std::shared_ptr<MStubBase> bindIdentity(const std::string& uid, const std::string& trueName,
                                                 const std::string& idNumber, ReplyCallback<LotteryIdentityResult> done);
  // 1117: asks the server to text a verification code to the number. 1118: binds the number with
  // the code the user typed. Both answer a result byte (read as 1115's, without the card).
  static std::shared_ptr<MStubBase> phoneCode(const std::string& uid, const std::string& phone,
                                              ReplyCallback<LotteryIdentityResult> done);
  static std::shared_ptr<MStubBase> bindPhone(const std::string& uid, const std::string& phone, const std::string& code,
                                              ReplyCallback<LotteryIdentityResult> done);
  // 1116: verifies the true name against the stored ID number; the reply names the bound card.
  static std::shared_ptr<MStubBase> verifyIdentity(const std::string& uid, const std::string& trueName,
                                                   const std::string& storedId, ReplyCallback<LotteryIdentityResult> done);
  // 1206: a withdrawal. Money: an unknown outcome is never a failure and is never resent.
  static std::shared_ptr<MStubBase> withdraw(const LotteryWithdrawal& withdrawal,
                                             ReplyCallback<LotteryWithdrawalResult> done);
  // 1301: the hall's games and notices. A reply of another status than 2301 is Refused with that
  // status as its code.
  static std::shared_ptr<MStubBase> hall(ReplyCallback<LotteryHallData> done);
  // 1302: the latest draw of each game (any status but 2302 is no answer: "连接超时").
  static std::shared_ptr<MStubBase> drawResults(ReplyCallback<LotteryDrawResults> done);
  // 1110: the user's profile. The name, the ID number, the phone, the address, the postcode and
  // the QQ number go enciphered; sex is 0, 1, 2, or -1 (sent as 0xFF) when none was chosen.
  struct Profile {
    std::optional<std::string> uid;
    std::string trueName, personID, phone;
    int sex = -1;
    std::string address, postcode, qq;
  };
  static std::shared_ptr<MStubBase> personalInfo(const Profile& profile, ReplyCallback<LotteryProfileResult> done);
  // 1314: one page of the user's bets (page 1 first), 15 a page.
  static std::shared_ptr<MStubBase> betRecords(const std::optional<std::string>& uid, int page,
                                               ReplyCallback<LotteryBetRecordsPage> done);

  // 1318: one scheme of the user's, by its scheme number.
  static std::shared_ptr<MStubBase> schemeDetail(const std::optional<std::string>& uid, const std::string& programId,
                                                 ReplyCallback<LotterySchemeDetail> done);
  static platform::Result<Bytes> schemeDetailRequest(const std::optional<std::string>& uid, const std::string& programId);

  // 1202: one page of the user's withdrawals (page 1 first), 15 a page.
  static std::shared_ptr<MStubBase> withdrawalRecords(const std::optional<std::string>& uid, int page,
                                                      ReplyCallback<LotteryWithdrawalRecordsPage> done);

  // 1200: one page of the account's movements of every type (page 1 first), 15 a page.
  static std::shared_ptr<MStubBase> statement(const std::optional<std::string>& uid, int page,
                                              ReplyCallback<LotteryStatementPage> done);

  // 1208: a top-up order of whole yuan through the pay service (kind 3). Money: an unknown
  // outcome is never a failure and is never resent.
  static std::shared_ptr<MStubBase> payServiceTopUp(const std::optional<std::string>& uid, const std::string& amountYuan,
                                                    ReplyCallback<LotteryPayServiceTopUp> done);

  // 1207: a phone-card top-up: the carrier, the card code, the card's number and password
  // (enciphered) and the amount ("50.00"). Money: an unknown outcome is never a failure and is
  // never resent.
  struct PhoneCardTopUp {
    std::optional<std::string> uid;
    int carrier = 3;
    int cardCode = 0;
    std::string number, password;
    std::string amount;
  };
  static std::shared_ptr<MStubBase> phoneCardTopUp(const PhoneCardTopUp& order, ReplyCallback<LotteryPhoneCardResult> done);
  static platform::Result<Bytes> phoneCardTopUpRequest(const PhoneCardTopUp& order);
  // The bytes of 1117, 1118 and 1115 as they go out.
  static platform::Result<Bytes> phoneCodeRequest(const std::string& uid, const std::string& phone);
  static platform::Result<Bytes> bindPhoneRequest(const std::string& uid, const std::string& phone,
                                                  const std::string& code);
  static platform::Result<Bytes> bindIdentityRequest(const std::string& uid, const std::string& trueName,
                                                     const std::string& idNumber);

  // 1336: how many periods of the game can be chased from its current period. A game the hall
  // has no period for asks with an empty period (the single length byte 0).
  static std::shared_ptr<MStubBase> chasePeriods(const std::string& lotteryId, const std::optional<std::string>& period,
                                                 ReplyCallback<LotteryChasePeriods> done);
  // 1524 to the order path. A reply that cannot be judged (empty, an error page, a drop after
  // sending, cut before its result) is OutcomeUnknown: the order may have been placed and the
  // money taken, so the caller shows it as unknown and never sends it again by itself. Every
  // order that went out marks the lottery account for a new login when it next shows (the
  // session's shuaxin), so that it shows the balance after the bet.
  static std::shared_ptr<MStubBase> betOrder(const LotteryBetOrder& order, ReplyCallback<LotteryBetOrderResult> done);

  // 1315: one page of the user's chase plans of every game and state (page 1 first), 15 a page.
  static std::shared_ptr<MStubBase> chasePlans(const std::optional<std::string>& uid, int page,
                                               ReplyCallback<LotteryChasePlansPage> done);
  // 1317: one chase plan by its plan number, with its issues.
  static std::shared_ptr<MStubBase> chasePlan(const std::optional<std::string>& uid, const std::string& programId,
                                              ReplyCallback<LotteryChasePlan> done);
  // 1335: cancels the one issue of a chase plan that the issue's own plan number names. An
  // answer that cannot be judged says nothing of whether the issue was cancelled: the caller
  // reads the plan again rather than sending the cancel twice.
  static std::shared_ptr<MStubBase> cancelChaseIssue(const std::optional<std::string>& uid,
                                                     const std::string& issueProgramId,
                                                     ReplyCallback<LotteryChaseCancel> done);
  // 1402: the announcements of the hall's notices, named by their keys joined by "#".
  static std::shared_ptr<MStubBase> announcements(const std::string& noticeKeys, ReplyCallback<LotteryAnnouncements> done);

  // A message of a game's own (its request and reader beside the game): the body posted to the
  // code's path through a new stub, the reply judged as above and, when it is neither empty nor
  // 3000, read by read. answerStatus: when given, a readable reply of any other status is the
  // server's refusal (its code the status), not a reply that cannot be judged.
  template <class T>
  static std::shared_ptr<MStubBase> post(int code, platform::Result<Bytes> body, LotteryReader<T> read,
                                         ReplyCallback<T> done, std::optional<int> answerStatus = std::nullopt);

  // The bytes of the requests, as they go out.
  static platform::Result<Bytes> hallRequest();
  static platform::Result<Bytes> drawResultsRequest();
  static platform::Result<Bytes> personalInfoRequest(const Profile& profile);
  static platform::Result<Bytes> betRecordsRequest(const std::optional<std::string>& uid, int page);
  static platform::Result<Bytes> withdrawalRecordsRequest(const std::optional<std::string>& uid, int page);
  static platform::Result<Bytes> statementRequest(const std::optional<std::string>& uid, int page);
  static platform::Result<Bytes> payServiceTopUpRequest(const std::optional<std::string>& uid, const std::string& amountYuan);
  static platform::Result<Bytes> chasePeriodsRequest(const std::string& lotteryId,
                                                      const std::optional<std::string>& period);
  static platform::Result<Bytes> chasePlansRequest(const std::optional<std::string>& uid, int page);
  static platform::Result<Bytes> chasePlanRequest(const std::optional<std::string>& uid, const std::string& programId);
  static platform::Result<Bytes> cancelChaseIssueRequest(const std::optional<std::string>& uid,
                                                         const std::string& issueProgramId);
  static platform::Result<Bytes> announcementsRequest(const std::string& noticeKeys);
  // For the lottery user of the session, read now.
  static platform::Result<Bytes> betOrderRequest(const LotteryBetOrder& order);
};

template <class T>
std::shared_ptr<MStubBase> LotteryOperations::post(int code, platform::Result<Bytes> body, LotteryReader<T> read,
                                                   ReplyCallback<T> done, std::optional<int> answerStatus) {
  auto stub = MStubBase::create();
  if (!body) {
    platform::log::warning("LotteryOperations", "message " + std::to_string(code) + " not built: " + body.error());
    auto callback = std::make_shared<ReplyCallback<T>>(std::move(done));
    platform::dispatchMain([callback] { std::move(*callback)(Reply<T>::notSent(kTimeoutText)); });
    return stub;
  }
  stub->setCompletion([read = std::move(read), done = std::make_shared<ReplyCallback<T>>(std::move(done)), answerStatus](
                          StubOutcome outcome, const Bytes& bytes) mutable {
    auto judged = [&]() -> Reply<T> {
      switch (outcome) {
        case StubOutcome::Cancelled: return Reply<T>::notSent({}, true);
        case StubOutcome::NotSent: return Reply<T>::notSent(kTimeoutText);
        case StubOutcome::Finished: break;
        default: return Reply<T>::outcomeUnknown(kTimeoutText);
      }
      LotteryReply reply(bytes);
      if (reply.isEmpty()) return Reply<T>::outcomeUnknown(kTimeoutText);
      if (reply.status() == LotteryReply::kRefused) {
        return Reply<T>::refused(std::to_string(LotteryReply::kRefused), kRefusedText);
      }
      if (answerStatus && reply.status() && *reply.status() != *answerStatus) {
        return Reply<T>::refused(std::to_string(*reply.status()), kRefusedText);
      }
      auto data = read(bytes);
      if (!data) {
        platform::log::warning("LotteryOperations", data.error());
        return Reply<T>::outcomeUnknown(kTimeoutText);
      }
      return Reply<T>::ok(std::move(data.value()));
    };
    std::move(*done)(judged());
  });
  stub->requestnew(LotteryServerConfig::current().addressFor(code), body.value());
  return stub;
}

}  // namespace nvx::lottery
