#include "platform/foundation/LoadedLibrary.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/foundation/Log.h"

namespace platform {
namespace {

// A library or a function that is not there leaves its user without it, said in the log, never a
// crash at the first call.
TEST(LoadedLibraryTest, BindsWhatTheLibraryHasAndReportsWhatIsMissing) {
  log::Capture capture;
  const LoadedLibrary libc("libc.so.6", "Libc");
  ASSERT_TRUE(libc.isLoaded());
  decltype(&std::strlen) length = nullptr;
  ASSERT_TRUE(libc.bind("strlen", length));
  EXPECT_EQ(length("four"), 4u);
  decltype(&std::strlen) absent = &std::strlen;
  EXPECT_FALSE(libc.bind("nvx_no_such_function", absent));
  EXPECT_EQ(absent, nullptr);
  EXPECT_TRUE(capture.contains("Libc: the library lacks nvx_no_such_function"));

  const LoadedLibrary missing("libnvx-no-such-library.so.0", "Missing");
  EXPECT_FALSE(missing.isLoaded());
  EXPECT_FALSE(missing.bind("strlen", length));
  EXPECT_TRUE(capture.contains("Missing: cannot load libnvx-no-such-library.so.0"));
}

}  // namespace
}  // namespace platform
