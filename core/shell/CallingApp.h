// What the screens ask about another app that opened the client (a merchant checkout, a bank
// app, a payment request through the URL router). The application delegate answers: it keeps the
// activation's state and the checkout in progress. Until it registers (FeatureRegistry), no other
// app opened the client and there is nothing to return to.
#pragma once
#include <functional>
#include <memory>

#include "core/shell/FeatureRegistry.h"

namespace nvx {

class LoginViewControllerDelegate;

class CallingApp {
 public:
  virtual ~CallingApp() = default;

  // Whether another app opened the client in this activation (the application delegate's "isSYT").
  virtual bool isSYT() { return false; }
  // The older merchant checkout in progress: as the delegate of a login screen opened on its
  // behalf, and its return to the calling app ("redirect:"; false: with failure). Nothing
  // without a checkout.
  virtual std::shared_ptr<LoginViewControllerDelegate> checkoutLoginDelegate() { return nullptr; }
  virtual void redirectCheckout(bool /*success*/) {}
  // Whether a request from another app is being served now (the handler of the call in hand: a
  // URL that no handler took since does not end the call).
  virtual bool isOtherAppLaunching() { return false; }
  // Returns to the app whose call is being served (its handler's callback). With
  // failed, the payment is marked failed first, so that a merchant checkout is answered
  // "Failed" and never "Completion". Nothing while no other app is served.
  virtual void returnToCallingApp(bool /*failed*/) {}
  // The bank app's large-transfer alert (offered while a bank app calls the client when a
  // transfer is above the card's limit); cancelAction runs on its cancel button. false when
  // there is no such alert to show.
  virtual bool alertOpenLimitWithCancelAction(std::function<void()> /*cancelAction*/) { return false; }
};

}  // namespace nvx
