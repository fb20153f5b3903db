/*
 * Rewrites a label once a second from the end time held in the lottery session, and refreshes that
 * session when the time has run out. Each tick computes the remaining time afresh instead of
 * counting down, so late ticks add no error. A reply never touches the label: it writes the
 * periods into the shared session, where the next tick finds them. The time of the last request
 * lies in the user defaults, which makes the throttle common to all countdowns.
 */
#include "lottery/core/CountdownView.h"

#include <chrono>

#include "lottery/core/LotteryModel.h"
#include "lottery/core/LotteryOperations.h"
#include "lottery/core/MStubBase.h"
#include "lottery/core/StaticVariable.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

namespace nvx::lottery {

namespace {

// Wall time, so that a stamp saved before a restart can still be compared afterwards.
double countdownDeviceSeconds() {
  return std::chrono::duration<double>(platform::clock().wallNow().time_since_epoch()).count();
}

std::string countdownText(const std::optional<std::string>& period, int64_t minutes, int64_t seconds) {
  return "距离" + period.value_or("") + "期还剩 " + std::to_string(minutes) + "分 " + std::to_string(seconds) + "秒";
}

}  // namespace

// build() must come first, because start() ticks at once and the tick writes to timeLabel_. Both
// wait for make_shared, as start() needs a weak pointer to the view.
std::shared_ptr<CountdownView> CountdownView::initWithStyle(int32_t style, platform::ui::Point position) {
  auto view = std::make_shared<CountdownView>(style, platform::ui::Rect{position.x, position.y, 320, 60});
  view->build();
  view->start();
  return view;
}

CountdownView::CountdownView(int32_t style, platform::ui::Rect frame) : View(frame), style_(style) {}

CountdownView::~CountdownView() {
  if (viewTimer_) platform::RunLoop::main().cancel(*viewTimer_);
  if (stub_) stub_->cancel();
}

void CountdownView::build() {
  auto picture = platform::ui::Image::named("Buy0.png");
  auto background = platform::ui::ImageView::create(picture ? std::optional(picture->stretchable(10, 10)) : picture);
  background->setFrame({5, 5, frame().width - 10, frame().height - 10});
  background->setUserInteractionEnabled(false);
  addSubview(background);
  timeLabel_ = platform::ui::Label::create({0, 15, frame().width, 25});
  timeLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
  timeLabel_->setFont(platform::ui::Font::system(15));
  timeLabel_->setTextColor(platform::ui::Color::gray(0.4));
  timeLabel_->setBackgroundColor(platform::ui::Color::clear());
  addSubview(timeLabel_);
}

void CountdownView::start() {
  // A second start would otherwise overwrite the timer id, leaving the earlier timer running with
  // nothing able to stop it.
  cancel();
  const std::weak_ptr<CountdownView> weak = platform::weakSelf(this);
  viewTimer_ = platform::RunLoop::main().every(platform::secs(1.0), [weak] {
    if (auto self = weak.lock()) self->timerFireMethod();
  });
  // Fills the label now; the timer's first tick is a second away.
  timerFireMethod();
}

void CountdownView::cancel() {
  if (viewTimer_) platform::RunLoop::main().cancel(*viewTimer_);
  viewTimer_.reset();
}

void CountdownView::timerFireMethod() {
  auto& session = StaticVariable::shared();
  auto model = session.currentLotteryWithLotteryStyle(style_);
  const RemainingTime left = session.remainingTimeWithEndString(model ? model->endTime() : std::nullopt);
  int64_t minutes = left.minutes;
  int64_t seconds = left.seconds;
  // One negative part is enough to mean the period is over; exactly 0 and 0 is not.
  if (minutes < 0 || seconds < 0) {
    const double now = countdownDeviceSeconds();
    const double last = platform::UserDefaults::standard().real(StaticVariable::kRequestIntervalKey);
    // With a stamp of 1000, a tick at 1100 does not ask and one at 1101 does. A cleared stamp lets
    // the next tick ask at once.
    if (now - last > kReloadIntervalSeconds) {
      loadData();
      // Stamped when asking, not when answered, so a slow reply holds back further requests too.
      StaticVariable::setAsynchronous(platform::Json(now), StaticVariable::kRequestIntervalKey);
    }
    minutes = 0;
    seconds = 0;
  }
  timeLabel_->setText(countdownText(model ? model->currentPeriod() : std::nullopt, minutes, seconds));
}

void CountdownView::loadData() {
  if (stub_) stub_->cancel();
  const std::weak_ptr<CountdownView> weak = platform::weakSelf(this);
  stub_ = LotteryOperations::hall([weak](Reply<LotteryHallData> reply) {
    if (auto self = weak.lock()) self->requestFinishedNew(std::move(reply));
  });
}

void CountdownView::requestFinishedNew(Reply<LotteryHallData> reply) {
  // Tested ahead of isOk(), so a cancelled request cannot clear the stamp.
  if (reply.wasCancelled()) return;
  // A reply of another status (3000 among them) is no answer to this request: left as it is.
  if (reply.isRefused()) return;
  if (!reply.isOk()) {
    // Nothing came back that can be read: the next tick may ask again at once.
    StaticVariable::clearAsynchronousWithKey(StaticVariable::kRequestIntervalKey);
    return;
  }
  auto& session = StaticVariable::shared();
  for (const auto& game : reply.data().games) {
    // A closed "006" game is stored as its next period, ten minutes on: period 88 ending at 1000
    // becomes 89 ending at 601000.
    const LotteryHallGame row = LotteryHallData::storedRow(game);
    session.saveDataWithLotteryId(row.lotteryId, row.currentPeriod, row.endTime);
  }
}

}  // namespace nvx::lottery
