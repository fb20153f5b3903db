#include "standin/ServiceRefusals.h"

#include <algorithm>

namespace standin {

namespace {

using Scripted = MainApiStandin::Scripted;

bool isCode(std::string_view name) {
  return name.size() >= 2 && name.size() <= 4 &&
         std::all_of(name.begin(), name.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
         });
}

}  // namespace

const std::vector<ServiceRefusal>& serviceRefusals() {
  static const std::vector<ServiceRefusal> kRefusals = {
      {"1012", Scripted::tokenExpired()},
      {"1023", Scripted::tokenExpired("1023")},
      {"0055", Scripted::error("0055", "密码错误")},
      {"0099", Scripted::error("0099", "密码格式错误")},
      {"1030", Scripted::error("1030", "交易超时")},
      {"00P4", Scripted::error("00P4", "转出卡张数超限")},
      {"00E", Scripted::error("00E", "单笔转账金额超限")},
      {"bill", Scripted::error("3001", "账单不存在")},
      {"504", Scripted::htmlErrorPage(504)},
      {"drop", Scripted::dropConnection()},
      {"lost", Scripted::dropAfterProcessing()},
  };
  return kRefusals;
}

platform::Result<MainApiStandin::Scripted> serviceRefusal(std::string_view name, std::string_view text) {
  const auto& all = serviceRefusals();
  auto named = std::find_if(all.begin(), all.end(), [&](const ServiceRefusal& r) { return r.name == name; });
  if (named == all.end()) {
    if (!isCode(name)) return platform::Status::error("no refusal named " + std::string(name));
    if (text.empty()) return platform::Status::error("the code " + std::string(name) + " needs its text");
    return Scripted::error(std::string(name), std::string(text));
  }
  Scripted answer = named->answer;
  if (text.empty()) return answer;
  if (answer.kind != Scripted::Kind::Envelope) {
    return platform::Status::error("the refusal " + std::string(name) + " carries no text");
  }
  answer.errMsg = std::string(text);
  return answer;
}

platform::Status refuseNext(MainApiStandin& server, std::string method, std::string_view name, std::string_view text) {
  if (method.empty() || method.find_first_of("/ ") != std::string::npos) {
    return platform::Status::error("no method named \"" + method + "\"");
  }
  auto answer = serviceRefusal(name, text);
  if (!answer.isOk()) return platform::Status::error(answer.error());
  server.script(std::move(method), std::move(answer.value()), 1);
  return platform::Status::success();
}

}  // namespace standin
