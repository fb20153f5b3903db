/*
 * Checks NetworkInfo against routing tables given as text and as a file, against the machine's
 * real loopback interface, and against the fakes of the loopback network. The tests steer it by
 * changing NetConfig::current(), and one of them checks that such changes do not carry over. The
 * last test uses real sockets to show how held ports behave towards the phone and towards others.
 */
#include "platform/net/NetworkInfo.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/TcpSocket.h"
#include "platform/net/UdpSocket.h"
#include "platform/net/testing/HeldPorts.h"
#include "platform/testing/HangGuard.h"

namespace platform::net {
namespace {

TEST(NetworkInfoTest, TheGatewayIsThatOfTheLastEntryThroughAGateway) {
  struct Case {
    const char* name;
    const char* table;
    const char* gateway;
  };
  // Put before each table, so the "no routes" case is a heading alone.
  const char* header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
  // Addresses are written as a little-endian machine prints them: FE00000A is stored as 0A 00 00
  // FE and reads 10.0.0.254. In the first case the second row comes last but has flags 0001,
  // without the gateway bit that 0003 has, so the first row still gives the answer.
  const Case cases[] = {
      {"default route", "eth0\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
                        "eth0\t0001A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n",
       "192.168.1.1"},
      {"the last one wins", "eth0\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
                            "wlan0\t0000000A\t FE00000A\t0003\t0\t0\t600\t000000FF\t0\t0\t0\n"
                            "wlan0\t0000000A\tFE00000A\t0003\t0\t0\t600\t000000FF\t0\t0\t0\n",
       "10.0.0.254"},
      {"gateway flag missing", "eth0\t00000000\t0101A8C0\t0001\t0\t0\t100\t00000000\t0\t0\t0\n", ""},
      {"no routes", "", ""},
      {"garbage", "eth0\tzzzz\tyyyy\t0003\n\n\t\t\n", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NetworkInfo::gatewayFromRouteTable(std::string(header) + c.table), c.gateway) << c.name;
  }
}

TEST(NetworkInfoTest, TheGatewayIsReadFromTheConfiguredTable) {
  Path table = Sandbox::tmp() / "route";
  ASSERT_TRUE(fs::writeAtomic(table, "Iface\tDestination\tGateway\tFlags\n"
                                     "lo\t00000000\t0100007F\t0003\n"));
  NetConfig::current().routeTablePath = table.string();
  EXPECT_EQ(NetworkInfo::getGateway(), "127.0.0.1");
  // A table that cannot be opened gives the same empty answer as one without a gateway.
  NetConfig::current().routeTablePath = (Sandbox::tmp() / "missing").string();
  EXPECT_EQ(NetworkInfo::getGateway(), "");
}

TEST(NetworkInfoTest, TheInterfaceIsASetting) {
  NetConfig::current().wifiInterface = "lo";
  InterfaceInfo info = NetworkInfo::getNetworkInfo();
  EXPECT_EQ(info["IP"], "127.0.0.1");
  EXPECT_EQ(info["NETMASK"], "255.0.0.0");
  EXPECT_EQ(info["INTERFACE"], "lo");
  // The key is there even if the interface has no broadcast address. It is counted because
  // info["BROADCAST"] would itself insert it.
  EXPECT_EQ(info.count("BROADCAST"), 1u);

  NetConfig::current().wifiInterface = "en0-not-here";
  EXPECT_TRUE(NetworkInfo::getNetworkInfo().empty());
}

TEST(NetworkInfoTest, TheLoopbackNetworkPutsThePhoneAndTheGatewayOnLoopback) {
  NetConfig::current().useLoopbackNetwork();
  // The fake is set, so neither wifiInterface nor the machine's own addresses play a part.
  InterfaceInfo info = NetworkInfo::getNetworkInfo();
  EXPECT_EQ(info["IP"], "127.0.0.2");
  EXPECT_EQ(info["NETMASK"], "255.0.0.0");
  EXPECT_EQ(info["BROADCAST"], "127.255.255.255");
  EXPECT_EQ(NetworkInfo::getGateway(), "127.0.0.1");
  EXPECT_EQ(NetConfig::current().listenAddress, "127.0.0.2");
}

TEST(NetworkInfoTest, SettingsStartFromTheDefaultsInEveryTest) {
  // Tests above change listenAddress and set fakeGateway, so when run after them this fails if
  // settings leak from one test to the next.
  const NetConfig& config = NetConfig::current();
  EXPECT_EQ(config.presencePort, 9890);
  EXPECT_EQ(config.heartbeatPort, 9889);
  EXPECT_EQ(config.commandPort, 9888);
  EXPECT_EQ(config.listenAddress, "0.0.0.0");
  EXPECT_FALSE(config.fakeGateway.has_value());
}

// Ports held for a run with no box: published, distinct, nobody else is handed them while held,
// the phone still binds the datagram ones on its own address, and the command port refuses.
TEST(NetworkInfoTest, HeldReaderPortsArePublishedAndKeptFromOthers) {
  testing::HeldReaderPorts held;
  ASSERT_TRUE(held.isHeld());
  const auto& net = NetConfig::current();
  EXPECT_EQ(net.listenAddress, NetConfig::kLoopbackPhone);
  // A set drops duplicates, so three entries mean three different ports.
  std::set<uint16_t> ports{net.presencePort, net.heartbeatPort, net.commandPort};
  EXPECT_EQ(ports.size(), 3u);
  // Below the ports handed out for port 0: a socket another test binds to port 0 on the phone's
  // address can never be given one and keep the phone from binding it.
  if (const uint16_t firstEphemeral = testing::firstEphemeralPort(); firstEphemeral > 13024) {
    for (uint16_t port : ports) {
      EXPECT_LT(port, firstEphemeral);
    }
  }

  // A port can be taken on the gateway's address and still be free on the phone's, because these
  // binds cover one local address each.
  for (uint16_t port : {net.presencePort, net.heartbeatPort}) {
    UdpSocket phone;
    EXPECT_TRUE(phone.bind(NetConfig::kLoopbackPhone, port).isOk()) << port;
    UdpSocket other;
    EXPECT_FALSE(other.bind(NetConfig::kLoopbackGateway, port).isOk()) << port;
  }
  TcpSocket other;
  EXPECT_FALSE(other.listen(NetConfig::kLoopbackGateway, net.commandPort, [](auto) {}).isOk());
  TcpSocket phone;
  std::optional<NetError> error;
  bool gone = false;
  phone.setDisconnectHandler([&](const std::optional<NetError>& e) {
    error = e;
    gone = true;
  });
  // The refusal does not show in connect's result. It reaches the disconnect handler on a later
  // pass, so the loop has to run until the handler has been called.
  ASSERT_TRUE(phone.connect(NetConfig::kLoopbackGateway, net.commandPort, secs(10)).isOk());
  ASSERT_TRUE(RunLoop::main().drainIoUntil([&] { return gone; }, ::platform::testing::kHangGuard));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, ECONNREFUSED);
}

}  // namespace
}  // namespace platform::net
