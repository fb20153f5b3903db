/*
 * Pins down the exact field order of each mall shape, since reordering slots there changes what is
 * sent. The fixture supplies the identity values and two caller fields, x and y, whose place in
 * the expected list shows where a shape lets the caller's fields in.
 */
#include "mall/MallIdentityShapes.h"

#include "net/testing/IdentityShapeTest.h"

namespace nvx {
namespace {

using MallIdentityShapesTest = testing::IdentityShapeTest;

TEST_F(MallIdentityShapesTest, EachShapeSendsItsFieldsInItsOrder) {
  // A row holds a label, the shape and the expected fields; the two address saves add the expected
  // query string, because uid and vercode must appear there and not among the form fields.
  expectRows({
      // userToken again replaces the first one and goes to the end of the form.
      {"orders, token again", MallIdentityShapes::orders(true),
       {{"uid", uid}, {"vercode", ver}, {"loginUserName", kLogin}, {"customerId", kUserId}, {"x", "1"}, {"y", "2"},
        {"userToken", kToken}}},
      {"orders", MallIdentityShapes::orders(false),
       {{"uid", uid}, {"vercode", ver}, {"userToken", kToken}, {"loginUserName", kLogin}, {"customerId", kUserId},
        {"x", "1"}, {"y", "2"}}},
      {"activity price", MallIdentityShapes::activityPrice(2), {{"payMode", "2"}, {"userToken", kToken}, {"x", "1"}, {"y", "2"}}},
      {"customer", MallIdentityShapes::customer(), {{"customerId", kUserId}, {"x", "1"}, {"y", "2"}}},
      {"order", MallIdentityShapes::order(),
       {{"uid", uid}, {"vercode", ver}, {"termid", kReader}, {"mobile", kLogin}, {"userToken", kToken},
        {"customerId", kUserId}, {"x", "1"}, {"y", "2"}, {"userName", kLogin}, {"loginUserName", kLogin}}},
      {"address", MallIdentityShapes::address(), {{"uid", uid}, {"vercode", ver}, {"x", "1"}, {"y", "2"}, {"userToken", kToken}}},
      {"new address saved", MallIdentityShapes::addressSave(true), {{"userToken", kToken}, {"x", "1"}, {"y", "2"}},
       "?uid=" + uid + "&vercode=" + ver},
      {"address change saved", MallIdentityShapes::addressSave(false), {{"x", "1"}, {"y", "2"}, {"userToken", kToken}},
       "?uid=" + uid + "&vercode=" + ver},
  });
}

}  // namespace
}  // namespace nvx
