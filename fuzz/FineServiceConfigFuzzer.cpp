// Fuzzes the reader of the traffic fines' self-service forms (a city's cells, amount choices and
// limits, read from a reply without a status) and the fines' record readers on the same bytes.
// Whatever the bytes: no crash, no hang, and a form that is read has one or four cells, four
// cells come with at least four amounts, and every amount is the exact fen of its text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/foundation/Json.h"
#include "traffic/TrafficModels.h"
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
  (void)nvx::trafficmodel::orders(records);
  (void)nvx::trafficmodel::orderDetail(records);
  (void)nvx::trafficmodel::cities(records);
  (void)nvx::trafficmodel::serviceCities(records);
  if (auto fees = nvx::trafficmodel::fees(records)) check(fees->postageFen <= fees->totalFen, "postage above the total");
  if (auto quote = nvx::trafficmodel::quote(records)) check(quote->commitFen() > 0, "a quote with nothing to charge");
  return 0;
}
