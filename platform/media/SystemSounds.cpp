/*
 * Keeps a table from id to address and a log of what was played, both under one mutex. Creating
 * adds to the table, disposing removes from it, and playing copies the address into the log, so
 * the log outlives the sound.
 */
#include "platform/media/SystemSounds.h"

#include "platform/foundation/Sandbox.h"

#include "platform/foundation/Process.h"

namespace platform::media {

SystemSounds& SystemSounds::shared() { return Process::current().shared<SystemSounds>(); }

std::optional<SystemSoundID> SystemSounds::create(const std::string& url) {
  constexpr std::string_view kFileScheme = "file://";
  const std::string path = url.starts_with(kFileScheme) ? url.substr(kFileScheme.size()) : url;
  if (path.empty() || !platform::fs::exists(path) || platform::fs::isDirectory(path)) return std::nullopt;
  std::lock_guard<std::mutex> lock(mutex_);
  const SystemSoundID id = next_++;
  sounds_.emplace(id, url);
  return id;
}

void SystemSounds::dispose(SystemSoundID id) {
  std::lock_guard<std::mutex> lock(mutex_);
  sounds_.erase(id);
}

void SystemSounds::play(SystemSoundID id) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Vibration needs no table entry, since created ids start at 4096, just above it.
  if (id == kSystemSoundVibrate) {
    played_.emplace_back(kVibration);
  } else if (auto it = sounds_.find(id); it != sounds_.end()) {
    played_.push_back(it->second);
  }
}

std::vector<std::string> SystemSounds::played() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return played_;
}

size_t SystemSounds::liveSounds() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return sounds_.size();
}

}  // namespace platform::media
