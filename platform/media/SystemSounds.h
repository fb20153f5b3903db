// Short system sounds: a sound file turned into an id that plays it, and the vibration (id 4095).
// Nothing is heard here: every sound played is recorded (its file's address, "vibrate" for the
// vibration) so that a test or the simulator sees what the user would have heard or felt.
#pragma once
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Process;
}  // namespace platform

namespace platform::media {

using SystemSoundID = uint32_t;
// Playing this id vibrates the phone.
inline constexpr SystemSoundID kSystemSoundVibrate = 4095;

class SystemSounds {
 public:
  static constexpr const char* kVibration = "vibrate";

  static SystemSounds& shared();

  // An id for the sound file at the address ("file://" and a path, or a plain path): nothing when
  // no readable file is there. Ids are new for every call, from 4096 on.
  std::optional<SystemSoundID> create(const std::string& url);
  // The id plays nothing afterwards.
  void dispose(SystemSoundID id);
  // Plays the sound of the id (vibrates for kSystemSoundVibrate); an unknown or disposed id
  // plays nothing.
  void play(SystemSoundID id);

  // What was played, in order: each sound's address, kVibration for a vibration.
  std::vector<std::string> played() const;
  // Sounds created and not disposed of.
  size_t liveSounds() const;

 private:
  friend class platform::Process;
  SystemSounds() = default;

  mutable std::mutex mutex_;
  SystemSoundID next_ = 4096;
  std::map<SystemSoundID, std::string> sounds_;
  std::vector<std::string> played_;
};

}  // namespace platform::media
