/*
 * Pins the field order of the six shapes by running them with the same sample fields, x and y, and
 * comparing the result with a literal list of names and values.
 */
#include "collect/CollectIdentityShapes.h"

#include "net/testing/IdentityShapeTest.h"

namespace nvx {
namespace {

using CollectIdentityShapesTest = testing::IdentityShapeTest;

TEST_F(CollectIdentityShapesTest, EachShapeSendsItsFieldsInItsOrder) {
  // A row holds a label, a shape and the fields expected in order; x and y show where the
  // request's own fields land. The last row adds the expected address query, because uid and
  // vercode leave the form there.
  expectRows({
      {"vercode, uid after fields", CollectIdentityShapes::vercodeUidAfterFields(),
       {{"x", "1"}, {"y", "2"}, {"vercode", ver}, {"uid", uid}}},
      {"leading record id", CollectIdentityShapes::leadingFieldThenToken("templateId", "T1"),
       {{"templateId", "T1"}, {"uid", uid}, {"vercode", ver}, {"userToken", "TOKEN"}, {"x", "1"}, {"y", "2"}}},
      {"token around the fields", CollectIdentityShapes::tokenAroundFields({{"groupId", "G1"}}),
       {{"userToken", "TOKEN"}, {"x", "1"}, {"y", "2"}, {"uid", uid}, {"vercode", ver}, {"groupId", "G1"}}},
      {"collection item paid by card", CollectIdentityShapes::itemCardUpdate({{"billno", "6222"}}),
       {{"uid", uid}, {"vercode", ver}, {"userToken", "TOKEN"}, {"x", "1"}, {"y", "2"}, {"termid", "0123456789ABCDEF"},
        {"busid", "B1"}, {"mobile", "13800000000"}, {"billno", "6222"}}},
      {"bill picture", CollectIdentityShapes::billPicture(),
       {{"x", "1"}, {"y", "2"}, {"vercode", ver}, {"uid", uid}, {"userToken", "TOKEN"}}},
      {"suggestion, identity in the address", CollectIdentityShapes::suggestionInAddress(),
       {{"loginName", "13800000000"}, {"x", "1"}, {"y", "2"}},
       "?uid=" + uid + "&vercode=" + ver},
  });
}

}  // namespace
}  // namespace nvx
