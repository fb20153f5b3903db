/*
 * Checks the trade history's field order: x and y, which stand for the query's fields, must land
 * between userToken and uid.
 */
#include "records/RecordsIdentityShapes.h"

#include "net/testing/IdentityShapeTest.h"

namespace nvx {
namespace {

using RecordsIdentityShapesTest = testing::IdentityShapeTest;

TEST_F(RecordsIdentityShapesTest, EachShapeSendsItsFieldsInItsOrder) {
  expectRows({
      {"trade history", RecordsIdentityShapes::tradeHistory(),
       {{"userToken", "TOKEN"}, {"x", "1"}, {"y", "2"}, {"uid", uid}, {"vercode", ver}, {"debug", "1"}}},
  });
}

}  // namespace
}  // namespace nvx
