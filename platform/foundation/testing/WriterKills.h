// Test-only: a file writer that dies where a test chooses, in a child process, so that each way of
// dying a test counts is produced on purpose, never left to the moment a kill happens to land.
#pragma once
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

#include "platform/foundation/Sandbox.h"

namespace platform::testing {

// Defined beside fs::writeAtomic; null restores the product's behaviour.
// Called on the writing thread at each stage a write reaches.
void setWriteStageHook(void (*hook)(fs::WriteStage stage));
// Syncs a folder in place of fsync (returns as fsync does, errno set on failure).
void setFolderSync(int (*sync)(int fd));

// While it lives, every folder sync fails (EIO), as on a failing disk.
class FailingFolderSync {
 public:
  FailingFolderSync() {
    setFolderSync([](int) {
      errno = EIO;
      return -1;
    });
  }
  ~FailingFolderSync() { setFolderSync(nullptr); }
  FailingFolderSync(const FailingFolderSync&) = delete;
  FailingFolderSync& operator=(const FailingFolderSync&) = delete;
};

// How a writer run by the functions below ended.
enum class WriterEnd {
  KilledAtStage,     // it told it had reached the stage, and was killed there
  CutByFileLimit,    // a write of it reached the file-size limit, which killed it there
  Finished,          // it returned without reaching its stage or limit
  Other,             // anything else (a crash, a failed set-up)
};

namespace writer_kills_detail {
inline int gToldFd = -1;
inline fs::WriteStage gStopAt = fs::WriteStage::TempWritten;

inline void stopHere(fs::WriteStage stage) {
  if (stage != gStopAt) return;
  const char told = 1;
  if (::write(gToldFd, &told, 1) != 1) ::_exit(9);
  for (;;) ::pause();  // the parent kills it here
}

// Runs write in a child set up by prepare; the child's end, as the parent saw it.
inline WriterEnd runChild(const std::function<void()>& prepare, const std::function<void()>& write) {
  int told[2];
  if (::pipe(told) != 0) return WriterEnd::Other;
  const pid_t child = ::fork();
  if (child < 0) return WriterEnd::Other;
  if (child == 0) {
    ::close(told[0]);
    gToldFd = told[1];
    prepare();
    write();
    ::_exit(0);
  }
  ::close(told[1]);
  char byte = 0;
  ssize_t n;
  do n = ::read(told[0], &byte, 1);
  while (n < 0 && errno == EINTR);
  ::close(told[0]);
  if (n == 1) ::kill(child, SIGKILL);
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return WriterEnd::Other;
  if (n == 1) return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? WriterEnd::KilledAtStage : WriterEnd::Other;
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) return WriterEnd::CutByFileLimit;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return WriterEnd::Finished;
  return WriterEnd::Other;
}
}  // namespace writer_kills_detail

// Runs write in a child that stops for good once a file write of it reaches stage (it tells the
// parent, and waits there); the parent kills it there. KilledAtStage when it did.
inline WriterEnd killWriterAt(fs::WriteStage stage, const std::function<void()>& write) {
  return writer_kills_detail::runChild(
      [stage] {
        writer_kills_detail::gStopAt = stage;
        setWriteStageHook(&writer_kills_detail::stopHere);
      },
      write);
}

// Runs write in a child whose files cannot grow past limit bytes: the write that reaches it kills
// the child there (and leaves no core). CutByFileLimit when it did.
inline WriterEnd cutWriterAt(rlim_t limit, const std::function<void()>& write) {
  return writer_kills_detail::runChild(
      [limit] {
        const rlimit noCore{0, 0};
        const rlimit fileSize{limit, limit};
        if (::setrlimit(RLIMIT_CORE, &noCore) != 0 || ::setrlimit(RLIMIT_FSIZE, &fileSize) != 0) ::_exit(3);
      },
      write);
}

}  // namespace platform::testing
