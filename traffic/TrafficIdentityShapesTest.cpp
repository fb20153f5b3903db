/*
 * Checks the layouts by sending requests under a known identity and comparing what goes out, order
 * included. Four shapes go through the shared table of the fixture; the violation query is
 * compared as a whole URL because it has no form.
 */
#include "traffic/TrafficIdentityShapes.h"

#include "net/testing/IdentityShapeTest.h"

namespace nvx {
namespace {

using TrafficIdentityShapesTest = testing::IdentityShapeTest;

TEST_F(TrafficIdentityShapesTest, EachShapeSendsItsFieldsInItsOrder) {
  // A row holds a name, the shape, the expected form pairs and, where identity travels in the
  // address, the expected query. The pairs x and y are the caller's fields, so their place shows
  // where rest() stands; the empty email shows that a blank pair is not dropped.
  expectRows({
      {"login-path write", TrafficIdentityShapes::loginPathForm(),
       {{"userToken", "TOKEN"}, {"x", "1"}, {"y", "2"}},
       "?uid=" + uid + "&vercode=" + ver},
      {"order save", TrafficIdentityShapes::orderSave({{"cityid", "C1"}, {"gender", "1"}}, {{"email", ""}}),
       {{"uid", uid}, {"vercode", ver}, {"userToken", "TOKEN"}, {"cityid", "C1"}, {"gender", "1"},
        {"mobilePhone", "13800000000"}, {"email", ""}, {"termid", "0123456789ABCDEF"}, {"debug", "1"}, {"ver", "11"},
        {"x", "1"}, {"y", "2"}}},
      {"inquiry identified twice", TrafficIdentityShapes::inquiryIdentifiedTwice(),
       {{"uid", uid}, {"vercode", ver}, {"busid", "B1"}, {"termid", "0123456789ABCDEF"}, {"mobile", "13800000000"},
        {"userToken", "TOKEN"}, {"x", "1"}, {"y", "2"}},
       "?uid=" + uid + "&vercode=" + ver},
      {"open commit", TrafficIdentityShapes::openCommit(),
       {{"busid", "B1"}, {"termid", "0123456789ABCDEF"}, {"mobile", "13800000000"}, {"userToken", "TOKEN"},
        {"uid", uid}, {"vercode", ver}, {"x", "1"}, {"y", "2"}}},
  });
  // The violation query is a GET: everything in the address, the province id again at the end,
  // escaped like every other value.
  EXPECT_EQ(MainApiRequest::get("op", TrafficIdentityShapes::violationQuery("4 4")).query("pid", "4 4").url(),
            MainApiRequest::get("op", Identity::None).url() + "?uid=" + uid + "&vercode=" + ver +
                "&pid=4%204&userToken=TOKEN&pid=4%204");
}

}  // namespace
}  // namespace nvx
