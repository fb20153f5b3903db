/*
 * Draws a numbered ball and keeps, for each position, whether it is selected. A tap goes to
 * touchesEnded, which only informs the parent; the ball changes when setbtnID is called with a
 * position and the list to update.
 */
#include "lottery/core/ClickView.h"

#include <algorithm>

#include "platform/ui/Image.h"

namespace nvx::lottery {

namespace {

using platform::ui::Color;
using platform::ui::Image;
using platform::ui::Rect;

constexpr Color kClickViewRed = Color::rgb255(255, 0, 0);

}  // namespace

ClickView::ClickView(Rect frame) : Control(frame) {
  imageView_ = platform::ui::ImageView::create(Rect{0, 3, 30, 32});
  addSubview(imageView_);
  ballLabel_ = platform::ui::Label::create(Rect{0, 1, 30, 32});
  ballLabel_->setBackgroundColor(Color::clear());
  ballLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
  ballLabel_->setFont(platform::ui::Font::system(19));
  ballLabel_->setTextColor(kClickViewRed);
  addSubview(ballLabel_);
  // The array has no initializer of its own, so it must be filled before setbtnID or isSelectedAt
  // reads it.
  std::fill(std::begin(state_), std::end(state_), 1);
  // The platform's touch ends as a tap on the ball.
  addTarget(this, platform::ui::ControlEvent::TouchUpInside,
            [](platform::ui::Control& ball) { static_cast<ClickView&>(ball).touchesEnded(); });
}

std::shared_ptr<ClickView> ClickView::create(Rect frame) { return std::make_shared<ClickView>(frame); }

void ClickView::setInfo(std::string text) {
  imageView_->setImage(Image::named("gray_ball.png"));
  // The label takes its text first, because the next line moves the string away.
  ballLabel_->setText(text);
  btnViewid_ = std::move(text);
}

// Changes the look only; callers update state_ themselves.
void ClickView::showUnselected() {
  imageView_->setImage(Image::named("gray_ball.png"));
  ballLabel_->setTextColor(kClickViewRed);
}

void ClickView::setID(int rowId) {
  showUnselected();
  std::fill(std::begin(state_), std::end(state_), 1);
  if (rowId == 1) setid1_ = 1;
  if (rowId == 3) setid3_ = 3;
  if (rowId == 6) setid6_ = 6;
}

void ClickView::setbtnID(int position, std::vector<std::string>& ballNum) {
  if (position < 0 || position >= kPositions) return;
  const std::string digits = std::to_string(position);
  // For position 6, the first call appends "6" and stores 0; the next finds 0, erases "6" and
  // stores 1 again.
  if (state_[position] == 1) {
    imageView_->setImage(Image::named("red_ball.png"));
    ballLabel_->setTextColor(Color::white());
    ballNum.push_back(digits);
    state_[position] = 0;
  } else {
    showUnselected();
    std::erase(ballNum, digits);
    state_[position] = 1;
  }
}

void ClickView::touchesEnded() {
  // The locked pointer keeps the parent alive during the call; if it is already gone, the tap does
  // nothing.
  if (auto parent = parent_.lock()) parent->clickView(*this, 0);
}

bool ClickView::isSelectedAt(int position) const {
  return position >= 0 && position < kPositions && state_[position] == 0;
}

std::optional<std::string> ClickView::displayText() const {
  if (ballLabel_->text().empty()) return std::nullopt;
  return ballLabel_->text();
}

}  // namespace nvx::lottery
