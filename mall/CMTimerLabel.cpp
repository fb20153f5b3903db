/*
 * Runs a count-down held in milliseconds in count_ and draws it in a child label. loadTimer() sets
 * the count and schedules a repeating timer, each tick goes through onTime(), which rewrites the
 * text, and fireTimer() or the destructor cancels the timer.
 */
#include "mall/CMTimerLabel.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "mall/MallLook.h"
#include "platform/foundation/Clock.h"

namespace nvx {

CMTimerLabel::CMTimerLabel(platform::ui::Rect frame) : Label(frame) {
  olabel_ = platform::ui::AttributedLabel::create({0, 0, frame.width, frame.height});
  olabel_->setFont(platform::ui::Font::system(14));
  olabel_->setBackgroundColor(platform::ui::Color::clear());
  olabel_->setNumberOfLines(0);
  olabel_->setParagraphSpacing(8);
  olabel_->setLineSpacing(3);
}

CMTimerLabel::~CMTimerLabel() { fireTimer(); }

std::shared_ptr<CMTimerLabel> CMTimerLabel::create(platform::ui::Rect frame) {
  auto label = std::make_shared<CMTimerLabel>(frame);
  label->addSubview(label->olabel_);
  return label;
}

void CMTimerLabel::setFrame(platform::ui::Rect frame) {
  Label::setFrame(frame);
  if (olabel_) olabel_->setFrame({0, 0, frame.width, frame.height});
}

void CMTimerLabel::loadTimer(double interval, int32_t baseCount) {
  fireTimer();
  count_ = baseCount;
  // NaN fails the comparison and infinity the second test. By now the old timer is stopped and
  // count_ already holds baseCount.
  if (!(interval > 0) || !std::isfinite(interval)) return;
  // A strong capture would let the timer keep the label alive, so its destructor could not stop
  // it.
  std::weak_ptr<View> weak = weak_from_this();
  timer_ = platform::RunLoop::main().every(platform::secs(interval), [weak] {
    if (auto self = weak.lock()) static_cast<CMTimerLabel&>(*self).onTime();
  });
}

void CMTimerLabel::fireTimer() {
  if (!timer_) return;
  platform::RunLoop::main().cancel(*timer_);
  timer_.reset();
}

void CMTimerLabel::onTime() {
  if (count_ < 1000) return;
  count_ -= 1000;
  const int32_t t = count_;
  const int hours = t / 3600000;
  const int minutes = t / 60000 - hours * 60;
  const int seconds = t / 1000 - (t / 60000) * 60;

  char text[96];
  std::snprintf(text, sizeof text, kFormat, hours, minutes, seconds);
  const size_t hoursLength = std::to_string(hours).size();
  const size_t minutesLength = std::to_string(minutes).size();
  olabel_->setText(text);
  // Ranges count characters: 还剩 puts the hours at 2, and 时 and 分 add one each. A count of 3725000
  // drops to 3724000, giving 1, 2 and 4 at positions 2, 4 and 6.
  if (hours % 24 > 0) olabel_->addColor(mall::kRed, {2, hoursLength});
  if (minutes > 0) olabel_->addColor(mall::kRed, {3 + hoursLength, minutesLength});
  if (seconds > 0) olabel_->addColor(mall::kRed, {4 + hoursLength + minutesLength, std::to_string(seconds).size()});
}

}  // namespace nvx
