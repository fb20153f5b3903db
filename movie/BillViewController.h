// The ticket bill page: a locked order's rows and the phone that is to receive the ticket message.
// Its order and bill were fixed samples, never a user's order, so no screen opens it and its
// button pays nothing: it only checks the phone number (a purchase pays from the seat screen).
// ApplyTicketParams is the plain record of a ticket application; nothing fills or reads it.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "app/ui/NVXBaseViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"

namespace nvx {

struct ApplyTicketParams {
  std::string sid;
  std::string payType;
  std::string aid;
  std::string mobile;
  std::string msgType;
  std::string amount;
  std::string goodsType;
  std::string stime;
  std::string bsign;
};

class BillViewController : public NVXBaseViewController {
 public:
  static constexpr const char* kClassName = "BillViewController";
  static constexpr const char* kPhonePlaceholder = "输入接收影票手机号";
  static constexpr const char* kPayTitle = "去支付";
  // Where the page stands, from where it rests, while the number is typed.
  static constexpr double kEditingY = -135;

  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  // The pay button: the phone number must be a mobile number ("Error_EnterMobileNumber"
  // otherwise); nothing is paid.
  void pay();
  // The number as the field handed it over when editing ended, without its dashes; editing again
  // clears it.
  const std::string& phone() const { return phone_; }
  const std::shared_ptr<platform::ui::TextField>& phoneNumTextField() const { return phoneNumTextField_; }

  void didBeginEditing(platform::ui::TextField& field) override;
  void didEndEditing(platform::ui::TextField& field) override;

 private:
  // The keyboard goes with the end of the editing: the page slides back.
  void keyboardCancel();
  void slideTo(double y);
  std::optional<double> restY_;  // where the page rests

  std::shared_ptr<platform::ui::TextField> phoneNumTextField_;
  std::shared_ptr<platform::ui::Button> payButton_;
  std::string phone_;
};

}  // namespace nvx
