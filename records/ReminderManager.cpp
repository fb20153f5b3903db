/*
 * Keeps reminder lists in the user defaults and mirrors them as local notifications. Each change
 * reads the list for its key, builds the new one, saves it and brings the notifications into line;
 * the id ties a record to its notification through the "ActivityClock" entry. fireDateFor alone
 * decides when, and whether, a reminder fires, and openReminderEntity turns that answer into a
 * notification. Scheduling does not cancel anything, so callers have to shut down the old
 * notification first or the reminder would fire twice.
 */
#include "records/ReminderManager.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/LocalNotificationCenter.h"

namespace nvx {

namespace {

constexpr const char* kTag = "reminders";
constexpr const char* kAlertAction = "查看提醒";

// A failed write is only logged, and the caller carries on with the notifications.
void save(const ReminderList& list, std::string_view key) {
  auto& defaults = platform::UserDefaults::standard();
  defaults.setData(key, platform::archiveList(list));
  if (!defaults.synchronize()) platform::log::warning(kTag, "the reminders could not be written; they stay pending");
}

// Two absent ids count as equal, so records without an id are replaced or removed together.
bool sameId(const ReminderEntity& a, const ReminderEntity& b) { return a.reminderID == b.reminderID; }

}  // namespace

ReminderList LocalReminderManager::reminders(std::string_view key) {
  // Has to precede unarchiveList, which needs the classes registered to rebuild the records.
  ReminderEntity::registerArchiveClasses();
  auto bytes = platform::UserDefaults::standard().data(key);
  if (!bytes) return {};
  auto list = platform::unarchiveList(*bytes);
  if (!list) {
    platform::log::warning(kTag, "a stored reminder list could not be read; it reads as empty");
    return {};
  }
  ReminderList out;
  for (const auto& object : *list) {
    // Objects that are not reminders are dropped here, and so vanish from the store at the next
    // save of this list. Card reminders pass, as they derive from ReminderEntity.
    if (auto reminder = std::dynamic_pointer_cast<ReminderEntity>(object)) out.push_back(std::move(reminder));
  }
  return out;
}

void LocalReminderManager::addReminderEntity(const std::shared_ptr<ReminderEntity>& reminder, std::string_view key) {
  if (!reminder) return;
  auto list = reminders(key);
  list.push_back(reminder);
  save(list, key);
  // Cancelling before scheduling leaves one notification per id, even when the list now holds that
  // id twice.
  shutdownReminder(*reminder);
  openReminderEntity(*reminder);
}

void LocalReminderManager::editReminderEntity(const std::shared_ptr<ReminderEntity>& reminder, std::string_view key) {
  if (!reminder) return;
  const auto list = reminders(key);
  ReminderList copy;
  std::optional<size_t> place;  // counted from 1, the last match's
  for (size_t i = 0; i < list.size(); ++i) {
    if (sameId(*list[i], *reminder)) {
      shutdownReminder(*list[i]);
      place = i + 1;
    } else {
      copy.push_back(list[i]);
    }
  }
  // With ids 1, 2, 3 and an edit of 2, place is 2 and copy is 1, 3, so the record goes in at index
  // 1 and the order is kept. For an edit of 3, place 3 exceeds the two records left and the record
  // is appended, which is again its old position. An unknown id has no place and is appended too.
  if (place && *place <= copy.size()) {
    copy.insert(copy.begin() + static_cast<std::ptrdiff_t>(*place - 1), reminder);
  } else {
    copy.push_back(reminder);
  }
  save(copy, key);
  if (reminder->isOpenReminder) openReminderEntity(*reminder);
}

void LocalReminderManager::deleteReminderEntity(const ReminderEntity& reminder, std::string_view key) {
  const auto list = reminders(key);
  ReminderList copy;
  for (const auto& stored : list) {
    if (sameId(*stored, reminder)) {
      shutdownReminder(*stored);
    } else {
      copy.push_back(stored);
    }
  }
  // An id that matched nothing leaves the sizes equal, and the defaults are not written.
  if (copy.size() != list.size()) save(copy, key);
}

std::optional<LocalReminderManager::Schedule> LocalReminderManager::fireDateFor(const ReminderEntity& reminder,
                                                                               platform::WallTime now) {
  if (!reminder.reminderTime) return std::nullopt;
  namespace cal = platform::calendar;
  auto r = cal::components(*reminder.reminderTime);
  // The time is cut to the full minute before it is compared: 10:00:40 counts as 10:00:00 and has
  // already come when the clock shows 10:00:00.
  r.second = 0;
  const auto chosen = cal::date(r);
  if (!chosen) return std::nullopt;
  if (!reminder.isRepeat) {
    // A one-off fires at its own moment, whatever month that lies in; once that moment has come
    // it never fires.
    return Schedule{*chosen, now < *chosen};
  }
  // A monthly reminder fires next on its day and time of day in the first month where they still
  // lie ahead: this month or the next. Counting months from the chosen moment keeps a day the
  // month lacks on that month's last day, as the monthly repeat does.
  const auto n = cal::components(now);
  // Negative when the chosen month lies after the current one. On 15 June 2013, a moment of 10
  // February 2014 gives -12 + 4 = -8, which is 10 June and has passed; -7 gives 10 July. Two tries
  // are enough, as a date in the next month is later than now.
  const int months = (n.year - r.year) * 12 + (n.month - r.month);
  for (int k = months; k <= months + 1; ++k) {
    auto fire = cal::addMonths(*chosen, k);
    if (!fire) return std::nullopt;
    if (now < *fire) return Schedule{*fire, true};
  }
  return std::nullopt;
}

// Does not look at isOpenReminder; a caller that honours the switch has to test it first, as
// editReminderEntity does.
void LocalReminderManager::openReminderEntity(const ReminderEntity& reminder) {
  auto schedule = fireDateFor(reminder, platform::clock().wallNow());
  if (!schedule || !schedule->scheduled) return;
  platform::ui::LocalNotification n;
  n.fireDate = schedule->fireDate;
  const std::string category = reminder.category.value_or("");
  const bool ownText = reminder.isOpenCustomInput && reminder.customContent && !reminder.customContent->empty();
  n.alertBody = ownText ? category + "\n" + *reminder.customContent : category;
  n.alertAction = kAlertAction;
  n.soundName = platform::ui::LocalNotification::kDefaultSound;
  n.repeatInterval = reminder.isRepeat ? platform::ui::LocalNotification::Repeat::Month
                                       : platform::ui::LocalNotification::Repeat::None;
  // An absent id is stored as an empty text, the same form shutdownReminder searches for.
  n.userInfo = platform::Json::object({{"ActivityClock", reminder.reminderID.value_or("")}, {"CategoryClock", category}});
  if (ownText) n.userInfo["CustomContentClock"] = *reminder.customContent;
  platform::ui::LocalNotificationCenter::shared().schedule(std::move(n));
}

void LocalReminderManager::shutdownReminder(const ReminderEntity& reminder) {
  auto& centre = platform::ui::LocalNotificationCenter::shared();
  const std::string id = reminder.reminderID.value_or("");
  for (const auto& n : centre.scheduled()) {
    // A notification without an "ActivityClock" text equals no id and is left alone.
    if (platform::json::text(n.userInfo, "ActivityClock") == id) centre.cancel(n.id);
  }
}

}  // namespace nvx
