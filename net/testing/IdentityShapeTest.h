// Test-only: the rows of identity shapes, wherever the shapes are named. Each shape is built on
// "op" with busid "B1" and the caller's fields x=1, y=2, from a session whose every value differs,
// and must send exactly the row's fields in order and carry exactly the row's query in its address.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/session/User.h"
#include "net/BaseService.h"
#include "net/MainApiRequest.h"

namespace nvx::testing {

class IdentityShapeTest : public ::testing::Test {
 protected:
  using Fields = std::vector<std::pair<std::string, std::string>>;
  struct Row {
    const char* name;
    IdentityShape shape;
    Fields fields;
    std::string query = {};  // what the address carries after "op.json"
  };

  // The session's values as the rows expect them.
  static constexpr const char* kLogin = "13800000000";
  static constexpr const char* kToken = "TOKEN";
  static constexpr const char* kReader = "0123456789ABCDEF";
  static constexpr const char* kVirtualTerminal = "VT00000000000042";
  static constexpr const char* kUserId = "U7";

  void SetUp() override {
    User& user = User::currentUser();
    user.setLoginName(kLogin);
    user.setUserToken(kToken);
    user.setPsamId(kReader);
    user.setPsamNo(kVirtualTerminal);
    user.setCustlev("3");
    user.setUserId(kUserId);
    uid = BaseService::uid();
    ver = BaseService::vercode();
  }

  static void expectRows(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
      SCOPED_TRACE(row.name);
      const MainApiRequest made = MainApiRequest::postForm("op", row.shape).busid("B1").field("x", "1").field("y", "2");
      std::vector<platform::net::PostField> expected;
      for (const auto& [name, value] : row.fields) expected.push_back({name, value});
      EXPECT_EQ(made.build()->postFields(), expected);
      EXPECT_EQ(made.url(), made.session().mainApiBase + "op.json" + row.query);
    }
  }

  std::string uid;
  std::string ver;
};

}  // namespace nvx::testing
