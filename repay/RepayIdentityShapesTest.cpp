/*
 * Checks, one row for each shape, the exact order of the fields sent and, where a shape puts some
 * there, the query in the address. The rows expect x and y although no shape names them: they
 * stand for the request's own fields and show where these land.
 */
#include "repay/RepayIdentityShapes.h"

#include "net/testing/IdentityShapeTest.h"

namespace nvx {
namespace {

using RepayIdentityShapesTest = testing::IdentityShapeTest;

TEST_F(RepayIdentityShapesTest, EachShapeSendsItsFieldsInItsOrder) {
  // A row holds a label, the shape and the expected fields, with the expected address query as an
  // optional last item. Reordering slots in a shape must fail here.
  expectRows({
      {"no-card repayment", RepayIdentityShapes::noCardRepay("000042"),
       {{"busid", "B1"}, {"custid", "U7"}, {"custlev", "00"}, {"termid", "VT00000000000042"},
        {"mobile", "13800000000"}, {"userToken", "TOKEN"}, {"wallet", "100"}, {"series", "000042"}, {"uid", uid},
        {"vercode", ver}, {"x", "1"}, {"y", "2"}}},
      {"instalment rest commit", RepayIdentityShapes::instalmentRestCommit(),
       {{"uid", uid}, {"vercode", ver}, {"busid", "B1"}, {"termid", "0123456789ABCDEF"}, {"mobile", "13800000000"},
        {"userToken", "TOKEN"}, {"x", "1"}, {"y", "2"}},
       "?uid=" + uid + "&vercode=" + ver},
      {"loan group deletion, all in the address: the group between the token and the identity",
       RepayIdentityShapes::loanGroupDeletion(), {{"x", "1"}, {"y", "2"}},
       "?userToken=TOKEN&uid=" + uid + "&vercode=" + ver},
      {"stored fee inquiry: the card's fields after the token", RepayIdentityShapes::storedInquiry({{"inpan", "6222"}}),
       {{"uid", uid}, {"vercode", ver}, {"busid", "B1"}, {"termid", "0123456789ABCDEF"}, {"mobile", "13800000000"},
        {"inpan", "6222"}, {"userToken", "TOKEN"}, {"x", "1"}, {"y", "2"}}},
  });
}

}  // namespace
}  // namespace nvx
