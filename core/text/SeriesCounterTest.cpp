#include "core/text/SeriesCounter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <set>

#include "core/text/StringsTool.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/testing/FullDisk.h"
#include "platform/testing/Testing.h"

namespace nvx {
namespace {

using platform::Path;

std::string bytesOf(const Path& path) { return platform::fs::read(path).value_or(""); }

// Numbers a serial text back, for "never one issued before" (the tests stay far from the wrap).
int serialValue(const std::optional<std::string>& serial) { return serial ? std::stoi(*serial) : -1; }

TEST(SeriesCounterTest, AnUpgradeContinuesFromTheDefaultsAndTheirWrap) {
  struct Case {
    const char* name;
    std::optional<int64_t> stored;  // the last serial in the defaults of an earlier version
    std::vector<std::string> next;
  };
  const Case cases[] = {
      {"fresh install", std::nullopt, {"000001", "000002"}},
      {"mid-run", 5503, {"005504", "005505"}},
      {"before the wrap", 999998, {"999999", "000000", "000001"}},
      {"out of range", 5000000, {"000000"}},
      {"negative", -4, {"000000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::Process::current().reset(platform::ResetKind::Fresh);
    if (c.stored) {
      platform::UserDefaults::standard().set("series", *c.stored);
      platform::UserDefaults::standard().synchronize();
      platform::testing::restart();
    }
    for (const auto& expected : c.next) EXPECT_EQ(StringsTool::getSeries(), expected);
    // Moved once: a defaults' value behind the file's never brings a serial back.
    const int last = std::stoi(c.next.back());
    platform::UserDefaults::standard().set("series", (last + 999999) % 1000000);
    platform::UserDefaults::standard().synchronize();
    platform::testing::restart();
    char expected[8];
    std::snprintf(expected, sizeof expected, "%06d", (last + 1) % 1000000);
    EXPECT_EQ(StringsTool::getSeries(), std::string(expected));
  }
}

TEST(SeriesCounterTest, ATruncatedFileAtAnyOffsetNeverBringsBackAnIssuedSerial) {
  platform::UserDefaults::standard().set("series", 5503);
  std::set<int> issued;
  int last = serialValue(StringsTool::getSeries());
  ASSERT_EQ(last, 5504);
  issued.insert(last);
  for (const Path& damaged : {SeriesCounter::file(), SeriesCounter::copyFile()}) {
    const size_t length = bytesOf(damaged).size();
    ASSERT_GT(length, 0u);
    for (size_t offset = 0; offset < length; ++offset) {
      SCOPED_TRACE(damaged.filename().string() + " cut at " + std::to_string(offset));
      const std::string good = bytesOf(damaged);
      ASSERT_TRUE(platform::fs::writeAtomic(damaged, good.substr(0, offset)));
      if (offset % 7 == 0) platform::testing::restart();
      const int next = serialValue(StringsTool::getSeries());
      EXPECT_EQ(next, last + 1);
      EXPECT_FALSE(issued.count(next));
      issued.insert(next);
      last = next;
    }
  }
}

TEST(SeriesCounterTest, ADamagedOrLaggingFileIsRecoveredFromTheOther) {
  ASSERT_EQ(StringsTool::getSeries(), "000001");
  const std::string one = bytesOf(SeriesCounter::file());
  ASSERT_EQ(StringsTool::getSeries(), "000002");

  // A run that died between the two writes: the copy is one behind, the file wins.
  ASSERT_TRUE(platform::fs::writeAtomic(SeriesCounter::copyFile(), one));
  EXPECT_EQ(StringsTool::getSeries(), "000003");
  // ... and the other way round.
  ASSERT_TRUE(platform::fs::writeAtomic(SeriesCounter::file(), one));
  EXPECT_EQ(StringsTool::getSeries(), "000004");

  // A changed digit, a changed check, a foreign text, a removed file: the other one holds.
  const std::string good = bytesOf(SeriesCounter::file());
  std::string digit = good, check = good;
  digit[0] = '9';
  check[good.size() - 2] = check[good.size() - 2] == '0' ? '1' : '0';
  int expected = 5;
  for (const std::string& bad : {digit, check, std::string("4 bogus\n"), std::string("\n")}) {
    ASSERT_TRUE(platform::fs::writeAtomic(SeriesCounter::file(), bad));
    EXPECT_EQ(serialValue(StringsTool::getSeries()), expected++) << bad;
  }
  std::filesystem::remove(SeriesCounter::copyFile());
  EXPECT_EQ(serialValue(StringsTool::getSeries()), expected++);
  EXPECT_FALSE(SeriesCounter::isLost());
}

TEST(SeriesCounterTest, BothFilesLostContinueFromTheDefaultsAndNoCopyMeansARandomRestart) {
  platform::UserDefaults::standard().set("series", 5503);
  ASSERT_EQ(StringsTool::getSeries(), "005504");

  struct Case {
    const char* name;
    std::optional<std::string> file, copy;  // nothing: removed
  };
  const Case cases[] = {
      {"both cut short", std::string("5504 "), std::string("55")},
      {"both empty", std::string(), std::string()},
      {"both removed", std::nullopt, std::nullopt},
      {"one removed, one cut short", std::nullopt, std::string("5504 e")},
  };
  auto damageFiles = [](const Case& c) {
    for (auto [path, bytes] : {std::pair{SeriesCounter::file(), c.file}, std::pair{SeriesCounter::copyFile(), c.copy}}) {
      if (bytes) {
        ASSERT_TRUE(platform::fs::writeAtomic(path, *bytes));
      } else {
        std::filesystem::remove(path);
      }
    }
  };
  int last = 5504;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The defaults' serial carries on.
    damageFiles(c);
    platform::testing::restart();
    EXPECT_FALSE(SeriesCounter::isLost());
    EXPECT_EQ(serialValue(StringsTool::getSeries()), ++last);

    // With the defaults lost as well, no serial until a terminal sign-in...
    damageFiles(c);
    ASSERT_TRUE(platform::fs::writeAtomic(platform::UserDefaults::file(), "{\"ser"));
    platform::testing::restart();
    EXPECT_TRUE(SeriesCounter::isLost());
    EXPECT_FALSE(StringsTool::getSeries());
    // ... after which the run resumes anywhere but at its start.
    SeriesCounter::terminalSignedIn();
    EXPECT_FALSE(SeriesCounter::isLost());
    last = serialValue(StringsTool::getSeries());
    EXPECT_GT(last, 1);
    // A readable counter is left alone by later sign-ins.
    SeriesCounter::terminalSignedIn();
    EXPECT_EQ(serialValue(StringsTool::getSeries()), ++last);
  }
}

// A full disk and a lost counter both issue no serial, for different reasons: a full disk keeps
// the counter readable and a sign-in mends nothing (the user must free space), a lost one waits
// for the sign-in. After the full disk the serials carry on past every one issued.
TEST(SeriesCounterTest, AFullDiskIsToldApartFromALostCounter) {
  ASSERT_EQ(StringsTool::getSeries(), "000001");
  ASSERT_EQ(StringsTool::getSeries(), "000002");
  {
    platform::testing::FullDisk disk;
    ASSERT_TRUE(disk);
    for (int attempt = 0; attempt < 2; ++attempt) {
      const SeriesCounter::Taken taken = SeriesCounter::take();
      EXPECT_FALSE(taken);
      EXPECT_EQ(taken.failure, SeriesCounter::Failure::NotWritten);
      EXPECT_FALSE(SeriesCounter::isLost()) << "the counter still reads";
    }
    SeriesCounter::terminalSignedIn();
    EXPECT_EQ(SeriesCounter::take().failure, SeriesCounter::Failure::NotWritten) << "a sign-in mends nothing";
  }
  EXPECT_GT(serialValue(StringsTool::getSeries()), 2);

  // Every copy unreadable: lost, whether or not the disk is full.
  ASSERT_TRUE(platform::fs::writeAtomic(SeriesCounter::file(), "x"));
  ASSERT_TRUE(platform::fs::writeAtomic(SeriesCounter::copyFile(), "x"));
  ASSERT_TRUE(platform::fs::writeAtomic(platform::UserDefaults::file(), "{"));
  platform::testing::restart();
  EXPECT_EQ(SeriesCounter::take().failure, SeriesCounter::Failure::Lost);
  platform::testing::FullDisk disk;
  ASSERT_TRUE(disk);
  EXPECT_EQ(SeriesCounter::take().failure, SeriesCounter::Failure::Lost);
}

// Fifty runs, each ending with one, two or all three copies of the counter damaged at random
// offsets (cut short or with a byte changed), then a restart and a terminal sign-in: no serial
// comes twice unless all three were lost, and even then none at the start of the range.
TEST(SeriesCounterTest, RandomDamageNeverIssuesASerialTwiceWhileOneCopyReads) {
  std::mt19937 random(20261212);
  std::set<int> issued;
  const Path copies[] = {SeriesCounter::file(), SeriesCounter::copyFile(), platform::UserDefaults::file()};
  int allLost = 0;
  for (int run = 0; run < 50; ++run) {
    for (int i = 0; i < 3; ++i) {
      const int serial = serialValue(StringsTool::getSeries());
      ASSERT_GE(serial, 0) << "run " << run;
      EXPECT_TRUE(issued.insert(serial).second) << "serial " << serial << " issued twice, run " << run;
    }
    // Which copies this run damages: any non-empty set of the three.
    const unsigned which = std::uniform_int_distribution<unsigned>(1, 7)(random);
    for (unsigned k = 0; k < 3; ++k) {
      if (!(which & (1u << k))) continue;
      std::string bytes = bytesOf(copies[k]);
      ASSERT_FALSE(bytes.empty());
      const size_t offset = std::uniform_int_distribution<size_t>(0, bytes.size() - 1)(random);
      if (random() % 2) {
        bytes.resize(offset);
      } else {
        bytes[offset] = static_cast<char>(bytes[offset] ^ 0x5A);
      }
      ASSERT_TRUE(platform::fs::writeAtomic(copies[k], bytes));
    }
    platform::testing::restart();
    if (SeriesCounter::isLost()) {
      ++allLost;
      issued.clear();  // a counter lost in every copy may meet an old serial again, by chance
    }
    SeriesCounter::terminalSignedIn();
    const std::optional<std::string> next = StringsTool::getSeries();
    ASSERT_TRUE(next) << "run " << run;
    EXPECT_NE(*next, "000001") << "run " << run;
    EXPECT_TRUE(issued.insert(serialValue(next)).second) << "serial " << *next << " issued twice, run " << run;
  }
  EXPECT_GT(allLost, 0);  // the road of a total loss was taken too
}

}  // namespace
}  // namespace nvx
