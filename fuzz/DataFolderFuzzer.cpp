// Fuzzes the other files the client reads back from its data folder, where a file may be cut short
// by a crash, damaged or edited: the scheduled local notifications, the kept application data
// ("initData.bat", and the adverts list a reply stores there), the request serial's counter files,
// the append marker of the record files, the crash log a crash appends to, and the usage-statistics
// files the upload is prepared from. Each input is written as each file in turn. Whatever the bytes,
// nothing crashes, nothing read holds more text than the file, a damaged file costs no record it
// did not hold, and what the client writes after reading it reads back. The statistics' own edits of such a file (a record removed,
// the oldest records dropped) keep every record they do not mean to take.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/crypto/Digest.h"
#include "core/session/NVXData.h"
#include "core/text/SeriesCounter.h"
#include "fuzz/FuzzFiles.h"
#include "fuzz/FuzzTempRoot.h"
#include "net/DataStatistics.h"
#include "net/NVXExceptionManager.h"
#include "net/RecordFiles.h"
#include "net/testing/DataStatisticsTesting.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/ThreadRegistry.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/LocalNotificationCenter.h"
#include "fuzz/FuzzInput.h"

namespace {

namespace stdfs = std::filesystem;

constexpr const char* kFuzzer = "data_folder_fuzzer";

[[noreturn]] void fail(const std::string& what) { nvx::fuzz::failAs(kFuzzer, what); }
// The file as a crash or an editor may leave it.
void place(const platform::Path& file, std::string_view bytes) { nvx::fuzz::placeFile(file, bytes, kFuzzer); }

void removeFile(const platform::Path& file) {
  std::error_code ec;
  stdfs::remove(file, ec);
}

std::string_view trimmedText(std::string_view text) {
  constexpr std::string_view kBlank = " \t\r\n\v\f";
  const size_t first = text.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlank) - first + 1);
}

// Waits until the threads the client started for the input (the statistics' flushes) are done.
void waitForThreads() {
  if (!platform::ThreadRegistry::waitQuiet(0, [] { return false; }, std::chrono::seconds(20))) {
    fail("a thread of the client did not end");
  }
}

// The scheduled notifications: each one read has its own id and a date still ahead, and holds no
// more text than the file.
void readNotifications(std::string_view bytes) {
  using platform::ui::LocalNotificationCenter;
  const platform::Path file = platform::Sandbox::root() / "Library" / "LocalNotifications" / "scheduled.json";
  place(file, bytes);
  auto& process = platform::Process::current();
  process.forget<LocalNotificationCenter>();
  // The timers of the last input's notifications go with their loop.
  process.forget<platform::RunLoop>();
  const platform::WallTime before = platform::clock().wallNow();
  const auto scheduled = LocalNotificationCenter::shared().scheduled();
  std::set<uint64_t> ids;
  for (const auto& n : scheduled) {
    if (n.id == 0 || !ids.insert(n.id).second) fail("two notifications with one id");
    if (n.nextFireDate <= before) fail("a notification whose date has passed is still scheduled");
    if (n.alertBody.size() + n.alertAction.size() + n.soundName.size() > bytes.size()) fail("a notification longer than its file");
    if (!n.userInfo.is_object()) fail("user information that is no object");
  }
  process.forget<LocalNotificationCenter>();
  process.forget<platform::RunLoop>();
  removeFile(file);
}

// The kept application data: the saved part is an object (the file's when it reads as one), and
// what save() writes reads back the same.
void readAppData(std::string_view bytes) {
  const platform::Path file = nvx::NVXData::file();
  place(file, bytes);
  auto& process = platform::Process::current();
  process.forget<nvx::NVXData>();
  auto& data = nvx::NVXData::sharedNVXData();
  const platform::Json saved = data.nvxdata()[nvx::NVXData::kMutableData];
  if (!saved.is_object()) fail("kept application data that is no object");
  if (auto parsed = platform::json::parseDroppingNulls(bytes); parsed && parsed->is_object() && *parsed != saved) {
    fail("kept application data other than the file's");
  }
  if (!data.advertiseMents().is_array()) fail("advertisements that are no list");
  (void)data.moreInfoConfigs();
  (void)data.description();
  if (data.save()) {
    auto again = platform::json::parseDroppingNulls(platform::fs::read(file).value_or(""));
    if (!again || *again != saved) fail("saved application data does not read back");
  }
  // The adverts list a reply hands over, the bytes as the reply's data: a list is kept and reads
  // back from the file; anything else changes nothing.
  if (auto reply = platform::json::parseDroppingNulls(bytes)) {
    const platform::Json before = data.advertiseMents();
    data.setAdvertiseMents(*reply);
    const platform::Json now = data.advertiseMents();
    if (reply->is_array() ? !reply->empty() && now != *reply : now != before) fail("advertisements other than the reply's list");
    process.forget<nvx::NVXData>();
    if (nvx::NVXData::sharedNVXData().advertiseMents() != now) fail("advertisements that do not read back");
  }
  process.forget<nvx::NVXData>();
  removeFile(file);
}

// The serial counter: the bytes as both files, and as a count whose check digits match (the one
// form a file the client wrote has). A serial is six digits, and one after a readable count is
// the count's next.
void readSerialCounter(std::string_view bytes) {
  using nvx::SeriesCounter;
  platform::UserDefaults::resetStandard();
  auto check = [](std::optional<int64_t> count) {
    const bool lost = SeriesCounter::isLost();
    const auto serial = SeriesCounter::next();
    if (serial && (serial->size() != 6 || !std::all_of(serial->begin(), serial->end(), [](char c) { return c >= '0' && c <= '9'; }))) {
      fail("a serial that is not six digits");
    }
    if (count && (lost || !serial || std::stoll(*serial) != (*count + 1) % 1000000)) fail("a readable count not continued");
  };
  place(SeriesCounter::file(), bytes);
  place(SeriesCounter::copyFile(), bytes);
  check(std::nullopt);
  // The input's leading digits (up to 18) as a count with its check digits, the only copy.
  size_t digits = 0;
  while (digits < bytes.size() && digits < 18 && bytes[digits] >= '0' && bytes[digits] <= '9') ++digits;
  if (digits > 0) {
    const std::string number(bytes.substr(0, digits));
    int64_t count = 0;
    std::from_chars(number.data(), number.data() + number.size(), count);
    const std::string file = number + " " + nvx::md5Hex(number) + "\n";
    place(SeriesCounter::file(), file);
    removeFile(SeriesCounter::copyFile());
    platform::UserDefaults::resetStandard();
    removeFile(platform::UserDefaults::file());
    platform::UserDefaults::resetStandard();
    check(count);
  }
  removeFile(SeriesCounter::file());
  removeFile(SeriesCounter::copyFile());
  removeFile(platform::UserDefaults::file());
  platform::UserDefaults::resetStandard();
}

// The append marker of the record files: a file is cut back only when the marker names it, only
// to the length the marker notes, and the marker is cleared.
void recoverRecordFiles(std::string_view bytes) {
  const platform::Path folder = platform::Sandbox::tmp() / "records";
  const nvx::RecordFiles files(folder);
  const std::string records = "0011,first record\n0012,second record\n0013,third record";
  const std::string names[] = {"a", "DataStatisticsFile.txt", "b"};
  for (const auto& name : names) place(files.path(name), records);
  place(files.path(nvx::RecordFiles::kAppendMarker), bytes);
  (void)files.recover();
  // "<length> <name>", the name ending at a blank, a line end or the end of the marker.
  const size_t blank = bytes.find(' ');
  long long length = -1;
  if (blank != std::string_view::npos) {
    auto [end, error] = std::from_chars(bytes.data(), bytes.data() + blank, length);
    if (error != std::errc() || end != bytes.data() + blank) length = -1;
  }
  const std::string_view named =
      blank == std::string_view::npos ? std::string_view() : bytes.substr(blank + 1, bytes.find_first_of(" \n", blank + 1) - blank - 1);
  for (const auto& name : names) {
    const std::string now = platform::fs::read(files.path(name)).value_or("");
    if (now == records) continue;
    if (records.compare(0, now.size(), now) != 0) fail("a record file changed other than cut back");
    if (named != name || length != static_cast<long long>(now.size())) {
      fail("a record file cut back that the marker does not name: " + name);
    }
  }
  const auto marker = platform::fs::read(files.path(nvx::RecordFiles::kAppendMarker));
  if (!marker || !trimmedText(*marker).empty()) fail("the append marker was not cleared");
  std::error_code ec;
  stdfs::remove_all(folder, ec);
}

// The crash log: a crash's record follows the file's text without the blanks around it.
void appendCrashRecord(std::string_view bytes) {
  const platform::Path file = nvx::NVXExceptionManager::crashFilePath();
  place(file, bytes);
  nvx::NVXExceptionManager manager;
  nvx::UncaughtException exception;
  exception.name = "std::runtime_error";
  exception.reason = "fuzz";
  manager.handleExceptionBeforeCrashOut(exception);
  const std::string now = platform::fs::read(file).value_or("");
  const std::string_view kept = trimmedText(bytes);
  if (now.compare(0, kept.size(), kept) != 0) fail("the crash log lost its earlier records");
  const std::string_view record = std::string_view(now).substr(kept.size());
  if (record.rfind(kept.empty() ? "[" : "\n[", 0) != 0) fail("a crash record not on a line of its own");
  removeFile(file);
}

// The usage statistics: the upload file prepared from the bytes as the upload file and as a
// waiting temporary file keeps every record of either (only an incomplete header is written
// anew), and begins with the header.
void prepareStatistics(std::string_view bytes) {
  using nvx::DataStatistics;
  const platform::Path caches = platform::Sandbox::caches();
  auto& statistics = DataStatistics::sharedDataStatistics();
  waitForThreads();
  for (auto name : {DataStatistics::kTempFile, DataStatistics::kTempRegFile, DataStatistics::kTempPushFile}) {
    removeFile(caches / std::string(name));
  }
  place(caches / std::string(DataStatistics::kUploadFile), bytes);
  place(caches / std::string(DataStatistics::kTempFile), bytes);
  statistics.createFile();
  waitForThreads();
  (void)statistics.isExistsRecords();
  const std::string now = platform::fs::read(caches / std::string(DataStatistics::kUploadFile)).value_or("");
  if (now.rfind("0001,", 0) != 0) fail("an upload file that does not begin with the header");
  for (size_t at = 0; at < bytes.size();) {
    size_t end = bytes.find('\n', at);
    if (end == std::string_view::npos) end = bytes.size();
    const std::string_view line = trimmedText(bytes.substr(at, end - at));
    bool header = false;
    for (std::string_view code : {"0001,", "0002,", "0003,", "0004,", "0005,", "0009,"}) {
      header = header || (line.size() > code.size() && line.substr(0, code.size()) == code);
    }
    if (!line.empty() && !header && now.find(line) == std::string::npos) {
      fail("a statistics record was lost");
    }
    at = end + 1;
  }
  const auto kept = nvx::RecordFiles::keepNewest(bytes, 2, 64);
  if (kept.text.size() > bytes.size()) fail("records kept that the file did not hold");
  for (auto name : {DataStatistics::kUploadFile, DataStatistics::kTempFile}) removeFile(caches / std::string(name));
}

// The lines of a text that hold more than blanks, each without the blanks around it.
std::vector<std::string_view> recordLines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (size_t at = 0; at <= text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    if (const std::string_view line = trimmedText(text.substr(at, end - at)); !line.empty()) lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

// The statistics' own edits of a file of any content. A record's removal (after the server took
// a push message's record) takes out that one record and keeps every other, in order; a record the
// file does not hold changes nothing. A file past its cap keeps only records it held, the newest,
// and then says how many went.
void editStatistics(std::string_view bytes) {
  using nvx::DataStatistics;
  using nvx::testing::DataStatisticsTesting;
  const platform::Path caches = platform::Sandbox::caches();
  auto& statistics = DataStatistics::sharedDataStatistics();
  waitForThreads();
  const platform::Path push = caches / std::string(DataStatistics::kTempPushFile);
  const std::vector<std::string_view> held = recordLines(bytes);
  for (const bool heldRecord : {true, false}) {
    place(push, bytes);
    const std::string_view record = heldRecord && !held.empty() ? held.front() : "0009,not a record of the file";
    const bool expected = std::find(held.begin(), held.end(), record) != held.end();
    if (DataStatisticsTesting::removeRecord(statistics, record, DataStatistics::kTempPushFile) != expected) {
      fail(expected ? "a record the file held was not removed" : "a record the file did not hold was removed");
    }
    const std::string now = platform::fs::read(push).value_or("");
    std::vector<std::string_view> left = held;
    if (expected) left.erase(std::find(left.begin(), left.end(), record));
    if (expected ? recordLines(now) != left : now != bytes) fail("a record's removal changed other records");
  }
  removeFile(push);

  // Past the cap: the bytes over and over, so that the records cut are the input's. The rule of
  // what is kept is the same at any keep size, so the input's last byte sets one of 0 to 4,080
  // bytes (less than one record to many): the file passes it at a few kilobytes, where the
  // client's own keep size would take megabytes written and read back for every input.
  if (bytes.empty()) return;
  const uint64_t keep = uint64_t{static_cast<unsigned char>(bytes.back())} * 16;
  const platform::Path file = caches / std::string(DataStatistics::kTempFile);
  std::string full;
  while (full.size() <= keep) full.append(bytes);
  place(file, full);
  DataStatisticsTesting::dropOldestRecords(statistics, DataStatistics::kTempFile, keep);
  waitForThreads();
  const std::string now = platform::fs::read(file).value_or("");
  if (now != full) {
    const std::vector<std::string_view> before = recordLines(full);
    std::vector<std::string_view> after = recordLines(now);
    if (after.empty() || after.back().rfind("9999,", 0) != 0) fail("records dropped without a record of how many");
    after.pop_back();
    if (after.empty()) fail("the newest records were dropped with the oldest");
    if (after.size() > before.size() || !std::equal(after.begin(), after.end(), before.end() - static_cast<std::ptrdiff_t>(after.size()))) {
      fail("records kept other than the file's newest, in order");
    }
    // Within the keep size, each kept record with its line end, unless the newest alone is over it.
    size_t keptBytes = 0;
    for (std::string_view line : after) keptBytes += line.size() + 1;
    if (after.size() > 1 && keptBytes > keep) fail("more records kept than the keep size holds");
  }
  removeFile(file);
}

}  // namespace

// AddressSanitizer keeps freed blocks from reuse for a while (its quarantine, 256 MB by default)
// so that a use after free is caught. Each input here opens, writes and renames dozens of small
// files, and their streams, buffers and paths make megabytes of short-lived blocks: under the
// default every input worked in fresh memory, a page fault and a fill at a time, and took twice as
// long. 16 MB still holds the blocks of several inputs. ASAN_OPTIONS, when given, has the last word.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::log::setMinimumLevel(platform::log::Level::Error);
  // A home folder of the fuzzer's own.
  platform::Sandbox::init(nvx::fuzz::makeTempRoot("nvx-data-fuzz-"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The bytes in an exact block of their own, so that a read past them is caught.
  const nvx::fuzz::ExactBytes input(data, size);
  const std::string_view bytes = input;
  readNotifications(bytes);
  readAppData(bytes);
  readSerialCounter(bytes);
  recoverRecordFiles(bytes);
  appendCrashRecord(bytes);
  prepareStatistics(bytes);
  editStatistics(bytes);
  return 0;
}
