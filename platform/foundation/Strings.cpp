#include "platform/foundation/Strings.h"

#include <sys/stat.h>

#include <cctype>
#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <optional>

#include "platform/foundation/FileStamp.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/Sandbox.h"

namespace platform {

namespace {

constexpr const char* kTableFile = "zh-Hans.strings.json";

bool looksLikeKey(std::string_view key) {
  if (key.size() < 2 || !std::isalpha(static_cast<unsigned char>(key[0]))) return false;
  bool capital = false;
  for (char c : key) {
    const auto u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && c != '_') return false;
    capital = capital || std::isupper(u);
  }
  return capital;
}

// Outlives the process resets of the tests, which replace the table.
std::mutex gMissingMutex;
std::set<std::string, std::less<>> gMissing;

void noteMissing(std::string_view key) {
  std::lock_guard<std::mutex> lock(gMissingMutex);
  gMissing.emplace(key);
}

// The last table file parsed in this process, kept across the resets of the tests and the
// simulator's walks: each new run of the client would parse the same file again (a few
// milliseconds, every walk). It is taken again only while the file is the same one: same folder
// entry, inode, size and change time, and a change time older than the parse by more than the
// file system's clock step, so that a file rewritten in the same tick it was read in is read anew.
struct ParsedTable {
  Path file;
  struct ::stat identity {};
  std::chrono::system_clock::time_point parsedAt;
  std::shared_ptr<const Json> table;
};
std::mutex gParsedMutex;
ParsedTable* gParsed = new ParsedTable;   // outlives the process resets

// The table parsed from file: the one parsed before when the file is unchanged since, else read
// now; null for a file that cannot be read or is no JSON object (warned).
std::shared_ptr<const Json> parsedTable(const Path& file) {
  struct ::stat before {};
  const bool known = ::stat(file.c_str(), &before) == 0;
  {
    std::lock_guard<std::mutex> lock(gParsedMutex);
    if (known && gParsed->table && gParsed->file == file && sameStamp(gParsed->identity, before) &&
        changedAt(before) + kFileClockStep < gParsed->parsedAt) {
      return gParsed->table;
    }
  }
  const auto parsedAt = std::chrono::system_clock::now();
  auto bytes = fs::read(file);
  if (!bytes) {
    log::warning("Strings", "no string table at " + file.string());
    return nullptr;
  }
  auto j = json::parse(*bytes);
  if (!j || !j->is_object()) {
    log::warning("Strings", "string table is not a JSON object: " + file.string());
    return nullptr;
  }
  auto table = std::make_shared<const Json>(std::move(*j));
  struct ::stat after {};
  // Kept only when the file did not change while it was read.
  if (known && ::stat(file.c_str(), &after) == 0 && sameStamp(before, after)) {
    std::lock_guard<std::mutex> lock(gParsedMutex);
    *gParsed = ParsedTable{file, before, parsedAt, table};
  }
  return table;
}

// The table, read from the bundle on first use in this run.
class StringTable {
 public:
  std::optional<std::string> lookup(std::string_view key) {
    std::lock_guard<std::mutex> lock(mutex_);
    Path bundle = Sandbox::bundle();
    if (!loaded_ || bundle != loadedFrom_) load(bundle);
    auto it = table_->find(key);
    if (it == table_->end() || !it->is_string()) {
      if (!table_->empty() && looksLikeKey(key)) noteMissing(key);
      return std::nullopt;
    }
    return it->get<std::string>();
  }

 private:
  void load(const Path& bundle) {
    loaded_ = true;
    loadedFrom_ = bundle;
    table_ = empty();
    if (bundle.empty()) {
      // Without a bundle the texts are their keys; a table in the working folder is none.
      log::warning("Strings", "no resources folder: texts are shown as their keys");
      return;
    }
    if (auto parsed = parsedTable(bundle / kTableFile)) table_ = std::move(parsed);
  }
  static std::shared_ptr<const Json> empty() {
    static const auto* none = new std::shared_ptr<const Json>(std::make_shared<const Json>(Json::object()));
    return *none;
  }

  std::mutex mutex_;
  bool loaded_ = false;
  Path loadedFrom_;
  std::shared_ptr<const Json> table_ = empty();
};

}  // namespace

std::vector<std::string> Strings::takeMissingKeys() {
  std::lock_guard<std::mutex> lock(gMissingMutex);
  std::vector<std::string> keys(gMissing.begin(), gMissing.end());
  gMissing.clear();
  return keys;
}

std::string Strings::localized(std::string_view key) {
  auto text = Process::current().shared<StringTable>().lookup(key);
  return text ? *text : std::string(key);
}

}  // namespace platform
