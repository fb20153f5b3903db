// Test-only: copies of money forms with a fault planted in them, for the test that the explorer's
// walk finds faults behind a filled form (PlantedFormsTest). A copy keeps its form's class name
// and registers in the screen registry in place of the real form; the simulator itself never
// registers one.
#pragma once
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "transfer/PhoneNumberRemittanceViewController.h"
#include "transfer/TransferRemittanceViewController.h"
#include "core/shell/ScreenRegistry.h"
#include "net/Reply.h"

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

// The form's inquiry, when the server refuses it, ends with nothing shown: the spinner goes and
// the form stays as it was, as after a cancellation.
template <class Form, class Bill>
class SilentInquiry : public Form {
 protected:
  void sendInquiry(ReplyCallback<Bill> done) override {
    auto callback = std::make_shared<ReplyCallback<Bill>>(std::move(done));
    Form::sendInquiry([callback](Reply<Bill> reply) {
      if (!reply.isOk()) reply = Reply<Bill>::notSent({}, /*cancelled=*/true);
      std::move(*callback)(std::move(reply));
    });
  }
};

// A planted copy by name: the fault, the form it is planted in, and how it is registered.
struct Plant {
  std::string name;          // "<fault>-<form>", as the planted walk is asked for it
  std::string kind;          // the finding it must bring: "crash" or "silent-refusal"
  std::string screen;        // the form's class name
  void (*registerCopy)();
};

template <class Copy, class Form>
void registerInPlace() {
  ScreenRegistry::shared().add(Form::kClassName, [] { return std::make_shared<Copy>(); });
}

// The plants: none in the game-card form nor the bill-number form, whose faults of this kind were
// planted by hand before.
inline const std::vector<Plant>& plants() {
  static const std::vector<Plant> kPlants = {
      {"second-confirm-crash-phone-remittance", "crash", PhoneNumberRemittanceViewController::kClassName,
       registerInPlace<CrashOnConfirm<PhoneNumberRemittanceViewController, RemitBill, 2>,
                       PhoneNumberRemittanceViewController>},
      {"first-confirm-crash-transfer", "crash", TransferRemittanceViewController::kClassName,
       registerInPlace<CrashOnHandOff<TransferRemittanceViewController, Done, 1>, TransferRemittanceViewController>},
      {"silent-inquiry-phone-remittance", "silent-refusal", PhoneNumberRemittanceViewController::kClassName,
       registerInPlace<SilentInquiry<PhoneNumberRemittanceViewController, RemitBill>, PhoneNumberRemittanceViewController>},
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
