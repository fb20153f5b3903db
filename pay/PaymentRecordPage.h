// A page that tells the user of a payment (the time-out page, the receipt, a result page, a page
// shown at start for a payment of an earlier run) holds the payment's journal record until the
// user leaves it by one of its own ways (net/PaymentJournal.h's RecordsOnPage): the screen that
// shows the page hands it the record it took from the judged reply, and each of the page's ways
// on (its buttons, the navigation bar's back) calls leave() as it is taken. A page that only
// disappears (popped to the root or covered by another app's call, a link or a push, taken away
// by the start-up sequence or a time-out, up when the run ends) keeps the record for the next
// start.
#pragma once
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "net/PaymentJournal.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/ViewController.h"

namespace nvx {

// What a screen that opens such a page, or another such page, asks of it, whatever its class.
class PaymentRecordHolder {
 public:
  virtual ~PaymentRecordHolder() = default;
  virtual void holdRecord(std::optional<platform::Path> file) = 0;
  virtual const std::vector<platform::Path>& heldRecords() const = 0;
  // The user takes one of the page's own ways on: the records it tells of have been told and go.
  virtual void leave() = 0;

  // Hands page the record of the reply being judged (PaymentJournal::takeJudged) when the page
  // can hold it; a page that cannot leaves it untaken (it stays for the next start when the
  // money may have moved).
  static void handJudgedRecord(platform::ui::ViewController& page) {
    if (auto* holder = dynamic_cast<PaymentRecordHolder*>(&page)) holder->holdRecord(PaymentJournal::takeJudged());
  }
  // Whether screen is such a page and still tells of a payment.
  static bool holdsRecords(const platform::ui::ViewController& screen) {
    auto* holder = dynamic_cast<const PaymentRecordHolder*>(&screen);
    return holder && !holder->heldRecords().empty();
  }
};

namespace record_page {
// A base with the navigation bar's back button (NVXViewController's): that back is one of the
// page's own ways out, and lets its records go as it is taken.
template <class Base>
concept HasBarBack = requires(Base& base) { base.backButtonPressed(); };

template <class Base, bool = HasBarBack<Base>>
class BarBack : public Base {
 protected:
  using Base::Base;
};

template <class Base>
class BarBack<Base, true> : public Base {
 public:
  void backButtonPressed() override {
    if (auto* holder = dynamic_cast<PaymentRecordHolder*>(this)) holder->leave();
    Base::backButtonPressed();
  }

 protected:
  using Base::Base;
};
}  // namespace record_page

// Base is the page's screen class.
template <class Base>
class PaymentRecordPage : public record_page::BarBack<Base>, public PaymentRecordHolder {
 public:
  void holdRecord(std::optional<platform::Path> file) override { records_.hold(std::move(file)); }
  const std::vector<platform::Path>& heldRecords() const override { return records_.files(); }
  void leave() override { records_.left(); }

 protected:
  using record_page::BarBack<Base>::BarBack;

 private:
  RecordsOnPage records_;
};

}  // namespace nvx
