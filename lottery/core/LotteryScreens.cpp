/*
 * Connects the lottery with the host through two registries. registerScreens() puts one HostEntry
 * in as the LotteryEntry feature and adds the screen types, so the host can work with the
 * interface alone. HostEntry has no fields: session values and the refresh mark go to the shared
 * StaticVariable, while tab and address requests go to the root controller handed in.
 */
#include "lottery/core/AccountGetMoneyController.h"
#include "lottery/core/AccountGetMoneyTwoController.h"
#include "lottery/core/GetPhoneNumBerController.h"
#include "lottery/core/LotteryScreens.h"

#include <memory>

#include "core/shell/LotteryEntry.h"
#include "core/shell/ScreenRegistry.h"
#include "lottery/core/BuyRememberViewController.h"
#include "lottery/core/BuyTicketViewController.h"
#include "lottery/core/HelpsView.h"
#include "lottery/core/LotteryOrderJournal.h"
#include "lottery/core/LotteryViewController.h"
#include "lottery/core/JVQMoreViewController.h"
#include "lottery/core/MoreTwoViewController.h"
#include "lottery/core/ProtocolViewController.h"
#include "lottery/core/TelViewController.h"
#include "lottery/core/TakeMoneyRecord.h"
#include "lottery/core/AccountDetailController.h"
#include "lottery/core/ChargeViewController.h"
#include "lottery/core/JVQChargeTwoViewController.h"
#include "lottery/core/InternetBankViewController.h"
#include "lottery/core/UserHomeViewController.h"
#include "lottery/core/XieYiWebViewController.h"
#include "lottery/core/StaticVariable.h"
#include "lottery/core/TabBarController.h"
#include "platform/ui/Button.h"

namespace nvx::lottery {

namespace {

class HostEntry : public LotteryEntry {
 public:
  // Passes all three values on as they are, empty ones included, so the caller has to fill the
  // whole set each time.
  void setLotterySession(const LotterySessionValues& values) override {
    auto& session = StaticVariable::shared();
    session.setFinalTokenid(values.finalTokenid);
    session.setMobelNum(values.mobelNum);
    session.setUserID(values.userID);
  }
  // False means that the root is not a TabBarController and nothing was done; true means only that
  // the request was handed over.
  bool selectLotteryTab(platform::ui::ViewController& lotteryRoot, int tab) override {
    auto* root = dynamic_cast<TabBarController*>(&lotteryRoot);
    if (!root) return false;
    // The tab is chosen the way a press would do it: touchButton() gets a button made for this
    // call, with the tab number as its tag. The number is not checked here.
    auto button = platform::ui::Button::create();
    button->setTag(tab);
    root->touchButton(*button);
    return true;
  }
  bool handleUrlForTicket(platform::ui::ViewController& lotteryRoot, const std::string& url) override {
    auto* root = dynamic_cast<TabBarController*>(&lotteryRoot);
    if (!root) return false;
    root->handleUrlForTicket(url);
    return true;
  }
  void setLotteryRefresh() override { StaticVariable::shared().setShuaxin(true); }
  bool showOrderLeftBehind(platform::ui::NavigationController& navigation) override {
    return LotteryOrderJournal::showLeftBehind(navigation);
  }
};

}  // namespace

void registerScreens() {
  // Registered under the interface type, because HostEntry sits in an unnamed namespace and cannot
  // be named elsewhere.
  registerFeature<LotteryEntry>(std::make_shared<HostEntry>());
  registerScreen<TabBarController>();
  registerScreen<BuyTicketViewController>();
  registerScreen<BuyRememberViewController>();
  registerScreen<HelpsView>();
  registerScreen<AccountGetMoneyController>();
  registerScreen<AccountGetMoneyTwoController>();
  registerScreen<GetPhoneNumBerController>();
  registerScreen<LotteryViewController>();
  registerScreen<MoreTwoViewController>();
  registerScreen<JVQMoreViewController>();
  registerScreen<UserHomeViewController>();
  registerScreen<TelViewController>();
  registerScreen<TakeMoneyRecord>();
  registerScreen<AccountDetailController>();
  registerScreen<ChargeViewController>();
  // This type, ChargeRecordDetail, TopUpPendingController and PhoneCardViewController have no
  // include under their own names. They are declared through other headers above, so removing one
  // that looks spare can break the list.
  registerScreen<ChargeRecords>();
  registerScreen<ChargeRecordDetail>();
  registerScreen<JVQChargeTwoViewController>();
  registerScreen<TopUpPendingController>();
  registerScreen<InternetBankViewController>();
  registerScreen<PhoneCardViewController>();
  registerScreen<XieYiWebViewController>();
  registerScreen<ProtocolViewController>();
}

}  // namespace nvx::lottery
