/*
 * Creates the screen that the order names, gives it the order and pushes it. Everything that can
 * fail is checked first, so a null result leaves the stack unchanged.
 */
#include "transfer/PaymentHandOff.h"

#include "core/shell/ScreenRegistry.h"
#include "platform/foundation/Log.h"
#include "platform/ui/NavigationController.h"

namespace nvx::transfer {

std::shared_ptr<platform::ui::ViewController> openPaymentOrder(PaymentOrder order, platform::ui::ViewController& from) {
  auto screen = ScreenRegistry::shared().create(order.payScreen);
  auto target = std::dynamic_pointer_cast<PaymentOrderScreen>(screen);
  auto navigation = from.navigationController();
  if (!target || !navigation) {
    platform::log::warning("transfer", "no pay screen takes the order of " + from.className());
    return nullptr;
  }
  // The screen holds its order before it appears. After the move, order must not be read again.
  target->setPaymentOrder(std::move(order));
  navigation->push(screen, true);
  return screen;
}

}  // namespace nvx::transfer
