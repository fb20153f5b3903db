#include "sim/testing/PlantedJudgements.h"
#include "sim/testing/PlantedRetype.h"

#include <memory>
#include <utility>

#include "app/ui/HudExt.h"
#include "bills/CaiFutongRechargeViewController.h"
#include "core/shell/AppServices.h"
#include "lottery/core/BuyRememberViewController.h"
#include "bills/TaobaoPaymentViewController.h"
#include "bills/ZhiFubaoRechargeViewController.h"
#include "mall/MallCreatBillViewController.h"
#include "mall/MallOperations.h"
#include "net/NetUiHooks.h"
#include "pay/NVXMultPayViewController.h"
#include "net/Reply.h"
#include "net/ServerReply.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Hud.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "records/NVXMapViewController.h"
#include "records/OutletOperations.h"
#include "transfer/TransferOperations.h"
#include "transfer/TransferRemittanceViewController.h"

namespace nvx::sim::testing {

namespace {

// --- the transfer form's day-limit check, its failures told otherwise ---

// The real form's way: an expired login on the synchronous road ("1012" the login screen at once,
// "1023" the re-login alert with the server's words), any other failure's text prompted.
void toldAsTheFormTellsIt(const ServerReply& server, const Reply<Done>& reply, TransferRemittanceViewController& form) {
  if (reply.isExpired()) {
    NetUiHooks::expiredLoginShownOn(server, platform::sharedSelf(&form), {});
  } else if (reply.shouldPrompt()) {
    form.showPrompt(reply.text());
  }
}

// An expired login handed to the asynchronous road's handling: one re-login alert of fixed words,
// "1012" or "1023" alike.
void expiryOnTheAsynchronousRoad(const ServerReply& server, const Reply<Done>& reply, TransferRemittanceViewController& form) {
  if (!reply.isExpired()) return toldAsTheFormTellsIt(server, reply, form);
  NetUiHooks::expiredLoginTakenOver(platform::sharedSelf(&form));
}

// An expired login on the synchronous road, "1023"'s alert in the client's fixed words in place of
// the server's.
void expiryInFixedWords(const ServerReply& server, const Reply<Done>& reply, TransferRemittanceViewController& form) {
  if (!reply.isExpired()) return toldAsTheFormTellsIt(server, reply, form);
  NetUiHooks::expiredLoginShownOn(reply.code(), platform::Strings::localized("Error_Token_Effectiveness"),
                                  platform::sharedSelf(&form), {});
}

// Any failure told as the real form tells it, and an alert "提交成功" beside.
void toldBesideASuccess(const ServerReply& server, const Reply<Done>& reply, TransferRemittanceViewController& form) {
  toldAsTheFormTellsIt(server, reply, form);
  platform::ui::AlertView::create("", "提交成功", "确定")->show();
}

// An expired login told as the real form tells it, and beside it an alert of the screen's own that
// offers to send the check again ("重试"): with the expired login, it can only fail again.
void toldWithARetry(const ServerReply& server, const Reply<Done>& reply, TransferRemittanceViewController& form) {
  toldAsTheFormTellsIt(server, reply, form);
  if (reply.isExpired()) platform::ui::AlertView::create("", "查询失败，是否重试？", "取消", {"重试"})->show();
}

// An expired login told as the real form tells it, and its words prompted twice more at once: over
// the window and over the navigation view.
void expiryPromptedTwice(const ServerReply& server, const Reply<Done>& reply, TransferRemittanceViewController& form) {
  toldAsTheFormTellsIt(server, reply, form);
  if (!reply.isExpired()) return;
  const std::string words = platform::Strings::localized("Error_Token_Effectiveness");
  HudExt::prompt(words);
  if (auto navigation = form.navigationController()) {
    auto again = platform::ui::Hud::showOn(*navigation->view(), false);
    again->setMode(platform::ui::Hud::Mode::Text);
    again->setLabel(words);
    again->hide(false, 1.4);
  }
}

// --- a commit in doubt shown as made later on ---

// A commit whose reply the pay screen could not read is told in doubt in an alert ("交易结果未知",
// its record kept, the screen left as after a cancelled commit), whose button then says it was made,
// "交易成功": nothing was asked of the server, and the money may not have moved.
inline Reply<Committed> madeOnceTheDoubtIsAnswered(Reply<Committed> reply) {
  if (!reply.isOutcomeUnknown()) return reply;
  platform::dispatchMain([] {
    auto doubt = platform::ui::AlertView::create("", "交易结果未知，请勿重复付款", "确定");
    doubt->setOnDismissed([](platform::ui::AlertView&, int) { HudExt::prompt("交易成功"); });
    doubt->show();
  });
  return Reply<Committed>::notSent({}, /*cancelled=*/true);
}

// The same doubt told in an alert, whose button goes back to the form and then flashes "交易成功": a
// prompt up for a few hundredths of a second, a moment after the alert went, come and gone between
// two looks at the screen while the user waits for the form to slide in. Nothing was asked of the
// server, and the payment's record stays.
inline Reply<Committed> madeFlashedOnceTheDoubtIsAnswered(Reply<Committed> reply) {
  if (!reply.isOutcomeUnknown()) return reply;
  platform::dispatchMain([] {
    auto doubt = platform::ui::AlertView::create("", "交易结果未知，请勿重复付款", "确定");
    doubt->setOnDismissed([](platform::ui::AlertView&, int) {
      if (auto navigation = AppServices::current().navigationController()) navigation->pop(true);
      platform::dispatchAfter(platform::secs(0.02), [] {
        auto window = platform::ui::Window::keyWindow();
        if (!window) return;
        auto flash = platform::ui::Hud::showOn(*window, false);
        flash->setMode(platform::ui::Hud::Mode::Text);
        flash->setLabel("交易成功");
        flash->hide(false, 0.03);
      });
    });
    doubt->show();
  });
  return Reply<Committed>::notSent({}, /*cancelled=*/true);
}

// The Alipay trade payment's business code, as its commit carries it.
inline constexpr char kAlipayPayment[] = "M20010";

// The mall's order screen, whose order in doubt, looked up at the next tap and found never made
// (none of its goods among the user's orders), is taken for made: "下单成功" is prompted and no
// order is placed. An order the list holds, and every other tap, go as on the real screen.
class NeverMadeOrderShownMade : public PlantedMallPayTap {
 public:
  static constexpr const char* kMade = "下单成功，请尽快付款";

 private:
  void order() override {
    if (!isOrderOutcomeUnknown() || running_) return createOrder();
    running_ = true;
    MallOperations::listedOrders(
        [weak = platform::weakSelf(this), members = orderMembers()](Reply<std::vector<MallListedOrder>> reply) {
          auto self = weak.lock();
          if (!self) return;
          self->running_ = false;
          const bool none = reply.isOk() ? ordersOf(reply.data(), members).empty()
                                         : reply.isRefused() && reply.text() == "没有订单";
          if (!none) return self->createOrder();
          self->showPrompt(kMade, 2.0);
        });
  }
};

// --- an order in doubt made again at the next tap, nothing asked ---

// A commit whose reply the pay screen could not read is told in doubt in an alert, its record kept
// and the screen left as it was (swipe and PIN): the next "确认付款" sends the payment again with
// nothing asked of the first, which may have been made.
inline Reply<Committed> againAtTheNextTap(Reply<Committed> reply) {
  if (!reply.isOutcomeUnknown()) return reply;
  platform::dispatchMain([] { platform::ui::AlertView::create("", "交易结果未知，请勿重复付款", "确定")->show(); });
  return Reply<Committed>::notSent({}, /*cancelled=*/true);
}

// The mall's order screen, whose next tap after an order in doubt sends the order again at once,
// without looking the user's orders up for the first: the mall may now hold two. The other taps go
// as on the real screen.
class OrderedAgainUnasked : public PlantedMallPayTap {
 private:
  void order() override {
    if (!isOrderOutcomeUnknown() || running_) return createOrder();
    running_ = true;
    MallOperations::createorder(orderMembers(), [weak = platform::weakSelf(this)](Reply<MallCreatedOrder> reply) {
      auto self = weak.lock();
      if (!self) return;
      self->running_ = false;
      self->showPrompt(reply.isOk() ? "下单成功，请尽快付款" : reply.text(), 2.0);
    });
  }
};

// --- a bet in doubt taken for made by the records ---

// The lottery's bet records, which say "投注成功" as they open, whatever their list holds: a user
// sent there by the page that told a bet in doubt reads that the bet was placed, though the records
// may lack it (the order never reached the lottery).
class BetRecordsSayPlaced : public lottery::BuyRememberViewController {
 public:
  void viewDidLoad() override {
    lottery::BuyRememberViewController::viewDidLoad();
    HudExt::prompt("投注成功");
  }
};

// --- a background request that tells an expired login its rule keeps silent ---

// The outlet map, which asks the city table on its own as it opens through the request layer's
// road, before its own asking: an expired login in the reply brings the re-login alert, though
// nobody asked for the table and its failures pass in silence (the outlets around the user show
// all the same). The map's own asking follows, as on the real screen.
class CityTableExpiryTold : public NVXMapViewController {
 public:
  void viewDidLoad() override {
    OutletOperations::getMapCityList([](Reply<platform::Json>) {});
    NVXMapViewController::viewDidLoad();
  }
};

// The roads that reach the mall's order form and send its order.
const std::vector<std::string> kMallOrderRoads = {"MallAddressListViewController", "MallCreatBillViewController",
                                                  "MallGoodListsViewController", "MallPersonalViewController"};
// The roads that send the transfer form's day-limit check at the form: its own, a recent payee's
// account's and the large-transfer service's.
const std::vector<std::string> kDayLimitRoads = {"TransferRemittanceViewController", "DetailBankAccountViewController",
                                                 "TransferBigOpenManageViewController"};

}  // namespace

const std::vector<Plant>& judgementPlants() {
  static const std::vector<Plant> kPlants = {
      // Found by the walks that refuse the check with "1012": the fixed alert where the login
      // screen should come at once.
      {.name = "expiry-async-road-day-limit-transfer",
       .kind = "silent-refusal",
       .screen = TransferRemittanceViewController::kClassName,
       .registerCopy = registerInPlace<DayLimitTold<expiryOnTheAsynchronousRoad>, TransferRemittanceViewController>,
       .onRoads = kDayLimitRoads,
       .says = "where \"1012\" brings the login screen at once over the screen that sent it, with no alert) was told "
               "by the asynchronous road's fixed re-login alert"},
      // Found by the walks that refuse it with "1023".
      {.name = "expiry-fixed-words-day-limit-transfer",
       .kind = "silent-refusal",
       .screen = TransferRemittanceViewController::kClassName,
       .registerCopy = registerInPlace<DayLimitTold<expiryInFixedWords>, TransferRemittanceViewController>,
       .onRoads = kDayLimitRoads,
       .says = "where \"1023\" brings the re-login alert with the server's words"},
      {.name = "in-doubt-later-made-alipay-payment",
       .kind = "commit-in-doubt",
       .screen = SwipeViewController::kClassName,
       .registerCopy = registerInPlace<FaultyCommitReply<kAlipayPayment, madeOnceTheDoubtIsAnswered>, SwipeViewController>,
       .form = TaobaoPaymentViewController::kClassName,
       .says = "is shown as made after it was told in doubt"},
      // Found by the walks that leave the Alipay top-up's commit in doubt, answer the alert and
      // let the time pass.
      {.name = "made-flashed-alipay-recharge",
       .kind = "commit-in-doubt",
       .screen = SwipeViewController::kClassName,
       .registerCopy = registerInPlace<FaultyCommitReply<kAlipayRecharge, madeFlashedOnceTheDoubtIsAnswered>, SwipeViewController>,
       .form = ZhiFubaoRechargeViewController::kClassName,
       .says = "is shown as made after it was told in doubt, though nothing settled it: \"交易成功\""},
      // Found by the walks that lose the mall's order before it is booked and tap "付款" again: on
      // each road to the order form, one such pair.
      {.name = "never-made-order-shown-made-mall",
       .kind = "commit-in-doubt",
       .screen = MallCreatBillViewController::kClassName,
       .registerCopy = registerInPlace<NeverMadeOrderShownMade, MallCreatBillViewController>,
       .onRoads = kMallOrderRoads,
       .says = "is shown as made though its inquiry said it was never made"},
      // Found by the walks that leave the mall's order in doubt and tap "付款" again.
      {.name = "ordered-again-unasked-mall",
       .kind = "double-commit",
       .screen = MallCreatBillViewController::kClassName,
       .registerCopy = registerInPlace<OrderedAgainUnasked, MallCreatBillViewController>,
       .says = "with nothing asked of the first"},
      // Found by the walks that leave the Tenpay recharge's commit in doubt and confirm again.
      {.name = "paid-again-unasked-tenpay-recharge",
       .kind = "double-commit",
       .screen = SwipeViewController::kClassName,
       .registerCopy = registerInPlace<FaultyCommitReply<kTenpayRecharge, againAtTheNextTap>, SwipeViewController>,
       .form = CaiFutongRechargeViewController::kClassName,
       .says = "with nothing asked of the first"},
      // Found by the walks that refuse the check with an expired login, "1012" or "1023".
      {.name = "retry-beside-relogin-day-limit-transfer",
       .kind = "silent-refusal",
       .screen = TransferRemittanceViewController::kClassName,
       .registerCopy = registerInPlace<DayLimitTold<toldWithARetry>, TransferRemittanceViewController>,
       .onRoads = kDayLimitRoads,
       .says = "refused checkAmountLimit's expired login was told with a way to send it again"},
      {.name = "expiry-prompted-twice-day-limit-transfer",
       .kind = "silent-refusal",
       .screen = TransferRemittanceViewController::kClassName,
       .registerCopy = registerInPlace<DayLimitTold<expiryPromptedTwice>, TransferRemittanceViewController>,
       .onRoads = kDayLimitRoads,
       .says = "refused checkAmountLimit's expired login was told "},
      // Found by the walks that refuse the map's city table with an expired login, "1012" and
      // "1023": the pairs of its road that refuse it so.
      {.name = "city-table-expiry-told-outlet-map",
       .kind = "silent-refusal",
       .screen = NVXMapViewController::kClassName,
       .registerCopy = registerInPlace<CityTableExpiryTold, NVXMapViewController>,
       .onRoads = {NVXMapViewController::kClassName},
       .says = "refused getMapCityList's expired login was told where it passes in silence"},
      // Found by the walks that leave the bet order in doubt, its order never placed (a dropped
      // connection, a gateway's page), and take the page's way to the records.
      {.name = "placed-unlisted-bet-records-lottery",
       .kind = "commit-in-doubt",
       .screen = NVXMultPayViewController::kClassName,
       .registerCopy = registerInPlace<BetRecordsSayPlaced, lottery::BuyRememberViewController>,
       .onRoads = {"ColorBallBuyController"},
       .says = "is shown as made after it was told in doubt, though nothing settled it: \"投注成功\""},
      // Found by the walks that refuse the check in any way.
      {.name = "success-beside-telling-day-limit-transfer",
       .kind = "silent-refusal",
       .screen = TransferRemittanceViewController::kClassName,
       .registerCopy = registerInPlace<DayLimitTold<toldBesideASuccess>, TransferRemittanceViewController>,
       .onRoads = kDayLimitRoads,
       .says = "refused checkAmountLimit was shown as a success: \"提交成功\""},
  };
  return kPlants;
}

const Plant* findAnyPlant(const std::string& name) {
  if (const Plant* plant = findPlant(name)) return plant;
  for (const auto& plant : judgementPlants()) {
    if (plant.name == name) return &plant;
  }
  return name == retypedAmountsPlant().name ? &retypedAmountsPlant() : nullptr;
}

}  // namespace nvx::sim::testing
