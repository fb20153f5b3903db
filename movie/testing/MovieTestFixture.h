// Test-only: the movie feature against the main-API stand-in on loopback (its movie fixtures), with
// the application's window and navigation stack, and the movie models' archive classes.
#pragma once
#include <optional>
#include <string>
#include <utility>

#include "app/ui/NetUiBridge.h"
#include "movie/MovieModels.h"
#include "net/Reply.h"
#include "net/testing/MainApiTestFixture.h"
#include "standin/mainapi/MovieRoutes.h"

namespace nvx::testing {

// What one operation handed its caller.
template <class T>
struct MovieOutcome {
  std::optional<Reply<T>> reply;
  ReplyCallback<T> callback() {
    return [this](Reply<T> r) { reply.emplace(std::move(r)); };
  }
};

class MovieTestFixture : public MainApiTestFixture {
 protected:
  void SetUp() override {
    MainApiTestFixture::SetUp();
    installNetUiHooks();   // the window's progress indicator
    MovieModels::registerArchiveClasses();
  }

  template <class T>
  Reply<T> awaitReply(MovieOutcome<T>& outcome) {
    EXPECT_TRUE(await([&] { return outcome.reply.has_value(); }));
    return outcome.reply ? std::move(*outcome.reply) : Reply<T>::notSent("no reply");
  }

  // The caller's own pairs of the last query of a method, as the stand-in received them.
  std::string lastPairs(std::string_view method) {
    return standinState<standin::MovieState>()->lastPairs(method).value_or("(none)");
  }
};

}  // namespace nvx::testing
