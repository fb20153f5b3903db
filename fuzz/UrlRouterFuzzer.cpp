// Fuzzes the reading of URLs other apps open the client with: the call's key-value pairs (raw and
// percent-decoded), the partner message (escapes, Base64, JSON), a merchant's order and its bill
// pairs, the return text of a verified callback address, the older checkout's ";"-fields and the
// order read from them, the lottery ticket link's tab, and the link decoders the pages' and push
// messages' addresses go through (unescaping, query parameters, a link's "params=" object).
// Whatever the text, nothing crashes, a refused order is never billed, and the amount billed is
// whole fen that the commit's yuan amount spells again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/shell/LotteryTicketLink.h"
#include "core/text/UrlEscaping.h"
#include "pay/AppScheduller.h"
#include "pay/CheckoutData.h"
#include "pay/PayMoney.h"
#include "pay/ThirdPartyAppScheduller.h"
#include "fuzz/FuzzInput.h"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "url_router_fuzzer: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const nvx::fuzz::ExactBytes input(data, size);
  const std::string_view url = input;
  auto raw = nvx::AppScheduller::callPairs(url, false);
  auto decoded = nvx::AppScheduller::callPairs(url, true);
  if (decoded.size() > raw.size() + 1 && raw.empty()) fail("decoding made pairs out of nothing");
  if (auto message = raw.find("message"); message != raw.end()) {
    (void)nvx::TPMessageEntity::fromUrlValue(message->second).description();
  }
  (void)nvx::ThirdPartyAppScheduller::callbackMsgOf(url);
  (void)nvx::AppScheduller::returnUrl(url, url);

  const nvx::CheckoutBean bean = nvx::CheckoutBean::fromPairs(decoded);
  if (bean.validateCheckoutData()) {
    auto fen = bean.amountFen();
    if (!fen || *fen < 0) fail("an accepted order without an amount");
    if (nvx::PayMoney::fenFromYuanText(bean.amountYuan()) != fen) fail("bill and commit amounts differ");
    (void)nvx::AppSchedullerOperations::billQuery(bean.checkoutBillPairs());
  }

  if (auto fields = nvx::CheckoutData::oldCheckoutDictionary(url)) {
    if (fields->size() != 8) fail("the older checkout's fields are not its seven and the mac type");
    const nvx::CheckoutData order = nvx::CheckoutData::initWithDictionary(*fields);
    if (order.macType != "2" || !order.merId || !order.randnum) fail("the older checkout's order lost a field");
    if (order.validateCheckoutData() && !order.amountFen()) fail("an accepted older order without an amount");
    (void)order.billPairs();
  }

  const int tab = nvx::lotteryTicketTab(url);
  if (tab < 0 || tab > 4) fail("a lottery tab out of range");
  (void)nvx::isLotteryTicketLink(url);

  (void)nvx::text::originalURLString(url);
  for (const auto& params : {nvx::text::paramsOfUrl(url), nvx::text::paramsOfUrlParams(url)}) {
    for (const auto& [key, value] : params.items()) {
      if (!value.is_string()) fail("a query parameter that is not a text");
    }
  }
  if (auto object = nvx::text::linkParamsObject(url); object && !object->is_object()) fail("link params not an object");
  if (nvx::text::linkParamsObject(url) && !nvx::text::linkParamsText(url)) fail("link params object without its text");
  return 0;
}
