#include "platform/foundation/Sandbox.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include "platform/foundation/Strings.h"
#include "platform/foundation/testing/WriterKills.h"
#include "platform/testing/Testing.h"

namespace platform {
namespace {

mode_t modeOf(const Path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return st.st_mode & 0777;
}

TEST(SandboxTest, HomeFolderHasTheStandardFolders) {
  Path root = Sandbox::makeTempRoot("nvx-sandbox-test-");
  ASSERT_TRUE(fs::isDirectory(root));
  EXPECT_TRUE(fs::list(root).empty());
  Sandbox::init(root);
  EXPECT_EQ(Sandbox::root(), root);
  EXPECT_EQ(Sandbox::documents(), root / "Documents");
  EXPECT_EQ(Sandbox::caches(), root / "Library" / "Caches");
  EXPECT_EQ(Sandbox::tmp(), root / "tmp");
  EXPECT_EQ(fs::list(root, true),
            (std::vector<std::string>{"Documents", "Library", "Library/Caches", "tmp"}));
  Path other = Sandbox::makeTempRoot("nvx-sandbox-test-");
  EXPECT_NE(other, root);
  EXPECT_TRUE(fs::removeTree(root));
  EXPECT_TRUE(fs::removeTree(other));
}

TEST(SandboxTest, BundleComesFromTheEnvironmentThenTheSettingThenTheBuild) {
  const char* saved = std::getenv("NVX_RESOURCES");
  std::string keep = saved ? saved : "";
  ::unsetenv("NVX_RESOURCES");
  Path built = Sandbox::bundle();
  EXPECT_FALSE(built.empty());
  Sandbox::setBundle("/opt/res");
  EXPECT_EQ(Sandbox::bundle(), Path("/opt/res"));
  ::setenv("NVX_RESOURCES", "/env/res", 1);
  EXPECT_EQ(Sandbox::bundle(), Path("/env/res"));
  ::unsetenv("NVX_RESOURCES");
  Sandbox::setBundle({});
  EXPECT_EQ(Sandbox::bundle(), built);
  if (saved) ::setenv("NVX_RESOURCES", keep.c_str(), 1);
}

// Every localized text asks for the bundle: a program with no resources folder near it searches
// for one once, not at each text, and takes no string table from its working folder instead.
TEST(SandboxTest, AMissingResourcesFolderIsSearchedForOnce) {
  const Path moved = Sandbox::tmp() / "moved" / "bin" / "program";
  ASSERT_TRUE(fs::mkdirs(moved.parent_path()));
  std::error_code ec;
  std::filesystem::copy_file("/proc/self/exe", moved, ec);
  ASSERT_FALSE(ec) << ec.message();
  std::filesystem::permissions(moved, std::filesystem::perms::owner_all, ec);
  EXPECT_EQ(testing::runTestProgram(moved, "SandboxMovedProgram.*", {{"NVX_MOVED_PROGRAM", "1"}}), 0);
}

// The moved program's half of the test above; skipped on its own.
TEST(SandboxMovedProgram, RemembersThatNoResourcesFolderIsNearIt) {
  if (!std::getenv("NVX_MOVED_PROGRAM")) GTEST_SKIP() << "run by AMissingResourcesFolderIsSearchedForOnce";
  ::unsetenv("NVX_RESOURCES");
  Sandbox::setBundle({});
  const std::string table = "{\"Cancel\": \"from a stray table\"}";
  // A table in the working folder is no bundle.
  const Path work = Sandbox::tmp() / "work";
  ASSERT_TRUE(fs::writeAtomic(work / "zh-Hans.strings.json", table));
  ASSERT_EQ(::chdir(work.c_str()), 0);
  EXPECT_TRUE(Sandbox::resourcesNearExecutable().empty());
  EXPECT_EQ(Strings::localized("Cancel"), "Cancel");
  // A folder that turns up later is not searched for again.
  std::error_code ec;
  const Path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  ASSERT_FALSE(ec);
  ASSERT_TRUE(fs::writeAtomic(exe.parent_path() / "resources" / "zh-Hans.strings.json", table));
  EXPECT_TRUE(Sandbox::resourcesNearExecutable().empty());
  EXPECT_TRUE(Sandbox::bundle().empty());
  EXPECT_EQ(Strings::localized("Cancel"), "Cancel");
}

TEST(SandboxTest, WriteAtomicMakesParentsReplacesAndKeepsFilesPrivate) {
  Path p = Sandbox::documents() / "a" / "b" / "file.json";
  ASSERT_TRUE(fs::writeAtomic(p, "first"));
  EXPECT_EQ(fs::read(p), "first");
  EXPECT_EQ(modeOf(p), 0600u);
  ASSERT_TRUE(fs::writeAtomic(p, std::string("sec\0ond", 7)));
  EXPECT_EQ(fs::read(p), std::string("sec\0ond", 7));
  EXPECT_EQ(fs::size(p), 7u);
  ASSERT_TRUE(fs::writeAtomic(p, ""));
  EXPECT_EQ(fs::read(p), "");
  EXPECT_EQ(fs::list(p.parent_path()), std::vector<std::string>{"file.json"});  // no temp left
  // A file cannot be written where a folder stands, and the folder is untouched.
  EXPECT_FALSE(fs::writeAtomic(Sandbox::documents() / "a", "x"));
  EXPECT_TRUE(fs::isDirectory(Sandbox::documents() / "a" / "b"));
}

TEST(SandboxTest, AppendCreatesPrivateFileAndAppends) {
  Path p = Sandbox::tmp() / "NVXLog" / "log.txt";
  ASSERT_TRUE(fs::append(p, "one\n"));
  ASSERT_TRUE(fs::append(p, "two\n"));
  EXPECT_EQ(fs::read(p), "one\ntwo\n");
  EXPECT_EQ(modeOf(p), 0600u);
}

TEST(SandboxTest, ReadListCopyRemoveAndSize) {
  Path d = Sandbox::documents();
  EXPECT_EQ(fs::read(d / "missing"), std::nullopt);
  EXPECT_EQ(fs::read(d), std::nullopt);  // a folder is not a file
  EXPECT_EQ(fs::size(d / "missing"), std::nullopt);
  ASSERT_TRUE(fs::writeAtomic(d / "src" / "b.txt", "bb"));
  ASSERT_TRUE(fs::writeAtomic(d / "src" / "a.txt", "a"));
  ASSERT_TRUE(fs::writeAtomic(d / "src" / "sub" / "c.txt", "ccc"));
  EXPECT_EQ(fs::list(d / "src"), (std::vector<std::string>{"a.txt", "b.txt", "sub"}));
  EXPECT_EQ(fs::list(d / "src", true), (std::vector<std::string>{"a.txt", "b.txt", "sub", "sub/c.txt"}));
  EXPECT_TRUE(fs::list(d / "missing").empty());

  EXPECT_TRUE(fs::copyEntry(d / "src", d / "copy"));
  EXPECT_EQ(fs::read(d / "copy" / "sub" / "c.txt"), "ccc");
  EXPECT_TRUE(fs::copyEntry(d / "src" / "a.txt", d / "other" / "a2.txt"));
  EXPECT_EQ(fs::read(d / "other" / "a2.txt"), "a");
  // An existing destination is never overwritten by a copy.
  EXPECT_FALSE(fs::copyEntry(d / "src" / "b.txt", d / "other" / "a2.txt"));
  EXPECT_EQ(fs::read(d / "other" / "a2.txt"), "a");
  EXPECT_FALSE(fs::copyEntry(d / "missing", d / "x"));

  EXPECT_TRUE(fs::removeTree(d / "src"));
  EXPECT_FALSE(fs::exists(d / "src"));
  EXPECT_TRUE(fs::removeTree(d / "src"));  // already gone
  EXPECT_TRUE(fs::exists(d / "copy" / "a.txt"));
}

TEST(SandboxTest, RemoveDurablySaysWhetherTheFileIsGone) {
  Path d = Sandbox::documents();
  ASSERT_TRUE(fs::writeAtomic(d / "record.json", "{}"));
  EXPECT_TRUE(fs::removeDurably(d / "record.json").isOk());
  EXPECT_FALSE(fs::exists(d / "record.json"));
  EXPECT_TRUE(fs::removeDurably(d / "record.json").isOk()) << "none was there: none is left";
  EXPECT_TRUE(fs::removeDurably(d / "no-folder" / "record.json").isOk()) << "no folder: no file in it";
  // What cannot be removed says so (also for root): a folder, and a path under a regular file.
  ASSERT_TRUE(fs::writeAtomic(d / "folder" / "x", "x"));
  EXPECT_FALSE(fs::removeDurably(d / "folder").isOk());
  EXPECT_TRUE(fs::exists(d / "folder" / "x"));
  ASSERT_TRUE(fs::writeAtomic(d / "plain", "x"));
  EXPECT_FALSE(fs::removeDurably(d / "plain" / "record.json").isOk());
}

// A removal whose folder cannot be synced may be undone by a power loss: it is no success, and the
// call again (once the folder syncs) is what makes it one.
TEST(SandboxTest, RemoveDurablySaysWhenTheRemovalIsNotOnDisk) {
  const Path file = Sandbox::documents() / "record.json";
  ASSERT_TRUE(fs::writeAtomic(file, "{}"));
  {
    testing::FailingFolderSync failing;
    const Status removed = fs::removeDurably(file);
    EXPECT_FALSE(removed.isOk());
    EXPECT_NE(removed.message().find("record.json"), std::string::npos) << removed.message();
    EXPECT_FALSE(fs::exists(file)) << "gone for now";
    EXPECT_FALSE(fs::removeDurably(file).isOk()) << "gone, but still not on disk";
  }
  EXPECT_TRUE(fs::removeDurably(file).isOk());
}

// The same for a write: renamed into place but not yet on disk is no success.
TEST(SandboxTest, WriteAtomicSaysWhenTheNewContentIsNotOnDisk) {
  const Path file = Sandbox::documents() / "record.json";
  ASSERT_TRUE(fs::writeAtomic(file, "old"));
  {
    testing::FailingFolderSync failing;
    EXPECT_FALSE(fs::writeAtomic(file, "new"));
    EXPECT_EQ(fs::read(file), "new") << "in place for now";
  }
  EXPECT_TRUE(fs::writeAtomic(file, "new"));
}

namespace versions {

// Version n of a large file: a fixed-width header, then filler that differs between consecutive
// versions, so that a cut or a mix shows.
constexpr size_t kSize = 256 << 10;

std::string version(int n) {
  char header[32];
  std::snprintf(header, sizeof header, "version %010d\n", n);
  return header + std::string(kSize - 19, n % 2 ? 'b' : 'a');
}

int versionOf(const std::string& s) {  // -1: not a whole version
  if (s.size() != kSize || s.rfind("version ", 0) != 0) return -1;
  const int n = std::atoi(s.c_str() + 8);
  return s == version(n) ? n : -1;
}

// Every entry of the folder, temp files too.
size_t entries(const Path& dir) {
  size_t n = 0;
  for (auto& e : std::filesystem::directory_iterator(dir)) {
    (void)e;
    ++n;
  }
  return n;
}

}  // namespace versions

// The writer dies at each stage of a write in turn, on purpose: inside the temp file's bytes (the
// file-size limit cuts it there; also before the first byte), with the temp file whole but not yet
// renamed, and renamed but its folder not yet synced. The file holds the old version until the
// rename and the new one from it, never a cut or a mix; a dead writer's temp file is not listed,
// and the next write clears it.
TEST(SandboxTest, WriteAtomicLeavesTheOldOrTheNewFileAtEachStageTheWriterDies) {
  const Path p = Sandbox::documents() / "defaults.json";
  ASSERT_TRUE(fs::writeAtomic(p, versions::version(0)));
  struct Case {
    const char* name;
    std::function<testing::WriterEnd(const std::function<void()>&)> kill;
    testing::WriterEnd end;
    bool renamed;  // the new version is in place
  };
  auto cut = [](rlim_t bytes) { return [bytes](const std::function<void()>& w) { return testing::cutWriterAt(bytes, w); }; };
  auto at = [](fs::WriteStage stage) { return [stage](const std::function<void()>& w) { return testing::killWriterAt(stage, w); }; };
  const Case cases[] = {
      {"before the temp file's first byte", cut(0), testing::WriterEnd::CutByFileLimit, false},
      {"inside the temp file's bytes", cut(versions::kSize / 2 + 1), testing::WriterEnd::CutByFileLimit, false},
      {"one byte short of the whole temp file", cut(versions::kSize - 1), testing::WriterEnd::CutByFileLimit, false},
      {"the temp file whole, not renamed", at(fs::WriteStage::TempWritten), testing::WriterEnd::KilledAtStage, false},
      {"renamed, its folder not synced", at(fs::WriteStage::Renamed), testing::WriterEnd::KilledAtStage, true},
  };
  int last = 0;
  for (const auto& c : cases) {
    const int next = last + 1;
    ASSERT_EQ(c.kill([&] { (void)fs::writeAtomic(p, versions::version(next)); }), c.end) << c.name;
    const auto content = fs::read(p);
    ASSERT_TRUE(content.has_value()) << c.name;
    EXPECT_EQ(versions::versionOf(*content), c.renamed ? next : last) << c.name << ": a file of " << content->size() << " bytes";
    EXPECT_EQ(versions::entries(p.parent_path()), c.renamed ? 1u : 2u) << c.name << ": the dead writer's temp file";
    EXPECT_EQ(fs::list(p.parent_path()), std::vector<std::string>{"defaults.json"}) << c.name;
    if (c.renamed) last = next;
    ASSERT_TRUE(fs::writeAtomic(p, versions::version(++last))) << c.name;
    EXPECT_EQ(versions::entries(p.parent_path()), 1u) << c.name << ": the next write clears the temp file";
  }
}

// The writer is killed at random moments while it replaces the file again and again, to explore
// what the stages above may miss: whatever the moment, the file holds one whole version, never an
// older one than a write that returned, and the next write leaves no temp file behind.
TEST(SandboxTest, WriteAtomicSurvivesTheWriterBeingKilledAtRandomMoments) {
  const Path p = Sandbox::documents() / "defaults.json";
  ASSERT_TRUE(fs::writeAtomic(p, versions::version(0)));
  std::mt19937 rng(12345);
  int last = 0;
  for (int round = 0; round < 16; ++round) {
    int done[2];
    ASSERT_EQ(::pipe(done), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(done[0]);
      for (int n = last + 1;; ++n) {
        if (fs::writeAtomic(p, versions::version(n))) {
          char c = 1;
          if (::write(done[1], &c, 1) != 1) ::_exit(1);
        }
      }
    }
    ::close(done[1]);
    // Time two writes of the child, then kill it at a random point of a later one.
    char c;
    ASSERT_EQ(::read(done[0], &c, 1), 1);
    auto t1 = std::chrono::steady_clock::now();
    ASSERT_EQ(::read(done[0], &c, 1), 1);  // two writes returned: a version past last is in place
    auto cycle = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t1);
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % (cycle.count() + 1)));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(done[0]);

    auto content = fs::read(p);
    ASSERT_TRUE(content.has_value());
    int v = versions::versionOf(*content);
    ASSERT_GT(v, last) << "round " << round << ": torn or old file of " << content->size() << " bytes";
    last = v;
    EXPECT_EQ(fs::list(p.parent_path()), std::vector<std::string>{"defaults.json"}) << "round " << round;
  }
  ASSERT_TRUE(fs::writeAtomic(p, "after"));
  EXPECT_EQ(versions::entries(p.parent_path()), 1u);
  EXPECT_EQ(fs::read(p), "after");
}

}  // namespace
}  // namespace platform
