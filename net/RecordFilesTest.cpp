#include "net/RecordFiles.h"

#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <random>

#include <gtest/gtest.h>

#include "platform/foundation/Sandbox.h"
#include "platform/foundation/testing/WriterKills.h"

namespace nvx {
namespace {

platform::Path folder() { return platform::Sandbox::tmp() / "records"; }

std::string recordFileText(std::string_view name) {
  return platform::fs::read(folder() / std::string(name)).value_or("<missing>");
}

TEST(RecordFilesTest, AppendDropsBlanksAtTheEndsAndSeparatesRecordsByOneLineEnd) {
  struct Case {
    const char* name;
    std::optional<std::string> before;  // nothing: no file yet
    std::string record;
    std::string after;
  };
  const Case cases[] = {
      {"no file", std::nullopt, "a,1", "a,1"},
      {"empty file", "", "a,1", "a,1"},
      {"blanks only", " \r\n\t\n", "a,1", "a,1"},
      {"one record", "a,1", "b,2", "a,1\nb,2"},
      {"after a header block's line end", "h1\nh2\n", "b,2", "h1\nh2\nb,2"},
      {"trailing blanks and line ends", "a,1 \r\n\n\t", "b", "a,1\nb"},
      {"leading blanks", "  \n a,1\nx", "b", "a,1\nx\nb"},
      {"more trailing blanks than one read", "a" + std::string(700, ' ') + "\n", "b", "a\nb"},
      {"the record as it stands", "a", "%@%d,\xE4\xB8\xAD ", "a\n%@%d,\xE4\xB8\xAD "},
  };
  const RecordFiles files(folder());
  for (const auto& c : cases) {
    (void)platform::fs::removeTree(folder());
    if (c.before) {
      ASSERT_TRUE(platform::fs::writeAtomic(folder() / "f.txt", *c.before));
    }
    const auto size = files.append("f.txt", c.record);
    EXPECT_EQ(recordFileText("f.txt"), c.after) << c.name;
    EXPECT_EQ(size, c.after.size()) << c.name;
  }
  const auto mode = std::filesystem::status(folder() / "f.txt").permissions();
  EXPECT_EQ(mode & std::filesystem::perms::all, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(RecordFilesTest, KeepNewestKeepsTheLeadingLinesAndTheNewestRecordsThatFit) {
  struct Case {
    const char* name;
    std::string text;
    size_t leading;
    uint64_t keepBytes;
    std::string kept;
    size_t dropped;
  };
  const Case cases[] = {
      {"everything fits", "a\nb\nc", 0, 100, "a\nb\nc", 0},
      {"oldest go first", "aa\nbb\ncc\ndd", 0, 6, "cc\ndd", 2},
      {"a line end counts", "aa\nbb\ncc", 0, 5, "cc", 2},
      {"the newest stays even when too big", "a\nbbbbbbbb", 0, 3, "bbbbbbbb", 1},
      {"leading lines stay", "h1\nh2\nr1\nr2\nr3", 2, 3, "h1\nh2\nr3", 2},
      {"leading lines only", "h1\nh2", 2, 0, "h1\nh2", 0},
      {"blank lines are no records", "a\n\n \nb\nc\n\n", 0, 2, "c", 2},
  };
  for (const auto& c : cases) {
    const RecordFiles::Kept kept = RecordFiles::keepNewest(c.text, c.leading, c.keepBytes);
    EXPECT_EQ(kept.text, c.kept) << c.name;
    EXPECT_EQ(kept.dropped, c.dropped) << c.name;
  }
}

TEST(RecordFilesTest, RecoverCutsBackOnlyTheAppendTheMarkerNotes) {
  const RecordFiles files(folder());
  ASSERT_TRUE(files.append("f.txt", "a,1"));
  ASSERT_TRUE(files.append("g.txt", "g,1"));
  EXPECT_FALSE(files.recover()) << "no append under way";

  auto markerSays = [&](const std::string& note) {
    ASSERT_TRUE(platform::fs::writeAtomic(folder() / std::string(RecordFiles::kAppendMarker), note));
  };
  struct Case {
    const char* name;
    std::string note;
    std::string fileBefore;
    std::string fileAfter;
  };
  const Case cases[] = {
      {"a cut-off record", "3 f.txt", "a,1\nb,2,par", "a,1"},
      {"a cut-off first record", "0 f.txt", "b,2", ""},
      {"killed before it wrote", "3 f.txt", "a,1", "a,1"},
      {"another file's append", "3 g.txt", "a,1\nb,2", "a,1\nb,2"},
      {"a note that names no file of the folder", "3 ../f.txt", "a,1\nb", "a,1\nb"},
      {"not a note", "x f.txt", "a,1\nb", "a,1\nb"},
      {"a negative length", "-1 f.txt", "a,1\nb", "a,1\nb"},
      // A damaged marker whose name holds a zero byte names another file than the one it starts with.
      {"a name with a zero byte", std::string("3 f.txt\0.old", 11), "a,1\nb", "a,1\nb"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(platform::fs::writeAtomic(folder() / "f.txt", c.fileBefore));
    markerSays(c.note);
    EXPECT_EQ(files.recover(), c.fileBefore != c.fileAfter) << c.name;
    EXPECT_EQ(recordFileText("f.txt"), c.fileAfter) << c.name;
    EXPECT_EQ(recordFileText("g.txt"), "g,1") << c.name;
    EXPECT_FALSE(files.recover()) << c.name << ": the note is cleared";
  }
}

// A writer appends large records and dies inside an append at a byte chosen on purpose (the
// file-size limit kills it the moment a write reaches that byte): before the record's first byte,
// after its line break alone, inside it, one byte short, then at seeded random bytes; and once the
// limit leaves room for the whole record, so that the append returns. After recover() the file holds
// the records in order, each whole, and every record whose append had returned.
TEST(RecordFilesTest, AKilledWriterLeavesWholeRecordsAndLosesNoneItWrote) {
  const RecordFiles files(folder());
  // Record n: its number, then a filler of one letter long enough to span several pages, then
  // its number again; a cut anywhere shows.
  auto record = [](int n) {
    const std::string number = std::to_string(n);
    return number + "," + std::string(12000 + n % 3000, char('a' + n % 26)) + "," + number;
  };
  auto wholeRecordNumber = [&](std::string_view line) {
    const size_t comma = line.find(',');
    if (comma == std::string_view::npos) return -1;
    const int n = std::atoi(std::string(line.substr(0, comma)).c_str());
    return line == record(n) ? n : -1;
  };
  // Where the append of the next record dies: bytes past the file's end (its line break first).
  using Cut = std::function<rlim_t(size_t recordSize)>;
  struct Round {
    std::string name;
    Cut cut;
    platform::testing::WriterEnd end;
  };
  using platform::testing::WriterEnd;
  std::vector<Round> rounds = {
      {"before the first byte", [](size_t) { return rlim_t{0}; }, WriterEnd::CutByFileLimit},
      {"after the line break alone", [](size_t) { return rlim_t{1}; }, WriterEnd::CutByFileLimit},
      {"inside the record", [](size_t size) { return rlim_t{1 + size / 2}; }, WriterEnd::CutByFileLimit},
      {"one byte short", [](size_t size) { return rlim_t{size}; }, WriterEnd::CutByFileLimit},
      {"room for the whole record", [](size_t size) { return rlim_t{1 + size}; }, WriterEnd::Finished},
  };
  std::mt19937 random(20240611);
  for (int i = 0; i < 8; ++i) {
    const auto at = random();
    rounds.push_back({"at a random byte", [at](size_t size) { return rlim_t{1 + at % size}; }, WriterEnd::CutByFileLimit});
  }

  int written = 0;  // records whose append returned
  for (const auto& round : rounds) {
    ASSERT_TRUE(files.append("f.txt", record(written))) << round.name;
    const auto size = static_cast<rlim_t>(std::filesystem::file_size(folder() / "f.txt"));
    const std::string next = record(written + 1);
    ASSERT_EQ(platform::testing::cutWriterAt(size + round.cut(next.size()),
                                             [&] {
                                               if (files.append("f.txt", next)) ::_exit(0);
                                               ::_exit(5);
                                             }),
              round.end)
        << round.name;
    const bool returned = round.end == WriterEnd::Finished;
    const int last = written + (returned ? 1 : 0);  // the appends that returned, last one's number

    (void)files.recover();
    const std::string text = recordFileText("f.txt");
    int expected = 0;
    for (size_t at = 0; at < text.size();) {
      size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      ASSERT_EQ(wholeRecordNumber(std::string_view(text).substr(at, end - at)), expected)
          << round.name << ": a cut or missing record at byte " << at;
      ++expected;
      at = end + 1;
    }
    ASSERT_EQ(expected, last + 1) << round.name << ": a record whose append returned is missing, or one that did not stayed";
    written = expected;
  }
}

}  // namespace
}  // namespace nvx
