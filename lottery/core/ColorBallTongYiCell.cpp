/*
 * Creates the agreement row's controls once, then resets them for the list each time configure()
 * runs. The constructor gives the box and the link the tags by which configure() finds them again,
 * so both sides must use the same constants. The list supplies both actions and receives the box
 * in return.
 */
#include "lottery/core/ColorBallTongYiCell.h"

#include "platform/foundation/Strings.h"
#include "platform/ui/Image.h"

namespace nvx::lottery {

namespace {

using platform::ui::Color;
using platform::ui::Rect;

std::shared_ptr<platform::ui::Label> agreementLabel(Rect frame, const char* text, double size) {
  auto label = platform::ui::Label::create(frame, platform::Strings::localized(text));
  label->setNumberOfLines(0);
  // The 2.0 keeps this a floating-point division; 2 / 3 would be 0.
  label->setTextColor(Color::gray(2.0 / 3));
  label->setFont(platform::ui::Font::system(size));
  label->setBackgroundColor(Color::clear());
  return label;
}

}  // namespace

ColorBallTongYiCell::ColorBallTongYiCell()
    : TableViewCell(platform::ui::TableViewCellStyle::Default, kReuseIdentifier) {
  gxbtn_ = platform::ui::Button::create(Rect{0, 10, 17, 17});
  gxbtn_->setTag(kCheckBoxTag);
  contentView()->addSubview(gxbtn_);
  tongyilbl_ = agreementLabel(Rect{20, 10, 110, 18}, kConsentText, 15);
  contentView()->addSubview(tongyilbl_);
  // Starts at x 110 while the consent label runs to 130, so it is added after that label to lie
  // above it.
  xybtn_ = platform::ui::Button::create(Rect{110, 10, 150, 17});
  xybtn_->setTag(kLinkTag);
  xybtn_->setTitleFont(platform::ui::Font::system(15));
  xybtn_->setBackgroundColor(Color::clear());
  contentView()->addSubview(xybtn_);
  tongyilbl2_ = agreementLabel(Rect{0, 20, 270, 36}, kProviderText, 12);
  contentView()->addSubview(tongyilbl2_);
}

std::shared_ptr<platform::ui::Button> ColorBallTongYiCell::configure(platform::ui::ViewController* list,
                                                                     std::function<void()> gouxuan,
                                                                     std::function<void()> xieyi) {
  setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  // Relies on the constructor having put both tags on Buttons inside contentView; the lines below
  // use the results directly.
  auto box = std::dynamic_pointer_cast<platform::ui::Button>(contentView()->viewWithTag(kCheckBoxTag));
  auto link = std::dynamic_pointer_cast<platform::ui::Button>(contentView()->viewWithTag(kLinkTag));
  box->setSelected(true);
  box->setBackgroundImage(platform::ui::Image::named("check_box_selected.png"), platform::ui::ControlState::Selected);
  // Names no state, so it serves the unticked box: changing the selected flag is enough to switch
  // pictures.
  box->setBackgroundImage(platform::ui::Image::named("check_box_unselected.png"));
  // A reused row keeps no action of an earlier configuration.
  box->removeTargets(list);
  // Both actions must be callable, since calling an empty std::function throws, and that would
  // happen only at the tap.
  box->addTarget(list, platform::ui::ControlEvent::TouchUpInside,
                 [gouxuan = std::move(gouxuan)](platform::ui::Control&) { gouxuan(); });
  link->setTitle(platform::Strings::localized(kLinkTitle));
  link->setTitleColor(Color{0, 0, 1, 1});
  // Without this, a list configuring the row twice would leave two actions on the link, and one
  // tap would run both.
  link->removeTargets(list);
  link->addTarget(list, platform::ui::ControlEvent::TouchUpInside,
                  [xieyi = std::move(xieyi)](platform::ui::Control&) { xieyi(); });
  return box;
}

}  // namespace nvx::lottery
