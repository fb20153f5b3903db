/*
 * Builds a fixed introduction screen once, when the view loads: a logo button, a tips picture and
 * a text label on top of it. A tap on the button pushes the product list with the promotion flag
 * off.
 */
#include "bills/InsuranceViewController.h"

#include "bills/InsuranceListViewController.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::Strings;
using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

void InsuranceViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(Strings::localized("Insurance_Place"));
  view()->setBackgroundColor(Color::white());
  logoButton_ = platform::ui::Button::create(Rect{35, 20, 250, 75});
  logoButton_->setImage(platform::ui::Image::named("logo_bx_tpy.png"));
  // The screen owns the button and the button holds this handler, so a strong capture would form a
  // cycle. Without a screen or a navigation controller the tap does nothing.
  auto weak = platform::weakSelf(this);
  logoButton_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    auto self = weak.lock();
    auto navigation = self ? self->navigationController() : nullptr;
    if (navigation) navigation->push(InsuranceListViewController::initWithIsPromotion(false), true);
  });
  view()->addSubview(logoButton_);
  auto tips = platform::ui::ImageView::create(platform::ui::Image::named("bg_wxts.png"));
  tips->setFrame(Rect{10, 110, 300, 180});
  view()->addSubview(tips);
  // Lies 10 points inside the picture's frame and is added after it, so the text is drawn over it.
  auto text = platform::ui::Label::create(Rect{20, 120, 280, 160}, Strings::localized("Insurance_Tips"));
  text->setFont(Font::system(16));
  text->setTextColor(Color::gray(0.5));
  text->setNumberOfLines(7);
  text->setBackgroundColor(Color::clear());
  view()->addSubview(text);
}

}  // namespace nvx
