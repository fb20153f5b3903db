#include "platform/foundation/Strings.h"

#include <cctype>
#include <mutex>
#include <set>
#include <optional>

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

// The table, read from the bundle on first use in this process.
class StringTable {
 public:
  std::optional<std::string> lookup(std::string_view key) {
    std::lock_guard<std::mutex> lock(mutex_);
    Path bundle = Sandbox::bundle();
    if (!loaded_ || bundle != loadedFrom_) load(bundle);
    auto it = table_.find(key);
    if (it == table_.end() || !it->is_string()) {
      if (!table_.empty() && looksLikeKey(key)) noteMissing(key);
      return std::nullopt;
    }
    return it->get<std::string>();
  }

 private:
  void load(const Path& bundle) {
    loaded_ = true;
    loadedFrom_ = bundle;
    table_ = Json::object();
    if (bundle.empty()) {
      // Without a bundle the texts are their keys; a table in the working folder is none.
      log::warning("Strings", "no resources folder: texts are shown as their keys");
      return;
    }
    Path file = bundle / kTableFile;
    auto bytes = fs::read(file);
    if (!bytes) {
      log::warning("Strings", "no string table at " + file.string());
      return;
    }
    auto j = json::parse(*bytes);
    if (!j || !j->is_object()) {
      log::warning("Strings", "string table is not a JSON object: " + file.string());
      return;
    }
    table_ = std::move(*j);
  }

  std::mutex mutex_;
  bool loaded_ = false;
  Path loadedFrom_;
  Json table_ = Json::object();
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
