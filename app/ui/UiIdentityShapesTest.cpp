/*
 * Compares a shape's fields with the expected row by name, value and order, the caller's x and y
 * coming after the shape's own.
 */
#include "app/ui/UiIdentityShapes.h"

#include "net/testing/IdentityShapeTest.h"

namespace nvx {
namespace {

using UiIdentityShapesTest = testing::IdentityShapeTest;

TEST_F(UiIdentityShapesTest, EachShapeSendsItsFieldsInItsOrder) {
  expectRows({
      {"reader ownership", UiIdentityShapes::deviceCheck(),
       {{"uid", uid}, {"vercode", ver}, {"loginName", kLogin}, {"psamNo", kReader}, {"x", "1"}, {"y", "2"}}},
  });
}

}  // namespace
}  // namespace nvx
