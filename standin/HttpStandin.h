// The base of the local server stand-ins: an HTTP or HTTPS server on 127.0.0.1 (a free port
// chosen by the system) that runs on threads of its own, answers through routes the stand-in
// registers and logs every request it receives, decoded, for tests to check.
//
// Connections are kept open between requests, as a phone's HTTP stack expects of a server, within
// bounds: one that waits for its next request longer than the client keeps it for reuse is closed,
// and so are those waiting when the server resets or stops, so neither waits for them; a reply
// its handler framed itself (one broken on purpose, as Reply::cutOffJson) closes its connection.
// While it waits, a kept connection holds no worker's place: new ones are served meanwhile.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Status.h"
#include "standin/TestCertificates.h"

namespace standin {

class HttpStandinTesting;

class HttpStandin {
 public:
  using Field = std::pair<std::string, std::string>;

  // One part of a multipart/form-data body.
  struct Part {
    std::string name;
    std::string filename;  // empty for a plain field
    std::string contentType;
    std::string content;
  };

  // A request as the server received it.
  struct Request {
    std::string method;
    std::string path;   // decoded, without the query
    std::string query;  // as sent, after the "?"
    std::vector<Field> headers;
    std::string body;   // as sent (empty for a multipart body: see parts)
    std::vector<Field> queryFields;  // the query, decoded, in order
    std::vector<Field> formFields;   // a URL-encoded body, decoded, in order
    std::vector<Part> parts;         // a multipart body, in order
    bool isHttps = false;
    // The order the stand-ins of the process received their requests in, counted across all of
    // them from 1: what one server received can be put beside what another did.
    uint64_t serial = 0;

    // The first header of that name (case-insensitive).
    std::optional<std::string> header(std::string_view name) const;
    // The first form field of that name (URL-encoded body or multipart plain field).
    std::optional<std::string> formValue(std::string_view key) const;
  };

  struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain; charset=utf-8";
    std::vector<Field> headers;
    bool chunked = false;  // send the body with chunked transfer coding (no length up front)

    static Reply json(std::string body, int status = 200);
    static Reply text(std::string body, int status = 200);
    // One chunk of a chunked JSON body, then the connection closes without the closing chunk: the
    // client sees the connection break in the middle of the reply.
    static Reply cutOffJson();
  };

  using Handler = std::function<Reply(const Request&)>;

  struct Options {
    bool https = false;
    platform::Path certFile;  // PEM, HTTPS only
    platform::Path keyFile;
    // Non-empty: the server speaks TLS 1.2 at most and offers only these suites (OpenSSL names).
    std::string onlyTls12Suites;
    // 0 and up: the server's own OpenSSL security level, set before its certificate is taken (a
    // weak certificate a client must refuse needs a low one); -1: the system's.
    int securityLevel = -1;
    // PEM: the authority that signed certFile, which awaitSettled() verifies the server with.
    platform::Path caFile;
    static Options httpsWith(const TestCertificates& certificates);
  };

  HttpStandin();
  explicit HttpStandin(Options options);
  ~HttpStandin();  // stops
  HttpStandin(const HttpStandin&) = delete;
  HttpStandin& operator=(const HttpStandin&) = delete;

  // Binds 127.0.0.1 on a free port and starts serving.
  platform::Status start();
  // Stops serving: held replies are released, open connections end, the threads are joined.
  void stop();
  // Makes a running server as it was when it started, keeping its socket, its TLS context, its
  // workers and its routes: every held reply is let go as a stop lets it go, and once no connection
  // is being served (at most limit of real time) the requests received, the holds' counts and the
  // hold listener are forgotten. False when connections were still being served at the limit: the
  // server is then left as it is, for the caller to stop.
  bool reset(std::chrono::milliseconds limit);
  bool isRunning() const;
  uint16_t port() const;
  // "http://127.0.0.1:<port>" or "https://127.0.0.1:<port>".
  std::string baseUrl() const;

  // Answers requests whose method is method ("*": any) and whose path is pattern, or starts with
  // it when pattern ends with "*". The first matching route answers; registering the same method
  // and pattern again replaces that route. Requests no route takes get 404.
  void route(std::string method, std::string pattern, Handler handler);

  // The requests received so far, oldest first.
  std::vector<Request> requests() const;
  // The requests received after the first `from`, oldest first (none when there are not so many).
  std::vector<Request> requestsSince(size_t from) const;
  size_t requestCount() const;
  std::optional<Request> lastRequest() const;
  void clearRequests();

  // For a handler that must not answer yet (a server that hangs): waits until the stand-in stops
  // or limit of real time passes. True when it stopped.
  bool holdUntilStopped(std::chrono::milliseconds limit);
  // How a hold ended: the test let the reply go on, dropped the request (it is not to be
  // processed and gets no reply), or the stand-in stopped.
  enum class HoldEnd { Released, Dropped, Stopped };
  // For a handler whose reply waits for the test: waits until releaseHeld(), dropHeld() or a stop.
  HoldEnd holdUntilLetGo();
  // The same; true when the reply is not to go out as it would (the stand-in stopped or the test
  // dropped the request).
  bool holdUntilReleased() { return holdUntilLetGo() != HoldEnd::Released; }
  // Lets every reply waiting in holdUntilReleased go on, and every request that has reached its
  // handler by now and is yet to be held there.
  void releaseHeld();
  // The same, but the requests are dropped: a server that lost them before it took them.
  void dropHeld();
  // The replies waiting in holdUntilReleased now.
  size_t heldCount() const;
  // Waits until at least count replies wait in holdUntilReleased (or the stand-in stops), at most
  // limit of real time. True when they do.
  bool awaitHeld(size_t count, std::chrono::milliseconds limit);
  // Waits until the server is done with every request sent to it before the call: a fresh
  // connection is accepted and answered (connections are accepted first come, first served, so
  // every earlier one was accepted before it) and then no connection is being served and none kept
  // open has a request waiting, at most limit of real time. A reply still held keeps it waiting.
  // True when done.
  bool awaitSettled(std::chrono::milliseconds limit);
  // Connections accepted and not yet closed, being served or waiting for a worker (not those kept
  // open between requests).
  size_t connectionsInFlight() const;
  // The replies every stand-in of the process keeps back on purpose now (in holdUntilReleased,
  // holdUntilStopped or a hold of the stand-in's own, such as a held page): a test that waits for
  // the client's requests to be answered does not wait for these.
  static size_t heldAnywhere();
  // For a stand-in that keeps replies back by a rule of its own: count replies as held in
  // heldAnywhere() from now, or no longer (as soon as they are let go, not when their threads
  // wake, so that a test waiting for answers after the release waits for these too).
  static void countHeld(size_t replies);
  static void uncountHeld(size_t replies);
  // Called on the server's thread each time a reply starts to wait in holdUntilReleased, so that
  // a test waiting for heldCount() is woken (e.g. by a task posted to its run loop) instead of
  // looking again after some interval. Set it before requests arrive; empty: nobody is told.
  void setOnHeld(std::function<void()> onHeld);

  // Decodes "a=1&b=x+y%21" into ordered pairs ("+" is a space).
  static std::vector<Field> parseUrlEncoded(std::string_view text);

  struct Impl;

 private:
  friend class HttpStandinTesting;
  // See HttpStandinTesting.
  void setTestHooks(std::function<void()> beforeLoopBegins, std::function<void()> beforeJoin);
  void stopLoopAsTheLibraryDoes();

  std::unique_ptr<Impl> impl_;
};

// The reply codes ("retStatus"."retCode") the service's servers share.
struct ServiceCodes {
  static constexpr std::string_view kOk = "0000";
  static constexpr std::string_view kIdentityRefused = "2001";
  static constexpr std::string_view kBadRequest = "2003";
};

// The part every stand-in server shares: the one HttpStandin it serves with, started, stopped
// and named here. A stand-in adds its routes in its constructor and its own options (settings,
// scripts, held replies) beside. Its handlers reach its own members, so its destructor calls
// stop() while they still live; a stand-in that holds replies lets them go in its stop() before
// the server's threads are joined.
class StandinServer {
 public:
  StandinServer(const StandinServer&) = delete;
  StandinServer& operator=(const StandinServer&) = delete;
  virtual ~StandinServer() = default;

  // Binds 127.0.0.1 on a free port and starts serving.
  virtual platform::Status start() { return http_.start(); }
  virtual void stop() { http_.stop(); }
  // Makes a running stand-in exactly as it was when it started (what the constructor and start()
  // gave it), keeping its server's socket, TLS context and workers (HttpStandin::reset): a stand-in
  // with state of its own resets that too. False when its connections did not end in time: it is
  // then to be stopped and made anew.
  virtual bool reset() { return http_.reset(kResetLimit); }
  // How long a reset waits for the connections being served to end.
  static constexpr std::chrono::seconds kResetLimit{10};
  // "http(s)://127.0.0.1:<port>".
  std::string baseUrl() const { return http_.baseUrl(); }
  // The underlying server and its request log.
  HttpStandin& http() { return http_; }
  const HttpStandin& http() const { return http_; }

 protected:
  // Plain HTTP.
  StandinServer() = default;
  // HTTPS with these certificates when given, else plain HTTP.
  explicit StandinServer(const std::optional<TestCertificates>& tls)
      : http_(tls ? HttpStandin::Options::httpsWith(*tls) : HttpStandin::Options{}) {}

 private:
  HttpStandin http_;
};

// Text as the partners' pages and servers escape it into addresses: ASCII letters, digits, "-", "."
// and "_" stay, every other byte becomes "%XX" (upper-case hex).
std::string percentEscaped(std::string_view text);

// The request log's line of a request (NVX_STANDIN_WIRE_LOG): method, path, query and form fields
// in their order, multipart part names, the size of any other body. It keeps no card data: the
// value of a secret field (PIN block, tracks, passwords) is replaced by its length, and a field
// or a path segment that carries a card number (12 digits or more) keeps only its first six and
// last four digits; every other value (amounts in fen included) is logged as sent. Two runs sending the same
// still log the same.
std::string wireLogLine(const HttpStandin::Request& request);

}  // namespace standin
