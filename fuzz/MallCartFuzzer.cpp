// Fuzzes the mall's reading of untrusted JSON: a stored cart (the app-data file may be damaged
// or edited) and the mall server's product, SKU and model replies. Whatever the text, nothing
// crashes, every adopted item has a product id, totals are never negative and the derived lists
// keep their shapes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/session/NVXData.h"
#include "fuzz/FuzzTempRoot.h"
#include "mall/MallCartManagement.h"
#include "mall/MallLook.h"
#include "mall/MallModels.h"
#include "mall/ThematicMallEntity.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Sandbox.h"
#include "fuzz/FuzzInput.h"

namespace {

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "mall cart: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The application data that holds the cart lives in a home folder of the fuzzer's own, removed
  // when it exits.
  platform::Sandbox::init(nvx::fuzz::makeTempRoot("nvx-mall-fuzz-"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const nvx::fuzz::ExactBytes text(data, size);
  auto json = platform::json::parseDroppingNulls(text);
  if (!json) return 0;

  // The reply models take any shape.
  (void)nvx::ThematicMallEntity::initWithJson(*json).description();
  (void)nvx::PayModesEntity::initWithJson(*json).description();
  (void)nvx::QueryCouponEntity::initWithJson(*json).description();
  (void)nvx::HomeListEntity::initWithJson(*json).description();
  (void)nvx::ContentListEntity::initWithJson(*json).description();

  // Prices and counts of a product reply read as the screens read them.
  for (const char* key : {"salePrice", "costPrice", "limitNumber", "vStore"}) {
    const int64_t fen = nvx::mall::fenOf(*json, key);
    check(fen >= 0 && fen <= nvx::mall::kMaxFen, "a price outside whole fen");
    (void)nvx::mall::yuanText(nvx::mall::intOf(*json, key));
    (void)nvx::mall::textOf(*json, key);
  }

  // As a stored cart (the whole text, or its "MALLCART" member).
  const platform::Json* stored = platform::json::member(*json, "MALLCART");
  const platform::Json adopted = nvx::MallCartManagement::adoptable(stored ? *stored : *json);
  auto& store = nvx::NVXData::sharedNVXData().nvxdata();
  store[nvx::NVXData::kMutableData] = platform::Json::object({{"MALLCART", adopted}});
  auto& cart = nvx::MallCartManagement::shareCart();
  check(cart.count() == static_cast<int>(adopted.size()), "the cart does not hold what it adopted");
  for (int i = 0; i < cart.count(); ++i) {
    check(cart.mallCartAtIndex(i).is_object(), "an adopted item without its product");
    check(nvx::MallCartManagement::moneyForInfo(cart.allMallCarts()[static_cast<size_t>(i)]) >= 0, "negative money");
  }
  check(cart.totalMoney() >= 0 && cart.currentTotalMoneny() >= 0, "a negative total");
  cart.setAllItemSelected();
  check(cart.getSelectedItem().size() == adopted.size(), "a selected item was lost");
  (void)cart.currentShownTotal();  // overflowing quantities and prices end as no figure, never undefined
  check(cart.supportForCurrentMallCart().is_array() && cart.deliveryTypeForCurrentMallCart().is_array(),
        "pay modes that are not a list");
  check(cart.selectedStandardlizedCartForPay().size() <= adopted.size(), "more entries than items");
  // The order's goods total of any prices and quantities: a figure within reach, or none.
  (void)nvx::mall::orderItemsFen(cart.selectedStandardlizedCartForPay());
  (void)cart.standardlizedCartForPay();
  check(cart.count() <= static_cast<int>(adopted.size()), "trim added items");
  (void)cart.countForMallCountWithId(*json);
  (void)cart.description();
  return 0;
}
