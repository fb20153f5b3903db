// Test-only: the receipts into the user's own cards and the payments into a scanned receiving
// card, against the main-API stand-in (and the simulated Wi-Fi box for the card payments), with
// the real pay screens and receipts.
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "collect/NewReceiptViewController.h"
#include "collect/QuickReceiptViewController.h"
#include "collect/ReceiptBankViewController.h"
#include "collect/testing/CollectTestFixture.h"
#include "pay/PayScreens.h"
#include "pay/SwipeViewController.h"
#include "pay/testing/SwipeAndPin.h"
#include "standin/mainapi/OwnCardRoutes.h"

namespace nvx::testing {

class OwnCardTestFixture : public CollectTestFixture {
 protected:
  using Fields = std::vector<std::pair<std::string, std::string>>;

  void SetUp() override {
    CollectTestFixture::SetUp();
    if (HasFatalFailure()) return;
    pay::registerScreens();
  }

  standin::OwnCardState& ownCards() { return server->feature<standin::OwnCardState>(); }

  // A receiving card of the test user on the server.
  standin::OwnCardState::Card keepCard(std::string holder = "张三", std::string bankName = "中国工商银行",
                                       std::string cardNo = "6222020200001234", std::string bankCode = "01020000") {
    auto lock = server->lock();
    return ownCards().addCard(kLoginName, std::move(holder), std::move(bankName), std::move(cardNo), std::move(bankCode));
  }

  // What a user types into a field: the prompt of a step before has gone, no keyboard covers it.
  void type(FormField& field, const std::string& text) {
    if (prompt()) settle();
    services->mainWindow->endEditing(true);
    field.textField()->setText("");
    if (text.empty()) return;
    auto typed = inspector().type(*field.textField(), text);
    ASSERT_TRUE(typed.isOk()) << typed.message();
  }

  // A form as a screen pushes it, once its fee rules and limits are in.
  template <class Form>
  std::shared_ptr<Form> openForm(std::shared_ptr<Form> form) {
    const size_t fees = calls("getFee");
    const size_t limits = calls("getBusMaxAmount");
    push(form);
    EXPECT_TRUE(awaitReply([&] { return calls("getFee") > fees && calls("getBusMaxAmount") > limits; }));
    idle();
    return form;
  }

  // Next, until its road has settled (a prompt, an alert, another screen).
  void next(BusinessFormViewController& form) {
    settle();
    ASSERT_TRUE(form.nextButton()->tap());
    pump([&] { return prompt() || inspector().topAlert() || top().get() != &form; }, 5);
    idle();
  }

  std::shared_ptr<SwipeViewController> awaitSwipe() {
    pump([&] { return std::dynamic_pointer_cast<SwipeViewController>(top()) != nullptr; }, 20);
    platform::RunLoop::main().advance(1);
    return std::dynamic_pointer_cast<SwipeViewController>(top());
  }
  bool payOn(SwipeViewController& swipe, std::string_view pin = "123456") {
    if (!swipeTypePinAndTapDone(*box, swipe, pump, pin)) return false;
    return pump([&] { return !swipe.isCommitRunning() && top().get() != &swipe; }, 60);
  }

  Fields lastForm(std::string_view method) {
    auto request = lastRequestTo(method);
    return request ? request->formFields : Fields{};
  }
  Fields lastQuery(std::string_view method) {
    auto request = lastRequestTo(method);
    return request ? request->queryFields : Fields{};
  }
  static std::string valueOf(const Fields& fields, std::string_view name) {
    for (const auto& f : fields) {
      if (f.first == name) return f.second;
    }
    return "<absent>";
  }
  // The names sent, without what the request hook adds and without "amount" (signed, sent last).
  static std::vector<std::string> namesOf(const Fields& fields) {
    std::vector<std::string> names;
    for (const auto& f : fields) {
      if (f.first != "ver" && f.first != "custlev" && f.first != "mac" && f.first != "amount") names.push_back(f.first);
    }
    return names;
  }
};

}  // namespace nvx::testing
