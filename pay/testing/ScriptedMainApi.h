// The main-API stand-in as a pay screen's test uses it: on loopback as the client's main API,
// each call's reply scripted per method (MainApiStandin::script), what each call carried read back
// from the stand-in's request log. The screens run their real operations against it.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/ServerConfig.h"
#include "pay/PayOperations.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/RunLoop.h"
#include "platform/testing/HangGuard.h"
#include "standin/HttpStandin.h"
#include "standin/MainApiStandin.h"

namespace nvx::testing {

using Scripted = standin::MainApiStandin::Scripted;

// A "0000" with the data and the server's words given.
inline Scripted paid(platform::Json data = platform::Json::object(), std::string serverText = {}) {
  Scripted answer = Scripted::success(std::move(data));
  answer.errMsg = std::move(serverText);
  return answer;
}
inline Scripted refusedWith(std::string code, std::string text) {
  return Scripted::error(std::move(code), std::move(text));
}

class ScriptedMainApi {
 public:
  // One call as the stand-in received it.
  struct Call {
    std::string path;
    std::string query;   // as sent
    std::vector<platform::net::PostField> fields;   // the query's, then the form's, in order
    CardFields card;
  };

  // Starts the stand-in and makes it the client's main API. Callers wrap it in
  // ASSERT_NO_FATAL_FAILURE.
  void start() {
    auto settings = standin::MainApiStandin::Settings::fromProjectFiles();
    ASSERT_TRUE(settings.isOk()) << settings.error();
    server = std::make_unique<standin::MainApiStandin>(settings.value());
    ASSERT_TRUE(server->start().isOk());
    ServerConfig::current().setMainApiBase(server->apiBaseAddress());
  }
  void stop() {
    if (server) server->stop();
  }

  // The next call of method gets this answer (one that is never used stays until clearScripts).
  void answer(const std::string& method, Scripted scripted) { server->script(method, std::move(scripted), 1); }
  // The address of a method ("commitTransaction" -> ".../iphone/commitTransaction.json").
  std::string url(std::string_view method) const { return server->apiBaseAddress() + std::string(method) + ".json"; }

  // The calls of method received so far, oldest first.
  std::vector<Call> calls(std::string_view method) const {
    std::vector<Call> out;
    const std::string path = std::string(standin::MainApiStandin::kApiPath) + std::string(method) + ".json";
    for (const auto& request : server->http().requests()) {
      if (request.path != path) continue;
      Call call{request.path, request.query, {}, {}};
      for (const auto& fields : {request.queryFields, request.formFields}) {
        for (const auto& [key, value] : fields) call.fields.push_back({key, value});
      }
      call.card.otrack = value(call, "otrack").value_or("");
      call.card.rnd = value(call, "rnd").value_or("");
      call.card.pinkey = value(call, "pinkey");
      out.push_back(std::move(call));
    }
    return out;
  }
  static std::optional<std::string> value(const Call& call, std::string_view key) {
    for (const auto& f : call.fields) {
      if (f.key == key) return f.value;
    }
    return std::nullopt;
  }

  // Lets the loopback replies in until pred holds (the virtual clock stands still meanwhile).
  static bool waitFor(const std::function<bool()>& pred) {
    return platform::RunLoop::main().drainIoUntil(pred, platform::testing::kHangGuard);
  }

  // An address where nothing listens: a request to it is never sent.
  static std::string closedAddress() {
    standin::HttpStandin closed;
    if (!closed.start().isOk()) return "https://127.0.0.1:1/";
    std::string base = closed.baseUrl() + std::string(standin::MainApiStandin::kApiPath);
    closed.stop();
    return base;
  }

  std::unique_ptr<standin::MainApiStandin> server;
};

}  // namespace nvx::testing
