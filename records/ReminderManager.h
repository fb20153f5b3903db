// The reminder stores: ordered lists of reminders kept in the user defaults, one list per key, and
// the one rule by which a reminder becomes a scheduled local notification. ReminderManager keeps
// the user's general reminders (and the loan reminders) under "LOCALREMINDER"; LocalReminderManager
// does the same for a list whose key the caller names (the credit-card reminders). Every change
// reads the whole list, changes it, writes it back and saves the defaults at once.
//
// All notifications of the application lie in one scheduled list and are cancelled by id across
// it, so the ids of all lists must differ. A list that cannot be read is an empty list.
// Everything runs on the main thread.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Clock.h"
#include "records/ReminderEntity.h"

namespace nvx {

using ReminderList = std::vector<std::shared_ptr<ReminderEntity>>;

class LocalReminderManager {
 public:
  // The stored list (empty when absent or unreadable).
  static ReminderList reminders(std::string_view key);
  // Appends, saves, cancels the notifications of its id and schedules it.
  static void addReminderEntity(const std::shared_ptr<ReminderEntity>& reminder, std::string_view key);
  // Replaces the stored records of its id in the place of the last one (or appends), cancels
  // their notifications, saves, and schedules it when it is switched on.
  static void editReminderEntity(const std::shared_ptr<ReminderEntity>& reminder, std::string_view key);
  // Removes every stored record of its id and cancels their notifications.
  static void deleteReminderEntity(const ReminderEntity& reminder, std::string_view key);
  // Schedules one notification for the reminder by the rule (cancels nothing).
  static void openReminderEntity(const ReminderEntity& reminder);
  // Cancels every scheduled notification whose "ActivityClock" is the reminder's id.
  static void shutdownReminder(const ReminderEntity& reminder);

  // The fire date the rule gives the reminder at the moment now (second 0), and whether it is
  // scheduled at all: a one-off fires at its own moment while that lies ahead, else never; a
  // monthly one at its next day and time of day still ahead, then every month.
  struct Schedule {
    platform::WallTime fireDate;
    bool scheduled = false;
  };
  static std::optional<Schedule> fireDateFor(const ReminderEntity& reminder, platform::WallTime now);
};

class ReminderManager {
 public:
  static constexpr const char* kListKey = "LOCALREMINDER";

  static ReminderList reminders() { return LocalReminderManager::reminders(kListKey); }
  static void addReminderEntity(const std::shared_ptr<ReminderEntity>& r) { LocalReminderManager::addReminderEntity(r, kListKey); }
  static void editReminderEntity(const std::shared_ptr<ReminderEntity>& r) { LocalReminderManager::editReminderEntity(r, kListKey); }
  static void deleteReminderEntity(const ReminderEntity& r) { LocalReminderManager::deleteReminderEntity(r, kListKey); }
  static void openReminderEntity(const ReminderEntity& r) { LocalReminderManager::openReminderEntity(r); }
  static void shutdownReminder(const ReminderEntity& r) { LocalReminderManager::shutdownReminder(r); }
};

}  // namespace nvx
