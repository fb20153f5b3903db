// The 3D and pick-3 orders as the lottery stand-in judges them: each row read for the order's
// play, its type and bets recomputed, the chase within the periods it offers, the total.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdio>

#include "platform/net/HttpRequest.h"
#include "standin/LotteryStandin.h"

namespace standin {
namespace {

std::string threeDMd5(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EXPECT_EQ(EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr), 1);
  return std::string(reinterpret_cast<const char*>(digest), length);
}

std::string threeDLp1(std::string_view text) { return std::string(1, static_cast<char>(text.size())) + std::string(text); }
std::string threeDLp4(std::string_view text) {
  const auto n = static_cast<uint32_t>(text.size());
  return std::string{static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8), static_cast<char>(n)} +
         std::string(text);
}

struct ThreeDOrder {
  std::string game = "002", play = "01", bets = "1#2#3-01-1", total = "2", chase = "0", multiple = "1";
  std::string period = "2024101";
};

// The order as a client writes it, paid with a wallet payment of its total and a fresh series.
std::string threeDOrderRequest(const ThreeDOrder& o, int series) {
  char amount[16];
  std::snprintf(amount, sizeof amount, "%012lld", std::atoll(o.total.c_str()) * 100);
  const std::string payment = std::string("{\"busid\":\"17K\",\"termid\":\"T\",\"pinkey\":\"\",\"amount\":\"") + amount +
                              "\",\"type\":\"ZX\",\"series\":\"" + std::to_string(series) +
                              "\",\"tdtm\":\"\",\"pan\":\"\",\"pan2\":\"\",\"giftno\":\"\",\"famount\":\"\",\"mac\":\"\","
                              "\"rnd\":\"\",\"ver\":\"\",\"custid\":\"\",\"custlev\":\"\"}";
  std::string body = std::string("\x05\xF4", 2) + threeDLp1(LotteryStandin::kHeader) + threeDLp1("70001") + threeDLp1(o.game) +
                     threeDLp1(o.play) + threeDLp4(o.bets) + threeDLp1(o.total) + std::string(1, '\0') + threeDLp1(o.chase) +
                     threeDLp1(o.multiple) + threeDLp1(o.period) + threeDLp4(payment);
  return body + "\x10" + threeDMd5(body + threeDLp1(LotteryStandin::kSalt));
}

TEST(ThreeDRulesTest, OrdersAreJudgedByTheirPlay) {
  LotteryStandin server;
  ASSERT_TRUE(server.start().isOk());
  // The fixed periods the orders name, and cash enough for every order the rules accept.
  server.script([](LotteryStandin::Script& s) {
    s.fixedPeriods = true;
    s.account.cash = "10000.00";
  });
  struct Case {
    ThreeDOrder order;
    std::string verdict;  // the start of it
  } cases[] = {
      {{.bets = "1,2#3#4-02-2a5#6#7-01-1", .total = "90", .chase = "2", .multiple = "5"}, "ok"},
      {{.play = "02", .bets = "2,7-02-2", .total = "4"}, "ok"},
      {{.play = "03", .bets = "0,1,2,9-02-4", .total = "8"}, "ok"},
      {{.game = "108", .play = "04", .bets = "0,1,2-01-1", .period = "24101"}, "ok"},
      {{.game = "108", .play = "03", .bets = "2,7-02-2", .total = "4", .period = "24101"}, "ok"},
      // "03" is 组六 in 3D but 组三 in pick-3: three digits there make six bets, not one.
      {{.game = "108", .play = "03", .bets = "0,1,2-01-1", .period = "24101"}, "bet \"0,1,2-01-1\" has the wrong type"},
      {{.play = "04", .bets = "0,1,2-01-1"}, "unknown play 04"},
      {{.bets = "1,2#3#4-01-2", .total = "4"}, "bet \"1,2#3#4-01-2\" has the wrong type"},
      {{.bets = "1,2#3#4-02-3", .total = "6"}, "bet \"1,2#3#4-02-3\" counts 3"},
      {{.bets = "2,1#3#4-02-2", .total = "4"}, "bet \"2,1#3#4-02-2\" is not a row"},
      {{.play = "02", .bets = "2,7-02-2a1#2#3-01-1", .total = "6"}, "bet \"1#2#3-01-1\" is not a row"},
      {{.total = "4"}, "the total is not 2"},
      {{.total = "22", .chase = "10"}, "ok"},
      {{.total = "24", .chase = "11"}, "more periods chased"},
      {{.bets = "0,1,2,3,4,5,6,7,8,9#0,1,2,3,4,5,6,7,8,9#0-02-100", .total = "20200", .multiple = "101"}, "the total is above"},
      {{.period = "2024100"}, "not the current period"},
  };
  int series = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.order.game + " " + c.order.play + " " + c.order.bets);
    auto r = platform::net::HttpRequest::make(server.baseAddress() + std::string(LotteryStandin::kIosServicePath));
    r->setMethod("POST");
    r->setBody(threeDOrderRequest(c.order, ++series), "");
    r->startSynchronous();
    EXPECT_EQ(r->statusCode(), 200);
    const auto judged = server.betOrders();
    ASSERT_EQ(judged.size(), static_cast<size_t>(series));
    EXPECT_EQ(judged.back().verdict.substr(0, c.verdict.size()), c.verdict) << judged.back().verdict;
    EXPECT_EQ(judged.back().result, c.verdict == "ok" ? 1 : 0);
    EXPECT_EQ(judged.back().lotteryId, c.order.game);
  }
}

}  // namespace
}  // namespace standin
