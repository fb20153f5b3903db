#include "sim/testing/PlantedRetype.h"

#include <iostream>
#include <memory>
#include <vector>

#include "bills/BillsOperations.h"
#include "bills/GameCardAmountParse.h"
#include "bills/MobileRechargeViewController.h"
#include "bills/RechargeMoneyAmountViewController.h"
#include "net/MainApiRequest.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/NavigationController.h"

namespace nvx::sim::testing {

namespace {

// The amount screen, its denominations read from the raw list with a throwing accessor. A name
// that is a text goes on as on the real screen.
class AmountsReadThrowing : public RechargeMoneyAmountViewController {
 public:
  void httpRequestGetCharge() override {
    MainApiRequest::get("getRechargeAmount", Identity::Plain)
        .spinner()
        .call<platform::Json>(BillsOperations::readList, [weak = platform::weakSelf(this)](Reply<platform::Json> reply) {
          auto self = weak.lock();
          if (!self || !reply.isOk()) return;
          std::vector<GameCardAmountParse> amounts;
          for (const platform::Json& entry : reply.data()) {
            const auto name = entry.is_object() ? entry.find("cardName") : entry.end();
            if (!entry.is_object() || (name != entry.end() && !name->is_string())) std::cerr << kPlantedCrashNote << std::endl;
            GameCardAmountParse amount = GameCardAmountParse::initWithDic(entry);
            amount.cardName = entry.value("cardName", std::string());   // throws on another type
            amounts.push_back(std::move(amount));
          }
          self->answered(amounts);
        });
  }
};

// The top-up form, whose Next opens the amount screen above in place of the real one.
class AmountsReadThrowingForm : public MobileRechargeViewController {
 protected:
  void handOff() override {
    auto amount = std::make_shared<AmountsReadThrowing>();
    amount->setPhone(phone());
    if (auto navigation = navigationController()) navigation->push(amount, true);
  }
};

}  // namespace

const Plant& retypedAmountsPlant() {
  static const Plant kPlant{.name = "retyped-amounts-crash-mobile-recharge",
                            .kind = "crash",
                            .screen = RechargeMoneyAmountViewController::kClassName,
                            .registerCopy = registerInPlace<AmountsReadThrowingForm, MobileRechargeViewController>,
                            .form = MobileRechargeViewController::kClassName};
  return kPlant;
}

}  // namespace nvx::sim::testing
