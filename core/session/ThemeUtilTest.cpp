/*
 * Pins the save folder to the exact path NVXTISave inside the sandbox's temporary folder.
 */
#include "core/session/ThemeUtil.h"

#include <gtest/gtest.h>

#include "platform/foundation/Sandbox.h"

namespace nvx {
namespace {

TEST(ThemeUtilTest, ThemeSaveFolderIsInTmp) {
  EXPECT_EQ(ThemeUtil::themeSaveFolder(), platform::Sandbox::tmp() / "NVXTISave");
}

}  // namespace
}  // namespace nvx
