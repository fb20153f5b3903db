/*
 * Switches one row between its states by showing, hiding and restarting a fixed set of subviews.
 * The text field and the button exist from create() on, while the animation, the spinner and the
 * icon are made the first time a state needs them. No state variable is kept: what is shown
 * follows from the subviews' hidden and enabled flags, so a state method has to undo what an
 * earlier one left visible. A press on the button travels through afreshSwipe() to the weakly held
 * delegate.
 */
#include "pay/CardSwipeStatusView.h"

#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::ui::Color;
namespace ControlEvent = platform::ui::ControlEvent;
using platform::ui::ControlState;
using platform::ui::Font;
using platform::ui::Rect;

// The text field and the button are null until build() has run, and the state methods use them
// unchecked, so a view made by the constructor alone can't be used.
std::shared_ptr<CardSwipeStatusView> CardSwipeStatusView::create(Rect frame,
                                                                 std::weak_ptr<CardSwipeStatusViewDelegate> delegate) {
  auto view = std::make_shared<CardSwipeStatusView>(frame);
  view->delegate_ = std::move(delegate);
  view->build();
  return view;
}

void CardSwipeStatusView::build() {
  cardTextField_ = platform::ui::TextField::create(Rect{0, 0, frame().width, frame().height});
  cardTextField_->setFont(Font::system(16));
  cardTextField_->setBackgroundColor(Color::clear());
  cardTextField_->setTextAlignment(platform::ui::TextAlignment::Left);
  cardTextField_->setContentVerticalAlignment(platform::ui::ContentVerticalAlignment::Center);
  cardTextField_->setEnabled(false);
  addSubview(cardTextField_);

  // The button spans x 216 to 281 and the animation 200 to 280, so they cover each other:
  // beginSwipeWithPrompt() hides the button, and showButton() is called only after the animation
  // has been hidden.
  afreshSwipeButton_ = platform::ui::Button::create(Rect{216, 3, 65, 33});
  afreshSwipeButton_->setBackgroundImage(platform::ui::Image::named("reswipe-btn.png"));
  afreshSwipeButton_->setTitle(std::string(kAfreshSwipeTitle));
  afreshSwipeButton_->setTitleFont(Font::boldSystem(14));
  afreshSwipeButton_->setTitleColor(Color::gray(0.2), ControlState::Normal);
  afreshSwipeButton_->setTitleColor(Color::gray(0.6), ControlState::Disabled);
  // The view owns the button and the button owns this callback; a strong capture would close a
  // cycle and keep the view alive.
  auto weak = platform::weakSelf(this);
  afreshSwipeButton_->addTarget(this, ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->afreshSwipe();
  });
  afreshSwipeButton_->setHidden(true);
  addSubview(afreshSwipeButton_);
}

void CardSwipeStatusView::setText(std::string_view text) {
  text_ = std::string(text);
  cardTextField_->setText(text_);
}

SwipeAnimationView& CardSwipeStatusView::animation() {
  if (!swipeAnimationView_) {
    swipeAnimationView_ = SwipeAnimationView::create(Rect{200, 3, 80, 36}, {});
    addSubview(swipeAnimationView_);
  }
  return *swipeAnimationView_;
}

platform::ui::ActivityIndicatorView& CardSwipeStatusView::spinner() {
  if (!cardActivityIndicator_) {
    cardActivityIndicator_ = platform::ui::ActivityIndicatorView::create(platform::ui::ActivityIndicatorStyle::Gray);
    // The centre of the icon's frame too (0 + 20/2, 10 + 20/2): spinner and icon share one spot,
    // so showing either means hiding the other.
    cardActivityIndicator_->setCenter(platform::ui::Point{10, 20});
    cardActivityIndicator_->startAnimating();
    addSubview(cardActivityIndicator_);
  }
  return *cardActivityIndicator_;
}

platform::ui::ImageView& CardSwipeStatusView::icon() {
  if (!cardStatusImageView_) {
    cardStatusImageView_ = platform::ui::ImageView::create(Rect{0, 10, 20, 20});
    addSubview(cardStatusImageView_);
  }
  return *cardStatusImageView_;
}

// Tests the members instead of calling animation() and spinner(), which would create the views
// just to hide them.
void CardSwipeStatusView::stopAnimationAndSpinner() {
  if (swipeAnimationView_) {
    swipeAnimationView_->stopAnimating();
    swipeAnimationView_->setHidden(true);
  }
  if (cardActivityIndicator_) {
    cardActivityIndicator_->setHidden(true);
    cardActivityIndicator_->stopAnimating();
  }
}

// Enabling matters as much as unhiding: the last press left the button disabled, and without this
// it would come back dead.
void CardSwipeStatusView::showButton() {
  afreshSwipeButton_->setEnabled(true);
  afreshSwipeButton_->setHidden(false);
}

void CardSwipeStatusView::beginSwipeWithPrompt(std::string_view prompt) {
  auto& a = animation();
  a.startAnimating();
  a.setHidden(false);
  if (cardActivityIndicator_) {
    cardActivityIndicator_->setHidden(true);
    cardActivityIndicator_->stopAnimating();
  }
  if (cardStatusImageView_) cardStatusImageView_->setHidden(true);
  afreshSwipeButton_->setHidden(true);
  setText(prompt);
}

// The spinner takes the icon's place at the left edge, so the icon goes and the prompt is pushed
// right by kIconRoom; text() then returns the prompt with those spaces.
void CardSwipeStatusView::startProcessingWithPrompt(std::string_view prompt) {
  if (swipeAnimationView_) {
    swipeAnimationView_->stopAnimating();
    swipeAnimationView_->setHidden(true);
  }
  auto& s = spinner();
  s.startAnimating();
  s.setHidden(false);
  if (cardStatusImageView_) cardStatusImageView_->setHidden(true);
  afreshSwipeButton_->setHidden(true);
  setText(std::string(kIconRoom) + std::string(prompt));
}

void CardSwipeStatusView::showIcon(const char* picture, std::string_view message) {
  stopAnimationAndSpinner();
  auto& i = icon();
  i.setHidden(false);
  i.setImage(platform::ui::Image::named(picture));
  showButton();
  setText(std::string(kIconRoom) + std::string(message));
}

void CardSwipeStatusView::stopWithWarningInfo(std::string_view message) { showIcon(kWarningPicture, message); }

void CardSwipeStatusView::stopWithErrorInfo(std::string_view message) { showIcon(kErrorPicture, message); }

// Hides nothing itself and leaves the text, the icon and the button as they were; a swipe can be
// offered again only after a state that calls showButton().
void CardSwipeStatusView::stopWithTimeout() {
  if (swipeAnimationView_) swipeAnimationView_->stopAnimating();
  if (cardActivityIndicator_) cardActivityIndicator_->stopAnimating();
}

// With icon and spinner both hidden the number needs no leading room. It is shown and stored
// exactly as passed; no digits are masked here.
void CardSwipeStatusView::scusessWithCardNumber(std::string_view cardNumber) {
  stopAnimationAndSpinner();
  if (cardStatusImageView_) cardStatusImageView_->setHidden(true);
  showButton();
  setText(cardNumber);
}

void CardSwipeStatusView::setAImage() { animation().setOneStartImage(); }

void CardSwipeStatusView::afreshSwipe() {
  // Disabled before the delegate is told, because the delegate may move the row to a state that
  // enables the button again, and disabling afterwards would undo that. If the delegate is gone,
  // the button simply stays disabled.
  afreshSwipeButton_->setEnabled(false);
  if (auto d = delegate()) d->cardSwiperStatusViewAfreshSwipeButtonPressed(*this);
}

}  // namespace nvx
