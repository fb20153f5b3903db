/*
 * Checks the exact field sequence that each transfer shape produces. A row gives a label, the
 * shape and the expected name and value pairs in order; x and y play the part of the call's own
 * fields, so their place shows where a shape puts them. The first test uses the fixture's session
 * values, the second blanks some of them before building the shape.
 */
#include "transfer/TransferIdentityShapes.h"

#include "net/testing/IdentityShapeTest.h"

namespace nvx {
namespace {

using TransferIdentityShapesTest = testing::IdentityShapeTest;

TEST_F(TransferIdentityShapesTest, EachShapeSendsItsFieldsInItsOrder) {
  // The rows also pin down which terminal is sent as termid: the list and the change expect the
  // virtual one, the wallet commit and the partner calls the reader's. The last row passes one
  // space and an empty string, so both forms of blank are covered for the caller's arguments.
  expectRows({
      {"wallet-marked commit", TransferIdentityShapes::walletCommit(),
       {{"wallet", "100"}, {"uid", uid}, {"vercode", ver}, {"busid", "B1"}, {"termid", kReader}, {"mobile", kLogin},
        {"userToken", kToken}, {"x", "1"}, {"y", "2"}}},
      {"large-transfer list", TransferIdentityShapes::largeTransferList(),
       {{"uid", uid}, {"vercode", ver}, {"userToken", "TOKEN"}, {"termid", "VT00000000000042"}, {"busid", "B1"},
        {"mobile", "13800000000"}, {"chncode", "NUVEXA"}, {"bkcustid", "U7"}, {"x", "1"}, {"y", "2"},
        {"debug", "1"}, {"custlev", "3"}}},
      {"large-transfer change", TransferIdentityShapes::largeTransferChange(),
       {{"uid", uid}, {"vercode", ver}, {"userToken", "TOKEN"}, {"termid", "VT00000000000042"}, {"busid", "B1"},
        {"mobile", "13800000000"}, {"chncode", "NUVEXA"}, {"bkcustid", "U7"}, {"x", "1"}, {"y", "2"},
        {"curcode", "156"}, {"debug", "1"}}},
      {"large-transfer partner", TransferIdentityShapes::largeTransferPartner("9002MB", "C1", "02"),
       {{"uid", uid}, {"vercode", ver}, {"busid", "B1"}, {"mobile", "13800000000"}, {"chncode", "9002MB"},
        {"bkcustid", "C1"}, {"userToken", "TOKEN"}, {"bkcustlev", "02"}, {"termid", "0123456789ABCDEF"},
        {"x", "1"}, {"y", "2"}}},
      {"large-transfer partner, blanks left out", TransferIdentityShapes::largeTransferPartner("9002MB", " ", ""),
       {{"uid", uid}, {"vercode", ver}, {"busid", "B1"}, {"mobile", "13800000000"}, {"chncode", "9002MB"},
        {"userToken", "TOKEN"}, {"termid", "0123456789ABCDEF"}, {"x", "1"}, {"y", "2"}}},
  });
}

// Without a login or a reader the partner channel's session values are blank: they are left out
// as the channel's own blank values are, never sent empty.
TEST_F(TransferIdentityShapesTest, ThePartnerShapeLeavesBlankSessionValuesOut) {
  // The values are blanked on the current user before the rows are built. The token is a single
  // space and the other two are empty, so both forms of blank are tried on session values as well.
  // Clearing the psam id is what makes the reader's termid blank. The caller's three arguments
  // stay filled and must still appear, in their usual order.
  User::currentUser().setLoginName("");
  User::currentUser().setUserToken(" ");
  User::currentUser().setPsamId("");
  expectRows({
      {"large-transfer partner, no login and no reader", TransferIdentityShapes::largeTransferPartner("9002MB", "C1", "02"),
       {{"uid", uid}, {"vercode", ver}, {"busid", "B1"}, {"chncode", "9002MB"}, {"bkcustid", "C1"},
        {"bkcustlev", "02"}, {"x", "1"}, {"y", "2"}}},
  });
}

}  // namespace
}  // namespace nvx
