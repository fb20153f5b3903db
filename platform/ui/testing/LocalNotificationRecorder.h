// Test-only: what the local-notification centre holds and what it fired, for tests that check a
// reminder's schedule (fire date, repeat, body, user information) and its delivery.
#pragma once
#include <vector>

#include "platform/foundation/Process.h"
#include "platform/ui/LocalNotificationCenter.h"

namespace platform::ui::testing {

class LocalNotificationRecorder {
 public:
  // Records from now on every notification the centre of this run fires.
  LocalNotificationRecorder() {
    LocalNotificationCenter::shared().firedObserver_ = [this](const LocalNotification& n) { fired_.push_back(n); };
  }
  ~LocalNotificationRecorder() {
    if (auto* centre = Process::current().sharedIfExists<LocalNotificationCenter>()) centre->firedObserver_ = nullptr;
  }
  LocalNotificationRecorder(const LocalNotificationRecorder&) = delete;
  LocalNotificationRecorder& operator=(const LocalNotificationRecorder&) = delete;

  std::vector<LocalNotification> scheduled() const { return LocalNotificationCenter::shared().scheduled(); }
  const std::vector<LocalNotification>& fired() const { return fired_; }

 private:
  std::vector<LocalNotification> fired_;
};

}  // namespace platform::ui::testing
