#include "core/text/SeriesCounter.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <mutex>

#include "core/crypto/Digest.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/UserDefaults.h"

namespace nvx {

namespace {

constexpr std::string_view kTag = "SeriesCounter";
// Where versions before the counter file kept the last serial, and the mark that it was moved.
constexpr const char* kLegacyKey = "series";
constexpr const char* kMovedKey = "seriesInFile";
constexpr int64_t kSeriesModulo = 1000000;
constexpr size_t kDigestLength = 32;

// Serials are taken from any thread; one at a time, so that no two requests share one.
struct SeriesLock {
  std::mutex mutex;
};

// "<count> <md5 of count>\n": a file cut short at any byte, or with any byte changed, does not read.
std::string encode(int64_t count) {
  std::string digits = std::to_string(count);
  return digits + " " + md5Hex(digits) + "\n";
}

std::optional<int64_t> decode(const std::string& bytes) {
  const size_t space = bytes.find(' ');
  if (space == std::string::npos || space == 0 || space > 18) return std::nullopt;
  if (bytes.size() != space + 1 + kDigestLength + 1 || bytes.back() != '\n') return std::nullopt;
  const std::string digits = bytes.substr(0, space);
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  if (bytes.compare(space + 1, kDigestLength, md5Hex(digits)) != 0) return std::nullopt;
  int64_t count = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return count;
}

struct Stored {
  std::optional<int64_t> count;
  bool present = false;
};

Stored readOne(const platform::Path& path) {
  Stored stored;
  stored.present = platform::fs::exists(path);
  if (auto bytes = platform::fs::read(path)) stored.count = decode(*bytes);
  return stored;
}

// The serials issued so far; nothing when the counter is lost.
std::optional<int64_t> currentLocked() {
  const Stored primary = readOne(SeriesCounter::file());
  const Stored copy = readOne(SeriesCounter::copyFile());
  if (primary.count || copy.count) {
    if (!primary.count) platform::log::warning(kTag, "counter file damaged or missing: recovered from its copy");
    if (!copy.count) platform::log::warning(kTag, "counter copy damaged or missing: the file is kept");
    return std::max(primary.count.value_or(0), copy.count.value_or(0));
  }
  auto& defaults = platform::UserDefaults::standard();
  if (!primary.present && !copy.present && !defaults.boolean(kMovedKey)) {
    // First run of a version with the counter file: continue from the defaults' last serial. A
    // value out of range was followed by 000000 before, and still is.
    const int64_t last = defaults.integer(kLegacyKey);
    return (last < 0 || last >= kSeriesModulo) ? kSeriesModulo - 1 : last;
  }
  return std::nullopt;
}

bool writeLocked(int64_t count) {
  const std::string bytes = encode(count);
  // The file first, then the copy: a run that dies between them leaves the copy one behind, and
  // the larger value is read back.
  const bool primary = platform::fs::writeAtomic(SeriesCounter::file(), bytes);
  const bool copy = platform::fs::writeAtomic(SeriesCounter::copyFile(), bytes);
  if (!primary || !copy) platform::log::warning(kTag, primary || copy ? "one counter file not written" : "counter not written");
  auto& defaults = platform::UserDefaults::standard();
  if (!defaults.boolean(kMovedKey)) {
    defaults.set(kMovedKey, true);
    defaults.synchronize();
  }
  // Kept beside the file for a version that still reads it there; never read back once moved.
  defaults.set(kLegacyKey, count % kSeriesModulo);
  return primary || copy;
}

std::string serialText(int64_t count) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%06lld", static_cast<long long>(count % kSeriesModulo));
  return buf;
}

}  // namespace

platform::Path SeriesCounter::file() { return platform::Sandbox::root() / "Library" / "Counters" / "series"; }

platform::Path SeriesCounter::copyFile() {
  return platform::Sandbox::root() / "Library" / "Counters" / "series.copy";
}

std::optional<std::string> SeriesCounter::next() {
  auto& lock = platform::Process::current().shared<SeriesLock>();
  std::lock_guard<std::mutex> guard(lock.mutex);
  const std::optional<int64_t> issued = currentLocked();
  if (!issued) {
    platform::log::warning(kTag, "counter unreadable: no serial until the terminal is signed in again");
    return std::nullopt;
  }
  const int64_t count = *issued + 1;
  // On disk before any request carries it: a crash must not hand out the same serial again.
  if (!writeLocked(count)) return std::nullopt;
  return serialText(count);
}

void SeriesCounter::terminalSignedIn() {
  auto& lock = platform::Process::current().shared<SeriesLock>();
  std::lock_guard<std::mutex> guard(lock.mutex);
  if (currentLocked()) return;
  platform::log::info(kTag, "counter starts again after the terminal sign-in");
  writeLocked(0);
}

bool SeriesCounter::isLost() {
  auto& lock = platform::Process::current().shared<SeriesLock>();
  std::lock_guard<std::mutex> guard(lock.mutex);
  return !currentLocked();
}

}  // namespace nvx
