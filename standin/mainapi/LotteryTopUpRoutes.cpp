/*
 * Stores a lottery order as a bill and judges that bill's inquiry and commit. The rules for both
 * are wrapped: each wrapper handles lottery bills and hands other bills to the rule it found. The
 * commit reaches its bill through the inquiry that BillsState holds under srcsid. Earlier rules
 * must therefore be registered before addLotteryTopUpRoutes runs, and one assigned later to the
 * same key would replace the wrapper.
 */
#include "standin/mainapi/LotteryTopUpRoutes.h"

#include "standin/mainapi/BillsRoutes.h"
#include "standin/mainapi/BusidRules.h"

namespace standin {

namespace {

using platform::Json;
using Call = MainApiStandin::RouteContext;

constexpr std::string_view kTopUpNoSuchBill = "3001";
constexpr std::string_view kBillPaid = "3003";
constexpr const char* kInquiry = "M50005";
constexpr const char* kCommit = "M20013";

// Signs, spaces and exponents fail, so "1e4" is no amount.
bool digits(const std::string& text, size_t maxLength) {
  return !text.empty() && text.size() <= maxLength && text.find_first_not_of("0123456789") == std::string::npos;
}

const LotteryTopUpState::Bill* lotteryBill(Call& call, std::string_view billno) {
  auto& bills = call.feature<LotteryTopUpState>().bills;
  auto it = bills.find(billno);
  return it == bills.end() ? nullptr : &it->second;
}

}  // namespace

HttpStandin::Reply createLotteryBill(Call& call) {
  LotteryTopUpState::Bill bill;
  bill.merId = call.fieldOr("merId");
  bill.orderId = call.fieldOr("orderId");
  bill.amount = call.fieldOr("amount");
  bill.minCode = call.fieldOr("minCode");
  bill.randnum = call.fieldOr("randnum");
  bill.macType = call.fieldOr("macType");
  bill.mac = call.fieldOr("mac");
  bill.ver = call.fieldOr("ver");   // the first "ver": the order's; the request hook's follows
  if (bill.merId.empty() || bill.orderId.empty() || bill.mac.empty() || bill.randnum.empty() ||
      !digits(bill.macType, 3) || !digits(bill.amount, 12)) {
    return call.error(MainApiStandin::kBadRequest, "订单参数错误");
  }
  // At most twelve digits got this far, so stoll can neither throw nor overflow.
  bill.amountFen = std::stoll(bill.amount);
  if (bill.amountFen <= 0) return call.error(MainApiStandin::kBadRequest, "订单金额错误");
  auto& state = call.feature<LotteryTopUpState>();
  // The first bill is LB100001. Bills are never removed here, so numbers do not repeat.
  const std::string billno = "LB" + std::to_string(100000 + state.bills.size() + 1);
  state.bills[billno] = std::move(bill);
  return call.ok(Json::object({{"billno", billno}, {"cnSName", state.cnSName}}));
}

void addLotteryTopUpRoutes(MainApiStandin& server) {

  // The bill inquiry and commit serve the bill-number road too: a lottery bill is judged here,
  // any other bill by the rules already in place.
  auto& rules = server.feature<BusidRules>();
  // Copied before the entry is overwritten; it is empty when no rule was registered, hence the
  // test before calling it.
  BusidRules::Inquiry billInquiry = rules.inquiries[kInquiry];
  rules.inquiries[kInquiry] = [billInquiry](Call& call) {
    const std::string billno = call.fieldOr("billno");
    if (const auto* bill = lotteryBill(call, billno)) {
      // An amount that cannot be read is an empty optional, which equals no number and is refused
      // too.
      if (Call::amount12(call.fieldOr("amount")) != bill->amountFen) {
        return call.error(MainApiStandin::kBadRequest, "金额与订单不符");
      }
      if (isBillCommitted(call, billno, kCommit)) return call.error(kBillPaid, "账单已支付");
    }
    // A lottery bill that passed goes on to the earlier rule as well, which produces the answer.
    if (!billInquiry) return call.error(kTopUpNoSuchBill, "账单不存在");
    return billInquiry(call);
  };
  BusidRules::CommitCheck billCommit = rules.commits[kCommit];
  rules.commits[kCommit] = [billCommit](Call& call, std::optional<int64_t>& fen) -> Call::Refusal {
    const auto& inquiries = call.feature<BillsState>().inquiries;
    auto it = inquiries.find(call.fieldOr("srcsid"));
    const std::string billno = it != inquiries.end() ? it->second.billno : std::string();
    if (!lotteryBill(call, billno)) {
      if (billCommit) return billCommit(call, fen);
      return std::nullopt;
    }
    // The iterator is valid here: without an inquiry billno is empty, and no stored bill number
    // is.
    const BillsState::Inquiry& inquiry = it->second;
    if (inquiry.busid != kInquiry || call.fieldOr("billno") != billno) {
      return call.error(MainApiStandin::kBadRequest, "账单号不符");
    }
    if (isBillCommitted(call, billno, kCommit)) return call.error(kBillPaid, "账单已支付");
    if (fen && *fen != inquiry.amountFen && *fen != inquiry.priceFen) {
      return call.error(MainApiStandin::kBadRequest, "金额不符");
    }
    // A commit without an amount takes the inquiry's price, handed back to the caller through the
    // reference.
    if (!fen) fen = inquiry.priceFen;
    return std::nullopt;
  };
}

}  // namespace standin
