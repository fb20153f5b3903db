/*
 * Runs the same two form fields, x and y, through the wallet shapes and compares the full list of
 * names and values that results. Each row holds a label, a shape and the fields expected from it,
 * while the fixture supplies the identity values, such as user id U7, level 3 and busid B1. Where
 * x and y stand in a row shows where the shape places the request's own fields.
 */
#include "wallet/core/WalletIdentityShapes.h"

#include "net/testing/IdentityShapeTest.h"

namespace nvx {
namespace {

using WalletIdentityShapesTest = testing::IdentityShapeTest;

// Shapes with and without a Rest slot are both covered: recharge and userCardAdd have none and
// must end in x and y, while messagePage ends the same way through an explicit Rest. The two
// withLevel rows cover the default empty afterLevel and a single pair, "issms", which must land
// between custlev and the user id.
TEST_F(WalletIdentityShapesTest, EachShapeSendsItsFieldsInItsOrder) {
  // The values tell the sources apart where the names cannot: termid is expected as the VT number
  // in activation but as 0123456789ABCDEF in recharge, so mixing up the two terminal sources fails
  // a row even though the field name is right. A new shape needs its own row here, since nothing
  // lists the shapes automatically.
  expectRows({
      {"wallet customer", WalletIdentityShapes::customer({{"rnd", "R"}, {"series", "000001"}}),
       {{"x", "1"}, {"y", "2"}, {"custid", "U7"}, {"termid", "VT00000000000042"}, {"mobile", "13800000000"},
        {"userToken", "TOKEN"}, {"wallet", "100"}, {"uid", uid}, {"vercode", ver}, {"rnd", "R"}, {"series", "000001"}}},
      {"wallet user", WalletIdentityShapes::user({{"rnd", "R"}}),
       {{"x", "1"}, {"y", "2"}, {"userId", "U7"}, {"termid", "VT00000000000042"}, {"mobile", "13800000000"},
        {"userToken", "TOKEN"}, {"wallet", "100"}, {"uid", uid}, {"vercode", ver}, {"rnd", "R"}}},
      {"wallet activation", WalletIdentityShapes::activation(),
       {{"x", "1"}, {"y", "2"}, {"termid", "VT00000000000042"}, {"busid", "B1"}, {"uid", uid}, {"vercode", ver}}},
      {"wallet recharge", WalletIdentityShapes::recharge(),
       {{"busid", "B1"}, {"uid", uid}, {"vercode", ver}, {"termid", "0123456789ABCDEF"}, {"userToken", "TOKEN"},
        {"mobile", "13800000000"}, {"custid", "U7"}, {"x", "1"}, {"y", "2"}}},
      {"withdrawal fee", WalletIdentityShapes::withdrawalFee({{"rnd", "R"}}),
       {{"busid", "300007"}, {"custlev", "3"}, {"x", "1"}, {"y", "2"}, {"custid", "U7"}, {"termid", "VT00000000000042"},
        {"mobile", "13800000000"}, {"userToken", "TOKEN"}, {"wallet", "100"}, {"uid", uid}, {"vercode", ver},
        {"rnd", "R"}}},
      {"a commit with the level", WalletIdentityShapes::withLevel(WalletIdentityShapes::user({{"rnd", "R"}})),
       {{"x", "1"}, {"y", "2"}, {"custlev", "3"}, {"userId", "U7"}, {"termid", "VT00000000000042"},
        {"mobile", "13800000000"}, {"userToken", "TOKEN"}, {"wallet", "100"}, {"uid", uid}, {"vercode", ver},
        {"rnd", "R"}}},
      {"a commit with the level and a field after it",
       WalletIdentityShapes::withLevel(WalletIdentityShapes::customer({{"rnd", "R"}}), {{"issms", "1"}}),
       {{"x", "1"}, {"y", "2"}, {"custlev", "3"}, {"issms", "1"}, {"custid", "U7"}, {"termid", "VT00000000000042"},
        {"mobile", "13800000000"}, {"userToken", "TOKEN"}, {"wallet", "100"}, {"uid", uid}, {"vercode", ver},
        {"rnd", "R"}}},
      {"saved cards", WalletIdentityShapes::userCards(),
       {{"x", "1"}, {"y", "2"}, {"userToken", "TOKEN"}, {"loginName", "13800000000"}, {"uid", uid}, {"vercode", ver}}},
      {"saved card added", WalletIdentityShapes::userCardAdd("7"),
       {{"usage", "7"}, {"uid", uid}, {"vercode", ver}, {"loginName", "13800000000"}, {"userToken", "TOKEN"},
        {"x", "1"}, {"y", "2"}}},
      {"saved card deleted", WalletIdentityShapes::userCardDelete("5"),
       {{"usage", "5"}, {"loginName", "13800000000"}, {"userToken", "TOKEN"}, {"x", "1"}, {"y", "2"}, {"uid", uid},
        {"vercode", ver}}},
      {"payee", WalletIdentityShapes::payeeInfo(),
       {{"x", "1"}, {"y", "2"}, {"mobile", "13800000000"}, {"userToken", "TOKEN"}, {"uid", uid}, {"vercode", ver}}},
      {"message page", WalletIdentityShapes::messagePage(),
       {{"uid", uid}, {"vercode", ver}, {"userToken", "TOKEN"}, {"loginName", "13800000000"}, {"x", "1"}, {"y", "2"}}},
  });
}

}  // namespace
}  // namespace nvx
