/*
 * Shows the purchase agreement as a screen of its own: viewDidLoad sets title and colour, adds a
 * read-only text view filled from agreementText, and installs the back button, whose tap pops the
 * screen off its navigation controller.
 */
#include "lottery/core/ProtocolViewController.h"

#include "lottery/core/JVQButtonCreater.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

namespace nvx::lottery {

namespace {
// The order here is the order on the screen; a further line needs its key here as well as its
// localized text.
constexpr const char* kAgreementLineKeys[] = {"ProtocolLine1", "ProtocolLine2", "ProtocolLine3", "ProtocolLine4",
                                              "ProtocolLine5", "ProtocolLine6", "ProtocolLine7", "ProtocolLine8"};
}  // namespace

std::string ProtocolViewController::agreementText() {
  std::string text;
  for (const char* key : kAgreementLineKeys) {
    // The break goes in front of a line once there is text before it, so eight lines get seven
    // breaks and none trails.
    if (!text.empty()) text += "\n";
    text += platform::Strings::localized(key);
  }
  return text;
}

void ProtocolViewController::viewDidLoad() {
  setTitle(platform::Strings::localized("用户合买代购协议"));
  auto root = view();
  root->setBackgroundColor(platform::ui::Color::rgb255(255, 234, 178));
  const auto bounds = root->frame();
  // Ends 5 points above the root's bottom: a root 460 high gets a text view of 455.
  textView_ = platform::ui::TextView::create({bounds.x, 0, bounds.width, bounds.height - 5});
  textView_->setBackgroundColor(platform::ui::Color::clear());
  textView_->setEditable(false);
  textView_->setText(agreementText());
  root->addSubview(textView_);

  auto backButton = JVQButtonCreater::backBarButton();
  // The screen's own navigation item holds the button, so a closure owning the screen would make a
  // cycle.
  const std::weak_ptr<ProtocolViewController> weak = platform::weakSelf(this);
  backButton->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->back();
  });
  navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withCustomView(backButton));
}

void ProtocolViewController::back() {
  if (auto navigation = navigationController()) navigation->pop(true);
}

}  // namespace nvx::lottery
