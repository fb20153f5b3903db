// Every feature's routes join the main-API stand-in here: one line per feature.
#include "standin/mainapi/BankAppRoutes.h"
#include "standin/mainapi/HomeRoutes.h"
#include "standin/mainapi/InsuranceRoutes.h"
#include "standin/mainapi/InstalmentRoutes.h"
#include "standin/mainapi/LoanRoutes.h"
#include "standin/mainapi/LotteryBankRoutes.h"
#include "standin/mainapi/LotteryTopUpRoutes.h"
#include "standin/mainapi/HomeServiceRoutes.h"
#include "standin/mainapi/AccountRoutes.h"
#include "standin/mainapi/BillsRoutes.h"
#include "standin/mainapi/CollectRoutes.h"
#include "standin/mainapi/MainApiState.h"
#include "standin/mainapi/MallRoutes.h"
#include "standin/mainapi/MovieRoutes.h"
#include "standin/mainapi/MultiPayRoutes.h"
#include "standin/mainapi/PartnerRoutes.h"
#include "standin/mainapi/PayRoutes.h"
#include "standin/mainapi/ReceiptRoutes.h"
#include "standin/mainapi/RecordsRoutes.h"
#include "standin/mainapi/RepayRoutes.h"
#include "standin/mainapi/ThemeRoutes.h"
#include "standin/mainapi/TrafficRoutes.h"
#include "standin/mainapi/UtilityRoutes.h"
#include "standin/mainapi/ShopRoutes.h"
#include "standin/mainapi/SwipeVariantRoutes.h"
#include "standin/mainapi/TransferRoutes.h"
#include "standin/mainapi/WalletRoutes.h"
#include "standin/mainapi/OutletRoutes.h"
#include "standin/mainapi/OwnCardRoutes.h"

namespace standin::mainapi {

void addAllRoutes(MainApiStandin& server) {
  standin::addCoreRoutes(server);
  standin::addHomeRoutes(server);
  standin::addAccountRoutes(server);
  standin::addPayRoutes(server);
  standin::addMultiPayRoutes(server);
  standin::addReceiptRoutes(server);
  standin::addBillsRoutes(server);
  standin::addInsuranceRoutes(server);
  standin::addLotteryTopUpRoutes(server);
  standin::addLotteryBankRoutes(server);
  standin::addHomeServiceRoutes(server);
  standin::addThemeRoutes(server);
  standin::addUtilityRoutes(server);
  // The fines' inquiry and commits wrap the utility bills' rules of the same business codes.
  standin::addTrafficRoutes(server);
  standin::addPartnerRoutes(server);
  standin::addMallRoutes(server);
  // One "createBill" for every kind of order: the mall's orders are made out to its merchant,
  // merchants' orders carry the checkout interface's version, the lottery's top-up orders the
  // lottery server's own.
  server.addRoute("createBill", [](MainApiStandin::RouteContext& call) {
    if (standin::isMallBill(call)) return standin::createMallBill(call);
    return call.fieldOr("ver") == "20060301" ? standin::createMerchantBill(call) : standin::createLotteryBill(call);
  });
  // One "getCityListOfProvince/": the whole country ("0000") for the policy form, else one
  // province's cities for the delivery-address form.
  server.addRoute("getCityListOfProvince/", [](MainApiStandin::RouteContext& call) {
    return standin::isInsuranceCityList(call) ? standin::insuranceCities(call) : standin::mallCities(call);
  });
  standin::addShopRoutes(server);
  standin::addSwipeVariantRoutes(server);
  standin::addTransferRoutes(server);
  standin::addRepayRoutes(server);
  standin::addWalletRoutes(server);
  standin::addRecordsRoutes(server);
  standin::addCollectRoutes(server);
  standin::addBankAppRoutes(server);
  standin::addInstalmentRoutes(server);
  standin::addLoanRoutes(server);
  standin::addOutletRoutes(server);
  standin::addOwnCardRoutes(server);
  standin::addMovieRoutes(server);
}

}  // namespace standin::mainapi
