/*
 * Builds comma-separated usage records from device and session values, collects them in cache
 * files and posts them to a statistics server. Records pass through compose and writeFile into
 * temporary files, which an upload merges below a six-line header in the upload file. An upload
 * claims isUploading_ on the main thread, prepares the file on a thread of its own, returns to the
 * main thread to send it and ends in finishUpload. lock_ orders the file work, requestMutex_
 * guards the state of the running upload, and generation_ tells a cancelled upload from its
 * successor. A separate path encrypts a JSON device profile for a probe.
 */
#include "net/DataStatistics.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <vector>

#include "core/session/ClientSettings.h"
#include "core/crypto/DESUtil.h"
#include "core/text/DateFormats.h"
#include "core/session/NVXConfig.h"
#include "core/session/UIDevice.h"
#include "core/text/UrlEscaping.h"
#include "core/session/User.h"
#include "net/BaseService.h"
#include "net/StatisticsOperations.h"
#include "net/MainApiRequest.h"
#include "net/RecordFiles.h"
#include "net/ReplyEnvelope.h"
#include "net/StatisticsServerConfig.h"
#include "platform/device/Device.h"
#include "platform/device/Reachability.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpRequest.h"

namespace nvx {

namespace {

constexpr std::string_view kTag = "DataStatistics";

// ---------------------------------------------------------------------------------------------
// Record layouts: every record is composed from this one table.

enum class F : uint8_t {
  // Must stay 0: the unused tail of Layout::fields is zero-initialized, and compose stops at the
  // first field equal to End.
  End = 0,
  Time,
  DeviceId,
  Phone,
  Empty,
  UA,
  Resolution,
  Channel,
  LoginName,
  IosVersion,
  Carrier,
  Language,
  AppVersion,
  BlankAppVersion,  // one blank, then the app version
  UnitId,
  ReaderId,
  NetStatus,
  ModelName,
  UserId,
  One,
  Null,  // the absent value
  // Arg0 to Arg3 must stay next to each other and in this order, because compose gets the argument
  // index by subtracting Arg0 from the field's value.
  Arg0,  // the caller's values, in order, written as they are (ids, codes, counts, flags)
  Arg1,
  Arg2,
  Arg3,
  TextArg0,  // the caller's first value, a free text that can carry card data: masked
};

// Names a row of the layout table, not a code: MallTheme and MallItem both write 0018, and
// UploadFailed and Dropped both write 9999, so a lookup by code would be ambiguous.
enum class Record {
  Profile1,
  Profile2,
  Profile3,
  Profile4,
  Profile5,
  Profile9,
  Hardware,
  SwipeOk,
  SwipeFailed,
  Active,
  Step,
  Advert,
  Network,
  Register,
  Push,
  MallTheme,
  MallItem,
  Reopen,
  OpenFail,
  UploadFailed,
  Dropped,
};

// One row of the table. The longest row uses 12 of the 13 places, which leaves an End behind it; a
// row that needs more than 12 should come with a larger array.
struct Layout {
  Record record;
  std::string_view code;
  std::array<F, 13> fields;  // up to the first End
};

namespace table {
using enum F;
// The order within a row is the column order of the written record, so inserting or removing a
// field shifts every column after it. Each row has DeviceId exactly once, and the upload code
// relies on this when it counts device ids to count records.
constexpr Layout kLayouts[] = {
    {Record::Profile1, "0001", {Time, DeviceId, Phone, Empty, UA, Resolution, Channel, LoginName}},
    {Record::Profile2, "0002", {Time, DeviceId, Phone, Empty, IosVersion, Channel, LoginName}},
    {Record::Profile3, "0003", {Time, DeviceId, Phone, Empty, Carrier, Channel, LoginName}},
    {Record::Profile4, "0004", {Time, DeviceId, Phone, Empty, Language, Channel, LoginName}},
    {Record::Profile5, "0005", {Time, DeviceId, Phone, Empty, AppVersion, Channel, LoginName}},
    {Record::Profile9, "0009", {Time, DeviceId, Phone, Empty, Channel, LoginName}},
    {Record::Hardware, "0006", {Time, DeviceId, Phone, Empty, LoginName, UA, UnitId, ReaderId, Channel, Arg0}},
    {Record::SwipeOk, "0007", {Time, DeviceId, Phone, Empty, LoginName, UnitId, Channel, BlankAppVersion}},
    {Record::SwipeFailed, "0008", {Time, DeviceId, Phone, Empty, LoginName, UnitId, Channel, AppVersion}},
    {Record::Active, "0010", {Time, DeviceId, Phone, Empty, Channel, LoginName, AppVersion}},
    {Record::Step, "0011", {Time, DeviceId, Phone, Empty, LoginName, Arg0, Channel, Arg1, AppVersion}},
    {Record::Advert, "0012", {Time, DeviceId, Phone, Empty, LoginName, Arg0, Channel}},
    {Record::Network, "0013", {Time, DeviceId, Phone, Empty, Empty, NetStatus, Channel}},
    {Record::Register, "0014",
     {Time, DeviceId, Phone, Empty, Channel, TextArg0, ModelName, Empty, Carrier, NetStatus, AppVersion}},
    {Record::Push, "0017", {Time, DeviceId, Arg0, Empty, Channel, Arg1}},
    {Record::MallTheme, "0018", {Time, DeviceId, Phone, Empty, UA, Channel, LoginName, Arg0, Arg1}},
    {Record::MallItem, "0018", {Time, DeviceId, Phone, Empty, UA, Channel, LoginName, Arg0, Arg1, Arg2, Arg3}},
    {Record::Reopen, "0019", {Time, DeviceId, Phone, Empty, UA, Channel, LoginName, Arg0, AppVersion}},
    {Record::OpenFail, "0021",
     {Time, DeviceId, Phone, Empty, UA, Resolution, Channel, LoginName, AppVersion, UnitId, ReaderId, Arg0}},
    {Record::UploadFailed, "9999",
     {Time, DeviceId, Phone, UA, IosVersion, Carrier, AppVersion, One, TextArg0, Channel, UserId}},
    // The 9999 of records dropped from a full file: written from any thread, so without the
    // session's user id.
    {Record::Dropped, "9999",
     {Time, DeviceId, Phone, UA, IosVersion, Carrier, AppVersion, One, Arg0, Channel, Null}},
};
}  // namespace table
using table::kLayouts;

// headerBlock writes the lines in this order and beginsWithHeader checks them in the same order.
// The limits 6 and 7 used on device id counts further down depend on this list having six entries.
constexpr Record kHeaderRecords[] = {Record::Profile1, Record::Profile2, Record::Profile3,
                                     Record::Profile4, Record::Profile5, Record::Profile9};

const Layout& layoutOf(Record record) {
  for (const auto& layout : kLayouts) {
    if (layout.record == record) return layout;
  }
  return kLayouts[0];  // every Record has a row
}

// Whether the text begins with the six header records, in their order.
bool beginsWithHeader(std::string_view text) {
  size_t at = 0;
  for (Record r : kHeaderRecords) {
    const std::string_view code = layoutOf(r).code;
    // The comma is part of the comparison, so a longer code that merely starts with the same four
    // characters does not match.
    if (text.substr(at, code.size() + 1) != std::string(code) + ",") return false;
    at = text.find('\n', at);
    // A header line without its line feed counts as incomplete, the sixth one included. After a
    // hit, at moves to the start of the next line and is at most text.size(), which substr
    // accepts.
    if (at == std::string_view::npos) return false;
    ++at;
  }
  return true;
}

// Tests a line for any of the header codes, whatever its position. prepareUploadFile uses it to
// leave old header lines out when it rebuilds a file, so that they do not pile up below the new
// ones.
bool isHeaderLine(std::string_view line) {
  for (Record r : kHeaderRecords) {
    const std::string_view code = layoutOf(r).code;
    if (line.size() > code.size() && line.substr(0, code.size()) == code && line[code.size()] == ',') return true;
  }
  return false;
}

// A comma, CR or LF inside a value would end the field or the record: each becomes a blank.
std::string fieldText(std::string value) {
  for (char& c : value) {
    if (c == ',' || c == '\r' || c == '\n') c = ' ';
  }
  return value;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Luhn check from the right: every second digit is doubled, and a result above 9 loses 9. For "59"
// the sum is 9 + (10 - 9) = 10, which passes. The input must be digits only; an empty one would
// pass too, so the caller checks the length first.
bool passesLuhn(std::string_view digits) {
  int sum = 0;
  bool twice = false;
  for (size_t i = digits.size(); i-- > 0;) {
    int d = digits[i] - '0';
    if (twice) {
      d *= 2;
      if (d > 9) d -= 9;
    }
    sum += d;
    twice = !twice;
  }
  return sum % 10 == 0;
}

// Card numbers and the card data of a track never go into a record: a run of 13 to 19 digits
// that is a valid card number, or a long run of digits that a track separator ("=", "^")
// follows, is masked together with the digits after the separator.
std::string withoutCardData(std::string value) {
  size_t i = 0;
  while (i < value.size()) {
    if (!isDigit(value[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < value.size() && isDigit(value[end])) ++end;
    const size_t length = end - i;
    // Only a separator directly after the digits counts; with anything in between, the run is
    // judged as a plain number.
    const bool separator = end < value.size() && (value[end] == '=' || value[end] == '^');
    const bool cardNumber = length >= 13 && length <= 19 && passesLuhn(std::string_view(value).substr(i, length));
    // With a separator, 12 digits are enough and no checksum is needed. Without one, a run must
    // have 13 to 19 digits and pass the checksum, so an 11-digit phone number stays readable.
    if (cardNumber || (length >= 12 && separator)) {
      // A track goes on to its end sentinel "?" (or the end of the value): expiry date, service
      // code, the holder's name and the discretionary data go too.
      if (separator) {
        // The search starts at the separator, and the "?" itself is not masked. Each masked
        // character becomes one "*", so the length of the value does not change.
        end = value.find('?', end);
        if (end == std::string::npos) end = value.size();
      }
      std::fill(value.begin() + static_cast<std::ptrdiff_t>(i), value.begin() + static_cast<std::ptrdiff_t>(end), '*');
    }
    // Continues behind the whole run, so a run of 20 or more digits is judged once as a whole and
    // its tail is not tested again as a shorter number.
    i = end;
  }
  return value;
}

// Only an absent value becomes kNull; a present but empty string stays an empty field. emptyIsNull
// is for sources that report "nothing" as an empty string.
std::string orNull(const std::optional<std::string>& value) {
  return value ? *value : std::string(DataStatistics::kNull);
}

std::string emptyIsNull(std::string value) { return value.empty() ? std::string(DataStatistics::kNull) : value; }

// Returns a view into the argument, so the text it came from must outlive the result. Text made
// only of blanks gives an empty view.
std::string_view trimmed(std::string_view text) {
  constexpr std::string_view kBlank = " \t\r\n\v\f";
  const size_t first = text.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlank) - first + 1);
}

// Counts without overlap: "aa" occurs twice in "aaaa". An empty search text must return early,
// since it would be found at the same place forever; with an empty device id the count is
// therefore 0.
size_t occurrences(std::string_view text, std::string_view what) {
  if (what.empty()) return 0;
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + what.size())) ++count;
  return count;
}

platform::Path fileIn(std::string_view name) { return platform::Sandbox::caches() / std::string(name); }

RecordFiles recordFiles() { return RecordFiles(platform::Sandbox::caches()); }

std::string readText(std::string_view name) { return platform::fs::read(fileIn(name)).value_or(std::string()); }

// Replaces the whole content of the file. A failure is only logged, so callers go on as if the
// write had been done.
void writeText(std::string_view name, std::string_view text) {
  if (!platform::fs::writeAtomic(fileIn(name), text)) {
    platform::log::warning(kTag, "could not write " + std::string(name));
  }
}

// Asks for the recorder without creating one. Callbacks and posted blocks use it because they can
// run after the recorder is gone, and must then do nothing.
DataStatistics* liveRecorder() { return platform::Process::current().sharedIfExists<DataStatistics>(); }

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

// The record of a layout: fixed values from the device and the session, args for Arg0..Arg3
// (absent: "(null)"). The ids, codes and counts callers give are written as they are: a product,
// advert, theme or push id of 13 to 19 digits may well pass the card check, and masking it would
// lose it. Card data can come only in the free texts (a server's message, a number the user
// typed): those are cleared of it (TextArg0).
std::string compose(const DataStatistics& stats, Record record, const std::string& time,
                    const std::vector<std::optional<std::string>>& args = {}) {
  using enum F;
  const Layout& layout = layoutOf(record);
  std::string line(layout.code);
  for (F field : layout.fields) {
    // Has to be an if in front of the switch: a break inside the switch would leave only the
    // switch, and the loop would go on to add empty fields for the unused places.
    if (field == End) break;
    std::string value;
    switch (field) {
      case End:
        break;
      case Time: value = time; break;
      case DeviceId: value = stats.deviceId(); break;
      case Phone: value = stats.phoneNumber(); break;
      // The value stays empty but its comma is still written, which keeps the columns after it in
      // place.
      case Empty: break;
      case UA: value = stats.UA(); break;
      case Resolution: value = stats.resolution(); break;
      case Channel: value = DataStatistics::kChannel; break;
      case LoginName: value = emptyIsNull(User::currentOrRecordLoginName()); break;
      case IosVersion: value = stats.iosVersion(); break;
      case Carrier: value = stats.carrierName(); break;
      case Language: value = orNull(stats.language()); break;
      case AppVersion: value = orNull(stats.appVersion()); break;
      case BlankAppVersion: value = " " + orNull(stats.appVersion()); break;
      case UnitId: value = orNull(stats.unitId()); break;
      case ReaderId: value = stats.psamId(); break;
      case NetStatus: value = stats.netWorkStatus(); break;
      case ModelName: value = platform::Device::info().model; break;
      case UserId: value = emptyIsNull(User::currentUser().userId()); break;
      case One: value = "1"; break;
      case Null: value = DataStatistics::kNull; break;
      case Arg0:
      case Arg1:
      case Arg2:
      case Arg3: {
        // For example, Arg2 gives index 2. A list with too few arguments yields "(null)" for the
        // missing ones instead of reading past its end.
        const size_t index = static_cast<size_t>(field) - static_cast<size_t>(Arg0);
        value = orNull(index < args.size() ? args[index] : std::nullopt);
        break;
      }
      case TextArg0:
        value = withoutCardData(orNull(args.empty() ? std::nullopt : args[0]));
        break;
    }
    // The code comes first, then a comma before each field. Since fieldText takes commas and line
    // ends out of every value, the column count is fixed by the layout. A Push record for message
    // 42 with a known flag reads "0017,<time>,<device id>,42,,<channel>,1".
    line += ',';
    line += fieldText(std::move(value));
  }
  return line;
}

}  // namespace

// What an upload needs from the main thread: the device id and the header block.
struct DataStatistics::Snapshot {
  std::string deviceId;
  std::string header;
};

DataStatistics::DataStatistics() {
  // A record whose append the end of the last run cut short goes before anything reads a file.
  (void)recordFiles().recover();
  // Starts a thread that appends to the temporary file, so it has to come after the recovery
  // above.
  recordNetWorkStatus();
}

// The request is taken out under the mutex but cancelled after its release: requestMutex_ is not
// recursive, and a callback arriving from cancel() would lock it again in finishUpload.
DataStatistics::~DataStatistics() {
  std::shared_ptr<platform::net::HttpRequest> request;
  {
    std::lock_guard<std::mutex> lock(requestMutex_);
    request = std::move(request_);
  }
  if (request) request->cancel();
}

DataStatistics& DataStatistics::sharedDataStatistics() {
  return platform::Process::current().shared<DataStatistics>();
}

std::string DataStatistics::deviceId() const { return UIDevice::wifiAddressDigest(); }

std::string DataStatistics::UA() const {
  std::string machine = platform::Device::info().machine;
  // Model identifiers contain a comma, which would end the field: "iPhone8,1" becomes "iPhone8-1".
  // The replacement here comes before fieldText, which would leave a blank instead.
  // getDeviceVersion returns the identifier unchanged.
  std::replace(machine.begin(), machine.end(), ',', '-');
  return machine;
}

std::string DataStatistics::getDeviceVersion() const { return platform::Device::info().machine; }

std::string DataStatistics::resolution() const {
  const auto& bounds = platform::Device::screen().bounds;
  char text[64];
  // Width and height are rounded to whole numbers and joined by "*", as in "375*667", so that the
  // pair fits in one comma-separated field.
  std::snprintf(text, sizeof text, "%.0f*%.0f", bounds.width, bounds.height);
  return text;
}

std::optional<std::string> DataStatistics::appVersion() const {
  return platform::Bundle::main().info("CFBundleVersion");
}

// The first entry of the AppleLanguages default wins. If the default is missing, empty or does not
// start with a string, the device's own language list is used, and nullopt means that this list is
// empty too.
std::optional<std::string> DataStatistics::language() const {
  if (auto list = platform::UserDefaults::standard().array("AppleLanguages");
      list && !list->empty() && list->front().is_string()) {
    return list->front().get<std::string>();
  }
  const auto& languages = platform::Device::info().languages;
  if (languages.empty()) return std::nullopt;
  return languages.front();
}

std::string DataStatistics::iosVersion() const { return platform::Device::info().systemVersion; }

// Always empty, so the Phone column of each record that has one is written as an empty field.
std::string DataStatistics::phoneNumber() const { return {}; }

std::string DataStatistics::psamId() const { return User::currentUser().psamId(); }

std::optional<std::string> DataStatistics::unitId() const {
  return platform::UserDefaults::standard().string(kUnitIdKey);
}

// Maps three carrier names to one-letter codes by exact comparison. With another name or no
// carrier the result is an empty field, not "(null)".
std::string DataStatistics::carrierName() const {
  const auto& carrier = platform::Device::info().carrier;
  if (!carrier) return {};
  if (carrier->name == "中国联通") return "l";
  if (carrier->name == "中国移动") return "y";
  if (carrier->name == "中国电信") return "d";
  return {};
}

std::optional<std::string> DataStatistics::mobileCountryCode() const {
  const auto& carrier = platform::Device::info().carrier;
  if (!carrier) return std::nullopt;
  return carrier->mcc;
}

std::optional<std::string> DataStatistics::mobileNetworkCode() const {
  const auto& carrier = platform::Device::info().carrier;
  if (!carrier) return std::nullopt;
  return carrier->mnc;
}

std::optional<std::string> DataStatistics::mobileNetworkName() const {
  const auto& carrier = platform::Device::info().carrier;
  if (!carrier) return std::nullopt;
  return carrier->name;
}

// Joins country and network code as text, for example "460" and "01" to "46001". The result has
// five characters only if the network code has two digits.
std::optional<std::string> DataStatistics::IMSISubFive() const {
  const auto& carrier = platform::Device::info().carrier;
  if (!carrier) return std::nullopt;
  return carrier->mcc + carrier->mnc;
}

std::string DataStatistics::netWorkStatus() const {
  return platform::toText(platform::Reachability::statusOfHost(kReachabilityHost));
}

bool DataStatistics::isNotReachableNetWork() const {
  return platform::Reachability::statusOfHost(kReachabilityHost) == platform::NetworkStatus::NotReachable;
}


// ---------------------------------------------------------------------------------------------
// Records

std::string DataStatistics::currentRecordTime() const { return currentDate(2).value_or(std::string()); }

// Without a step nothing is written. "12,3" gives the fields 12 and 3, "12" gives 12 and an empty
// field, and anything after a second comma is ignored.
void DataStatistics::stepRecord(std::optional<std::string> step) {
  if (!step) return;
  // "<step>" or "<step>,<sub-step>"
  std::string_view text = *step;
  const size_t comma = text.find(',');
  // When there is no comma, comma is npos and substr returns the whole text.
  std::string first(text.substr(0, comma));
  std::string second;
  if (comma != std::string_view::npos) {
    std::string_view rest = text.substr(comma + 1);
    second = std::string(rest.substr(0, rest.find(',')));
  }
  writeFile(compose(*this, Record::Step, currentRecordTime(), {first, second}), kTempFile);
}

void DataStatistics::swiperCompletion() { writeFile(compose(*this, Record::SwipeOk, currentRecordTime()), kTempFile); }

void DataStatistics::swiperFailed() { writeFile(compose(*this, Record::SwipeFailed, currentRecordTime()), kTempFile); }

// The flag is inverted: "1" means that no ksn came, "0" that one did. The ksn itself is not
// written.
void DataStatistics::swipeHardWareRecord(std::optional<std::string> ksn) {
  const std::string noKsn = ksn ? "0" : "1";
  writeFile(compose(*this, Record::Hardware, currentRecordTime(), {noKsn}), kTempFile);
}

void DataStatistics::advertisementRecord(std::optional<std::string> advertId) {
  if (!advertId) return;
  writeFile(compose(*this, Record::Advert, currentRecordTime(), {std::move(advertId)}), kTempFile);
}

void DataStatistics::notificationRecord(bool known, std::optional<std::string> msgId) {
  const std::string record =
      compose(*this, Record::Push, currentRecordTime(), {std::move(msgId), std::string(known ? "1" : "0")});
  // Written before the post is started, so the record is already in the file while the reply is
  // awaited; a failed post needs no further step to keep it.
  writeFile(record, kTempPushFile);
  StatisticsOperations::insertStaticesInfo(record, [record](Reply<Done> reply) {
    // Only this record was delivered: others waiting in the push file (their posts failed)
    // stay for the next upload.
    if (auto* self = liveRecorder(); self && reply.isOk()) self->removeRecord(record, kTempPushFile);
  });
}

void DataStatistics::mallOpenRecord(std::optional<std::string> themeId, std::optional<std::string> source) {
  writeFile(compose(*this, Record::MallTheme, currentRecordTime(), {std::move(themeId), std::move(source)}),
            kTempFile);
}

void DataStatistics::mallOpenRecord(std::optional<std::string> itemId, std::optional<std::string> source,
                                    std::optional<std::string> bussId, std::optional<std::string> proNum) {
  // A missing or empty proNum is written as "0", while the other three arguments become "(null)"
  // when absent.
  if (!proNum || proNum->empty()) proNum = "0";
  writeFile(compose(*this, Record::MallItem, currentRecordTime(),
                    {std::move(itemId), std::move(source), std::move(bussId), std::move(proNum)}),
            kTempFile);
}

void DataStatistics::reOpenRecord(bool reopened) {
  writeFile(compose(*this, Record::Reopen, currentRecordTime(), {std::string(reopened ? "1" : "0")}), kTempFile);
}

void DataStatistics::swiperOpenFail(bool failed) {
  writeFile(compose(*this, Record::OpenFail, currentRecordTime(), {std::string(failed ? "1" : "0")}), kTempFile);
}

// The message lands in a TextArg0 field, so digits that look like card data are masked before they
// reach the file. finishUpload calls this for a lost connection as well as for a refusal by the
// server.
void DataStatistics::uploadFailed(std::optional<std::string> message) {
  writeFile(compose(*this, Record::UploadFailed, currentRecordTime(), {std::move(message)}), kTempFile);
}

// Unlike notificationRecord, this posts first and writes the record to the temporary file only if
// the post fails. A success sets kInstalledKey instead.
void DataStatistics::clientActive() {
  const std::string record = compose(*this, Record::Active, currentRecordTime());
  StatisticsOperations::insertStaticesInfo(record, [record](Reply<Done> reply) {
    auto* self = liveRecorder();
    if (!self) return;
    if (!reply.isOk()) {
      self->writeFile(record, kTempFile);
    } else {
      platform::UserDefaults::standard().set(kInstalledKey, "1");
    }
  });
}

// The number goes through the card data mask, which leaves an 11-digit phone number as it is. The
// caller gets the same line that was written to the registration file.
std::string DataStatistics::registerSuccessRecord(std::optional<std::string> phoneNumber) {
  std::string record = compose(*this, Record::Register, currentRecordTime(), {std::move(phoneNumber)});
  writeFile(record, kTempRegFile);
  return record;
}

void DataStatistics::clearRegisterFileData() { clearFileData(kTempRegFile); }

void DataStatistics::recordNetWorkStatus() {
  // Composed here, so that the thread reads nothing of the device or the session.
  std::string record = compose(*this, Record::Network, currentRecordTime());
  platform::Thread::detach("DataStatistics.network", [this, record = std::move(record)] {
    writeFile(record, kTempFile);
  });
}

// ---------------------------------------------------------------------------------------------
// Files

void DataStatistics::writeFile(std::string_view record, std::string_view fileName) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  // append returns no value on failure; otherwise the result is used as the file's size, to
  // compare with the cap.
  const std::optional<uint64_t> size = recordFiles().append(fileName, record);
  if (!size) return;  // write errors are not reported; the file keeps its records
  // Enters a function that takes lock_ again, which works only because lock_ is a recursive mutex.
  // The same holds for syncSoon below.
  if (*size > kFileCapBytes) dropOldestRecords(fileName);
  syncSoon(fileName);
}

void DataStatistics::dropOldestRecords(std::string_view fileName, uint64_t keepBytes) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  const std::string text = readText(fileName);
  // Only an upload file with a complete header has its first six lines counted as header for
  // keepNewest. In the temporary files every line is an ordinary record.
  const size_t header = fileName == kUploadFile && beginsWithHeader(text) ? std::size(kHeaderRecords) : 0;
  const RecordFiles::Kept kept = RecordFiles::keepNewest(text, header, keepBytes);
  // If nothing was dropped, the file is neither rewritten nor given a 9999 record.
  if (kept.dropped == 0) return;
  writeText(fileName, kept.text);
  platform::log::warning(kTag, std::string(fileName) + " is full: dropped its " + std::to_string(kept.dropped) +
                                   " oldest records");
  // This record is appended directly rather than through writeFile, so the size check there cannot
  // call back into this function.
  const std::string message = "统计记录已满，丢弃最早的记录" + std::to_string(kept.dropped) + "条";
  (void)recordFiles().append(fileName, compose(*this, Record::Dropped, currentRecordTime(), {message}));
}

// Collects file names for one later sync. Ten quick writes to the same file start one thread,
// since syncScheduled_ stays set until that thread picks up the names.
void DataStatistics::syncSoon(std::string_view fileName) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  if (unsynced_.find(fileName) == unsynced_.end()) unsynced_.emplace(fileName);
  if (syncScheduled_) return;
  syncScheduled_ = true;
  // A thread of its own that ends when done (an idle pool worker would outlive the flush).
  platform::Thread::detach("DataStatistics.sync", [this] { syncFiles(); });
}

void DataStatistics::syncFiles() {
  std::set<std::string, std::less<>> names;
  {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    // Names and flag change under the same lock: a write before this point is covered by this
    // pass, and a write after it finds the flag cleared and starts a new thread. The sync itself
    // runs without the lock, so writers do not wait for the disk.
    names.swap(unsynced_);
    syncScheduled_ = false;
  }
  const RecordFiles files = recordFiles();
  for (const auto& name : names) files.sync(name);
}

void DataStatistics::clearFileData(std::string_view fileName) { writeText(fileName, ""); }

// Removes the first line equal to the record apart from blanks at its ends. From "A\nB\nA",
// removing A leaves "B\nA". Returns false, with the file untouched, if the file or the line is
// missing.
bool DataStatistics::removeRecord(std::string_view record, std::string_view fileName) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  if (!platform::fs::exists(fileIn(fileName))) return false;
  const std::string existing = readText(fileName);
  std::string kept;
  bool removed = false;
  size_t at = 0;
  // The "<=" lets the last line through even when no line feed follows it; at then becomes size +
  // 1 and the loop ends.
  while (at <= existing.size()) {
    size_t end = existing.find('\n', at);
    if (end == std::string::npos) end = existing.size();
    std::string_view line(existing.data() + at, end - at);
    if (!removed && trimmed(line) == trimmed(record)) {
      removed = true;
    } else if (!trimmed(line).empty()) {
      if (!kept.empty()) kept += '\n';
      kept.append(line);
    }
    at = end + 1;
  }
  if (removed) writeText(fileName, kept);
  return removed;
}

// Reads the device and the session, so uploadFile calls it on the main thread before it starts the
// worker, which then needs only the copy.
DataStatistics::Snapshot DataStatistics::snapshot() const {
  Snapshot s;
  s.deviceId = deviceId();
  s.header = headerBlock();
  return s;
}

std::string DataStatistics::headerBlock() const {
  // Read once, so that all six header lines carry the same time.
  const std::string time = currentRecordTime();
  std::string header;
  for (Record r : kHeaderRecords) {
    header += compose(*this, r, time);
    header += '\n';
  }
  return header;
}

void DataStatistics::printHeader(std::string_view fileName, const std::string& header) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  data_ = header;
  writeFile(data_, fileName);
}

void DataStatistics::print(std::string_view fileName) { printHeader(fileName, headerBlock()); }

// Starts the file anew unless it already contains the current device id. Whatever an existing file
// without that id held is discarded, unlike in prepareUploadFile, which keeps the records.
void DataStatistics::prePrintIfNeed(std::string_view fileName) {
  const Snapshot s = snapshot();
  std::lock_guard<std::recursive_mutex> lock(lock_);
  const bool exists = platform::fs::exists(fileIn(fileName));
  if (exists && readText(fileName).find(s.deviceId) != std::string::npos) return;
  clearFileData(fileName);
  printHeader(fileName, s.header);
}

// Leaves the upload file alone while an upload is under way, because finishUpload later compares
// its content with what was sent.
void DataStatistics::createFile() {
  if (isUploading()) {
    platform::log::info(kTag, "the upload file is being sent; it is prepared after the upload");
    return;
  }
  prepareUploadFile(snapshot());
}

// Brings the upload file to the state "six header lines, then records". It has three cases: no
// file gets a header only, a file with a damaged or outdated header is rebuilt, and an intact one
// is kept. The last two then take in the temporary files.
void DataStatistics::prepareUploadFile(const Snapshot& s) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  data_.clear();
  if (!platform::fs::exists(fileIn(kUploadFile))) {
    // The records written so far wait for the next upload.
    printHeader(kUploadFile, s.header);
    return;
  }
  const std::string text = readText(kUploadFile);
  // Fewer than six device ids means that the header was written for another id or is cut short.
  // The check of the codes is needed as well, because six ordinary records would also reach the
  // count.
  if (trimmed(text).empty() || s.deviceId.empty() || occurrences(text, s.deviceId) < 6 || !beginsWithHeader(text)) {
    // The header is incomplete (or gone, when a success left records that came in during the
    // upload): a new one, with the records that were below it kept.
    std::string kept;
    size_t at = 0;
    while (at < text.size()) {
      size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      std::string_view line = trimmed(std::string_view(text).substr(at, end - at));
      // Old header lines are left out wherever they stand, and the other lines keep their order.
      if (!line.empty() && !isHeaderLine(line)) {
        if (!kept.empty()) kept += '\n';
        kept.append(line);
      }
      at = end + 1;
    }
    clearFileData(kUploadFile);
    printHeader(kUploadFile, s.header);
    // The kept records go back in as one block in a single append, below the new header. The size
    // cap applies here too, and dropping then spares the header.
    if (!kept.empty()) writeFile(kept, kUploadFile);
  }
  mergeTemporaryFiles();
}

void DataStatistics::dataIntegration() {
  if (isUploading()) {
    platform::log::info(kTag, "the upload file is being sent; the records wait in the temporary files");
    return;
  }
  mergeTemporaryFiles();
}

// lock_ is held over both the copy and the clearing; otherwise a record written by another thread
// in between would be erased without having been merged.
void DataStatistics::mergeTemporaryFiles() {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  for (std::string_view name : {kTempFile, kTempRegFile, kTempPushFile}) {
    if (!platform::fs::exists(fileIn(name))) continue;
    const std::string text = readText(name);
    // A temporary file's content is added as one append, so its records stay together and in
    // order.
    if (!trimmed(text).empty()) writeFile(text, kUploadFile);
    clearFileData(name);
  }
}

bool DataStatistics::isExistsRecordsInFile(std::string_view fileName) const {
  const std::string id = deviceId();
  std::lock_guard<std::recursive_mutex> lock(lock_);
  // The header accounts for six device ids, one per line, so the seventh belongs to the first real
  // record. In a file without a header the same test would need seven records.
  return occurrences(readText(fileName), id) >= 7;
}

bool DataStatistics::isExistsRecords() const { return isExistsRecordsInFile(kUploadFile); }

// ---------------------------------------------------------------------------------------------
// Upload

void DataStatistics::uploadFile() {
  // Runs on the main thread, directly or posted there. It gives up silently if there is no
  // recorder, uploads are paused, or the network configuration is missing or reports no valid
  // network.
  auto begin = [] {
    DataStatistics* self = liveRecorder();
    if (!self) return;
    if (self->isPauseUpload()) return;
    auto* config = platform::Process::current().sharedIfExists<NVXConfig>();
    if (!config || !config->isNetValid()) return;
    // One upload at a time, claimed here on the main thread: from this moment isUploading() says
    // so, and a second ask (the app resigning, then going to the background) finds it under way
    // instead of racing the thread that has not yet started.
    uint64_t generation = 0;
    {
      std::lock_guard<std::mutex> lock(self->requestMutex_);
      if (self->isUploading_.load()) return;
      self->isUploading_.store(true);
      // Remembered together with the claim. Each later stage compares it with generation_ to find
      // out whether this upload has been cancelled.
      generation = self->generation_;
    }
    // The session and the device are read here, on the main thread; the file work runs on a
    // thread of its own.
    platform::Thread::detach("DataStatistics.upload",
                             [self, s = self->snapshot(), generation] { self->runUpload(s, generation); });
  };
  if (platform::RunLoop::main().isMainThread()) {
    begin();
  } else {
    platform::dispatchMain(begin);
  }
}

// The worker's part of an upload. It ends in one of three ways: cancelled, nothing to send, or the
// text stored in sent_ and the request handed to the main thread.
void DataStatistics::runUpload(const Snapshot& s, uint64_t generation) {
  // While an upload is under way its file is not touched: later records wait in the temporary
  // files, so a success cannot remove records that were not sent.
  prepareUploadFile(s);
  std::string text;
  {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    text = readText(kUploadFile);
  }
  // lock_ has been released by now, so the two mutexes are not held together here.
  std::lock_guard<std::mutex> lock(requestMutex_);
  // isUploading_ is left as it is: cancelUploadFile has already cleared it, and it may since have
  // been claimed by a newer upload. If this one began at generation 3, the cancel made it 4 and
  // the next upload carries 4.
  if (generation != generation_) return;  // cancelled meanwhile
  // A file that prepareUploadFile has just created holds the header alone, which makes six ids, so
  // the claim is given back without sending.
  if (occurrences(text, s.deviceId) < 7) {
    isUploading_.store(false);
    return;
  }
  // Kept so that finishUpload can remove exactly this text from the file after a success.
  sent_ = std::move(text);
  platform::dispatchMain([generation] {
    if (auto* self = liveRecorder()) self->startUploadRequest(generation);
  });
}

void DataStatistics::startUploadRequest(uint64_t generation) {
  std::lock_guard<std::mutex> lock(requestMutex_);
  // Checked again because a cancel can come between the worker's post and the moment this runs on
  // the main thread.
  if (generation != generation_ || !isUploading_.load()) return;

  const std::string& base = StatisticsServerConfig::current().statisticsBase();
  const RequestSession session = RequestSession::capture();
  auto upload = MainApiRequest::postForm(std::string(kUploadMethod), Identity::None, session).atBase(base);
  // The user token goes only to an HTTPS server.
  const bool loggedIn = !session.loginName.empty() && !session.userToken.empty();
  if (loggedIn && startsWithNoCase(base, "https://")) {
    upload.sessionQuery("userToken", SessionValue::UserToken);
  } else {
    if (loggedIn) {
      platform::log::warning(kTag, "the statistics server is not HTTPS: the upload goes without the user token");
    }
    // The parameter is still sent when there is no login or no HTTPS, with kNull in place of the
    // token.
    upload.query("userToken", kNull);
  }
  std::shared_ptr<platform::net::HttpRequest> request =
      upload.sessionQuery("uid", SessionValue::Uid)
          .sessionQuery("vercode", SessionValue::Vercode)
          .timeout(std::chrono::seconds(kUploadTimeoutSeconds))
          .field("imei", deviceId())
          .field("ver", std::string(kProtocolVersion))
          .build();
  request->addFile("logdata", fileIn(kUploadFile), "text/plain; charset=utf-8");
  // The request hook adds no fields and no MAC to it.
  request->setNeedPostBody(true);
  // Stored before the start, because finishUpload accepts a callback only from the request that
  // request_ points to.
  request_ = request;
  request->startAsynchronous(
      [](platform::net::HttpRequest& r) {
        if (auto* self = liveRecorder()) self->responseComplete(r);
      },
      [](platform::net::HttpRequest& r) {
        if (auto* self = liveRecorder()) self->responseFailed(r);
      });
}

void DataStatistics::responseComplete(platform::net::HttpRequest& request) { finishUpload(request, true); }

void DataStatistics::responseFailed(platform::net::HttpRequest& request) { finishUpload(request, false); }

// Both outcomes end here. A failed connection or a refused upload leaves the upload file as it is
// and writes a 9999 record to the temporary file; a reply that cannot be parsed or has no status
// leaves the file alone and writes nothing. In each case the claim is released at the end.
void DataStatistics::finishUpload(platform::net::HttpRequest& request, bool delivered) {
  uint64_t generation = 0;
  std::string sent;
  {
    std::lock_guard<std::mutex> lock(requestMutex_);
    // A request that was cancelled or replaced no longer matches, so its late callback changes
    // nothing.
    if (request_.get() != &request) return;
    request_.reset();
    generation = generation_;
    sent = std::move(sent_);
    sent_.clear();
  }
  if (!delivered) {
    uploadFailed(std::string(kNoNetworkMessage));
  } else if (auto reply = ReplyEnvelope::parse(request.responseData()); reply && reply->hasStatus()) {
    {
      if (reply->statusText("retCode") == "0000") {
        // What was sent is removed; anything that reached the file since stays for the next
        // upload. The registration file was emptied by the merge that fed this upload.
        std::lock_guard<std::recursive_mutex> lock(lock_);
        const std::string current = readText(kUploadFile);
        const std::string_view sentText = trimmed(sent);
        const std::string_view now = trimmed(current);
        if (now.substr(0, sentText.size()) == sentText) {
          // If "H\nA" was sent and the file now reads "H\nA\nB", only "B" stays. The header goes
          // with the sent part, and the next prepareUploadFile puts a new one on top.
          writeText(kUploadFile, trimmed(now.substr(sentText.size())));
        } else {
          platform::log::warning(kTag, "the upload file changed while it was sent; it is kept");
        }
      } else {
        uploadFailed(reply->statusText("errMsg"));
      }
    }
  }
  std::lock_guard<std::mutex> lock(requestMutex_);
  // The file work above ran without requestMutex_, so a cancel and a new claim may have come in
  // the meantime. The flag then belongs to the newer upload and must not be cleared.
  if (generation == generation_) isUploading_.store(false);
}

// Does nothing unless an upload is claimed. The upload file is not touched, so its records remain
// for the next attempt.
void DataStatistics::cancelUploadFile() {
  std::shared_ptr<platform::net::HttpRequest> request;
  {
    std::lock_guard<std::mutex> lock(requestMutex_);
    if (!isUploading_.load()) return;
    // Invalidates the stages that are still to come, the worker thread and the block posted to the
    // main thread, which have no request yet that could be cancelled.
    ++generation_;
    request = std::move(request_);
    request_.reset();
    sent_.clear();
    isUploading_.store(false);
  }
  // Outside the mutex for the same reason as in the destructor. The pointer is null if the cancel
  // came before the request was built.
  if (request) request->cancel();
}

// ---------------------------------------------------------------------------------------------
// Probe

std::string DataStatistics::probeProfileJson(std::string_view busid) {
  const DataStatistics& stats = sharedDataStatistics();
  const std::string readerId = stats.psamId();
  const std::string unit = stats.unitId().value_or(std::string());
  // The unit and the reader id are reported only as a pair; if either is missing, both fields are
  // empty.
  const bool reader = !readerId.empty() && !unit.empty();
  const std::optional<std::string> language = stats.language();
  const std::string net = stats.netWorkStatus();

  platform::Json profile = platform::Json::object();
  profile["ver"] = std::string(kProtocolVersion);
  profile["logged"] = User::currentUser().isLogined() ? "true" : "false";
  profile["os"] = "ios";
  profile["sysver"] = stats.iosVersion();
  profile["channel"] = std::string(kChannel);
  profile["qtype"] = reader ? unit : std::string();
  profile["psam"] = reader ? readerId : std::string();
  // Three parts joined by commas, such as "iPhone8-1,y,375*667". The split stays clear because UA
  // has replaced its own commas.
  profile["mobmodel"] = stats.UA() + "," + stats.carrierName() + "," + stats.resolution();
  // The "||" binds before the "?", so a missing language counts as Chinese: none gives "zh",
  // "zh-Hans" gives "zh" and "en-US" gives "en".
  profile["lang"] = !language || language->find("zh") != std::string::npos ? "zh" : "en";
  // A status text other than "1" or "2" is sent as an empty string.
  profile["net"] = net == "1" ? "wap" : net == "2" ? "wifi" : "";
  profile["mobile"] = User::currentOrRecordLoginName();
  profile["busid"] = std::string(busid);
  profile["imei"] = stats.deviceId();
  return platform::json::dump(profile);
}

// Encrypts the JSON and then URL-encodes the result. A failure of either step gives an empty
// string, which probe takes as the sign not to send.
std::string DataStatistics::probeText(std::string_view busid) {
  auto encrypted =
      DESUtil::TripleDES(probeProfileJson(busid), ClientSettings::current().probeKey(), CipherOperation::Encrypt);
  if (!encrypted) return {};
  return text::URLEncodedString(*encrypted).value_or(std::string());
}

void DataStatistics::probe(std::string_view busid) {
  const std::string text = probeText(busid);
  if (text.empty()) {
    platform::log::error(kTag, "the probe could not be encrypted; not sent");
    return;
  }
  StatisticsOperations::probe(text);
}

}  // namespace nvx
