/*
 * Starts a test program as a child process with a gtest filter and extra environment variables,
 * waits for it to end and folds the way it ended into one int.
 */
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "platform/testing/Testing.h"

extern char** environ;

namespace platform::testing {

int runThisTestProgram(const std::string& filter, const std::vector<std::pair<std::string, std::string>>& env) {
  return runTestProgram("/proc/self/exe", filter, env);
}

int runTestProgram(const Path& program, const std::string& filter,
                   const std::vector<std::pair<std::string, std::string>>& env) {
  std::vector<std::string> texts;
  for (char** e = environ; *e; ++e) texts.emplace_back(*e);
  for (const auto& [name, value] : env) texts.push_back(name + "=" + value);
  // These are bare pointers into texts, so they are taken only once texts is complete: a later
  // push_back could move the strings.
  std::vector<char*> envp;
  for (auto& text : texts) envp.push_back(text.data());
  envp.push_back(nullptr);
  std::string path = program.string();
  std::string filterArg = "--gtest_filter=" + filter;
  char* argv[] = {path.data(), filterArg.data(), nullptr};
  pid_t child = 0;
  if (::posix_spawn(&child, path.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  // An exit gives the child's own status; a death by signal gives 128 plus its number, so SIGABRT
  // (6) gives 134.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace platform::testing
