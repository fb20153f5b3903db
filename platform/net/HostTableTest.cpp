// The phone's name service against local servers: a mapped name reaches the server on its own
// port, by name, over each way of sending; on HTTPS the certificate is still checked against the
// name the request gives.
#include "platform/net/HostTable.h"

#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/HttpRequest.h"
#include "platform/testing/HangGuard.h"
#include "standin/HttpStandin.h"
#include "standin/TestCertificates.h"

namespace platform::net {
namespace {

using standin::HttpStandin;

// The request's own Host header as the server saw it.
HttpStandin::Reply hostOf(const HttpStandin::Request& r) { return HttpStandin::Reply::text(r.header("Host").value_or("")); }

// Sends one request synchronously and one asynchronously through the same route. The handler
// replies with the Host header it received, so the body shows which name the client sent.
TEST(HostTableTest, AMappedNameReachesTheServerOnItsPortAndKeepsItsName) {
  HttpStandin server;
  server.route("GET", "/page", hostOf);
  ASSERT_TRUE(server.start().isOk());
  // Routed in mixed case on purpose: the requests below spell the name in two other ways and must
  // still match.
  ASSERT_TRUE(HostTable::current().route("Pages.Example", 80, "127.0.0.1", server.port()).isOk());

  auto sync = HttpRequest::make("http://pages.example/page");
  sync->startSynchronous();
  ASSERT_FALSE(sync->error()) << sync->error()->message;
  EXPECT_EQ(sync->responseString(), "pages.example");

  // The page loads of the web view go this way.
  int calls = 0;
  std::string body;
  auto async = HttpRequest::make("http://PAGES.example/page");
  // Passed as both the success and the failure callback, so a failure also ends the wait, and its
  // message shows up in the body comparison.
  auto record = [&](HttpRequest& r) {
    ++calls;
    body = r.error() ? "failed: " + r.error()->message : r.responseString();
  };
  async->startAsynchronous(record, record);
  // Runs the main loop until the callback has fired, with the hang guard as the limit if it never
  // does.
  ASSERT_TRUE(RunLoop::main().drainIoUntil([&] { return calls > 0; }, ::platform::testing::kHangGuard));
  // The route's key is lower-cased, but the request keeps the spelling of its own URL.
  EXPECT_EQ(body, "PAGES.example");
  EXPECT_EQ(server.requestCount(), 2u);
}

// Both cases route the same name to a local TLS server; only the certificate differs. The one
// naming secure.example must pass, and the one for the address actually connected to must fail.
TEST(HostTableTest, OverHttpsTheCertificateMustStillCarryTheName) {
  standin::TestCertificates::Server named;
  named.commonName = "secure.example";
  named.dnsNames = {"secure.example"};
  auto withName = standin::TestCertificates::create(Sandbox::tmp() / "tls", "named", named);
  auto local = standin::TestCertificates::create(Sandbox::tmp() / "tls", "local");
  ASSERT_TRUE(withName.isOk()) << withName.error();
  ASSERT_TRUE(local.isOk()) << local.error();
  struct Case {
    const char* name;
    // A reference, so both certificate results must outlive the array.
    const standin::TestCertificates& certs;
    bool passes;
  } cases[] = {{"a certificate of the name", *withName, true}, {"a certificate of 127.0.0.1 only", *local, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpStandin tls(HttpStandin::Options::httpsWith(c.certs));
    tls.route("GET", "/page", hostOf);
    ASSERT_TRUE(tls.start().isOk());
    // The client is given the CA file belonging to this case's certificate, so the name is what
    // decides the outcome rather than an unknown issuer.
    HttpRequest::setCaFile(c.certs.caCertFile);
    // Each pass starts a new server; routing the same host and port again replaces the entry of
    // the pass before.
    ASSERT_TRUE(HostTable::current().route("secure.example", 443, "127.0.0.1", tls.port()).isOk());
    auto request = HttpRequest::make("https://secure.example/page");
    request->startSynchronous();
    if (c.passes) {
      ASSERT_FALSE(request->error()) << request->error()->message;
      EXPECT_EQ(request->responseString(), "secure.example");
    } else {
      ASSERT_TRUE(request->error());
      EXPECT_EQ(request->error()->code, HttpErrorCode::TlsFailure) << request->error()->message;
    }
    // A rejected certificate ends the connection during the handshake, before any HTTP request is
    // sent, so the server counts none.
    EXPECT_EQ(tls.requestCount(), c.passes ? 1u : 0u);
  }
}

// Each row spoils one field: an empty host, a colon or a line break in it, an empty address, an
// address with a port attached, or a port of 0.
TEST(HostTableTest, AnEntryThatCannotBeReadIsRefused) {
  struct Case {
    const char* host;
    uint16_t port;
    const char* address;
    uint16_t toPort;
  } cases[] = {
      {"", 80, "127.0.0.1", 8080},          {"a:b", 80, "127.0.0.1", 8080}, {"a.example", 80, "", 8080},
      {"a.example", 80, "127.0.0.1:1", 8080}, {"a.example\r\n", 80, "127.0.0.1", 8080},
      {"a.example", 0, "127.0.0.1", 8080},  {"a.example", 80, "127.0.0.1", 0},
  };
  for (const auto& c : cases) EXPECT_FALSE(HostTable::current().route(c.host, c.port, c.address, c.toPort).isOk()) << c.host;
  // A refused route must leave nothing behind; this relies on the table being empty when the test
  // begins.
  EXPECT_TRUE(HostTable::current().connectTo().empty());
  ASSERT_TRUE(HostTable::current().route("a.example", 80, "127.0.0.1", 8080).isOk());
  ASSERT_TRUE(HostTable::current().route("a.example", 80, "127.0.0.1", 8081).isOk());
  // The second route has the same host and port, so it overwrites the first: one entry remains,
  // with 8081.
  EXPECT_EQ(HostTable::current().connectTo(), (std::vector<std::string>{"a.example:80:127.0.0.1:8081"}));
}

}  // namespace
}  // namespace platform::net
