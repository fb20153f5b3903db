#include "net/DataStatistics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "core/session/ClientSettings.h"
#include "core/session/NVXConfig.h"
#include "core/text/UrlEscaping.h"
#include "core/session/User.h"
#include "net/BaseService.h"
#include "net/testing/MainApiTestFixture.h"
#include "net/RecordFiles.h"
#include "net/testing/Md5TestSupport.h"
#include "net/ServerConfig.h"
#include "net/StatisticsServerConfig.h"
#include "platform/device/Device.h"
#include "platform/device/Reachability.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/testing/HangGuard.h"
#include "platform/testing/Settle.h"
#include "platform/testing/Testing.h"
#include "standin/ProbeStandin.h"
#include "standin/StatisticsStandin.h"
#include "standin/TestCertificates.h"

namespace nvx {
namespace {

using testing::md5Hex;

// Looks the recorder up on each use instead of keeping a reference, because a test may restart the
// process and then needs the new recorder.
DataStatistics& stats() { return DataStatistics::sharedDataStatistics(); }

// The second column is the text that gets hashed, not the hash. Case and separators of the address
// do not matter, but it must give exactly six bytes: five or seven count as unreadable and hash
// the zero address.
TEST(DataStatisticsTest, DeviceIdIsTheMd5OfTheUpperCaseHardwareAddress) {
  struct Case {
    std::string hwAddr;
    std::string hashed;
  } cases[] = {
      {"02:00:00:00:00:01", "02:00:00:00:00:01"},
      {"a4:5e:60:d1:22:0f", "A4:5E:60:D1:22:0F"},
      {"A4-5E-60-D1-22-0F", "A4:5E:60:D1:22:0F"},
      {"a45e60d1220f", "A4:5E:60:D1:22:0F"},
      // Unreadable addresses still give an id, never an empty one.
      {"", "00:00:00:00:00:00"},
      {"not an address", "00:00:00:00:00:00"},
      {"a4:5e:60:d1:22", "00:00:00:00:00:00"},
      {"a4:5e:60:d1:22:0f:99", "00:00:00:00:00:00"},
  };
  for (const auto& c : cases) {
    platform::Device::info().wifiHwAddr = c.hwAddr;
    const std::string id = stats().deviceId();
    EXPECT_EQ(id, md5Hex(c.hashed)) << c.hwAddr;
    EXPECT_EQ(id.size(), 32u);
  }
}

// "a,b,c" has two commas so that replacing just the first one would fail. The unchanged machine
// name is checked beside it, since both values come from the same source.
TEST(DataStatisticsTest, ModelNamesAndScreen) {
  struct Case {
    std::string machine, ua;
  } cases[] = {{"iPhone5,2", "iPhone5-2"}, {"iPad3,4", "iPad3-4"}, {"x86_64", "x86_64"}, {"a,b,c", "a-b-c"}};
  for (const auto& c : cases) {
    platform::Device::info().machine = c.machine;
    EXPECT_EQ(stats().UA(), c.ua);
    EXPECT_EQ(stats().getDeviceVersion(), c.machine);
  }
  EXPECT_EQ(stats().resolution(), "320*568");
  // A fractional width shows the rounding of "%.0f": 375.4 becomes "375".
  platform::Device::screen().bounds = {375.4, 667.0};
  EXPECT_EQ(stats().resolution(), "375*667");
  platform::Device::info().systemVersion = "7.0.4";
  EXPECT_EQ(stats().iosVersion(), "7.0.4");
  EXPECT_EQ(stats().phoneNumber(), "");
  EXPECT_EQ(stats().appVersion(), "3.1.5.0");
}

TEST(DataStatisticsTest, LanguagePrefersTheStoredListThenTheDevice) {
  EXPECT_EQ(stats().language(), "zh-Hans");
  platform::UserDefaults::standard().set("AppleLanguages", platform::Json::array({"en", "zh-Hans"}));
  EXPECT_EQ(stats().language(), "en");
  // Both sources have to be emptied to get no language; with the user default alone removed, the
  // device's list would answer again.
  platform::UserDefaults::standard().remove("AppleLanguages");
  platform::Device::info().languages.clear();
  EXPECT_EQ(stats().language(), std::nullopt);
}

// An empty carrier letter has two causes, no SIM or a carrier outside the three. The codes tell
// them apart, being absent without a SIM and present with one.
TEST(DataStatisticsTest, CarrierLetterAndCodes) {
  EXPECT_EQ(stats().carrierName(), "") << "no SIM";
  EXPECT_EQ(stats().mobileCountryCode(), std::nullopt);
  EXPECT_EQ(stats().IMSISubFive(), std::nullopt);
  struct Case {
    std::string name, letter;
  } cases[] = {{"中国联通", "l"}, {"中国移动", "y"}, {"中国电信", "d"}, {"Other Mobile", ""}, {"", ""}};
  for (const auto& c : cases) {
    platform::Device::info().carrier = platform::Carrier{c.name, "460", "01"};
    EXPECT_EQ(stats().carrierName(), c.letter) << c.name;
    // A SIM whose carrier name is empty gives an empty name here, not an absent one.
    EXPECT_EQ(stats().mobileNetworkName(), c.name);
  }
  EXPECT_EQ(stats().mobileCountryCode(), "460");
  EXPECT_EQ(stats().mobileNetworkCode(), "01");
  // Country code "460" and network code "01" are joined without a separator.
  EXPECT_EQ(stats().IMSISubFive(), "46001");
}

TEST(DataStatisticsTest, ReaderValuesAreReadAfreshOnEveryCall) {
  EXPECT_EQ(stats().psamId(), "");
  EXPECT_EQ(stats().unitId(), std::nullopt) << "no reader model chosen yet";
  User::currentUser().setPsamId("0123456789abcdef");
  platform::UserDefaults::standard().set(DataStatistics::kUnitIdKey, "0001");
  // The id was set in lower case and is expected in upper case, so the conversion happens
  // somewhere between setPsamId and psamId.
  EXPECT_EQ(stats().psamId(), "0123456789ABCDEF");
  EXPECT_EQ(stats().unitId(), "0001");
}

TEST(DataStatisticsTest, NetworkStatusOfThePublicHost) {
  EXPECT_EQ(stats().netWorkStatus(), "2");
  EXPECT_FALSE(stats().isNotReachableNetWork());
  platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWWAN);
  EXPECT_EQ(stats().netWorkStatus(), "1");
  // The network as a whole still counts as mobile data; the status set for this one host takes
  // precedence, and so the result is "-1" and not "1".
  platform::Reachability::setHostStatus(DataStatistics::kReachabilityHost,
                                        platform::NetworkStatus::NotReachable);
  EXPECT_EQ(stats().netWorkStatus(), "-1");
  EXPECT_TRUE(stats().isNotReachableNetWork());
}

// ---------------------------------------------------------------------------------------------
// Records and files

// Lets the recorder's own threads (the network record, uploads) finish their step.
void settle() {
  // The condition holds at once and the duration is zero, so no particular event is awaited. An
  // upload may still be waiting for its reply afterwards, which is why upload() goes on with
  // await().
  platform::RunLoop::main().runUntil([] { return true; }, platform::Duration::zero());
}

std::string fileText(std::string_view name) {
  // A missing file reads as "<missing>" and an emptied one as "", so a comparison with "" also
  // proves that the file exists.
  return platform::fs::read(platform::Sandbox::caches() / std::string(name)).value_or("<missing>");
}

void putFile(std::string_view name, std::string_view text) {
  // ASSERT_TRUE returns from this helper only; after a failed write the calling test goes on with
  // its next line.
  ASSERT_TRUE(platform::fs::writeAtomic(platform::Sandbox::caches() / std::string(name), text));
}

// Splits at each line end and keeps empty pieces, including the one after a final line end. A
// header of six records, each ended by a line end, therefore gives seven pieces, which several
// tests count on. An empty text gives one empty piece, so back() and front() can be called on any
// result.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  // The comparison includes the end of the text. For "a\n" the second round starts at 2, which is
  // the size, adds the empty rest and moves to 3, where the loop stops.
  while (at <= text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

std::string lastLine(std::string_view name) { return linesOf(fileText(name)).back(); }

constexpr const char* kLogin = "13800000000";
constexpr const char* kToken = "token-7";
constexpr const char* kReader = "0123456789ABCDEF";
constexpr const char* kVersion = "3.1.5.0";

// A device with a SIM, a chosen reader model and a logged-in user; the recorder made and its
// network record written.
class StatisticsRecordTest : public ::testing::Test {
 protected:
  // The hardware address is set before the first stats() call, because creating the recorder
  // writes a 0013 record that carries the device id.
  void SetUp() override {
    platform::Device::info().wifiHwAddr = "a4:5e:60:d1:22:0f";
    platform::Device::info().carrier = platform::Carrier{"中国移动", "460", "00"};
    platform::UserDefaults::standard().set(DataStatistics::kUnitIdKey, "0001");
    User& user = User::currentUser();
    user.setLoginName(kLogin);
    user.setUserToken(kToken);
    user.setUserId("u42");
    user.setPsamId(kReader);
    // This call also creates the recorder, which starts the thread of the network record. The time
    // is kept for all expected records of the test.
    time = stats().currentRecordTime();
    settle();  // the network record of the recorder's creation
    id = stats().deviceId();
    // "yyyy-MM-dd HH:mm:ss" is 19 characters long.
    ASSERT_EQ(time.size(), 19u);
    // The expected layouts contain the version as a literal, so another bundle version stops the
    // test here instead of failing in each comparison.
    ASSERT_EQ(stats().appVersion(), kVersion);
  }

  // code,time,device id, then the rest.
  std::string rec(std::string_view code, std::string_view rest) const {
    // The rest follows a comma, so commas at its start stand for empty fields: ",,L" gives the
    // device id, two empty fields and then L.
    return std::string(code) + "," + time + "," + id + "," + std::string(rest);
  }

  std::string time;
  std::string id;
};

// Compares whole lines, because the order of the fields, the empty ones and even a single blank
// are part of each layout. All cases run on the same recorder and files, so a record is recognised
// by being the last line of its file.
TEST_F(StatisticsRecordTest, EveryRecordLayout) {
  struct Case {
    const char* name;
    std::function<void()> write;
    std::string_view file;
    std::string expected;
  };
  const std::string L = kLogin;
  // A step is cut at its comma: "B00001,2" puts B00001 before the channel and 2 after it, and a
  // step without a comma leaves that later field empty. For a reader, 0 stands for a KSN that was
  // read and 1 for none, and the KSN itself does not appear. A missing and an empty product count
  // both come out as 0.
  const std::vector<Case> cases = {
      {"step with sub-step", [] { stats().stepRecord("B00001,2"); }, DataStatistics::kTempFile,
       rec("0011", ",," + L + ",B00001,IOS00,2,3.1.5.0")},
      {"step alone", [] { stats().stepRecord("M50001_1"); }, DataStatistics::kTempFile,
       rec("0011", ",," + L + ",M50001_1,IOS00,,3.1.5.0")},
      {"swipe success: a blank before the version", [] { stats().swiperCompletion(); }, DataStatistics::kTempFile,
       rec("0007", ",," + L + ",0001,IOS00, 3.1.5.0")},
      {"swipe failure: no blank", [] { stats().swiperFailed(); }, DataStatistics::kTempFile,
       rec("0008", ",," + L + ",0001,IOS00,3.1.5.0")},
      {"reader with KSN", [] { stats().swipeHardWareRecord("FFFF9876543210E00001"); }, DataStatistics::kTempFile,
       rec("0006", ",," + L + ",iPhone5-2,0001,0123456789ABCDEF,IOS00,0")},
      {"reader without KSN", [] { stats().swipeHardWareRecord(std::nullopt); }, DataStatistics::kTempFile,
       rec("0006", ",," + L + ",iPhone5-2,0001,0123456789ABCDEF,IOS00,1")},
      {"advert", [] { stats().advertisementRecord("AD7"); }, DataStatistics::kTempFile,
       rec("0012", ",," + L + ",AD7,IOS00")},
      {"mall theme", [] { stats().mallOpenRecord("T1", "P9"); }, DataStatistics::kTempFile,
       rec("0018", ",,iPhone5-2,IOS00," + L + ",T1,P9")},
      {"mall item", [] { stats().mallOpenRecord("I1", "P9", "B00015_2", "3"); }, DataStatistics::kTempFile,
       rec("0018", ",,iPhone5-2,IOS00," + L + ",I1,P9,B00015_2,3")},
      {"mall item, empty count", [] { stats().mallOpenRecord("I1", "P9", "B00015_2", ""); },
       DataStatistics::kTempFile, rec("0018", ",,iPhone5-2,IOS00," + L + ",I1,P9,B00015_2,0")},
      {"mall item, no count", [] { stats().mallOpenRecord("I1", "P9", "B00015_2", std::nullopt); },
       DataStatistics::kTempFile, rec("0018", ",,iPhone5-2,IOS00," + L + ",I1,P9,B00015_2,0")},
      {"cold start", [] { stats().reOpenRecord(false); }, DataStatistics::kTempFile,
       rec("0019", ",,iPhone5-2,IOS00," + L + ",0,3.1.5.0")},
      {"active again", [] { stats().reOpenRecord(true); }, DataStatistics::kTempFile,
       rec("0019", ",,iPhone5-2,IOS00," + L + ",1,3.1.5.0")},
      {"reader open failure", [] { stats().swiperOpenFail(true); }, DataStatistics::kTempFile,
       rec("0021", ",,iPhone5-2,320*568,IOS00," + L + ",3.1.5.0,0001,0123456789ABCDEF,1")},
      {"upload failure: no empty field after the phone", [] { stats().uploadFailed("msg"); },
       DataStatistics::kTempFile, rec("9999", ",iPhone5-2,6.1,y,3.1.5.0,1,msg,IOS00,u42")},
      {"registration", [] { (void)stats().registerSuccessRecord("13900000000"); }, DataStatistics::kTempRegFile,
       rec("0014", ",,IOS00,13900000000,iPhone,,y,2,3.1.5.0")},
      {"a per cent sign is stored as it stands", [] { stats().advertisementRecord("50%off%@%d"); },
       DataStatistics::kTempFile, rec("0012", ",," + L + ",50%off%@%d,IOS00")},
  };
  for (const auto& c : cases) {
    // The case writes its record just before the comparison; writing all of them first would leave
    // lastLine with the last case alone.
    c.write();
    EXPECT_EQ(lastLine(c.file), c.expected) << c.name;
  }
  // The recorder's creation wrote the network record first.
  EXPECT_EQ(linesOf(fileText(DataStatistics::kTempFile)).front(), rec("0013", ",,,2,IOS00"));
}

TEST_F(StatisticsRecordTest, AbsentValuesAreWrittenNullAndAbsentArgumentsWriteNothing) {
  // Empty session values count as absent and come out as "(null)". The carrier letter behaves
  // differently: without a SIM its field stays empty, as the 9999 line below shows.
  User::currentUser().setLoginName("");
  User::currentUser().setUserToken("");
  User::currentUser().setUserId("");
  platform::UserDefaults::standard().remove(DataStatistics::kUnitIdKey);
  platform::Device::info().carrier.reset();  // without a SIM the carrier letter is empty
  // Comparing the whole text before and after shows that an absent argument adds not even an empty
  // line.
  const std::string before = fileText(DataStatistics::kTempFile);
  stats().stepRecord(std::nullopt);
  stats().advertisementRecord(std::nullopt);
  EXPECT_EQ(fileText(DataStatistics::kTempFile), before);

  stats().swiperCompletion();
  EXPECT_EQ(lastLine(DataStatistics::kTempFile), rec("0007", ",,(null),(null),IOS00, 3.1.5.0"));
  stats().uploadFailed(std::nullopt);
  EXPECT_EQ(lastLine(DataStatistics::kTempFile), rec("9999", ",iPhone5-2,6.1,,3.1.5.0,1,(null),IOS00,(null)"));
  stats().mallOpenRecord(std::nullopt, std::nullopt);
  EXPECT_EQ(lastLine(DataStatistics::kTempFile), rec("0018", ",,iPhone5-2,IOS00,(null),(null),(null)"));
  // The stored last login name stands in for the session's.
  platform::UserDefaults::standard().set(User::kLoginNameKey, "13700000000");
  stats().swiperFailed();
  EXPECT_EQ(lastLine(DataStatistics::kTempFile), rec("0008", ",,13700000000,(null),IOS00,3.1.5.0"));
}

// Each comma, CR or LF inside a value turns into one blank, so ",\r\n" leaves three and "\r\n"
// two. The inputs contain complete-looking record starts, which must end up inside a field instead
// of on a line of their own.
TEST_F(StatisticsRecordTest, ValuesCannotBreakOrForgeARecord) {
  const size_t before = linesOf(fileText(DataStatistics::kTempFile)).size();
  stats().stepRecord("B00001,2\r\n0011,forged");
  stats().advertisementRecord("AD\n9999,2014-01-01 00:00:00,x");
  stats().uploadFailed("bad,\r\nnews");
  stats().mallOpenRecord("T1\r", "P,9");
  const auto lines = linesOf(fileText(DataStatistics::kTempFile));
  // Four calls must give four lines; a line end that got through would add a fifth. The assertion
  // also protects the indexes used below.
  ASSERT_EQ(lines.size(), before + 4);
  // The step argument is divided at its commas: B00001 is the step, "2\r\n0011" the sub-step with
  // its line end turned into two blanks, and what follows the second comma is left out.
  EXPECT_EQ(lines[before], rec("0011", ",," + std::string(kLogin) + ",B00001,IOS00,2  0011,3.1.5.0"));
  EXPECT_EQ(lines[before + 1], rec("0012", ",," + std::string(kLogin) + ",AD 9999 2014-01-01 00:00:00 x,IOS00"));
  EXPECT_EQ(lines[before + 2], rec("9999", ",iPhone5-2,6.1,y,3.1.5.0,1,bad   news,IOS00,u42"));
  EXPECT_EQ(lines[before + 3], rec("0018", ",,iPhone5-2,IOS00," + std::string(kLogin) + ",T1 ,P 9"));
}

TEST_F(StatisticsRecordTest, CardDataAndKeysNeverReachARecord) {
  // Puts a key into the session, so that the search below would find it if a record took more from
  // the session than the reader id.
  User::currentUser().setPsamPIK(platform::Json{{kReader, "0123456789ABCDEFFEDCBA9876543210"}});
  stats().swipeHardWareRecord("FFFF9876543210E00001");
  // The free texts: a server's message and a number the user typed.
  stats().uploadFailed("card 4111111111111111 refused");
  stats().uploadFailed("track ;4111111111111111=25121010000000000000? refused");
  stats().uploadFailed("%B4111111111111111^DOE/JOHN^2512101000000000? unreadable");
  stats().registerSuccessRecord("4111111111111111");

  // Both files are searched together, because the registered number goes to the registration file
  // and the other records to the Temp file.
  const std::string text = fileText(DataStatistics::kTempFile) + fileText(DataStatistics::kTempRegFile);
  // The list holds parts of the tracks as well, the digits after the separator and the holder's
  // name, since masking the card number alone would leave those readable.
  for (const char* secret : {"4111111111111111", "FFFF9876543210E00001", "0123456789ABCDEFFEDCBA9876543210",
                             "25121010000000000000", "2512101", "DOE/JOHN"}) {
    EXPECT_EQ(text.find(secret), std::string::npos) << secret;
  }
  // Masking keeps the length: the 16 digits become 16 asterisks, and the words around them stay.
  EXPECT_NE(text.find(",1,card **************** refused,IOS00,"), std::string::npos) << text;
  EXPECT_NE(fileText(DataStatistics::kTempRegFile).find(",IOS00,****************,"), std::string::npos);
}

// Ids are written as they are, even one of card length that passes the card check: the server
// counts by them.
TEST_F(StatisticsRecordTest, IdsOfCardLengthAreWrittenAsTheyAre) {
  // In the Luhn sum the leading 5 doubles to 10 and counts as 1; with the second 5 and the final 4
  // that makes 10, a multiple of ten. In a free text such a number would be masked, which is what
  // makes it a useful id here.
  const std::string id = "5500000000000004";   // 16 digits, passes the check
  stats().stepRecord("B00015_2," + id);
  EXPECT_EQ(lastLine(DataStatistics::kTempFile), rec("0011", ",," + std::string(kLogin) + ",B00015_2,IOS00," + id + ",3.1.5.0"));
  stats().advertisementRecord(id);
  EXPECT_EQ(lastLine(DataStatistics::kTempFile), rec("0012", ",," + std::string(kLogin) + "," + id + ",IOS00"));
  // The letter before the digits checks that an id is also left alone when the number is just a
  // part of it.
  stats().mallOpenRecord(id, "P" + id);
  EXPECT_EQ(lastLine(DataStatistics::kTempFile),
            rec("0018", ",,iPhone5-2,IOS00," + std::string(kLogin) + "," + id + ",P" + id));
  stats().mallOpenRecord(id, std::string("S1"), std::string("B00015_5"), std::string("12"));
  EXPECT_EQ(lastLine(DataStatistics::kTempFile),
            rec("0018", ",,iPhone5-2,IOS00," + std::string(kLogin) + "," + id + ",S1,B00015_5,12"));
}

TEST_F(StatisticsRecordTest, AppendsTrimTheFileAndWriteItPrivately) {
  stats().clearFileData("f.txt");
  // The result is "" and not "<missing>", so emptying leaves an existing file behind.
  EXPECT_EQ(fileText("f.txt"), "");
  stats().writeFile("a,1", "f.txt");
  // The format signs show that a record is stored as text and is never expanded as a format.
  stats().writeFile("b,%@%d", "f.txt");
  EXPECT_EQ(fileText("f.txt"), "a,1\nb,%@%d");
  // Blanks and line ends stand on both sides of the one record. The append has to remove them at
  // the start of the file too, not just where the new record goes.
  putFile("f.txt", "  \n a,1\r\n\n\t");
  stats().writeFile("b", "f.txt");
  EXPECT_EQ(fileText("f.txt"), "a,1\nb");
  stats().writeFile("c", "missing.txt");
  // A new file begins with the record itself, as there is nothing before it that a line end would
  // separate.
  EXPECT_EQ(fileText("missing.txt"), "c");
  const auto mode = std::filesystem::status(platform::Sandbox::caches() / "f.txt").permissions();
  // The mask leaves the nine permission bits, and comparing for equality rules out rights for the
  // group and others as well as the execute bit.
  EXPECT_EQ(mode & std::filesystem::perms::all, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(StatisticsRecordTest, HeaderBlock) {
  const std::string L = kLogin;
  // The expected block repeats one time and one device id in all six records. Its order, 0001 to
  // 0005 and then 0009, matters because a file must begin with exactly this text to count as
  // having a header.
  const std::string header = rec("0001", ",,iPhone5-2,320*568,IOS00," + L) + "\n" + rec("0002", ",,6.1,IOS00," + L) +
                             "\n" + rec("0003", ",,y,IOS00," + L) + "\n" + rec("0004", ",,zh-Hans,IOS00," + L) +
                             "\n" + rec("0005", ",,3.1.5.0,IOS00," + L) + "\n" + rec("0009", ",,IOS00," + L) + "\n";
  stats().print("h.txt");
  EXPECT_EQ(fileText("h.txt"), header) << "the header ends with a line end";
  // Records are detected by counting device ids: the header has six, and a seventh means that
  // something stands below it.
  EXPECT_FALSE(stats().isExistsRecordsInFile("h.txt")) << "six device ids: the header alone";
  stats().writeFile("x", "h.txt");
  // The line end after the header is trimmed and then written again before the record, so the
  // header's text comes out unchanged. "x" has no device id and so does not count as a record.
  EXPECT_EQ(fileText("h.txt"), header + "x") << "the next append trims it";
  stats().writeFile(rec("0012", ",,L,AD,IOS00"), "h.txt");
  EXPECT_TRUE(stats().isExistsRecordsInFile("h.txt"));

  // Only a file without the device id gets a new header.
  stats().prePrintIfNeed("h.txt");
  EXPECT_EQ(fileText("h.txt").substr(0, header.size()), header);
  EXPECT_GT(fileText("h.txt").size(), header.size());
  // A text without this device's id is thrown away, not kept below the new header; the comparison
  // with the bare header shows that the old line is gone.
  putFile("h.txt", "0012,other device");
  stats().prePrintIfNeed("h.txt");
  EXPECT_EQ(fileText("h.txt"), header);
}

TEST_F(StatisticsRecordTest, PreparingTheUploadFile) {
  // First time: a new upload file with the header only; the records wait.
  stats().stepRecord("B00001_1");
  const std::string temp = fileText(DataStatistics::kTempFile);
  stats().createFile();
  EXPECT_EQ(linesOf(fileText(DataStatistics::kUploadFile)).size(), 7u);  // six records and the end
  EXPECT_FALSE(stats().isExistsRecords());
  // The run that creates the upload file does not merge, so the waiting records must still be in
  // the Temp file, unchanged.
  EXPECT_EQ(fileText(DataStatistics::kTempFile), temp);

  // Then the three temporary files are merged, in their order, and emptied.
  const std::string header = fileText(DataStatistics::kUploadFile);
  const std::string registration = stats().registerSuccessRecord("13900000000");
  // Written straight into the file, because notificationRecord would also post the record to a
  // server, and this fixture has none.
  putFile(DataStatistics::kTempPushFile, rec("0017", "m1,,IOS00,1"));
  stats().createFile();
  // No line end is added between header and temp, since the header already ends with one; the
  // later pieces are trimmed texts and need theirs. The temp text holds two records, the network
  // record and the step.
  EXPECT_EQ(fileText(DataStatistics::kUploadFile), header + temp + "\n" + registration + "\n" + rec("0017", "m1,,IOS00,1"));
  EXPECT_TRUE(stats().isExistsRecords());
  for (auto name : {DataStatistics::kTempFile, DataStatistics::kTempRegFile, DataStatistics::kTempPushFile}) {
    EXPECT_EQ(fileText(name), "") << name;
  }
}

TEST_F(StatisticsRecordTest, ADamagedHeaderIsRebuiltAndTheRecordsBelowItKept) {
  stats().print(DataStatistics::kUploadFile);
  auto lines = linesOf(fileText(DataStatistics::kUploadFile));
  const std::string header = fileText(DataStatistics::kUploadFile);
  // The header lost its 0003 record; two records were below it.
  std::string damaged;
  // The header splits into seven pieces, the last one empty, so the loop stops at six. Index 2 is
  // the 0003 record.
  for (size_t i = 0; i < 6; ++i) {
    if (i != 2) damaged += lines[i] + "\n";
  }
  // Five header records and these two make seven device ids, as many as a whole header with one
  // record below it. Counting ids would therefore miss the damage; the start of the text has to be
  // compared. The "L" here is a plain letter, not the login name.
  damaged += rec("0012", ",,L,AD1,IOS00") + "\n" + rec("0012", ",,L,AD2,IOS00");
  putFile(DataStatistics::kUploadFile, damaged);
  putFile(DataStatistics::kTempFile, rec("0012", ",,L,AD3,IOS00"));
  stats().createFile();
  // The remains of the old header must vanish instead of staying below the new one as records, and
  // the merged record comes after those that were already there.
  EXPECT_EQ(fileText(DataStatistics::kUploadFile), header + rec("0012", ",,L,AD1,IOS00") + "\n" +
                                                      rec("0012", ",,L,AD2,IOS00") + "\n" +
                                                      rec("0012", ",,L,AD3,IOS00"));
  // The header alone, short of a record.
  damaged.erase(damaged.find("0012,"));
  putFile(DataStatistics::kUploadFile, damaged);
  putFile(DataStatistics::kTempFile, "");
  stats().createFile();
  EXPECT_EQ(fileText(DataStatistics::kUploadFile), header);
  // Records without any header above them (as many device ids as a header has) get one too.
  std::string headless;
  for (int i = 0; i < 7; ++i) headless += rec("0012", ",,L,AD" + std::to_string(i) + ",IOS00") + "\n";
  // The last line end is removed because the file is compared as a whole and no record follows
  // that would need one.
  headless.pop_back();
  putFile(DataStatistics::kUploadFile, headless);
  stats().createFile();
  EXPECT_EQ(fileText(DataStatistics::kUploadFile), header + headless);
  // An empty upload file gets the header before the merge.
  putFile(DataStatistics::kUploadFile, "");
  putFile(DataStatistics::kTempFile, rec("0012", ",,L,AD4,IOS00"));
  stats().createFile();
  EXPECT_EQ(fileText(DataStatistics::kUploadFile), header + rec("0012", ",,L,AD4,IOS00"));
}

// Records of about 100 KB fill a file past its cap in a few dozen appends.
std::string bigAdvert(int n) { return "AD" + std::to_string(n) + "-" + std::string(100000, 'x'); }

// The numbers of the big adverts in the lines, in order, and the 9999 lines.
struct BigAdverts {
  std::vector<int> numbers;
  std::vector<std::string> dropRecords;
};
BigAdverts bigAdvertsIn(const std::vector<std::string>& lines) {
  BigAdverts found;
  for (const auto& line : lines) {
    const size_t at = line.find(",AD");
    // rfind with position 0 tests for a prefix, so a line counts by its code and not by a number
    // found somewhere inside it.
    if (line.rfind("0012,", 0) == 0 && at != std::string::npos) {
      // Skips the three characters ",AD"; atoi then reads up to the "-", so ",AD12-xxx" gives 12.
      found.numbers.push_back(std::atoi(line.c_str() + at + 3));
    } else if (line.rfind("9999,", 0) == 0) {
      found.dropRecords.push_back(line);
    }
  }
  return found;
}

std::string dropRecordMessage(size_t dropped) {
  // Must match the recorder's message byte for byte. The text says that the record store is full
  // and how many of the oldest records were dropped.
  return "统计记录已满，丢弃最早的记录" + std::to_string(dropped) + "条";
}

TEST_F(StatisticsRecordTest, AFullFileDropsItsOldestRecordsAndCountsThem) {
  // The cap of 4194304 bytes divided by 100000 gives 41, so 46 adverts are written. A line is
  // somewhat longer than 100000 bytes, and the cap is passed at the 42nd. The drop goes back to at
  // most 3145728 bytes, and the four adverts left do not reach the cap again, which is why a
  // single 9999 record is expected.
  const int count = static_cast<int>(DataStatistics::kFileCapBytes / 100000) + 5;
  for (int n = 0; n < count; ++n) stats().advertisementRecord(bigAdvert(n));

  const std::string text = fileText(DataStatistics::kTempFile);
  EXPECT_LE(text.size(), DataStatistics::kFileCapBytes);
  const auto lines = linesOf(text);
  const BigAdverts found = bigAdvertsIn(lines);
  ASSERT_FALSE(found.numbers.empty());
  EXPECT_EQ(found.numbers.back(), count - 1) << "the newest record stays";
  for (size_t i = 1; i < found.numbers.size(); ++i) {
    // Numbers without a gap show that records were taken from the front alone and none was lost in
    // between.
    EXPECT_EQ(found.numbers[i], found.numbers[i - 1] + 1) << "only the oldest go";
  }
  // The network record and the adverts before the first one kept were dropped, and counted.
  const size_t dropped = 1 + static_cast<size_t>(found.numbers.front());
  ASSERT_EQ(found.dropRecords.size(), 1u);
  // This 9999 record ends with "(null)" where the one from uploadFailed carries the user id.
  EXPECT_EQ(found.dropRecords[0], rec("9999", ",iPhone5-2,6.1,y,3.1.5.0,1," + dropRecordMessage(dropped) + ",IOS00,(null)"));
  EXPECT_NE(text.find(rec("0012", ",," + std::string(kLogin) + "," + bigAdvert(count - 1) + ",IOS00")), std::string::npos);
}

TEST_F(StatisticsRecordTest, AFullUploadFileKeepsItsHeader) {
  // Creates the upload file with its header first, because a run that finds no upload file does
  // not merge.
  stats().createFile();
  const std::string header = fileText(DataStatistics::kUploadFile);
  // Two merges of records that each fit in a temporary file overfill the upload file.
  const int perMerge = static_cast<int>(DataStatistics::kFileKeepBytes / 100000);
  int n = 0;
  for (int merge = 0; merge < 2; ++merge) {
    // The numbering continues over both merges, from 0 to 61, so the order of the records can be
    // checked across them.
    for (int i = 0; i < perMerge; ++i) stats().advertisementRecord(bigAdvert(n++));
    stats().createFile();
  }
  const std::string text = fileText(DataStatistics::kUploadFile);
  EXPECT_LE(text.size(), DataStatistics::kFileCapBytes);
  EXPECT_EQ(text.substr(0, header.size()), header);
  const auto lines = linesOf(text);
  const BigAdverts found = bigAdvertsIn(lines);
  ASSERT_FALSE(found.numbers.empty());
  ASSERT_EQ(found.dropRecords.size(), 1u);
  EXPECT_EQ(lines.back(), found.dropRecords[0]) << "the count follows the records of the merge";
  EXPECT_EQ(found.numbers.back(), n - 1);
  // The count covers the network record and the dropped adverts. The six header records are kept
  // and must not be part of it.
  EXPECT_NE(found.dropRecords[0].find("," + dropRecordMessage(1 + static_cast<size_t>(found.numbers.front())) + ","),
            std::string::npos)
      << found.dropRecords[0];
}

// The process ended inside an append: the next run drops the cut-off record before anything
// reads the file, and its records follow the last whole one.
TEST_F(StatisticsRecordTest, ARecordCutOffByTheEndOfARunIsDroppedAtTheNextStart) {
  stats().advertisementRecord("AD1");
  const std::string whole = fileText(DataStatistics::kTempFile);
  // Rebuilds what an interrupted append leaves behind: a marker with the file's length before the
  // append and the file's name, and then a file longer than that length.
  ASSERT_TRUE(platform::fs::writeAtomic(platform::Sandbox::caches() / std::string(RecordFiles::kAppendMarker),
                                        std::to_string(whole.size()) + " " + std::string(DataStatistics::kTempFile)));
  ASSERT_TRUE(platform::fs::append(platform::Sandbox::caches() / std::string(DataStatistics::kTempFile),
                                   "\n0012,2014-05-06 10:1"));
  // Stands for the end of the process and a new start; the files stay, while the recorder has to
  // be made again by the call below.
  platform::testing::restart();
  stats();
  settle();  // the network record of the recorder's creation comes first
  stats().advertisementRecord("AD2");
  const auto lines = linesOf(fileText(DataStatistics::kTempFile));
  ASSERT_GE(lines.size(), 2u);
  // The text up to the old length is untouched, and the line end right after it belongs to the
  // next whole record, not to the cut one.
  EXPECT_EQ(fileText(DataStatistics::kTempFile).substr(0, whole.size() + 1), whole + "\n");
  // The whole records in this file all contain the channel, while the fragment broke off inside
  // its time, so its absence gives a cut record away.
  for (const auto& line : lines) EXPECT_NE(line.find(",IOS00"), std::string::npos) << "a cut record: " << line;
  EXPECT_NE(lines.back().find(",AD2,"), std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// Upload and immediate posts against the statistics stand-in

class StatisticsUploadTest : public StatisticsRecordTest {
 protected:
  void SetUp() override {
    StatisticsRecordTest::SetUp();
    services = std::make_shared<testing::AppWindowServices>();
    AppServices::install(services);
    // Uploads start only while the main API host counts as reachable, so without this the tests
    // would send nothing.
    NVXConfig::sharedConfig().setIsNetValid(true);
    startServer(true);
  }
  void TearDown() override {
    // SetUp can stop before a server exists, so the pointer is checked.
    if (server) server->stop();
    AppServices::install(nullptr);
  }

  // Also called in the middle of a test. It replaces the running server by a new one whose lists
  // of uploads and posts start empty, while the recorder and its files stay as they are.
  void startServer(bool https) {
    if (server) server->stop();
    auto settings = standin::StatisticsStandin::Settings::fromProjectFiles();
    ASSERT_TRUE(settings.isOk()) << settings.error();
    if (https) {
      // A new file name for each set: the HTTP client may keep a CA file it has read.
      auto certs = standin::TestCertificates::create(platform::Sandbox::tmp() / "tls",
                                                     "statistics-" + std::to_string(++certificateSets));
      ASSERT_TRUE(certs.isOk()) << certs.error();
      // The server's certificate comes from an authority made for the test, so the client has to
      // be given that authority before it connects.
      ServerConfig::current().setCaFile(certs.value().caCertFile.string());
      settings->tls = certs.value();
    }
    server = std::make_unique<standin::StatisticsStandin>(settings.value());
    ASSERT_TRUE(server->start().isOk());
    // The recorder finds the server through this setting, so it is set again for each new server,
    // after the start.
    StatisticsServerConfig::current().setStatisticsBase(server->statisticsBaseAddress());
  }

  static bool await(const std::function<bool()>& pred) {
    // The guard limits the wait: a condition that never comes true makes this return false instead
    // of blocking the test run.
    return platform::RunLoop::main().drainIoUntil(pred, platform::testing::kHangGuard);
  }
  // Runs an upload to its end; true when it reached the server.
  bool upload() {
    // The number of uploads received tells whether one arrived. Arriving is not the same as being
    // accepted: a refused upload also returns true here.
    const size_t before = server->uploads().size();
    stats().uploadFile();
    settle();
    // After settle() an upload that is not under way was either never started or is already over;
    // the count tells which.
    if (!stats().isUploading()) return server->uploads().size() > before;
    EXPECT_TRUE(await([] { return !stats().isUploading(); }));
    return server->uploads().size() > before;
  }
  // The first upload after installation only writes the header.
  void install() {
    // The recorder finds no upload file yet, so it writes the header and sends nothing. The
    // records written so far stay in the Temp file for the next upload.
    ASSERT_FALSE(upload());
    ASSERT_EQ(linesOf(fileText(DataStatistics::kUploadFile)).size(), 7u);
  }

  std::shared_ptr<testing::AppWindowServices> services;
  std::unique_ptr<standin::StatisticsStandin> server;
  int certificateSets = 0;
};

TEST_F(StatisticsUploadTest, TheFirstUploadOnlyWritesTheHeaderAndTheNextSendsTheRecords) {
  stats().stepRecord("B00001_1");
  const std::string temp = fileText(DataStatistics::kTempFile);
  install();
  EXPECT_EQ(server->uploads().size(), 0u);
  EXPECT_EQ(fileText(DataStatistics::kTempFile), temp);

  const std::string header = fileText(DataStatistics::kUploadFile);
  ASSERT_TRUE(upload());
  const auto sent = server->uploads().back();
  // The server receives the text of the upload file unchanged, header first, then the network
  // record and the step.
  EXPECT_EQ(sent.logdata, header + temp);
  EXPECT_EQ(sent.retCode, "0000");
  EXPECT_TRUE(sent.identityOk);
  EXPECT_TRUE(sent.https);
  EXPECT_EQ(sent.imei, id);
  EXPECT_EQ(sent.ver, "28");
  EXPECT_EQ(sent.userToken, kToken) << "over HTTPS the token goes with the upload";
  const auto request = server->http().lastRequest();
  ASSERT_TRUE(request);
  EXPECT_EQ(request->path, "/mobilestatics/iphone/uploadCsvFile.json");
  // The token, uid and version code travel in the query, while the records are in the form body.
  EXPECT_EQ(request->query, std::string("userToken=") + kToken + "&uid=" + BaseService::uid() +
                                "&vercode=" + BaseService::vercode());
  EXPECT_EQ(request->method, "POST");
  EXPECT_FALSE(request->formValue("mac")) << "the request hook leaves the upload alone";
  EXPECT_FALSE(request->formValue("custlev"));

  // Success empties the upload file; the next upload starts with a new header.
  EXPECT_EQ(fileText(DataStatistics::kUploadFile), "");
  EXPECT_FALSE(stats().isUploading());
  stats().advertisementRecord("AD1");
  ASSERT_TRUE(upload());
  // The accepted records are not sent a second time: below the new header stands just the advert
  // written since.
  EXPECT_EQ(server->uploads().back().logdata, header + rec("0012", ",," + std::string(kLogin) + ",AD1,IOS00"));
}

TEST_F(StatisticsUploadTest, NothingIsSentWithoutNetworkWhilePausedOrWithoutRecords) {
  install();
  // No test record is needed here, since the recorder's creation has already written one.
  ASSERT_TRUE(upload());  // the network record
  // The previous success emptied the file, so this run writes a fresh header, finds no record
  // below it and stops before sending.
  EXPECT_FALSE(upload()) << "the new header alone is not sent";
  EXPECT_EQ(linesOf(fileText(DataStatistics::kUploadFile)).size(), 7u);

  stats().stepRecord("B00001_1");
  NVXConfig::sharedConfig().setIsNetValid(false);
  EXPECT_FALSE(upload());
  NVXConfig::sharedConfig().setIsNetValid(true);
  stats().setIsPauseUpload(true);
  EXPECT_FALSE(upload());
  // Both refusals come before the merge, so the record is still in the Temp file and not in the
  // upload file.
  EXPECT_NE(fileText(DataStatistics::kTempFile), "") << "the records wait";
  stats().setIsPauseUpload(false);
  EXPECT_TRUE(upload());
  EXPECT_EQ(fileText(DataStatistics::kTempFile), "");
}

TEST_F(StatisticsUploadTest, FailuresKeepTheRecordsAndWrite9999) {
  install();
  stats().stepRecord("B00001_1");
  // A well-formed refusal: the server answers with a code and a message, and the message becomes
  // part of the 9999 record.
  server->script("uploadCsvFile", standin::StatisticsStandin::Scripted::error("3001", "服务器忙"));
  ASSERT_TRUE(upload());
  const std::string kept = fileText(DataStatistics::kUploadFile);
  EXPECT_NE(kept.find("B00001_1"), std::string::npos);
  // The failure's own record goes to the Temp file, so the upload file keeps the text that was
  // sent and the failure is reported with the next upload.
  EXPECT_EQ(lastLine(DataStatistics::kTempFile), rec("9999", ",iPhone5-2,6.1,y,3.1.5.0,1,服务器忙,IOS00,u42"));

  // A reply that is not the envelope: nothing written, the records stay.
  server->script("uploadCsvFile", standin::StatisticsStandin::Scripted::rawBody("<html>busy</html>"));
  ASSERT_TRUE(upload());
  EXPECT_EQ(fileText(DataStatistics::kTempFile), "");  // merged into the upload file, which stays
  const std::string kept2 = fileText(DataStatistics::kUploadFile);
  // The old text is still the beginning of the file, followed by the 9999 record of the first
  // failure, which was merged before sending.
  EXPECT_EQ(kept2.substr(0, kept.size()), kept);

  // No reply at all.
  server->stop();
  // Called directly and not through upload(), whose result depends on a server that receives
  // something.
  stats().uploadFile();
  settle();
  EXPECT_TRUE(await([] { return !stats().isUploading(); }));
  EXPECT_EQ(lastLine(DataStatistics::kTempFile).substr(0, 4), "9999");
  EXPECT_NE(lastLine(DataStatistics::kTempFile).find(",1,客户端未联网或客户端网络较差,IOS00,"), std::string::npos);

  // Once the server accepts the file, every record has reached it exactly once.
  startServer(true);
  ASSERT_TRUE(upload());
  const std::string all = server->uploads().back().logdata;
  // One accepted file now carries the step and the messages of both recorded failures, because
  // each failed round left its text in place for the next merge to add to.
  EXPECT_NE(all.find("B00001_1"), std::string::npos);
  EXPECT_NE(all.find("服务器忙"), std::string::npos);
  EXPECT_NE(all.find("客户端未联网或客户端网络较差"), std::string::npos);
  EXPECT_EQ(fileText(DataStatistics::kUploadFile), "");
}

TEST_F(StatisticsUploadTest, RecordsWrittenDuringAnUploadAreNotLost) {
  install();
  stats().advertisementRecord("AD1");
  // The server takes the request but holds back its reply, which keeps the upload under way for as
  // long as the test needs.
  server->holdUploads();
  stats().uploadFile();
  ASSERT_TRUE(await([&] { return server->uploads().size() == 1; }));
  EXPECT_TRUE(stats().isUploading());

  // Later uploads do not touch the file being sent.
  const std::string inFlight = fileText(DataStatistics::kUploadFile);
  stats().advertisementRecord("AD2");
  (void)stats().registerSuccessRecord("13900000000");
  // An upload, the preparation of the file and the merge each have to leave the upload file alone
  // now. A success empties that file, so a record merged into it at this point would be deleted
  // without having been sent.
  stats().uploadFile();
  settle();
  stats().createFile();
  stats().dataIntegration();
  EXPECT_EQ(fileText(DataStatistics::kUploadFile), inFlight);

  server->release();
  ASSERT_TRUE(await([] { return !stats().isUploading(); }));
  EXPECT_EQ(fileText(DataStatistics::kUploadFile), "");
  EXPECT_NE(fileText(DataStatistics::kTempFile).find(",AD2,"), std::string::npos);
  EXPECT_NE(fileText(DataStatistics::kTempRegFile).find("0014,"), std::string::npos);

  ASSERT_TRUE(upload());
  std::map<std::string, int> seen;
  // Counts equal lines over all accepted uploads, so that a lost record shows as 0 and one sent
  // twice as 2.
  for (const auto& line : server->acceptedRecords()) ++seen[line];
  EXPECT_EQ(seen[rec("0012", ",," + std::string(kLogin) + ",AD1,IOS00")], 1);
  EXPECT_EQ(seen[rec("0012", ",," + std::string(kLogin) + ",AD2,IOS00")], 1);
  size_t registrations = 0;
  // Adds up the counts and not the distinct lines; otherwise a registration sent twice would still
  // count as one.
  for (const auto& [line, count] : seen) registrations += line.rfind("0014,", 0) == 0 ? count : 0;
  EXPECT_EQ(registrations, 1u);
}

TEST_F(StatisticsUploadTest, CancellingAnUploadClearsTheFlagAndKeepsTheRecords) {
  install();
  stats().advertisementRecord("AD1");
  server->holdUploads();
  stats().uploadFile();
  ASSERT_TRUE(await([&] { return server->uploads().size() == 1; }));
  ASSERT_TRUE(stats().isUploading());
  stats().cancelUploadFile();
  // The flag is cleared by the cancel itself, while the server is still holding its reply.
  EXPECT_FALSE(stats().isUploading());
  server->release();
  // Gives a late reply the chance to arrive. It would belong to a request that is no longer
  // current and must neither empty the upload file nor write a failure.
  ASSERT_TRUE(platform::testing::settleIo());
  EXPECT_EQ(fileText(DataStatistics::kTempFile).find("9999"), std::string::npos) << "a cancel is no failure";
  EXPECT_NE(fileText(DataStatistics::kUploadFile).find(",AD1,"), std::string::npos);

  stats().cancelUploadFile();  // nothing under way: nothing happens
  // Shows that a cancel does not block later uploads, and that the kept record goes out with the
  // next one.
  ASSERT_TRUE(upload());
  EXPECT_NE(server->uploads().back().logdata.find(",AD1,"), std::string::npos);
  EXPECT_EQ(fileText(DataStatistics::kUploadFile), "");
}

TEST_F(StatisticsUploadTest, TheUserTokenNeverGoesOverPlainHttp) {
  EXPECT_EQ(std::string(StatisticsServerConfig::kDefaultStatisticsApi).rfind("https://", 0), 0u);
  EXPECT_EQ(std::string(StatisticsServerConfig::kDefaultProbeApi).rfind("https://", 0), 0u);
  startServer(false);
  install();
  stats().advertisementRecord("AD1");
  ASSERT_TRUE(upload());
  EXPECT_FALSE(server->uploads().back().https);
  // Over plain HTTP the field is still sent, with the text "(null)" in place of the token, and the
  // server accepts the upload.
  EXPECT_EQ(server->uploads().back().userToken, "(null)");
  EXPECT_EQ(server->uploads().back().retCode, "0000");

  // Without a logged-in user the token is "(null)" over HTTPS too.
  startServer(true);
  User::currentUser().setUserToken("");
  stats().advertisementRecord("AD2");
  ASSERT_TRUE(upload());
  EXPECT_EQ(server->uploads().back().userToken, "(null)");
}

TEST_F(StatisticsUploadTest, ActivationIsPostedAtOnce) {
  stats().clientActive();
  // Waits for the user default and not for the server's list, because the default is set only
  // after the reply has been handled.
  ASSERT_TRUE(await([] { return platform::UserDefaults::standard().string(DataStatistics::kInstalledKey).has_value(); }));
  EXPECT_EQ(platform::UserDefaults::standard().string(DataStatistics::kInstalledKey), "1");
  ASSERT_EQ(server->infos().size(), 1u);
  EXPECT_EQ(server->infos()[0].infoStr, rec("0010", ",,IOS00," + std::string(kLogin) + ",3.1.5.0"));
  EXPECT_EQ(server->infos()[0].imei, id);
  EXPECT_TRUE(server->infos()[0].identityOk);
  // An accepted activation must not be stored as well, or the next upload would count it again.
  EXPECT_EQ(fileText(DataStatistics::kTempFile).find("0010,"), std::string::npos);

  // Refused: the record waits in the Temp file, and the client is not marked installed.
  platform::UserDefaults::standard().remove(DataStatistics::kInstalledKey);
  server->script("insertStaticesInfo", standin::StatisticsStandin::Scripted::error("3001", "忙"));
  stats().clientActive();
  ASSERT_TRUE(await([] { return lastLine(DataStatistics::kTempFile).rfind("0010,", 0) == 0; }));
  EXPECT_EQ(lastLine(DataStatistics::kTempFile), rec("0010", ",,IOS00," + std::string(kLogin) + ",3.1.5.0"));
  EXPECT_FALSE(platform::UserDefaults::standard().contains(DataStatistics::kInstalledKey));
}

TEST_F(StatisticsUploadTest, PushRecordsArePostedAndOnlyDeliveredOnesLeaveThePushFile) {
  server->script("insertStaticesInfo", standin::StatisticsStandin::Scripted::error("3001", "忙"));
  stats().notificationRecord(true, "m1");
  ASSERT_TRUE(await([&] { return server->infos().size() == 1; }));
  // The server having the post does not mean that the client has handled the refusal. Without this
  // step the file could be read too early and the check would pass for the wrong reason.
  ASSERT_TRUE(platform::testing::settleIo());
  EXPECT_EQ(fileText(DataStatistics::kTempPushFile), rec("0017", "m1,,IOS00,1"));

  server->clearScript("insertStaticesInfo");
  stats().notificationRecord(false, "m2");
  // notificationRecord writes the record before it posts, so m2 disappearing from the file shows
  // that the success was handled.
  ASSERT_TRUE(await([] { return fileText(DataStatistics::kTempPushFile).find("m2") == std::string::npos; }));
  // The last field is 0 for an unknown message and 1 for a known one.
  EXPECT_EQ(server->infos().back().infoStr, rec("0017", "m2,,IOS00,0"));
  EXPECT_EQ(fileText(DataStatistics::kTempPushFile), rec("0017", "m1,,IOS00,1")) << "m1 waits for the upload";
}

TEST_F(StatisticsUploadTest, APushIdOfCardLengthIsPostedAsItIs) {
  // The number is the one from the id test above; here it takes the way of a direct post, where it
  // must not be masked either.
  stats().notificationRecord(true, "5500000000000004");
  ASSERT_TRUE(await([&] { return server->infos().size() == 1; }));
  EXPECT_EQ(server->infos()[0].infoStr, rec("0017", "5500000000000004,,IOS00,1"));
}

TEST_F(StatisticsUploadTest, RegistrationRecordIsReturnedAndClearedByTheCaller) {
  // The recorder stores the record and returns the same text but does not post it. The caller
  // empties the file once it has delivered the record; otherwise the next merge takes it along.
  const std::string record = stats().registerSuccessRecord("13900000000");
  EXPECT_EQ(record, rec("0014", ",,IOS00,13900000000,iPhone,,y,2,3.1.5.0"));
  EXPECT_EQ(fileText(DataStatistics::kTempRegFile), record);
  stats().clearRegisterFileData();
  EXPECT_EQ(fileText(DataStatistics::kTempRegFile), "");
}

// ---------------------------------------------------------------------------------------------
// Probe

TEST_F(StatisticsRecordTest, ProbeProfile) {
  EXPECT_EQ(ClientSettings::current().probeKey(), standin::ProbeStandin::kProbeKey);
  struct Case {
    const char* name;
    std::function<void()> arrange;
    platform::Json expected;  // the keys that differ from the first case
  };
  // Some values are composed or shortened: mobmodel joins machine name, carrier letter and
  // resolution with commas, and lang is "zh" for the language "zh-Hans".
  const platform::Json base = {{"ver", "28"},         {"logged", "true"},
                               {"os", "ios"},         {"sysver", "6.1"},
                               {"channel", "IOS00"},  {"qtype", "0001"},
                               {"psam", kReader},     {"mobmodel", "iPhone5-2,y,320*568"},
                               {"lang", "zh"},        {"net", "wifi"},
                               {"mobile", kLogin},    {"busid", "M50010_1"},
                               {"imei", id}};
  // The cases build on each other. No case undoes what it arranged, so each lists just the keys
  // that change from the case before. The last one sets the reader model again but clears the
  // reader id, and both fields stay empty: qtype and psam are filled only when both are known.
  const std::vector<Case> cases = {
      {"logged in, reader, Wi-Fi", [] {}, {}},
      {"mobile data, English", [] {
         platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWWAN);
         platform::UserDefaults::standard().set("AppleLanguages", platform::Json::array({"en"}));
       },
       {{"net", "wap"}, {"lang", "en"}}},
      {"no network, no language", [] {
         platform::Reachability::setNetworkStatus(platform::NetworkStatus::NotReachable);
         platform::UserDefaults::standard().remove("AppleLanguages");
         platform::Device::info().languages.clear();
       },
       {{"net", ""}, {"lang", "zh"}}},
      {"no reader model: no reader either", [] { platform::UserDefaults::standard().remove(DataStatistics::kUnitIdKey); },
       {{"qtype", ""}, {"psam", ""}}},
      {"logged out, no SIM", [] {
         platform::UserDefaults::standard().set(DataStatistics::kUnitIdKey, "0001");
         User::currentUser().setPsamId("");
         User::currentUser().setUserToken("");
         platform::Device::info().carrier.reset();
       },
       {{"qtype", ""}, {"psam", ""}, {"logged", "false"}, {"mobmodel", "iPhone5-2,,320*568"}}},
  };
  platform::Json expected = base;
  for (const auto& c : cases) {
    c.arrange();
    // The changes are laid over the expectation of the previous case, in step with the device
    // state, which is not reset either.
    for (auto it = c.expected.begin(); it != c.expected.end(); ++it) expected[it.key()] = it.value();
    auto profile = platform::json::parse(DataStatistics::probeProfileJson("M50010_1"));
    ASSERT_TRUE(profile) << c.name;
    EXPECT_EQ(*profile, expected) << c.name;
    // Escaped Base64 of the Triple-DES text, deciphered here with OpenSSL.
    const std::string text = DataStatistics::probeText("M50010_1");
    // These three characters occur in Base64 but have a meaning of their own in an address, so
    // they must have been escaped.
    EXPECT_EQ(text.find_first_of("+/="), std::string::npos) << text;
    auto base64 = text::originalURLString(text);
    ASSERT_TRUE(base64);
    // Undoing the escaping and the encryption must give the profile text exactly, character for
    // character, and not merely equal JSON.
    EXPECT_EQ(standin::ProbeStandin::decrypt(*base64, standin::ProbeStandin::kProbeKey),
              DataStatistics::probeProfileJson("M50010_1"));
  }
}

TEST_F(StatisticsUploadTest, ProbeReachesTheProbeServer) {
  auto certs = standin::TestCertificates::create(platform::Sandbox::tmp() / "tls-probe", "probe");
  ASSERT_TRUE(certs.isOk());
  // Replaces the authority that the fixture set for the statistics server; that server is not
  // contacted in this test.
  ServerConfig::current().setCaFile(certs.value().caCertFile.string());
  standin::ProbeStandin probeServer(standin::ProbeStandin::Settings{std::string(standin::ProbeStandin::kProbeKey),
                                                                    certs.value()});
  ASSERT_TRUE(probeServer.start().isOk());
  StatisticsServerConfig::current().setProbeBase(probeServer.probeAddress());
  DataStatistics::probe("M50010_1");
  // probe returns no result, so the arrival at the server is the sign that it was sent.
  ASSERT_TRUE(await([&] { return probeServer.probes().size() == 1; }));
  const auto probe = probeServer.probes().front();
  EXPECT_TRUE(probe.https);
  ASSERT_TRUE(probe.profile) << probe.error;
  EXPECT_EQ((*probe.profile)["busid"], "M50010_1");
  EXPECT_EQ((*probe.profile)["imei"], id);
  EXPECT_EQ((*probe.profile)["mobile"], kLogin);
  // The profile has 13 keys, as many as the base object of the test above; a key added or lost on
  // the way would show here.
  EXPECT_EQ(probe.profile->size(), 13u);
  probeServer.stop();
}

}  // namespace
}  // namespace nvx
