/*
 * Builds the requests for fees, banks, bills and commits, and does the fee arithmetic that the
 * forms show. The request builders are separate from the query methods, which send what they build
 * and hand the reply to a reader of TransferOperations. A receipt goes from queryReceipt to a
 * bill, and commitRequest then takes its session id, order id and fee from that bill. Amounts
 * arrive as yuan text and are turned into whole fen before any calculation.
 */
#include "collect/OwnCardOperations.h"

#include "collect/CollectIdentityShapes.h"
#include "core/session/User.h"
#include "core/text/UrlEscaping.h"
#include "pay/PayMoney.h"

namespace nvx {

using platform::Json;

MainApiRequest OwnCardOperations::feeRulesRequest(const std::string& type) {
  auto request = MainApiRequest::get("getFee/0", Identity::Plain).expiryOnSender();
  request.query("type", type).spinner();
  return request;
}

void OwnCardOperations::queryFeeRules(const std::string& type, ReplyCallback<std::vector<CheckRule>> done) {
  feeRulesRequest(type).call<std::vector<CheckRule>>(TransferOperations::readFeeRules, std::move(done));
}

MainApiRequest OwnCardOperations::banksRequest(const std::string& busid) {
  auto request = MainApiRequest::get("getBankListForPay", Identity::Plain).expiryOnSender();
  request.query("busid", busid).spinner();
  return request;
}

void OwnCardOperations::queryBanks(const std::string& busid, ReplyCallback<std::vector<BankInfos>> done) {
  banksRequest(busid).call<std::vector<BankInfos>>(TransferOperations::readBanks, std::move(done));
}

// The result points into the caller's list and is valid only while that list lives unchanged. An
// empty code is turned away first, as it would otherwise match a bank whose code is an empty text.
const BankInfos* OwnCardOperations::bankWithCode(const std::vector<BankInfos>& banks, std::string_view bankCode) {
  if (bankCode.empty()) return nullptr;
  for (const auto& bank : banks) {
    if (bank.bankCode() == bankCode) return &bank;
  }
  return nullptr;
}

// An amount that cannot be read becomes 0 fen here, so the caller has to check it beforehand.
MainApiRequest OwnCardOperations::inquiryRequest(const Receipt& receipt) {
  // The transfer bill's fields in their order, under the receipt's business id.
  return TransferOperations::remitInquiryRequest(
      TransferOrder{.billno = receipt.billno,
                    .amountFen = transfer_money::signedFenOfYuan(receipt.amountYuan).value_or(0),
                    .bankName = receipt.bankName,
                    .bankCode = receipt.bankCode,
                    .payeeName = receipt.holder,
                    .tranType = receipt.tranType,
                    .remark = receipt.remark,
                    .inquiryBusid = kInquiryBusid});
}

void OwnCardOperations::queryReceipt(const Receipt& receipt, ReplyCallback<RemitBill> done) {
  inquiryRequest(receipt).expiryOnSender().call<RemitBill>(TransferOperations::readBill, std::move(done));
}

// The fee is the one the bill states, not the one the form computed; 200 fen is sent as "2.00".
// The amount is passed on exactly as given.
MainApiRequest OwnCardOperations::commitRequest(const RemitBill& bill, const std::string& amountYuan, CommitKind kind) {
  auto request = MainApiRequest::postForm("commitRemitTransaction", IdentityShape::billCommit());
  const std::string fee = PayMoney::yuanFromFen(bill.feeFen);
  const std::string orderId = platform::json::text(bill.dic, "orderId").value_or("");
  request.busid(kCommitBusid)
      .field("billno", bill.data.billno().value_or(""))
      .field("srcsid", bill.sid)
      .field("amount", amountYuan);
  request.field("savMark", kind == CommitKind::NewCard ? "8" : "1");
  if (kind == CommitKind::SavedCard) {
    request.field("orderId", orderId).field("fee", fee);
  } else {
    request.field("fee", fee).field("orderId", orderId);
  }
  request.timeout(TransferOperations::kTimeout).keepAlive(false);
  return request;
}

// Only composes the address; nothing is sent. The login name appears twice, in the path and as
// "mo".
std::string OwnCardOperations::cardPictureAddress(const GetUserCardRecordEntity& card) {
  const std::string loginName = User::currentUser().loginName();
  auto request = MainApiRequest::get("towcode/" + text::encodeURLString(loginName), CollectIdentityShapes::vercodeUidAfterFields());
  // The null pointer marks "bid", whose value is the fixed business id. The other entries point to
  // strings of the card and to the local login name, which outlive the loop.
  const std::pair<const char*, const std::string*> parameters[] = {
      {"bid", nullptr},          {"un", &card.accountName}, {"mo", &loginName},
      {"cn", &card.cardNo},      {"ba", &card.bankName},    {"bc", &card.bankFullNameCode},
  };
  for (const auto& [name, value] : parameters) {
    const std::string text = value ? *value : std::string(kInquiryBusid);
    if (!text.empty()) request.query(name, text);
  }
  return request.url();
}

// Removes only the ASCII space; tabs and the full-width space stay. Going byte by byte is sound
// for UTF-8, where no byte of a longer character equals a space.
std::string OwnCardOperations::withoutBlanks(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != ' ') out.push_back(c);
  }
  return out;
}

// Works on integers scaled by the rate's decimals, so no binary fraction can shift a fen. For
// 1234.55 yuan at 0.0015, 123455 * 15 = 1851825 at scale 10000, and adding 9999 before the
// division gives 186 fen. The amount must not be negative; feeLabel ensures this.
int64_t OwnCardOperations::feeFenRoundedUp(const CheckRule& rule, int64_t amountFen) {
  __int128 scale = 1;
  for (int i = 0; i < rule.rate().scale; ++i) scale *= 10;
  // The product is taken in 128 bits because a large amount times the rate's units could overflow
  // 64.
  const __int128 exact = static_cast<__int128>(amountFen) * rule.rate().units;  // fen x 10^scale
  // The bounds are compared at the same scale, before any rounding, so a fee exactly on a bound
  // returns that bound.
  if (exact <= rule.minFeeFen() * scale) return rule.minFeeFen();
  if (exact >= rule.maxFeeFen() * scale) return rule.maxFeeFen();
  return static_cast<int64_t>((exact + scale - 1) / scale);
}

std::optional<std::string> OwnCardOperations::feeLabel(std::string_view amountYuan, const CheckRule* rule, bool roundUp) {
  if (!rule) return std::nullopt;
  const int64_t amountFen = transfer_money::signedFenOfYuan(amountYuan).value_or(0);
  // Returns before the rule is applied, since its minimum would otherwise show a fee for no
  // amount. Empty or unreadable text counts as 0 and gives "0.00".
  if (amountFen <= 0) return PayMoney::yuanFromFen(amountFen);
  return PayMoney::yuanFromFen(roundUp ? feeFenRoundedUp(*rule, amountFen) : rule->feeFen(amountFen));
}

// Reads back the texts the user saw instead of computing the fee again, so the confirmed charge is
// the displayed one. A text that cannot be read counts as 0.
ConfirmedCharge OwnCardOperations::shownCharge(std::string_view amountYuan, std::string_view feeYuan) {
  return {.amountFen = transfer_money::signedFenOfYuan(amountYuan).value_or(0),
          .feeFen = transfer_money::signedFenOfYuan(feeYuan).value_or(0)};
}

}  // namespace nvx
