// The page of an accepted bill instalment: the card and the part of the bill left out of the
// instalment (fen), with no way back but its two buttons: "Pay_Later" returns to the root screen,
// "Pay_Now" passes the reader gate and pays that part by card (business type 16, committed as
// 16X in yuan). "Pay_Now" runs the form's road (the amount's check, the gate, the order); the
// page keeps its own layout over the form's table, which stays hidden.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "app/ui/BusinessFormViewController.h"
#include "platform/foundation/Json.h"
#include "platform/ui/Button.h"

namespace nvx {

struct PaymentOrder;

class BillBrigeViewControler : public BusinessFormViewController {
 public:
  static constexpr const char* kClassName = "BillBrigeViewControler";
  static constexpr int kBusinessType = 16;

  // info: the choice's answer, or the confirmed one ("sid", "dqamt" in fen, "mustpay").
  static std::shared_ptr<BillBrigeViewControler> initWithSuccessInfo(platform::Json info, std::string creditNumber,
                                                                     std::optional<std::string> phoneNumber);
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  // "Pay_Now": the form's road (the check of the amount, the gate, then the pay screen).
  void initSwipeViewController() { theNextStep(); }
  // "Pay_Later": back to the root screen.
  void payAnotherTime();
  // The payment of the rest; nothing when the plan's "dqamt" is not a usable amount of fen.
  std::optional<PaymentOrder> paymentOrder() const;

  const platform::Json& info() const { return info_; }
  const std::shared_ptr<platform::ui::Button>& payNowButton() const { return payNow_; }
  const std::shared_ptr<platform::ui::Button>& payLaterButton() const { return payLater_; }

 protected:
  std::string formTitle() const override;
  std::vector<FormSection> formSections() override { return {}; }
  std::vector<FormCheck> formChecks() const override;
  // Built again for every attempt, from what the page keeps.
  void handOff() override;

 private:
  platform::Json info_;
  std::string creditNumber_;
  std::optional<std::string> phoneNumber_;
  std::shared_ptr<platform::ui::Button> payNow_;
  std::shared_ptr<platform::ui::Button> payLater_;
};

}  // namespace nvx
