// The mall server's replies that become objects: the pay-mode rules of a set of products, the
// three forms of a coupon, the number of the user's coupons, an entry of the home lists and an
// entry of a subject's content list (the subject itself is ThematicMallEntity). Each is built by
// initWithJson from one object of the reply: nothing (or anything but an object) gives empty
// fields, a missing key leaves its field empty, values stay as the reply gives them unless said.
// The product, SKU and order replies stay JSON objects.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Archive.h"
#include "platform/foundation/Json.h"

namespace nvx {

// The pay modes allowed for the products of one order (0 cash on delivery, 1 through the
// service, 2 Alipay) and the price changes per mode (hundredths of a percent). Kept in archives
// under "nvx_" and the property name.
class PayModesEntity : public platform::Archivable {
 public:
  static constexpr const char* kArchiveClass = "PayModesEntity";

  PayModesEntity() = default;
  static PayModesEntity initWithJson(const platform::Json& json);
  explicit PayModesEntity(const platform::Unarchiver& coder);

  platform::Json payModes;
  platform::Json huoDaoFloor;
  platform::Json nuvexaFloor;
  platform::Json huodaoPriceChangePercent;
  platform::Json nuvexaPriceChangePercent;
  platform::Json huodaoPriceChangeAmount;
  platform::Json nuvexaPriceChangeAmount;
  platform::Json auoHuoDao;
  platform::Json auoNuvexa;

  std::string description() const;
  std::string archiveClass() const override { return kArchiveClass; }
  void encode(platform::Archiver& coder) const override;
  static void registerArchiveClass();
};

// The fields the three coupon forms share. Amounts come in fen and are held so, as the decimal the
// mall states (mall::shownFenOf: a missing value is 0, a fraction of a fen rounded, a negative one
// kept; nothing for a value no amount can be read from, which the screens tell as such). They are
// not turned into a single-precision yuan value: above 2^24 fen that loses whole fen, and the order
// total that subtracts the coupon would be wrong; every place that shows a coupon prints the same
// yuan with two decimals from the fen.
struct CouponFields {
  platform::Json couponType;  // 1: a cash coupon; anything else: spend-and-save
  platform::Json endTime;
  std::optional<int64_t> faceValueFen = 0;    // "faceValue"
  std::optional<int64_t> minConsumeFen = 0;   // "minConsume"

  void read(const platform::Json& json);
  std::string describe() const;
};

// One of the user's coupons ("showCoupon").
struct PrivilegeEntity : CouponFields {
  platform::Json pin;
  static PrivilegeEntity initWithJson(const platform::Json& json);
  std::string description() const;
};

// The coupon just activated ("activateCoupon").
struct ActivateCouponEntity : CouponFields {
  static ActivateCouponEntity initWithJson(const platform::Json& json);
  std::string description() const;
};

// One coupon judged against a cart ("queryCouponForCart").
struct QueryCouponEntity : CouponFields {
  platform::Json pin;
  bool usable = false;
  static QueryCouponEntity initWithJson(const platform::Json& json);
  std::string description() const;
};

// How many coupons the user holds ("couponNumber").
struct CouponNumberEntity {
  platform::Json totalNumber;
  static CouponNumberEntity initWithJson(const platform::Json& json);
  std::string description() const;
};

// One entry of a home list ("pageHomeList": weekly specials, member zone, the message centre).
struct HomeListEntity {
  platform::Json pid;          // "id"
  platform::Json name;
  platform::Json beginTime;    // begins "yyyy-MM-dd"
  platform::Json endTime;
  platform::Json imgUrl;
  platform::Json idType;       // "1" subject list, "2" product, "3" business code, "4" web page
  platform::Json pageContent;  // the target for idType
  platform::Json status;       // "0" under way, "1" coming soon

  static HomeListEntity initWithJson(const platform::Json& json);
  std::string description() const;
};

// One entry of a subject's content list ("getContentList").
struct ContentListEntity {
  platform::Json subjectId;
  platform::Json subjectName;
  platform::Json contentImg;
  platform::Json content;  // the product id the entry opens
  platform::Json sortIndex;

  static ContentListEntity initWithJson(const platform::Json& json);
  std::string description() const;
};

}  // namespace nvx
