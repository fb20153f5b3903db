/*
 * Runs non-blocking TCP sockets on the main run loop. A TcpSocket fronts a shared Impl, whose
 * state decides which poll events are watched; the loop calls ready(), which finishes a connect,
 * accepts clients, or sends and reads, and passes the results to the handlers. Posted work and the
 * connect timer hold a weak pointer and the connection number, so they lapse once the socket is
 * destroyed, closed or reused. A ledger shared by the process records what its loopback sockets
 * wrote and read, and inProcessInFlight() works out from it what is still under way.
 */
#include "platform/net/TcpSocket.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <map>
#include <mutex>
#include <optional>

#include "platform/foundation/RunLoop.h"
#include "platform/net/SocketAddress.h"

namespace platform::net {

namespace {

// An IPv4 address and port, as the system reports a socket's ends.
struct LoopbackEnd {
  uint32_t address = 0;
  uint16_t port = 0;
  bool operator==(const LoopbackEnd& other) const = default;
};

std::optional<LoopbackEnd> loopbackEndOf(int fd, bool peer) {
  sockaddr_in addr{};
  socklen_t len = sizeof addr;
  const int rc = peer ? ::getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &len)
                      : ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  if (rc != 0 || addr.sin_family != AF_INET) return std::nullopt;
  return LoopbackEnd{ntohl(addr.sin_addr.s_addr), ntohs(addr.sin_port)};
}

// The process's connected sockets and listeners with what each wrote and read, so that the
// traffic between two of them can be told apart from traffic with the world outside.
class LoopbackLedger {
 public:
  // Never destroyed: a socket may close while the process's statics go.
  static LoopbackLedger& shared() {
    static auto* ledger = new LoopbackLedger;
    return *ledger;
  }
  void listening(const void* socket, int fd) {
    if (auto local = loopbackEndOf(fd, false)) {
      std::lock_guard lock(mutex_);
      listeners_[socket] = *local;
    }
  }
  // A socket connecting (its peer the address it connects to) or connected.
  void opened(const void* socket, int fd, std::optional<LoopbackEnd> peer, bool connecting) {
    const auto local = loopbackEndOf(fd, false);
    // While a socket is connecting the kernel has no peer to report, so the caller names it; for
    // an accepted one it is looked up here.
    if (!peer) peer = loopbackEndOf(fd, true);
    // Only the loopback can lead to a socket of this process (127.0.0.0/8).
    if (!local || !peer || (peer->address >> 24) != 127) return;
    std::lock_guard lock(mutex_);
    links_[socket] = Link{*local, *peer, 0, 0, connecting};
  }
  void connected(const void* socket) {
    std::lock_guard lock(mutex_);
    if (auto it = links_.find(socket); it != links_.end()) it->second.connecting = false;
  }
  void wrote(const void* socket, size_t bytes) {
    std::lock_guard lock(mutex_);
    if (auto it = links_.find(socket); it != links_.end()) it->second.written += bytes;
  }
  void read(const void* socket, size_t bytes) {
    std::lock_guard lock(mutex_);
    if (auto it = links_.find(socket); it != links_.end()) it->second.read += bytes;
  }
  void closed(const void* socket) {
    std::lock_guard lock(mutex_);
    links_.erase(socket);
    listeners_.erase(socket);
  }
  // Adds up, link by link, the bytes written that the other end has not read: 100 written and 60
  // read give 40. A link still connecting, or one whose other end is not known but leads to a
  // listener here, adds one. The sum thus mixes bytes and connections.
  size_t inFlight() const {
    std::lock_guard lock(mutex_);
    size_t total = 0;
    for (const auto& [socket, link] : links_) {
      const Link* other = nullptr;
      for (const auto& [peerSocket, peer] : links_) {
        // The two ends of one connection hold the same pair of addresses, swapped.
        if (peer.local == link.peer && peer.peer == link.local) other = &peer;
      }
      if (link.connecting) {
        ++total;
      } else if (other) {
        // The counts are unsigned: subtracting a read count that is ahead would wrap to a huge
        // total.
        total += link.written > other->read ? link.written - other->read : 0;
      } else if (servedHere(link.peer)) {
        ++total;   // not yet accepted, or its peer's close not yet seen here
      }
    }
    return total;
  }

 private:
  struct Link {
    LoopbackEnd local;
    LoopbackEnd peer;
    uint64_t written = 0;
    uint64_t read = 0;
    bool connecting = false;
  };
  bool servedHere(const LoopbackEnd& peer) const {
    for (const auto& [socket, listener] : listeners_) {
      if (listener.port == peer.port && (listener.address == INADDR_ANY || listener.address == peer.address)) return true;
    }
    return false;
  }
  mutable std::mutex mutex_;
  std::map<const void*, Link> links_;
  std::map<const void*, LoopbackEnd> listeners_;
};

}  // namespace

struct TcpSocket::Impl : std::enable_shared_from_this<TcpSocket::Impl> {
  enum class State { Closed, Connecting, Connected, Listening };
  // A write not yet wholly sent: offset counts the bytes the kernel has taken, and tag goes back
  // to the write handler.
  struct Pending {
    std::string bytes;
    size_t offset = 0;
    long tag = 0;
  };

  int fd = -1;
  State state = State::Closed;
  // The events registered with the run loop; 0 means that fd is not registered.
  short watchedEvents = 0;
  uint64_t connection = 0;  // changes with every connect, accept and close
  TimerId connectTimer = 0;
  std::deque<Pending> writes;
  ConnectHandler onConnect;
  DataHandler onData;
  WriteHandler onWrite;
  DisconnectHandler onDisconnect;
  AcceptHandler onAccept;

  // Brings the registration in line with the state, so it has to follow a change of state or of
  // the write queue. A connected socket asks for POLLOUT only while writes wait: with room to send
  // it is ready all the time and would keep waking the loop.
  void watch() {
    short wanted = 0;
    if (fd >= 0) {
      switch (state) {
        case State::Connecting: wanted = POLLOUT; break;
        case State::Connected: wanted = static_cast<short>(POLLIN | (writes.empty() ? 0 : POLLOUT)); break;
        case State::Listening: wanted = POLLIN; break;
        case State::Closed: break;
      }
    }
    if (wanted == watchedEvents) return;
    if (watchedEvents) RunLoop::main().removeFd(fd);
    watchedEvents = wanted;
    if (!wanted) return;
    std::weak_ptr<Impl> weak = weak_from_this();
    RunLoop::main().addFd(fd, wanted, [weak](short revents) {
      if (auto self = weak.lock()) self->ready(revents);
    });
  }

  // Ends whatever the socket is doing without calling a handler. Unsent writes are dropped and
  // their tags not reported, but the handlers stay set for a later connect.
  void closeNow() {
    // Has to come before close(): the system may give the same number to the next descriptor
    // opened.
    if (watchedEvents && fd >= 0) RunLoop::main().removeFd(fd);
    watchedEvents = 0;
    if (connectTimer) RunLoop::main().cancel(connectTimer);
    connectTimer = 0;
    if (fd >= 0) {
      LoopbackLedger::shared().closed(this);
      ::close(fd);
    }
    fd = -1;
    state = State::Closed;
    writes.clear();
    ++connection;
  }

  // Closes first, so the handler finds a closed socket and may connect again at once.
  void fail(const NetError& error) {
    closeNow();
    // A copy, so that the handler can be replaced while it runs.
    auto handler = onDisconnect;
    if (handler) handler(error);
  }

  // Reports a failure on a later pass (failures found while starting an operation).
  void failLater(const NetError& error) {
    uint64_t id = connection;
    std::weak_ptr<Impl> weak = weak_from_this();
    RunLoop::main().post([weak, id, error] {
      auto self = weak.lock();
      if (self && self->connection == id) self->fail(error);
    });
  }

  void connected() {
    if (connectTimer) RunLoop::main().cancel(connectTimer);
    connectTimer = 0;
    state = State::Connected;
    LoopbackLedger::shared().connected(this);
    watch();
    auto handler = onConnect;
    if (handler) handler();
  }

  void ready(short revents) {
    // A handler may destroy the TcpSocket that owns this Impl, whose members are still read after
    // the handler returns.
    auto keep = shared_from_this();
    switch (state) {
      case State::Connecting: {
        int error = 0;
        socklen_t len = sizeof error;
        // The event only says that the attempt is over; SO_ERROR tells how it ended, with 0 for
        // success.
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0) error = errno;
        if (error) fail(systemError(error));
        else connected();
        return;
      }
      case State::Listening: acceptAll(); return;
      case State::Connected: break;
      case State::Closed: return;
    }
    uint64_t id = connection;
    if (revents & POLLOUT) flush();
    if (connection != id) return;
    if (revents & (POLLIN | POLLHUP | POLLERR)) readAll();
  }

  // Empties the receive buffer and passes everything on in one call of the data handler, even when
  // it took several reads of 4096 bytes. The block follows no message borders.
  void readAll() {
    std::string data;
    bool ended = false;
    std::optional<NetError> error;
    for (;;) {
      char buffer[4096];
      ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n > 0) {
        data.append(buffer, static_cast<size_t>(n));
        continue;
      }
      if (n == 0) {
        ended = true;
      } else if (errno == EINTR) {
        continue;
      } else if (errno != EAGAIN && errno != EWOULDBLOCK) {
        error = systemError(errno);
      }
      break;
    }
    // The end or the error is reported after the data that came before it, and not at all if the
    // data handler closed the socket.
    uint64_t id = connection;
    if (!data.empty()) {
      LoopbackLedger::shared().read(this, data.size());
      auto handler = onData;
      if (handler) handler(data);
      if (connection != id) return;  // closed by the handler
    }
    if (error) fail(*error);
    else if (ended) fail(NetError{0, "Socket closed by remote peer"});
  }

  // Sends from the front of the queue until it is empty or the kernel takes no more. If 3000 of
  // 5000 bytes were taken, the entry stays in front and goes on from offset 3000 at the next
  // POLLOUT.
  void flush() {
    std::vector<long> done;
    while (!writes.empty()) {
      Pending& front = writes.front();
      ssize_t n = ::send(fd, front.bytes.data() + front.offset, front.bytes.size() - front.offset,
                         MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0) {
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) break;
        // Put off because write() calls this too, and the disconnect handler must not run inside
        // that call.
        failLater(systemError(errno));
        break;
      }
      LoopbackLedger::shared().wrote(this, static_cast<size_t>(n));
      front.offset += static_cast<size_t>(n);
      // An empty write also ends here: 0 bytes sent equal its size, so its tag is still reported.
      if (front.offset == front.bytes.size()) {
        done.push_back(front.tag);
        writes.pop_front();
      }
    }
    watch();
    // Write completions come on a later pass, never inside write().
    uint64_t id = connection;
    std::weak_ptr<Impl> weak = weak_from_this();
    for (long tag : done) {
      RunLoop::main().post([weak, id, tag] {
        auto self = weak.lock();
        if (!self || self->connection != id) return;
        auto handler = self->onWrite;
        if (handler) handler(tag);
      });
    }
  }

  void acceptAll() {
    for (;;) {
      int client = ::accept4(fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (client < 0) {
        if (errno == EINTR) continue;
        return;  // EAGAIN, or a connection that went away before it was taken
      }
      auto impl = std::make_shared<Impl>();
      impl->fd = client;
      impl->state = State::Connected;
      LoopbackLedger::shared().opened(impl.get(), client, std::nullopt, false);
      impl->watch();
      // Owns the client from here on, so without an accept handler the connection is closed at the
      // end of this turn.
      std::unique_ptr<TcpSocket> socket(new TcpSocket(impl));
      auto handler = onAccept;
      if (handler) handler(std::move(socket));
      // The handler may have closed the listener, and fd is then -1.
      if (state != State::Listening) return;
    }
  }
};

TcpSocket::TcpSocket() : impl_(std::make_shared<Impl>()) {}
TcpSocket::TcpSocket(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
TcpSocket::~TcpSocket() { impl_->closeNow(); }

void TcpSocket::setConnectHandler(ConnectHandler handler) { impl_->onConnect = std::move(handler); }
void TcpSocket::setDataHandler(DataHandler handler) { impl_->onData = std::move(handler); }
void TcpSocket::setWriteHandler(WriteHandler handler) { impl_->onWrite = std::move(handler); }
void TcpSocket::setDisconnectHandler(DisconnectHandler handler) { impl_->onDisconnect = std::move(handler); }

// The result covers only a socket in use, a bad address and a failed socket() call. How the
// attempt ends comes to the connect or disconnect handler on a later pass, even if the system
// refuses at once. A timeout of zero or less sets no timer.
Status TcpSocket::connect(std::string_view host, uint16_t port, Duration timeout) {
  if (impl_->state != Impl::State::Closed)
    return Status::error("Attempting to connect while connected or accepting connections.");
  auto addr = ipv4Address(host, port);
  if (!addr) return Status::error("Invalid address: " + std::string(host));
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return Status::error(systemError(errno).description);
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  impl_->closeNow();
  impl_->fd = fd;
  impl_->state = Impl::State::Connecting;
  int rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&*addr), sizeof *addr);
  if (rc != 0 && errno != EINPROGRESS) {
    impl_->failLater(systemError(errno));
    return Status::success();
  }
  // Comes after connect(), because only then has the system chosen the local port that the ledger
  // matches.
  LoopbackLedger::shared().opened(impl_.get(), fd, LoopbackEnd{ntohl(addr->sin_addr.s_addr), ntohs(addr->sin_port)}, true);
  // Even a connection made at once is reported on a later pass, through the descriptor.
  impl_->watch();
  if (timeout > Duration::zero()) {
    uint64_t id = impl_->connection;
    std::weak_ptr<Impl> weak = impl_;
    impl_->connectTimer = RunLoop::main().after(timeout, [weak, id] {
      auto self = weak.lock();
      if (!self || self->connection != id || self->state != Impl::State::Connecting) return;
      // This timer is the one firing, so closeNow() is kept from cancelling it.
      self->connectTimer = 0;
      self->fail(NetError{ETIMEDOUT, "Attempt to connect to host timed out"});
    }, impl_.get());
  }
  return Status::success();
}

// Ignored without a report unless connected. Otherwise it sends what it can at once, and the rest
// goes out as the loop finds room.
void TcpSocket::write(std::string bytes, long tag) {
  if (impl_->state != Impl::State::Connected) return;
  impl_->writes.push_back(Impl::Pending{std::move(bytes), 0, tag});
  impl_->flush();
}

void TcpSocket::disconnect() { impl_->closeNow(); }

Status TcpSocket::listen(std::string_view address, uint16_t port, AcceptHandler handler) {
  if (impl_->state != Impl::State::Closed) return Status::error("The socket is already in use.");
  auto addr = ipv4Address(address, port);
  if (!addr) return Status::error("Invalid address: " + std::string(address));
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return Status::error(systemError(errno).description);
  // Lets the port be bound again while old connections on it are still in TIME_WAIT.
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&*addr), sizeof *addr) != 0 || ::listen(fd, 16) != 0) {
    // Taken before close(), which may change errno.
    NetError error = systemError(errno);
    ::close(fd);
    return Status::error(error.description);
  }
  impl_->fd = fd;
  impl_->state = Impl::State::Listening;
  LoopbackLedger::shared().listening(impl_.get(), fd);
  impl_->onAccept = std::move(handler);
  impl_->watch();
  return Status::success();
}

bool TcpSocket::isConnected() const { return impl_->state == Impl::State::Connected; }
bool TcpSocket::isConnecting() const { return impl_->state == Impl::State::Connecting; }
bool TcpSocket::isListening() const { return impl_->state == Impl::State::Listening; }

uint16_t TcpSocket::localPort() const { return boundPort(impl_->fd); }

// Counts what the kernel has taken; bytes still waiting in a socket's own write queue are not
// included.
size_t TcpSocket::inProcessInFlight() { return LoopbackLedger::shared().inFlight(); }

}  // namespace platform::net
