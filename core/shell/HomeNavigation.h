// The home screen's ways into a business and its tables, which the payment flow uses after a
// payment (the receipt's "back to the business", its marketing item). The application delegate
// answers (it holds the home screen and the navigation stack); until it registers, nothing opens
// and the tables know no business.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "core/shell/FeatureRegistry.h"

namespace nvx {

class HomeNavigation {
 public:
  virtual ~HomeNavigation() = default;

  // Pops to the root screen and opens the business of the home box with that title behind the
  // login gate (the home screen's gotoNewBusiness:); without a title only the pop.
  virtual void gotoNewBusiness(const std::optional<std::string>& /*title*/) {}
  // Opens the home box of a business code behind the login gate (gotoFunctionView:).
  virtual void gotoFunctionView(const std::string& /*businessCode*/) {}
  // The same for a caller that waits for the box: ifNotOpened runs once when it will not open for
  // this call (no box has the code, or the user abandons the login the gate asks for first), and
  // never once it has opened. Until the home screen answers, only gotoFunctionView.
  virtual void gotoFunctionViewOrElse(const std::string& businessCode, std::function<void()> /*ifNotOpened*/) {
    gotoFunctionView(businessCode);
  }
  // The business-code table's value for a code: a screen class name, a label or an empty text;
  // nothing for a code the table lacks.
  virtual std::optional<std::string> businessClassOfCode(const std::string& /*busid*/) { return std::nullopt; }
  // The title of the first catalogue box whose screen is that class; nothing when none is.
  virtual std::optional<std::string> boxTitleOfScreenClass(const std::string& /*screenClass*/) { return std::nullopt; }
  // The screen class the table of the message centre and the mall's pages names for a business
  // code (the empty code is a business too); nothing for a code the table lacks.
  virtual std::optional<std::string> relationClassOfCode(const std::string& /*code*/) { return std::nullopt; }
  // The receipt's marketing item, by its fields (marketingSchedulling:): pops to the home screen,
  // then acts on aType ("1" advert page, "2" the business of note, "3" the client's store
  // page, "5" the mall theme page at aUrl; anything else nothing more).
  // Switches the home screen to its common page and pops to the root screen.
  virtual void selectedCommonView() {}
  virtual void marketingSchedulling(const std::string& /*aType*/, const std::string& /*note*/,
                                    const std::string& /*content*/, const std::string& /*aUrl*/) {}
};

}  // namespace nvx
