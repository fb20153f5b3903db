// Fuzzes the reader of a city's self-service fine form (the "getBizConfig" reply read without a
// status). Whatever the bytes: no crash, and a form the reader accepts is one the screen lays out
// without reading past a list: no cells, the decision number's cell alone, or four cells with at
// least four amount choices, each an amount of whole fen.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/foundation/Json.h"
#include "traffic/TrafficModels.h"

namespace {

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fine service form: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string body(reinterpret_cast<const char*>(data), size);
  auto json = platform::json::parseDroppingNulls(body);
  if (!json) return 0;
  auto config = nvx::FineServiceConfig::read(*json);
  if (!config.isOk()) return 0;
  const auto& form = config.value();
  const size_t cells = form.cells.size();
  check(cells == 0 || cells == 1 || cells == 4, "a form of another number of cells");
  if (cells == 4) check(form.amounts.size() >= 4, "four cells with fewer than four amounts");
  for (const auto& amount : form.amounts) check(amount.fen >= 0, "a negative amount");
  for (const auto& cell : form.cells) {
    check(!cell.minLength || *cell.minLength >= 0, "a negative limit");
    check(!cell.maxLength || *cell.maxLength >= 0, "a negative limit");
  }
  return 0;
}
