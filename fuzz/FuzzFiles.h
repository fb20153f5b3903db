// What the fuzzers of the client's stored files share: stopping with the broken promise named, and
// placing a file as a crash or an editor may leave it.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace nvx::fuzz {

[[noreturn]] inline void failAs(const char* fuzzer, const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", fuzzer, what.c_str());
  std::abort();
}

// Plainly written, without the client's fsync; a file that cannot be written stops the fuzzer.
inline void placeFile(const std::filesystem::path& file, std::string_view bytes, const char* fuzzer) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) failAs(fuzzer, "cannot write " + file.string());
}

}  // namespace nvx::fuzz
