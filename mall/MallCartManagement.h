// The mall's one shopping cart for the whole application: an ordered list of items, each one
// product in one SKU with a quantity, the chosen attributes' display text, the product's pay-mode
// codes and a mark that selects it for payment. The list lives in the app-data store under
// "MUTABLE_DATA" / "MALLCART" (written with the store to "initData.bat", so it survives
// restarts). Adding, re-counting and deleting save at once; selection marks and the removal of
// empty items reach the file with the next save.
//
// An item is identified by (product id as text, SKU text): every selected item counts in the
// totals, the pay list, the common pay modes and the removal after an order, also two SKUs of
// one product. Counting only the first SKU of a product would drop a row the user checked from
// the order without a word while the footer's total left it out too; the order sends every
// checked row, so the footer counts every one and says what is paid. Money is whole fen.
//
// The cart also carries the mall source id: the code of the entry through which the user came
// into the mall, which the mall's statistics records carry. Main thread only.
#pragma once
#include <climits>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/foundation/Status.h"

namespace platform {
class Process;
}

namespace nvx {

class MallCartManagement {
 public:
  // Keys of an item record.
  static constexpr const char* kCartKey = "MALLCART";
  static constexpr const char* kInfo = "INFO";
  static constexpr const char* kCount = "COUNT";
  static constexpr const char* kOtherInfo = "OTHERINFO";
  static constexpr const char* kSku = "SKU";
  static constexpr const char* kSkuStr = "SKU_STR";
  static constexpr const char* kDeliveryType = "DELIVERY_TYPE";
  static constexpr const char* kSelectPay = "SELECT_PAY";
  // countForMallCountWithId of a product that is not in the cart.
  static constexpr int kNotInCart = INT_MAX;

  // The shared cart, made on first use and kept for the run; it adopts the stored list.
  static MallCartManagement& sharedMallCartManagement();
  static MallCartManagement& shareCart() { return sharedMallCartManagement(); }

  MallCartManagement(const MallCartManagement&) = delete;
  MallCartManagement& operator=(const MallCartManagement&) = delete;

  // --- changes ---
  // Adds count pieces of the product (its record, "id" read as text) in the SKU (its text form);
  // an item of the same product and SKU grows instead (its record, display text, pay modes and
  // mark stay). Refused, with nothing changed: a count below 1 ("count can not be lower than
  // zero"), an empty SKU or no display text ("sku can not be empty"), a record without "id".
  platform::Status addMallCart(const platform::Json& info, const platform::Json& sku, int count,
                               const std::optional<std::string>& skuStr, const platform::Json& deliveryType);
  // Sets the quantity of the item matching the record (0 allowed). False for a negative count or
  // no such item.
  bool changeCountForMallCart(const platform::Json& item, int count);
  // One piece less of the matching item (a quantity of 0 stays 0).
  void removeMallCart(const platform::Json& item);
  // Removes the matching item.
  void clearMallCart(const platform::Json& item);
  // Removes the selected items.
  void removeSelectedItem();
  // Empties the cart and forgets the mall source id.
  void clearAll();
  // Removes the items with a quantity below 1 (not saved by itself).
  void trim();

  // --- reading ---
  // The live item list.
  const platform::Json& allMallCarts() const;
  // Number of items (rows), not pieces.
  int count() const;
  // The product record / quantity of the item at index (inside the list).
  platform::Json mallCartAtIndex(int index) const;
  int countForMallAtIndex(int index) const;
  // The first item of the product (id compared as text), its record, its quantity (kNotInCart).
  std::optional<platform::Json> AllInfoForMallCountWithId(const platform::Json& productId) const;
  std::optional<platform::Json> infoForMallCountWithId(const platform::Json& productId) const;
  int countForMallCountWithId(const platform::Json& productId) const;
  int totalCount() const;
  // Quantity x the record's "salePrice", in fen (an unusable price counts 0).
  static int64_t moneyForInfo(const platform::Json& item);
  int64_t totalMoney() const;

  // --- selection (not saved by itself) ---
  void selectTheItem(int index);
  void deSelectTheItem(int index);
  bool isTheItemSelectde(int index) const;
  void setAllItemSelected();
  void setAllItemDeSelected();
  // The selected items, in order: every one, two SKUs of one product included (see above).
  platform::Json getSelectedItem() const;
  static bool isExistInSelectArray(const platform::Json& items, const std::string& productId);
  int currentCount() const;
  int64_t currentTotalMoneny() const;
  // The selected items' total as their rows show it: each quantity x its sale price as shown
  // (mall::shownFenOf: a fraction of a fen rounded, a missing price 0). Nothing when a price is
  // there but cannot be read: the footer then says so rather than leave the item out of a figure.
  std::optional<int64_t> currentShownTotal() const;

  // --- what the order screen takes ---
  // Entries {"number": "2", "factPrice": 990 (fen), "skuId": the SKU as a 64-bit integer}: of
  // every item after trim() / of the selected items with a quantity of at least 1. A sale price
  // that cannot be read (mall::orderFenOf) is the item's own value, not a figure.
  platform::Json standardlizedCartForPay();
  platform::Json selectedStandardlizedCartForPay() const;
  static platform::Json deliveryTypeForInfo(const platform::Json& item);
  // The pay modes every item (every selected item) allows: the first item's codes that each other
  // item holds too; ["1"] for no items or an empty intersection of several.
  platform::Json deliveryTypeForCurrentMallCart() const;
  platform::Json supportForCurrentMallCart() const;
  static bool arrayContainsString(const platform::Json& array, const platform::Json& value);

  // Nothing at start.
  const std::optional<std::string>& mallSourceId() const { return mallSourceId_; }
  void setMallSourceId(std::optional<std::string> sourceId) { mallSourceId_ = std::move(sourceId); }

  std::string description() const;

  // A stored cart as the cart adopts it: the items whose record is an object with a product
  // "id"; anything else (a damaged file) is left out. For the store's loader and the fuzz target.
  static platform::Json adoptable(const platform::Json& stored);

 private:
  friend class platform::Process;
  MallCartManagement();

  platform::Json& items();
  const platform::Json& items() const;
  // Index of the first item of that product text and SKU text, or -1.
  int indexOf(const platform::Json& item) const;
  static void save();
  // Appends a new selected item of the record, SKU text, quantity, display text and pay modes: the
  // step behind addMallCart when no item of that product and SKU is there yet.
  void addMallCartForNull(const platform::Json& info, const std::string& sku, int count, const std::string& skuStr,
                          const platform::Json& deliveryType);

  std::optional<std::string> mallSourceId_;
};

}  // namespace nvx
