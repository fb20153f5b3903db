// Fuzzes what the client reads back from its own data folder, where a file may be cut short by a
// crash, damaged or edited: the preferences (every typed read of every key, and the model objects
// archived in them), the commit journal (the record and the amount its time-out page shows), the
// mall and lottery order journals, and the archives of model objects of every class the client registers (each
// decoded object archived again must decode to its class). Each input is written as each file in
// turn. Whatever the bytes, nothing crashes, a file that does not read leaves nothing behind that
// a later start would read again, and nothing read holds more text than the file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "core/models/BankCardEntity.h"
#include "core/models/ClientVersionEntity.h"
#include "core/models/FileListEntity.h"
#include "core/models/HomePicEntity.h"
#include "core/models/ServiceGroupEntity.h"
#include "core/models/ThemeEntity.h"
#include "core/session/UserDefaultsExt.h"
#include "fuzz/FuzzFiles.h"
#include "fuzz/FuzzTempRoot.h"
#include "home/Advertising.h"
#include "home/HomeBoxData.h"
#include "lottery/core/LotteryOrderJournal.h"
#include "mall/MallModels.h"
#include "mall/MallOrderJournal.h"
#include "mall/ThematicMallEntity.h"
#include "movie/MovieModels.h"
#include "net/PageResultEntity.h"
#include "net/PaymentJournal.h"
#include "net/RetStatusEntity.h"
#include "pay/CommitJournal.h"
#include "pay/MarketingEntity.h"
#include "pay/PayMoney.h"
#include "platform/foundation/Archive.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "records/ReminderEntity.h"
#include "wallet/core/WalletModels.h"
#include "fuzz/FuzzInput.h"

namespace {

namespace stdfs = std::filesystem;

constexpr const char* kFuzzer = "stored_files_fuzzer";

[[noreturn]] void fail(const std::string& what) { nvx::fuzz::failAs(kFuzzer, what); }
// The file as a crash or an editor may leave it.
void place(const platform::Path& file, std::string_view bytes) { nvx::fuzz::placeFile(file, bytes, kFuzzer); }

void removeAll(const platform::Path& file) {
  std::error_code ec;
  stdfs::remove(file, ec);
  platform::Path aside = file;
  aside += ".damaged";
  stdfs::remove(aside, ec);
}

// The preferences: read at the next start, then every typed read of every key it holds.
void readPreferences(std::string_view bytes) {
  place(platform::UserDefaults::file(), bytes);
  platform::UserDefaults::resetStandard();
  auto& defaults = platform::UserDefaults::standard();
  const auto parsed = platform::json::parse(bytes);
  const bool object = parsed && parsed->is_object();
  if (!object) {
    if (defaults.contains("") || defaults.contains("nvx_theme")) fail("values from a file that is no object");
    return;
  }
  for (const auto& [key, value] : parsed->items()) {
    if (!defaults.contains(key)) fail("a stored key was lost");
    (void)defaults.object(key);
    if (auto text = defaults.string(key); text && value.is_string() && text->size() > bytes.size()) {
      fail("a text longer than the file");
    }
    (void)defaults.array(key);
    (void)defaults.dictionary(key);
    if (auto data = defaults.data(key); data && data->size() > bytes.size()) fail("data longer than the file");
    (void)defaults.boolean(key);
    (void)defaults.integer(key);
    (void)defaults.real(key);
    (void)nvx::reverseForKey(key);
  }
}

// The payment journal's own reading, under every business's: a record of its kind that reads,
// or its file set aside, never a record that is not what the kind accepts.
void readPaymentJournal(std::string_view bytes) {
  const platform::Path file = nvx::PaymentJournal::folder() / "probe-0-0-0.json";
  place(file, bytes);
  const auto records =
      nvx::PaymentJournal::records("probe", {}, [](const platform::Json& record) { return record.is_object(); });
  if (records.size() > 1) fail("one file read as more than one payment record");
  if (records.empty() && platform::fs::exists(file)) fail("a payment record that does not read stays under its name");
  for (const auto& stored : records) {
    if (!stored.record.is_object()) fail("a payment record its kind refuses was read");
    if (!nvx::PaymentJournal::remove(stored.file)) fail("a payment record that read could not be removed");
  }
  removeAll(file);
}

// The commit journal: a record, or nothing and no file left to read again; read alike in a
// record file of this version and in the one file of an earlier version.
void readCommitJournal(std::string_view bytes) {
  for (const platform::Path& file :
       {nvx::CommitJournal::folder() / "commit-0-0-0.json", nvx::CommitJournal::legacyFile()}) {
    place(file, bytes);
    auto records = nvx::CommitJournal::leftBehind();
    if (records.empty() && platform::fs::exists(file)) fail("a commit record that does not read stays to be read again");
    if (records.size() > 1) fail("one file read as more than one commit");
    for (const auto& entry : records) {
      if (!platform::fs::exists(entry.file)) fail("a commit record that read was not kept until it is cleared");
      const auto& record = entry.record;
      if (record.busid.size() + record.amount.size() + record.time.size() > bytes.size()) fail("a record longer than its file");
      // What its time-out page shows of the amount.
      if (auto fen = nvx::PayMoney::fenFromYuanText(record.amount)) {
        if (*fen < 0) fail("a negative amount on the time-out page");
        (void)nvx::PayMoney::yuanFromFen(*fen);
      }
      nvx::CommitJournal::clear(entry.file);
    }
    removeAll(file);
  }
}

// The mall order journal: its records (each an order's members, with the mall's number once it
// made the order), and each found again by its members; or none and no file to read again; read
// alike in a record file of this version and in the one list file of an earlier version.
void readMallJournal(std::string_view bytes) {
  for (const platform::Path& file : {nvx::PaymentJournal::folder() / "mallorder-0-0-0.json", nvx::MallOrderJournal::legacyFile()}) {
    place(file, bytes);
    const auto records = nvx::MallOrderJournal::records();
    if (file == nvx::MallOrderJournal::legacyFile() && platform::fs::exists(file)) fail("an order list that was read stays to be read again");
    for (const auto& record : records) {
      if (!record.members.is_object()) fail("order members that are no object");
      if (record.orderNo && (record.orderNo->empty() || record.orderNo->size() > bytes.size())) fail("an order number the file does not hold");
      auto found = nvx::MallOrderJournal::find(record.members);
      if (!found || found->members != record.members) fail("an order record not found by its members");
    }
    for (const auto& name : platform::fs::list(nvx::PaymentJournal::folder())) {
      if (name.starts_with("mall")) removeAll(nvx::PaymentJournal::folder() / name);
    }
  }
}

// The lottery's order journal: a bet order's record, or nothing and no file to read again; read
// alike in a record file of this version and in the one file of an earlier version.
void readLotteryJournal(std::string_view bytes) {
  using nvx::lottery::LotteryOrderJournal;
  for (const platform::Path& file :
       {LotteryOrderJournal::folder() / "lotteryorder-0-0-0.json", LotteryOrderJournal::legacyFile()}) {
    place(file, bytes);
    auto records = LotteryOrderJournal::leftBehind();
    if (records.empty() && platform::fs::exists(file)) fail("a bet order record that does not read stays to be read again");
    if (records.size() > 1) fail("one file read as more than one bet order");
    for (const auto& entry : records) {
      const auto& record = entry.record;
      if (record.lotteryId.size() + record.period.size() + record.time.size() > bytes.size()) {
        fail("a bet order record longer than its file");
      }
      LotteryOrderJournal::clear(entry.file);
    }
    removeAll(file);
  }
}

// An archive of one object or of a list, as the stored models and lists are read.
void readArchives(std::string_view bytes) {
  auto again = [&](const platform::Archivable& object) {
    const std::string archived = platform::archive(object);
    auto decoded = platform::unarchive(archived);
    if (!decoded || decoded->archiveClass() != object.archiveClass()) {
      fail("a decoded " + object.archiveClass() + " does not decode again once archived");
    }
  };
  if (auto object = platform::unarchive(bytes)) again(*object);
  if (auto list = platform::unarchiveList(bytes)) {
    for (const auto& object : *list) {
      if (!object) fail("a null object in a decoded list");
      again(*object);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::log::setMinimumLevel(platform::log::Level::Error);
  // A home folder of the fuzzer's own.
  platform::Sandbox::init(nvx::fuzz::makeTempRoot("nvx-stored-fuzz-"));

  // Every class the client archives.
  nvx::ThemeEntity::registerArchiveClass();
  nvx::RetStatusEntity::registerArchiveClass();
  nvx::PageResultEntity::registerArchiveClass();
  nvx::ClientVersionEntity::registerArchiveClass();
  nvx::BankCardEntity::registerArchiveClass();
  nvx::FileListEntity::registerArchiveClass();
  nvx::MarketingEntity::registerArchiveClass();
  nvx::HomePicEntity::registerArchiveClass();
  nvx::ServiceGroupEntity::registerArchiveClass();
  nvx::MovieModels::registerArchiveClasses();
  nvx::HomeBoxData::registerArchiveClass();
  nvx::Advertising::registerArchiveClass();
  nvx::ReminderEntity::registerArchiveClasses();
  nvx::ThematicMallEntity::registerArchiveClass();
  nvx::PayModesEntity::registerArchiveClass();
  nvx::registerWalletArchiveClasses();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The bytes in an exact block of their own, so that a read past them is caught.
  const nvx::fuzz::ExactBytes input(data, size);
  const std::string_view bytes = input;
  readPreferences(bytes);
  readPaymentJournal(bytes);
  readCommitJournal(bytes);
  readMallJournal(bytes);
  readLotteryJournal(bytes);
  readArchives(bytes);
  return 0;
}
