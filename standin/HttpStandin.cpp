// The build passes cpp-httplib's own flags (TLS, zlib, brotli) with its target (nvx_httplib); the
// class layouts in the header must match the library linked, which is built with TLS.
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include <httplib.h>

#include "standin/HttpStandin.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <locale>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "standin/ServerTls.h"

namespace standin {

namespace {

// NVX_STANDIN_WIRE_LOG=<file>: every request any stand-in of this process receives is appended to
// the file as one line (wireLogLine), so that two runs of the same script can be compared request
// by request.
void appendToWireLog(const HttpStandin::Request& r) {
  static const char* file = std::getenv("NVX_STANDIN_WIRE_LOG");
  if (!file || !*file) return;
  const std::string line = wireLogLine(r);
  static std::mutex wireLogMutex;
  std::lock_guard<std::mutex> lock(wireLogMutex);
  std::ofstream(file, std::ios::app) << line << "\n";
}

std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Fields whose whole value is a secret: the PIN blocks ("pinkey", "newpinkey"), the tracks
// ("otrack"), the passwords ("password", "newPassword", "payPwd").
bool isSecretField(std::string_view name) {
  const std::string n = lowered(name);
  auto has = [&n](std::string_view w) { return n.find(w) != std::string::npos; };
  auto ends = [&n](std::string_view w) { return n.size() >= w.size() && n.compare(n.size() - w.size(), w.size(), w) == 0; };
  return has("track") || has("pwd") || has("passw") || has("pinblock") || n == "pin" || ends("pinkey");
}

// Fields that carry a card number: the swiped or paying card ("pan", "pan2"), the card paid into
// ("inpan"), a payee's or a saved card ("cardNo"), the card whose receipts are listed
// ("collectionAccount"), and the bill number, which is the card for a transfer, a repayment or an
// instalment. Amounts and every other value are logged as sent.
bool isCardNumberField(std::string_view name) {
  const std::string n = lowered(name);
  return n == "pan" || n == "pan2" || n == "inpan" || n == "billno" || n == "cardno" || n == "collectionaccount";
}

// A card number keeps its first six and last four digits, written with spaces or dashes too; a
// value of fewer than 12 digits (a phone number in a bill number's field) stays.
std::string withoutCardNumbers(std::string value) {
  constexpr size_t kCardDigits = 12;
  auto isDigit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
  const auto digits = static_cast<size_t>(std::count_if(value.begin(), value.end(), isDigit));
  if (digits < kCardDigits) return value;
  size_t seen = 0;
  for (char& c : value) {
    if (!isDigit(c)) continue;
    if (seen >= 6 && seen < digits - 4) c = '*';
    ++seen;
  }
  return value;
}

// A path as the request log keeps it: a segment that names a card or an account by its number
// ("getbankByCardNo/<card>.json", "getAccountInfo/<account>.json") keeps only the number's first
// six and last four digits; a login name's eleven digits stay.
std::string withoutCardNumbersInPath(std::string_view path) {
  std::string out;
  size_t at = 0;
  while (at <= path.size()) {
    size_t end = path.find('/', at);
    if (end == std::string_view::npos) end = path.size();
    out += withoutCardNumbers(std::string(path.substr(at, end - at)));
    if (end < path.size()) out += '/';
    at = end + 1;
  }
  return out;
}

// The value of a field as the request log keeps it.
std::string loggedValue(std::string_view name, const std::string& value) {
  if (isSecretField(name)) return "<" + std::to_string(value.size()) + " characters>";
  return isCardNumberField(name) ? withoutCardNumbers(value) : value;
}

constexpr std::string_view kTag = "HttpStandin";
constexpr const char* kSettledPath = "/nvx-standin-settled";

// How long a kept-alive connection may wait for its next request before the server closes it:
// longer than the client keeps an idle connection for reuse (a minute), so that the client never
// sends a request on a connection the server is closing for idleness.
constexpr std::chrono::seconds kIdleLimit{75};

// Whether a request's bytes (or the peer's close) wait on sock now.
bool readableNow(int sock) {
  pollfd p{sock, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0;
}

bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && sameName(text.substr(0, prefix.size()), prefix);
}

// Headers httplib adds to a request for its handlers; they never came over the wire.
bool isPseudoHeader(const std::string& name) {
  return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT";
}

struct Route {
  std::string method;
  std::string pattern;
  HttpStandin::Handler handler;

  bool matches(const std::string& m, const std::string& path) const {
    if (method != "*" && method != m) return false;
    if (!pattern.empty() && pattern.back() == '*') {
      return path.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
    }
    return path == pattern;
  }
};

// Workers made when connections arrive instead of a fixed pool made at start: a simulator or a
// test starts several stand-ins that mostly see a handful of requests, and a fixed pool made and
// joined dozens of threads per process for nothing. At most `limit` connections are served at
// once, the same ceiling the fixed pool had; the rest wait their turn.
// Each job is one connection: counted(+1) as it is queued, counted(-1) once it is closed. A
// connection kept open while it waits for its next request is parked: its worker does not count
// against the limit meanwhile, so that idle connections never keep a new one from being served.
class OnDemandWorkers : public httplib::TaskQueue {
 public:
  OnDemandWorkers(size_t limit, std::function<void(int)> counted)
      : limit_(std::max<size_t>(limit, 1)), counted_(std::move(counted)) {}
  ~OnDemandWorkers() override { shutdown(); }

  void enqueue(std::function<void()> fn) override {
    counted_(+1);
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(fn));
    spawnOrWake();
  }

  // The calling worker's connection waits for its next request from now (true), or no longer.
  static void parkCurrent(bool parked) {
    OnDemandWorkers* self = tCurrent;
    if (!self) return;
    std::lock_guard<std::mutex> lock(self->mutex_);
    if (parked) {
      ++self->parked_;
      if (!self->jobs_.empty()) self->spawnOrWake();
    } else {
      --self->parked_;
    }
  }

  void shutdown() override {
    std::vector<std::thread> threads;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
      threads.swap(threads_);
    }
    ready_.notify_all();
    for (auto& t : threads) t.join();
  }

 private:
  // Under mutex_: a job waits; a worker takes it, a new one when the others are busy.
  void spawnOrWake() {
    // Idle workers not yet woken may already be spoken for by jobs queued before this one.
    if (jobs_.size() > idle_ && threads_.size() - parked_ < limit_) {
      threads_.emplace_back([this] { work(); });
    } else {
      ready_.notify_one();
    }
  }

  void work() {
    tCurrent = this;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      if (jobs_.empty()) {
        if (stopping_) return;
        ++idle_;
        ready_.wait(lock, [this] { return !jobs_.empty() || stopping_; });
        --idle_;
        continue;
      }
      std::function<void()> job = std::move(jobs_.front());
      jobs_.pop_front();
      lock.unlock();
      job();
      job = nullptr;
      counted_(-1);
      lock.lock();
    }
  }

  const size_t limit_;
  const std::function<void(int)> counted_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> threads_;
  size_t idle_ = 0;
  size_t parked_ = 0;  // workers whose connection waits for its next request
  bool stopping_ = false;
  static thread_local OnDemandWorkers* tCurrent;  // the workers the calling thread is one of
};

thread_local OnDemandWorkers* OnDemandWorkers::tCurrent = nullptr;

// The accept loops of a process's stand-ins begin when their first connection arrives: one thread
// watches every listening socket whose loop has not begun. A simulator starts a dozen stand-ins and
// a short run talks to two or three; a thread made at start for each cost a thread's making, its
// first scheduling and its join, and on a busy machine every switch lets other work take the core.
class Doorkeeper {
 public:
  static Doorkeeper& instance() {
    static Doorkeeper& keeper = *new Doorkeeper;  // its thread watches for the whole process
    return keeper;
  }

  // Calls open() on the watching thread once a connection waits on the listening socket fd (or
  // the socket is shut down).
  void watch(int fd, std::function<void()> open) {
    std::lock_guard<std::mutex> lock(mutex_);
    watched_[fd] = std::move(open);
    if (!watching_) {
      watching_ = ::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) == 0;
      if (!watching_) {
        // No pipe to wake a watcher with: open at once, as if a connection were waiting.
        auto it = watched_.find(fd);
        std::function<void()> now = std::move(it->second);
        watched_.erase(it);
        now();
        return;
      }
      std::thread([this] { run(); }).detach();
    }
    wake();
  }

  // Stops watching fd. True when its open() has not run and now never will; false when it has run
  // (and returned).
  bool forget(int fd) {
    std::lock_guard<std::mutex> lock(mutex_);
    const bool waiting = watched_.erase(fd) > 0;
    if (waiting) wake();
    return waiting;
  }

 private:
  void wake() {
    const char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(wake_[1], &byte, 1);  // a full pipe wakes the watcher too
  }

  void run() {
    std::vector<pollfd> fds;
    for (;;) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        fds.assign(1, pollfd{wake_[0], POLLIN, 0});
        for (const auto& entry : watched_) fds.push_back(pollfd{entry.first, POLLIN, 0});
      }
      if (::poll(fds.data(), fds.size(), -1) < 0) continue;
      char drained[64];
      while (::read(wake_[0], drained, sizeof(drained)) > 0) {
      }
      std::lock_guard<std::mutex> lock(mutex_);
      for (size_t i = 1; i < fds.size(); ++i) {
        if (fds[i].revents == 0) continue;
        // (A socket closed since the poll began may have left its number to a new one: that one's
        // loop then begins early, which is harmless.)
        auto it = watched_.find(fds[i].fd);
        if (it == watched_.end()) continue;
        std::function<void()> open = std::move(it->second);
        watched_.erase(it);
        open();  // under the lock, so that forget() answering false means it has returned
      }
    }
  }

  std::mutex mutex_;
  std::map<int, std::function<void()>> watched_;
  bool watching_ = false;
  int wake_[2] = {-1, -1};
};

}  // namespace

namespace {
// The request the calling server thread is handling: its stand-in and its place in arrival order.
thread_local const HttpStandin::Impl* tServing = nullptr;
thread_local uint64_t tArrival = 0;
// The reply the calling server thread just sent leaves its connection to be closed.
thread_local bool tCloseAfterReply = false;
}  // namespace

struct HttpStandin::Impl : tls::ConnectionKeeper {
  Options options;
  std::unique_ptr<httplib::Server> server;
  std::thread thread;
  std::atomic<bool> listenEnded{false};  // the accept loop has returned
  int listening = -1;                     // the listening socket
  // A descriptor of the stand-in's own for the listening socket: the accept loop closes the
  // library's when it ends, and this one stays valid (never a number reused by another socket)
  // until the stop has joined the loop's thread.
  int listeningCopy = -1;
  // Tests' hooks (HttpStandinTesting): on the loop's thread before its loop begins, and in stop()
  // once it has told the loop to end, before it waits for the loop's thread.
  std::function<void()> beforeLoopBegins;
  std::function<void()> beforeJoin;
  uint16_t port = 0;

  mutable std::mutex mutex;
  std::condition_variable released;
  std::condition_variable changed;  // a reply began to wait, or a connection was closed
  bool stopping = false;
  size_t held = 0;         // replies waiting in holdUntilReleased
  size_t connections = 0;  // accepted and not yet closed, but for those kept open idle
  std::set<int> idle;      // the sockets of connections kept open that wait for their next request
  uint64_t lastDrop = 0;      // the number of the last release that was a drop
  uint64_t droppedUpTo = 0;   // the last arrival before the last dropHeld
  std::function<void()> onHeld;
  uint64_t releases = 0;   // releaseHeld calls so far
  uint64_t arrivals = 0;   // requests that reached a handler so far
  uint64_t releasedUpTo = 0;  // the last arrival before the last releaseHeld
  std::vector<Route> routes;
  std::vector<Request> log;

  Request record(const httplib::Request& req, std::string body, std::vector<Part> parts) const {
    Request r;
    r.method = req.method;
    r.path = req.path;
    if (auto q = req.target.find('?'); q != std::string::npos) r.query = req.target.substr(q + 1);
    for (const auto& [name, value] : req.headers) {
      if (!isPseudoHeader(name)) r.headers.emplace_back(name, value);
    }
    r.queryFields = parseUrlEncoded(r.query);
    auto type = r.header("Content-Type");
    if (type && startsWithNoCase(*type, "application/x-www-form-urlencoded")) r.formFields = parseUrlEncoded(body);
    r.body = std::move(body);
    r.parts = std::move(parts);
    r.isHttps = options.https;
    return r;
  }

  void serve(const httplib::Request& req, httplib::Response& res, std::string body, std::vector<Part> parts) {
    Request r = record(req, std::move(body), std::move(parts));
    appendToWireLog(r);
    Handler handler;
    {
      std::lock_guard<std::mutex> lock(mutex);
      static std::atomic<uint64_t> received{0};
      r.serial = ++received;
      log.push_back(r);
      tServing = this;
      tArrival = ++arrivals;
      for (const auto& route : routes) {
        if (route.matches(r.method, r.path)) {
          handler = route.handler;
          break;
        }
      }
    }
    Reply reply = handler ? handler(r) : Reply::text("no route for " + r.method + " " + r.path, 404);
    tServing = nullptr;
    res.status = reply.status;
    for (const auto& [name, value] : reply.headers) res.set_header(name, value);
    // A handler that frames its reply itself breaks it on purpose (a reply cut off in the middle):
    // the connection closes after it, as a server's that broke does, instead of leaving the client
    // waiting for the rest.
    const bool framedByHandler = std::any_of(reply.headers.begin(), reply.headers.end(), [](const Field& header) {
      return sameName(header.first, "Transfer-Encoding") || sameName(header.first, "Content-Length");
    });
    if (framedByHandler) {
      res.set_header("Connection", "close");
      tCloseAfterReply = true;
    }
    if (reply.chunked) {
      auto data = std::make_shared<std::string>(std::move(reply.body));
      res.set_chunked_content_provider(reply.contentType, [data](size_t offset, httplib::DataSink& sink) {
        constexpr size_t kPiece = 64 * 1024;
        if (offset < data->size()) {
          size_t n = std::min(kPiece, data->size() - offset);
          if (!sink.write(data->data() + offset, n)) return false;
        }
        if (offset + kPiece >= data->size()) sink.done();
        return true;
      });
    } else {
      res.body = std::move(reply.body);  // set_content would copy it
      res.set_header("Content-Type", reply.contentType);
    }
  }

  bool awaitNext(int sock, bool buffered, bool first) override {
    // A connection that ended before its wait for the next request (the client closed it, or asked
    // for that) leaves the mark of its last reply on the thread: it never closes the thread's next
    // connection unserved.
    const bool closeNow = std::exchange(tCloseAfterReply, false) && !first;
    std::unique_lock<std::mutex> lock(mutex);
    if (closeNow) return false;
    // A stopping or resetting server still serves a request already sent, as it serves the
    // connections already waiting to be accepted, and closes the others.
    if (buffered || stopping) return buffered || readableNow(sock);
    idle.insert(sock);
    --connections;
    lock.unlock();
    changed.notify_all();
    OnDemandWorkers::parkCurrent(true);
    const bool ready = waitFor(sock, kIdleLimit);
    OnDemandWorkers::parkCurrent(false);
    lock.lock();
    idle.erase(sock);
    ++connections;
    lock.unlock();
    changed.notify_all();
    return ready;
  }

  // Under mutex: no connection kept open has a request waiting to be read.
  bool idleQuiet() const {
    return std::none_of(idle.begin(), idle.end(), [](int sock) { return readableNow(sock); });
  }

  // Under mutex (once stopping is set): the connections kept open with no request waiting close
  // now; those with one are served first (see awaitNext).
  void closeIdle() {
    for (int sock : idle) {
      if (!readableNow(sock)) ::shutdown(sock, SHUT_RDWR);
    }
  }

  static bool waitFor(int sock, std::chrono::milliseconds limit) {
    pollfd p{sock, POLLIN, 0};
    int n;
    do {
      n = ::poll(&p, 1, static_cast<int>(limit.count()));
    } while (n < 0 && errno == EINTR);
    return n > 0;
  }

  void serveWithBody(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
    std::string body;
    std::vector<Part> parts;
    if (req.is_multipart_form_data()) {
      reader(
          [&](const httplib::MultipartFormData& header) {
            parts.push_back(Part{header.name, header.filename, header.content_type, {}});
            return true;
          },
          [&](const char* data, size_t length) {
            if (!parts.empty()) parts.back().content.append(data, length);
            return true;
          });
    } else {
      reader([&](const char* data, size_t length) {
        body.append(data, length);
        return true;
      });
    }
    serve(req, res, std::move(body), std::move(parts));
  }
};

std::optional<std::string> HttpStandin::Request::header(std::string_view name) const {
  for (const auto& [n, v] : headers) {
    if (sameName(n, name)) return v;
  }
  return std::nullopt;
}

std::optional<std::string> HttpStandin::Request::formValue(std::string_view key) const {
  for (const auto& [k, v] : formFields) {
    if (k == key) return v;
  }
  for (const auto& p : parts) {
    if (p.name == key && p.filename.empty()) return p.content;
  }
  return std::nullopt;
}

HttpStandin::Reply HttpStandin::Reply::json(std::string body, int status) {
  Reply r;
  r.status = status;
  r.body = std::move(body);
  r.contentType = "application/json; charset=utf-8";
  return r;
}

HttpStandin::Reply HttpStandin::Reply::text(std::string body, int status) {
  Reply r;
  r.status = status;
  r.body = std::move(body);
  return r;
}

HttpStandin::Reply HttpStandin::Reply::cutOffJson() {
  const std::string partial = "{\"retStatus\":{\"retCo";
  char size[16];
  std::snprintf(size, sizeof size, "%zX\r\n", partial.size());
  Reply reply = json(size + partial);
  reply.headers.emplace_back("Transfer-Encoding", "chunked");
  return reply;
}

HttpStandin::Options HttpStandin::Options::httpsWith(const TestCertificates& certificates) {
  Options o;
  o.https = true;
  o.certFile = certificates.serverCertFile;
  o.keyFile = certificates.serverKeyFile;
  o.caFile = certificates.caCertFile;
  return o;
}

HttpStandin::HttpStandin() : HttpStandin(Options{}) {}

HttpStandin::HttpStandin(Options options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
}

HttpStandin::~HttpStandin() { stop(); }

namespace {

// The character facet fills its narrowing cache on first use of each character, a plain write
// with no lock; every regular expression compiled reads it, and the server's threads (and the
// routes they run) compile theirs side by side. Filled once before any of them starts, the
// cache is only read after.
void fillNarrowingCache() {
  static std::once_flag filled;
  std::call_once(filled, [] {
    const auto& ctype = std::use_facet<std::ctype<char>>(std::locale());
    for (int c = 1; c < 256; ++c) ctype.narrow(static_cast<char>(c), '\0');
  });
}

}  // namespace

platform::Status HttpStandin::start() {
  if (impl_->server) return platform::Status::error("the stand-in is already running");
  fillNarrowingCache();
  std::unique_ptr<httplib::Server> server;
  if (impl_->options.https) {
    const Options& o = impl_->options;
    auto context = tls::serverContext({o.certFile, o.keyFile, o.securityLevel, o.onlyTls12Suites});
    if (!context) return platform::Status::error(context.error());
    server = tls::makeServer(context.value(), *impl_);
  } else {
    server = tls::makeServer(nullptr, *impl_);
  }
  server->set_keep_alive_timeout(kIdleLimit.count());  // what its replies' "Keep-Alive" header says
  Impl* impl = impl_.get();
  server->new_task_queue = [impl] {
    const unsigned cores = std::thread::hardware_concurrency();
    return new OnDemandWorkers(std::max(8u, cores > 0 ? cores - 1 : 0u), [impl](int change) {
      {
        std::lock_guard<std::mutex> lock(impl->mutex);
        impl->connections += change;
      }
      impl->changed.notify_all();
    });
  };
  // Answered before any route and never logged: the probe of awaitSettled().
  server->Get(kSettledPath, [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
  server->Get(".*", [impl](const httplib::Request& req, httplib::Response& res) {
    impl->serve(req, res, req.body, {});
  });
  auto withBody = [impl](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
    impl->serveWithBody(req, res, reader);
  };
  server->Post(".*", withBody);
  server->Put(".*", withBody);
  server->Patch(".*", withBody);
  server->Delete(".*", withBody);
  server->Options(".*", [impl](const httplib::Request& req, httplib::Response& res) {
    impl->serve(req, res, req.body, {});
  });

  // The library listens with a backlog of five: a burst of connections (several replies held at
  // once) overflows it, and the client tries a dropped connection again only a second later. The
  // listening socket is noted as it is made and given the system's backlog once bound.
  auto listening = std::make_shared<int>(-1);
  server->set_socket_options([listening](socket_t sock) {
    httplib::default_socket_options(sock);
    *listening = sock;
  });
  int port = server->bind_to_any_port("127.0.0.1");
  server->set_socket_options(httplib::default_socket_options);
  if (port <= 0) return platform::Status::error("the stand-in cannot bind 127.0.0.1");
  const int listeningCopy = *listening >= 0 ? ::fcntl(*listening, F_DUPFD_CLOEXEC, 0) : -1;
  if (listeningCopy < 0) {
    // (The library makes its socket through the options callback; without it the stand-in could
    // not be stopped for certain.)
    if (*listening >= 0) ::close(*listening);
    return platform::Status::error("the stand-in cannot keep hold of its listening socket");
  }
  if (::listen(*listening, SOMAXCONN) != 0) {
    platform::log::warning(kTag, "the stand-in keeps the library's short listen backlog");
  }
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->stopping = false;
  }
  impl_->port = static_cast<uint16_t>(port);
  impl_->server = std::move(server);
  httplib::Server* s = impl_->server.get();
  impl_->listenEnded = false;
  impl_->listening = *listening;
  impl_->listeningCopy = listeningCopy;
  // Connections wait in the listening socket's backlog until the accept loop takes them, so the
  // stand-in serves from here on; its loop begins on a thread of its own when the first connection
  // comes.
  auto begin = [s, impl = impl_.get()] {
    impl->thread = std::thread([s, impl] {
      if (impl->beforeLoopBegins) impl->beforeLoopBegins();
      s->listen_after_bind();
      // A loop that ended on its own (an accept error) leaves the socket listening no longer.
      ::shutdown(impl->listeningCopy, SHUT_RDWR);
      impl->listenEnded = true;
    });
  };
  Doorkeeper::instance().watch(impl_->listening, std::move(begin));
  return platform::Status::success();
}

void HttpStandin::stop() {
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->stopping = true;
    impl_->closeIdle();
  }
  impl_->released.notify_all();
  impl_->changed.notify_all();
  if (impl_->server) {
    // True when no connection ever came and no loop will begin: the socket is then the stand-in's
    // to close. Else the loop closes it as it ends.
    const bool neverBegun = Doorkeeper::instance().forget(impl_->listening);
    // Shut down, the listening socket listens no more, also where a forked child holds a copy: an
    // accept loop under way wakes from its accept and ends, and one whose thread was made but that
    // begins only later (a starved machine schedules the thread whenever it likes) finds its first
    // accept failing and ends at once. The library's own stop reaches only a loop that has begun.
    ::shutdown(impl_->listeningCopy, SHUT_RDWR);
    if (neverBegun) ::close(impl_->listening);
  }
  if (impl_->beforeJoin) impl_->beforeJoin();
  if (impl_->thread.joinable()) impl_->thread.join();
  impl_->server.reset();
  if (impl_->listeningCopy >= 0) ::close(impl_->listeningCopy);
  impl_->listening = -1;
  impl_->listeningCopy = -1;
}

namespace {

// The connections waiting on a listening socket for the accept loop to take them; nothing when
// the system does not say.
std::optional<uint32_t> acceptQueue(int listening) {
  tcp_info info{};
  socklen_t size = sizeof info;
  if (::getsockopt(listening, IPPROTO_TCP, TCP_INFO, &info, &size) != 0 || size < sizeof info) return std::nullopt;
  return info.tcpi_unacked;  // a listening socket's accept queue
}

// Connects to the port and hangs up at once: a connection behind every one made before it in the
// accept queue. False when it could not connect.
bool knockOn(uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return connected;
}

}  // namespace

bool HttpStandin::reset(std::chrono::milliseconds limit) {
  if (!impl_->server || impl_->listenEnded) return false;
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->stopping = true;
    impl_->closeIdle();
  }
  impl_->released.notify_all();
  impl_->changed.notify_all();
  // A connection the last user of the server made just before it went may still wait in the
  // accept queue, its request sent: served after the reset, it would act on the new state. A
  // knock after it is accepted after it, and each connection accepted is counted before the next
  // is taken: once the queue is empty and no connection is counted, none is left.
  if (!knockOn(impl_->port)) return false;
  std::unique_lock<std::mutex> lock(impl_->mutex);
  const bool idle = impl_->changed.wait_for(lock, limit, [&] {
    const auto queued = acceptQueue(impl_->listeningCopy);
    return queued && *queued == 0 && impl_->connections == 0 && impl_->held == 0 && impl_->idleQuiet();
  });
  if (!idle) return false;
  impl_->stopping = false;
  impl_->log.clear();
  impl_->lastDrop = 0;
  impl_->droppedUpTo = 0;
  impl_->releases = 0;
  impl_->arrivals = 0;
  impl_->releasedUpTo = 0;
  impl_->onHeld = nullptr;
  return true;
}

bool HttpStandin::isRunning() const { return impl_->server && !impl_->listenEnded; }

uint16_t HttpStandin::port() const { return impl_->port; }

void HttpStandin::setTestHooks(std::function<void()> beforeLoopBegins, std::function<void()> beforeJoin) {
  impl_->beforeLoopBegins = std::move(beforeLoopBegins);
  impl_->beforeJoin = std::move(beforeJoin);
}

void HttpStandin::stopLoopAsTheLibraryDoes() {
  if (impl_->server) impl_->server->stop();
}

std::string HttpStandin::baseUrl() const {
  return std::string(impl_->options.https ? "https" : "http") + "://127.0.0.1:" + std::to_string(impl_->port);
}

void HttpStandin::route(std::string method, std::string pattern, Handler handler) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  for (auto& r : impl_->routes) {
    if (r.method == method && r.pattern == pattern) {
      r.handler = std::move(handler);
      return;
    }
  }
  impl_->routes.push_back(Route{std::move(method), std::move(pattern), std::move(handler)});
}

std::vector<HttpStandin::Request> HttpStandin::requests() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->log;
}

std::vector<HttpStandin::Request> HttpStandin::requestsSince(size_t from) const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  if (from >= impl_->log.size()) return {};
  return {impl_->log.begin() + static_cast<std::ptrdiff_t>(from), impl_->log.end()};
}

size_t HttpStandin::requestCount() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->log.size();
}

std::optional<HttpStandin::Request> HttpStandin::lastRequest() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  if (impl_->log.empty()) return std::nullopt;
  return impl_->log.back();
}

void HttpStandin::clearRequests() {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->log.clear();
}

namespace {

// Replies kept back on purpose by every stand-in of the process.
std::atomic<size_t> heldInProcess{0};

// Counts a reply kept back for a while (a slow server) as held for as long as it waits.
class SlowReply {
 public:
  SlowReply() { ++heldInProcess; }
  ~SlowReply() { --heldInProcess; }
  SlowReply(const SlowReply&) = delete;
  SlowReply& operator=(const SlowReply&) = delete;
};

}  // namespace

size_t HttpStandin::heldAnywhere() { return heldInProcess.load(); }

void HttpStandin::countHeld(size_t replies) { heldInProcess += replies; }

void HttpStandin::uncountHeld(size_t replies) { heldInProcess -= replies; }

bool HttpStandin::holdUntilStopped(std::chrono::milliseconds limit) {
  SlowReply slow;
  std::unique_lock<std::mutex> lock(impl_->mutex);
  return impl_->released.wait_for(lock, limit, [&] { return impl_->stopping; });
}

HttpStandin::HoldEnd HttpStandin::holdUntilLetGo() {
  std::unique_lock<std::mutex> lock(impl_->mutex);
  // A request that arrived before the last release is let go by it, even when its handler comes
  // to hold it only afterwards: a test that saw the request arrive and released it does not leave
  // its reply held for good.
  if (impl_->stopping) return HoldEnd::Stopped;
  if (tServing == impl_.get() && tArrival <= impl_->droppedUpTo) return HoldEnd::Dropped;
  if (tServing == impl_.get() && tArrival <= impl_->releasedUpTo) return HoldEnd::Released;
  const uint64_t release = impl_->releases;
  ++impl_->held;
  ++heldInProcess;
  impl_->changed.notify_all();
  if (impl_->onHeld) {
    // Told without the lock: the listener may take locks of its own (a run loop's). A release
    // meanwhile is seen through the count taken above.
    std::function<void()> onHeld = impl_->onHeld;
    lock.unlock();
    onHeld();
    lock.lock();
  }
  impl_->released.wait(lock, [&] { return impl_->stopping || impl_->releases != release; });
  if (impl_->releases == release) {
    // Stopped: a release took the count off at once.
    --impl_->held;
    --heldInProcess;
    return HoldEnd::Stopped;
  }
  return impl_->lastDrop > release ? HoldEnd::Dropped : HoldEnd::Released;
}

void HttpStandin::releaseHeld() {
  {
    // The replies count as on their way from here, not from when their threads wake: a test that
    // releases them and then waits for the client's requests to be answered waits for these too,
    // and the next reply held is not mistaken for one of these.
    std::lock_guard<std::mutex> lock(impl_->mutex);
    ++impl_->releases;
    impl_->releasedUpTo = impl_->arrivals;
    heldInProcess -= impl_->held;
    impl_->held = 0;
  }
  impl_->released.notify_all();
}

void HttpStandin::dropHeld() {
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->lastDrop = impl_->releases + 1;
    impl_->droppedUpTo = impl_->arrivals;
  }
  releaseHeld();
}

bool HttpStandin::awaitHeld(size_t count, std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(impl_->mutex);
  return impl_->changed.wait_for(lock, limit, [&] { return impl_->stopping || impl_->held >= count; }) &&
         !impl_->stopping;
}

bool HttpStandin::awaitSettled(std::chrono::milliseconds limit) {
  if (!impl_->server) return true;
  const auto end = std::chrono::steady_clock::now() + limit;
  httplib::Client probe(baseUrl());
  if (impl_->options.https) probe.set_ca_cert_path(impl_->options.caFile.string());
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limit).count();
  probe.set_connection_timeout(seconds);
  probe.set_read_timeout(seconds);
  probe.set_write_timeout(seconds);
  const auto answered = probe.Get(kSettledPath);
  if (!answered || answered->status != 204) {
    platform::log::warning(kTag, "the stand-in did not answer its settling probe");
    return false;
  }
  std::unique_lock<std::mutex> lock(impl_->mutex);
  return impl_->changed.wait_until(lock, end, [&] { return impl_->connections == 0 && impl_->idleQuiet(); });
}

size_t HttpStandin::connectionsInFlight() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->connections;
}

size_t HttpStandin::heldCount() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->held;
}

void HttpStandin::setOnHeld(std::function<void()> onHeld) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->onHeld = std::move(onHeld);
}

std::vector<HttpStandin::Field> HttpStandin::parseUrlEncoded(std::string_view text) {
  std::vector<Field> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('&', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view item = text.substr(start, end - start);
    if (!item.empty()) {
      size_t eq = item.find('=');
      std::string key(item.substr(0, eq));
      std::string value(eq == std::string_view::npos ? std::string_view() : item.substr(eq + 1));
      out.emplace_back(httplib::detail::decode_url(key, true), httplib::detail::decode_url(value, true));
    }
    start = end + 1;
  }
  return out;
}

std::string wireLogLine(const HttpStandin::Request& r) {
  auto fields = [](const std::vector<HttpStandin::Field>& list) {
    platform::Json out = platform::Json::array();
    for (const auto& [k, v] : list) {
      out.push_back(platform::Json::array({k, loggedValue(k, v)}));
    }
    return out;
  };
  platform::Json line{{"method", r.method}, {"path", withoutCardNumbersInPath(r.path)}, {"query", fields(r.queryFields)},
                      {"form", fields(r.formFields)}};
  if (!r.parts.empty()) {
    platform::Json names = platform::Json::array();
    for (const auto& part : r.parts) names.push_back(part.name);
    line["parts"] = names;
  } else if (r.formFields.empty() && !r.body.empty()) {
    line["bodyBytes"] = r.body.size();
  }
  return platform::json::dump(line);
}

std::string percentEscaped(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '.' || c == '_';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace standin
