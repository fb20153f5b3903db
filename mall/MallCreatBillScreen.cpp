/*
 * Makes the order screen by its class name, hands it the order and pushes it.
 */
#include "mall/MallCreatBillScreen.h"

#include "core/shell/ScreenRegistry.h"
#include "platform/foundation/Log.h"
#include "platform/ui/NavigationController.h"

namespace nvx {

bool MallCreatBillScreen::open(platform::ui::NavigationController& navigation, PayModesEntity payEntity,
                               platform::Json postDic, bool fromCart) {
  auto screen = ScreenRegistry::shared().create(kClassName);
  auto order = std::dynamic_pointer_cast<MallCreatBillScreen>(screen);
  // Null both when nothing was made and when the class made is no MallCreatBillScreen.
  if (!order) {
    platform::log::warning(kClassName, "the order screen is not available; the order stays unopened");
    return false;
  }
  // Set before the push, since the screen reads its order when its view loads.
  order->setPayEntity(std::move(payEntity));
  order->setPostDic(std::move(postDic));
  order->setIsFromMallCart(fromCart);
  navigation.push(screen, true);
  return true;
}

}  // namespace nvx
