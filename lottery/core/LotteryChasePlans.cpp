/*
 * Turns the bytes of four kinds of lottery reply into plain structs. Each read checks the status
 * first and then takes the fields strictly in wire order, because every call on the reply moves it
 * forward; fields that are not kept are still read to reach the next one. The loops and the
 * closing checks ask ok() instead of testing each field, so a reply that ends early gives an error
 * and not a half-filled struct.
 */
#include "lottery/core/LotteryChasePlans.h"

#include "core/text/TextNumber.h"
#include "lottery/core/LotteryReply.h"

namespace nvx::lottery {

namespace {

// A missing value becomes the empty text here, so only ok() tells a cut reply from a field that
// was sent empty.
std::string chaseText(LotteryReply& reply) { return reply.s1().value_or(""); }
std::string chaseLongText(LotteryReply& reply) { return reply.s4().value_or(""); }

platform::Status chaseReadError(const char* what, const LotteryReply& reply) {
  return platform::Status::error(std::string(what) + ": " + reply.error());
}

}  // namespace

platform::Result<LotteryChasePlansPage> LotteryChasePlansPage::read(std::string_view bytes) {
  LotteryReply reply(bytes);
  if (reply.isEmpty() || !reply.status()) return platform::Status::error("chase plans: no status");
  if (reply.status() == LotteryReply::kRefused) return platform::Status::error("chase plans: refused");
  LotteryChasePlansPage out;
  reply.s1();
  out.allPage = reply.u16();
  reply.u16();
  // The count is one byte, so a page holds at most 255 rows.
  const int count = reply.u8();
  for (int i = 0; i < count && reply.ok(); ++i) {
    LotteryChasePlanRow row;
    row.lotteryId = chaseText(reply);
    row.createTime = chaseText(reply);
    row.catchedNumber = chaseText(reply);
    row.totalPeriod = chaseText(reply);
    row.catchedMoney = chaseText(reply);
    row.totalMoney = chaseText(reply);
    row.state = chaseText(reply);
    row.programId = chaseText(reply);
    reply.s4();
    // A row cut by the end of the reply is dropped. With a count of 3 and two whole rows, the
    // third pass fails, the loop stops and the check below turns the page into an error.
    if (reply.ok()) out.rows.push_back(std::move(row));
  }
  if (!reply.ok()) return chaseReadError("chase plans", reply);
  return out;
}

platform::Result<LotteryChasePlan> LotteryChasePlan::read(std::string_view bytes) {
  LotteryReply reply(bytes);
  if (reply.isEmpty() || !reply.status()) return platform::Status::error("chase plan: no status");
  LotteryChasePlan out;
  out.status = *reply.status();
  if (out.status == LotteryReply::kRefused) return platform::Status::error("chase plan: refused");
  // This is a success with only the status set, as for 2999, so callers must check answered()
  // before they use a field.
  if (!out.answered()) return out;
  reply.s1();
  out.lotteryId = chaseText(reply);
  out.programId = chaseText(reply);
  out.playName = chaseText(reply);
  out.playCode = chaseText(reply);
  out.betTime = chaseText(reply);
  out.initiator = chaseText(reply);
  // An unkept text between the initiator and the amount. Without this read every later field would
  // take its neighbour's value.
  reply.s1();
  out.amount = chaseText(reply);
  out.betCount = chaseText(reply);
  out.multiple = chaseText(reply);
  out.chaseState = chaseText(reply);
  out.afterTaxPrize = chaseText(reply);
  out.initiatorWinnings = chaseText(reply);
  out.initiatorWins = chaseText(reply);
  out.content = chaseLongText(reply);
  out.issueCount = chaseText(reply);
  reply.s4();
  // Each record takes at least eleven bytes, so a count the reply cannot hold fails at its end.
  const int32_t count = text::intValue(out.issueCount);
  // The count is the server's own text, so ok() has to bound the loop too: "99999999999" with one
  // record stops when the bytes run out. Zero or a negative count runs no pass.
  for (int32_t i = 0; i < count && reply.ok(); ++i) {
    LotteryChaseIssue issue;
    issue.programId = chaseText(reply);
    issue.period = chaseText(reply);
    issue.drawNumbers = chaseText(reply);
    issue.prize = chaseText(reply);
    issue.saleState = chaseText(reply);
    issue.orderState = chaseText(reply);
    issue.dispatchState = chaseText(reply);
    reply.s4();
    if (reply.ok()) out.issues.push_back(std::move(issue));
  }
  if (!reply.ok()) return chaseReadError("chase plan", reply);
  return out;
}

platform::Result<LotteryChaseCancel> LotteryChaseCancel::read(std::string_view bytes) {
  LotteryReply reply(bytes);
  if (reply.isEmpty() || !reply.status()) return platform::Status::error("chase cancel: no status");
  LotteryChaseCancel out;
  out.status = *reply.status();
  if (out.status == LotteryReply::kRefused) return platform::Status::error("chase cancel: refused");
  if (!out.answered()) return out;
  reply.s1();
  auto result = reply.s1();
  // Checked before the result is unwrapped, so a cut reply is an error, while a result that is
  // whole but unreadable becomes empty and counts as not cancelled.
  if (!reply.ok()) return chaseReadError("chase cancel", reply);
  out.result = result.value_or("");
  return out;
}

platform::Result<LotteryAnnouncements> LotteryAnnouncements::read(std::string_view bytes) {
  LotteryReply reply(bytes);
  // A reply without a status compares unequal as well, so this one test covers it along with 3000
  // and other codes.
  if (reply.status() != kStatus) return platform::Status::error("announcements: not answered");
  LotteryAnnouncements out;
  reply.s1();
  const int count = reply.u8();
  for (int i = 0; i < count && reply.ok(); ++i) {
    LotteryAnnouncement item;
    item.title = chaseText(reply);
    item.time = chaseText(reply);
    item.text = chaseLongText(reply);
    item.link = chaseLongText(reply);
    if (reply.ok()) out.items.push_back(std::move(item));
  }
  if (!reply.ok()) return chaseReadError("announcements", reply);
  return out;
}

}  // namespace nvx::lottery
