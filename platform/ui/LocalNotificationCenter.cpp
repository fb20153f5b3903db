#include "platform/ui/LocalNotificationCenter.h"

#include <algorithm>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/Application.h"

namespace platform::ui {

namespace {

constexpr const char* kTag = "notifications";

Path storeFile() { return Sandbox::root() / "Library" / "LocalNotifications" / "scheduled.json"; }

int64_t toMillis(WallTime t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

WallTime fromMillis(int64_t ms) { return WallTime(std::chrono::duration_cast<Duration>(std::chrono::milliseconds(ms))); }

// A stored date the clock can hold, with room for the monthly moves after it (half its range each
// way: 1823 to 2116). A damaged file's date beyond that is no date the centre was given.
bool storableMillis(int64_t ms) {
  constexpr int64_t kLimit = std::chrono::duration_cast<std::chrono::milliseconds>(Duration::max()).count() / 2;
  return ms > -kLimit && ms < kLimit;
}

// The first monthly date of the notification that is still ahead of now (its own date when that is).
std::optional<WallTime> firstMonthlyAhead(WallTime fireDate, WallTime now) {
  if (fireDate > now) return fireDate;
  // Months are counted from the first date each time, so a 31st stays the 31st where a month has one.
  const auto from = calendar::components(fireDate);
  const auto at = calendar::components(now);
  int months = (at.year - from.year) * 12 + (at.month - from.month);
  if (months < 0) months = 0;
  for (int k = months; k < months + 3; ++k) {
    auto next = calendar::addMonths(fireDate, k);
    if (!next) return std::nullopt;
    if (*next > now) return next;
  }
  return std::nullopt;
}

}  // namespace

LocalNotificationCenter& LocalNotificationCenter::shared() {
  return Process::current().shared<LocalNotificationCenter>();
}

LocalNotificationCenter::LocalNotificationCenter() { load(); }

LocalNotificationCenter::~LocalNotificationCenter() = default;

std::optional<uint64_t> LocalNotificationCenter::schedule(LocalNotification notification) {
  const WallTime now = clock().wallNow();
  if (notification.repeatInterval == LocalNotification::Repeat::Month) {
    auto next = firstMonthlyAhead(notification.fireDate, now);
    if (!next) return std::nullopt;
    notification.nextFireDate = *next;
  } else {
    notification.nextFireDate = notification.fireDate;
  }
  notification.id = nextId_++;
  scheduled_.push_back(notification);
  save();
  arm(scheduled_.back());
  return notification.id;
}

std::vector<LocalNotification> LocalNotificationCenter::scheduled() const { return scheduled_; }

void LocalNotificationCenter::cancel(uint64_t id) {
  auto it = std::find_if(scheduled_.begin(), scheduled_.end(), [id](const auto& n) { return n.id == id; });
  if (it == scheduled_.end()) return;
  scheduled_.erase(it);
  save();
}

void LocalNotificationCenter::cancelAll() {
  scheduled_.clear();
  save();
}

void LocalNotificationCenter::arm(const LocalNotification& n) {
  const Duration delay = std::max(Duration::zero(), n.nextFireDate - clock().wallNow());
  const uint64_t id = n.id;
  const WallTime due = n.nextFireDate;
  // The timer finds the centre of its run and the notification by id: a cancelled or moved one
  // is not fired.
  RunLoop::main().after(delay, [id, due] {
    auto* centre = Process::current().sharedIfExists<LocalNotificationCenter>();
    if (!centre) return;
    auto it = std::find_if(centre->scheduled_.begin(), centre->scheduled_.end(),
                           [&](const auto& s) { return s.id == id && s.nextFireDate == due; });
    if (it != centre->scheduled_.end()) centre->fire(id);
  });
}

void LocalNotificationCenter::fire(uint64_t id) {
  auto it = std::find_if(scheduled_.begin(), scheduled_.end(), [id](const auto& n) { return n.id == id; });
  if (it == scheduled_.end()) return;
  LocalNotification fired = *it;
  if (it->repeatInterval == LocalNotification::Repeat::Month) {
    auto next = firstMonthlyAhead(it->fireDate, fired.nextFireDate);
    if (next) {
      it->nextFireDate = *next;
      arm(*it);
    } else {
      scheduled_.erase(it);
    }
  } else {
    scheduled_.erase(it);
  }
  save();
  if (firedObserver_) firedObserver_(fired);
  LifecycleDriver::localNotification(fired.userInfo);
}

void LocalNotificationCenter::save() const {
  Json list = Json::array();
  for (const auto& n : scheduled_) {
    list.push_back(Json::object({{"id", n.id},
                                 {"fireDate", toMillis(n.fireDate)},
                                 {"nextFireDate", toMillis(n.nextFireDate)},
                                 {"alertBody", n.alertBody},
                                 {"alertAction", n.alertAction},
                                 {"soundName", n.soundName},
                                 {"repeat", n.repeatInterval == LocalNotification::Repeat::Month ? "month" : "none"},
                                 {"userInfo", n.userInfo}}));
  }
  if (!fs::writeAtomic(storeFile(), json::dump(list))) {
    log::warning(kTag, "the scheduled notifications could not be written");
  }
}

void LocalNotificationCenter::load() {
  auto bytes = fs::read(storeFile());
  if (!bytes) return;
  auto list = json::parse(*bytes);
  if (!list || !list->is_array()) {
    log::warning(kTag, "the scheduled notifications could not be read; none are kept");
    return;
  }
  for (const auto& entry : *list) {
    if (!entry.is_object()) continue;
    auto id = json::integer(entry, "id");
    auto fire = json::integer(entry, "fireDate");
    auto next = json::integer(entry, "nextFireDate");
    if (!id || *id <= 0 || !fire || !next || !storableMillis(*fire) || !storableMillis(*next)) continue;
    // Ids find a notification when it fires or is cancelled: a repeated one (an edited file)
    // would fire the other, so only the first is kept.
    if (std::any_of(scheduled_.begin(), scheduled_.end(), [&](const auto& kept) { return kept.id == uint64_t(*id); })) {
      log::warning(kTag, "a scheduled notification with the id of another is dropped");
      continue;
    }
    LocalNotification n;
    n.id = static_cast<uint64_t>(*id);
    n.fireDate = fromMillis(*fire);
    n.nextFireDate = fromMillis(*next);
    n.alertBody = json::text(entry, "alertBody").value_or("");
    n.alertAction = json::text(entry, "alertAction").value_or("");
    n.soundName = json::text(entry, "soundName").value_or("");
    n.repeatInterval = json::text(entry, "repeat") == "month" ? LocalNotification::Repeat::Month
                                                                : LocalNotification::Repeat::None;
    if (const Json* info = json::member(entry, "userInfo"); info && info->is_object()) n.userInfo = *info;
    // A date that passed while the application was not running was the phone's to show: a
    // monthly one moves on to its next date, a single one is over.
    const WallTime now = clock().wallNow();
    if (n.nextFireDate <= now) {
      if (n.repeatInterval != LocalNotification::Repeat::Month) continue;
      auto ahead = firstMonthlyAhead(n.fireDate, now);
      if (!ahead) continue;
      n.nextFireDate = *ahead;
    }
    nextId_ = std::max(nextId_, n.id + 1);
    scheduled_.push_back(std::move(n));
  }
  for (const auto& n : scheduled_) arm(n);
}

}  // namespace platform::ui
