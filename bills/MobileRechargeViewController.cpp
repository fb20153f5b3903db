/*
 * Runs a number form that shows one row or two, as isFromPhoneList_ says. A finished edit comes
 * through fieldEnded, which compares the number with heldPhone_ and may add the confirmation row;
 * a picked number comes through phonePicked, which goes back to one row. Both change the flag
 * first, then call reloadForm and placeNextButton, because the rows and the button's place are
 * worked out from it. The checks read the same flag, so the confirmation counts only while its row
 * is shown.
 */
#include "bills/MobileRechargeViewController.h"

#include "app/ui/ButtonCreater.h"
#include "bills/MobileUsedViewController.h"
#include "bills/RechargeMoneyAmountViewController.h"
#include "core/text/StringsTool.h"
#include "platform/device/Device.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::Strings;
using platform::ui::Font;
using platform::ui::Rect;

namespace {
constexpr double kRechargeRowHeight = 44;
constexpr double kHeaderHeight = 40;
}  // namespace

std::string MobileRechargeViewController::formTitle() const { return Strings::localized("MobileRecharge"); }

void MobileRechargeViewController::viewDidLoad() {
  BusinessFormViewController::viewDidLoad();
  isFromPhoneList_ = true;
  isSame_ = false;

  // Held weakly: the screen's navigation item owns the button, so a strong capture in its handler
  // would keep the screen alive for good.
  auto weak = platform::weakSelf(this);
  auto used = ButtonCreater::barButtonWithText(Strings::localized("Used_Phone"));
  used->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto screen = weak.lock()) screen->toUserdPhoneView();
  });
  navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withCustomView(used));

  // The login name, taken as if typed: held as the number, shown grouped.
  phone_ = makePhoneField(Rect{111, 8, 160, 30}, Strings::localized("MobileNumber"));
  phone_->textField()->setTag(kPhoneTag);
  phone_->textField()->setClearButtonMode(platform::ui::TextFieldViewMode::Never);
  phone_->closesAtEleven = false;
  // Taking the starting number as the held one lets a first edit that changes nothing count as the
  // same number, so no confirmation row appears.
  heldPhone_ = phone_->value();
  donePhone_ = makePhoneField(Rect{111, 8, 160, 30}, Strings::localized("ConfirmMobileNumber"), false);
  donePhone_->textField()->setTag(kDonePhoneTag);
  placeNextButton();
}

void MobileRechargeViewController::placeNextButton() {
  const int rows = isFromPhoneList_ ? 1 : 2;
  // One row puts the centre at 40 + 44 + 50 = 134, two rows at 178.
  nextButton()->setCenter({160, kHeaderHeight + rows * kRechargeRowHeight + 50});
}

std::vector<FormSection> MobileRechargeViewController::formSections() {
  FormSection section{.header = Strings::localized("MobileRechargeMessage1"), .headerHeight = kHeaderHeight};
  section.rows.push_back({.label = Strings::localized("MobileNumber"), .field = phone_, .contactPicker = true});
  if (!isFromPhoneList_) {
    // The confirmation starts empty every time the two rows are laid out.
    donePhone_->clear();
    section.rows.push_back({.label = Strings::localized("MobileNumber"), .field = donePhone_});
  }
  return {section};
}

std::vector<FormCheck> MobileRechargeViewController::formChecks() const {
  // Wraps a test so that it passes outright while there is one row; the flag is read when the
  // check runs, not when the list is built.
  auto confirmed = [this](auto test) { return [this, test] { return isFromPhoneList_ || test(); }; };
  return {
      {.prompt = Strings::localized("Error_MobileNumberNotNull"), .passes = [this] { return !phone().empty(); }},
      {.prompt = Strings::localized("Error_ConfirmMobileNumberNotNull"),
       .passes = confirmed([this] { return !donePhone().empty(); })},
      {.prompt = Strings::localized("Error_ConfirmMobile"), .passes = confirmed([this] { return donePhone() == phone(); })},
      {.prompt = Strings::localized("Error_EnterMobileNumber"),
       .passes = confirmed([this] { return StringsTool::isPhoneNumber(donePhone()); })},
      {.prompt = Strings::localized("Error_EnterMobileNumber"),
       .passes = [this] { return StringsTool::isPhoneNumber(phone()); }},
  };
}

void MobileRechargeViewController::handOff() {
  auto amount = std::make_shared<RechargeMoneyAmountViewController>();
  amount->setPhone(phone());
  if (auto navigation = navigationController()) navigation->push(amount, true);
}

void MobileRechargeViewController::toUserdPhoneView() {
  auto used = std::make_shared<MobileUsedViewController>();
  used->setRechargeViewController(platform::sharedSelf(this));
  if (auto navigation = navigationController()) navigation->push(used, true);
}

void MobileRechargeViewController::resetViewWithPhone(const std::string& phoneNumber) {
  // phone_ exists only after viewDidLoad; a number handed over earlier is dropped.
  if (!phone_) return;
  phone_->setValue(phoneNumber);
  phonePicked(*phone_);
}

void MobileRechargeViewController::phonePicked(FormField&) {
  // The picked number becomes the held one, so ending an edit later without a change keeps the
  // single row.
  heldPhone_ = phone();
  isFromPhoneList_ = true;
  reloadForm();
  placeNextButton();
}

void MobileRechargeViewController::fieldEnded(FormField& field) {
  if (&field == phone_.get()) {
    // The comparison has to come before heldPhone_ is overwritten. With A held and B typed,
    // isSame_ turns false and B is held; ending the edit again on B gives true.
    isSame_ = heldPhone_ == phone();
    heldPhone_ = phone();
  }
  // With two rows already laid out nothing is rebuilt, since formSections would clear the
  // confirmation being typed.
  if (!isFromPhoneList_) return;
  if (!isSame_) {
    isFromPhoneList_ = false;
    reloadForm();
    placeNextButton();
  }
  donePhone_->textField()->resignFirstResponder();
}

}  // namespace nvx
