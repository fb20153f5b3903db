// Test-only: the bill-instalment screens against the main-API stand-in on loopback, the reader
// box for the gate, and the pay screen either recorded (the order it was handed) or real.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/NVXKeyboardView.h"
#include "app/ui/testing/TestScreenServices.h"
#include "pay/PaymentOrder.h"
#include "platform/foundation/Strings.h"
#include "repay/BillByStageViewController.h"
#include "repay/BillChooseViewController.h"
#include "repay/testing/RepayTestFixture.h"
#include "standin/mainapi/InstalmentRoutes.h"

namespace nvx::testing {

class RecordedOrderScreen : public NamedTestScreen, public PaymentOrderScreen {
 public:
  RecordedOrderScreen() : NamedTestScreen(PaymentOrder::kSwipeScreen) {}
  void setPaymentOrder(PaymentOrder o) override { order = std::move(o); }
  std::optional<PaymentOrder> order;
};

class InstalmentTestFixture : public RepayTestFixture {
 protected:
  static constexpr const char* kCard = "6225880000000001";

  standin::InstalmentState& instalments() { return server->feature<standin::InstalmentState>(); }

  // The pay screen records the orders it is handed.
  void recordOrders() {
    ScreenRegistry::shared().add(PaymentOrder::kSwipeScreen, [orders = orders_] {
      auto screen = std::make_shared<RecordedOrderScreen>();
      orders->push_back(screen);
      return screen;
    });
  }
  const std::vector<std::shared_ptr<RecordedOrderScreen>>& orders() const { return *orders_; }

  // The window's spinner is up (a request behind it runs).
  bool spinnerShown() const {
    for (const auto& hud : platform::ui::Hud::on(*services->mainWindow)) {
      if (hud->mode() != platform::ui::Hud::Mode::Text) return true;
    }
    return false;
  }
  // The requests behind the spinner have been answered.
  void awaitSpinner(double seconds = 10) {
    pump([&] { return !spinnerShown(); }, seconds);
  }

  template <class Screen>
  std::shared_ptr<Screen> topAs() const {
    return std::dynamic_pointer_cast<Screen>(top());
  }
  template <class Screen>
  std::shared_ptr<Screen> awaitTop(double seconds = 30) {
    pump([&] { return topAs<Screen>() != nullptr; }, seconds);
    return topAs<Screen>();
  }

  std::shared_ptr<BillByStageViewController> openForm() { return push(BillByStageViewController::create()); }
  // The bank picked in the chooser by its name.
  void chooseBank(BillByStageViewController& form, const std::string& name) {
    form.chooseBank();
    ASSERT_TRUE(awaitReply([&] { return inspector().byText(name) != nullptr; })) << name;
    settle();
    ASSERT_TRUE(inspector().tapCellWithText(name).isOk());
    settle();
  }
  void typeInto(FormField& field, const std::string& text) {
    if (text.empty()) return;
    auto typed = inspector().type(*field.textField(), text);
    ASSERT_TRUE(typed.isOk()) << typed.message();
  }
  // Next on the form, then whatever it asked of the server has been answered.
  std::optional<std::string> next(BillByStageViewController& form) {
    settle();
    form.nextButton()->tap();
    pump([&] { return !form.isInquiryRunning() && (prompt() || top().get() != &form); }, 10);
    return prompt();
  }
  // The form filled with a bank and the card, Next through the gate: the option choice.
  std::shared_ptr<BillChooseViewController> reachChoice(const std::string& bankName, bool notice = false) {
    auto form = openForm();
    chooseBank(*form, bankName);
    typeInto(*form->creditCardNumberField(), kCard);
    typeInto(*form->reputCreditCardNumberField(), kCard);
    if (notice) form->smsSwitch()->tap();
    next(*form);
    return awaitTop<BillChooseViewController>();
  }
  // The code on the screen's own keypad.
  static void typeCode(BillChooseViewController& choice, const std::string& code) {
    auto keypad = std::dynamic_pointer_cast<NVXKeyboardView>(choice.passWordTextField()->inputView());
    ASSERT_TRUE(keypad);
    for (char c : code) choice.keyboadView(*keypad, c - '0');
  }
  // Next on the choice, then its answer has been handled.
  std::optional<std::string> next(BillChooseViewController& choice) {
    settle();
    const size_t before = calls("queryTrans");
    const size_t opened = orders().size();
    choice.nextButton()->tap();
    pump([&] { return prompt() || top().get() != &choice || orders().size() > opened || calls("queryTrans") > before; }, 10);
    pumpUntilQuiet([&] { return prompt() || top().get() != &choice || orders().size() > opened; }, 5);
    return prompt();
  }

  std::shared_ptr<std::vector<std::shared_ptr<RecordedOrderScreen>>> orders_ =
      std::make_shared<std::vector<std::shared_ptr<RecordedOrderScreen>>>();
};

}  // namespace nvx::testing
