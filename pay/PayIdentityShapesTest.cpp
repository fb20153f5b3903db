/*
 * Compares a shape's fields, in order and value, with a row of expected pairs; the row ends with
 * two pairs that the shape itself does not declare.
 */
#include "pay/PayIdentityShapes.h"

#include "net/testing/IdentityShapeTest.h"

namespace nvx {
namespace {

using PayIdentityShapesTest = testing::IdentityShapeTest;

TEST_F(PayIdentityShapesTest, EachShapeSendsItsFieldsInItsOrder) {
  expectRows({
      {"lottery wallet commit", PayIdentityShapes::lotteryWalletCommit(),
       {{"uid", uid}, {"vercode", ver}, {"wallet", "100"}, {"busid", "B1"}, {"custid", kUserId},
        {"termid", kVirtualTerminal}, {"mobile", kLogin}, {"userToken", kToken}, {"x", "1"}, {"y", "2"}}},
  });
}

}  // namespace
}  // namespace nvx
