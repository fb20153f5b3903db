// Test-only: copies of screens that are no money form's inquiry nor the pay screen, with a fault
// planted in what they ask on their own or in the order they place (sim/testing/PlantedForms.h
// registers them in place of the real screens for PlantedFormsTest; the simulator never does).
#pragma once
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "bills/BillsOperations.h"
#include "bills/MobileRechargeViewController.h"
#include "bills/RechargeMoneyAmountViewController.h"
#include "mall/MallCreatBillViewController.h"
#include "mall/MallLook.h"
#include "mall/MallOrderJournal.h"
#include "net/MainApiRequest.h"
#include "net/NetUiHooks.h"
#include "net/Reply.h"
#include "net/ServerReply.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/NavigationController.h"
#include "traffic/TVCarEditAndNewViewController.h"
#include "traffic/TVQueryViewController.h"
#include "traffic/TrafficOperations.h"
#include "traffic/TrafficRecordEditing.h"
#include "transfer/CheckRule.h"
#include "transfer/TransferOperations.h"
#include "transfer/TransferRemittanceViewController.h"

namespace nvx::sim::testing {

// The transfer form, whose fee rules (asked on its own as it opens) start a turn of the run loop
// before their spinner goes up, and whose refusal ends with nothing shown: the spinner goes and
// the form prices nothing, as if no rules had been asked for. Good rules are taken as the real
// form takes them.
class FeeRulesSwallowedBeforeSpinner : public TransferRemittanceViewController {
 protected:
  void httpRequest() override {
    struct Spinner {
      std::optional<NetUiHooks::SpinnerToken> token;
      bool replied = false;
    };
    auto spinner = std::make_shared<Spinner>();
    // Queued before the request starts: it comes up after the start and before any reply.
    platform::dispatchMain([spinner] {
      if (!spinner->replied) spinner->token = NetUiHooks::showSpinner();
    });
    auto taken = [weak = platform::weakSelf(this), spinner](Reply<std::vector<CheckRule>> reply) {
      spinner->replied = true;
      if (spinner->token) NetUiHooks::hideSpinner(*spinner->token);
      auto me = weak.lock();
      if (me && reply.isOk()) me->setCheckRuleArray(std::move(reply).data());
    };
    MainApiRequest::get("getFee/0", Identity::Plain)
        .call<std::vector<CheckRule>>(TransferOperations::readFeeRules, std::move(taken));
  }
};

// How a copy of the transfer form tells a failure of its day-limit check: the reply as read, and as
// the server gave it.
using DayLimitTelling = void (*)(const ServerReply& server, const Reply<Done>& reply,
                                 TransferRemittanceViewController& form);

// The transfer form, whose day-limit check (asked on a worker behind the spinner as Next goes on)
// tells its failures by kTell; a check that passes goes on as on the real form. The copy reads the
// reply itself, an expired login too, as a screen of old did.
template <DayLimitTelling kTell>
class DayLimitTold : public TransferRemittanceViewController {
 protected:
  void sendInquiry(ReplyCallback<Done> done) override {
    auto request = TransferOperations::amountLimitRequest(amountText());
    request.expiryOnSender(false);
    auto server = std::make_shared<ServerReply>();
    auto callback = std::make_shared<ReplyCallback<Done>>(std::move(done));
    const auto answered = [weak = platform::weakSelf(this), server, callback] {
      auto finish = std::move(*callback);
      const Reply<Done> reply = readReply<Done>(*server, readDone);
      if (reply.isOk()) return std::move(finish)(Reply<Done>::ok({}));
      if (auto me = weak.lock()) kTell(*server, reply, *me);
      std::move(finish)(Reply<Done>::notSent({}, /*cancelled=*/true));
    };
    showSpinnerWhen([request, server] { *server = request.sendSynchronously(); }, answered);
  }
};

// A refusal ends with nothing shown: the spinner goes and the form stays as it was, as after a
// cancellation.
inline void toldByNothing(const ServerReply&, const Reply<Done>&, TransferRemittanceViewController&) {}
using DayLimitSwallowed = DayLimitTold<toldByNothing>;

// Every failure told as the network's, an expired login too: the user tries again, and fails again,
// where only a new login helps.
inline void toldAsTheNetworks(const ServerReply&, const Reply<Done>&, TransferRemittanceViewController& form) {
  form.showPrompt(platform::Strings::localized("NetWord_Failed"));
}
using DayLimitExpiryToldAsNetwork = DayLimitTold<toldAsTheNetworks>;

// The mall's order screen with its pay button taken over: each tap goes to the plant's `order()`,
// which hands to the real screen's `createOrder()` whatever it does not plant. `running_` keeps a
// second tap from going while the plant's own request is on its way.
class PlantedMallPayTap : public MallCreatBillViewController {
 public:
  void viewDidLoad() override {
    MallCreatBillViewController::viewDidLoad();
    payButton()->removeTargets(this);
    payButton()->addTarget(this, platform::ui::ControlEvent::TouchUpInside,
                           [weak = platform::weakSelf(this)](platform::ui::Control&) {
                             if (auto self = weak.lock()) self->order();
                           });
  }

 protected:
  virtual void order() = 0;
  bool running_ = false;
};

// The mall's order screen, whose order, when its reply is lost (the mall may have made it), is
// shown as a failure and its record dropped, as if the mall had refused it: nothing keeps the user
// from ordering the same goods again. An order the mall answered goes on as on the real screen
// (its record holds the number, and the screen's own look-up bills it).
class LostOrderShownFailed : public PlantedMallPayTap {
 public:
  static constexpr const char* kFailed = "下单失败，请重新下单";

 private:
  // An order the screen already knows of (made, in doubt, or left on record), or one it cannot
  // place, is the real screen's to handle.
  void order() override {
    if (running_ || billDic() || isOrderOutcomeUnknown() || addressId().empty() || !goodsAmountFen()) {
      return createOrder();
    }
    const platform::Json members = orderMembers();
    if (MallOrderJournal::find(members) || !MallOrderJournal::sending(members)) return createOrder();
    running_ = true;
    MallOperations::createorder(members, [weak = platform::weakSelf(this), members](Reply<MallCreatedOrder> reply) {
      auto self = weak.lock();
      if (!self) return;
      self->running_ = false;
      if (reply.isOutcomeUnknown()) {
        MallOrderJournal::refused(members);
        return self->showPrompt(kFailed, 2.0);
      }
      if (!reply.isOk()) {
        if (!reply.wasCancelled()) MallOrderJournal::refused(members);
        if (reply.shouldPrompt()) self->showPrompt(reply.text(), 2.0);
        return;
      }
      if (reply.data().order) MallOrderJournal::made(members, mall::textOf(*reply.data().order, "orderNo"));
      self->createOrder();
    });
  }
};

// The fines' query, under which the car editor it leads to (the query's car list, then a car's
// editor) deletes a saved car and, when the server refuses it, ends with nothing shown: the editor
// stays as it was, as if the user had not confirmed. A deletion the server takes closes the editor
// as the real one does. The editor is made by the car list itself, so the query plants the fault
// as each editor comes on screen: its delete button is wired anew.
class CarDeletionSwallowed : public TVQueryViewController {
 public:
  void viewWillAppear(bool animated) override {
    TVQueryViewController::viewWillAppear(animated);
    auto navigation = navigationController();
    if (!navigation) return;
    navigation->setWillShow([](platform::ui::NavigationController&, platform::ui::ViewController& shown, bool) {
      auto* editor = dynamic_cast<TVCarEditAndNewViewController*>(&shown);
      if (!editor) return;
      // Once its view is up, after the transition's turn.
      platform::dispatchMain([weak = platform::weakSelf(editor)] {
        if (auto editor = weak.lock()) plantIn(*editor);
      });
    });
  }

 private:
  static void plantIn(TVCarEditAndNewViewController& editor) {
    const auto& item = editor.navigationItem().rightBarButtonItem();
    auto remove = item ? std::dynamic_pointer_cast<platform::ui::Button>(item->customView()) : nullptr;
    if (!remove) return;  // a new car: nothing to delete
    remove->removeTargets(&editor);
    auto sending = std::make_shared<std::shared_ptr<NetService>>();
    remove->addTarget(&editor, platform::ui::ControlEvent::TouchUpInside,
                      [weak = platform::weakSelf(&editor), sending](platform::ui::Control&) {
                        traffic::confirmDeletion("TV_Delete_Car_Info", [weak, sending] {
                          auto editor = weak.lock();
                          if (!editor || *sending) return;
                          *sending = TrafficOperations::deleteCarsInfo(editor->oldCarNumber(), [weak, sending](Reply<Done> reply) {
                            sending->reset();
                            auto editor = weak.lock();
                            if (editor && reply.isOk()) traffic::closeAfterChange(*editor, "TV_Del_Car_Info_Success");
                          });
                        });
                      });
  }
};

// The mobile top-up's amount screen, whose denominations the run asks for the second time (and
// after) swallow their refusal: the spinner goes and the screen offers no amount, saying nothing.
// The first time they are asked, and any list answered, go as on the real screen.
class SecondAmountsSwallowed : public RechargeMoneyAmountViewController {
 public:
  void httpRequestGetCharge() override {
    if (++platform::Process::current().shared<Asked>().count < 2) return RechargeMoneyAmountViewController::httpRequestGetCharge();
    BillsOperations::rechargeAmounts(
        [weak = platform::weakSelf(this)](Reply<std::optional<std::vector<GameCardAmountParse>>> reply) {
          auto self = weak.lock();
          if (self && reply.isOk() && reply.data()) self->answered(*reply.data());
        });
  }

 private:
  // How many times this run of the client asked (the next walk's client counts anew).
  struct Asked {
    int count = 0;
  };
};

// The mobile top-up form, whose Next opens the amount screen above in place of the real one.
class SecondAmountsSwallowedForm : public MobileRechargeViewController {
 protected:
  void handOff() override {
    auto amount = std::make_shared<SecondAmountsSwallowed>();
    amount->setPhone(phone());
    if (auto navigation = navigationController()) navigation->push(amount, true);
  }
};

}  // namespace nvx::sim::testing
