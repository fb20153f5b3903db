// Fuzzes the reader of the traffic fines' self-service forms (a city's cells, amount choices and
// limits, read from a reply without a status) and the fines' record readers on the same bytes.
// Whatever the bytes: no crash, no hang, and a form that is read has one or four cells, four
// cells come with at least four amounts, and every amount is the exact fen of its text; an order's
// amount is exact fen or none, and a listed order's amount, however written, shows as yuan with
// one decimal.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/foundation/Json.h"
#include "traffic/TrafficModels.h"
#include "traffic/TrafficMoney.h"
#include "fuzz/FuzzInput.h"

namespace {

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fine service form: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const nvx::fuzz::ExactBytes body(data, size);
  auto json = platform::json::parseDroppingNulls(body);
  if (!json) return 0;
  auto config = nvx::FineServiceConfig::read(*json);
  if (config.isOk()) {
    const auto& form = config.value();
    check(form.cells.empty() || form.cells.size() == 1 || form.cells.size() == 4, "a form of another size");
    check(form.cells.size() != 4 || form.amounts.size() >= 4, "four cells without four amounts");
    for (const auto& amount : form.amounts) {
      check(nvx::trafficmodel::fenFromYuanText(amount.value) == amount.fen, "an amount read inexactly");
      check(amount.fen >= 0, "a negative amount");
    }
    for (const auto& cell : form.cells) {
      check(!cell.minLength || *cell.minLength >= 0, "a negative limit");
      check(!cell.maxLength || *cell.maxLength >= 0, "a negative limit");
    }
  }
  const platform::Json& records = json->contains("retData") ? (*json)["retData"] : *json;
  (void)nvx::trafficmodel::violations(records);
  if (auto orders = nvx::trafficmodel::orders(records)) {
    for (const auto& order : *orders) {
      const std::string shown = nvx::TrafficMoney::yuanOneDecimal(order.amount);
      if (shown == "inf" || shown == "-inf") continue;  // a figure beyond any double, as printf writes it
      const size_t point = shown.find('.');
      check(point != std::string::npos && point > 0 && point + 2 == shown.size(), "an amount shown without one decimal");
      check(shown.find_first_not_of("-0123456789.") == std::string::npos, "an amount shown with other characters");
    }
  }
  if (auto detail = nvx::trafficmodel::orderDetail(records)) {
    check(detail->amountFen == nvx::trafficmodel::fenFromYuanText(detail->amount), "an order's amount read inexactly");
  }
  if (auto quote = nvx::trafficmodel::orderQuote(records)) check(!quote->sid.empty(), "an order's quote without a serial");
  (void)nvx::trafficmodel::cities(records);
  (void)nvx::trafficmodel::serviceCities(records);
  if (auto fees = nvx::trafficmodel::fees(records)) check(fees->postageFen <= fees->totalFen, "postage above the total");
  if (auto quote = nvx::trafficmodel::quote(records)) check(quote->commitFen() > 0, "a quote with nothing to charge");
  return 0;
}
