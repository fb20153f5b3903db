/*
 * Simulates reachability with one status for the device, overrides for single hosts and a list of
 * weak references to watchers. Each setter applies its change under the state's lock and compares
 * every live watcher's host before and after. Watchers whose status really changed are then
 * notified by a task on the main run loop, where the callback runs with neither lock held.
 */
#include "platform/device/Reachability.h"

#include <map>
#include <utility>
#include <vector>

#include "platform/foundation/Process.h"
#include "platform/foundation/RunLoop.h"

namespace platform {

namespace {

struct NetworkState {
  std::mutex mutex;
  NetworkStatus deviceStatus = NetworkStatus::ReachableViaWiFi;
  // std::less<> allows a lookup by string_view without building a std::string.
  std::map<std::string, NetworkStatus, std::less<>> hostStatus;
  // Watchers with a notifier; expired ones are dropped as changes are delivered.
  std::vector<std::weak_ptr<Reachability>> watchers;

  // The caller must hold the mutex. A host's own entry wins over the device status, so a change of
  // the device status does not affect that host's watchers.
  NetworkStatus statusLocked(std::string_view host) const {
    auto it = hostStatus.find(host);
    return it == hostStatus.end() ? deviceStatus : it->second;
  }
};

NetworkState& networkState() { return Process::current().shared<NetworkState>(); }

// Applies change under the lock; answers the watchers whose host's status it changed.
template <class Change>
std::vector<std::shared_ptr<Reachability>> changeNetwork(Change&& change) {
  NetworkState& s = networkState();
  std::vector<std::shared_ptr<Reachability>> changed;
  std::lock_guard<std::mutex> lock(s.mutex);
  std::vector<std::pair<std::shared_ptr<Reachability>, NetworkStatus>> before;
  std::erase_if(s.watchers, [](const std::weak_ptr<Reachability>& w) { return w.expired(); });
  for (auto& weak : s.watchers) {
    // The owning pointer keeps the watcher alive until its status is compared again after the
    // change.
    if (auto watcher = weak.lock()) before.emplace_back(watcher, s.statusLocked(watcher->hostName()));
  }
  // Runs with the mutex held, so the change must not call statusOfHost or a setter, which would
  // lock it again.
  change(s);
  for (auto& [watcher, old] : before) {
    if (s.statusLocked(watcher->hostName()) != old) changed.push_back(watcher);
  }
  return changed;
}

}  // namespace

std::shared_ptr<Reachability> Reachability::reachabilityWithHostName(std::string hostName) {
  return std::shared_ptr<Reachability>(new Reachability(std::move(hostName)));
}

NetworkStatus Reachability::statusOfHost(std::string_view hostName) {
  NetworkState& s = networkState();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.statusLocked(hostName);
}

void Reachability::setNetworkStatus(NetworkStatus status) {
  deliver(changeNetwork([status](NetworkState& s) { s.deviceStatus = status; }));
}

void Reachability::setHostStatus(std::string_view hostName, NetworkStatus status) {
  deliver(changeNetwork(
      [&](NetworkState& s) { s.hostStatus.insert_or_assign(std::string(hostName), status); }));
}

void Reachability::clearHostStatus(std::string_view hostName) {
  deliver(changeNetwork([&](NetworkState& s) {
    // The host falls back to the device status; its watchers are told only if that differs from
    // the removed entry.
    if (auto it = s.hostStatus.find(hostName); it != s.hostStatus.end()) s.hostStatus.erase(it);
  }));
}

void Reachability::startNotifier(ChangeCallback callback) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set before the watcher is listed, so a change that finds it listed has a callback to run.
    // The two locks are taken one after the other, never nested.
    callback_ = std::move(callback);
  }
  NetworkState& s = networkState();
  std::lock_guard<std::mutex> lock(s.mutex);
  for (auto& weak : s.watchers) {
    // Already listed: a second start only replaces the callback, and each change is still reported
    // once.
    if (weak.lock().get() == this) return;
  }
  s.watchers.push_back(weak_from_this());
}

void Reachability::stopNotifier() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A notification already posted finds no callback when it runs and does nothing.
    callback_ = nullptr;
  }
  NetworkState& s = networkState();
  std::lock_guard<std::mutex> lock(s.mutex);
  std::erase_if(s.watchers, [this](const std::weak_ptr<Reachability>& w) {
    auto watcher = w.lock();
    return !watcher || watcher.get() == this;
  });
}

void Reachability::deliver(const std::vector<std::shared_ptr<Reachability>>& changed) {
  for (const auto& watcher : changed) {
    // A waiting task does not keep the watcher alive; if it is gone by then, the notification is
    // dropped.
    std::weak_ptr<Reachability> weak = watcher;
    RunLoop::main().post([weak] {
      if (auto self = weak.lock()) self->notifyChange();
    });
  }
}

void Reachability::notifyChange() {
  ChangeCallback callback;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Copied so that it runs without the lock: the callback may itself call startNotifier or
    // stopNotifier, which take the same mutex.
    callback = callback_;
  }
  if (callback) callback(*this);
}

// Gives the number behind the enum value, not its name.
std::string toText(NetworkStatus status) { return std::to_string(static_cast<int>(status)); }

}  // namespace platform
