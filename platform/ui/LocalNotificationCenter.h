// The phone's scheduled local notifications of this application: a notification carries a fire
// date, an alert body and action, a sound, an optional repeat every calendar month and the
// application's own user information. The centre keeps them scheduled across runs of the
// application (in the platform's own file of the sandbox), fires each one on the run loop's clock
// when its date comes and hands it to the application (LifecycleDriver::localNotification); a
// monthly one moves on to the same day and time of the next month (Gregorian, the device's time
// zone; a day the month lacks becomes its last day), a single one is gone once fired.
//
// A repeating notification whose fire date has passed fires next at its first monthly date still
// ahead; a single one whose date has passed fires at once. Everything runs on the main thread.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Json.h"

namespace platform {
class Process;
}

namespace platform::ui {

namespace testing {
class LocalNotificationRecorder;
}

struct LocalNotification {
  enum class Repeat { None, Month };
  static constexpr const char* kDefaultSound = "default";

  WallTime fireDate{};
  std::string alertBody;
  std::string alertAction;
  std::string soundName;
  Repeat repeatInterval = Repeat::None;
  Json userInfo = Json::object();

  // Given by the centre when scheduled: the notification's id among the scheduled ones and the
  // date it fires next.
  uint64_t id = 0;
  WallTime nextFireDate{};
};

class LocalNotificationCenter {
 public:
  // The centre of this run; created on first use (the application's launch), when the
  // notifications of earlier runs are armed again.
  static LocalNotificationCenter& shared();

  // Schedules a copy; its id, or nothing when a monthly date cannot be computed.
  std::optional<uint64_t> schedule(LocalNotification notification);
  // A snapshot of the scheduled notifications, in the order scheduled.
  std::vector<LocalNotification> scheduled() const;
  // Cancels the scheduled notification with the id (nothing when none has it).
  void cancel(uint64_t id);
  void cancelAll();

  ~LocalNotificationCenter();

 private:
  friend class ::platform::Process;
  friend class testing::LocalNotificationRecorder;
  LocalNotificationCenter();

  void arm(const LocalNotification& n);
  void fire(uint64_t id);
  void save() const;
  void load();

  std::vector<LocalNotification> scheduled_;
  uint64_t nextId_ = 1;
  // Test support: told of every notification as it fires.
  std::function<void(const LocalNotification&)> firedObserver_;
};

}  // namespace platform::ui
