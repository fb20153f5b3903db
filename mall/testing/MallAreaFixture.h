// Test-only: the mall pages that open other businesses (the subject page, the weekly specials,
// the member zone) against the mall stand-in. The home screen's code table is played by a small
// table of its own; the screens it names, the lottery root, the utility-bill and group-collection
// screens are named test screens; the lottery's session is recorded.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/shell/BusinessScreens.h"
#include "core/shell/FeatureRegistry.h"
#include "core/shell/HomeNavigation.h"
#include "core/shell/LotteryEntry.h"
#include "mall/testing/MallScreenFixture.h"
#include "net/DataStatistics.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/testing/ScriptedWebEngine.h"
#include "platform/ui/WebView.h"

namespace nvx::testing {

// The home screen's tables and the businesses' arguments as the mall pages use them.
class MallAreaHome : public HomeNavigation, public LotteryEntry, public UtilityBillScreens, public ReceivableScreens {
 public:
  std::optional<std::string> relationClassOfCode(const std::string& code) override {
    auto it = table.find(code);
    return it == table.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
  void setLotterySession(const LotterySessionValues& values) override { lottery.push_back(values); }
  bool initPublicService(platform::ui::ViewController&, int type) override {
    utilityTypes.push_back(type);
    return true;
  }
  bool setReceivableItem(platform::ui::ViewController&, const std::string& name, const std::string& iid, int64_t amountFen,
                         int count) override {
    receivables.push_back(name + "|" + iid + "|" + std::to_string(amountFen) + "|" + std::to_string(count));
    return true;
  }

  std::map<std::string, std::string> table = {{"B00008", "NVXMapViewController"},
                                               {"M50001", "CreditCardRepaymentViewController"},
                                               {"", "InstalmentViewController"},
                                               {"ZuCheFuWu", "SZRentCarViewContrllerViewController"}};
  std::vector<LotterySessionValues> lottery;
  std::vector<int> utilityTypes;
  std::vector<std::string> receivables;
};

class MallAreaFixture : public MallScreenFixture {
 protected:
  void SetUp() override {
    MallScreenFixture::SetUp();
    registerFeature<HomeNavigation>(home);
    registerFeature<LotteryEntry>(home);
    registerFeature<UtilityBillScreens>(home);
    registerFeature<ReceivableScreens>(home);
    auto& registry = ScreenRegistry::shared();
    for (const char* name : {"NVXMapViewController", "CreditCardRepaymentViewController", "InstalmentViewController",
                             "SZRentCarViewContrllerViewController", "TabBarController", "PublicServiceViewController",
                             "ReceivableInfoViewController", "NVXBaseProtocolViewController"}) {
      registry.add(name, [name] { return std::make_shared<NamedTestScreen>(name); });
    }
    engine = std::make_shared<platform::ui::ScriptedWebEngine>();
    platform::ui::WebView::setDefaultEngine(engine);
  }

  void TearDown() override {
    registerFeature<HomeNavigation>(nullptr);
    registerFeature<LotteryEntry>(nullptr);
    registerFeature<UtilityBillScreens>(nullptr);
    registerFeature<ReceivableScreens>(nullptr);
    MallScreenFixture::TearDown();
  }

  std::string topName() const { return top() ? top()->className() : std::string(); }
  size_t depth() const { return services->navigation->stack().size(); }
  static void logOut() { User::currentUser().setUserToken(""); }

  // The statistics records written so far (one a line).
  static std::string statistics() {
    return platform::fs::read(platform::Sandbox::caches() / std::string(DataStatistics::kTempFile)).value_or("");
  }

  std::shared_ptr<MallAreaHome> home = std::make_shared<MallAreaHome>();
  std::shared_ptr<platform::ui::ScriptedWebEngine> engine;
};

}  // namespace nvx::testing
