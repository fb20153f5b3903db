// The service-level upgrade that allows more payout cards (the settings' white-list
// application), which the pay screens' "立即申请" and the More page start. The account screens
// register it; until they do, nothing starts.
#pragma once

#include "core/shell/FeatureRegistry.h"

namespace nvx {

class ServiceUpgrade {
 public:
  virtual ~ServiceUpgrade() = default;
  // The profile check, then the application, or the login first.
  virtual void gotoWhiteList() {}
};

}  // namespace nvx
