/*
 * Checks the movie's identity shapes by comparing the fields each one sends, in order, with an
 * expected row.
 */
#include "movie/MovieIdentityShapes.h"

#include "net/testing/IdentityShapeTest.h"

namespace nvx {
namespace {

using MovieIdentityShapesTest = testing::IdentityShapeTest;

TEST_F(MovieIdentityShapesTest, EachShapeSendsItsFieldsInItsOrder) {
  // "x" and "y" play the request's own fields, so their place in a row shows where that shape put
  // rest().
  expectRows({{"login as mobileNo", MovieIdentityShapes::loginAsMobileNo(),
               {{"uid", uid}, {"vercode", ver}, {"mobileNo", kLogin}, {"x", "1"}, {"y", "2"}}},
              {"merchant fee query", MovieIdentityShapes::merchantFeeQuery(),
               {{"busid", "B1"}, {"termid", kReader}, {"mobile", kLogin}, {"userToken", kToken}, {"x", "1"}, {"y", "2"},
                {"uid", uid}, {"vercode", ver}}},
              {"partner login", MovieIdentityShapes::partnerLogin(), {{"mobile", kLogin}, {"x", "1"}, {"y", "2"}}}});
}

}  // namespace
}  // namespace nvx
