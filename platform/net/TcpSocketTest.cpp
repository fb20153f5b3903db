#include "platform/net/TcpSocket.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/net/testing/HeldPorts.h"
#include "platform/testing/HangGuard.h"

namespace platform::net {
namespace {

// Every wait below ends when what it waits for has happened; this bound only turns a hang into a
// failure, so it is far beyond what even a starved machine needs.
constexpr auto kIo = ::platform::testing::kHangGuard;

// A listening socket that keeps every connection, what it receives and the peers' closes.
struct Server {
  TcpSocket listener;
  std::vector<std::unique_ptr<TcpSocket>> links;
  std::string received;
  int peerCloses = 0;
  Server() {
    EXPECT_TRUE(listener.listen("127.0.0.1", 0, [this](std::unique_ptr<TcpSocket> link) {
      link->setDataHandler([this](const std::string& bytes) { received += bytes; });
      link->setDisconnectHandler([this](const std::optional<NetError>&) { ++peerCloses; });
      links.push_back(std::move(link));
    }).isOk());
  }
  uint16_t port() const { return listener.localPort(); }
};

struct Client {
  TcpSocket socket;
  int connects = 0;
  std::string received;
  std::vector<long> written;
  std::vector<std::optional<NetError>> disconnects;
  std::string receivedBeforeDisconnect;  // what had arrived when the first disconnect came
  Client() {
    socket.setConnectHandler([this] { ++connects; });
    socket.setDataHandler([this](const std::string& bytes) { received += bytes; });
    socket.setWriteHandler([this](long tag) { written.push_back(tag); });
    socket.setDisconnectHandler([this](const std::optional<NetError>& e) {
      if (disconnects.empty()) receivedBeforeDisconnect = received;
      disconnects.push_back(e);
    });
  }
};

TEST(TcpSocketTest, ConnectWriteAndReadBothWays) {
  Server server;
  Client client;
  ASSERT_TRUE(client.socket.connect("127.0.0.1", server.port(), secs(10)).isOk());
  EXPECT_EQ(client.connects, 0);  // reported by the loop, never inside connect()
  ASSERT_TRUE(RunLoop::main().drainIoUntil([&] { return client.connects == 1 && server.links.size() == 1; }, kIo));
  EXPECT_TRUE(client.socket.isConnected());

  client.socket.write("\xAA\x02\x03", 1);
  client.socket.write(std::string("\x00\x0F\xA4", 3), 2);
  EXPECT_TRUE(client.written.empty());  // completions come on a later pass
  ASSERT_TRUE(RunLoop::main().drainIoUntil([&] { return server.received.size() == 6 && client.written.size() == 2; }, kIo));
  EXPECT_EQ(server.received, std::string("\xAA\x02\x03\x00\x0F\xA4", 6));
  EXPECT_EQ(client.written, (std::vector<long>{1, 2}));

  server.links[0]->write("reply", 0);
  ASSERT_TRUE(RunLoop::main().drainIoUntil([&] { return client.received == "reply"; }, kIo));
}

TEST(TcpSocketTest, ALargeWriteArrivesWhole) {
  Server server;
  Client client;
  ASSERT_TRUE(client.socket.connect("127.0.0.1", server.port(), secs(10)).isOk());
  ASSERT_TRUE(RunLoop::main().drainIoUntil([&] { return client.connects == 1; }, kIo));
  std::string big(4 << 20, 'x');
  for (size_t i = 0; i < big.size(); i += 4096) big[i] = static_cast<char>(i / 4096);
  client.socket.write(big, 7);
  ASSERT_TRUE(RunLoop::main().drainIoUntil([&] { return server.received.size() == big.size(); }, kIo));
  EXPECT_EQ(server.received, big);
  ASSERT_TRUE(RunLoop::main().drainIoUntil([&] { return client.written.size() == 1; }, kIo));
}

TEST(TcpSocketTest, ARefusedConnectionIsReportedAsADisconnectWithItsError) {
  Client client;
  const testing::HeldPort refusing;  // bound for the test, never listening
  ASSERT_TRUE(client.socket.connect("127.0.0.1", refusing.port(), secs(10)).isOk());
  ASSERT_TRUE(RunLoop::main().drainIoUntil([&] { return !client.disconnects.empty(); }, kIo));
  ASSERT_TRUE(client.disconnects[0].has_value());
  EXPECT_EQ(client.disconnects[0]->code, ECONNREFUSED);
  EXPECT_EQ(client.disconnects[0]->description, "Connection refused");
  EXPECT_EQ(client.connects, 0);
  RunLoop::main().advance(20.0);
  EXPECT_EQ(client.disconnects.size(), 1u);  // the connect timer went with it
}

// A listening descriptor's accept queue holds more than its backlog allows: the system answers no
// further handshake until one is taken.
bool acceptQueueFull(int listening) {
  tcp_info info{};
  socklen_t length = sizeof info;
  if (::getsockopt(listening, IPPROTO_TCP, TCP_INFO, &info, &length) != 0) return false;
  return info.tcpi_unacked > info.tcpi_sacked;  // on a listener: queued, and the backlog
}

TEST(TcpSocketTest, AConnectThatNobodyAnswersTimesOut) {
  // A listener with a full backlog that never accepts: further handshakes are not answered.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(fd, 0), 0);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  uint16_t port = ntohs(addr.sin_port);
  std::vector<std::unique_ptr<Client>> fillers;
  Client client;
  for (int i = 0; i < 4; ++i) {
    fillers.push_back(std::make_unique<Client>());
    ASSERT_TRUE(fillers.back()->socket.connect("127.0.0.1", port, Duration::zero()).isOk());
  }
  if (!RunLoop::main().drainIoUntil([&] { return acceptQueueFull(fd); }, kIo)) {
    ::close(fd);
    GTEST_SKIP() << "the system queued no handshake on a listener of backlog 0";
  }
  ASSERT_TRUE(client.socket.connect("127.0.0.1", port, secs(10)).isOk());
  RunLoop::main().advance(9.9);
  EXPECT_TRUE(client.disconnects.empty());
  RunLoop::main().advance(0.1);
  if (client.connects) {
    ::close(fd);
    GTEST_SKIP() << "the system answered a handshake beyond the backlog";
  }
  ASSERT_EQ(client.disconnects.size(), 1u);
  ASSERT_TRUE(client.disconnects[0].has_value());
  EXPECT_EQ(client.disconnects[0]->code, ETIMEDOUT);
  EXPECT_FALSE(client.socket.isConnecting());
  ::close(fd);
}

TEST(TcpSocketTest, ThePeerClosingIsAnErrorClosingItHereIsSilent) {
  Server server;
  Client client;
  ASSERT_TRUE(client.socket.connect("127.0.0.1", server.port(), secs(10)).isOk());
  ASSERT_TRUE(RunLoop::main().drainIoUntil([&] { return client.connects == 1 && server.links.size() == 1; }, kIo));
  server.links[0]->write("last words", 0);  // handed to the system at once, the close after it
  server.links[0]->disconnect();
  ASSERT_TRUE(RunLoop::main().drainIoUntil([&] { return !client.disconnects.empty(); }, kIo));
  EXPECT_EQ(client.receivedBeforeDisconnect, "last words");  // what came before the close is delivered first
  ASSERT_TRUE(client.disconnects[0].has_value());
  EXPECT_EQ(client.disconnects[0]->description, "Socket closed by remote peer");
  EXPECT_FALSE(client.socket.isConnected());

  Client second;
  ASSERT_TRUE(second.socket.connect("127.0.0.1", server.port(), secs(10)).isOk());
  ASSERT_TRUE(RunLoop::main().drainIoUntil([&] { return second.connects == 1; }, kIo));
  second.socket.write("dropped?", 3);
  second.socket.disconnect();
  // The server seeing the bytes and then the close is the last thing this connection does.
  ASSERT_TRUE(RunLoop::main().drainIoUntil([&] { return server.peerCloses == 1; }, kIo));
  EXPECT_EQ(server.received, "dropped?");
  RunLoop::main().advance(20.0);
  EXPECT_TRUE(second.disconnects.empty());
  EXPECT_TRUE(second.written.empty());  // no completion after the close either
}

TEST(TcpSocketTest, ConnectCannotStartTwiceOrWithoutAnAddress) {
  Server server;
  Client client;
  EXPECT_FALSE(client.socket.connect("gateway", server.port(), secs(10)).isOk());
  ASSERT_TRUE(client.socket.connect("127.0.0.1", server.port(), secs(10)).isOk());
  EXPECT_FALSE(client.socket.connect("127.0.0.1", server.port(), secs(10)).isOk());
  ASSERT_TRUE(RunLoop::main().drainIoUntil([&] { return client.connects == 1; }, kIo));
  EXPECT_FALSE(client.socket.connect("127.0.0.1", server.port(), secs(10)).isOk());
  TcpSocket second;
  EXPECT_FALSE(second.listen("127.0.0.1", server.port(), nullptr).isOk());
}

TEST(TcpSocketTest, AHandlerMayDestroyItsSocket) {
  Server server;
  auto client = std::make_unique<TcpSocket>();
  int calls = 0;
  client->setDataHandler([&](const std::string&) {
    ++calls;
    client.reset();
  });
  ASSERT_TRUE(client->connect("127.0.0.1", server.port(), secs(10)).isOk());
  ASSERT_TRUE(RunLoop::main().drainIoUntil([&] { return server.links.size() == 1; }, kIo));
  server.links[0]->write("one", 0);
  server.links[0]->disconnect();
  ASSERT_TRUE(RunLoop::main().drainIoUntil([&] { return calls == 1; }, kIo));
  // Its descriptor is gone with it: only what was already posted could still run.
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(client, nullptr);
}

// Two sockets of this process on the loopback: what one of them sent stays on its way until the
// other has read it (a connection until both ends have it, a close until the other end saw it),
// so that a simulation can wait for it rather than for a time a busy machine may overrun.
TEST(TcpSocketTest, TrafficBetweenItsOwnSocketsIsOnItsWayUntilTheOtherEndReadsIt) {
  auto& loop = RunLoop::main();
  const auto settled = [&] { return TcpSocket::inProcessInFlight() == 0; };
  Server server;
  Client client;
  EXPECT_EQ(TcpSocket::inProcessInFlight(), 0u);
  ASSERT_TRUE(client.socket.connect("127.0.0.1", server.port(), secs(10)).isOk());
  EXPECT_GT(TcpSocket::inProcessInFlight(), 0u);   // nothing runs the loop yet: not connected
  ASSERT_TRUE(loop.drainIoUntil([&] { return client.connects == 1 && server.links.size() == 1 && settled(); }, kIo));

  struct Case {
    const char* what;
    std::function<void()> send;
    size_t onItsWay;
    std::function<bool()> arrived;
  };
  const std::vector<Case> cases = {
      {"the client's bytes", [&] { client.socket.write("abc", 1); }, 3, [&] { return server.received == "abc"; }},
      {"the server's bytes", [&] { server.links[0]->write("hello", 0); }, 5, [&] { return client.received == "hello"; }},
      {"both at once",
       [&] {
         client.socket.write("d", 2);
         server.links[0]->write("!", 0);
       },
       2, [&] { return server.received == "abcd" && client.received == "hello!"; }},
      {"the server's close", [&] { server.links[0]->disconnect(); }, 1, [&] { return !client.disconnects.empty(); }},
  };
  for (const auto& c : cases) {
    c.send();
    EXPECT_EQ(TcpSocket::inProcessInFlight(), c.onItsWay) << c.what;
    ASSERT_TRUE(loop.drainIoUntil([&] { return c.arrived() && settled(); }, kIo)) << c.what;
  }
}

}  // namespace
}  // namespace platform::net
