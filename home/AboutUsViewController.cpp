/*
 * Lays out the About screen at fixed coordinates when its view loads, and answers its three
 * buttons. Two of them push an agreement screen on the navigation controller. The third only opens
 * a sheet; the hotline is dialled later, when the sheet reports which button closed it. The texts
 * come from the localized strings, apart from the wallet agreement's title, which is a constant of
 * the class.
 */
#include "home/AboutUsViewController.h"

#include "app/ui/WalletProtocolViewController.h"
#include "home/AgreementViewController.h"
#include "platform/device/UrlOpener.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace ui = platform::ui;
using platform::Strings;
using ui::Rect;

namespace {

constexpr ui::Color kAboutColor{0.376, 0.39, 0.47, 1};

std::shared_ptr<ui::Label> aboutLabel(Rect frame, std::string text, double size) {
  auto label = ui::Label::create(frame, std::move(text));
  label->setTextAlignment(ui::TextAlignment::Left);
  label->setBackgroundColor(ui::Color::clear());
  label->setTextColor(kAboutColor);
  label->setFont(ui::Font::system(size));
  return label;
}

// Draws a link's underline as a thin filled view of its own. Its frame is not tied to the button
// above it: the first button ends at 80 + 20 = 100 and the second at 105 + 20 = 125, which are the
// lines' y values, so move a button and its line together.
std::shared_ptr<ui::View> underline(Rect frame) {
  auto line = ui::View::create(frame);
  line->setBackgroundColor(kAboutColor);
  line->setAlpha(0.85);
  return line;
}

}  // namespace

void AboutUsViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(Strings::localized("AboutUs"));
  auto root = view();
  // The button handlers hold the screen weakly. The screen's view holds the buttons, so a strong
  // capture would be a cycle keeping the screen alive after it is popped.
  const auto weak = platform::weakSelf(this);

  auto logo = ui::ImageView::create(ui::Image::named("about-logo.png"));
  logo->setFrame(Rect{35, 35, 130, 32});
  root->addSubview(logo);

  auto agreement = ui::Button::create(Rect{30, 80, 140, 20});
  agreement->setTitle(Strings::localized("NuvexaProtocol"));
  agreement->setTitleColor(kAboutColor);
  agreement->addTarget(this, ui::ControlEvent::TouchUpInside, [weak](ui::Control&) {
    if (auto me = weak.lock()) me->handleProtocol();
  });
  root->addSubview(agreement);
  root->addSubview(underline(Rect{35, 100, 125, 1}));

  auto wallet = ui::Button::create(Rect{35, 105, 165, 20});
  wallet->setTitle(kWalletProtocolTitle);
  wallet->setTitleColor(kAboutColor);
  wallet->setTitleColor(kAboutColor, ui::ControlState::Selected);
  wallet->addTarget(this, ui::ControlEvent::TouchUpInside, [weak](ui::Control&) {
    if (auto me = weak.lock()) me->handleWalletProtocol();
  });
  root->addSubview(wallet);
  root->addSubview(underline(Rect{35, 125, 165, 1}));

  root->addSubview(aboutLabel(Rect{35, 135, 250, 20}, Strings::localized("AboutUsMessage"), 16));
  // If the bundle has no build version, the label shows its localized prefix alone.
  const std::string build = platform::Bundle::main().info("CFBundleVersion").value_or("");
  root->addSubview(aboutLabel(Rect{35, 155, 250, 20}, Strings::localized("AboutUsVersion") + build, 16));

  auto rule = ui::ImageView::create(ui::Image::named("about-line.png"));
  rule->setFrame(Rect{0, 187, 320, 3});
  root->addSubview(rule);
  root->addSubview(aboutLabel(Rect{35, 205, 250, 25}, Strings::localized("ServicePhone"), 18));

  auto call = ui::Button::create(Rect{35, 240, 250, 46});
  call->setBackgroundImage(ui::Image::named("about-call-btn.png"));
  call->setTitle(Strings::localized("ServicePhoneNumberText"));
  call->setTitleFont(ui::Font::system(22));
  call->setTitleColor(kAboutColor);
  call->addTarget(this, ui::ControlEvent::TouchUpInside, [weak](ui::Control&) {
    if (auto me = weak.lock()) me->makeCall();
  });
  root->addSubview(call);
}

void AboutUsViewController::makeCall() {
  auto sheet = ui::ActionSheet::create(Strings::localized("AboutUsPhoneText"), Strings::localized("Cancel"),
                                       Strings::localized("Call"));
  // The sheet's answer comes back to this screen as its delegate. The delegate is passed as a
  // shared pointer, so the screen has to be owned by one, as create() sees to.
  sheet->setDelegate(std::static_pointer_cast<ui::ActionSheetDelegate>(
      platform::sharedSelf(this)));
  // Inside a navigation controller the sheet is shown over that controller's whole view; a screen
  // standing alone uses its own.
  auto nav = navigationController();
  sheet->showIn(nav ? *nav->view() : *view());
}

void AboutUsViewController::actionSheetDidDismissWithButtonIndex(ui::ActionSheet& /*actionSheet*/, int index) {
  // Index 0 is the Call button, even though Cancel is passed first when the sheet is made. Any
  // other index ends here without dialling.
  if (index != 0) return;
  const std::string number = Strings::localized("ServicePhoneNumber");
  // If the address cannot be opened, the alert shows the number so that the user can still read
  // it.
  if (platform::UrlOpener::shared().open("tel:" + number)) return;
  ui::AlertView::create(Strings::localized("ServicePhone") + number, Strings::localized("NoPhone"),
                        Strings::localized("Know"))
      ->show();
}

void AboutUsViewController::handleProtocol() {
  // Without a navigation controller the tap does nothing.
  if (auto nav = navigationController()) {
    nav->push(AgreementViewController::create(), true);
  }
}

void AboutUsViewController::handleWalletProtocol() {
  if (auto nav = navigationController()) {
    nav->push(std::make_shared<WalletProtocolViewController>(), true);
  }
}

}  // namespace nvx
