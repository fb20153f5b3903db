#include "movie/MovieIdentityShapes.h"

#include "net/testing/IdentityShapeTest.h"

namespace nvx {
namespace {

using MovieIdentityShapesTest = testing::IdentityShapeTest;

TEST_F(MovieIdentityShapesTest, TheLoginGoesAsMobileNoBeforeTheRequestsFields) {
  expectRows({{"login as mobileNo", MovieIdentityShapes::loginAsMobileNo(),
               {{"uid", uid}, {"vercode", ver}, {"mobileNo", kLogin}, {"x", "1"}, {"y", "2"}}}});
}

}  // namespace
}  // namespace nvx
