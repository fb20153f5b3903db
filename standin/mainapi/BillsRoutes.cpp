/*
 * Handles bill payments in two steps: an inquiry prices the bill and is stored under a new number,
 * then a commit names that number in "srcsid" and is checked against what was stored. Two tables
 * say what each business needs, and addBillsRoutes turns their rows into rules keyed by business
 * code. The mobile recharge has no inquiry and takes its price from a denomination list.
 * BillsState holds the inquiries, lists and recharge histories that rules and routes share, while
 * PayState's commits tell whether a bill was paid.
 */
#include "standin/mainapi/BillsRoutes.h"

#include <regex>

#include "standin/mainapi/BusidRules.h"
#include "standin/mainapi/PayRoutes.h"

namespace standin {

namespace {

using platform::Json;
using Call = MainApiStandin::RouteContext;

// For a code found in no price list: a game card's at its inquiry, a recharge denomination's at
// its commit.
constexpr std::string_view kNoSuchBill = "3001";
// Given for an unknown "srcsid" and for one that belongs to another business's inquiry.
constexpr std::string_view kNoSuchInquiry = "3002";
constexpr std::string_view kPaidBefore = "3003";
// A trade of the partner's shop is paid once: its number, inquired or committed again after a
// payment the server took, is refused.
constexpr std::string_view kTradeInquiry = "M50002";
constexpr std::string_view kTradeCommit = "M20010";
constexpr std::string_view kTradePaidText = "交易已支付";

// The whole text must be eleven digits starting with 1; spaces or a country prefix fail.
bool isMobile(const std::string& text) {
  static const std::regex kMobile("^1[0-9]{10}$");
  return std::regex_match(text, kMobile);
}

// A whole yuan text of a denomination ("100") in fen.
std::optional<int64_t> yuanToFen(const std::string& yuan) {
  // Nine digits at most keep both the parse and the multiplication within 64 bits. "30" gives 3000
  // fen; an empty text, a sign or a decimal point gives nothing.
  if (yuan.empty() || yuan.size() > 9 || yuan.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return std::stoll(yuan) * 100;
}

// Values are stored as strings, numbers included, so "cardOrder" goes out as "1" and not 1.
Json entry(std::initializer_list<std::pair<const char*, std::string>> fields) {
  Json o = Json::object();
  for (const auto& [k, v] : fields) o[k] = v;
  return o;
}

// What each business's inquiry needs besides the shared checks.
struct InquiryKind {
  const char* busid;
  bool billno;      // a bill, account, project or card code
  bool mobileno;    // the number that receives a text message
  bool amount;      // the amount typed (the game card's comes from its code)
};
// A row without a typed amount must require the billno, because inquire then looks the price up by
// that code; M50007 is such a row. The rules keep references to these rows, which works because
// the table lives as long as the program.
constexpr InquiryKind kInquiries[] = {
    {"M50005", true, false, true}, {"M50002", true, false, true}, {"M50004", true, false, true},
    {"M50006", true, false, true}, {"M50003", false, true, true}, {"M50008", true, false, true},
    {"M50007", true, true, false},
};

// Which inquiry a commit answers, and whether it must ask for a text message.
struct CommitKind {
  const char* busid;
  const char* inquiry;
  const char* issms;   // nullptr: the commit carries no "issms"
  bool mobileno;
};
// The second column ties a commit to one inquiry business. The phone number is asked for
// separately from the inquiry: M20013 needs one although M50005 does not.
constexpr CommitKind kCommits[] = {
    {"M20013", "M50005", "1", true},      {"M20010", "M50002", "0", false},
    {"M20012", "M50004", nullptr, false}, {"M20014", "M50006", nullptr, false},
    {"M20011", "M50003", nullptr, true},  {"M20016", "M50008", nullptr, false},
    {"M20015", "M50007", "1", true},
};

// Checks the fields the row asks for, prices the bill and stores the result for checkCommit. A
// refused inquiry stores nothing and uses up no number.
HttpStandin::Reply inquire(Call& call, const InquiryKind& kind) {
  auto& bills = call.feature<BillsState>();
  BillsState::Inquiry inquiry;
  inquiry.busid = kind.busid;
  inquiry.billno = call.fieldOr("billno");
  inquiry.mobileno = call.fieldOr("mobileno");
  if (kind.billno && inquiry.billno.empty()) return call.error(MainApiStandin::kBadRequest, "缺少账单号");
  // The constant is a string_view, so this compares text and not pointers.
  if (kind.busid == kTradeInquiry && isBillCommitted(call, inquiry.billno, kTradeCommit)) {
    return call.error(kPaidBefore, std::string(kTradePaidText));
  }
  if (kind.mobileno && !isMobile(inquiry.mobileno)) return call.error(MainApiStandin::kBadRequest, "手机号码错误");
  if (kind.amount) {
    // Zero is refused along with text that doesn't parse, so a stored inquiry with a typed amount
    // is above zero.
    auto fen = Call::amount12(call.fieldOr("amount"));
    if (!fen || *fen <= 0) return call.error(MainApiStandin::kBadRequest, "金额错误");
    inquiry.amountFen = *fen;
  } else {
    // No amount is read from the request here; the card's code in billno decides it.
    auto fen = bills.gameCardFen(inquiry.billno);
    if (!fen) return call.error(kNoSuchBill, "点卡不存在");
    inquiry.amountFen = *fen;
  }
  // Both figures are kept because a commit may state either one. An amount of 5000 with a fee of
  // 200 is priced at 5200.
  inquiry.priceFen = inquiry.amountFen + bills.feeFen;
  // Numbers follow the size of the map, "Q1" first. They stay unique as long as entries are not
  // removed from it.
  const std::string sid = "Q" + std::to_string(bills.inquiries.size() + 1);
  Json data = Json::object();
  data["sid"] = sid;
  data["billno"] = inquiry.billno;
  // Price and fee are numbers in this answer, while the commit's reply gives them as strings.
  data["price"] = inquiry.priceFen;
  data["fee"] = bills.feeFen;
  data["isfee"] = bills.feeFen > 0 ? "1" : "0";
  data["content"] = bills.content;
  if (std::string_view(kind.busid) == "M50004" && !bills.tenpayHolder.empty()) data["username"] = bills.tenpayHolder;
  // The move comes last because the answer above still reads from the inquiry.
  bills.inquiries[sid] = std::move(inquiry);
  return call.ok(std::move(data));
}

// Returns nullopt to let the payment go on, or the refusal to send. fen is also an output: when
// the request gave no amount, it leaves here holding the price.
Call::Refusal checkCommit(Call& call, std::optional<int64_t>& fen, const CommitKind& kind) {
  auto& bills = call.feature<BillsState>();
  auto it = bills.inquiries.find(call.fieldOr("srcsid"));
  // With requireInquiry off, an unknown number passes with no further checks and fen as it came. A
  // known number is still checked in full.
  if (it == bills.inquiries.end() && !bills.requireInquiry) return std::nullopt;
  if (it == bills.inquiries.end() || it->second.busid != kind.inquiry) {
    return call.error(kNoSuchInquiry, "查询流水号不存在");
  }
  const BillsState::Inquiry& inquiry = it->second;
  // An inquiry without a billno stored an empty text, so its commit must leave the field out or
  // empty too.
  if (call.fieldOr("billno") != inquiry.billno) return call.error(MainApiStandin::kBadRequest, "账单号不符");
  // One trade may have been inquired twice, as Q1 and Q2. Once Q1 is paid, a commit of Q2 is
  // caught here through the shared billno; the check after it goes by the inquiry's own number.
  if (kind.busid == kTradeCommit && isBillCommitted(call, inquiry.billno, kTradeCommit)) {
    return call.error(kPaidBefore, std::string(kTradePaidText));
  }
  if (isInquiryPaid(call, it->first)) return call.error(kPaidBefore, std::string(kTradePaidText));
  // The card pays what the inquiry priced; the amount typed is what the business receives.
  if (fen && *fen != inquiry.amountFen && *fen != inquiry.priceFen) {
    return call.error(MainApiStandin::kBadRequest, "金额不符");
  }
  // With an amount of 5000 and a fee of 200, a commit may state 5000 or 5200, and one stating
  // nothing is set to 5200.
  if (!fen) fen = inquiry.priceFen;
  // A null flag in the row skips the comparison, so those businesses accept whatever the field
  // holds.
  if (kind.issms && call.fieldOr("issms") != kind.issms) return call.error(MainApiStandin::kBadRequest, "短信标志错误");
  if (kind.mobileno && !isMobile(call.fieldOr("mobileno"))) {
    return call.error(MainApiStandin::kBadRequest, "手机号码错误");
  }
  return std::nullopt;
}

// The mobile recharge: no inquiry; the denomination's code names what is charged.
Call::Refusal checkMobileRecharge(Call& call, std::optional<int64_t>& fen) {
  // The number is sent twice and both copies must agree, which catches a slip in typing.
  const std::string number = call.fieldOr("mobileno");
  if (!isMobile(number) || call.fieldOr("mobileno2") != number) {
    return call.error(MainApiStandin::kBadRequest, "手机号码错误");
  }
  auto value = call.feature<BillsState>().rechargeFen(call.fieldOr("chgtype"));
  if (!value) return call.error(kNoSuchBill, "充值面额不存在");
  if (fen && *fen != *value) return call.error(MainApiStandin::kBadRequest, "金额不符");
  // Set from the list even when the request gave no amount. "CZ30" makes it 3000 fen, with no fee
  // added.
  fen = *value;
  return std::nullopt;
}

// A recharge the server took: its number joins the user's history (a refused one recharged nothing).
void mobileRecharged(Call& call, Json&) {
  // "mobileno" is the number recharged, while "mobile" is the user whose history it joins.
  const std::string number = call.fieldOr("mobileno");
  auto& used = call.feature<BillsState>().usedNumbers[call.fieldOr("mobile")];
  bool known = false;
  // A number already in the history is not added again, so the mark the user gave it survives
  // another recharge.
  for (const auto& u : used) known = known || u.mobileNo == number;
  if (!known) used.push_back({number, ""});
}

// The key is the path part after the route's name, as "N1" in "getProjectListByNGO/N1". A missing
// key is an error, but an unknown one gives an empty list.
HttpStandin::Reply listOf(Call& call, const std::map<std::string, Json, std::less<>>& lists) {
  const auto& segments = call.segments();
  if (segments.size() < 2 || segments[1].empty()) return call.error(MainApiStandin::kBadRequest, "参数错误");
  auto it = lists.find(segments[1]);
  return call.ok(it != lists.end() ? it->second : Json::array());
}

}  // namespace

// Fills the lists with starting data. "cardName" is also the price in yuan, read by yuanToFen, so
// it has to stay a plain whole number; the unit belongs in "cardDesc".
BillsState::BillsState() {
  agencies.push_back(entry({{"ngoId", "N1"}, {"ngoNm", "希望工程基金会"}}));
  agencies.push_back(entry({{"ngoId", "N2"}, {"ngoNm", "红十字会"}}));
  projects["N1"] = Json::array({entry({{"projectId", "P11"}, {"projectNm", "山区小学图书角"}}),
                                entry({{"projectId", "P12"}, {"projectNm", "乡村教师培训"}})});
  projects["N2"] = Json::array({entry({{"projectId", "P21"}, {"projectNm", "应急救灾"}})});
  int order = 0;
  for (const char* value : {"10", "20", "30", "50", "100", "200", "300"}) {
    rechargeAmounts.push_back(entry({{"cardType", "MOBILE"},
                                     {"cardName", value},
                                     {"cardDesc", std::string(value) + "元"},
                                     {"cardCode", "CZ" + std::string(value)},
                                     {"cardOrder", std::to_string(++order)}}));
  }
  gameCardTypes.push_back(entry({{"cardType", "G1"}, {"cardDesc", "征途游戏点卡"}}));
  gameCardTypes.push_back(entry({{"cardType", "G2"}, {"cardDesc", "网易一卡通"}}));
  // Codes join type and value, as "G2-30" for 3000 fen. The type in front keeps them distinct
  // across the lists, which gameCardFen needs because it searches by code alone.
  for (const auto& [type, values] : std::map<std::string, std::vector<const char*>>{{"G1", {"10", "50"}},
                                                                                   {"G2", {"15", "30", "100"}}}) {
    Json list = Json::array();
    for (const char* value : values) {
      list.push_back(entry({{"cardType", type},
                            {"cardName", value},
                            {"cardDesc", std::string(value) + "元点卡"},
                            {"cardCode", type + "-" + value},
                            {"cardOrder", "1"}}));
    }
    gameCardAmounts[type] = std::move(list);
  }
}

namespace {

// The first entry with the code decides, and a name that is not a whole number of yuan gives
// nothing, just like an unknown code. Entries that are not objects are skipped, since reading a
// field from one would throw.
std::optional<int64_t> denominationIn(const Json& list, std::string_view cardCode) {
  for (const Json& e : list) {
    if (e.is_object() && e.value("cardCode", std::string()) == cardCode) return yuanToFen(e.value("cardName", std::string()));
  }
  return std::nullopt;
}

}  // namespace

std::optional<int64_t> BillsState::rechargeFen(std::string_view cardCode) const {
  return denominationIn(rechargeAmounts, cardCode);
}

// The inquiry sends no card type, so the lists are searched in turn until one yields a price.
std::optional<int64_t> BillsState::gameCardFen(std::string_view cardCode) const {
  for (const auto& [type, list] : gameCardAmounts) {
    if (auto fen = denominationIn(list, cardCode)) return fen;
  }
  return std::nullopt;
}

// Reaches the bill through the commit's srcsid and the inquiry stored under it. Commits of other
// businesses, without a srcsid or with one not found among these inquiries are passed over.
bool isBillCommitted(Call& call, std::string_view billno, std::string_view commitBusid) {
  const auto& inquiries = call.feature<BillsState>().inquiries;
  for (const auto& commit : call.feature<PayState>().commits) {
    if (commit.busid != commitBusid || !commit.srcsid) continue;
    auto it = inquiries.find(*commit.srcsid);
    if (it != inquiries.end() && it->second.billno == billno) return true;
  }
  return false;
}

void addBillsRoutes(MainApiStandin& server) {
  auto& rules = server.feature<BusidRules>();
  for (const InquiryKind& kind : kInquiries) {
    // Capturing the row by reference is fine because it points into the static table, not at a
    // copy made by the loop.
    rules.inquiries[kind.busid] = [&kind](Call& call) { return inquire(call, kind); };
  }
  for (const CommitKind& kind : kCommits) {
    rules.commits[kind.busid] = [&kind](Call& call, std::optional<int64_t>& fen) { return checkCommit(call, fen, kind); };
    // The receipt states what was charged: the inquiry's fee and price, the figures the pay
    // screen showed.
    rules.commitReplies[kind.busid] = [](Call& call, Json& data) {
      auto& bills = call.feature<BillsState>();
      auto it = bills.inquiries.find(call.fieldOr("srcsid"));
      // Reached when requireInquiry is off and the number is unknown; the reply then keeps the
      // figures it already has.
      if (it == bills.inquiries.end()) return;
      // The fee is worked out from the stored inquiry, so changing feeFen between inquiry and
      // commit doesn't alter the receipt.
      data["fee"] = std::to_string(it->second.priceFen - it->second.amountFen);
      data["price"] = std::to_string(it->second.priceFen);
    };
  }
  rules.commits["M20020"] = checkMobileRecharge;
  // Puts the number into the history from the reply step, which follows an accepted commit, rather
  // than from the check, which may still refuse.
  rules.commitReplies["M20020"] = mobileRecharged;

  server.addRoute("getNGOList", [](Call& call) { return call.ok(call.feature<BillsState>().agencies); });
  server.addRoute("getProjectListByNGO/", [](Call& call) { return listOf(call, call.feature<BillsState>().projects); });
  server.addRoute("getRechargeAmount", [](Call& call) { return call.ok(call.feature<BillsState>().rechargeAmounts); });
  server.addRoute("getGameCardType", [](Call& call) { return call.ok(call.feature<BillsState>().gameCardTypes); });
  server.addRoute("getGameCardAmountByCard/",
                  [](Call& call) { return listOf(call, call.feature<BillsState>().gameCardAmounts); });

  server.addRoute("getRechargeMobile", [](Call& call) {
    const std::string mobile = call.fieldOr("mobile");
    // Refused before the lookup below, which would otherwise create a history under an empty user.
    if (mobile.empty()) return call.error(MainApiStandin::kBadRequest, "参数错误");
    Json list = Json::array();
    for (const auto& u : call.feature<BillsState>().usedNumbers[mobile]) {
      list.push_back(entry({{"mobileNo", u.mobileNo}, {"mobileMark", u.mobileMark}}));
    }
    return call.ok(std::move(list));
  });
  // Makes both history handlers from one search; the flag picks between erasing the entry and
  // replacing its mark.
  auto change = [](bool remove) {
    return [remove](Call& call) {
      auto& used = call.feature<BillsState>().usedNumbers[call.fieldOr("mobile")];
      const std::string number = call.fieldOr("mobileNo");
      for (auto it = used.begin(); it != used.end(); ++it) {
        if (it->mobileNo != number) continue;
        if (remove) {
          // Erasing invalidates the iterator, so the handler returns right after the change
          // instead of going on with the loop. This relies on mobileRecharged keeping a number at
          // most once per user.
          used.erase(it);
        } else {
          it->mobileMark = call.fieldOr("mobileMark");
        }
        return call.ok();
      }
      return call.error(MainApiStandin::kNotFound, "号码不存在");
    };
  };
  server.addRoute("updateRechargeMobileMark", change(false));
  server.addRoute("deleteRechargeMobileHis", change(true));
}

}  // namespace standin
