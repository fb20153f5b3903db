// Test-only: the repayment screens and operations against the main-API stand-in on loopback (and,
// for card payments, the simulated Wi-Fi reader box), with the user's virtual terminal signed in
// for the requests of repayment without a card.
#pragma once
#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "repay/RepayScreens.h"
#include "standin/mainapi/RepayRoutes.h"
#include "transfer/TransferScreens.h"
#include "transfer/testing/TransferTestFixture.h"

namespace nvx::testing {

class RepayTestFixture : public TransferTestFixture {
 protected:
  void SetUp() override {
    TransferTestFixture::SetUp();
    if (HasFatalFailure()) return;
    User::currentUser().setUserId("U42");
    transfer::registerScreens();
    repay::registerScreens();
  }

  standin::RepayState& repayState() { return server->feature<standin::RepayState>(); }

  // The form fields of the last request to the method with the given busid, as sent.
  std::vector<std::pair<std::string, std::string>> lastFields(std::string_view method, std::string_view busid) const {
    std::vector<std::pair<std::string, std::string>> fields;
    for (const auto& r : server->http().requests()) {
      if (r.path.find(std::string(method)) == std::string::npos) continue;
      bool match = false;
      for (const auto& f : r.formFields) match = match || (f.first == "busid" && f.second == busid);
      if (match) fields = r.formFields;
    }
    return fields;
  }
  static std::vector<std::string> namesOf(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::vector<std::string> names;
    for (const auto& f : fields) names.push_back(f.first);
    return names;
  }
  static std::string valueOf(const std::vector<std::pair<std::string, std::string>>& fields, std::string_view name) {
    for (const auto& f : fields) {
      if (f.first == name) return f.second;
    }
    return "<absent>";
  }
};

}  // namespace nvx::testing
