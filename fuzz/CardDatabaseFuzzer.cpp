// Fuzzes the login-name table "Card.sqlite" of the data folder, which a crash may leave damaged or
// someone may edit: the file is opened, the name looked up and given its number. Whatever the
// bytes, nothing crashes and the number stored under
// "Kid" is one the table gives that very name.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "fuzz/FuzzTempRoot.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "records/DBManager.h"

namespace {

namespace stdfs = std::filesystem;

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "card_database_fuzzer: %s\n", what.c_str());
  std::abort();
}

constexpr std::string_view kName = "13800000000";

void clearFolder() {
  const platform::Path file = platform::Sandbox::documents() / nvx::DBManager::kFileName;
  std::error_code ec;
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) stdfs::remove(file.string() + suffix, ec);
  stdfs::remove(platform::UserDefaults::file(), ec);
  platform::UserDefaults::resetStandard();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::log::setMinimumLevel(platform::log::Level::Error);
  // A home folder of the fuzzer's own.
  platform::Sandbox::init(nvx::fuzz::makeTempRoot("nvx-card-db-fuzz-"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  clearFolder();
  {
    const platform::Path file = platform::Sandbox::documents() / nvx::DBManager::kFileName;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) fail("cannot write " + file.string());
  }
  {
    nvx::DBManager db;
    (void)db.tableContrastQuery(kName);
    db.obtainTableKid(kName);
    auto& defaults = platform::UserDefaults::standard();
    if (defaults.contains(nvx::DBManager::kKidKey)) {
      const auto kid = defaults.string(nvx::DBManager::kKidKey);
      bool given = false;
      for (const auto& row : db.tableContrastQuery(kName)) given = given || (row.loginName == kName && row.kid == kid);
      if (!kid || !given) fail("a number stored that the table does not give the name");
    }
  }
  clearFolder();
  return 0;
}
