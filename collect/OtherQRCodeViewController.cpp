/*
 * Lays out a scanned text from top to bottom and, when a web link is found in it, adds the link
 * with a button that opens it. The text has to be set before the view loads, because viewDidLoad
 * reads it once to size the text view and to look for the link. The link found is kept in
 * linkUrl_, which nextStep uses on a tap.
 */
#include "collect/OtherQRCodeViewController.h"

#include "collect/ScannedText.h"
#include "platform/device/UrlOpener.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/AttributedLabel.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace {

using platform::Strings;
using platform::ui::Font;
using platform::ui::Rect;

std::shared_ptr<platform::ui::Label> plainLabel(Rect frame, const char* key) {
  auto label = platform::ui::Label::create(frame, Strings::localized(key));
  label->setBackgroundColor(std::nullopt);
  return label;
}

}  // namespace

void OtherQRCodeViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(Strings::localized(kTitle));
  view()->addSubview(plainLabel(Rect{90, 30, 160, 40}, kScannedLabel));
  const Font font = Font::system(14);
  // The text view's height also places what follows: a measured height of 34 gives 54, so the link
  // part starts at 70 + 54 = 124.
  const double height = platform::ui::TextMetrics::measure(resutlStr_, font, {300, 190}).height + 20;
  textview_ = platform::ui::TextView::create(Rect{10, 70, 300, height});
  textview_->setEditable(false);
  textview_->setFont(font);
  textview_->setBackgroundColor(std::nullopt);
  textview_->setText(resutlStr_);
  view()->addSubview(textview_);
  addLinkViews(70 + height);
}

// Without a link nothing is added and linkUrl_ stays empty. With top at 124 and a link measured 17
// high, the link is at 164 with height 37, and the risk notice follows at 201.
void OtherQRCodeViewController::addLinkViews(double top) {
  linkUrl_ = ScannedText::firstLink(resutlStr_);
  if (!linkUrl_) return;
  view()->addSubview(plainLabel(Rect{20, top, 300, 40}, kLinkLabel));
  const auto size = platform::ui::TextMetrics::measure(*linkUrl_, Font::system(14), {300, 100});
  const Rect linkFrame{20, top + 40, size.width, size.height + 20};
  auto link = platform::ui::AttributedLabel::create(linkFrame);
  link->setText(*linkUrl_);
  link->setFont(Font::system(14));
  view()->addSubview(link);
  // The button shares the link's frame and is added after it, so it lies on top and takes the tap.
  auto button = platform::ui::Button::create(linkFrame);
  auto weak = platform::weakSelf(this);
  button->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->nextStep();
  });
  view()->addSubview(button);
  view()->addSubview(plainLabel(Rect{20, top + 40 + linkFrame.height, 300, 40}, kRiskLabel));
}

void OtherQRCodeViewController::nextStep() {
  if (linkUrl_) platform::UrlOpener::shared().open(*linkUrl_);
}

}  // namespace nvx
