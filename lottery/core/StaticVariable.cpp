/*
 * Keeps the hall's game list and the server clock offset, turns millisecond texts into times, and
 * writes user defaults. setUpCurrentLottery must build the list before saveDataWithLotteryId can
 * store periods or a style can be looked up. Until saveServerTime has run, the offset is 0 and
 * countdowns follow the device's clock alone.
 */
#include "lottery/core/StaticVariable.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "lottery/core/LotteryModel.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/UserDefaults.h"

namespace nvx::lottery {

namespace {

// A decimal text of milliseconds; 0 for anything unreadable (as the platform's doubleValue).
double millisecondsOf(const std::optional<std::string>& text) {
  if (!text) return 0;
  const char* begin = text->c_str();
  char* end = nullptr;
  const double value = std::strtod(begin, &end);
  // strtod stops at the first character it cannot use, so "12ab" reads as 12. Text with no number
  // leaves end at begin, and "1e400" overflows to infinity; both give 0.
  if (end == begin || !std::isfinite(value)) return 0;
  return value;
}

// The longest time either way a count-down tells (about 317 years).
constexpr double kLongestSeconds = 1e10;

double deviceNowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(platform::clock().wallNow().time_since_epoch()).count();
}

}  // namespace

// The process owns the one instance; as a friend it can reach the private constructor.
StaticVariable& StaticVariable::shared() { return platform::Process::current().shared<StaticVariable>(); }

void StaticVariable::setUpCurrentLottery() {
  lotteryArray_.clear();
  for (const char* id : kHallLotteryIds) lotteryArray_.push_back(LotteryModel::initWithLotteryId(id));
}

void StaticVariable::saveDataWithLotteryId(const std::string& lotteryId, std::optional<std::string> currentPeriod,
                                           std::optional<std::string> endTime) {
  // Ids and models are matched by position, so the list must keep the order setUpCurrentLottery
  // gave it. The second bound covers a list not built yet.
  for (size_t i = 0; i < std::size(kHallLotteryIds) && i < lotteryArray_.size(); ++i) {
    if (lotteryId != kHallLotteryIds[i]) continue;
    lotteryArray_[i]->setCurrentPeriod(std::move(currentPeriod));
    lotteryArray_[i]->setEndTime(std::move(endTime));
    return;
  }
}

std::shared_ptr<LotteryModel> StaticVariable::currentLotteryWithLotteryStyle(int32_t style) const {
  for (const auto& model : lotteryArray_) {
    if (model->lotteryStyle() == style) return model;
  }
  return nullptr;
}

void StaticVariable::saveServerTime(const std::string& serverNowMs) {
  timeDifference_ = millisecondsOf(serverNowMs) - deviceNowMs();
}

RemainingTime StaticVariable::remainingTimeWithEndString(const std::optional<std::string>& endMs) const {
  // Only the offset is stored, so a countdown keeps moving between server replies.
  const double serverNow = deviceNowMs() + timeDifference_;
  // Whole seconds between the two moments, the fraction dropped; an end or a server clock beyond
  // any period counts from the longest time shown, either way.
  const double seconds = std::trunc((millisecondsOf(endMs) - serverNow) / 1000.0);
  // The clamp comes before the cast because converting a double outside the range of int64_t is
  // undefined.
  const auto total = static_cast<int64_t>(std::clamp(seconds, -kLongestSeconds, kLongestSeconds));
  RemainingTime left;
  // 90061 seconds give 1 day, 1 hour, 1 minute and 1 second. The remainder takes the sign of the
  // total, so -61 gives -1 minute and -1 second.
  left.days = total / 86400;
  left.hours = total % 86400 / 3600;
  left.minutes = total % 3600 / 60;
  left.seconds = total % 60;
  return left;
}

platform::WallTime StaticVariable::formatterDateWithTimeInterval(const std::string& ms) {
  const auto since = std::chrono::duration<double, std::milli>(millisecondsOf(ms));
  return platform::WallTime(std::chrono::duration_cast<platform::Duration>(since));
}

void StaticVariable::setAsynchronous(const platform::Json& value, const std::string& key) {
  auto& defaults = platform::UserDefaults::standard();
  defaults.set(key, value);
  (void)defaults.synchronize();
}

std::optional<platform::Json> StaticVariable::getAsynchronousWithKey(const std::string& key) {
  return platform::UserDefaults::standard().object(key);
}

void StaticVariable::clearAsynchronousWithKey(const std::string& key) {
  auto& defaults = platform::UserDefaults::standard();
  defaults.remove(key);
  (void)defaults.synchronize();
}

}  // namespace nvx::lottery
