// nvx-sim's command line as a user types it: the help, and a replay with the explorer's checks
// paying with a simulated reader as a plain run does.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "platform/foundation/Sandbox.h"

namespace nvx::sim {
namespace {

namespace fs = std::filesystem;

// Runs the simulator beside this test program with the arguments: its exit status, and what it
// printed on standard output and standard error.
std::pair<int, std::string> runCommandLine(const std::string& arguments) {
  std::error_code ec;
  const fs::path program = fs::read_symlink("/proc/self/exe", ec).parent_path() / "nvx-sim";
  const fs::path out = platform::Sandbox::root() / "command-line-out.txt";
  const std::string command = program.string() + " " + arguments + " > " + out.string() + " 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream in(out);
  std::string text(std::istreambuf_iterator<char>(in), {});
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), text};
}

TEST(CommandLine, HelpNamesTheOptionsAndTheEnvironmentARunReads) {
  const auto [status, out] = runCommandLine("--help");
  EXPECT_EQ(status, 0) << out;
  for (const char* named : {"--sandbox", "--script", "--reader", "--check", "NVX_SIM_CLOCK", "NVX_STANDIN_WIRE_LOG"}) {
    EXPECT_NE(out.find(named), std::string::npos) << named << "\n" << out;
  }
  EXPECT_EQ(runCommandLine("--no-such-option").first, 2);
}

// A line for a reader's session only is replayed with --reader and skipped without: here one that
// names nothing on screen, after the reader of the model given was plugged.
TEST(CommandLine, ACheckedScriptPaysWithTheReaderGiven) {
  const fs::path script = platform::Sandbox::root() / "reader-only.txt";
  std::ofstream(script) << "wait for guide\nguide\n[reader] plug $reader\n[reader] tap 没有这个按钮\n";
  const auto [boxed, boxedOut] = runCommandLine("--check " + script.string());
  EXPECT_EQ(boxed, 0) << boxedOut;
  const auto [read, readOut] = runCommandLine("--check " + script.string() + " --reader 0008");
  EXPECT_EQ(read, 4) << readOut;
  EXPECT_NE(readOut.find("stopped\t4\t"), std::string::npos) << readOut;
  const auto [unknown, unknownOut] = runCommandLine("--check " + script.string() + " --reader 9999");
  EXPECT_EQ(unknown, 2) << unknownOut;
  EXPECT_NE(unknownOut.find("no simulated reader of model 9999"), std::string::npos) << unknownOut;
  // Cutting a script replays it with the reader given, and an unknown one is the command's error,
  // not a finding written out.
  const fs::path findings = platform::Sandbox::root() / "findings";
  const auto [cut, cutOut] = runCommandLine("--minimize " + script.string() + " --reader 9999 --findings " + findings.string());
  EXPECT_EQ(cut, 2) << cutOut;
  EXPECT_NE(cutOut.find("no simulated reader of model 9999"), std::string::npos) << cutOut;
  EXPECT_FALSE(fs::exists(findings)) << cutOut;
}

}  // namespace
}  // namespace nvx::sim
