// Screens of features that take arguments when they are made, which home dispatch and the
// message centre open by class name (ScreenRegistry) and then hand their arguments through these
// interfaces. Each answers false (and the caller logs) while the screen's feature has not
// registered it, or when the screen is not the feature's.
#pragma once
#include <cstdint>
#include <string>

#include "core/shell/FeatureRegistry.h"

namespace platform::ui {
class ViewController;
}

namespace nvx {

// The bill screens: the utility-bill screen's initWithServiceType: (0 water, 1 electricity,
// 2 gas, 3 telecoms).
class UtilityBillScreens {
 public:
  virtual ~UtilityBillScreens() = default;
  virtual bool initPublicService(platform::ui::ViewController& /*screen*/, int /*serviceType*/) { return false; }
};

// The receivables screen's item (setItem: with a new ReceivableItem).
class ReceivableScreens {
 public:
  virtual ~ReceivableScreens() = default;
  virtual bool setReceivableItem(platform::ui::ViewController& /*screen*/, const std::string& /*name*/,
                                 const std::string& /*iid*/, int64_t /*amountFen*/, int /*count*/) {
    return false;
  }
};

}  // namespace nvx
