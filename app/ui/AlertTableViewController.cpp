/*
 * Puts a content view into a rounded box with a title bar and up to two buttons, and shows it over
 * a dimmed screen. initWithView builds the box, showAlert adds the cover and then the box to a
 * host view, and dismiss fades both out and removes them.
 */
#include "app/ui/AlertTableViewController.h"

#include "core/shell/AppServices.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::ui::Button;
using platform::ui::Color;
using platform::ui::Point;
using platform::ui::Rect;
using platform::ui::View;

AlertTableViewController::AlertTableViewController(Rect frame) : View(frame) {}

std::shared_ptr<AlertTableViewController> AlertTableViewController::initWithView(std::shared_ptr<View> content,
                                                                                 const std::string& title,
                                                                                 std::shared_ptr<Button> cancelBtn,
                                                                                 std::shared_ptr<Button> otherBtn) {
  // A platform alert left on screen would sit under the box and take its touches.
  platform::ui::AlertView::dismissAll();

  auto box = std::make_shared<AlertTableViewController>();
  box->drawTitleView(title);
  // Without content the size is zero, so the box is just kExtraHeight high.
  const Rect c = content ? content->frame() : Rect{};
  box->setFrame(Rect{kBoxX, kBoxY, c.width, c.height + kExtraHeight});
  box->setBackgroundColor(Color::white());
  box->layer().cornerRadius = 7;
  box->layer().masksToBounds = true;
  box->setClipsToBounds(true);
  if (content) {
    // Moves the content below the title bar; its x and size stay as the caller set them.
    content->setFrame(Rect{c.x, kTitleHeight, c.width, c.height});
    box->addSubview(content);
  }
  // Comes after setFrame, because addButton places the buttons by the box's size.
  if (cancelBtn || otherBtn) box->addButton({cancelBtn, otherBtn});
  return box;
}

void AlertTableViewController::drawTitleView(const std::string& title) {
  auto bar = platform::ui::ImageView::create(Rect{0, 0, kTitleWidth, kTitleHeight});
  bar->setImage(platform::ui::Image::named("title-bg"));
  auto label = platform::ui::Label::create(bar->bounds(), title);
  label->setBackgroundColor(Color::clear());
  label->setTextColor(Color::white());
  label->setFont(platform::ui::Font::boldSystem(20));
  label->setTextAlignment(platform::ui::TextAlignment::Center);
  bar->addSubview(label);
  addSubview(bar);
}

void AlertTableViewController::addButton(const std::vector<std::shared_ptr<Button>>& buttons) {
  // Drops the null ones, so a single button is centred whichever of the two it was.
  std::vector<std::shared_ptr<Button>> given;
  for (const auto& b : buttons) {
    if (b) given.push_back(b);
  }
  if (given.empty()) return;
  const Rect box = frame();
  // Takes the first button's height for the row: its lower edge ends kButtonBottomGap above the
  // box's bottom.
  const double y = box.height - given.front()->frame().height / 2 - kButtonBottomGap;
  if (given.size() == 1) {
    given[0]->setCenter(Point{box.width / 2, y});
    addSubview(given[0]);
    return;
  }
  // Centres at a quarter and three quarters: 70 and 210 in a box 280 wide.
  given[0]->setCenter(Point{box.width / 4, y});
  given[1]->setCenter(Point{3 * box.width / 4, y});
  addSubview(given[0]);
  addSubview(given[1]);
}

void AlertTableViewController::showAlert() {
  std::shared_ptr<View> host;
  if (auto nav = AppServices::current().navigationController()) host = nav->view();
  // The key window stands in when there is no navigation controller; with neither, nothing is
  // shown.
  if (!host) host = platform::ui::Window::keyWindow();
  if (!host) return;
  maskView_ = View::create(platform::ui::Screen::bounds());
  maskView_->setBackgroundColor(Color::black().withAlpha(kCoverOpacity));
  // The cover goes in before the box, so the box lies above it.
  host->addSubview(maskView_);
  host->addSubview(shared_from_this());
}

void AlertTableViewController::dismiss() {
  // The completion holds this pointer, so the box outlives the animation even if the caller lets
  // go; the raw this in the first block relies on that.
  auto self = platform::sharedSelf(this);
  // The platform's shrink to a tenth is not modelled: nothing is drawn in between here.
  platform::ui::animate(
      kDismissSeconds,
      [this] {
        if (maskView_) maskView_->setAlpha(0);
        setAlpha(0);
      },
      [self](bool) {
        // There is no cover if showAlert never ran or found no host.
        if (self->maskView_) self->maskView_->removeFromSuperview();
        self->removeFromSuperview();
      });
}

}  // namespace nvx
