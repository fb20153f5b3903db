/*
 * Turns each lottery operation into one request and one judged reply. An operation builds a sealed
 * body, whose fields the server reads by position, and gives it with a reader and the caller's
 * callback to send(), which passes them to post(). A body that could not be built travels along as
 * a failed Result, so the callback hears of it like any other unsent message. The older login
 * alone goes round this path, with a form request and its own judging of the outcome. The bet
 * order also wraps its callback, to mark the session before the caller hears the result.
 */
#include "lottery/core/LotteryOperations.h"

#include <functional>

#include "lottery/core/LotteryCatalogue.h"
#include "lottery/core/LotteryServerConfig.h"
#include "lottery/core/StaticVariable.h"
#include "core/text/UrlEscaping.h"
#include "platform/foundation/Text16.h"
#include "platform/foundation/RunLoop.h"

namespace nvx::lottery {

namespace {

// Shared by the bet, withdrawal, statement and chase plan lists, so a change here alters the page
// size of all four. It goes out through u8 and must stay within one byte.
constexpr int kBetRecordsPerPage = 15;

template <class T>
using ReplyReader = LotteryReader<T>;

// Callers name T themselves: it cannot be deduced through the std::function parameter from a
// lambda or from the address of a read function.
template <class T>
std::shared_ptr<MStubBase> send(int code, platform::Result<Bytes> body, ReplyReader<T> read, ReplyCallback<T> done,
                                std::optional<int> answerStatus = std::nullopt) {
  return LotteryOperations::post<T>(code, std::move(body), std::move(read), std::move(done), answerStatus);
}

}  // namespace

// No answerStatus is given, so apart from 3000 it is LotteryLoginReply::read that decides what a
// status means. If dengluData fails, nothing goes out and the callback gets NotSent on the main
// loop.
std::shared_ptr<MStubBase> LotteryOperations::login(const std::string& loginName, const std::string& password,
                                                    const std::string& tokenid, ReplyCallback<LotteryLoginReply> done) {
  // A reply cut short is a connection that broke, not a wrong password: it reads as no answer
  // ("连接超时") and nothing of it is kept.
  return send<LotteryLoginReply>(LotteryCatalogue::kLogin, FBEncryptorAES::dengluData(loginName, password, tokenid),
                                 &LotteryLoginReply::read, std::move(done));
}

// Does not use post(), because this reply is a text without the status that post() looks for. The
// outcomes are therefore mapped again here, in the same way. This path never gives Refused: a
// wrong password arrives as Ok, and the caller has to look for it in the LandInfo.
std::shared_ptr<MStubBase> LotteryOperations::olderLogin(const std::string& name, const std::string& password,
                                                         ReplyCallback<LandInfo> done) {
  auto stub = MStubBase::create();
  // The callback is move-only, so it is held by a shared_ptr to keep the closure copyable. The
  // completion is set before the request starts, so that even an early outcome finds it.
  stub->setCompletion([done = std::make_shared<ReplyCallback<LandInfo>>(std::move(done))](StubOutcome outcome,
                                                                                          const Bytes& bytes) mutable {
    auto reply = [&]() -> Reply<LandInfo> {
      switch (outcome) {
        case StubOutcome::Cancelled: return Reply<LandInfo>::notSent({}, true);
        case StubOutcome::NotSent: return Reply<LandInfo>::notSent(kTimeoutText);
        case StubOutcome::Finished: break;
        // Whatever is neither cancelled, unsent nor finished counts as possibly received by the
        // server, hence unknown and not NotSent.
        default: return Reply<LandInfo>::outcomeUnknown(kTimeoutText);
      }
      // Checked before parsing, so that LandInfo::read only gets non-empty, valid UTF-8. Otherwise
      // a broken reply could pass for a refused login, since a text that is not XML is read as
      // one.
      if (bytes.empty() || !platform::isValidUtf8(bytes)) return Reply<LandInfo>::outcomeUnknown(kTimeoutText);
      return Reply<LandInfo>::ok(LandInfo::read(bytes));
    };
    // The reply is judged in full first, then the callback is moved from and called, so this
    // completion can serve one outcome only.
    std::move(*done)(reply());
  });
  // Both values are escaped because a "&" or "=" inside a password would otherwise read as a
  // separator of the form.
  stub->requestForm(LotteryServerConfig::current().olderBase() + kOlderLoginPath,
                    "name=" + text::encodeURLString(name) + "&pwd=" + text::encodeURLString(password));
  return stub;
}

namespace {

// The user id and two enciphered texts: name and ID number (1115, 1116), number and code (1118).
platform::Result<Bytes> identityRequest(int code, const std::string& uid, const std::string& first,
                                        const std::string& second) {
  return LotteryRequest(code).s1(uid).x1(first).x1(second).seal();
}

// Common path of 1115, 1116 and 1118, whose requests differ only in the code and in what the two
// enciphered texts mean. The order of first and second matters: swapped texts would still build a
// well-formed request.
std::shared_ptr<MStubBase> sendIdentity(int code, const std::string& uid, const std::string& first,
                                        const std::string& second, ReplyCallback<LotteryIdentityResult> done) {
  // Only 1116's reply names the bound card. The lambda carries the flag along because
  // LotteryIdentityResult::read takes it as a second argument, which the reader's signature has no
  // room for.
  const bool withBank = code == LotteryCatalogue::kVerifyIdentity;
  return send<LotteryIdentityResult>(
      code, identityRequest(code, uid, first, second),
      [withBank](std::string_view bytes) { return LotteryIdentityResult::read(bytes, withBank); }, std::move(done));
}

}  // namespace

std::shared_ptr<MStubBase> LotteryOperations::bindIdentity(const std::string& uid, const std::string& trueName,
                                                           const std::string& idNumber,
                                                           ReplyCallback<LotteryIdentityResult> done) {
  return sendIdentity(LotteryCatalogue::kBindIdentity, uid, trueName, idNumber, std::move(done));
}

// Has a single enciphered text, so it cannot use identityRequest, which always writes two.
platform::Result<Bytes> LotteryOperations::phoneCodeRequest(const std::string& uid, const std::string& phone) {
  return LotteryRequest(LotteryCatalogue::kPhoneCode).s1(uid).x1(phone).seal();
}

// Goes through the same identityRequest as bindPhone does by way of sendIdentity, so both give the
// same fields. A change to the layout belongs in identityRequest, where it also reaches 1115 and
// 1116.
platform::Result<Bytes> LotteryOperations::bindPhoneRequest(const std::string& uid, const std::string& phone,
                                                            const std::string& code) {
  return identityRequest(LotteryCatalogue::kBindPhone, uid, phone, code);
}

platform::Result<Bytes> LotteryOperations::bindIdentityRequest(const std::string& uid, const std::string& trueName,
                                                               const std::string& idNumber) {
  return identityRequest(LotteryCatalogue::kBindIdentity, uid, trueName, idNumber);
}

std::shared_ptr<MStubBase> LotteryOperations::phoneCode(const std::string& uid, const std::string& phone,
                                                        ReplyCallback<LotteryIdentityResult> done) {
  return send<LotteryIdentityResult>(
      LotteryCatalogue::kPhoneCode, phoneCodeRequest(uid, phone),
      [](std::string_view bytes) { return LotteryIdentityResult::read(bytes, false); }, std::move(done));
}

std::shared_ptr<MStubBase> LotteryOperations::bindPhone(const std::string& uid, const std::string& phone,
                                                        const std::string& smsCode,
                                                        ReplyCallback<LotteryIdentityResult> done) {
  return sendIdentity(LotteryCatalogue::kBindPhone, uid, phone, smsCode, std::move(done));
}

std::shared_ptr<MStubBase> LotteryOperations::verifyIdentity(const std::string& uid, const std::string& trueName,
                                                             const std::string& storedId,
                                                             ReplyCallback<LotteryIdentityResult> done) {
  return sendIdentity(LotteryCatalogue::kVerifyIdentity, uid, trueName, storedId, std::move(done));
}

// The uid, the country, the bank's code and the bank's name go plain, while the card number and
// the true name go enciphered through x1. The amount is turned into text by withdrawalAmountText,
// so the format the server gets is decided there and not here.
std::shared_ptr<MStubBase> LotteryOperations::withdraw(const LotteryWithdrawal& w,
                                                       ReplyCallback<LotteryWithdrawalResult> done) {
  const int code = LotteryCatalogue::kWithdrawal;
  return send<LotteryWithdrawalResult>(code,
                                       LotteryRequest(code)
                                           .s1(w.uid)
                                           .s1("中国")
                                           .s1(w.bankCode)
                                           .s1(w.bankName)
                                           .x1(w.card)
                                           .x1(w.trueName)
                                           .s1(withdrawalAmountText(w.amountYuan))
                                           .seal(),
                                       &LotteryWithdrawalResult::read, std::move(done));
}

// "000" stands in the place of a game's id and means every game, as in the chase plan request.
platform::Result<Bytes> LotteryOperations::drawResultsRequest() {
  return LotteryRequest(LotteryCatalogue::kDrawResults).s1("000").seal();
}

std::shared_ptr<MStubBase> LotteryOperations::drawResults(ReplyCallback<LotteryDrawResults> done) {
  return send<LotteryDrawResults>(LotteryCatalogue::kDrawResults, drawResultsRequest(), &LotteryDrawResults::read,
                                  std::move(done));
}

// A missing uid goes out as an empty text and does not stop the request. Any negative sex becomes
// 0xFF: -1 is sent as 0xFF, while 0, 1 and 2 go as they are.
platform::Result<Bytes> LotteryOperations::personalInfoRequest(const Profile& p) {
  return LotteryRequest(LotteryCatalogue::kPersonalInfo)
      .s1(p.uid.value_or(""))
      .x1(p.trueName)
      .x1(p.personID)
      .x1(p.phone)
      .u8(p.sex < 0 ? 0xFF : p.sex)
      .x1(p.address)
      .x1(p.postcode)
      .x1(p.qq)
      .seal();
}

std::shared_ptr<MStubBase> LotteryOperations::personalInfo(const Profile& profile, ReplyCallback<LotteryProfileResult> done) {
  return send<LotteryProfileResult>(LotteryCatalogue::kPersonalInfo, personalInfoRequest(profile),
                                    &LotteryProfileResult::read, std::move(done));
}

platform::Result<Bytes> LotteryOperations::hallRequest() { return LotteryRequest(LotteryCatalogue::kHall).s1("000").seal(); }

// The one operation here that passes an answerStatus. With it, a readable status other than
// kStatus ends as Refused with that status as its code, before the reader runs. Without it, such a
// reply would go to LotteryHallData::read, and a failure there would show as a timeout.
std::shared_ptr<MStubBase> LotteryOperations::hall(ReplyCallback<LotteryHallData> done) {
  return send<LotteryHallData>(LotteryCatalogue::kHall, hallRequest(), &LotteryHallData::read, std::move(done),
                               LotteryHallData::kStatus);
}

// The server does the paging: the page size and the page number go out, not an offset. With 15 a
// page, page 3 asks for records 31 to 45. The page goes through u16, so it must lie between 0 and
// 65535.
platform::Result<Bytes> LotteryOperations::betRecordsRequest(const std::optional<std::string>& uid, int page) {
  return LotteryRequest(LotteryCatalogue::kBetRecords)
      .s1(uid.value_or(""))
      .s1("000")
      .u8(0xFF)
      .u8(0xFF)
      .u8(kBetRecordsPerPage)
      .u16(page)
      .s4("")
      .seal();
}

std::shared_ptr<MStubBase> LotteryOperations::betRecords(const std::optional<std::string>& uid, int page,
                                                         ReplyCallback<LotteryBetRecordsPage> done) {
  return send<LotteryBetRecordsPage>(LotteryCatalogue::kBetRecords, betRecordsRequest(uid, page),
                                     &LotteryBetRecordsPage::read, std::move(done));
}

// The closing empty s4 is a field of the message and has to be written even though it holds
// nothing, as the server reads the fields by position.
platform::Result<Bytes> LotteryOperations::schemeDetailRequest(const std::optional<std::string>& uid,
                                                               const std::string& programId) {
  return LotteryRequest(LotteryCatalogue::kSchemeDetail).s1(uid.value_or("")).s1(programId).s4("").seal();
}

std::shared_ptr<MStubBase> LotteryOperations::schemeDetail(const std::optional<std::string>& uid,
                                                           const std::string& programId,
                                                           ReplyCallback<LotterySchemeDetail> done) {
  return send<LotterySchemeDetail>(LotteryCatalogue::kSchemeDetail, schemeDetailRequest(uid, programId),
                                   &LotterySchemeDetail::read, std::move(done));
}

// Its fields are not those of betRecordsRequest: no game id, and one byte before the page size
// where that request has two. The two builders cannot be exchanged for one another.
platform::Result<Bytes> LotteryOperations::withdrawalRecordsRequest(const std::optional<std::string>& uid, int page) {
  return LotteryRequest(LotteryCatalogue::kWithdrawalRecords)
      .s1(uid.value_or(""))
      .u8(0)
      .u8(kBetRecordsPerPage)
      .u16(page)
      .seal();
}

std::shared_ptr<MStubBase> LotteryOperations::withdrawalRecords(const std::optional<std::string>& uid, int page,
                                                                ReplyCallback<LotteryWithdrawalRecordsPage> done) {
  return send<LotteryWithdrawalRecordsPage>(LotteryCatalogue::kWithdrawalRecords, withdrawalRecordsRequest(uid, page),
                                            &LotteryWithdrawalRecordsPage::read, std::move(done));
}

// The movement type is a text of three digits, as the game id is in other requests, but here "999"
// and not "000" stands for all of them.
platform::Result<Bytes> LotteryOperations::statementRequest(const std::optional<std::string>& uid, int page) {
  return LotteryRequest(LotteryCatalogue::kStatement)
      .s1(uid.value_or(""))
      .s1("999")  // every movement type
      .u8(0)
      .u8(kBetRecordsPerPage)
      .u16(page)
      .seal();
}

std::shared_ptr<MStubBase> LotteryOperations::statement(const std::optional<std::string>& uid, int page,
                                                        ReplyCallback<LotteryStatementPage> done) {
  return send<LotteryStatementPage>(LotteryCatalogue::kStatement, statementRequest(uid, page), &LotteryStatementPage::read,
                                    std::move(done));
}

// The amount goes out as the text it is given, with no check or conversion here, so the caller
// must already have it in whole yuan.
platform::Result<Bytes> LotteryOperations::payServiceTopUpRequest(const std::optional<std::string>& uid,
                                                                  const std::string& amountYuan) {
  return LotteryRequest(LotteryCatalogue::kPayServiceTopUp).s1(uid.value_or("")).u8(3).s1(amountYuan).seal();
}

std::shared_ptr<MStubBase> LotteryOperations::payServiceTopUp(const std::optional<std::string>& uid,
                                                              const std::string& amountYuan,
                                                              ReplyCallback<LotteryPayServiceTopUp> done) {
  return send<LotteryPayServiceTopUp>(LotteryCatalogue::kPayServiceTopUp, payServiceTopUpRequest(uid, amountYuan),
                                      &LotteryPayServiceTopUp::read, std::move(done));
}

// The carrier goes through u8 and the card code through u16, so they must fit one and two bytes.
// Unlike the pay service's whole yuan, the amount is a text with decimals, passed on as it stands.
platform::Result<Bytes> LotteryOperations::phoneCardTopUpRequest(const PhoneCardTopUp& order) {
  return LotteryRequest(LotteryCatalogue::kPhoneCardTopUp)
      .s1(order.uid.value_or(""))
      .u8(order.carrier)
      .u16(order.cardCode)
      .x1(order.number)
      .x1(order.password)
      .s1(order.amount)
      .seal();
}

std::shared_ptr<MStubBase> LotteryOperations::phoneCardTopUp(const PhoneCardTopUp& order,
                                                             ReplyCallback<LotteryPhoneCardResult> done) {
  return send<LotteryPhoneCardResult>(LotteryCatalogue::kPhoneCardTopUp, phoneCardTopUpRequest(order),
                                      &LotteryPhoneCardResult::read, std::move(done));
}

// An absent period and an empty one give the same bytes, so the server cannot tell them apart.
platform::Result<Bytes> LotteryOperations::chasePeriodsRequest(const std::string& lotteryId,
                                                               const std::optional<std::string>& period) {
  return LotteryRequest(LotteryCatalogue::kPeriod).s1(lotteryId).s1(period.value_or(std::string())).s4("").seal();
}

std::shared_ptr<MStubBase> LotteryOperations::chasePeriods(const std::string& lotteryId,
                                                           const std::optional<std::string>& period,
                                                           ReplyCallback<LotteryChasePeriods> done) {
  return send<LotteryChasePeriods>(LotteryCatalogue::kPeriod, chasePeriodsRequest(lotteryId, period),
                                   &LotteryChasePeriods::read, std::move(done));
}

// The total is written as plain decimal text (a totalYuan of 12 becomes "12") and stopAfterWin as
// 1 or 0, while chase and multiple pass through as texts. The order itself carries no user, so the
// session must already hold the user who is betting when this runs.
platform::Result<Bytes> LotteryOperations::betOrderRequest(const LotteryBetOrder& order) {
  platform::Json payment = platform::Json::object();
  for (const auto& field : order.payment) payment[field.key] = field.value;
  return FBEncryptorAES::makeDataWithLottery(order.lotteryId, order.play, order.bets, std::to_string(order.totalYuan),
                                             order.stopAfterWin ? 1 : 0, order.chase, order.multiple, order.period,
                                             payment);
}

// The body is built during this call, before anything is posted, so a later change to the order or
// to the session's user does not reach it.
std::shared_ptr<MStubBase> LotteryOperations::betOrder(const LotteryBetOrder& order,
                                                       ReplyCallback<LotteryBetOrderResult> done) {
  // The wrapper marks the session on Ok, Refused and OutcomeUnknown. It also does so on a
  // cancelled NotSent, because a cancel may come after the order has left and says nothing of
  // whether it arrived. Only a NotSent without a cancel leaves the mark alone.
  return send<LotteryBetOrderResult>(
      LotteryCatalogue::kBetOrder, betOrderRequest(order), &LotteryBetOrderResult::read,
      [done = std::make_shared<ReplyCallback<LotteryBetOrderResult>>(std::move(done))](
          Reply<LotteryBetOrderResult> reply) {
        // An order that went out may have moved the account's money (paid from the wallet, or
        // taken by a server whose reply was lost): the account logs in again when it next shows,
        // as after a top-up. An order that never left moved nothing.
        if (!reply.isNotSent() || reply.wasCancelled()) StaticVariable::shared().setShuaxin(true);
        // Called after the mark is set, so that a callback which goes straight to the account
        // already finds it.
        std::move(*done)(std::move(reply));
      });
}

// Here the page size and page number are not the last fields: a u32 of 0 follows them and must
// stay. Page 2 asks for plans 16 to 30.
platform::Result<Bytes> LotteryOperations::chasePlansRequest(const std::optional<std::string>& uid, int page) {
  return LotteryRequest(LotteryCatalogue::kChasePlans)
      .s1(uid.value_or(""))
      .s1("000")   // every game
      .u8(0)
      .u8(0xFF)    // every state
      .u8(kBetRecordsPerPage)
      .u16(page)
      .u32(0)
      .seal();
}

std::shared_ptr<MStubBase> LotteryOperations::chasePlans(const std::optional<std::string>& uid, int page,
                                                         ReplyCallback<LotteryChasePlansPage> done) {
  return send<LotteryChasePlansPage>(LotteryCatalogue::kChasePlans, chasePlansRequest(uid, page),
                                     &LotteryChasePlansPage::read, std::move(done));
}

// Has the same fields as schemeDetailRequest and differs only in the message code, so the code
// alone tells the server whether programId names a scheme or a chase plan.
platform::Result<Bytes> LotteryOperations::chasePlanRequest(const std::optional<std::string>& uid,
                                                            const std::string& programId) {
  return LotteryRequest(LotteryCatalogue::kChasePlan).s1(uid.value_or("")).s1(programId).s4("").seal();
}

std::shared_ptr<MStubBase> LotteryOperations::chasePlan(const std::optional<std::string>& uid,
                                                        const std::string& programId,
                                                        ReplyCallback<LotteryChasePlan> done) {
  return send<LotteryChasePlan>(LotteryCatalogue::kChasePlan, chasePlanRequest(uid, programId),
                                &LotteryChasePlan::read, std::move(done));
}

// Takes the number of a single issue, not the plan's own number that chasePlanRequest takes. Both
// are strings, so the compiler will not catch a mix-up.
platform::Result<Bytes> LotteryOperations::cancelChaseIssueRequest(const std::optional<std::string>& uid,
                                                                   const std::string& issueProgramId) {
  return LotteryRequest(LotteryCatalogue::kChaseCancel).s1(uid.value_or("")).s1(issueProgramId).seal();
}

std::shared_ptr<MStubBase> LotteryOperations::cancelChaseIssue(const std::optional<std::string>& uid,
                                                               const std::string& issueProgramId,
                                                               ReplyCallback<LotteryChaseCancel> done) {
  return send<LotteryChaseCancel>(LotteryCatalogue::kChaseCancel, cancelChaseIssueRequest(uid, issueProgramId),
                                  &LotteryChaseCancel::read, std::move(done));
}

// The caller joins the keys beforehand and they travel as one s1 text, whose length is a single
// byte, so there is room for 255 bytes in all. Keys of 8 bytes take 9 each with the "#", less one
// at the end: 28 keys make 251 bytes and fit, 29 make 260 and do not.
platform::Result<Bytes> LotteryOperations::announcementsRequest(const std::string& noticeKeys) {
  return LotteryRequest(LotteryCatalogue::kAnnouncements).s1("1").s1(noticeKeys).s4("").seal();
}

std::shared_ptr<MStubBase> LotteryOperations::announcements(const std::string& noticeKeys,
                                                            ReplyCallback<LotteryAnnouncements> done) {
  return send<LotteryAnnouncements>(LotteryCatalogue::kAnnouncements, announcementsRequest(noticeKeys),
                                    &LotteryAnnouncements::read, std::move(done));
}

}  // namespace nvx::lottery
