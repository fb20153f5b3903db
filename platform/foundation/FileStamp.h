// What says a file or folder is still the one read before: the same entry (device and inode), size
// and modification and change times. A cache of what was read from it answers only while its stamp
// is unchanged, and keeps nothing read within a step of the file system's clock after the last
// change (a change in that same tick would leave the times as they were).
#pragma once
#include <sys/stat.h>

#include <algorithm>
#include <chrono>

namespace platform {

// How far apart two changes must be for the file system's times to tell them apart, kept wide.
inline constexpr auto kFileClockStep = std::chrono::seconds(2);

// When a file was last changed, its content or its entry.
inline std::chrono::system_clock::time_point changedAt(const struct ::stat& st) {
  const auto at = [](const timespec& t) {
    return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec)));
  };
  return std::max(at(st.st_mtim), at(st.st_ctim));
}

inline bool sameStamp(const struct ::stat& a, const struct ::stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

}  // namespace platform
