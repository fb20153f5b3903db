/*
 * Checks the three account field orders by comparing what a request sends, name by name and in
 * sequence, with a written-out list, using the shared identity-shape fixture.
 */
#include "account/AccountIdentityShapes.h"

#include "net/testing/IdentityShapeTest.h"

namespace nvx {
namespace {

using AccountIdentityShapesTest = testing::IdentityShapeTest;

// x and y are the request's own fields, so their place shows where rest() falls. Only the password
// change also expects an address query.
TEST_F(AccountIdentityShapesTest, EachShapeSendsItsFieldsInItsOrder) {
  expectRows({
      {"password change", AccountIdentityShapes::passwordChange(),
       {{"uid", uid}, {"vercode", ver}, {"x", "1"}, {"y", "2"}, {"token", "TOKEN"}},
       "?uid=" + uid + "&vercode=" + ver},
      {"reader binding", AccountIdentityShapes::readerBinding(),
       {{"uid", uid}, {"vercode", ver}, {"loginName", "13800000000"}, {"userToken", "TOKEN"},
        {"psamNo", "0123456789ABCDEF"}, {"x", "1"}, {"y", "2"}}},
      {"profile screen's query", AccountIdentityShapes::identityThenToken(),
       {{"uid", uid}, {"vercode", ver}, {"x", "1"}, {"y", "2"}, {"userToken", "TOKEN"}}},
  });
}

}  // namespace
}  // namespace nvx
