// What the SKU choice and the cart hand the order screen ("MallCreatBillViewController"), which
// is made by class name through ScreenRegistry: the pay-mode rules of the order's products, the
// order record ("items", "number", "amount", "supportPay") and whether it comes from the cart.
// Until the order screen is registered, opening it logs and does nothing.
#pragma once
#include <memory>

#include "mall/MallModels.h"
#include "platform/foundation/Json.h"

namespace platform::ui {
class NavigationController;
}

namespace nvx {

class MallCreatBillScreen {
 public:
  static constexpr const char* kClassName = "MallCreatBillViewController";

  virtual ~MallCreatBillScreen() = default;
  virtual void setPayEntity(PayModesEntity payEntity) = 0;
  virtual void setPostDic(platform::Json postDic) = 0;
  virtual void setIsFromMallCart(bool fromCart) = 0;

  // A new order screen, configured and pushed; false (logged) when none is registered.
  static bool open(platform::ui::NavigationController& navigation, PayModesEntity payEntity, platform::Json postDic,
                   bool fromCart);
};

}  // namespace nvx
