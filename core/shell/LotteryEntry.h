// What the host asks of the lottery sub-application: its session before its root screen is made,
// the tab its root shows, a refresh of its account screen after a top-up, and at start the page
// of a bet order a run left in doubt. The lottery
// registers it; until it does, nothing is handed over and no tab is chosen.
#pragma once
#include <string>

#include "core/shell/FeatureRegistry.h"

namespace platform::ui {
class NavigationController;
class ViewController;
}

namespace nvx {

// The host's session values copied into the lottery sub-application before it is entered.
struct LotterySessionValues {
  std::string finalTokenid;
  std::string mobelNum;
  std::string userID;
};

class LotteryEntry {
 public:
  virtual ~LotteryEntry() = default;

  virtual void setLotterySession(const LotterySessionValues& /*values*/) {}
  // The tab the lottery's root shows (touchButton: with a button of that tag); false when the
  // screen is not the lottery's root.
  virtual bool selectLotteryTab(platform::ui::ViewController& /*lotteryRoot*/, int /*tab*/) { return false; }
  // An opened "lotteryTicket" address while the lottery's root is the host's top screen: the root
  // selects the tab it names (handleUrlForTicket:); false when the screen is not the root.
  virtual bool handleUrlForTicket(platform::ui::ViewController& /*lotteryRoot*/, const std::string& /*url*/) {
    return false;
  }
  // Marks the lottery's account screen for a refresh when it shows again (the lottery session's
  // setShuaxin:).
  virtual void setLotteryRefresh() {}
  // At start-up, before the lottery is entered: a bet order of the last run whose reply was never
  // judged opens the lottery's time-out page on navigation, once. Whether a page was shown.
  virtual bool showOrderLeftBehind(platform::ui::NavigationController& /*navigation*/) { return false; }
};

}  // namespace nvx
