/*
 * Builds the page in viewDidLoad and then leads from the button to a sheet and from the sheet to
 * the dialler. Each step starts only from the one before: a tap opens the sheet, its Call button
 * dials, and an alert appears only when the address could not be opened. The callbacks hold the
 * screen weakly, so a late tap on a closed page does nothing.
 */
#include "app/ui/CarRentalViewController.h"

#include "platform/device/Device.h"
#include "platform/device/UrlOpener.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace {

using platform::Strings;
using platform::ui::Rect;

}  // namespace

std::shared_ptr<CarRentalViewController> CarRentalViewController::create() {
  return std::make_shared<CarRentalViewController>();
}

void CarRentalViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(Strings::localized("Car_Rental"));
  auto root = view();

  auto picture = platform::ui::ImageView::create(platform::ui::Image::named("car_rental.jpg"));
  picture->setFrame(root->bounds());
  // Added before the button, which therefore lies on top of the picture and can be tapped.
  root->addSubview(picture);

  phoneButton_ = platform::ui::Button::create(platform::ui::ButtonType::Custom);
  phoneButton_->setImage(platform::ui::Image::named("car_rental_btn.png"));
  phoneButton_->setImage(platform::ui::Image::named("car_rental_down_btn.png"), platform::ui::ControlState::Highlighted);
  // Takes the size from the picture set above, so it has to follow setImage; the frame set next
  // keeps that size and changes only the position.
  phoneButton_->sizeToFit();
  const auto size = phoneButton_->frame().size();
  // Measured from the device's screen height, not the view's: a screen 568 points high puts the
  // button at y = 568 - 125 = 443.
  phoneButton_->setFrame(Rect{30, platform::Device::screen().bounds.height - (20 + 44 + 61), size.width, size.height});
  // The screen owns the button and the button owns this action; a strong pointer here would close
  // a circle and keep the page alive.
  auto weak = platform::weakSelf(this);
  phoneButton_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto screen = weak.lock()) screen->phoneButtonAcation();
  });
  root->addSubview(phoneButton_);
}

void CarRentalViewController::phoneButtonAcation() {
  auto sheet = platform::ui::ActionSheet::create(std::string(kPhonePrefix) + kHotline, Strings::localized("Cancel"),
                                                 Strings::localized("Call"));
  auto weak = platform::weakSelf(this);
  sheet->setOnClicked([weak](platform::ui::ActionSheet&, int index) {
    auto screen = weak.lock();
    // Any other index, such as Cancel, just closes the sheet.
    if (screen && index == kCallIndex) screen->callHotline();
  });
  sheet->showIn(*view());
}

void CarRentalViewController::callHotline() {
  // Opens the digits without hyphens, "tel:4001234567"; the alert shows the hyphenated form.
  if (platform::UrlOpener::shared().open(std::string("tel:") + kHotlineDigits)) return;
  platform::ui::AlertView::create(Strings::localized("Car_Rental_Phone") + kHotline, Strings::localized("NoPhone"),
                                  Strings::localized("Know"))
      ->show();
}

}  // namespace nvx
