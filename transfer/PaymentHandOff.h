// Hands a payment order to its pay screen and pushes that screen on the opener's stack.
#pragma once
#include <memory>

#include "pay/PaymentOrder.h"
#include "platform/ui/ViewController.h"

namespace nvx::transfer {

// The pay screen, or nothing (logged) when it is not registered or takes no order.
std::shared_ptr<platform::ui::ViewController> openPaymentOrder(PaymentOrder order, platform::ui::ViewController& from);

}  // namespace nvx::transfer
