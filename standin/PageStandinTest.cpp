#include "standin/PageStandin.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/net/HttpRequest.h"
#include "platform/testing/HangGuard.h"

namespace standin {
namespace {

std::shared_ptr<platform::net::HttpRequest> getPage(const std::string& url) {
  auto request = platform::net::HttpRequest::make(url);
  request->setTimeout(platform::testing::kHangGuard);  // a held page waits for the test's release
  request->startSynchronous();
  return request;
}

// Until the server's thread has come to hold a request: it comes however loaded the machine, so
// only the hang guard bounds the wait.
bool waitUntilWaiting(const PageStandin& pages, size_t count) {
  const auto until = std::chrono::steady_clock::now() + platform::testing::kHangGuard;
  while (pages.waitingCount() != count) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::yield();
  }
  return true;
}

TEST(PageStandinTest, ServesPagesByPathWithSlashesFolded) {
  EXPECT_EQ(PageStandin::normalise("//nvxmbl//html/x.html"), "/nvxmbl/html/x.html");
  PageStandin pages;
  ASSERT_TRUE(pages.start().isOk());
  pages.setPage("/help/a.html", "<title>A</title>");
  pages.setPage("/gone.html", "<title>gone</title>", 410);

  auto agreement = getPage(pages.url("//nvxmbl/html/wallet_service.html"));
  EXPECT_EQ(agreement->statusCode(), 200);
  EXPECT_NE(agreement->responseData().find("<title>诺维萨钱包服务协议</title>"), std::string::npos);
  EXPECT_EQ(getPage(pages.url("/help//a.html"))->responseData(), "<title>A</title>");
  EXPECT_EQ(getPage(pages.url("/gone.html"))->statusCode(), 410);
  pages.removePage("/help/a.html");
  EXPECT_EQ(getPage(pages.url("/help/a.html"))->statusCode(), 404);
  EXPECT_EQ(pages.requestedPaths(), (std::vector<std::string>{"/nvxmbl/html/wallet_service.html", "/help/a.html",
                                                              "/gone.html", "/help/a.html"}));
}

// A held page counts as kept back on purpose while it waits, and no longer from the moment it is let
// go: a test that waits for the client's requests to be answered neither waits for it while held
// nor reads before its reply once released. A stop ends the hold with its own answer, not the
// page: a hold that only its time limit ended would give the page.
TEST(PageStandinTest, AHeldPageWaitsForItsReleaseOrTheStop) {
  const size_t heldBefore = HttpStandin::heldAnywhere();
  PageStandin pages;
  ASSERT_TRUE(pages.start().isOk());
  pages.setPage("/slow.html", "late");
  pages.holdPage("/slow.html");
  std::shared_ptr<platform::net::HttpRequest> first;
  std::thread client([&] { first = getPage(pages.url("/slow.html")); });
  ASSERT_TRUE(waitUntilWaiting(pages, 1));
  EXPECT_EQ(HttpStandin::heldAnywhere(), heldBefore + 1);
  pages.releasePage("/slow.html");
  EXPECT_EQ(HttpStandin::heldAnywhere(), heldBefore);
  client.join();
  EXPECT_EQ(first->responseData(), "late");

  pages.holdPage("/slow.html");
  std::shared_ptr<platform::net::HttpRequest> second;
  std::thread stopped([&] { second = getPage(pages.url("/slow.html")); });
  ASSERT_TRUE(waitUntilWaiting(pages, 1));
  EXPECT_EQ(HttpStandin::heldAnywhere(), heldBefore + 1);
  pages.stop();
  EXPECT_EQ(HttpStandin::heldAnywhere(), heldBefore);
  stopped.join();
  EXPECT_NE(second->statusCode(), 200);
  EXPECT_NE(second->responseData(), "late");
}

}  // namespace
}  // namespace standin
