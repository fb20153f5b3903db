// Fuzzes what a receipt reads from the server and the business screens: the commit reply's data
// and the display data, as JSON the input spells, through the rows of every business type, and
// the marketing item's reply. Whatever arrives, each type gives its title and rows without a
// crash; a reply that is not an object gives no rows and the server-error text; every amount a
// row shows comes from whole fen and is written back as text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/TransactionInfoLabelSource.h"
#include "core/text/MoneyFormat.h"
#include "pay/MarketingEntity.h"
#include "pay/ReceiptRows.h"
#include "pay/ResultRows.h"
#include "platform/foundation/Json.h"
#include "movie/MovieReceipt.h"
#include "traffic/TrafficReceipts.h"
#include "fuzz/FuzzInput.h"

namespace {

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "receipt reply: %s\n", what);
  std::abort();
}

// Every business's traits, with the common receipt's first (it states no kind). Made once: they are
// the same for every input, and some thirty traits with their functions, made again per input,
// were most of what an input allocated.
const std::vector<nvx::PaymentTraits>& receiptKinds() {
  using nvx::ReceiptRows;
  static const std::vector<nvx::PaymentTraits> kinds = [] {
    std::vector<nvx::PaymentTraits> made(1);
    for (auto kind : {ReceiptRows::balanceInquiry, ReceiptRows::creditCardRepayment, ReceiptRows::billNumberPayment,
                      ReceiptRows::alipayPayment, ReceiptRows::gameCard, ReceiptRows::donation,
                      ReceiptRows::mobileRecharge, ReceiptRows::tenpayRecharge, ReceiptRows::accountRecharge,
                      ReceiptRows::alipayCode, ReceiptRows::transfer, ReceiptRows::collection, ReceiptRows::utilityBill,
                      ReceiptRows::loanRepayment, ReceiptRows::lotteryAccountTopUp, ReceiptRows::insurance,
                      nvx::MovieReceipt::ticket, nvx::TrafficReceipts::fine, nvx::TrafficReceipts::fineOrder,
                      ReceiptRows::mallOrderPaid, ReceiptRows::mallCashOnDelivery, ReceiptRows::mallTextedBill,
                      ReceiptRows::memberPoints, ReceiptRows::walletRecharge, ReceiptRows::collectionIntoOwnCard,
                      ReceiptRows::payeeTransfer, ReceiptRows::scannedPayee, ReceiptRows::scannedBill,
                      ReceiptRows::remittance}) {
      kind(made.emplace_back());
    }
    for (auto kind : {ReceiptRows::billInstalment, ReceiptRows::instalmentRepayment}) {
      kind(made.emplace_back(), std::string("4367****1111"));
    }
    return made;
  }();
  return kinds;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The input is the reply's data, then after the first zero byte the display data.
  // Each part in an exact block of its own, so that a read past the first is caught.
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const size_t split = bytes.find('\0');
  const nvx::fuzz::ExactBytes replyText(bytes.substr(0, split));
  const nvx::fuzz::ExactBytes formText(split == std::string_view::npos ? std::string_view() : bytes.substr(split + 1));
  const platform::Json reply = platform::json::parse(replyText).value_or(platform::Json());
  const platform::Json form = platform::json::parse(formText).value_or(platform::Json());

  using nvx::ReceiptRows;
  for (const nvx::PaymentTraits& traits : receiptKinds()) {
    nvx::ReceiptContent content =
        traits.receipt ? traits.receipt(form, reply) : ReceiptRows::commonReceipt(form, reply);
    nvx::ReceiptContent failure = traits.failReceipt ? traits.failReceipt(form) : ReceiptRows::commonFailure(form);
    check(!content.title.empty(), "a receipt without a title");
    if (!form.is_object()) check(failure.rows.empty(), "failure rows from display data that is not an object");
    if (!reply.is_object()) {
      check(content.rows.empty(), "rows from a reply that is not an object");
      check(content.successText == nvx::ReceiptRows::kServerError, "no server-error text for a bad reply");
    }
    for (const auto& row : content.rows) {
      check(row != nullptr, "an empty row");
      if (row->isNumber()) check(!nvx::ResultRows::moneyText(row->amount()).empty(), "an amount without text");
    }
  }
  if (reply.is_object()) {
    for (const char* key : {"fee", "price", "amount"}) {
      const std::optional<int64_t> fen = nvx::ReceiptRows::replyAmountFen(reply, key);
      check(!fen || (*fen >= -nvx::text::kMaxShownFen && *fen <= nvx::text::kMaxShownFen), "a reply amount beyond any");
    }
  }
  nvx::MarketingEntity item = nvx::MarketingEntity::initWithJson(reply);
  (void)item.openableKind();
  (void)item.description();
  return 0;
}
