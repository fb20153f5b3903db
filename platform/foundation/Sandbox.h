// The application's home folder (Documents, Library/Caches, tmp) and its read-only bundle, plus
// small file helpers. Files the client writes go through writeAtomic: temp file, fsync, rename,
// mode 0600.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Status.h"

namespace platform {

using Path = std::filesystem::path;

class Sandbox {
 public:
  // Chooses the home folder (created when missing). Tests get a fresh temporary folder per reset.
  static void init(const Path& root);
  static Path root();
  static Path documents();
  static Path caches();   // Library/Caches
  static Path tmp();
  // The bundle's resources folder (read-only): NVX_RESOURCES in the environment, else the one
  // set, else the "resources" folder found beside the executable or one of its parents.
  static Path bundle();
  static Path resourcesNearExecutable();
  static void setBundle(const Path& p);
  // Makes a new empty temporary folder under the system's temp dir (tests, simulator).
  static Path makeTempRoot(std::string_view prefix);
};

namespace fs {
std::optional<std::string> read(const Path& p);
// temp file in the same folder, fsync, rename, folder fsync; mode 0600; missing parents are made.
// False when any step failed, also when only the folder could not be synced: the new content is
// then in place, but a power loss may bring back the old file.
bool writeAtomic(const Path& p, std::string_view bytes);
// The stages writeAtomic goes through, in order: a writer that dies before Renamed leaves the old
// file (and its temp file, which the next write of the same file clears), from Renamed on the new.
enum class WriteStage { TempWritten, Renamed };
bool append(const Path& p, std::string_view bytes);
bool exists(const Path& p);
bool isDirectory(const Path& p);
// Names relative to dir (deep: every file and folder below, with sub-paths), sorted.
std::vector<std::string> list(const Path& dir, bool deep = false);
bool copyEntry(const Path& from, const Path& to);
bool removeTree(const Path& p);
// Removes the file at p and syncs its folder, so that the removal outlives a power loss as a
// writeAtomic does. Success when it is removed or there was none, and its folder is synced (so a
// call after a failed one makes a removal that was not yet synced durable); an error when it could
// not be removed (a folder, a path through a regular file, a folder that cannot be written) or its
// folder could not be synced (the file is gone now but may come back after a power loss).
Status removeDurably(const Path& p);
bool mkdirs(const Path& p);
std::optional<uintmax_t> size(const Path& p);
}  // namespace fs

}  // namespace platform
