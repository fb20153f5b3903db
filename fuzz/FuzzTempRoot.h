// A private temporary folder for a fuzzer's run, memory-backed when there is such a folder (the
// code under test syncs what it writes), removed when the fuzzer exits.
#pragma once
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace nvx::fuzz {

namespace detail {
inline std::filesystem::path*& tempRoot() {
  static std::filesystem::path* root = nullptr;
  return root;
}
inline void removeTempRoot() {
  std::error_code ec;
  if (tempRoot()) std::filesystem::remove_all(*tempRoot(), ec);
}
}  // namespace detail

// Made once, at the fuzzer's initialisation; a fuzzer that cannot have one stops. NVX_FUZZ_TMP,
// when set, is the folder to make it in: a run that ends in a crash or a time-out never reaches the
// removal at exit, so whoever started it removes that folder instead (scripts/fuzz does).
inline std::filesystem::path makeTempRoot(const char* prefix) {
  namespace stdfs = std::filesystem;
  std::error_code ec;
  const char* given = std::getenv("NVX_FUZZ_TMP");
  stdfs::path base = given && *given ? stdfs::path(given)
                     : stdfs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0
                         ? stdfs::path("/dev/shm")
                         : stdfs::temp_directory_path(ec);
  std::string pattern = (base / (std::string(prefix) + "XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) {
    std::fprintf(stderr, "%s: cannot make a temporary folder under %s\n", prefix, base.c_str());
    std::abort();
  }
  detail::tempRoot() = new stdfs::path(pattern);
  std::atexit(detail::removeTempRoot);
  return *detail::tempRoot();
}

}  // namespace nvx::fuzz
