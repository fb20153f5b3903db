/*
 * Keeps the cart as a JSON array inside the app's shared data and answers questions about its
 * counts, prices, selection and pay modes. An item is identified by its product id and SKU, both
 * compared as text, and the methods that change an item look it up again by that pair. Adding,
 * changing and removing items saves the shared data, while selecting and trimming change it only
 * in memory until the next save. Totals come in two kinds: plain sums in fen, and a shown total
 * that is absent when a price cannot be read. For an order, items are reduced to number, price and
 * SKU.
 */
#include "mall/MallCartManagement.h"

#include <cmath>

#include "core/session/NVXData.h"
#include "mall/MallLook.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"

namespace nvx {

namespace {

using platform::Json;

constexpr const char* kCartLog = "MallCartManagement";

// A static array, so that the const reader of the cart can return a reference even when no list is
// stored.
const Json& emptyList() {
  static const Json none = Json::array();
  return none;
}

// The text form of a product id or SKU ("7" and 7 are one product); empty when unusable.
std::string cartTextOf(const Json* value) {
  if (!value || !(value->is_string() || value->is_number())) return {};
  return platform::json::asText(*value).value_or("");
}

// Empty when the item has no product record or no usable id. Two such items would look like the
// same product, which is why adoptable leaves them out.
std::string productIdOf(const Json& item) {
  const Json* info = platform::json::member(item, MallCartManagement::kInfo);
  return info ? cartTextOf(platform::json::member(*info, "id")) : std::string();
}

std::string skuOf(const Json& item) { return cartTextOf(platform::json::member(item, MallCartManagement::kSku)); }

// The quantity: the integer value of "COUNT" (a damaged one counts 0), kept inside int.
int countOf(const Json& item) {
  const Json* count = platform::json::member(item, MallCartManagement::kCount);
  auto value = count ? platform::json::asInt(*count) : std::nullopt;
  if (!value) return 0;
  // Clamped before narrowing: a stored 3000000000 becomes 2147483647 instead of wrapping to some
  // other number.
  return static_cast<int>(std::clamp<int64_t>(*value, INT_MIN, INT_MAX));
}

// Only the text "1" counts as selected; a missing mark, "0" or the number 1 does not.
bool isSelected(const Json& item) {
  const Json* mark = platform::json::member(item, MallCartManagement::kSelectPay);
  return mark && mark->is_string() && *mark == "1";
}

// Signed overflow is undefined in C++, so the sum is checked and held at INT64_MAX instead.
int64_t saturatingAdd(int64_t a, int64_t b) {
  int64_t sum = 0;
  return __builtin_add_overflow(a, b, &sum) ? INT64_MAX : sum;
}

// A sale price the client cannot read goes on as the item holds it, never as a figure: the order
// screen then knows the order's amount cannot be stated.
Json standardized(const Json& item) {
  const Json* info = platform::json::member(item, MallCartManagement::kInfo);
  // An item without a product record gets price 0. The price can therefore be absent only when
  // info is set, which is what allows the dereference of info below. A price of 990 goes on as
  // 990, "abc" as "abc".
  const auto price = info ? mall::orderFenOf(*info, "salePrice") : std::optional<int64_t>(0);
  return Json::object({{"number", std::to_string(countOf(item))},
                       {"factPrice", price ? Json(*price) : platform::json::valueOrNull(*info, "salePrice")},
                       {"skuId", platform::json::asInt(Json(skuOf(item))).value_or(0)}});
}

// Keeps the modes that every item allows, in the order and form of the first item's list: [0, 1,
// 2] with [2, "1"] gives [1, 2]. No items, or several without a common mode, give ["1"]; a single
// item's list is returned as it stands, even when empty.
Json payModesOver(const Json& items) {
  const Json fallback = Json::array({"1"});
  if (items.empty()) return fallback;
  auto listOf = [](const Json& item) {
    const Json* list = platform::json::member(item, MallCartManagement::kDeliveryType);
    return list && list->is_array() ? *list : Json::array();
  };
  Json result = listOf(items.front());
  if (items.size() == 1) return result;
  for (size_t i = 1; i < items.size(); ++i) {
    const Json other = listOf(items[i]);
    Json kept = Json::array();
    for (const auto& code : result)
      if (MallCartManagement::arrayContainsString(other, code)) kept.push_back(code);
    result = std::move(kept);
  }
  return result.empty() ? fallback : result;
}

}  // namespace

MallCartManagement& MallCartManagement::sharedMallCartManagement() {
  return platform::Process::current().shared<MallCartManagement>();
}

// Copies the usable items in their order. Only the product id decides: an item with a damaged
// count or SKU stays, and its count then reads as 0.
Json MallCartManagement::adoptable(const Json& stored) {
  Json out = Json::array();
  if (!stored.is_array()) return out;
  for (const auto& item : stored) {
    if (!item.is_object() || productIdOf(item).empty()) continue;
    out.push_back(item);
  }
  return out;
}

MallCartManagement::MallCartManagement() {
  Json& data = NVXData::sharedNVXData().nvxdata();
  if (!data[NVXData::kMutableData].is_object()) data[NVXData::kMutableData] = Json::object();
  Json& mutableData = data[NVXData::kMutableData];
  const Json* stored = platform::json::member(mutableData, kCartKey);
  // A full copy is made before the assignment below, because stored points at the very entry that
  // is overwritten there.
  Json adopted = adoptable(stored ? *stored : Json());
  // A cart that was never stored gives no warning; only an array that lost items does. The
  // repaired list stays in memory until some later change saves it.
  if (stored && stored->is_array() && adopted.size() != stored->size())
    platform::log::warning(kCartLog, "left out damaged items of the stored cart");
  mutableData[kCartKey] = std::move(adopted);
}

// Looked up afresh on each call and repaired where the dictionary or list is missing, so callers
// always get an array they can change. The reference is into the shared data and should not be
// kept across changes to it.
Json& MallCartManagement::items() {
  Json& data = NVXData::sharedNVXData().nvxdata();
  if (!data[NVXData::kMutableData].is_object()) data[NVXData::kMutableData] = Json::object();
  Json& list = data[NVXData::kMutableData][kCartKey];
  if (!list.is_array()) list = Json::array();
  return list;
}

// The const form repairs nothing: a missing or malformed list simply reads as empty.
const Json& MallCartManagement::items() const {
  const Json* list = nullptr;
  if (const Json* m = platform::json::member(NVXData::sharedNVXData().nvxdata(), NVXData::kMutableData))
    list = platform::json::member(*m, kCartKey);
  return list && list->is_array() ? *list : emptyList();
}

void MallCartManagement::save() { (void)NVXData::sharedNVXData().save(); }

// Only id and SKU of the given item matter, so an outdated copy or a bare probe still finds its
// row. Returns the first match, or -1.
int MallCartManagement::indexOf(const Json& item) const {
  const std::string product = productIdOf(item);
  const std::string sku = skuOf(item);
  const Json& list = items();
  for (size_t i = 0; i < list.size(); ++i)
    if (productIdOf(list[i]) == product && skuOf(list[i]) == sku) return static_cast<int>(i);
  return -1;
}

// All arguments are checked before anything is written, so a refused call leaves the cart as it
// was. Adding a product and SKU already present only raises the count: 2 in the cart plus 3 gives
// "5", while the stored product record, modes and selection stay unchanged.
platform::Status MallCartManagement::addMallCart(const Json& info, const Json& sku, int count,
                                                 const std::optional<std::string>& skuStr, const Json& deliveryType) {
  if (count <= 0) return platform::Status::error("count can not be lower than zero");
  const std::string skuText = cartTextOf(&sku);
  if (skuText.empty() || !skuStr) return platform::Status::error("sku can not be empty");
  if (!info.is_object() || cartTextOf(platform::json::member(info, "id")).empty())
    return platform::Status::error("product can not be empty");

  // Wraps the product and SKU in the shape of a cart item, so that indexOf can compare them.
  Json probe = Json::object({{kInfo, info}, {kSku, skuText}});
  if (int at = indexOf(probe); at >= 0) {
    Json& item = items()[static_cast<size_t>(at)];
    // Added in 64 bits, so that 2147483647 + 1 is recognised as too large rather than overflowing
    // int.
    const int64_t sum = static_cast<int64_t>(countOf(item)) + count;
    if (sum > INT_MAX) return platform::Status::error("count is too large");
    item[kCount] = std::to_string(sum);
  } else {
    addMallCartForNull(info, skuText, count, *skuStr, deliveryType);
  }
  save();
  return platform::Status::success();
}

// Appends at the end, so existing indexes stay valid, and marks the item selected. Modes that are
// not an array become an empty list. Saving is left to the caller.
void MallCartManagement::addMallCartForNull(const Json& info, const std::string& sku, int count,
                                            const std::string& skuStr, const Json& deliveryType) {
  items().push_back(Json::object({{kInfo, info},
                                  {kCount, std::to_string(count)},
                                  {kOtherInfo, Json::object()},
                                  {kSku, sku},
                                  {kSkuStr, skuStr},
                                  {kDeliveryType, deliveryType.is_array() ? deliveryType : Json::array()},
                                  {kSelectPay, "1"}}));
}

// A count of 0 is accepted and keeps the row, which an edit field needs while it is empty; trim
// drops such rows later. A negative count or unknown item returns false with nothing written.
bool MallCartManagement::changeCountForMallCart(const Json& item, int count) {
  if (count < 0) return false;
  const int at = indexOf(item);
  if (at < 0) return false;
  items()[static_cast<size_t>(at)][kCount] = std::to_string(count);
  save();
  return true;
}

// Takes off one piece. At 0 the row remains in the list; clearMallCart is the call that removes it
// whole.
void MallCartManagement::removeMallCart(const Json& item) {
  const int at = indexOf(item);
  if (at < 0) return;
  Json& found = items()[static_cast<size_t>(at)];
  const int count = countOf(found);
  if (count <= 0) return;
  found[kCount] = std::to_string(count - 1);
  save();
}

// Erasing moves the following items up by one, so indexes held for them are no longer right.
void MallCartManagement::clearMallCart(const Json& item) {
  const int at = indexOf(item);
  if (at < 0) return;
  items().erase(static_cast<size_t>(at));
  save();
}

void MallCartManagement::removeSelectedItem() {
  Json kept = Json::array();
  for (const auto& item : items())
    if (!isSelected(item)) kept.push_back(item);
  items() = std::move(kept);
  save();
}

// The source id belongs to the cart's contents and is dropped with them.
void MallCartManagement::clearAll() {
  items() = Json::array();
  mallSourceId_.reset();
  save();
}

// Drops rows whose count is 0, negative or unreadable. Not saved here.
void MallCartManagement::trim() {
  Json kept = Json::array();
  for (const auto& item : items())
    if (countOf(item) >= 1) kept.push_back(item);
  items() = std::move(kept);
}

// The live list, not a copy: an item referenced from it changes or disappears with the cart.
const Json& MallCartManagement::allMallCarts() const { return items(); }

int MallCartManagement::count() const { return static_cast<int>(items().size()); }

// Returns only the product record, without count or SKU, and null for an index outside the list.
Json MallCartManagement::mallCartAtIndex(int index) const {
  const Json& list = items();
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return Json();
  return platform::json::valueOrNull(list[static_cast<size_t>(index)], kInfo);
}

int MallCartManagement::countForMallAtIndex(int index) const {
  const Json& list = items();
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return 0;
  return countOf(list[static_cast<size_t>(index)]);
}

// The SKU is ignored: with SKUs 31 and 32 of product 7 in the cart, the earlier row is returned,
// so a count based on it covers that row alone.
std::optional<Json> MallCartManagement::AllInfoForMallCountWithId(const Json& productId) const {
  const std::string id = cartTextOf(&productId);
  for (const auto& item : items())
    if (productIdOf(item) == id) return item;
  return std::nullopt;
}

std::optional<Json> MallCartManagement::infoForMallCountWithId(const Json& productId) const {
  auto item = AllInfoForMallCountWithId(productId);
  if (!item) return std::nullopt;
  return platform::json::valueOrNull(*item, kInfo);
}

// A separate value for an absent product keeps it distinct from a row whose count is 0.
int MallCartManagement::countForMallCountWithId(const Json& productId) const {
  auto item = AllInfoForMallCountWithId(productId);
  return item ? countOf(*item) : kNotInCart;
}

int MallCartManagement::totalCount() const {
  int64_t sum = 0;
  for (const auto& item : items()) sum += countOf(item);
  return static_cast<int>(std::clamp<int64_t>(sum, INT_MIN, INT_MAX));
}

// A row without pieces or product record costs nothing; 3 pieces at 990 fen give 2970.
int64_t MallCartManagement::moneyForInfo(const Json& item) {
  const Json* info = platform::json::member(item, kInfo);
  const int count = countOf(item);
  if (!info || count <= 0) return 0;
  return static_cast<int64_t>(count) * mall::fenOf(*info, "salePrice");
}

// Covers the whole cart; currentTotalMoneny is the counterpart for selected items.
int64_t MallCartManagement::totalMoney() const {
  int64_t sum = 0;
  for (const auto& item : items()) sum = saturatingAdd(sum, moneyForInfo(item));
  return sum;
}

// Indexes refer to the full list, and one outside it is ignored. The mark is not saved here.
void MallCartManagement::selectTheItem(int index) {
  Json& list = items();
  if (index >= 0 && static_cast<size_t>(index) < list.size()) list[static_cast<size_t>(index)][kSelectPay] = "1";
}

void MallCartManagement::deSelectTheItem(int index) {
  Json& list = items();
  if (index >= 0 && static_cast<size_t>(index) < list.size()) list[static_cast<size_t>(index)][kSelectPay] = "0";
}

bool MallCartManagement::isTheItemSelectde(int index) const {
  const Json& list = items();
  return index >= 0 && static_cast<size_t>(index) < list.size() && isSelected(list[static_cast<size_t>(index)]);
}

void MallCartManagement::setAllItemSelected() {
  for (auto& item : items()) item[kSelectPay] = "1";
}

void MallCartManagement::setAllItemDeSelected() {
  for (auto& item : items()) item[kSelectPay] = "0";
}

// Returns copies, so changing them leaves the cart alone, and positions in the result differ from
// cart indexes once an item is skipped.
Json MallCartManagement::getSelectedItem() const {
  Json out = Json::array();
  for (const auto& item : items())
    if (isSelected(item)) out.push_back(item);
  return out;
}

bool MallCartManagement::isExistInSelectArray(const Json& items, const std::string& productId) {
  if (!items.is_array()) return false;
  for (const auto& item : items)
    if (productIdOf(item) == productId) return true;
  return false;
}

int MallCartManagement::currentCount() const {
  int64_t sum = 0;
  for (const auto& item : getSelectedItem()) sum += countOf(item);
  return static_cast<int>(std::clamp<int64_t>(sum, INT_MIN, INT_MAX));
}

int64_t MallCartManagement::currentTotalMoneny() const {
  int64_t sum = 0;
  for (const auto& item : getSelectedItem()) sum = saturatingAdd(sum, moneyForInfo(item));
  return sum;
}

// Multiplies the price as its row shows it: one piece at 990 and two at 990.5, shown as 991, give
// 2972. A single unreadable price or an overflow makes the whole total absent, since a partial sum
// would look like a real one.
std::optional<int64_t> MallCartManagement::currentShownTotal() const {
  int64_t sum = 0;
  for (const auto& item : getSelectedItem()) {
    const int count = countOf(item);
    // Tested before the price, so an unreadable price on a row without pieces does not spoil the
    // total.
    if (count <= 0) continue;
    const Json* info = platform::json::member(item, kInfo);
    const auto price = info ? mall::shownFenOf(*info, "salePrice") : std::optional<int64_t>(0);
    int64_t money = 0;
    // The order matters: the price is dereferenced only after it is known to exist, and the sum is
    // added only after the product fitted.
    if (!price || __builtin_mul_overflow(static_cast<int64_t>(count), *price, &money) ||
        __builtin_add_overflow(sum, money, &sum)) {
      return std::nullopt;
    }
  }
  return sum;
}

// Trims the cart itself first, so empty rows are gone afterwards. The selected form below leaves
// them out of its result without touching the cart.
Json MallCartManagement::standardlizedCartForPay() {
  trim();
  Json out = Json::array();
  for (const auto& item : items()) out.push_back(standardized(item));
  return out;
}

Json MallCartManagement::selectedStandardlizedCartForPay() const {
  Json out = Json::array();
  for (const auto& item : getSelectedItem())
    if (countOf(item) >= 1) out.push_back(standardized(item));
  return out;
}

Json MallCartManagement::deliveryTypeForInfo(const Json& item) { return platform::json::valueOrNull(item, kDeliveryType); }

// Considers every item in the cart, selected or not; supportForCurrentMallCart asks the same of
// the selected ones only.
Json MallCartManagement::deliveryTypeForCurrentMallCart() const { return payModesOver(items()); }

Json MallCartManagement::supportForCurrentMallCart() const { return payModesOver(getSelectedItem()); }

// Compares text forms, so the number 1 matches "1". A value without a text form matches nothing.
bool MallCartManagement::arrayContainsString(const Json& array, const Json& value) {
  if (!array.is_array()) return false;
  const auto wanted = platform::json::asText(value);
  if (!wanted) return false;
  for (const auto& element : array)
    if (platform::json::asText(element) == wanted) return true;
  return false;
}

std::string MallCartManagement::description() const { return platform::json::dump(items()); }

}  // namespace nvx
