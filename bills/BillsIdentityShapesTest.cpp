/*
 * Pins the field order of the bills' requests by comparing complete lists, so a moved, missing or
 * extra field fails. The first test gives the fixture's expectRows a label, a shape and the
 * expected fields, then builds one request whose own field names collide with the identity's. The
 * second passes commit requests through PayOperations::prepareWith and looks at where the card
 * fields land.
 */
#include "bills/BillsIdentityShapes.h"

#include "net/testing/IdentityShapeTest.h"
#include "pay/PayOperations.h"

namespace nvx {
namespace {

using BillsIdentityShapesTest = testing::IdentityShapeTest;

TEST_F(BillsIdentityShapesTest, EachShapeSendsItsFieldsInItsOrder) {
  // The fields x and y stand for the form's own, so their position shows where a shape puts Rest;
  // the utility commit has no such slot and they come last. The points commit row also gives the
  // expected address query, since that shape sends uid and vercode there as well as in the form.
  expectRows({
      {"recharge form", BillsIdentityShapes::rechargeForm(),
       {{"busid", "B1"}, {"termid", "0123456789ABCDEF"}, {"mobile", "13800000000"}, {"userToken", "TOKEN"},
        {"x", "1"}, {"y", "2"}, {"uid", uid}, {"vercode", ver}}},
      {"utility inquiry", BillsIdentityShapes::utilityInquiry(),
       {{"wallet", "100"}, {"uid", uid}, {"vercode", ver}, {"busid", "B1"}, {"termid", "0123456789ABCDEF"},
        {"x", "1"}, {"y", "2"}, {"mobile", "13800000000"}, {"userToken", "TOKEN"}}},
      {"utility commit after an inquiry", BillsIdentityShapes::utilityCommit("S1"),
       {{"uid", uid}, {"vercode", ver}, {"busid", "B1"}, {"srcsid", "S1"}, {"termid", "0123456789ABCDEF"},
        {"mobile", "13800000000"}, {"userToken", "TOKEN"}, {"x", "1"}, {"y", "2"}}},
      {"utility commit without one", BillsIdentityShapes::utilityCommit(std::nullopt),
       {{"uid", uid}, {"vercode", ver}, {"busid", "B1"}, {"termid", "0123456789ABCDEF"}, {"mobile", "13800000000"},
        {"userToken", "TOKEN"}, {"x", "1"}, {"y", "2"}}},
      {"points commit", BillsIdentityShapes::pointsCommit(),
       {{"x", "1"}, {"y", "2"}, {"uid", uid}, {"vercode", ver}, {"userToken", "TOKEN"}, {"busid", "B1"},
        {"termid", "0123456789ABCDEF"}, {"mobile", "13800000000"}},
       "?uid=" + uid + "&vercode=" + ver},
      {"lottery rules", BillsIdentityShapes::lotteryRules("LT", "139"),
       {{"x", "1"}, {"y", "2"}, {"uid", uid}, {"vercode", ver}, {"userToken", "LT"}, {"mobile", "139"}}},
  });
  // The points commit sends the inquiry's fields again with its own identity: each identity field
  // replaces the inquiry's one of its name and moves to the end.
  const auto renewed = MainApiRequest::postForm("op", BillsIdentityShapes::pointsCommit())
                           .busid("B2")
                           .field("busid", "B1")
                           .field("uid", "old")
                           .field("x", "1")
                           .build()
                           ->postFields();
  // Of the three fields added by hand only x survives, and it stays first. "B1" gives way to "B2"
  // although it was added after busid("B2"), and "old" gives way to the session's uid.
  const std::vector<platform::net::PostField> expectedRenewed = {
      {"x", "1"}, {"uid", uid}, {"vercode", ver}, {"userToken", "TOKEN"}, {"busid", "B2"},
      {"termid", "0123456789ABCDEF"}, {"mobile", "13800000000"}};
  EXPECT_EQ(renewed, expectedRenewed);
}

// The pay screen's card fields come after everything the business prepared, the identity it puts
// after its own fields too: the server reads the prepared request's fields first.
TEST_F(BillsIdentityShapesTest, ThePayScreensFieldsFollowThePreparedRequestWhole) {
  struct Row {
    const char* what;
    IdentityShape shape;
    std::vector<std::string> names;
  };
  // The first shape ends with uid and vercode after srcsid and amount, the second has its whole
  // identity in front. Together they show that otrack, rnd and pinkey are appended at the very
  // end, not placed among the business's fields at the Rest slot.
  const Row rows[] = {
      {"identity after the business's fields", BillsIdentityShapes::rechargeForm(),
       {"busid", "termid", "mobile", "userToken", "srcsid", "amount", "uid", "vercode", "otrack", "rnd", "pinkey"}},
      {"identity before them", IdentityShape::billCommit(),
       {"uid", "vercode", "busid", "termid", "mobile", "userToken", "srcsid", "amount", "otrack", "rnd", "pinkey"}},
  };
  for (const Row& row : rows) {
    const auto prepared = PayOperations::prepareWith(
        MainApiRequest::postForm("commitTransaction", row.shape).busid("B1").field("srcsid", "S").field("amount", "1.00"),
        PayOperations::cardFieldList({"TRACK", "RND", std::string("PIN")}));
    std::vector<std::string> names;
    // Only the names are collected, because this test is about order and not values.
    for (const auto& field : prepared.fields) names.push_back(field.key);
    EXPECT_EQ(names, row.names) << row.what;
  }
}

}  // namespace
}  // namespace nvx
