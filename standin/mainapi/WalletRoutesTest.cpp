// The wallet's recharge by card: the balance credited, and the service's offer of a red packet for
// a recharge of 500.00 or more, which the red-packet list then holds and the records name.
#include "standin/mainapi/WalletRoutes.h"

#include <gtest/gtest.h>

#include "standin/StandinFixture.h"
#include "standin/mainapi/MultiPayRoutes.h"
#include "standin/mainapi/testing/SignedInStandinTest.h"
#include "standin/testing/RequestShapesTesting.h"

namespace standin {
namespace {

using platform::Json;

class WalletRoutesTest : public SignedInStandinTest {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(signIn(fixture::kReaderTermid)); }
  // The routes' own handling, spoken to with transactions of the test's own making.
  RequestShapesTesting::Unjudged unjudged_;

  std::string recharge(const std::string& amount) {
    const std::string pik = server->issuedKeys(std::string(fixture::kReaderTermid))->pik;
    return code(signedCall("commitTransaction",
                           {{"busid", "800003"},
                            {"billno", "6288000000000001"},
                            {"amount", amount},
                            {"pinkey", fixture::pinkeyFor(fixture::kCardPin, pik, server->pinKey())}},
                           true));
  }
};

TEST_F(WalletRoutesTest, ARechargeOfFiveHundredOrMoreEarnsOneRedPacketForAnyBusiness) {
  ASSERT_EQ(recharge("000000049999"), "0000");
  {
    auto lock = server->lock();
    EXPECT_TRUE(server->feature<MultiPayState>().redPackets.empty()) << "below the offer";
  }
  ASSERT_EQ(recharge("000000050000"), "0000");
  ASSERT_EQ(recharge("000000100000"), "0000");
  auto lock = server->lock();
  const auto& packets = server->feature<MultiPayState>().redPackets;
  ASSERT_EQ(packets.size(), 2u);
  EXPECT_NE(packets[0].giftno, packets[1].giftno);
  for (const auto& packet : packets) {
    EXPECT_EQ(packet.amountFen, 500);
    EXPECT_EQ(packet.giftType, "") << "good for any business";
    // The client reads a packet's scope only from an id of 14 characters or more: a shorter one
    // takes the user nowhere.
    EXPECT_GE(packet.giftno.size(), 14u) << packet.giftno;
    EXPECT_EQ(packet.giftno.substr(8, 4), "0000") << "the scope code of any business";
  }
  EXPECT_EQ(server->feature<MultiPayState>().balanceFen, 10000 + 49999 + 50000 + 100000);
  // The red-packet answer counts them; the records name each packet received.
  const Json published = redPacketData(server->feature<MultiPayState>(), std::nullopt, std::nullopt);
  EXPECT_EQ(published.value("giftnum", ""), "2");
  std::vector<std::string> received;
  for (const auto& record : server->feature<WalletState>().records) {
    if (record.category == "F") received.push_back(record.traceSC01);
  }
  EXPECT_EQ(received, (std::vector<std::string>{packets[0].giftno, packets[1].giftno}));
}

}  // namespace
}  // namespace standin
