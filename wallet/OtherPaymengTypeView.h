// A page of text from an address under a title (a recharge way's explanation).
#pragma once
#include <memory>
#include <string>

#include "app/ui/NVXBaseProtocolViewController.h"

namespace nvx {

class OtherPaymengTypeView : public NVXBaseProtocolViewController {
 public:
  static constexpr const char* kClassName = "OtherPaymengTypeView";
  static std::shared_ptr<OtherPaymengTypeView> create() { return std::make_shared<OtherPaymengTypeView>(); }
  std::string className() const override { return kClassName; }
  // The title, and the page at the address (made safe for a URL); an address that cannot be made
  // one leaves the page empty. The page is loaded when the view loads, never on the main loop's
  // time.
  void initWithtitle(std::string title, const std::string& url);
};

}  // namespace nvx
