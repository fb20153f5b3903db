#include "core/text/SeriesCounter.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <mutex>
#include <random>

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

// The last serial kept in the defaults, when they hold one in range.
std::optional<int64_t> defaultsSerial() {
  auto& defaults = platform::UserDefaults::standard();
  if (!defaults.contains(kLegacyKey)) return std::nullopt;
  const int64_t last = defaults.integer(kLegacyKey);
  if (last < 0 || last >= kSeriesModulo) return std::nullopt;
  return last;
}

// The serials issued so far; nothing when the counter is lost.
std::optional<int64_t> currentLocked() {
  const Stored primary = readOne(SeriesCounter::file());
  const Stored copy = readOne(SeriesCounter::copyFile());
  auto& defaults = platform::UserDefaults::standard();
  const std::optional<int64_t> last = defaultsSerial();
  if (primary.count || copy.count) {
    if (!primary.count) platform::log::warning(kTag, "counter file damaged or missing: recovered from its copy");
    if (!copy.count) platform::log::warning(kTag, "counter copy damaged or missing: the file is kept");
    int64_t count = std::max(primary.count.value_or(0), copy.count.value_or(0));
    // The defaults are written after both files: a serial they hold ahead of the files' (both
    // left behind by a restored or damaged file) was issued, and the count goes past it.
    if (last && defaults.boolean(kMovedKey)) {
      const int64_t ahead = (*last - count % kSeriesModulo + kSeriesModulo) % kSeriesModulo;
      if (ahead < kSeriesModulo / 2) count += ahead;
    }
    return count;
  }
  // The counters' folder is made with the first file: without it the counter never lived in a file
  // here (a damaged defaults file also loses the mark that it was moved).
  const bool neverInFile = !platform::fs::exists(SeriesCounter::file().parent_path());
  if (!primary.present && !copy.present && neverInFile && !defaults.boolean(kMovedKey)) {
    // First run of a version with the counter file: continue from the defaults' last serial. A
    // value out of range was followed by 000000 before, and still is.
    const int64_t legacy = defaults.integer(kLegacyKey);
    return (legacy < 0 || legacy >= kSeriesModulo) ? kSeriesModulo - 1 : legacy;
  }
  if (last) {
    platform::log::warning(kTag, "both counter files damaged or missing: continued from the defaults");
    return *last;
  }
  return std::nullopt;
}

// A count whose next serial lies anywhere in the range but at its first values, for a counter
// none of whose copies could be read: a serial issued before the loss comes back only by chance.
int64_t randomRestart() {
  std::random_device device;
  std::uniform_int_distribution<int64_t> pick(kSeriesModulo / 100, kSeriesModulo - 2);
  return pick(device);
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
  // The third copy, read when neither file can be; written through at once, as the files are.
  defaults.set(kLegacyKey, count % kSeriesModulo);
  const bool third = defaults.synchronize();
  return primary || copy || third;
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

SeriesCounter::Taken SeriesCounter::take() {
  auto& lock = platform::Process::current().shared<SeriesLock>();
  std::lock_guard<std::mutex> guard(lock.mutex);
  const std::optional<int64_t> issued = currentLocked();
  if (!issued) {
    platform::log::warning(kTag, "counter unreadable: no serial until the terminal is signed in again");
    return {.serial = std::nullopt, .failure = Failure::Lost};
  }
  const int64_t count = *issued + 1;
  // On disk before any request carries it: a crash must not hand out the same serial again.
  if (!writeLocked(count)) return {.serial = std::nullopt, .failure = Failure::NotWritten};
  return {.serial = serialText(count)};
}

void SeriesCounter::terminalSignedIn() {
  auto& lock = platform::Process::current().shared<SeriesLock>();
  std::lock_guard<std::mutex> guard(lock.mutex);
  if (currentLocked()) return;
  platform::log::info(kTag, "counter lost in every copy: resumes at a random point after the terminal sign-in");
  writeLocked(randomRestart());
}

bool SeriesCounter::isLost() {
  auto& lock = platform::Process::current().shared<SeriesLock>();
  std::lock_guard<std::mutex> guard(lock.mutex);
  return !currentLocked();
}

}  // namespace nvx
