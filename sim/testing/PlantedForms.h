// Test-only: copies of money forms, of the pay screen and of other screens on the roads
// (sim/testing/PlantedScreens.h), with a fault planted in them, for the test that the explorer's
// walk finds faults behind a filled form and on the roads (PlantedFormsTest). A copy keeps its
// screen's class name and registers in the screen registry in place of the real screen; the
// simulator itself never registers one.
#pragma once
#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/ui/HudExt.h"
#include "bills/AccountDirectChargeViewController.h"
#include "bills/CaiFutongRechargeViewController.h"
#include "bills/MobileRechargeViewController.h"
#include "bills/TaobaoPaymentViewController.h"
#include "bills/ZhiFubaoRechargeViewController.h"
#include "collect/QRCodeBillPayViewController.h"
#include "core/session/User.h"
#include "core/shell/ScreenRegistry.h"
#include "mall/MallCreatBillViewController.h"
#include "net/Reply.h"
#include "pay/PayOperations.h"
#include "pay/PinBlock.h"
#include "pay/SwipeViewController.h"
#include "sim/Explorer.h"
#include "sim/RoadRefusals.h"
#include "sim/testing/PlantedScreens.h"
#include "transfer/PhoneNumberRemittanceViewController.h"
#include "transfer/TransferRemittanceViewController.h"
#include "traffic/TVBillCreateViewController.h"
#include "traffic/TVQueryViewController.h"

namespace nvx::sim::testing {

// What the planted crash writes to standard error as it happens: a crash without it is another.
inline constexpr const char* kPlantedCrashNote = "the planted crash happens now";

// Reads through a null pointer: the process dies of it, as a form that used an order it never
// had would.
[[gnu::noinline]] inline int readThroughNull() {
  std::cerr << kPlantedCrashNote << std::endl;
  volatile const int* nothing = nullptr;
  return *nothing;
}

// The form's Nth confirm (the Nth time its checks and inquiry passed and it builds its payment
// order) crashes; its earlier ones go on as the real form's.
template <class Form, class Bill, int kNth>
class CrashOnConfirm : public Form {
 protected:
  PaymentOrder paymentOrder(const Bill& bill) override {
    if (++confirms_ == kNth) readThroughNull();
    return Form::paymentOrder(bill);
  }

 private:
  int confirms_ = 0;
};

// The form's Nth hand-off (the Nth time its checks and inquiry passed and it moves on to confirm
// the order) crashes.
template <class Form, class Bill, int kNth>
class CrashOnHandOff : public Form {
 protected:
  void handOff(const Bill& bill) override {
    if (++confirms_ == kNth) readThroughNull();
    Form::handOff(bill);
  }

 private:
  int confirms_ = 0;
};

inline constexpr char kNothingSaid[] = "";

// The form's inquiry, when the server refuses it, ends with nothing shown: the spinner goes and
// the form stays as it was, as after a cancellation. With kSaid, a prompt of those words comes up,
// words of another thing (as a list refreshed): it tells the user nothing of the failure.
template <class Form, class Bill, const char* kSaid = kNothingSaid>
class SilentInquiry : public Form {
 protected:
  void sendInquiry(ReplyCallback<Bill> done) override {
    auto callback = std::make_shared<ReplyCallback<Bill>>(std::move(done));
    Form::sendInquiry([callback](Reply<Bill> reply) {
      if (!reply.isOk()) {
        if (kSaid[0] != '\0') HudExt::prompt(kSaid);
        reply = Reply<Bill>::notSent({}, /*cancelled=*/true);
      }
      std::move(*callback)(std::move(reply));
    });
  }
};
inline constexpr char kOtherThing[] = "刷新成功";
template <class Form, class Bill>
using InquiryToldOtherwise = SilentInquiry<Form, Bill, kOtherThing>;

// The card pay screen, paying an order of one business (its commit's business code), the commit's
// reply changed by the fault before the screen reads it; the other businesses' orders are paid as
// the real screen pays them.
template <const char* kBusid, Reply<Committed> (*kFault)(Reply<Committed>)>
class FaultyCommitReply : public SwipeViewController {
 public:
  void submit() override {
    const bool planted = !commitRunning_ && order_ && order_->commitField("busid") == kBusid &&
                         navigationController() && PinBlock::readerPik(User::currentUser());
    const auto card = planted ? cardFields() : std::nullopt;
    if (!card) return SwipeViewController::submit();
    auto prepared = PayOperations::commit(order_->commit, *card);
    prepared.send = [send = std::move(prepared.send)] { return kFault(send()); };
    sendCommit(std::move(prepared), true);
  }
};

// The commit, when the server refuses it in any way (the service's text, a dropped connection, a
// reply lost, an expired login), ends with nothing shown: the spinner goes and the screen stays as
// it was, as after a cancellation.
inline Reply<Committed> swallowedRefusal(Reply<Committed> reply) {
  return reply.isOk() ? reply : Reply<Committed>::notSent({}, /*cancelled=*/true);
}
template <const char* kBusid>
using SilentCommit = FaultyCommitReply<kBusid, swallowedRefusal>;

// The Tenpay account recharge's business code, as its commit carries it.
inline constexpr char kTenpayRecharge[] = "M20012";

// --- a commit whose reply was lost, shown as a plain failure ---

// A commit whose reply the pay screen could not read (its connection cut before or after the
// server booked it, a gateway's page) is shown as a plain failure, the failure page's "网络连接失败",
// as if it had never left; and its journal record goes with it, since nothing says the money may
// have moved. The other replies are as the real screen has them.
inline Reply<Committed> lostReplyFailed(Reply<Committed> reply) {
  return reply.isOutcomeUnknown() ? Reply<Committed>::notSent({}) : reply;
}
template <const char* kBusid>
using LostCommitFailed = FaultyCommitReply<kBusid, lostReplyFailed>;

// The Alipay top-up code's business code, as its commit carries it.
inline constexpr char kAlipayRecharge[] = "M20011";

// --- a commit whose reply was lost, shown as made ---

// A commit whose reply the pay screen could not read is taken for one the server answered: the
// receipt says it was made, with nothing asked of the server, and its record stays, marked paid,
// until the receipt is left. The money may not have moved, and the user is never told to check.
inline Reply<Committed> lostReplyMade(Reply<Committed> reply) {
  return reply.isOutcomeUnknown() ? Reply<Committed>::ok(Committed{}) : reply;
}
template <const char* kBusid>
using LostCommitMade = FaultyCommitReply<kBusid, lostReplyMade>;

// The direct account charge's business code, as its commit carries it.
inline constexpr char kDirectCharge[] = "M20014";
// The service's bills' business code (a bill paid from its QR code among them).
inline constexpr char kServiceBill[] = "M20013";

// A planted copy by name: the fault, the screen it is planted in, and how it is registered.
struct Plant {
  std::string name;          // "<fault>-<form>", as the planted walk is asked for it
  std::string kind;          // the finding it must bring: "crash", "silent-refusal", "commit-in-doubt"
  std::string screen;        // the planted screen's class name: where the finding is
  void (*registerCopy)();
  std::string form = {};     // the money form whose roads lead to the fault, when not the screen
  // The finding the fault brings when the refusal leaves the commit in doubt, if another.
  std::string inDoubtKind = {};
  // The roads whose seeds lead to the fault, when they end on no money form, or when the request the
  // fault swallows is refused on other roads' seeds than the form's own (a road listed before it that
  // shares its first lines: "as <road>" in sim/road-requests.txt), or on one seed only. Then only
  // their seeds are walked for the plant, though other roads may pass the screen too.
  std::vector<std::string> onRoads = {};
  // Words the finding's detail holds (its request, how it went wrong), where the screen may bring
  // another finding of the kind than the plant's.
  std::string says = {};
  // Other kinds the fault brings as the walk goes on from it (a commit swallowed and confirmed
  // again: a second order of one in doubt).
  std::vector<std::string> alsoBrings = {};
  const std::string& road() const { return form.empty() ? screen : form; }
  // Whether a road's seeds lead to the fault: the road named, else every road to the form.
  bool walkedBy(const std::string& roadName, const std::string& roadForm) const {
    return onRoads.empty() ? roadForm == road() : std::find(onRoads.begin(), onRoads.end(), roadName) != onRoads.end();
  }
  // The roads walked for it, as a person reads them.
  std::string roadsWalked() const {
    if (onRoads.empty()) return "the roads to " + road();
    std::string named;
    for (const auto& roadName : onRoads) named += (named.empty() ? "" : ", ") + roadName;
    return (onRoads.size() == 1 ? "the road " : "the roads ") + named;
  }
  bool brings(const std::string& found) const {
    return found == kind || (!inDoubtKind.empty() && found == inDoubtKind) ||
           std::find(alsoBrings.begin(), alsoBrings.end(), found) != alsoBrings.end();
  }
  // Whether a finding is the plant's: a kind it brings, on its screen, saying what it says.
  bool isItsFinding(const std::string& foundKind, const std::string& foundScreen, const std::string& detail) const {
    return brings(foundKind) && foundScreen == screen && detail.find(says) != std::string::npos;
  }
};

// Whether a seed in turn starts on a road to the plant: a road's learning walk or one of its pairs',
// or a form's own walk.
inline bool onItsRoad(const Plant& plant, uint64_t seed) {
  const auto roadSeed = roadSeedInTurn(seed);
  const Road* road = roadSeed ? roadSeed->road : Explorer::roadInTurn(seed);
  return road && plant.walkedBy(road->name, road->form);
}

// Whether a seed in turn is a pair's that refuses a request sent while the plant's screen is in front.
inline bool refusesAtItsScreen(const Plant& plant, uint64_t seed) {
  const auto roadSeed = roadSeedInTurn(seed);
  if (!roadSeed || !roadSeed->pair) return false;
  const auto& pairs = listedPairs(*roadSeed->road);
  const RoadList* listed = roadRequests().find(roadSeed->road->name);
  if (!listed || *roadSeed->pair >= pairs.size()) return false;
  const size_t request = pairs[*roadSeed->pair].request;
  return request < listed->requests.size() && listed->requests[request].screen == plant.screen;
}

template <class Copy, class Form>
void registerInPlace() {
  ScreenRegistry::shared().add(Form::kClassName, [] { return std::make_shared<Copy>(); });
}

// The plants: none in the game-card form nor the bill-number form, whose faults of this kind were
// planted by hand before, nor in the credit-card repayment's fee inquiry.
inline const std::vector<Plant>& plants() {
  static const std::vector<Plant> kPlants = {
      {"second-confirm-crash-phone-remittance", "crash", PhoneNumberRemittanceViewController::kClassName,
       registerInPlace<CrashOnConfirm<PhoneNumberRemittanceViewController, RemitBill, 2>,
                       PhoneNumberRemittanceViewController>},
      {"first-confirm-crash-transfer", "crash", TransferRemittanceViewController::kClassName,
       registerInPlace<CrashOnHandOff<TransferRemittanceViewController, Done, 1>, TransferRemittanceViewController>},
      {"silent-inquiry-phone-remittance", "silent-refusal", PhoneNumberRemittanceViewController::kClassName,
       registerInPlace<SilentInquiry<PhoneNumberRemittanceViewController, RemitBill>, PhoneNumberRemittanceViewController>},
      {"silent-inquiry-alipay-payment", "silent-refusal", TaobaoPaymentViewController::kClassName,
       registerInPlace<SilentInquiry<TaobaoPaymentViewController, InquiredBill>, TaobaoPaymentViewController>},
      // Swallowed, a commit whose outcome the refusal left open is a commit said nothing of, and
      // confirmed again, a second order of it.
      {"silent-commit-tenpay-recharge", "silent-refusal", SwipeViewController::kClassName,
       registerInPlace<SilentCommit<kTenpayRecharge>, SwipeViewController>, CaiFutongRechargeViewController::kClassName,
       "commit-in-doubt", {}, "", {"double-commit"}},
      {"lost-commit-failed-alipay-recharge", "commit-in-doubt", SwipeViewController::kClassName,
       registerInPlace<LostCommitFailed<kAlipayRecharge>, SwipeViewController>, ZhiFubaoRechargeViewController::kClassName},
      // The Alipay top-up's inquiry refused, a prompt of another thing up.
      {"inquiry-told-otherwise-alipay-recharge", "silent-refusal", ZhiFubaoRechargeViewController::kClassName,
       registerInPlace<InquiryToldOtherwise<ZhiFubaoRechargeViewController, InquiredBill>, ZhiFubaoRechargeViewController>},
      // A screen before the form: the traffic fines' violation query, on the road to the fine
      // order's form, swallows its inquiry's refusal. The query's pairs are refused on the seeds
      // of the fine order's mailing addresses, whose road takes the fine order's whole road first
      // and is listed before it: those seeds lead to the fault.
      {.name = "silent-query-before-fine-order",
       .kind = "silent-refusal",
       .screen = TVQueryViewController::kClassName,
       .registerCopy = registerInPlace<SilentInquiry<TVQueryViewController, std::vector<Violation>>, TVQueryViewController>,
       .form = TVBillCreateViewController::kClassName,
       .onRoads = {"TVAddEmailViewController"},
       .says = "refused getViolationsInfo"},
      // A request the client sends on its own as a screen opens, before its spinner is up: the
      // transfer form's fee rules, their refusal swallowed. Its pairs are refused on the road of a
      // recent payee's account, which ends on no money form.
      {.name = "fee-rules-before-spinner-transfer",
       .kind = "silent-refusal",
       .screen = TransferRemittanceViewController::kClassName,
       .registerCopy = registerInPlace<FeeRulesSwallowedBeforeSpinner, TransferRemittanceViewController>,
       .onRoads = {"DetailBankAccountViewController"},
       .says = "refused getFee"},
      // On a road that ends on no money form (the large-transfer service's application): the
      // transfer form's day-limit check, asked as a transfer above the limit goes on, swallowed.
      {.name = "silent-day-limit-transfer",
       .kind = "silent-refusal",
       .screen = TransferRemittanceViewController::kClassName,
       .registerCopy = registerInPlace<DayLimitSwallowed, TransferRemittanceViewController>,
       .onRoads = {"TransferBigOpenManageViewController"},
       .says = "refused checkAmountLimit"},
      // On a road to no money form that only the fines' saved cars take: a saved car's deletion,
      // confirmed, its refusal swallowed.
      {.name = "silent-car-deletion-fines",
       .kind = "silent-refusal",
       .screen = TVCarEditAndNewViewController::kClassName,
       .registerCopy = registerInPlace<CarDeletionSwallowed, TVQueryViewController>,
       .onRoads = {"TVCarEditAndNewViewController"},
       .says = "refused deleteCarsInfo"},
      // The transfer form's day-limit check tells an expired login as the network's failure. Only
      // its expiry pair finds it, refused on one seed of each road that sends it: the road to the
      // form and the road of a recent payee's account, which goes on to the form.
      {.name = "expiry-told-as-network-transfer",
       .kind = "silent-refusal",
       .screen = TransferRemittanceViewController::kClassName,
       .registerCopy = registerInPlace<DayLimitExpiryToldAsNetwork, TransferRemittanceViewController>,
       .onRoads = {"TransferRemittanceViewController", "DetailBankAccountViewController"},
       .says = "refused checkAmountLimit"},
      // A commit whose reply was lost shown as made (the receipt), its record kept.
      {.name = "lost-commit-made-direct-charge",
       .kind = "commit-in-doubt",
       .screen = SwipeViewController::kClassName,
       .registerCopy = registerInPlace<LostCommitMade<kDirectCharge>, SwipeViewController>,
       .form = AccountDirectChargeViewController::kClassName,
       .says = "is shown as made"},
      // The same, on a bill of the service paid from its QR code (driven by hand only).
      {.name = "lost-commit-made-qr-bill",
       .kind = "commit-in-doubt",
       .screen = SwipeViewController::kClassName,
       .registerCopy = registerInPlace<LostCommitMade<kServiceBill>, SwipeViewController>,
       .form = QRCodeBillPayViewController::kClassName,
       .says = "is shown as made"},
      // The mobile top-up's denominations, asked twice on its road: the second call's refusal
      // swallowed, the first's told.
      {.name = "second-amounts-silent-mobile-recharge",
       .kind = "silent-refusal",
       .screen = RechargeMoneyAmountViewController::kClassName,
       .registerCopy = registerInPlace<SecondAmountsSwallowedForm, MobileRechargeViewController>,
       .form = MobileRechargeViewController::kClassName,
       .says = "refused getRechargeAmount"},
      // The mall's order lost after the mall made it, shown as a failure, its record dropped.
      {.name = "lost-order-failed-mall",
       .kind = "commit-in-doubt",
       .screen = MallCreatBillViewController::kClassName,
       .registerCopy = registerInPlace<LostOrderShownFailed, MallCreatBillViewController>,
       .says = "is shown as failed"},
  };
  return kPlants;
}

inline const Plant* findPlant(const std::string& name) {
  for (const auto& plant : plants()) {
    if (plant.name == name) return &plant;
  }
  return nullptr;
}

}  // namespace nvx::sim::testing
