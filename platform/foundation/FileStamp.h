// What says a file or folder is still the one read before: the same entry (device and inode), size
// and modification and change times. A cache of what was read from it answers only while its stamp
// is unchanged, and keeps nothing read within a step of the file system's clock after the last
// change (a change in that same tick would leave the times as they were).
#pragma once
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <utility>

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

// What was made of files' contents, kept by file across the resets of the tests and the
// simulator's walks (an instance is meant to live as long as the process): made again for a file
// whose stamp moved since, or that changed within a clock step before it was made, and kept only
// when the file did not change while it was made. At most `files` files are kept (0: no limit);
// a new one past that drops the others.
template <class Value>
class StampedFiles {
 public:
  explicit StampedFiles(size_t files = 0) : files_(files) {}

  // make() reads the file and makes what is kept of it.
  template <class Make>
  Value of(const std::filesystem::path& file, Make make) {
    struct ::stat before {};
    const bool known = ::stat(file.c_str(), &before) == 0;
    if (known) {
      std::lock_guard<std::mutex> lock(mutex_);
      auto it = made_.find(file.native());
      if (it != made_.end() && sameStamp(it->second.stamp, before) &&
          changedAt(before) + kFileClockStep < it->second.madeAt) {
        return it->second.value;
      }
    }
    const auto madeAt = std::chrono::system_clock::now();
    Value value = make();
    struct ::stat after {};
    if (known && ::stat(file.c_str(), &after) == 0 && sameStamp(before, after)) {
      std::lock_guard<std::mutex> lock(mutex_);
      if (files_ != 0 && made_.size() >= files_ && !made_.count(file.native())) made_.clear();
      made_.insert_or_assign(file.native(), Made{before, madeAt, value});
    }
    return value;
  }

 private:
  struct Made {
    struct ::stat stamp {};
    std::chrono::system_clock::time_point madeAt;
    Value value;
  };
  const size_t files_;
  std::mutex mutex_;
  std::map<std::string, Made> made_;
};

}  // namespace platform
