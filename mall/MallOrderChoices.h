// What the order screen takes back from the screens it opens: the delivery address picked in the
// address list, the pay mode and the invoice chosen, and the coupon chosen for the order. Each
// chooser reports to the order screen and leaves.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "mall/MallModels.h"
#include "platform/foundation/Json.h"

namespace platform::ui {
class ViewController;
}

namespace nvx {

class MallAddressListViewDelegate {
 public:
  virtual ~MallAddressListViewDelegate() = default;
  // The tapped address record ("id", "province", "city", "area", "address", "perName", "mobile").
  virtual void didAddressSelected(platform::ui::ViewController& list, const platform::Json& record) = 0;
};

class MallPayModeDelegate {
 public:
  virtual ~MallPayModeDelegate() = default;
  // The tapped code as the pay modes list it (a number or a text).
  virtual void fromWithPayModeNum(platform::ui::ViewController& chooser, const platform::Json& code) = 0;
};

class MallInvoiceDelegate {
 public:
  virtual ~MallInvoiceDelegate() = default;
  // "0" an ordinary invoice, "-1" none; the title (empty for a personal one or none).
  virtual void fromWithInvoiceType(platform::ui::ViewController& chooser, const std::string& type,
                                   const std::string& title) = 0;
};

class ChooseCouponViewControllerDelegate {
 public:
  virtual ~ChooseCouponViewControllerDelegate() = default;
  virtual void getQueryCuoponEntity(const QueryCouponEntity& coupon) = 0;
};

// The order screen answers every chooser.
class MallOrderDelegate : public MallAddressListViewDelegate,
                          public MallPayModeDelegate,
                          public MallInvoiceDelegate,
                          public ChooseCouponViewControllerDelegate {};

// A chooser the order screen opens by class name: it starts from the order as it stands.
class MallOrderChooser {
 public:
  struct Order {
    platform::Json postDic;          // the pending order ("payMode", "supportPay", "invoiceType", ...)
    PayModesEntity payEntity;        // the pay modes of the ordered products
    std::optional<std::string> pin;  // the chosen coupon's code
    platform::Json pidArray;         // {"productId": id} per ordered product, in order
    std::string totalMoneny;         // the goods total in whole fen, as text
  };
  virtual ~MallOrderChooser() = default;
  virtual void configure(const Order& order, std::weak_ptr<MallOrderDelegate> delegate) = 0;
};

}  // namespace nvx
