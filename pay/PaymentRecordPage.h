// A page that tells the user of a payment (the time-out page, the receipt, a result page) holds
// the payment's journal record until the user has seen it and left it (net/PaymentJournal.h's
// RecordsOnPage): the screen that shows the page hands it the record it took from the judged
// reply, and a page that never came to be seen (pushed under a screen that covers the app, or
// taken away at once) leaves the record for the next start.
#pragma once
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "net/PaymentJournal.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/ViewController.h"

namespace nvx {

// What a screen that opens such a page asks of it, whatever the page's class.
class PaymentRecordHolder {
 public:
  virtual ~PaymentRecordHolder() = default;
  virtual void holdRecord(std::optional<platform::Path> file) = 0;
  virtual const std::vector<platform::Path>& heldRecords() const = 0;

  // Hands page the record of the reply being judged (PaymentJournal::takeJudged) when the page
  // can hold it; a page that cannot leaves it untaken (it stays for the next start when the
  // money may have moved).
  static void handJudgedRecord(platform::ui::ViewController& page) {
    if (auto* holder = dynamic_cast<PaymentRecordHolder*>(&page)) holder->holdRecord(PaymentJournal::takeJudged());
  }
};

// Base is the page's screen class; the page's own appearance callbacks call these.
template <class Base>
class PaymentRecordPage : public Base, public PaymentRecordHolder {
 public:
  void holdRecord(std::optional<platform::Path> file) override { records_.hold(std::move(file)); }
  const std::vector<platform::Path>& heldRecords() const override { return records_.files(); }

  void viewDidAppear(bool animated) override {
    Base::viewDidAppear(animated);
    records_.appeared();
  }
  void viewDidDisappear(bool animated) override {
    Base::viewDidDisappear(animated);
    // Left when it is off the stack; a screen pushed over it, or a modal, leaves it where it is.
    records_.disappeared(!this->isOnNavigationStack());
  }

 protected:
  using Base::Base;

 private:
  RecordsOnPage records_;
};

}  // namespace nvx
