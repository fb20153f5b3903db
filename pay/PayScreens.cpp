/*
 * Registers the pay module's pages with ScreenRegistry, so that other screens can open them by
 * class name without including them; the time-out page goes in with a factory of its own, because
 * its create takes a query number and an amount.
 */
#include "pay/PayScreens.h"

#include "core/shell/ScreenRegistry.h"
#include "pay/CheckoutResultPages.h"
#include "pay/NVXMultPayViewController.h"
#include "pay/SwipeResultViewController.h"
#include "pay/SwipeTimeOutViewController.h"
#include "pay/SwipeViewController.h"
#include "pay/SwiperCommitFailViewController.h"

namespace nvx::pay {

void registerScreens() {
  registerScreen<NVXMultPayViewController>();
  registerScreen<SwipeViewController>();
  // The time-out page made by name shows neither a query number nor an amount.
  ScreenRegistry::shared().add(SwipeTimeOutViewController::kClassName,
                               [] { return SwipeTimeOutViewController::create(std::nullopt, std::nullopt); });
  registerScreen<SwiperCommitFailViewController>();
  registerScreen<SwipeResultViewController>();
  registerScreen<NVXCheckoutResultViewController>();
  registerScreen<CheckoutResultViewControllerViewController>();
}

}  // namespace nvx::pay
