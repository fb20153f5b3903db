// The ticket-buying help: the service's static help page under the title "购票帮助".
#pragma once
#include <string>

#include "app/ui/NVXBaseProtocolViewController.h"

namespace nvx {

class TicketHelpViewController : public NVXBaseProtocolViewController {
 public:
  static constexpr const char* kClassName = "TicketHelpViewController";
  static constexpr const char* kTitle = "购票帮助";
  // Written with the doubled slash the server's page addresses have.
  static constexpr const char* kHelpPath = "//nvxmbl/html/movie_help.html";

  std::string className() const override { return kClassName; }
  void viewDidLoad() override;
};

}  // namespace nvx
