#include "platform/net/HttpRequest.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/NetConfig.h"
#include "platform/testing/Settle.h"
#include "platform/net/testing/HeldPorts.h"
#include "platform/testing/Testing.h"
#include "platform/testing/HangGuard.h"
#include "standin/HttpStandin.h"
#include "standin/TestCertificates.h"

namespace platform::net {
namespace {

using namespace std::chrono_literals;
using standin::HttpStandin;
using Fields = std::vector<HttpStandin::Field>;

// Every wait below ends when what it waits for has happened; this bound only turns a hang into a
// failure, so it is far beyond what even a starved machine needs. "/slow" holds its reply as long,
// so that a request ends before it only by its own time-out, a cancel or a reset.
using ::platform::testing::kHangGuard;

class HttpRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.route("GET", "/ok", [](const HttpStandin::Request&) { return HttpStandin::Reply::text("fine"); });
    server_.route("*", "/echo", [](const HttpStandin::Request&) { return HttpStandin::Reply::text("echo"); });
    server_.route("*", "/slow", [this](const HttpStandin::Request&) {
      server_.holdUntilStopped(kHangGuard);
      return HttpStandin::Reply::text("late");
    });
    ASSERT_TRUE(server_.start().isOk());
  }

  std::string url(const std::string& path) const { return server_.baseUrl() + path; }

  // Pumps the main run loop (real time, bounded) until pred holds.
  static bool pumpUntil(const std::function<bool()>& pred) {
    return RunLoop::main().drainIoUntil(pred, kHangGuard);
  }

  // Waits (bounded, without running the main loop) until the server has seen n requests.
  bool serverSaw(size_t n) const {
    auto end = std::chrono::steady_clock::now() + kHangGuard;
    while (server_.requestCount() < n) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::yield();
    }
    return true;
  }

  HttpStandin server_;
};

// The outcome of one asynchronous start.
struct Outcome {
  int done = 0;
  int failed = 0;
  std::thread::id thread;
  int status = 0;
  std::string data;
  std::optional<HttpError> error;

  HttpRequest::Completion onDone() {
    return [this](HttpRequest& r) { record(r, done); };
  }
  HttpRequest::Completion onFailed() {
    return [this](HttpRequest& r) { record(r, failed); };
  }
  void record(HttpRequest& r, int& counter) {
    ++counter;
    thread = std::this_thread::get_id();
    status = r.statusCode();
    data = r.responseData();
    error = r.error();
  }
  int calls() const { return done + failed; }
};

TEST_F(HttpRequestTest, FormFieldsGoOutInListOrderAndSettingAFieldReplacesEveryEntry) {
  auto r = HttpRequest::make(url("/echo"), true);
  r->addPostValue("b", "1");
  r->addPostValue("a", "x y&z=中+");
  r->addPostValue("b", "2");
  r->addPostValue("", "a field without a name is ignored");
  r->setPostValue("c", "3");
  r->setPostValue("b", "last");  // both "b" entries go; the new one is last
  r->addPostValue("d", "first d");
  r->addPostValue("d", "second d");
  EXPECT_TRUE(r->removeFirstPostValue("d"));
  EXPECT_FALSE(r->removeFirstPostValue("missing"));
  EXPECT_EQ(r->postValue("d"), "second d");
  EXPECT_EQ(r->postValue("missing"), std::nullopt);
  EXPECT_TRUE(r->hasPostValue("a"));

  r->startSynchronous();

  ASSERT_FALSE(r->error()) << r->error()->message;
  auto got = server_.lastRequest();
  ASSERT_TRUE(got);
  EXPECT_EQ(got->method, "POST");
  EXPECT_EQ(got->header("Content-Type"), "application/x-www-form-urlencoded; charset=utf-8");
  EXPECT_EQ(got->body, "a=x%20y%26z%3D%E4%B8%AD%2B&c=3&b=last&d=second%20d");
  EXPECT_EQ(got->formFields, (Fields{{"a", "x y&z=中+"}, {"c", "3"}, {"b", "last"}, {"d", "second d"}}));
}

TEST_F(HttpRequestTest, MethodsAndBodies) {
  struct Case {
    const char* name;
    bool form;
    const char* method;  // nullptr: the request's default
    bool withField;
    const char* sentMethod;
    const char* sentBody;
  };
  const Case cases[] = {
      {"plain request", false, nullptr, false, "GET", ""},
      {"form request", true, nullptr, true, "POST", "k=v"},
      {"empty form", true, nullptr, false, "POST", ""},
      {"form PUT", true, "PUT", true, "PUT", "k=v"},
      {"form DELETE with a field", true, "DELETE", true, "DELETE", "k=v"},
      {"form DELETE without fields", true, "DELETE", false, "DELETE", ""},
      {"form GET sends no body", true, "GET", true, "GET", ""},
      {"plain POST", false, "POST", false, "POST", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_.clearRequests();
    auto r = HttpRequest::make(url("/echo"), c.form);
    EXPECT_EQ(r->method(), c.form ? "POST" : "GET");
    if (c.method) r->setMethod(c.method);
    if (c.withField) r->addPostValue("k", "v");
    r->startSynchronous();
    ASSERT_FALSE(r->error()) << r->error()->message;
    EXPECT_EQ(r->statusCode(), 200);
    EXPECT_EQ(r->responseString(), "echo");
    auto got = server_.lastRequest();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->method, c.sentMethod);
    EXPECT_EQ(got->body, c.sentBody);
    if (std::string(c.sentMethod) == "POST" || std::string(c.sentMethod) == "PUT") {
      EXPECT_EQ(got->header("Content-Length"), std::to_string(std::string(c.sentBody).size()));
    }
  }
}

TEST_F(HttpRequestTest, AttachingAFileSendsTheFormAsMultipart) {
  Path file = Sandbox::tmp() / "stats.csv";
  const std::string content = std::string("1001,2013-06-01 10:00:00,abc\n") + '\0' + "\xff\xfe";
  ASSERT_TRUE(fs::writeAtomic(file, content));
  auto r = HttpRequest::make(url("/echo"), true);
  r->addPostValue("a", "1");
  r->addFile("logdata", file, "text/csv");
  r->addPostValue("b", "中");

  r->startSynchronous();

  ASSERT_FALSE(r->error()) << r->error()->message;
  auto got = server_.lastRequest();
  ASSERT_TRUE(got);
  EXPECT_EQ(got->method, "POST");
  EXPECT_EQ(got->header("Content-Type").value_or("").rfind("multipart/form-data; boundary=", 0), 0u);
  ASSERT_EQ(got->parts.size(), 3u);
  EXPECT_EQ(got->parts[0].name, "a");
  EXPECT_EQ(got->parts[0].content, "1");
  EXPECT_EQ(got->parts[1].name, "b");
  EXPECT_EQ(got->parts[1].content, "中");
  EXPECT_EQ(got->parts[2].name, "logdata");
  EXPECT_EQ(got->parts[2].filename, "stats.csv");
  EXPECT_EQ(got->parts[2].contentType, "text/csv");
  EXPECT_EQ(got->parts[2].content, content);
}

TEST_F(HttpRequestTest, AnOwnBodyGoesOutAsGivenAndTheHookCanLeaveItAlone) {
  int hookRuns = 0;
  HttpRequest::addPreStartHook([&](HttpRequest& r) {
    ++hookRuns;
    if (!r.needPostBody()) r.setPostValue("ver", "28");
  });
  const std::string json = "{\"b\":1,\"a\":\"中\"}";
  auto r = HttpRequest::make(url("/echo"), true);
  EXPECT_FALSE(r->needPostBody());
  r->setNeedPostBody(true);
  r->addPostValue("ignored", "because the body is the request's own");
  r->setBody(json, "application/json");

  r->startSynchronous();

  ASSERT_FALSE(r->error()) << r->error()->message;
  EXPECT_EQ(hookRuns, 1);
  EXPECT_FALSE(r->hasPostValue("ver"));
  auto got = server_.lastRequest();
  ASSERT_TRUE(got);
  EXPECT_EQ(got->method, "POST");
  EXPECT_EQ(got->header("Content-Type"), "application/json");
  EXPECT_EQ(got->body, json);
}

TEST_F(HttpRequestTest, EveryReplyFinishesTheRequestWithItsStatusAndBody) {
  const std::string binary("\x00\x01\xff\r\n", 5);
  server_.route("GET", "/status/404", [](const auto&) { return HttpStandin::Reply::text("missing", 404); });
  server_.route("GET", "/status/500", [](const auto&) { return HttpStandin::Reply::json("{\"e\":1}", 500); });
  server_.route("GET", "/status/204", [](const auto&) { return HttpStandin::Reply::text("", 204); });
  server_.route("GET", "/binary", [&](const auto&) { return HttpStandin::Reply::text(binary); });
  server_.route("GET", "/moved", [](const auto&) {
    auto reply = HttpStandin::Reply::text("", 302);
    reply.headers.emplace_back("Location", "/ok");
    return reply;
  });
  struct Case {
    const char* path;
    int status;
    std::string body;
  };
  const Case cases[] = {
      {"/ok", 200, "fine"},         {"/status/404", 404, "missing"}, {"/status/500", 500, "{\"e\":1}"},
      {"/status/204", 204, ""},     {"/binary", 200, binary},        {"/moved", 200, "fine"},
      {"/no-route", 404, "no route for GET /no-route"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto sync = HttpRequest::make(url(c.path));
    sync->startSynchronous();
    EXPECT_FALSE(sync->error());
    EXPECT_EQ(sync->statusCode(), c.status);
    EXPECT_EQ(sync->responseData(), c.body);

    Outcome out;
    HttpRequest::make(url(c.path))->startAsynchronous(out.onDone(), out.onFailed());
    ASSERT_TRUE(pumpUntil([&] { return out.calls() > 0; }));
    EXPECT_EQ(out.done, 1);
    EXPECT_EQ(out.status, c.status);
    EXPECT_EQ(out.data, c.body);
  }
}

TEST_F(HttpRequestTest, AnAsynchronousCompletionRunsOnceOnTheMainLoopAndIsThenReleased) {
  Outcome out;
  auto token = std::make_shared<int>(0);  // stands for a screen the completion holds
  auto r = HttpRequest::make(url("/ok"));
  std::weak_ptr<HttpRequest> weak = r;
  r->startAsynchronous(
      [&, token](HttpRequest& req) {
        out.record(req, out.done);
        EXPECT_FALSE(req.isRunning());
      },
      out.onFailed());
  EXPECT_TRUE(r->isRunning());
  r.reset();  // the HTTP client keeps the request until it has delivered
  EXPECT_FALSE(weak.expired());
  EXPECT_EQ(out.calls(), 0);  // never inside the start

  ASSERT_TRUE(pumpUntil([&] { return out.calls() > 0; }));
  ASSERT_TRUE(platform::testing::settleIo());
  EXPECT_EQ(out.done, 1);
  EXPECT_EQ(out.failed, 0);
  EXPECT_EQ(out.thread, std::this_thread::get_id());
  EXPECT_EQ(out.data, "fine");
  EXPECT_EQ(token.use_count(), 1);  // the completion was dropped after it ran
  EXPECT_TRUE(weak.expired());
}

TEST_F(HttpRequestTest, ARequestThatOutlivesItsTimeOutFailsAsTimedOut) {
  EXPECT_EQ(HttpRequest::make(url("/ok"))->timeout(), std::chrono::seconds(30));

  auto sync = HttpRequest::make(url("/slow"));
  sync->setTimeout(200ms);
  sync->startSynchronous();
  ASSERT_TRUE(sync->error());
  EXPECT_EQ(sync->error()->code, HttpErrorCode::TimedOut);
  EXPECT_EQ(sync->statusCode(), 0);
  EXPECT_TRUE(sync->responseData().empty());

  Outcome out;
  auto async = HttpRequest::make(url("/slow"), true);
  async->setTimeout(200ms);
  async->startAsynchronous(out.onDone(), out.onFailed());
  ASSERT_TRUE(pumpUntil([&] { return out.calls() > 0; }));
  EXPECT_EQ(out.failed, 1);
  ASSERT_TRUE(out.error);
  EXPECT_EQ(out.error->code, HttpErrorCode::TimedOut);
}

TEST_F(HttpRequestTest, NothingListeningFailsAsConnectionRefused) {
  const testing::HeldPort refusing;  // bound for the test, never listening
  ASSERT_NE(refusing.port(), 0);
  std::string address = testing::refusedUrl(refusing, "/x");

  auto sync = HttpRequest::make(address, true);
  sync->startSynchronous();
  ASSERT_TRUE(sync->error());
  EXPECT_EQ(sync->error()->code, HttpErrorCode::ConnectionRefused);
  EXPECT_EQ(sync->statusCode(), 0);

  Outcome out;
  HttpRequest::make(address)->startAsynchronous(out.onDone(), out.onFailed());
  ASSERT_TRUE(pumpUntil([&] { return out.calls() > 0; }));
  ASSERT_TRUE(platform::testing::settleIo());  // the start has settled: no second outcome is coming
  EXPECT_EQ(out.failed, 1);
  EXPECT_EQ(out.done, 0);
  ASSERT_TRUE(out.error);
  EXPECT_EQ(out.error->code, HttpErrorCode::ConnectionRefused);
}

TEST_F(HttpRequestTest, AReplyBodyOverTheLimitFailsInsteadOfFillingMemory) {
  // "/bytes?n=<size>&chunked=<0|1>": a body of that many bytes, with or without its length.
  server_.route("GET", "/bytes", [](const HttpStandin::Request& r) {
    size_t n = std::stoul(r.queryFields.at(0).second);
    auto reply = HttpStandin::Reply::text(std::string(n, 'x'));
    reply.chunked = r.queryFields.at(1).second == "1";
    return reply;
  });
  struct Case {
    const char* name;
    size_t size;
    bool chunked;
    bool tooLarge;
  };
  EXPECT_EQ(HttpRequest::maxResponseBytes(), 16u * 1024u * 1024u);
  const size_t limit = 256 * 1024;
  HttpRequest::setMaxResponseBytes(limit);
  const Case cases[] = {
      {"over the limit, length announced", limit + 1, false, true},
      {"over the limit, chunked (no length up front)", limit + 1, true, true},
      {"at the limit", limit, false, false},
      {"at the limit, chunked", limit, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = HttpRequest::make(url("/bytes?n=" + std::to_string(c.size) + "&chunked=" + (c.chunked ? "1" : "0")));
    r->startSynchronous();
    if (c.tooLarge) {
      ASSERT_TRUE(r->error());
      EXPECT_EQ(r->error()->code, HttpErrorCode::ResponseTooLarge);
      EXPECT_TRUE(r->responseData().empty());
    } else {
      ASSERT_FALSE(r->error()) << r->error()->message;
      EXPECT_EQ(r->responseData().size(), c.size);
    }
  }
}

TEST_F(HttpRequestTest, HttpsVerifiesTheServerAgainstTheChosenCa) {
  auto certs = standin::TestCertificates::create(Sandbox::tmp() / "tls", "good");
  auto other = standin::TestCertificates::create(Sandbox::tmp() / "tls", "other");
  ASSERT_TRUE(certs.isOk()) << certs.error();
  ASSERT_TRUE(other.isOk()) << other.error();
  HttpStandin tls(HttpStandin::Options::httpsWith(*certs));
  tls.route("*", "/secure", [](const HttpStandin::Request& r) { return HttpStandin::Reply::text(r.isHttps ? "tls" : "plain"); });
  ASSERT_TRUE(tls.start().isOk());
  const std::string byAddress = tls.baseUrl() + "/secure";
  const std::string byName = "https://localhost:" + std::to_string(tls.port()) + "/secure";

  // The system's CAs do not know the test CA.
  auto untrusted = HttpRequest::make(byAddress);
  untrusted->startSynchronous();
  ASSERT_TRUE(untrusted->error());
  EXPECT_EQ(untrusted->error()->code, HttpErrorCode::TlsFailure);

  HttpRequest::setCaFile(other->caCertFile);
  Outcome wrong;
  HttpRequest::make(byAddress, true)->startAsynchronous(wrong.onDone(), wrong.onFailed());
  ASSERT_TRUE(pumpUntil([&] { return wrong.calls() > 0; }));
  EXPECT_EQ(wrong.failed, 1);
  ASSERT_TRUE(wrong.error);
  EXPECT_EQ(wrong.error->code, HttpErrorCode::TlsFailure);
  EXPECT_EQ(tls.requestCount(), 0u);

  HttpRequest::setCaFile(certs->caCertFile);
  for (const std::string& address : {byAddress, byName}) {
    auto ok = HttpRequest::make(address, true);
    ok->addPostValue("k", "v");
    ok->startSynchronous();
    ASSERT_FALSE(ok->error()) << address << ": " << ok->error()->message;
    EXPECT_EQ(ok->responseString(), "tls");
  }
  Outcome good;
  HttpRequest::make(byAddress)->startAsynchronous(good.onDone(), good.onFailed());
  ASSERT_TRUE(pumpUntil([&] { return good.calls() > 0; }));
  EXPECT_EQ(good.done, 1);
  EXPECT_EQ(good.data, "tls");
  // The sessions the client now holds with the server are no way past a trust that does not prove it.
  HttpRequest::setCaFile(other->caCertFile);
  for (const std::string& address : {byAddress, byName}) {
    auto resumed = HttpRequest::make(address);
    resumed->startSynchronous();
    ASSERT_TRUE(resumed->error()) << address;
    EXPECT_EQ(resumed->error()->code, HttpErrorCode::TlsFailure);
  }
  EXPECT_EQ(tls.requestCount(), 3u);
}

// Each certificate the client must refuse fails as a TLS failure before the server hears a request;
// a good chain passes by address and by name.
TEST_F(HttpRequestTest, HttpsRefusesEveryCertificateThatDoesNotProveTheServer) {
  using Server = standin::TestCertificates::Server;
  using std::chrono::hours;
  auto shifted = [](hours from, hours to) {
    Server s;
    s.notBefore = from;
    s.notAfter = to;
    return s;
  };
  Server elsewhere;
  elsewhere.commonName = "elsewhere.test";
  elsewhere.dnsNames = {"elsewhere.test"};
  elsewhere.ipAddresses = {"127.0.0.9"};
  Server selfSigned;
  selfSigned.selfSigned = true;
  struct Case {
    const char* name;
    Server server;
    bool trustOtherCa;
    bool passes;
  };
  const Case cases[] = {
      {"expired", shifted(hours(-48), hours(-24)), false, false},
      {"not yet valid", shifted(hours(24), hours(48)), false, false},
      {"wrong host name", elsewhere, false, false},
      {"self-signed server", selfSigned, false, false},
      {"wrong CA", Server(), true, false},
      {"good chain", Server(), false, true},
  };
  auto other = standin::TestCertificates::create(Sandbox::tmp() / "tls", "other");
  ASSERT_TRUE(other.isOk()) << other.error();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto certs = standin::TestCertificates::create(Sandbox::tmp() / "tls", "case", c.server);
    ASSERT_TRUE(certs.isOk()) << certs.error();
    HttpStandin tls(HttpStandin::Options::httpsWith(*certs));
    tls.route("*", "/secure", [](const HttpStandin::Request&) { return HttpStandin::Reply::text("tls"); });
    ASSERT_TRUE(tls.start().isOk());
    HttpRequest::setCaFile(c.trustOtherCa ? other->caCertFile : certs->caCertFile);
    for (const std::string& host : {std::string("127.0.0.1"), std::string("localhost")}) {
      SCOPED_TRACE(host);
      const std::string address = "https://" + host + ":" + std::to_string(tls.port()) + "/secure";
      auto sync = HttpRequest::make(address, true);
      sync->addPostValue("k", "v");
      sync->startSynchronous();
      Outcome async;
      HttpRequest::make(address)->startAsynchronous(async.onDone(), async.onFailed());
      ASSERT_TRUE(pumpUntil([&] { return async.calls() > 0; }));
      if (c.passes) {
        ASSERT_FALSE(sync->error()) << sync->error()->message;
        EXPECT_EQ(sync->responseString(), "tls");
        EXPECT_EQ(async.done, 1);
        EXPECT_EQ(async.data, "tls");
      } else {
        ASSERT_TRUE(sync->error());
        EXPECT_EQ(sync->error()->code, HttpErrorCode::TlsFailure) << sync->error()->message;
        EXPECT_EQ(async.failed, 1);
        ASSERT_TRUE(async.error);
        EXPECT_EQ(async.error->code, HttpErrorCode::TlsFailure);
      }
    }
    EXPECT_EQ(tls.requestCount(), c.passes ? 4u : 0u);
  }
}

// The CA file is trusted as it reads when a request starts: written anew between two requests, the
// second is checked against the new contents, whatever the client kept from the first (the store
// it parsed, the connection, the TLS session), and the server the old contents vouched for is
// trusted no more. The file is written in place (its times and size may well not tell the two
// writes apart) and replaced by another file taking its name.
TEST_F(HttpRequestTest, ACaFileWrittenAnewIsTrustedAsItReadsNow) {
  auto first = standin::TestCertificates::create(Sandbox::tmp() / "tls", "first");
  auto second = standin::TestCertificates::create(Sandbox::tmp() / "tls", "second");
  ASSERT_TRUE(first.isOk()) << first.error();
  ASSERT_TRUE(second.isOk()) << second.error();
  const std::optional<std::string> firstCa = fs::read(first->caCertFile);
  const std::optional<std::string> secondCa = fs::read(second->caCertFile);
  ASSERT_TRUE(firstCa && secondCa);
  HttpStandin firstServer(HttpStandin::Options::httpsWith(*first));
  HttpStandin secondServer(HttpStandin::Options::httpsWith(*second));
  for (HttpStandin* server : {&firstServer, &secondServer}) {
    server->route("*", "/secure", [](const HttpStandin::Request&) { return HttpStandin::Reply::text("tls"); });
    ASSERT_TRUE(server->start().isOk());
  }
  const Path trust = Sandbox::tmp() / "tls" / "trusted-ca.pem";
  auto writeInPlace = [&](const std::string& bytes) {
    std::ofstream out(trust, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out.flush());
  };
  auto replace = [&](const std::string& bytes) { return fs::writeAtomic(trust, bytes); };
  // What a request to server ends in: empty when it was answered, else its error's code.
  auto send = [&](const HttpStandin& server, bool async) -> std::optional<HttpErrorCode> {
    auto request = HttpRequest::make(server.baseUrl() + "/secure");
    if (!async) {
      request->startSynchronous();
      return request->error() ? std::optional(request->error()->code) : std::nullopt;
    }
    Outcome out;
    request->startAsynchronous(out.onDone(), out.onFailed());
    if (!pumpUntil([&] { return out.calls() > 0; })) return HttpErrorCode::TimedOut;
    return out.error ? std::optional(out.error->code) : std::nullopt;
  };
  struct Case {
    const char* name;
    bool async;
    std::function<bool(const std::string&)> write;
  };
  const Case cases[] = {
      {"asynchronous, written in place", true, writeInPlace},
      {"asynchronous, replaced", true, replace},
      {"synchronous, written in place", false, writeInPlace},
      {"synchronous, replaced", false, replace},
  };
  HttpRequest::setCaFile(trust);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t firstSaw = firstServer.requestCount();
    ASSERT_TRUE(c.write(*firstCa));
    EXPECT_EQ(send(firstServer, c.async), std::nullopt);
    EXPECT_EQ(send(firstServer, c.async), std::nullopt) << "asked again under the same trust";
    ASSERT_TRUE(c.write(*secondCa));
    EXPECT_EQ(send(secondServer, c.async), std::nullopt) << "checked against the CA the file held before";
    EXPECT_EQ(send(firstServer, c.async), HttpErrorCode::TlsFailure) << "the old CA still trusted";
    EXPECT_EQ(firstServer.requestCount(), firstSaw + 2);
  }
}

// A request that started on HTTPS never leaves it: a redirect to a plain address would send the
// body (and the user's token in it) again in clear.
TEST_F(HttpRequestTest, AnHttpsRequestFollowsRedirectsOnlyToHttps) {
  auto certs = standin::TestCertificates::create(Sandbox::tmp() / "tls", "redirect");
  ASSERT_TRUE(certs.isOk()) << certs.error();
  HttpRequest::setCaFile(certs->caCertFile);
  HttpStandin tls(HttpStandin::Options::httpsWith(*certs));
  tls.route("*", "/secure", [](const HttpStandin::Request& r) { return HttpStandin::Reply::text(r.isHttps ? "tls" : "plain"); });
  tls.route("*", "/to/*", [&](const HttpStandin::Request& r) {
    // "/to/<status>/<plain|tls>"
    auto reply = HttpStandin::Reply::text("", std::stoi(r.path.substr(4, 3)));
    bool plain = r.path.substr(8) == "plain";
    reply.headers.emplace_back("Location", (plain ? server_.baseUrl() + "/echo" : tls.baseUrl() + "/secure"));
    return reply;
  });
  ASSERT_TRUE(tls.start().isOk());

  for (int status : {301, 302, 303, 307, 308}) {
    SCOPED_TRACE(status);
    const std::string downgrade = tls.baseUrl() + "/to/" + std::to_string(status) + "/plain";
    auto sync = HttpRequest::make(downgrade, true);
    sync->addPostValue("token", "secret-token");
    sync->startSynchronous();
    ASSERT_TRUE(sync->error());
    EXPECT_EQ(sync->error()->code, HttpErrorCode::RedirectRefused);
    EXPECT_EQ(sync->responseData(), "");

    Outcome out;
    auto async = HttpRequest::make(downgrade, true);
    async->addPostValue("token", "secret-token");
    async->startAsynchronous(out.onDone(), out.onFailed());
    ASSERT_TRUE(pumpUntil([&] { return out.calls() > 0; }));
    EXPECT_EQ(out.failed, 1);
    ASSERT_TRUE(out.error);
    EXPECT_EQ(out.error->code, HttpErrorCode::RedirectRefused);
    EXPECT_EQ(server_.requestCount(), 0u);  // the plain server heard nothing

    // Onwards on HTTPS is followed.
    auto kept = HttpRequest::make(tls.baseUrl() + "/to/" + std::to_string(status) + "/tls", true);
    kept->addPostValue("token", "secret-token");
    kept->startSynchronous();
    ASSERT_FALSE(kept->error()) << kept->error()->message;
    EXPECT_EQ(kept->responseString(), "tls");
  }
}

// A redirect never carries the request to another origin: a 307/308 would re-send the whole body
// (token, PIN key, track, MAC) and the others the request's headers. Both servers are trusted, so
// only the origin rule stops it; the request fails as refused after it was sent (the first server
// took it whole) and the second server hears nothing.
TEST_F(HttpRequestTest, ARedirectToAnotherOriginIsNotFollowed) {
  auto certs = standin::TestCertificates::create(Sandbox::tmp() / "tls", "origin");
  ASSERT_TRUE(certs.isOk()) << certs.error();
  HttpRequest::setCaFile(certs->caCertFile);
  HttpStandin first(HttpStandin::Options::httpsWith(*certs));
  HttpStandin second(HttpStandin::Options::httpsWith(*certs));
  second.route("*", "/secure", [](const HttpStandin::Request&) { return HttpStandin::Reply::text("elsewhere"); });
  first.route("*", "/secure", [](const HttpStandin::Request&) { return HttpStandin::Reply::text("home"); });
  first.route("*", "/to/*", [&](const HttpStandin::Request& r) {
    // "/to/<status>/<other|same|relative>"
    auto reply = HttpStandin::Reply::text("moved", std::stoi(r.path.substr(4, 3)));
    const std::string where = r.path.substr(8);
    reply.headers.emplace_back("Location", where == "other"  ? second.baseUrl() + "/secure"
                                           : where == "same" ? first.baseUrl() + "/secure"
                                                             : "/secure");
    return reply;
  });
  ASSERT_TRUE(first.start().isOk());
  ASSERT_TRUE(second.start().isOk());

  for (int status : {301, 302, 303, 307, 308}) {
    SCOPED_TRACE(status);
    const std::string away = first.baseUrl() + "/to/" + std::to_string(status) + "/other";
    auto sync = HttpRequest::make(away, true);
    sync->addRequestHeader("X-Token", "secret-token");
    sync->addPostValue("userToken", "secret-token");
    sync->startSynchronous();
    ASSERT_TRUE(sync->error());
    EXPECT_EQ(sync->error()->code, HttpErrorCode::RedirectRefused) << sync->error()->message;
    EXPECT_EQ(sync->statusCode(), 0);
    EXPECT_EQ(sync->responseData(), "");

    Outcome out;
    auto async = HttpRequest::make(away, true);
    async->addPostValue("userToken", "secret-token");
    async->startAsynchronous(out.onDone(), out.onFailed());
    ASSERT_TRUE(pumpUntil([&] { return out.calls() > 0; }));
    EXPECT_EQ(out.failed, 1);
    ASSERT_TRUE(out.error);
    EXPECT_EQ(out.error->code, HttpErrorCode::RedirectRefused);
    EXPECT_EQ(second.requestCount(), 0u);

    // The same origin, by full or relative address, is still followed.
    for (const char* where : {"same", "relative"}) {
      auto kept = HttpRequest::make(first.baseUrl() + "/to/" + std::to_string(status) + "/" + where, true);
      kept->addPostValue("userToken", "secret-token");
      kept->startSynchronous();
      ASSERT_FALSE(kept->error()) << where << ": " << kept->error()->message;
      EXPECT_EQ(kept->responseString(), "home");
    }
  }
}

// Locations a server must not send the client to: none is followed, none crashes the client, and
// none reaches a server by another name.
TEST_F(HttpRequestTest, AHostileRedirectFailsWithoutLeavingTheOrigin) {
  auto certs = standin::TestCertificates::create(Sandbox::tmp() / "tls", "hostile");
  ASSERT_TRUE(certs.isOk()) << certs.error();
  HttpRequest::setCaFile(certs->caCertFile);
  HttpStandin tls(HttpStandin::Options::httpsWith(*certs));
  std::atomic<int> secureHits{0};
  tls.route("*", "/secure", [&](const HttpStandin::Request&) {
    ++secureHits;
    return HttpStandin::Reply::text("reached");
  });
  std::mutex locationMutex;
  std::string location;
  tls.route("*", "/go", [&](const HttpStandin::Request&) {
    auto reply = HttpStandin::Reply::text("", 307);
    std::lock_guard<std::mutex> lock(locationMutex);
    reply.headers.emplace_back("Location", location);
    return reply;
  });
  ASSERT_TRUE(tls.start().isOk());
  const std::string port = std::to_string(tls.port());
  const std::string byName = "https://localhost:" + port;
  struct Case {
    const char* name;
    std::string location;
  };
  const Case cases[] = {
      {"loop", byName + "/go"},
      {"credentials", "https://user:password@localhost:" + port + "/secure"},
      {"user only", "https://user@localhost:" + port + "/secure"},
      {"IP literal for the name", "https://127.0.0.1:" + port + "/secure"},
      {"IPv6 literal", "https://[::1]:" + port + "/secure"},
      {"decimal IP", "https://2130706433:" + port + "/secure"},
      {"file", "file:///etc/passwd"},
      {"ftp", "ftp://localhost:" + port + "/secure"},
      {"other scheme, same host", "http://localhost:" + port + "/secure"},
      {"unreadable", "https://[::1/secure"},
      {"no host", "https:///secure"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      std::lock_guard<std::mutex> lock(locationMutex);
      location = c.location;
    }
    auto r = HttpRequest::make(byName + "/go", true);
    r->addPostValue("pinkey", "secret-key");
    r->startSynchronous();
    ASSERT_TRUE(r->error());
    EXPECT_EQ(r->responseData(), "");
    EXPECT_EQ(secureHits.load(), 0);
  }
}

// The client's TLS floor does not depend on the system's: a server that offers only suites
// without forward secrecy (or without an AEAD cipher) is refused before a request goes out.
TEST_F(HttpRequestTest, HttpsRefusesAServerOfferingOnlySuitesBelowTheFloor) {
  struct Case {
    const char* suites;
    bool rsa;
    bool passes;
  };
  const Case cases[] = {
      {"AES128-GCM-SHA256", true, false},          // RSA key exchange: no forward secrecy
      {"AES256-SHA256", true, false},
      {"ECDHE-RSA-AES128-SHA", true, false},       // CBC with SHA-1
      {"ECDHE-ECDSA-AES128-SHA", false, false},
      {"ECDHE-RSA-AES128-GCM-SHA256", true, true},
      {"ECDHE-ECDSA-CHACHA20-POLY1305", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.suites);
    standin::TestCertificates::Server server;
    server.rsaKey = c.rsa;
    // A CA file of its own per case: the HTTP thread keeps a CA set it has read by its path.
    auto certs = standin::TestCertificates::create(Sandbox::tmp() / "tls", std::string("floor-") + c.suites, server);
    ASSERT_TRUE(certs.isOk()) << certs.error();
    HttpRequest::setCaFile(certs->caCertFile);
    auto options = HttpStandin::Options::httpsWith(*certs);
    options.onlyTls12Suites = c.suites;
    HttpStandin tls(options);
    tls.route("*", "/secure", [](const HttpStandin::Request&) { return HttpStandin::Reply::text("tls"); });
    ASSERT_TRUE(tls.start().isOk());
    auto sync = HttpRequest::make(tls.baseUrl() + "/secure", true);
    sync->addPostValue("k", "v");
    sync->startSynchronous();
    Outcome async;
    HttpRequest::make(tls.baseUrl() + "/secure")->startAsynchronous(async.onDone(), async.onFailed());
    ASSERT_TRUE(pumpUntil([&] { return async.calls() > 0; }));
    if (c.passes) {
      ASSERT_FALSE(sync->error()) << sync->error()->message;
      EXPECT_EQ(async.done, 1) << (async.error ? async.error->message : "");
    } else {
      ASSERT_TRUE(sync->error());
      EXPECT_EQ(sync->error()->code, HttpErrorCode::TlsFailure) << sync->error()->message;
      EXPECT_EQ(async.failed, 1);
      EXPECT_EQ(tls.requestCount(), 0u);
    }
  }
}

// The certificate's strength is the client's own floor too: a server whose certificate has an
// RSA key under 2048 bits or a SHA-1 signature is refused even where the system's OpenSSL
// configuration allows it. The client runs in a process of its own started with such a
// configuration (OpenSSL reads it once per process); the stand-in lowers only its own level.
TEST_F(HttpRequestTest, HttpsRefusesAServerWithAWeakCertificateWhateverTheSystemAllows) {
  const Path permissive = Sandbox::tmp() / "tls" / "permissive-openssl.cnf";
  ASSERT_TRUE(fs::writeAtomic(permissive,
                              "openssl_conf = default_conf\n[default_conf]\nssl_conf = ssl_sect\n[ssl_sect]\n"
                              "system_default = system_default_sect\n[system_default_sect]\n"
                              "CipherString = DEFAULT@SECLEVEL=0\n"));
  struct Case {
    const char* name;
    int rsaBits;
    bool sha1;
    bool passes;
  };
  const Case cases[] = {
      {"RSA-1024, SHA-256", 1024, false, false},
      {"RSA-2048, SHA-1", 2048, true, false},
      {"RSA-2048, SHA-256", 2048, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin::TestCertificates::Server server;
    server.rsaKey = true;
    server.rsaBits = c.rsaBits;
    server.sha1Signature = c.sha1;
    auto certs = standin::TestCertificates::create(Sandbox::tmp() / "tls",
                                                   std::string("weak-") + std::to_string(c.rsaBits) + (c.sha1 ? "-sha1" : ""),
                                                   server);
    ASSERT_TRUE(certs.isOk()) << certs.error();
    auto options = HttpStandin::Options::httpsWith(*certs);
    options.securityLevel = 0;
    HttpStandin tls(options);
    tls.route("*", "/secure", [](const HttpStandin::Request&) { return HttpStandin::Reply::text("tls"); });
    ASSERT_TRUE(tls.start().isOk());
    const int status = platform::testing::runThisTestProgram(
        "HttpRequestWeakCertificateClient.*",
        {{"OPENSSL_CONF", permissive.string()}, {"NVX_WEAK_CERT_URL", tls.baseUrl() + "/secure"},
         {"NVX_WEAK_CERT_CA", certs->caCertFile.string()}, {"NVX_WEAK_CERT_PASSES", c.passes ? "1" : "0"}});
    EXPECT_EQ(status, 0) << "the client " << (c.passes ? "refused" : "accepted") << " the certificate";
    if (!c.passes) {
      EXPECT_EQ(tls.requestCount(), 0u);
    }
  }
}

// The client's half of the test above, in the process it starts; skipped on its own.
TEST(HttpRequestWeakCertificateClient, ConnectsOnlyToAStrongCertificate) {
  const char* url = std::getenv("NVX_WEAK_CERT_URL");
  const char* ca = std::getenv("NVX_WEAK_CERT_CA");
  const char* passes = std::getenv("NVX_WEAK_CERT_PASSES");
  if (!url || !ca || !passes) GTEST_SKIP() << "run by HttpsRefusesAServerWithAWeakCertificateWhateverTheSystemAllows";
  HttpRequest::setCaFile(ca);
  auto request = HttpRequest::make(url, true);
  request->addPostValue("k", "v");
  request->startSynchronous();
  if (std::string(passes) == "1") {
    ASSERT_FALSE(request->error()) << request->error()->message;
    EXPECT_EQ(request->responseString(), "tls");
  } else {
    ASSERT_TRUE(request->error());
    EXPECT_EQ(request->error()->code, HttpErrorCode::TlsFailure) << request->error()->message;
  }
}

TEST_F(HttpRequestTest, ACancelledAsynchronousRequestRunsNoCompletion) {
  Outcome cancelled;
  auto token = std::make_shared<int>(0);
  auto r = HttpRequest::make(url("/slow"));
  r->startAsynchronous([&, token](HttpRequest& req) { cancelled.record(req, cancelled.done); },
                       [&, token](HttpRequest& req) { cancelled.record(req, cancelled.failed); });
  ASSERT_TRUE(serverSaw(1));
  r->cancel();
  EXPECT_FALSE(r->isRunning());
  ASSERT_TRUE(r->error());
  EXPECT_EQ(r->error()->code, HttpErrorCode::Cancelled);
  EXPECT_EQ(token.use_count(), 1);  // both completions released at once
  r->cancel();                      // nothing left to cancel

  // A later request goes through; the cancelled one stays silent.
  Outcome next;
  HttpRequest::make(url("/ok"))->startAsynchronous(next.onDone(), next.onFailed());
  ASSERT_TRUE(pumpUntil([&] { return next.calls() > 0; }));
  ASSERT_TRUE(platform::testing::settleIo());
  EXPECT_EQ(next.done, 1);
  EXPECT_EQ(cancelled.calls(), 0);

  // Cancelled from another thread.
  Outcome offMain;
  auto r2 = HttpRequest::make(url("/slow"));
  r2->startAsynchronous(offMain.onDone(), offMain.onFailed());
  ASSERT_TRUE(serverSaw(3));
  std::thread([r2] { r2->cancel(); }).join();
  ASSERT_TRUE(pumpUntil([&] { return !r2->isRunning(); }));
  EXPECT_EQ(r2->error()->code, HttpErrorCode::Cancelled);
  ASSERT_TRUE(platform::testing::settleIo());
  EXPECT_EQ(offMain.calls(), 0);
}

TEST_F(HttpRequestTest, ASynchronousRequestCancelledFromAnotherThreadReturnsCancelled) {
  auto r = HttpRequest::make(url("/slow"), true);
  std::thread canceller([&] {
    if (serverSaw(1)) r->cancel();
  });
  r->startSynchronous();  // left alone, it would end by its own 30 s time-out instead
  canceller.join();
  ASSERT_TRUE(r->error());
  EXPECT_EQ(r->error()->code, HttpErrorCode::Cancelled);
  EXPECT_FALSE(r->isRunning());

  // The request can run again.
  r->setUrl(url("/echo"));
  r->startSynchronous();
  EXPECT_FALSE(r->error());
  EXPECT_EQ(r->responseString(), "echo");
}

TEST_F(HttpRequestTest, PreStartHooksRunOnBothRoadsButNotForFireAndForget) {
  std::vector<std::string> seen;
  HttpRequest::addPreStartHook([&](HttpRequest& r) { seen.push_back("first " + r.method()); });
  HttpRequest::addPreStartHook([&](HttpRequest& r) {
    seen.push_back("second");
    if (r.isFormRequest() && !r.needPostBody()) r.setPostValue("ver", "28");
  });

  auto sync = HttpRequest::make(url("/echo"), true);
  sync->addPostValue("ver", "1");
  sync->addPostValue("a", "b");
  sync->startSynchronous();
  EXPECT_EQ(server_.lastRequest()->formFields, (Fields{{"a", "b"}, {"ver", "28"}}));

  Outcome out;
  auto async = HttpRequest::make(url("/echo"), true);
  async->setMethod("PUT");
  async->startAsynchronous(out.onDone(), out.onFailed());
  EXPECT_EQ(seen.size(), 4u);  // the hooks ran in the start, before the request left
  ASSERT_TRUE(pumpUntil([&] { return out.calls() > 0; }));
  EXPECT_EQ(server_.lastRequest()->method, "PUT");
  EXPECT_EQ(server_.lastRequest()->formFields, (Fields{{"ver", "28"}}));
  EXPECT_EQ(seen, (std::vector<std::string>{"first POST", "second", "first PUT", "second"}));

  HttpRequest::fireAndForget(url("/echo?probe=1"));
  ASSERT_TRUE(serverSaw(3));
  EXPECT_EQ(server_.lastRequest()->method, "GET");
  EXPECT_EQ(server_.lastRequest()->queryFields, (Fields{{"probe", "1"}}));
  EXPECT_EQ(seen.size(), 4u);
}

TEST_F(HttpRequestTest, HeadersAndPersistentConnections) {
  auto keep = HttpRequest::make(url("/echo"));
  keep->addRequestHeader("X-Client", "nvx 1.0");
  keep->startSynchronous();
  auto got = server_.lastRequest();
  ASSERT_TRUE(got);
  EXPECT_EQ(got->header("X-Client"), "nvx 1.0");
  EXPECT_NE(got->header("Connection"), "close");
  EXPECT_EQ(got->header("Expect"), std::nullopt);

  auto close = HttpRequest::make(url("/echo"), true);
  close->setPersistentConnection(false);
  close->startSynchronous();
  EXPECT_EQ(server_.lastRequest()->header("Connection"), "close");
}

// A plain HTTP server that keeps its connections open, serves each on a thread of its own and
// counts the requests that come on each. With hangUpOn = n it reads the n-th request, takes it (a
// payment booked) and then hangs up on it, its reply lost.
class KeptConnectionServer {
 public:
  explicit KeptConnectionServer(int hangUpOn = 0) : hangUpOn_(hangUpOn) {
    listening_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(listening_, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(listening_, 8) != 0 ||
        ::getsockname(listening_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      return;
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { acceptAll(); });
  }
  ~KeptConnectionServer() {
    ::shutdown(listening_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      for (int connection : open_) ::shutdown(connection, SHUT_RDWR);  // those the client keeps open
    }
    for (std::thread& t : serving_) t.join();
    ::close(listening_);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/pay"; }
  int requests() const { return requests_.load(); }
  // The requests that came on each connection, in the order the connections came.
  std::vector<int> requestsByConnection() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return byConnection_;
  }
  int onFirstConnection() const {
    const std::vector<int> counts = requestsByConnection();
    return counts.empty() ? 0 : counts.front();
  }
  // Waits until n connections have ended (either side closed them), at most kHangGuard.
  bool awaitEnded(size_t n) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, kHangGuard, [&] { return ended_ >= n; });
  }

 private:
  void acceptAll() {
    for (;;) {
      const int connection = ::accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection < 0) return;
      std::lock_guard<std::mutex> lock(mutex_);
      open_.push_back(connection);
      byConnection_.push_back(0);
      serving_.emplace_back([this, connection, index = byConnection_.size() - 1] { serve(connection, index); });
    }
  }
  void serve(int connection, size_t index) {
    std::string buffer;
    while (readRequest(connection, buffer)) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        ++byConnection_[index];
      }
      if (++requests_ == hangUpOn_) break;
      const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
      if (::send(connection, reply.data(), reply.size(), MSG_NOSIGNAL) < 0) break;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase(open_, connection);
    ::close(connection);
    ++ended_;
    changed_.notify_all();
  }
  // Reads one request (its head and a body of its Content-Length) off the front of buffer.
  static bool readRequest(int connection, std::string& buffer) {
    char chunk[4096];
    for (;;) {
      if (const auto end = buffer.find("\r\n\r\n"); end != std::string::npos) {
        size_t length = 0;
        if (const auto at = buffer.find("Content-Length: "); at != std::string::npos && at < end) {
          length = std::stoul(buffer.substr(at + 16));
        }
        if (buffer.size() >= end + 4 + length) {
          buffer.erase(0, end + 4 + length);
          return true;
        }
      }
      const ssize_t n = ::recv(connection, chunk, sizeof chunk, 0);
      if (n <= 0) return false;
      buffer.append(chunk, static_cast<size_t>(n));
    }
  }

  const int hangUpOn_;
  int listening_ = -1;
  uint16_t port_ = 0;
  std::thread thread_;  // accepts
  std::atomic<int> requests_{0};
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::thread> serving_;  // one per connection (the accepting thread alone adds)
  std::vector<int> open_;             // connections not yet ended
  std::vector<int> byConnection_;
  size_t ended_ = 0;
};

// A request whose kept-alive connection breaks after the server took it is never sent again on a
// new one: the server may have acted on it (a payment booked, its reply lost), and only the caller
// may decide to ask again. It fails as a broken connection does.
TEST_F(HttpRequestTest, ARequestWhoseReusedConnectionBrokeIsNotSentAgain) {
  KeptConnectionServer server(2);
  Outcome first;
  auto pay = [&](Outcome& outcome) {
    auto request = HttpRequest::make(server.url(), true);
    request->addPostValue("amount", "100");
    request->startAsynchronous(outcome.onDone(), outcome.onFailed());
    return pumpUntil([&] { return outcome.calls() > 0; });
  };
  ASSERT_TRUE(pay(first));
  EXPECT_EQ(first.done, 1);
  Outcome second;
  ASSERT_TRUE(pay(second));
  EXPECT_EQ(server.onFirstConnection(), 2) << "the second request went on the first one's connection";
  EXPECT_EQ(second.failed, 1);
  ASSERT_TRUE(second.error);
  EXPECT_EQ(second.error->code, HttpErrorCode::ConnectionFailed);
  EXPECT_EQ(server.requests(), 2) << "the request the server took was sent again";
}

// Synchronous requests keep their connection for the calling thread's next ones, as the HTTP
// thread does; a request that asks for no kept connection never shares one, another thread makes
// its own, and a process reset ends what the client kept: the next run connects anew.
TEST_F(HttpRequestTest, SynchronousRequestsReuseTheirThreadsConnectionUntilTheProcessResets) {
  KeptConnectionServer server;
  auto send = [&](bool persistent) {
    auto request = HttpRequest::make(server.url(), true);
    request->setPersistentConnection(persistent);
    request->startSynchronous();
    return !request->error() && request->responseString() == "ok";
  };
  ASSERT_TRUE(send(true));
  ASSERT_TRUE(send(true));
  bool otherThreadSent = false;
  std::thread([&] { otherThreadSent = send(true); }).join();
  ASSERT_TRUE(otherThreadSent);
  ASSERT_TRUE(send(false));
  ASSERT_TRUE(send(false));
  ASSERT_TRUE(server.awaitEnded(2)) << "the connections of the requests that keep none";
  ASSERT_TRUE(send(true));
  EXPECT_EQ(server.requestsByConnection(), (std::vector<int>{3, 1, 1, 1}));

  platform::testing::restart();
  EXPECT_TRUE(server.awaitEnded(4)) << "a connection the client kept outlived the reset";
  ASSERT_TRUE(send(true));
  EXPECT_EQ(server.requestsByConnection(), (std::vector<int>{3, 1, 1, 1, 1}));
}

TEST_F(HttpRequestTest, RequestsThatCannotBeSentSafelyFailWithoutReachingTheServer) {
  struct Case {
    const char* name;
    std::function<void(HttpRequest&)> spoil;
  };
  const Case cases[] = {
      {"method with a space", [](HttpRequest& r) { r.setMethod("GET /admin"); }},
      {"empty method", [](HttpRequest& r) { r.setMethod(""); }},
      {"header value with a line break", [](HttpRequest& r) { r.addRequestHeader("X-A", "1\r\nX-B: 2"); }},
      {"header name with a colon", [](HttpRequest& r) { r.addRequestHeader("X-A: 1", "2"); }},
      {"not an HTTP address", [](HttpRequest& r) { r.setUrl("file:///etc/passwd"); }},
      {"address with a line break", [this](HttpRequest& r) { r.setUrl(url("/echo\r\nX: 1")); }},
      {"file to upload missing", [](HttpRequest& r) { r.addFile("f", Sandbox::tmp() / "missing.csv"); }},
      {"refused by a pre-start hook", [](HttpRequest& r) { r.refuse("no key"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto sync = HttpRequest::make(url("/echo"), true);
    c.spoil(*sync);
    sync->startSynchronous();
    ASSERT_TRUE(sync->error());
    EXPECT_EQ(sync->error()->code, HttpErrorCode::InvalidRequest);

    Outcome out;
    auto async = HttpRequest::make(url("/echo"), true);
    c.spoil(*async);
    async->startAsynchronous(out.onDone(), out.onFailed());
    EXPECT_EQ(out.calls(), 0);  // even a refusal arrives later, on the main loop
    ASSERT_TRUE(pumpUntil([&] { return out.calls() > 0; }));
    EXPECT_EQ(out.failed, 1);
    ASSERT_TRUE(out.error);
    EXPECT_EQ(out.error->code, HttpErrorCode::InvalidRequest);
  }
  EXPECT_EQ(server_.requestCount(), 0u);
}

TEST_F(HttpRequestTest, AProcessResetStopsRequestsInFlightWithoutCompletions) {
  Outcome out;
  const size_t heldBefore = HttpStandin::heldAnywhere();
  auto slow = HttpRequest::make(url("/slow"));
  slow->setTimeout(2 * kHangGuard);  // outlasts the server's hold
  slow->startAsynchronous(out.onDone(), out.onFailed());
  const auto end = std::chrono::steady_clock::now() + kHangGuard;
  while (HttpStandin::heldAnywhere() == heldBefore && std::chrono::steady_clock::now() < end) std::this_thread::yield();
  ASSERT_EQ(HttpStandin::heldAnywhere(), heldBefore + 1) << "the server holds the reply";
  slow.reset();
  HttpRequest::addPreStartHook([](HttpRequest& r) { r.addRequestHeader("X-Hook", "1"); });

  // A reset that waited for the request would wait until the server stopped holding its reply:
  // the reply still held when the reset returns shows that it did not.
  platform::testing::restart();
  EXPECT_EQ(HttpStandin::heldAnywhere(), heldBefore + 1) << "the reset waited for the request";
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(out.calls(), 0);

  // The next run has a fresh client: no hooks, working requests. Its outcome comes after anything
  // the stopped request could still have sent the loop.
  Outcome next;
  HttpRequest::make(url("/ok"))->startAsynchronous(next.onDone(), next.onFailed());
  ASSERT_TRUE(pumpUntil([&] { return next.calls() > 0; }));
  EXPECT_EQ(out.calls(), 0);
  EXPECT_EQ(next.data, "fine");
  EXPECT_EQ(server_.lastRequest()->header("X-Hook"), std::nullopt);
}

}  // namespace
}  // namespace platform::net
