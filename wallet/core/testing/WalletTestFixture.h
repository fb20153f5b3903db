// Test-only: the main-API stand-in on loopback with the request hook, a logged-in user whose
// wallet's virtual terminal may be signed in, and what one operation handed its caller.
#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "net/RequestHook.h"
#include "net/TerminalManager.h"
#include "net/testing/MainApiTestFixture.h"
#include "standin/mainapi/WalletRoutes.h"

namespace nvx::testing {

// What one operation handed its caller.
template <class T>
struct Outcome {
  std::optional<Reply<T>> reply;
  ReplyCallback<T> callback() {
    return [this](Reply<T> r) { reply.emplace(std::move(r)); };
  }
};

class WalletTestFixture : public MainApiTestFixture {
 protected:
  void SetUp() override {
    MainApiTestFixture::SetUp();
    RequestHook::install();
    User::currentUser().setUserId("U7");
    User::currentUser().setCustlev("1");
  }
  void signIn() {
    TerminalManager manager;
    ASSERT_TRUE(manager.virtualTermSignWithViewController(services->screen, nullptr)) << manager.error();
  }
  template <class T>
  Reply<T> await(Outcome<T>& outcome) {
    EXPECT_TRUE(MainApiTestFixture::await([&] { return outcome.reply.has_value(); }));
    return outcome.reply ? std::move(*outcome.reply) : Reply<T>::notSent("no reply");
  }
  std::optional<standin::HttpStandin::Request> last() const { return server->http().lastRequest(); }
  // The form's field names as sent, up to the request hook's "ver", without "termid" and "amount"
  // (which the hook sets again, for the virtual terminal and in twelve digits of fen, moving them
  // behind).
  std::vector<std::string> sentNames() const {
    std::vector<std::string> names;
    const auto request = last();
    if (!request) return names;
    for (const auto& f : request->formFields) {
      if (f.first == "ver") break;
      if (f.first != "termid" && f.first != "amount") names.push_back(f.first);
    }
    return names;
  }
  standin::WalletState wallet() {
    auto lock = server->lock();
    return server->feature<standin::WalletState>();
  }
};

}  // namespace nvx::testing
