/*
 * Implements a non-blocking IPv4 datagram socket on the main run loop, with at most one receive
 * under way per socket. A receive watches the descriptor and optionally arms a timer; readable()
 * then hands datagrams to the handler until one is taken, an error or time-out ends the receive,
 * or the socket is closed. Timers and posted tasks hold only weak pointers to the state and check
 * that it still applies before acting. A registry of the process's sockets lets a send count
 * datagrams bound for a receiving socket here, and lets a test inject a receive error by port. A
 * socket must be bound before it can receive.
 */
#include "platform/net/UdpSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "platform/foundation/Process.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/SocketAddress.h"

namespace platform::net {

struct UdpSocket::Impl : std::enable_shared_from_this<UdpSocket::Impl> {
  int fd = -1;
  bool bound = false;
  // True exactly while fd is registered with the run loop, so that addFd and removeFd stay paired.
  bool watching = false;
  bool receiving = false;
  // Grows with every receive(), so a timer, a posted task or readable() can tell the receive it
  // belongs to from a later one.
  uint64_t receiveGeneration = 0;
  // Zero when no time-out is armed.
  TimerId timeoutTimer = 0;
  // Kept until a receive consumes it, so it can be set while none is under way.
  std::optional<int> injectedError;
  // Datagrams sockets of this process sent here during the receive under way, not yet read.
  uint64_t arriving = 0;
  ReceiveHandler onReceive;
  ErrorHandler onReceiveError;
  ErrorHandler onSendError;

  // Creates the descriptor on first need and does nothing when there is one already, so bind,
  // enableBroadcast and sendTo may come in any order.
  Status open() {
    if (fd >= 0) return Status::success();
    fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return Status::error(systemError(errno).description);
    return Status::success();
  }

  uint16_t port() const { return boundPort(fd); }

  void watch() {
    if (watching || fd < 0) return;
    watching = true;
    std::weak_ptr<Impl> weak = weak_from_this();
    RunLoop::main().addFd(fd, POLLIN, [weak](short) {
      if (auto self = weak.lock()) self->readable();
    });
  }

  void unwatch() {
    if (!watching) return;
    watching = false;
    RunLoop::main().removeFd(fd);
  }

  void cancelTimeout() {
    if (timeoutTimer) RunLoop::main().cancel(timeoutTimer);
    timeoutTimer = 0;
  }

  // The receive under way ends with an error.
  void failReceive(const NetError& error) {
    // All state of the old receive is cleared before the handler runs, so the handler may start a
    // new receive without having it undone here.
    receiving = false;
    arriving = 0;
    cancelTimeout();
    unwatch();
    auto handler = onReceiveError;
    if (handler) handler(error);
  }

  void readable() {
    // The handler may destroy the socket; this reference keeps the state alive until the loop has
    // finished with it.
    auto keep = shared_from_this();
    // Checked again after each datagram, because the handler may have closed the socket or ended
    // the receive.
    while (receiving && fd >= 0) {
      // Comes before the read, so datagrams already waiting stay in the system for a later
      // receive.
      if (injectedError) {
        int err = *injectedError;
        injectedError.reset();
        failReceive(systemError(err));
        return;
      }
      // Larger than the biggest IPv4 UDP payload (65507 bytes), so no datagram is cut short.
      char buffer[65536];
      sockaddr_in from{};
      socklen_t fromLen = sizeof from;
      ssize_t n = ::recvfrom(fd, buffer, sizeof buffer, MSG_DONTWAIT,
                             reinterpret_cast<sockaddr*>(&from), &fromLen);
      if (n < 0) {
        // Nothing left to read: the receive and its watch stay in place for the next wake-up.
        if (errno == EAGAIN || errno == EWOULDBLOCK) return;
        if (errno == EINTR) continue;
        // An ICMP report about an earlier send is not a receive failure of this socket.
        if (errno == ECONNREFUSED) continue;
        failReceive(systemError(errno));
        return;
      }
      // Datagrams from other processes, or sent before this receive began, were not counted; the
      // check keeps the unsigned counter from wrapping below zero.
      if (arriving > 0) --arriving;
      Datagram datagram;
      datagram.data.assign(buffer, static_cast<size_t>(n));
      char host[INET_ADDRSTRLEN] = {0};
      ::inet_ntop(AF_INET, &from.sin_addr, host, sizeof host);
      datagram.host = host;
      datagram.port = ntohs(from.sin_port);
      uint64_t generation = receiveGeneration;
      auto handler = onReceive;  // the handler may replace itself or close the socket
      // Without a handler the datagram is dropped and the receive goes on.
      bool taken = handler ? handler(datagram) : false;
      // If the handler called receive() itself, the generation moved on, say from 1 to 2, and the
      // new receive must survive the old one's end.
      if (taken && receiving && generation == receiveGeneration) {
        receiving = false;
        arriving = 0;
        cancelTimeout();
        unwatch();
      }
    }
  }

  void close() {
    // Must precede ::close, since unwatch() needs the descriptor, whose number the system may
    // reuse afterwards.
    unwatch();
    cancelTimeout();
    receiving = false;
    arriving = 0;
    if (fd >= 0) ::close(fd);
    fd = -1;
    bound = false;
  }
};

namespace {

// Open sockets, for the receive-failure hook of the tests.
struct UdpRegistry {
  std::mutex mutex;
  // Weak, so that being listed does not keep a socket's state alive; add() sweeps out expired
  // entries.
  std::vector<std::weak_ptr<UdpSocket::Impl>> sockets;

  void add(const std::shared_ptr<UdpSocket::Impl>& impl) {
    std::lock_guard<std::mutex> lock(mutex);
    std::erase_if(sockets, [](const auto& w) { return w.expired(); });
    sockets.push_back(impl);
  }

  // The socket of this process that receives now what is sent to that loopback address, as the
  // system picks it: bound to that address and port, else to every address on the port.
  std::shared_ptr<UdpSocket::Impl> receiverOf(const sockaddr_in& to) {
    if ((ntohl(to.sin_addr.s_addr) >> 24) != 127) return nullptr;
    std::shared_ptr<UdpSocket::Impl> any;
    std::lock_guard<std::mutex> lock(mutex);
    for (auto& weak : sockets) {
      auto impl = weak.lock();
      if (!impl || impl->fd < 0 || !impl->bound) continue;
      sockaddr_in local{};
      socklen_t len = sizeof local;
      if (::getsockname(impl->fd, reinterpret_cast<sockaddr*>(&local), &len) != 0 || local.sin_port != to.sin_port) continue;
      if (local.sin_addr.s_addr == to.sin_addr.s_addr) return impl;
      // Only a fallback: the search goes on, as an exact match may follow.
      if (local.sin_addr.s_addr == htonl(INADDR_ANY)) any = impl;
    }
    return any;
  }
};

}  // namespace

UdpSocket::UdpSocket() : impl_(std::make_shared<Impl>()) {
  Process::current().shared<UdpRegistry>().add(impl_);
}

UdpSocket::~UdpSocket() { impl_->close(); }

Status UdpSocket::bind(std::string_view address, uint16_t port) {
  if (impl_->bound) return Status::error("Cannot bind a socket more than once.");
  auto addr = ipv4Address(address, port);
  if (!addr) return Status::error("Invalid address: " + std::string(address));
  if (Status s = impl_->open(); !s) return s;
  if (::bind(impl_->fd, reinterpret_cast<const sockaddr*>(&*addr), sizeof *addr) != 0) {
    NetError error = systemError(errno);
    impl_->close();  // a fresh socket for a later try
    return Status::error(error.description);
  }
  impl_->bound = true;
  return Status::success();
}

Status UdpSocket::enableBroadcast(bool on) {
  if (Status s = impl_->open(); !s) return s;
  int value = on ? 1 : 0;
  if (::setsockopt(impl_->fd, SOL_SOCKET, SO_BROADCAST, &value, sizeof value) != 0)
    return Status::error(systemError(errno).description);
  return Status::success();
}

void UdpSocket::setReceiveHandler(ReceiveHandler handler) { impl_->onReceive = std::move(handler); }
void UdpSocket::setReceiveErrorHandler(ErrorHandler handler) { impl_->onReceiveError = std::move(handler); }
void UdpSocket::setSendErrorHandler(ErrorHandler handler) { impl_->onSendError = std::move(handler); }

Status UdpSocket::receive(Duration timeout) {
  if (impl_->fd < 0 || !impl_->bound) return Status::error("Cannot receive on a socket that is not bound.");
  impl_->cancelTimeout();
  impl_->receiving = true;
  uint64_t generation = ++impl_->receiveGeneration;
  std::weak_ptr<Impl> weak = impl_;
  if (timeout > Duration::zero()) {
    impl_->timeoutTimer = RunLoop::main().after(timeout, [weak, generation] {
      auto self = weak.lock();
      if (!self || !self->receiving || self->receiveGeneration != generation) return;
      // This timer has already fired, so failReceive() must not try to cancel it.
      self->timeoutTimer = 0;
      self->failReceive(NetError{ETIMEDOUT, "Receive operation timed out"});
    }, impl_.get());
  }
  // The descriptor may never become readable, so the watch alone might not report the error.
  if (impl_->injectedError) {
    // Reported on the next pass, as a failure of the system's receive would be.
    RunLoop::main().post([weak, generation] {
      auto self = weak.lock();
      if (self && self->receiving && self->receiveGeneration == generation) self->readable();
    });
  }
  impl_->watch();
  return Status::success();
}

Status UdpSocket::sendTo(std::string_view bytes, std::string_view host, uint16_t port) {
  // Parsed before open(), so a bad address creates no descriptor.
  auto addr = ipv4Address(host, port);
  if (!addr) return Status::error("Invalid address: " + std::string(host));
  if (Status s = impl_->open(); !s) return s;
  ssize_t n = ::sendto(impl_->fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT,
                       reinterpret_cast<const sockaddr*>(&*addr), sizeof *addr);
  if (n >= 0) {
    // On its way to a socket of this process that waits for it: read on a later pass of the loop.
    if (auto receiver = Process::current().shared<UdpRegistry>().receiverOf(*addr); receiver && receiver->receiving) {
      ++receiver->arriving;
    }
  }
  if (n < 0) {
    // Taken at once, before another call can overwrite errno.
    NetError error = systemError(errno);
    std::weak_ptr<Impl> weak = impl_;
    RunLoop::main().post([weak, error] {
      auto self = weak.lock();
      if (!self || self->fd < 0) return;
      auto handler = self->onSendError;
      if (handler) handler(error);
    });
  }
  return Status::success();
}

void UdpSocket::close() { impl_->close(); }
bool UdpSocket::isOpen() const { return impl_->fd >= 0; }
bool UdpSocket::isReceiving() const { return impl_->receiving; }
uint16_t UdpSocket::localPort() const { return impl_->port(); }

size_t UdpSocket::inProcessInFlight() {
  auto& registry = Process::current().shared<UdpRegistry>();
  std::lock_guard<std::mutex> lock(registry.mutex);
  size_t total = 0;
  for (auto& weak : registry.sockets) {
    // Taking a datagram resets arriving: with two sent and the first taken, the total drops from 2
    // to 0 though one still waits in the system.
    if (auto impl = weak.lock(); impl && impl->fd >= 0 && impl->receiving) total += impl->arriving;
  }
  return total;
}

void UdpSocket::failReceive(uint16_t localPort, int errnoValue) {
  auto& registry = Process::current().shared<UdpRegistry>();
  // Strong references gathered under the lock and used after it is released; several sockets can
  // share a port on different addresses.
  std::vector<std::shared_ptr<Impl>> targets;
  {
    std::lock_guard<std::mutex> lock(registry.mutex);
    for (auto& weak : registry.sockets)
      if (auto impl = weak.lock(); impl && impl->fd >= 0 && impl->port() == localPort) targets.push_back(impl);
  }
  for (auto& impl : targets) {
    impl->injectedError = errnoValue;
    std::weak_ptr<Impl> weak = impl;
    RunLoop::main().post([weak] {
      auto self = weak.lock();
      // When no receive is under way the error stays stored, and the next receive() reports it.
      if (self && self->receiving && self->injectedError) self->readable();
    });
  }
}

}  // namespace platform::net
