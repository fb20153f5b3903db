// The product fetch of the mall's lists and pages, and the opening of the product page with the
// product's reply and its cart entry.
#pragma once
#include <functional>
#include <string>

#include "platform/foundation/Json.h"

namespace platform::ui {
class NavigationController;
}

namespace nvx {
class NVXViewController;
}

namespace nvx::mall {

// Fetches the product synchronously on a worker behind the screen's blocking spinner, with the
// session of this moment. A refusal is prompted on the screen; a product object reaches got on
// the main thread while the screen lives; a "0000" answer without one (no data, a list, a text)
// leaves the screen as it was, without a word.
void fetchProductBehindSpinner(NVXViewController& screen, const std::string& productId,
                               std::function<void(const platform::Json& detail)> got);
// The same through the asynchronous call behind the window's progress indicator; a refusal is a
// short prompt of its text and a reply that is no object opens nothing.
void fetchProduct(NVXViewController& screen, const std::string& productId,
                  std::function<void(const platform::Json& detail)> got);
// Pushes (animated) the product page with the product's reply and its cart entry.
void openProductPage(platform::ui::NavigationController& navigation, platform::Json detail, platform::Json cart);

}  // namespace nvx::mall
