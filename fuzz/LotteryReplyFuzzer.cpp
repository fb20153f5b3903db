// Fuzzes the lottery reply reader over any bytes: every reader of a lottery message (the login
// reply, the top-up order, the hall's games and notices, the draws, the records, the statement,
// the chase plans, the announcements, the account's results and the withdrawal) as the screens
// read them, the whole yuan of an amount text, and a walk of fields chosen by the input itself. No read may leave the
// reply (the sanitizers catch it), the cursor never passes the end, and once a read has failed
// every later read gives nothing and the cursor stays where it was.
//
// Input: byte 0 gives the number n (0-15) of walk steps; the next n bytes choose each step's
// field kind; the rest is the reply, which the login and top-up readers see too.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "lottery/core/LotteryChasePlans.h"
#include "lottery/core/LotteryReply.h"
#include "lottery/core/LotteryWithdrawal.h"
#include "lottery/core/TopUpOrder.h"
#include "fuzz/FuzzInput.h"

namespace {

using nvx::lottery::LotteryLoginReply;
using nvx::lottery::LotteryReply;
using nvx::lottery::TopUpOrder;

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "lottery_reply_fuzzer: %s\n", what.c_str());
  std::abort();
}

// One read of the kind chosen by step; whether it gave something.
bool readOne(LotteryReply& r, unsigned char step) {
  switch (step % 8) {
    case 0: return r.u8() != 0;
    case 1: return r.u16() != 0;
    case 2: return r.u32() != 0;
    case 3: return r.s1().has_value();
    case 4: return r.s2().has_value();
    case 5: return r.s4().has_value();
    case 6: return r.x1().has_value();
    default: r.skip(step / 8); return false;
  }
}

void walk(std::string_view script, std::string_view bytes) {
  LotteryReply r(bytes);
  if (r.isEmpty() != bytes.empty()) fail("emptiness");
  if (r.status().has_value() != (bytes.size() >= 2)) fail("status of a reply of " + std::to_string(bytes.size()));
  for (unsigned char step : script) {
    const bool wasOk = r.ok();
    const size_t before = r.offset();
    const bool gave = readOne(r, step);
    if (r.offset() > bytes.size()) fail("the cursor passed the end");
    if (r.offset() < before) fail("the cursor moved back");
    if (!wasOk && (gave || r.offset() != before)) fail("a read after a failure gave something");
    if (!r.ok() && r.error().empty()) fail("a failure without an error");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t steps = std::min<size_t>(data[0] % 16, size - 1);
  const std::string script(reinterpret_cast<const char*>(data) + 1, steps);
  // The reply in an exact block of its own (after the script's bytes), so that a read past it is caught.
  const nvx::fuzz::ExactBytes input(data + 1 + steps, size - 1 - steps);
  const std::string_view reply = input;
  walk(script, reply);

  auto login = LotteryLoginReply::read(reply);
  if (login && login->accepted() && login->refused()) fail("a refused login accepted");
  if (reply.empty() && login) fail("an empty login reply read");

  // A reader never makes up more entries than the reply has bytes for.
  auto hall = nvx::lottery::LotteryHallData::read(reply);
  if (hall && hall->games.size() * 4 + hall->notices.size() * 2 + 5 > reply.size()) fail("hall entries beyond the reply");
  // A stored row changes at most the period and the end of a closed high-frequency game.
  for (const auto& game : hall ? hall->games : std::vector<nvx::lottery::LotteryHallGame>{}) {
    const auto stored = nvx::lottery::LotteryHallData::storedRow(game);
    if (stored.lotteryId != game.lotteryId || stored.remainingTime != game.remainingTime) fail("a stored row changed its game");
    if (game.lotteryId != "006" && (stored.currentPeriod != game.currentPeriod || stored.endTime != game.endTime)) {
      fail("a stored row of another game changed");
    }
  }
  auto page = nvx::lottery::LotteryBetRecordsPage::read(reply);
  if (page && page->records.size() * 13 + 9 > reply.size()) fail("records beyond the reply");
  auto draws = nvx::lottery::LotteryDrawResults::read(reply);
  if (draws && draws->rows.size() * 4 + 4 > reply.size()) fail("draw rows beyond the reply");
  auto profile = nvx::lottery::LotteryProfileResult::read(reply);
  if (profile && reply.size() < 10) fail("a profile result from fewer bytes than its header");

  auto scheme = nvx::lottery::LotterySchemeDetail::read(reply);
  if (scheme && 26 + scheme->matches.size() * 17 > reply.size()) fail("a scheme or its matches beyond the reply");

  auto periods = nvx::lottery::LotteryChasePeriods::read(reply);
  if (periods && (reply.size() < 3 || periods->zhuiQiShu() < 1)) fail("chase periods from a short reply, or none");
  auto betOrder = nvx::lottery::LotteryBetOrderResult::read(reply);
  if (betOrder && reply.size() < 4) fail("a bet order's result from fewer bytes than it has");

  auto plans = nvx::lottery::LotteryChasePlansPage::read(reply);
  if (plans && plans->rows.size() * 12 + 8 > reply.size()) fail("chase plans beyond the reply");
  auto plan = nvx::lottery::LotteryChasePlan::read(reply);
  if (plan && !plan->issues.empty() && plan->issues.size() * 11 + 3 > reply.size()) fail("chase issues beyond the reply");
  if (plan && !plan->answered() && !plan->issues.empty()) fail("issues of a plan that was not answered");
  auto cancel = nvx::lottery::LotteryChaseCancel::read(reply);
  if (cancel && cancel->cancelled() && reply.size() < 8) fail("a cancel from fewer bytes than its result");
  auto announcements = nvx::lottery::LotteryAnnouncements::read(reply);
  if (announcements && announcements->items.size() * 10 + 4 > reply.size()) fail("announcements beyond the reply");

  // The account's answers: a status, a message and what follows it. None is read from fewer
  // bytes than that, a page never holds more rows than its bytes can, and a refusal is no page.
  const bool refused = reply.size() >= 2 && static_cast<unsigned char>(reply[0]) == 0x0B &&
                       static_cast<unsigned char>(reply[1]) == 0xB8;
  auto feedback = nvx::lottery::LotteryFeedbackResult::read(reply);
  if (feedback && reply.size() < 4) fail("a feedback result from fewer bytes than it has");
  auto phoneCard = nvx::lottery::LotteryPhoneCardResult::read(reply);
  if (phoneCard.isOk() != feedback.isOk() || (phoneCard && phoneCard->result != feedback->result)) {
    fail("a phone card's result read otherwise than the feedback's of the same shape");
  }
  auto gift = nvx::lottery::LotteryGiftResult::read(reply);
  if (gift && (refused || reply.size() < 4)) fail("a gift's code from a refusal or a short reply");
  if (gift && gift->given() && reply.size() < 8) fail("a gift given without its code");
  auto withdrawals = nvx::lottery::LotteryWithdrawalRecordsPage::read(reply);
  if (withdrawals && (refused || withdrawals->records.size() * 9 + 8 > reply.size())) fail("withdrawals beyond the reply");
  auto statement = nvx::lottery::LotteryStatementPage::read(reply);
  if (statement && (refused || statement->rows.size() * 8 + 9 > reply.size())) fail("statement rows beyond the reply");
  auto topUp = nvx::lottery::LotteryPayServiceTopUp::read(reply);
  if (topUp && (refused || reply.size() < 5)) fail("a top-up order from a refusal or a short reply");
  if (topUp && topUp->orderNo.size() + 5 > reply.size()) fail("an order number beyond the reply");
  for (bool withBank : {false, true}) {
    auto identity = nvx::lottery::LotteryIdentityResult::read(reply, withBank);
    if (!identity) continue;
    const size_t card = identity->bank.size() + identity->province.size() + identity->city.size() +
                        identity->card.size() + identity->branch.size();
    if (reply.size() < 4 || (!withBank && card > 0)) fail("an identity result from a short reply, or a card from a binding");
    if (withBank && card + 9 > reply.size()) fail("the bound card beyond the reply");
  }
  auto withdrawal = nvx::lottery::LotteryWithdrawalResult::read(reply);
  if (withdrawal && reply.size() < 4) fail("a withdrawal's result from fewer bytes than it has");
  if (withdrawal && nvx::lottery::withdrawalResultText(withdrawal->result).empty()) fail("a withdrawal result without a text");
  // The withdrawable amount of a login reply: whole yuan of at most 15 digits, never negative.
  auto yuan = nvx::lottery::wholeYuanOf(reply);
  if (yuan && (*yuan < 0 || *yuan > 999'999'999'999'999)) fail("whole yuan out of range");
  if (yuan && reply.find_first_not_of("0123456789.") != std::string_view::npos) fail("whole yuan of a text that is no amount");

  auto order = TopUpOrder::read(reply);
  if (order && (reply.size() < 2 || static_cast<unsigned char>(reply[0]) != 0x08 ||
                static_cast<unsigned char>(reply[1]) != 0xA5)) {
    fail("an order read from a reply that is not 2213");
  }
  return 0;
}
