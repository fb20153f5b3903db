/*
 * Plays the server's side of paying into a user's own receiving card. An inquiry prices the
 * payment and stores a bill under a serial; the commit check compares the client's fields with
 * that bill and changes nothing, and the commit reply then marks it paid, keeps the card if asked
 * and records a receipt. Each receipt is also published into RecordsState, from which history and
 * account queries are answered. Bills, cards, memos and receipts draw their numbers from one
 * shared counter in OwnCardState. The handlers are hung into the tables of other features, while
 * the card's QR picture has a route of its own.
 */
#include "standin/mainapi/OwnCardRoutes.h"

#include <algorithm>

#include "platform/foundation/Clock.h"
#include "platform/media/PictureEncoder.h"
#include "standin/QrCodePicture.h"
#include "standin/mainapi/BusidRules.h"
#include "standin/mainapi/CollectRoutes.h"
#include "standin/mainapi/RecordsRoutes.h"
#include "standin/mainapi/TransferRoutes.h"
#include "standin/mainapi/WalletRoutes.h"

namespace standin {

namespace {

using platform::Json;
using Call = MainApiStandin::RouteContext;
using Reply = HttpStandin::Reply;

// Answers a commit whose bill is unknown or already paid.
constexpr std::string_view kOwnCardNoBill = "3002";

// One fee rule of the receipts: the rate in hundred-thousandths, bounds in fen; whether the bank
// settles a receipt of the mode the next day only (it stays "银行处理中" till then, a day no run of
// the stand-in lasts).
struct OwnCardRule {
  // Sent as "feeId" and expected back as the text of "tranType", so ids must stay unique: the
  // lookup takes the first match.
  int id;
  const char* name;
  // 100 stands for 0.1 %, 80 for 0.08 %; whole numbers keep the fee free of floating-point error.
  int64_t ratePer100k;
  int64_t minFen;
  int64_t maxFen;
  bool settledNextDay = false;
};
constexpr OwnCardRule kOwnCardRules[] = {
    {1, "普通到账", 100, 200, 2500}, {2, "次日到账", 80, 150, 2000, true}, {3, "实时到账", 150, 300, 5000}};
// A scanned card's payment: 0.5 %, from 2.00 to 25.00, whatever the mode.
constexpr OwnCardRule kOwnCardScanRule{0, "", 500, 200, 2500};

// A scanned card still gets one entry per arrival mode, with the mode's own id and name; just the
// money figures come from the scan rule, whose id 0 and empty name are not sent. Its rate goes out
// as 500 / 100000 = 0.005.
Json ownCardRulesJson(bool scanned) {
  Json rules = Json::array();
  for (const auto& rule : kOwnCardRules) {
    const OwnCardRule& money = scanned ? kOwnCardScanRule : rule;
    rules.push_back(Json::object({{"feeId", rule.id},
                                  {"isfixed", "0"},
                                  {"minFee", money.minFen},
                                  {"maxFee", money.maxFen},
                                  {"chargeRate", static_cast<double>(money.ratePer100k) / 100000.0},
                                  {"fixFee", "0"},
                                  {"transName", rule.name}}));
  }
  return rules;
}

// Compares as text, so "01" matches no rule. The result points into the constant table and stays
// valid; null means an unknown mode.
const OwnCardRule* ownCardRule(const std::string& tranType) {
  for (const auto& rule : kOwnCardRules) {
    if (std::to_string(rule.id) == tranType) return &rule;
  }
  return nullptr;
}

// For 12345.67 at 0.1 %: 1234567 * 100 + 50000 = 123506700, divided by 100000 gives 1235 fen,
// within 200 to 2500. For 100.00 the division gives 10 fen, which the lower bound lifts to 200.
int64_t ownCardFee(const OwnCardRule& rule, int64_t amountFen) {
  // Half up to the fen, held within the bounds.
  return std::clamp((amountFen * rule.ratePer100k + 50000) / 100000, rule.minFen, rule.maxFen);
}

Json ownCardBank(const char* name, const char* code, const char* batch, const char* payment, const char* common) {
  return Json::object({{"bankname", name}, {"bankcode", code}, {"bankimg", ""}, {"batchflag", batch},
                       {"paymentflag", payment}, {"commonflag", common}, {"bankaliasp", "0"}});
}

// The transfer bill's fields in their order ("amount" goes last, signed by the request hook).
const std::vector<std::string> kOwnCardInquiryOrder = {"uid",    "vercode",  "busid",  "termid",  "mobile",
                                                       "userToken", "billno", "bankname", "ebkcode", "qscode",
                                                       "ebkname", "blname",  "tranType", "remark"};

// Keeps the order and any repeats of the fields sent, so a swapped, doubled or additional field
// makes the comparison in receiptInquiry fail. The four names skipped here may stand anywhere in
// the form.
std::vector<std::string> ownCardSentNames(const Call& call) {
  std::vector<std::string> names;
  for (const auto& f : call.request().formFields) {
    if (f.first != "ver" && f.first != "custlev" && f.first != "mac" && f.first != "amount") names.push_back(f.first);
  }
  return names;
}

Json cardJson(const OwnCardState::Card& card) {
  return Json::object({{"cardId", card.cardId},
                       {"accountName", card.accountName},
                       {"bankName", card.bankName},
                       {"bankFullName", card.bankName},
                       {"cardNo", card.cardNo},
                       {"bankCode", card.bankCode},
                       {"bankFullNameCode", card.bankFullNameCode},
                       {"subBankFullNameCode", ""},
                       {"cardMemo", card.cardMemo}});
}

// A number shorter than four characters comes back whole; without the check size() - 4 would wrap
// round and substr would throw.
std::string tailOf(const std::string& cardNo) { return cardNo.size() >= 4 ? cardNo.substr(cardNo.size() - 4) : cardNo; }

// --- the bill and its commit -------------------------------------------------------------------

Reply receiptInquiry(Call& call) {
  // Each check returns a reply to send when it refuses and nothing when it passes. All of them run
  // before the state is touched, so a refused inquiry leaves no bill and uses up no number.
  if (auto refused = call.token()) return *refused;
  if (auto refused = call.mac(false)) return *refused;
  if (ownCardSentNames(call) != kOwnCardInquiryOrder) return call.error(MainApiStandin::kBadRequest, "字段顺序错误");
  auto fen = Call::amount12(call.fieldOr("amount"));
  if (!fen || *fen <= 0) return call.error(MainApiStandin::kBadRequest, "金额错误");
  const OwnCardRule* rule = ownCardRule(call.fieldOr("tranType"));
  if (!rule) return call.error(MainApiStandin::kBadRequest, "到账方式错误");
  if (call.fieldOr("billno").empty() || call.fieldOr("blname").empty() || call.fieldOr("qscode").empty()) {
    return call.error(MainApiStandin::kBadRequest, "收款账户错误");
  }
  auto& state = call.feature<OwnCardState>();
  // Filled by position: the values must follow the order of Bill's members. Most are strings, so a
  // reordered member would still compile and silently swap, say, holder and bank. The order number
  // is left empty until the serial is drawn.
  OwnCardState::Bill bill{call.fieldOr("billno"), call.fieldOr("bankname"), call.fieldOr("qscode"),
                          call.fieldOr("blname"), call.fieldOr("tranType"), {}, call.fieldOr("mobile"),
                          call.fieldOr("remark"), *fen, ownCardFee(*rule, *fen), false};
  const std::string serial = std::to_string(state.nextId++);
  // Zeros pad the serial to eleven digits: 7 becomes "K00000000007". The min keeps the subtraction
  // from wrapping below zero for a longer serial.
  bill.orderId = "K" + std::string(11 - std::min<size_t>(11, serial.size()), '0') + serial;
  const std::string sid = "Q" + serial;
  state.bills[sid] = bill;
  // All in fen: 100.00 in mode "1" gives amount 10000, fee "200" and price "10200".
  return call.ok(Json::object({{"sid", sid},
                               {"orderId", bill.orderId},
                               {"billno", bill.billno},
                               {"fee", std::to_string(bill.feeFen)},
                               {"price", std::to_string(bill.amountFen + bill.feeFen)}}));
}

// The commit names its bill by "srcsid", the "sid" of the inquiry's reply. The pointer leads into
// a std::map, so bills added later don't invalidate it; null means no such bill.
OwnCardState::Bill* issuedOwnCardBill(Call& call) {
  auto& bills = call.feature<OwnCardState>().bills;
  auto it = bills.find(call.fieldOr("srcsid"));
  return it == bills.end() ? nullptr : &it->second;
}

// The owner of a kept card with this number, if any.
std::optional<std::string> ownerOf(OwnCardState& state, const std::string& cardNo) {
  // Searches the cards of all users in the order of their login names; if two of them keep the
  // same number, the first login wins.
  for (const auto& [login, cards] : state.cards) {
    for (const auto& card : cards) {
      if (card.cardNo == cardNo) return login;
    }
  }
  return std::nullopt;
}

// Nothing returned means the commit may go on. The bill is looked up first because the later
// comparisons read it, and this function leaves marking it as paid to receiptCommitted.
Call::Refusal checkReceiptCommit(Call& call, std::optional<int64_t>& fen) {
  const OwnCardState::Bill* bill = issuedOwnCardBill(call);
  // A paid bill is treated like an unknown one, which is what makes a bill payable once.
  if (!bill || bill->paid) return call.error(kOwnCardNoBill, "交易不存在");
  if (call.fieldOr("billno") != bill->billno) return call.error(MainApiStandin::kBadRequest, "收款卡号不符");
  if (!fen || *fen != bill->amountFen) return call.error(MainApiStandin::kBadRequest, "金额与账单不符");
  auto fee = Call::amount12(call.fieldOr("fee"));
  // Compared with the fee stored at the inquiry, not calculated anew, so the client is held to the
  // figures it was shown.
  if (!fee || *fee != bill->feeFen) return call.error(MainApiStandin::kBadRequest, "手续费错误");
  if (call.fieldOr("orderId") != bill->orderId) return call.error(MainApiStandin::kBadRequest, "订单号错误");
  const std::string savMark = call.fieldOr("savMark");
  if (savMark != "8" && savMark != "1") return call.error(MainApiStandin::kBadRequest, "保存标志错误");
  // Mark "1" adds no card, so somebody must already keep this one; it need not be the payer.
  if (savMark == "1" && !ownerOf(call.feature<OwnCardState>(), bill->billno)) {
    return call.error(MainApiStandin::kNotFound, "收款卡不存在");
  }
  return std::nullopt;
}

// Declared ahead because receiptCommitted calls it, while its body needs receiptState, defined
// further down.
void publish(MainApiStandin& server, const OwnCardState::Receipt& r);

// The commit was taken: the bill is paid into its card, a receipt of the card's owner.
void receiptCommitted(Call& call, Json& data) {
  auto& state = call.feature<OwnCardState>();
  OwnCardState::Bill* bill = issuedOwnCardBill(call);
  if (!bill) return;
  bill->paid = true;
  const std::string savMark = call.fieldOr("savMark");
  // A card that is already kept decides who receives the money, even if another user pays;
  // otherwise the receipt goes to the payer, the "mobile" of the inquiry.
  std::string owner = ownerOf(state, bill->billno).value_or(bill->payer);
  // Asking to keep a card that someone already has adds no second copy. This has to run before the
  // loop below, which looks for the card among the owner's.
  if (savMark == "8" && !ownerOf(state, bill->billno)) {
    state.addCard(owner, bill->holder, bill->bankName, bill->billno, bill->bankCode);
  }
  OwnCardState::Receipt receipt;
  receipt.memo = "MEMO" + std::to_string(state.nextId++);
  for (auto& card : state.cards[owner]) {
    if (card.cardNo == bill->billno) {
      receipt.accountName = card.accountName;
      // The card's memo names its newest receipt: the list asks its state by it.
      card.cardMemo = receipt.memo;
    }
  }
  receipt.owner = owner;
  receipt.cardNo = bill->billno;
  receipt.bankName = bill->bankName;
  receipt.bankCode = bill->bankCode;
  receipt.remark = bill->remark;
  // The bill's serial already begins with "Q", so bill "Q7" gives "SQQ7".
  receipt.sysSeq = "SQ" + call.fieldOr("srcsid");
  receipt.payCardNo = "622202******0123";
  receipt.amountFen = bill->amountFen;
  receipt.feeFen = bill->feeFen;
  receipt.timeMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                       platform::clock().wallNow().time_since_epoch())
                       .count();
  const OwnCardRule* rule = ownCardRule(bill->tranType);
  // Either reason is enough to leave the receipt open: a test holding receipts back, or a mode
  // settled the next day, such as "2". Releasing holdReceipts later doesn't alter receipts already
  // made.
  receipt.complete = !state.holdReceipts && !(rule && rule->settledNextDay);
  state.receipts.push_back(receipt);
  // Comes after every field is set, since publish copies the values into the records as they are
  // now.
  publish(call.server(), receipt);
  state.commits.push_back({call.fieldOr("srcsid"), savMark, bill->orderId, bill->amountFen, bill->feeFen});
  data["fee"] = std::to_string(bill->feeFen);
  data["price"] = std::to_string(bill->amountFen + bill->feeFen);
}

// --- cards, states, records ---------------------------------------------------------------------

Reply receivingCards(Call& call) {
  Json list = Json::array();
  // A login without cards gets an empty list, not an error; the lookup creates its empty entry on
  // the way.
  for (const auto& card : call.feature<OwnCardState>().cards[call.fieldOr("loginName")]) list.push_back(cardJson(card));
  return call.ok(list);
}

Reply deleteReceivingCard(Call& call) {
  auto& cards = call.feature<OwnCardState>().cards[call.fieldOr("loginName")];
  // Only the owner's own cards: another user's id is simply not found.
  const auto gone = std::erase_if(cards, [&](const auto& card) { return card.cardId == call.fieldOr("cardId"); });
  if (gone == 0) return call.error(MainApiStandin::kNotFound, "银行卡不存在");
  // Just the card goes: its receipts and what was published about them stay.
  return call.ok();
}

// Amounts become yuan with two digits: 10205 fen is "102.05", the extra "0" filling in for a
// remainder below ten. The result is a snapshot, so it has to be built and stored again after the
// receipt changes.
Json receiptState(const OwnCardState::Receipt& receipt) {
  const auto yuan = [](int64_t fen) {
    return std::to_string(fen / 100) + "." + (fen % 100 < 10 ? "0" : "") + std::to_string(fen % 100);
  };
  return Json::object({{"cardNo", receipt.cardNo},
                       {"accountName", receipt.accountName},
                       {"bankName", receipt.bankName},
                       {"transState", receipt.complete ? "20" : "10"},
                       {"transMsg", receipt.complete ? "交易成功" : "银行处理中"},
                       {"remark", receipt.remark},
                       {"payMoney", yuan(receipt.amountFen + receipt.feeFen)},
                       {"payCardNo", receipt.payCardNo},
                       {"payBankName", "中国工商银行\n借记卡"},
                       {"payTime", std::to_string(receipt.timeMs)},
                       {"beforFeeMoney", yuan(receipt.amountFen)},
                       {"fee", yuan(receipt.feeFen)}});
}

// A receipt joins its owner's trade history (newest first) and the receiving accounts.
void publish(MainApiStandin& server, const OwnCardState::Receipt& r) {
  // Takes no lock of its own. The account is stored under the memo, so a later receipt with the
  // same memo replaces it, while the trade is added every time.
  auto& records = server.feature<RecordsState>();
  records.accounts[r.memo] = receiptState(r);
  auto& trades = records.trades[r.owner];
  // Put in front without comparing times: the history is newest first as long as receipts are
  // published from oldest to newest. Amounts here are in fen, "10000" where the account says
  // "100.00".
  trades.insert(trades.begin(),
                {r.timeMs, Json::object({{"dealStartDateTime", std::to_string(r.timeMs)},
                                         {"dealTypeCode", "U26"},
                                         {"dealTypeName", "收款"},
                                         {"dealAmount", std::to_string(r.amountFen)},
                                         {"handlingCharge", std::to_string(r.feeFen)},
                                         {"paymentAccount", r.payCardNo},
                                         {"collectionAccount", r.cardNo},
                                         {"collectionMobile", r.memo},
                                         {"sysSeq", r.sysSeq},
                                         {"status", r.complete ? "20" : "10"},
                                         {"collectionBankName", r.bankName},
                                         {"collectionBankCode", r.bankCode},
                                         {"collectionAccountOwnerName", r.accountName},
                                         {"remark", "收款卡" + tailOf(r.cardNo)}})});
}

// --- the QR picture -----------------------------------------------------------------------------

Reply cardPicture(Call& call) {
  const std::string cardNo = call.fieldOr("cn");
  // Holder, login and bank name are not required; they go into the code as they come.
  if (call.fieldOr("bid") != "17L" || cardNo.empty() || call.fieldOr("bc").empty()) {
    return Reply::text("<html><body>二维码参数错误</body></html>", 404);
  }
  const std::string code = receivingCardCode(call.server(), call.fieldOr("un"), call.fieldOr("mo"), cardNo,
                                             call.fieldOr("ba"), call.fieldOr("bc"));
  constexpr int kSide = 230;
  auto picture = drawQrCode(code, kSide);
  if (!picture) return Reply::text("error", 500);
  // Four bytes a pixel, all preset to 255: the loop overwrites red, green and blue with the grey
  // value and leaves the fourth, alpha, opaque.
  std::vector<uint8_t> rgba(picture->grey.size() * 4, 255);
  for (size_t i = 0; i < picture->grey.size(); ++i) rgba[i * 4] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = picture->grey[i];
  auto png = platform::media::PictureEncoder::png(picture->width, picture->height, rgba);
  if (!png.isOk()) return Reply::text("error", 500);
  Reply reply;
  reply.body = std::move(png.value());
  reply.contentType = "image/png";
  return reply;
}

}  // namespace

OwnCardState::Card& OwnCardState::addCard(const std::string& login, std::string holder, std::string bankName,
                                          std::string cardNo, std::string bankCode) {
  // Draws two numbers, the id first: with nextId at 5 the card gets "R5" and "MEMO6". The one bank
  // code serves as both codes, so it is copied, not moved.
  Card card{"R" + std::to_string(nextId++), std::move(holder), std::move(bankName), std::move(cardNo),
            bankCode, bankCode, {}};
  card.cardMemo = "MEMO" + std::to_string(nextId++);
  auto& held = cards[login];
  held.push_back(std::move(card));
  // The reference leads into the login's vector: another card added for that login, or one
  // deleted, can leave it dangling.
  return held.back();
}

void addReceipts(MainApiStandin& server, const OwnCardState::Card& card, const std::string& login, int count,
                 bool complete) {
  // Held to the end, so that the receipts, the counter and the published records change together.
  auto lock = server.lock();
  auto& state = server.feature<OwnCardState>();
  const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                          platform::clock().wallNow().time_since_epoch())
                          .count();
  // Counts down so that the oldest is published first: with count 3 the times are three, two and
  // one minute before now. A count of zero or less adds nothing.
  for (int i = count; i > 0; --i) {
    OwnCardState::Receipt r;
    // The last and newest receipt takes the card's present memo, so asking by that memo finds it;
    // the older ones get fresh memos.
    r.memo = i == 1 ? card.cardMemo : "MEMO" + std::to_string(state.nextId++);
    r.owner = login;
    r.cardNo = card.cardNo;
    r.accountName = card.accountName;
    r.bankName = card.bankName;
    r.bankCode = card.bankCode;
    r.remark = "现场收款";
    r.sysSeq = "SQ" + std::to_string(state.nextId++);
    r.payCardNo = "622202******0123";
    r.amountFen = 10000;
    r.feeFen = 200;
    r.timeMs = now - static_cast<int64_t>(i) * 60000;
    r.complete = complete;
    state.receipts.push_back(r);
    publish(server, r);
  }
}

void setReceiptComplete(MainApiStandin& server, const std::string& memo, bool complete) {
  auto lock = server.lock();
  for (auto& receipt : server.feature<OwnCardState>().receipts) {
    // Goes on after a match because a memo can be shared: addReceipts called twice for one card
    // uses its memo both times. The last match is the one left in the accounts, and an unknown
    // memo changes nothing.
    if (receipt.memo != memo) continue;
    receipt.complete = complete;
    // Replaces just the account entry; calling publish here would insert a second trade for the
    // same receipt.
    server.feature<RecordsState>().accounts[memo] = receiptState(receipt);
  }
}

std::string receivingCardCode(MainApiStandin& server, const std::string& holder, const std::string& login,
                              const std::string& cardNo, const std::string& bankName, const std::string& bankCode) {
  // The data string carries the card number, bank code and login; the holder's and bank's names go
  // only into the Json passed beside it.
  const std::string data = "bid=17L&cn=" + cardNo + "&bc=" + bankCode + "&mo=" + login;
  return makeCode(server, data,
                  Json::object({{"bid", "17L"}, {"un", holder}, {"ba", bankName}, {"cn", cardNo}, {"bc", bankCode},
                                {"mo", login}}));
}

void addOwnCardRoutes(MainApiStandin& server) {
  // The business has two ids: the client asks for its bill under "17L" and commits it under "17M",
  // so each table below needs the id of its own step.
  auto& transfer = server.feature<TransferState>();
  transfer.feeRulesByType["17L"] = ownCardRulesJson(false);
  transfer.feeRulesByType["17M"] = ownCardRulesJson(true);
  // These limits are yuan texts, unlike the fee bounds above, which are whole fen.
  transfer.busMaxAmount["17L"] = Json::array({Json::object({{"payAmount", "20000.00"}, {"minAmount", "1.00"}})});
  // Banks with all, one, two or no arrival modes (batch, payment, common).
  const Json banks = Json::array({ownCardBank("中国工商银行", "01020000", "1", "1", "1"),
                                  ownCardBank("中国建设银行", "01050000", "0", "0", "1"),
                                  ownCardBank("招商银行", "03080000", "1", "1", "0"),
                                  ownCardBank("诺维萨测试银行", "09990000", "0", "0", "0")});
  transfer.banksOfBusiness["17L_1"] = banks;
  // Picked by position, leaving out the third bank; a reordered list above would change which one
  // is missing.
  transfer.banksOfBusiness["17M_1"] = Json::array({banks[0], banks[1], banks[3]});

  auto& rules = server.feature<BusidRules>();
  rules.remitInquiries["17L"] = receiptInquiry;
  // receiptCommitted does not compare the amounts again: it relies on checkReceiptCommit having
  // passed for the same commit.
  rules.commits["17M"] = checkReceiptCommit;
  rules.commitReplies["17M"] = receiptCommitted;
  auto& wallet = server.feature<WalletState>();
  wallet.otherCardUsages["8"] = receivingCards;
  wallet.otherCardUsages["6"] = deleteReceivingCard;

  // The handler takes the login from the field "mo", not from the path.
  server.addRoute("towcode/", cardPicture);
}

}  // namespace standin
