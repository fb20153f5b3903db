#include "platform/foundation/Strings.h"

#include <cctype>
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

// The last table file read in this process, kept across the resets of the tests and the
// simulator's walks while it is unchanged: each new run of the client would parse the same file
// again (a few milliseconds, every walk). A file that could not be read as a table is kept so too
// (a null table), so that a broken table is not parsed again at every lookup while it stays as it is.
struct ParsedTable {
  std::shared_ptr<const Json> table;
  std::string failure;   // why the file is no table; empty for a table
};
StampedFiles<ParsedTable>& parsedTables() {
  static auto& tables = *new StampedFiles<ParsedTable>(1);   // outlives the process resets
  return tables;
}

// The table parsed from file: the one parsed before when the file is unchanged since, else read
// now; null for a file that cannot be read or is no JSON object, with the reason in failure.
std::shared_ptr<const Json> parsedTable(const Path& file, std::string& failure) {
  ParsedTable parsed = parsedTables().of(file, [&] {
    ParsedTable made;
    if (auto bytes = fs::read(file); !bytes) {
      made.failure = "no string table at " + file.string();
    } else if (auto j = json::parse(*bytes); !j || !j->is_object()) {
      made.failure = "string table is not a JSON object: " + file.string();
    } else {
      made.table = std::make_shared<const Json>(std::move(*j));
    }
    return made;
  });
  failure = parsed.failure;
  return parsed.table;
}

// The table, read from the bundle on first use in this run. A table file that cannot be read is
// looked for again at the next lookup rather than kept as an empty table for the run: a table
// being replaced (a checkout updated under a running client) is whole again a moment later, and
// one read at that moment must not leave every text of the run shown as its key.
class StringTable {
 public:
  std::optional<std::string> lookup(std::string_view key) {
    std::lock_guard<std::mutex> lock(mutex_);
    Path bundle = Sandbox::bundle();
    if (!settled_ || bundle != loadedFrom_) load(bundle);
    auto it = table_->find(key);
    if (it == table_->end() || !it->is_string()) {
      if (!table_->empty() && looksLikeKey(key)) noteMissing(key);
      return std::nullopt;
    }
    return it->get<std::string>();
  }

 private:
  void load(const Path& bundle) {
    if (bundle != loadedFrom_) warned_.clear();
    loadedFrom_ = bundle;
    table_ = empty();
    if (bundle.empty()) {
      // Without a bundle the texts are their keys; a table in the working folder is none.
      settled_ = true;
      log::warning("Strings", "no resources folder: texts are shown as their keys");
      return;
    }
    std::string failure;
    if (auto parsed = parsedTable(bundle / kTableFile, failure)) {
      table_ = std::move(parsed);
      settled_ = true;
      warned_.clear();
      return;
    }
    // Told once for each new reason, not at every lookup that tries again.
    settled_ = false;
    if (failure != warned_) log::warning("Strings", failure);
    warned_ = std::move(failure);
  }
  static std::shared_ptr<const Json> empty() {
    static const auto* none = new std::shared_ptr<const Json>(std::make_shared<const Json>(Json::object()));
    return *none;
  }

  std::mutex mutex_;
  bool settled_ = false;   // the table was read, or there is no bundle to read it from
  Path loadedFrom_;
  std::string warned_;     // the last failure told, while the table cannot be read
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
