/*
 * Gives the usage statistics their step tables and makes the bill and recharge screens known to
 * the shell by class. registerScreens is the entry point: it files the step rows, registers the
 * screen classes, and last publishes UtilityScreens behind the UtilityBillScreens interface. That
 * last object covers what a class name cannot carry: a utility-bill screen made by name still
 * needs its service type, which is set through a base-class reference. The step rows are plain
 * text, matched with the screens by spelling alone, so renaming a class or changing a business
 * type means changing the rows too.
 */
#include "bills/BillsScreens.h"

#include "bills/AccountDirectChargeViewController.h"
#include "bills/BalanceSwiperViewController.h"
#include "bills/MemberCardInputViewController.h"
#include "bills/BillNumberRemittanceVeiwController.h"
#include "bills/CaiFutongRechargeViewController.h"
#include "bills/GameCardRechargeViewController.h"
#include "bills/InsuranceChooseViewController.h"
#include "bills/InsuranceListViewController.h"
#include "bills/InsuranceViewController.h"
#include "bills/LifeServiceMenuViewController.h"
#include "bills/PublicServiceViewController.h"
#include "bills/MobileRechargeViewController.h"
#include "bills/PublicDonationViewController.h"
#include "bills/SZRentCarViewContrllerViewController.h"
#include "bills/TaobaoPaymentViewController.h"
#include "bills/TicketRechargeViewController.h"
#include "bills/ZhiFubaoRechargeViewController.h"
#include "core/shell/BusinessScreens.h"
#include "core/shell/ScreenRegistry.h"
#include "net/DataStatisticsMap.h"

namespace nvx::bills {

namespace {

// The usage-statistics steps of each business, named after its inquiry code (the mobile
// recharge, which has none, after its commit code): the form, the pay screen of its business type,
// the receipt, further screens.
void registerSteps() {
  DataStatisticsMap::registerRows("M50005", {{"BillNumberRemittanceVeiwController", "1"},
                                             {"SwipeViewController2", "2"},
                                             {"SwipeResultViewController2", "3"}});
  DataStatisticsMap::registerRows("M50002", {{"TaobaoPaymentViewController", "1"},
                                             {"SwipeViewController3", "2"},
                                             {"SwipeResultViewController3", "3"}});
  // The number at the end of a pay or receipt name is the business type. The Tenpay form sets
  // businessType to 7 in its payment order, hence SwipeViewController7 and
  // SwipeResultViewController7; changing the type there without these rows would leave the two
  // screens without a matching row.
  DataStatisticsMap::registerRows("M50004", {{"CaiFutongRechargeViewController", "1"},
                                             {"SwipeViewController7", "2"},
                                             {"SwipeResultViewController7", "3"}});
  DataStatisticsMap::registerRows("M50006", {{"AccountDirectChargeViewController", "1"},
                                             {"SwipeViewController9", "2"},
                                             {"SwipeResultViewController9", "3"}});
  // The introduction page takes the number after the receipt, so the usual form, pay and receipt
  // steps keep 1, 2 and 3.
  DataStatisticsMap::registerRows("M50003", {{"ZhiFubaoRechargeViewController", "1"},
                                             {"SwipeViewController8", "2"},
                                             {"SwipeResultViewController8", "3"},
                                             {"ZhiFuBaoIntroViewController", "4"}});
  DataStatisticsMap::registerRows("M50008", {{"PublicDonationViewController", "1"},
                                             {"SwipeViewController5", "2"},
                                             {"SwipeResultViewController5", "3"}});
  // The amount has a screen of its own here, which moves paying to step 3 and the receipt to 4.
  // Both pay screens carry step 3, so paying counts as the same step whichever of the two is used.
  DataStatisticsMap::registerRows("M20020", {{"MobileRechargeViewController", "1"},
                                             {"RechargeMoneyAmountViewController", "2"},
                                             {"SwipeViewController6", "3"},
                                             {"NVXMultPayViewController6", "3"},
                                             {"SwipeResultViewController6", "4"}});
  // Again two pay screens share one step, but with no separate amount screen it is step 2. The
  // card item page is numbered 4, after the receipt.
  DataStatisticsMap::registerRows("M50007", {{"GameCardRechargeViewController", "1"},
                                             {"SwipeViewController4", "2"},
                                             {"NVXMultPayViewController4", "2"},
                                             {"SwipeResultViewController4", "3"},
                                             {"GameCardItemViewController", "4"}});
  // Step numbers need not start at 1 or follow one another: this code has just 10 and 24, so
  // nothing should derive a step from a row's position.
  DataStatisticsMap::registerRows("JVQ001", {{"TicketRechargeViewController", "10"},
                                             {"NVXMultPayViewController21", "24"}});
  // The balance and points screens are swipe screens under their own class names: their step is
  // found by the class name itself.
  DataStatisticsMap::registerRows("M30000", {{"BalanceSwiperViewController", "1"},
                                             {"BalanceSwiperViewController0", "1"},
                                             {"SwipeResultViewController0", "2"}});
  // The utility bills, by service type: the form and its pay and result screens.
  DataStatisticsMap::registerRows("B00003", {{"PublicServiceViewController3", "1"},
                                             {"SwipeViewController20", "2"},
                                             {"SwipeResultViewController20", "3"}});
  // Two numberings meet in the utility rows: the form ends in the service type, the pay and
  // receipt screens in the business type, which is 17 higher. Service 0 goes with 17, 1 with 18, 2
  // with 19 and 3 with 20. The codes do not run in service order, as B00003 belongs to service 3
  // and B00004 to service 0.
  DataStatisticsMap::registerRows("B00004", {{"PublicServiceViewController0", "1"},
                                             {"SwipeViewController17", "2"},
                                             {"SwipeResultViewController17", "3"}});
  DataStatisticsMap::registerRows("B00005", {{"PublicServiceViewController1", "1"},
                                             {"SwipeViewController18", "2"},
                                             {"SwipeResultViewController18", "3"}});
  DataStatisticsMap::registerRows("B00006", {{"PublicServiceViewController2", "1"},
                                             {"SwipeViewController19", "2"},
                                             {"SwipeResultViewController19", "3"}});
  // Several screens listed here, such as the detail and date pages, are not among the classes
  // registered in registerScreens. A statistics row and a registration are independent: the row
  // numbers a screen but does not make it openable by name.
  DataStatisticsMap::registerRows("173", {{"InsuranceChooseViewController", "1"},
                                          {"InsuranceViewController", "2"},
                                          {"InsuranceListViewController", "3"},
                                          {"InsuranceDetailViewController", "4"},
                                          {"InsuranceNewBillViewController", "5"},
                                          {"InsurancePickDateViewController", "6"},
                                          {"InsuranceRullViewController", "7"},
                                          {"SwipeViewController22", "8"},
                                          {"SwipeResultViewController22", "9"}});
  DataStatisticsMap::registerRows("ZCFW", {{"SZRentCarViewContrllerViewController", "1"}});
  DataStatisticsMap::registerRows("17E", {{"TradeDetailViewController", "1"},
                                          {"TradeResultViewController", "2"}});
  // The same step is filed for the bare class name and for the name with 29 appended, so the
  // screen is found under either.
  DataStatisticsMap::registerRows("17G", {{"MemberCardInputViewController", "1"},
                                          {"MemberCardInputViewController29", "1"}});
}

// The utility-bill screen takes its service type once home dispatch or the message centre has
// made it by class name.
class UtilityScreens : public UtilityBillScreens {
 public:
  // Returns false and leaves the screen untouched when it is of another class, and true once the
  // service type has been handed over.
  bool initPublicService(platform::ui::ViewController& screen, int serviceType) override {
    // The pointer form of the cast gives null for another class, where the reference form would
    // throw.
    auto* utility = dynamic_cast<PublicServiceViewController*>(&screen);
    if (!utility) return false;
    utility->initWithServiceType(serviceType);
    return true;
  }
};

}  // namespace

void registerScreens() {
  registerSteps();
  // Registration goes by type, so a misspelt class stops the build. The names in registerSteps
  // have no such check.
  registerScreen<BillNumberRemittanceVeiwController>();
  registerScreen<TaobaoPaymentViewController>();
  registerScreen<CaiFutongRechargeViewController>();
  registerScreen<AccountDirectChargeViewController>();
  registerScreen<MobileRechargeViewController>();
  registerScreen<ZhiFubaoRechargeViewController>();
  registerScreen<PublicDonationViewController>();
  registerScreen<GameCardRechargeViewController>();
  registerScreen<InsuranceChooseViewController>();
  registerScreen<InsuranceViewController>();
  registerScreen<InsuranceListViewController>();
  registerScreen<TicketRechargeViewController>();
  registerScreen<SZRentCarViewContrllerViewController>();
  // These two business screens have no rows in registerSteps.
  registerScreen<PayBusinessViewController>();
  registerScreen<RechargeBusinessViewController>();
  // One registration serves the four utility bills; the suffixes 0 to 3 in the step rows stand for
  // its service types, not for separate classes.
  registerScreen<PublicServiceViewController>();
  registerScreen<BalanceSwiperViewController>();
  registerScreen<MemberCardInputViewController>();
  // Filed under the interface type, so callers can use the feature without knowing UtilityScreens,
  // which is local to this file.
  registerFeature<UtilityBillScreens>(std::make_shared<UtilityScreens>());
}

}  // namespace nvx::bills
