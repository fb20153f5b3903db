#include "standin/PageStandin.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/net/HttpRequest.h"

namespace standin {
namespace {

using namespace std::chrono_literals;

std::shared_ptr<platform::net::HttpRequest> getPage(const std::string& url) {
  auto request = platform::net::HttpRequest::make(url);
  request->setTimeout(5s);
  request->startSynchronous();
  return request;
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
// nor reads before its reply once released.
TEST(PageStandinTest, AHeldPageWaitsForItsReleaseOrTheStop) {
  const size_t heldBefore = HttpStandin::heldAnywhere();
  PageStandin pages;
  ASSERT_TRUE(pages.start().isOk());
  pages.setPage("/slow.html", "late");
  pages.holdPage("/slow.html");
  std::shared_ptr<platform::net::HttpRequest> first;
  std::thread client([&] { first = getPage(pages.url("/slow.html")); });
  auto until = std::chrono::steady_clock::now() + 3s;
  while (pages.waitingCount() == 0 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
  ASSERT_EQ(pages.waitingCount(), 1u);
  EXPECT_EQ(HttpStandin::heldAnywhere(), heldBefore + 1);
  pages.releasePage("/slow.html");
  EXPECT_EQ(HttpStandin::heldAnywhere(), heldBefore);
  client.join();
  EXPECT_EQ(first->responseData(), "late");

  pages.holdPage("/slow.html");
  std::shared_ptr<platform::net::HttpRequest> second;
  std::thread stopped([&] { second = getPage(pages.url("/slow.html")); });
  until = std::chrono::steady_clock::now() + 3s;
  while (pages.waitingCount() == 0 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
  EXPECT_EQ(HttpStandin::heldAnywhere(), heldBefore + 1);
  auto start = std::chrono::steady_clock::now();
  pages.stop();
  EXPECT_EQ(HttpStandin::heldAnywhere(), heldBefore);
  stopped.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
  EXPECT_NE(second->statusCode(), 200);
}

}  // namespace
}  // namespace standin
