#include "mall/MallOrderJournal.h"

#include <filesystem>

#include "platform/foundation/Log.h"

namespace nvx {

namespace {
constexpr std::string_view kMallOrderJournalTag = "MallOrderJournal";
}  // namespace

platform::Path MallOrderJournal::file() { return platform::Sandbox::root() / "Library" / "Journal" / "mallorder.json"; }

bool MallOrderJournal::write(const platform::Json& members) {
  if (platform::fs::writeAtomic(file(), members.dump())) return true;
  platform::log::warning(kMallOrderJournalTag, "order record not written");
  return false;
}

void MallOrderJournal::clear() {
  std::error_code error;
  std::filesystem::remove(file(), error);
}

std::optional<platform::Json> MallOrderJournal::leftBehind() {
  const platform::Path path = file();
  if (!platform::fs::exists(path)) return std::nullopt;
  auto bytes = platform::fs::read(path);
  auto members = bytes ? platform::json::parse(*bytes) : std::nullopt;
  if (members && members->is_object()) return members;
  platform::log::warning(kMallOrderJournalTag, "an order record that does not read was dropped");
  clear();
  return std::nullopt;
}

}  // namespace nvx
