#include "standin/HttpStandin.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/HttpRequest.h"
#include "platform/testing/HangGuard.h"
#include "standin/TestCertificates.h"
#include "standin/testing/HttpStandinTesting.h"

namespace standin {
namespace {

using Fields = std::vector<HttpStandin::Field>;

// Whether a connection to the loopback port is refused (nothing listens there any more).
bool loopbackPortRefuses(uint16_t port) {
  const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool refused = ::connect(sock, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) != 0;
  ::close(sock);
  return refused;
}

TEST(HttpStandinTest, UrlEncodedTextIsDecodedInOrder) {
  struct Case {
    const char* text;
    Fields fields;
  };
  const Case cases[] = {
      {"", {}},
      {"a=1&b=2&a=3", {{"a", "1"}, {"b", "2"}, {"a", "3"}}},
      {"k=x+y%20z%26%3D", {{"k", "x y z&="}}},
      {"name=%E4%B8%AD%E6%96%87", {{"name", "中文"}}},
      {"flag&empty=&&=v", {{"flag", ""}, {"empty", ""}, {"", "v"}}},
      {"a=b=c", {{"a", "b=c"}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HttpStandin::parseUrlEncoded(c.text), c.fields) << c.text;
  }
}

// The request log compares runs request by request, yet keeps no card data: a secret field shows
// only its length, a field that carries a card number only its first six and last four digits.
// Every other value is as sent, so that a changed amount (12 digits of fen) shows in a comparison.
TEST(HttpStandinTest, TheRequestLogKeepsNoPinTrackPasswordOrWholeCardNumber) {
  struct Case {
    const char* name;
    const char* value;
    const char* logged;
  };
  const Case cases[] = {
      {"pinkey", "0123456789ABCDEF", "<16 characters>"},
      {"otrack", "A1B2C3", "<6 characters>"},
      {"payPwd", "123456", "<6 characters>"},
      {"password", "Test1234", "<8 characters>"},
      {"newPassword", "abc", "<3 characters>"},
      {"pin", "", "<0 characters>"},
      {"newpinkey", "FEDCBA9876543210", "<16 characters>"},
      {"pan", "6222021234567890123", "622202*********0123"},
      {"pan2", "6222020000000000001", "622202*********0001"},
      {"inpan", "4367421234567890", "436742******7890"},
      {"cardNo", "6225 8800 0000 0001 234", "6225 88** **** ***1 234"},
      {"cardNo", "6225880000000001", "622588******0001"},
      {"billno", "6225880000000001", "622588******0001"},
      {"billno", "13800000000", "13800000000"},
      {"collectionAccount", "6217000000000101", "621700******0101"},
      {"mobile", "13800000000", "13800000000"},
      {"amount", "100.00", "100.00"},
      {"amount", "000000002050", "000000002050"},
      {"amount", "000000012050", "000000012050"},
      {"fee", "000000000150", "000000000150"},
      {"famount", "000000012200", "000000012200"},
      {"sysref", "202612161230451234", "202612161230451234"},
      {"key", "transferMaxAmount", "transferMaxAmount"},
      {"shipping", "express", "express"},
  };
  for (const Case& c : cases) {
    HttpStandin::Request request;
    request.method = "POST";
    request.path = "/op";
    request.formFields = {{c.name, c.value}};
    request.queryFields = {{c.name, c.value}};
    const auto line = platform::json::parse(wireLogLine(request));
    ASSERT_TRUE(line) << c.name;
    EXPECT_EQ((*line)["form"][0][1], c.logged) << c.name;
    EXPECT_EQ((*line)["query"][0][1], c.logged) << c.name;
  }
}

// A card or an account named in the path is kept as in a card field; the login name in a path and
// every other segment stay as sent.
TEST(HttpStandinTest, TheRequestLogKeepsNoWholeCardNumberOfAPath) {
  struct Case {
    const char* path;
    const char* logged;
  };
  const Case cases[] = {
      {"/iphone/getbankByCardNo/6222021234567890123.json", "/iphone/getbankByCardNo/622202*********0123.json"},
      {"/iphone/getBankInfo/4367421234567890.json", "/iphone/getBankInfo/436742******7890.json"},
      {"/iphone/getAccountInfo/6217000000000101.json", "/iphone/getAccountInfo/621700******0101.json"},
      {"/getbankByCardNo/6225 8800 0000 0001 234.json", "/getbankByCardNo/6225 88** **** ***1 234.json"},
      {"/iphone/getUserInfo/13800000000.json", "/iphone/getUserInfo/13800000000.json"},
      {"/iphone/deleteUserCard/13800000000/42.json", "/iphone/deleteUserCard/13800000000/42.json"},
      {"/iphone/login.json", "/iphone/login.json"},
      {"/", "/"},
  };
  for (const Case& c : cases) {
    HttpStandin::Request request;
    request.method = "GET";
    request.path = c.path;
    const auto line = platform::json::parse(wireLogLine(request));
    ASSERT_TRUE(line) << c.path;
    EXPECT_EQ((*line)["path"], c.logged) << c.path;
  }
}

TEST(HttpStandinTest, RoutesMatchByMethodAndPathOrPrefixAndEveryRequestIsLogged) {
  HttpStandin server;
  server.route("GET", "/a", [](const HttpStandin::Request&) { return HttpStandin::Reply::text("first a"); });
  server.route("*", "/files/*", [](const HttpStandin::Request& r) { return HttpStandin::Reply::text("files " + r.path); });
  server.route("GET", "/a", [](const HttpStandin::Request&) { return HttpStandin::Reply::text("a"); });
  ASSERT_TRUE(server.start().isOk());
  ASSERT_NE(server.port(), 0);

  struct Case {
    const char* method;
    const char* path;
    int status;
    const char* body;
  };
  const Case cases[] = {
      {"GET", "/a", 200, "a"},  // registered again: replaced
      {"POST", "/a", 404, "no route for POST /a"},
      {"GET", "/a/b", 404, "no route for GET /a/b"},
      {"PUT", "/files/x/y.txt", 200, "files /files/x/y.txt"},
      {"DELETE", "/files/", 200, "files /files/"},
      {"GET", "/files", 404, "no route for GET /files"},
  };
  for (const Case& c : cases) {
    auto r = platform::net::HttpRequest::make(server.baseUrl() + c.path);
    r->setMethod(c.method);
    r->startSynchronous();
    ASSERT_FALSE(r->error()) << c.method << " " << c.path;
    EXPECT_EQ(r->statusCode(), c.status) << c.method << " " << c.path;
    EXPECT_EQ(r->responseString(), c.body);
  }
  auto log = server.requests();
  ASSERT_EQ(log.size(), std::size(cases));
  for (size_t i = 0; i < log.size(); ++i) {
    EXPECT_EQ(log[i].method, cases[i].method);
    EXPECT_EQ(log[i].path, cases[i].path);
  }
  server.clearRequests();
  EXPECT_EQ(server.requestCount(), 0u);
  server.stop();
  EXPECT_FALSE(server.isRunning());
}

// Workers are made as connections arrive: replies held at once must each have their own worker,
// or a request queued behind a held one would never be answered. Each reply tells when it starts
// to wait, so the test waits for that rather than looking again and again.
TEST(HttpStandinTest, RequestsHeldAtOnceAreEachServedAndAStopEndsThem) {
  HttpStandin server;
  server.route("GET", "/hold", [&server](const HttpStandin::Request&) {
    return HttpStandin::Reply::text(server.holdUntilReleased() ? "stopped" : "released");
  });
  std::mutex toldMutex;
  std::condition_variable told;
  size_t holds = 0;
  server.setOnHeld([&] {
    {
      std::lock_guard<std::mutex> lock(toldMutex);
      ++holds;
    }
    told.notify_all();
  });
  auto toldOf = [&](size_t wanted) {
    std::unique_lock<std::mutex> lock(toldMutex);
    return told.wait_for(lock, platform::testing::kHangGuard, [&] { return holds >= wanted; });
  };
  ASSERT_TRUE(server.start().isOk());
  constexpr size_t kHeld = 8;  // the fewest connections a stand-in serves at once
  std::vector<std::thread> clients;
  std::vector<std::string> bodies(kHeld);
  for (size_t i = 0; i < kHeld; ++i) {
    clients.emplace_back([&, i] {
      auto r = platform::net::HttpRequest::make(server.baseUrl() + "/hold");
      r->startSynchronous();
      bodies[i] = r->error() ? "error" : r->responseString();
    });
  }
  EXPECT_TRUE(toldOf(kHeld));
  EXPECT_EQ(server.heldCount(), kHeld);  // each counted before it told, none let go yet
  server.releaseHeld();
  for (auto& t : clients) t.join();
  for (const auto& body : bodies) EXPECT_EQ(body, "released");

  // A reply still held when the stand-in stops is let go, and the stop returns.
  std::thread late([&] { platform::net::HttpRequest::make(server.baseUrl() + "/hold")->startSynchronous(); });
  EXPECT_TRUE(toldOf(kHeld + 1));
  EXPECT_EQ(server.heldCount(), 1u);
  server.stop();
  late.join();
  EXPECT_FALSE(server.isRunning());
}

// A held request is let go one of two ways: released, it is handled and answered; dropped, it is
// never handled. Either way the stand-in then settles: a fresh connection answered (over TLS too),
// none left in flight, and the probe never in the request log.
TEST(HttpStandinTest, AHeldRequestReleasedIsHandledOneDroppedIsNotAndTheServerThenSettles) {
  auto certs = TestCertificates::create(platform::Sandbox::tmp() / "settle-tls");
  ASSERT_TRUE(certs.isOk()) << certs.error();
  platform::net::HttpRequest::setCaFile(certs->caCertFile);
  for (const bool https : {false, true}) {
    SCOPED_TRACE(https ? "https" : "http");
    HttpStandin server(https ? HttpStandin::Options::httpsWith(*certs) : HttpStandin::Options{});
    std::atomic<int> handled{0};
    server.route("GET", "/hold", [&](const HttpStandin::Request&) {
      const HttpStandin::HoldEnd end = server.holdUntilLetGo();
      if (end != HttpStandin::HoldEnd::Released) {
        return HttpStandin::Reply::text(end == HttpStandin::HoldEnd::Dropped ? "dropped" : "stopped", 503);
      }
      ++handled;
      return HttpStandin::Reply::text("handled");
    });
    ASSERT_TRUE(server.start().isOk());
    for (const bool drop : {true, false}) {
      std::string body;
      std::thread client([&] {
        auto r = platform::net::HttpRequest::make(server.baseUrl() + "/hold");
        r->startSynchronous();
        body = r->error() ? "error" : r->responseString();
      });
      ASSERT_TRUE(server.awaitHeld(1, platform::testing::kHangGuard));
      drop ? server.dropHeld() : server.releaseHeld();
      client.join();
      EXPECT_EQ(body, drop ? "dropped" : "handled");
      EXPECT_EQ(handled.load(), drop ? 0 : 1);
      EXPECT_TRUE(server.awaitSettled(platform::testing::kHangGuard));
      EXPECT_EQ(server.connectionsInFlight(), 0u);
      EXPECT_EQ(server.heldCount(), 0u);
    }
    EXPECT_EQ(server.requestCount(), 2u) << "the probes are not logged";
    server.stop();
    EXPECT_FALSE(server.awaitHeld(1, platform::testing::kHangGuard)) << "a stopped server holds nothing";
  }
}

// A connection to a stand-in made by hand: requests written on it, replies read back whole. Every
// read waits at most the hang guard, so a server that keeps the connection when it should close it
// (or closes it when it should keep it) fails the test instead of hanging it.
class HandMadeConnection {
 public:
  explicit HandMadeConnection(uint16_t port) : sock_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = sock_ >= 0 && ::connect(sock_, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) == 0;
  }
  ~HandMadeConnection() {
    if (sock_ >= 0) ::close(sock_);
  }
  HandMadeConnection(const HandMadeConnection&) = delete;
  HandMadeConnection& operator=(const HandMadeConnection&) = delete;

  // Sends a GET of path (with headers, each line ended by CRLF) and reads its reply's body;
  // nothing when the connection ended first.
  std::optional<std::string> get(const std::string& path, const std::string& headers = {}) {
    const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "\r\n";
    if (!connected_ || ::send(sock_, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size()))
      return std::nullopt;
    for (;;) {
      if (const size_t end = buffer_.find("\r\n\r\n"); end != std::string::npos) {
        const size_t at = buffer_.find("Content-Length: ");
        const size_t length = at != std::string::npos && at < end ? std::stoul(buffer_.substr(at + 16)) : 0;
        if (buffer_.size() >= end + 4 + length) {
          std::string body = buffer_.substr(end + 4, length);
          buffer_.erase(0, end + 4 + length);
          return body;
        }
      }
      if (!readMore()) return std::nullopt;
    }
  }
  // Whether the server closes the connection: what it still sends is read past until the end.
  bool closedByServer() {
    while (readMore()) {
    }
    return ended_;
  }

 private:
  bool readMore() {
    pollfd p{sock_, POLLIN, 0};
    const auto guard = std::chrono::duration_cast<std::chrono::milliseconds>(platform::testing::kHangGuard);
    if (!connected_ || ::poll(&p, 1, static_cast<int>(guard.count())) <= 0) return false;
    char chunk[4096];
    const ssize_t n = ::recv(sock_, chunk, sizeof chunk, 0);
    if (n <= 0) {
      ended_ = true;
      return false;
    }
    buffer_.append(chunk, static_cast<size_t>(n));
    return true;
  }

  int sock_;
  bool connected_ = false;
  bool ended_ = false;
  std::string buffer_;
};

// A connection is kept open between requests, within bounds: a reply broken on purpose closes it,
// a reset or a stop closes it while it waits for its next request (neither waits for it), and the
// kept connections waiting hold no worker's place, however many there are.
TEST(HttpStandinTest, AConnectionIsKeptOpenBetweenRequestsWithinBounds) {
  HttpStandin server;
  server.route("GET", "/ok", [](const HttpStandin::Request&) { return HttpStandin::Reply::text("ok"); });
  server.route("GET", "/cut", [](const HttpStandin::Request&) { return HttpStandin::Reply::cutOffJson(); });
  ASSERT_TRUE(server.start().isOk());

  HandMadeConnection kept(server.port());
  EXPECT_EQ(kept.get("/ok"), "ok");
  EXPECT_EQ(kept.get("/ok"), "ok") << "the second request on the connection is not answered";
  EXPECT_TRUE(server.awaitSettled(platform::testing::kHangGuard)) << "a kept connection taken for one served";
  EXPECT_EQ(server.connectionsInFlight(), 0u);

  HandMadeConnection cut(server.port());
  EXPECT_EQ(cut.get("/ok"), "ok");
  cut.get("/cut");
  EXPECT_TRUE(cut.closedByServer()) << "the client is left waiting for the rest of a cut-off reply";

  // More connections waiting than the server ever serves at once: a new one is served all the same.
  std::vector<std::unique_ptr<HandMadeConnection>> waiting;
  for (unsigned i = 0; i < std::thread::hardware_concurrency() + 9; ++i) {
    waiting.push_back(std::make_unique<HandMadeConnection>(server.port()));
    ASSERT_EQ(waiting.back()->get("/ok"), "ok") << "connection " << i;
  }

  EXPECT_TRUE(server.reset(platform::testing::kHangGuard));
  EXPECT_TRUE(kept.closedByServer()) << "a reset leaves a kept connection open";
  for (const auto& connection : waiting) EXPECT_TRUE(connection->closedByServer());
  HandMadeConnection afterReset(server.port());
  EXPECT_EQ(afterReset.get("/ok"), "ok");
  EXPECT_EQ(server.requestCount(), 1u);
  server.stop();
  EXPECT_TRUE(afterReset.closedByServer()) << "a stop leaves a kept connection open";
}

// A connection that ends without waiting for its next request (the client asked for the close)
// after a reply broken on purpose: the connection its server thread takes next is still served.
TEST(HttpStandinTest, AConnectionEndedAfterABrokenReplyLeavesTheNextOneServed) {
  HttpStandin server;
  server.route("GET", "/ok", [](const HttpStandin::Request&) { return HttpStandin::Reply::text("ok"); });
  server.route("GET", "/cut", [](const HttpStandin::Request&) { return HttpStandin::Reply::cutOffJson(); });
  ASSERT_TRUE(server.start().isOk());
  for (int round = 0; round < 3; ++round) {
    HandMadeConnection cut(server.port());
    cut.get("/cut", "Connection: close\r\n");
    EXPECT_TRUE(cut.closedByServer());
    ASSERT_TRUE(server.awaitSettled(platform::testing::kHangGuard));
    HandMadeConnection next(server.port());
    EXPECT_EQ(next.get("/ok"), "ok") << "round " << round << ": a new connection closed unserved";
  }
  server.stop();
}

// A reset lets a held reply go as a stop does and waits for it, then the server on the same port
// is as it was when it started: nothing in its log, nothing counted as held or released, so the
// next request is held anew and released as on a fresh server.
TEST(HttpStandinTest, AResetServerKeepsItsPortAndForgetsWhatItSaw) {
  HttpStandin server;
  server.route("GET", "/hold", [&](const HttpStandin::Request&) {
    const HttpStandin::HoldEnd end = server.holdUntilLetGo();
    return HttpStandin::Reply::text(end == HttpStandin::HoldEnd::Released ? "handled" : "stopped");
  });
  ASSERT_TRUE(server.start().isOk());
  const uint16_t port = server.port();
  const auto holdAndLetGo = [&](const std::function<void()>& letGo) {
    std::string body;
    std::thread client([&] {
      auto r = platform::net::HttpRequest::make(server.baseUrl() + "/hold");
      r->startSynchronous();
      body = r->error() ? "error" : r->responseString();
    });
    EXPECT_TRUE(server.awaitHeld(1, platform::testing::kHangGuard));
    letGo();
    client.join();
    return body;
  };
  server.releaseHeld();  // counted as a release: a fresh server has none
  EXPECT_EQ(holdAndLetGo([&] { EXPECT_TRUE(server.reset(platform::testing::kHangGuard)); }), "stopped");
  EXPECT_EQ(server.port(), port);
  EXPECT_EQ(server.requestCount(), 0u);
  EXPECT_EQ(server.heldCount(), 0u);
  EXPECT_EQ(server.connectionsInFlight(), 0u);
  EXPECT_EQ(HttpStandin::heldAnywhere(), 0u);
  EXPECT_EQ(holdAndLetGo([&] { server.releaseHeld(); }), "handled");
  EXPECT_EQ(server.requestCount(), 1u);
  server.stop();
  EXPECT_FALSE(server.reset(platform::testing::kHangGuard)) << "a stopped server is started anew, not reset";
}

// A test that saw a request arrive and released the held replies does not race the handler: a
// request that arrived before the release is let go even when its handler comes to hold it only
// afterwards; one that arrives after the release is held again.
TEST(HttpStandinTest, AReleaseLetsGoARequestThatArrivedBeforeItsHold) {
  HttpStandin server;
  std::mutex mutex;
  std::condition_variable changed;
  bool arrived = false;
  bool go = false;
  server.route("GET", "/late", [&](const HttpStandin::Request&) {
    {
      std::unique_lock<std::mutex> lock(mutex);
      arrived = true;
      changed.notify_all();
      changed.wait(lock, [&] { return go; });
    }
    return HttpStandin::Reply::text(server.holdUntilReleased() ? "stopped" : "released");
  });
  ASSERT_TRUE(server.start().isOk());
  std::string body;
  std::thread client([&] {
    auto r = platform::net::HttpRequest::make(server.baseUrl() + "/late");
    r->startSynchronous();
    body = r->error() ? "error" : r->responseString();
  });
  {
    std::unique_lock<std::mutex> lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, platform::testing::kHangGuard, [&] { return arrived; }));
  }
  server.releaseHeld();  // before its handler holds it
  {
    std::lock_guard<std::mutex> lock(mutex);
    go = true;
  }
  changed.notify_all();
  client.join();
  EXPECT_EQ(body, "released");
  EXPECT_EQ(server.heldCount(), 0u);

  std::thread later([&] { platform::net::HttpRequest::make(server.baseUrl() + "/late")->startSynchronous(); });
  const auto until = std::chrono::steady_clock::now() + platform::testing::kHangGuard;
  while (server.heldCount() == 0 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
  EXPECT_EQ(server.heldCount(), 1u) << "a request after the release is held";
  server.stop();
  later.join();
}

// A stand-in serves from the moment its start returns, before any thread of its own takes a
// connection, and one stopped at once stops: its port refuses connections whether its accept loop
// began or not (the library's own stop reaches only a loop under way).
TEST(HttpStandinTest, AStandInServesAsItsStartReturnsAndStopsRightAfter) {
  for (int round = 0; round < 20; ++round) {
    HttpStandin server;
    server.route("GET", "/ping", [](const HttpStandin::Request&) { return HttpStandin::Reply::text("pong"); });
    ASSERT_TRUE(server.start().isOk());
    EXPECT_TRUE(server.isRunning());
    if (round % 2 == 0) {
      const uint16_t port = server.port();
      server.stop();
      // No connection came, so its accept loop never began: the port is closed all the same.
      EXPECT_TRUE(loopbackPortRefuses(port)) << "port " << port;
    } else {
      auto r = platform::net::HttpRequest::make(server.baseUrl() + "/ping");
      r->startSynchronous();
      EXPECT_EQ(r->error() ? "error" : r->responseString(), "pong");
      server.stop();
    }
    EXPECT_FALSE(server.isRunning());
  }
}

// A stop ends the accept loop however late the loop begins: here the first connection has made the
// loop's thread, but the loop begins only once the stop has told it to end, as on a starved machine
// that schedules the thread long after it was made.
TEST(HttpStandinTest, AStopEndsAnAcceptLoopThatBeginsOnlyAfterIt) {
  HttpStandin server;
  std::mutex mutex;
  std::condition_variable changed;
  bool threadMade = false;
  bool toldToEnd = false;
  HttpStandinTesting::setHooks(
      server,
      [&] {
        std::unique_lock<std::mutex> lock(mutex);
        threadMade = true;
        changed.notify_all();
        changed.wait(lock, [&] { return toldToEnd; });
      },
      [&] {
        std::lock_guard<std::mutex> lock(mutex);
        toldToEnd = true;
        changed.notify_all();
      });
  ASSERT_TRUE(server.start().isOk());
  const uint16_t port = server.port();
  EXPECT_FALSE(loopbackPortRefuses(port));  // the connection that makes the loop's thread
  {
    std::unique_lock<std::mutex> lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, platform::testing::kHangGuard, [&] { return threadMade; }));
  }
  std::promise<void> stopped;
  std::thread stopper([&] {
    server.stop();
    stopped.set_value();
  });
  const bool stopReturned = stopped.get_future().wait_for(platform::testing::kHangGuard) == std::future_status::ready;
  EXPECT_TRUE(stopReturned) << "the stop waits for an accept loop that began after it";
  // The loop is under way by now: the library's own stop reaches it, and the test ends.
  if (!stopReturned) HttpStandinTesting::stopLoopAsTheLibraryDoes(server);
  stopper.join();
  EXPECT_TRUE(loopbackPortRefuses(port)) << "port " << port;
  EXPECT_FALSE(server.isRunning());
}

// A forked child keeps copies of the parent's sockets: a stand-in stopped before any connection
// stops listening all the same.
TEST(HttpStandinTest, AStoppedStandInRefusesConnectionsWhileAForkedChildLives) {
  HttpStandin server;
  ASSERT_TRUE(server.start().isOk());
  const uint16_t port = server.port();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::pause();
    ::_exit(0);
  }
  server.stop();
  EXPECT_TRUE(loopbackPortRefuses(port)) << "port " << port;
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
}

// What a TLS client trusting only caFile meets at the stand-in on port: the version it negotiated
// and the reply to "GET /who" (version 0 and no reply when the handshake failed).
struct TlsVisit {
  int version = 0;
  std::string reply;
};

TlsVisit visit(uint16_t port, const platform::Path& caFile) {
  TlsVisit out;
  std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> ctx(SSL_CTX_new(TLS_client_method()), SSL_CTX_free);
  if (!ctx || SSL_CTX_load_verify_locations(ctx.get(), caFile.c_str(), nullptr) != 1) return out;
  SSL_CTX_set_verify(ctx.get(), SSL_VERIFY_PEER, nullptr);
  const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::unique_ptr<SSL, decltype(&SSL_free)> ssl(SSL_new(ctx.get()), SSL_free);
  if (::connect(sock, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) == 0 && ssl &&
      SSL_set_fd(ssl.get(), sock) == 1 && SSL_set1_host(ssl.get(), "127.0.0.1") == 1 && SSL_connect(ssl.get()) == 1) {
    out.version = SSL_version(ssl.get());
    const std::string request = "GET /who HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    SSL_write(ssl.get(), request.data(), static_cast<int>(request.size()));
    char buffer[4096];
    for (int n; (n = SSL_read(ssl.get(), buffer, sizeof(buffer))) > 0;) out.reply.append(buffer, static_cast<size_t>(n));
    if (size_t end = out.reply.find("\r\n\r\n"); end != std::string::npos) out.reply.erase(0, end + 4);
    SSL_shutdown(ssl.get());
  }
  ::close(sock);
  return out;
}

// HTTPS stand-ins of one process on one certificate share their TLS set-up, yet each keeps its
// own: a stand-in held to TLS 1.2 holds no other to it, one that stops leaves the others serving,
// and new certificates written over the same files are served by a stand-in started on them while
// one started before keeps its own.
TEST(HttpStandinTest, HttpsStandinsOnOneCertificateKeepTheirOwnTlsSettings) {
  const platform::Path dir = platform::Sandbox::tmp() / "shared-tls";
  auto first = TestCertificates::create(dir, "same");
  ASSERT_TRUE(first.isOk()) << first.error();
  const platform::Path firstCa = dir / "first-ca.pem";
  std::filesystem::copy_file(first->caCertFile, firstCa);
  auto https = [](const TestCertificates& certs, const char* name, const char* suites = "") {
    auto options = HttpStandin::Options::httpsWith(certs);
    options.onlyTls12Suites = suites;
    auto server = std::make_unique<HttpStandin>(options);
    server->route("GET", "/who", [name](const HttpStandin::Request& r) {
      return HttpStandin::Reply::text(std::string(name) + (r.isHttps ? " over TLS" : ""));
    });
    return server;
  };
  auto a = https(*first, "a");
  auto b = https(*first, "b", "ECDHE-ECDSA-AES128-GCM-SHA256");
  ASSERT_TRUE(a->start().isOk());
  ASSERT_TRUE(b->start().isOk());
  TlsVisit atA = visit(a->port(), firstCa), atB = visit(b->port(), firstCa);
  EXPECT_EQ(atA.version, TLS1_3_VERSION);
  EXPECT_EQ(atA.reply, "a over TLS");
  EXPECT_EQ(atB.version, TLS1_2_VERSION);
  EXPECT_EQ(atB.reply, "b over TLS");

  a->stop();
  auto c = https(*first, "c");
  ASSERT_TRUE(c->start().isOk());
  EXPECT_EQ(visit(b->port(), firstCa).reply, "b over TLS");
  EXPECT_EQ(visit(c->port(), firstCa).version, TLS1_3_VERSION);

  auto second = TestCertificates::create(dir, "same");
  ASSERT_TRUE(second.isOk()) << second.error();
  auto d = https(*second, "d");
  ASSERT_TRUE(d->start().isOk());
  EXPECT_EQ(visit(d->port(), second->caCertFile).reply, "d over TLS");
  EXPECT_EQ(visit(d->port(), firstCa).version, 0) << "d serves the certificate written last";
  EXPECT_EQ(visit(c->port(), firstCa).reply, "c over TLS") << "c keeps the one it started with";
}

}  // namespace
}  // namespace standin
