// The older lottery interface's login reply (GetLandInfor): an XML document whose root holds
// "vmoney" (the balance), "uid" (the lottery user id) and "msg" (the server's message). Only
// the message "登录成功" with a user id is a login; anything else, a text that is not XML or one
// that lacks an element included, is a refused login and leaves every field it lacks empty.
#pragma once
#include <string>
#include <string_view>

namespace nvx::lottery {

struct LandInfo {
  static constexpr std::string_view kAccepted = "登录成功";

  std::string vmoney;
  std::string uid;
  std::string msg;

  // The message says the login went through and the reply names the user it is for.
  bool accepted() const { return msg == kAccepted && !uid.empty(); }

  static LandInfo read(std::string_view text);
};

}  // namespace nvx::lottery
