// The simulator's lottery tests' way into the lottery's hall, as the bundled lottery scripts go:
// the stand-in's test user logs in on the wallet tab's "转账" and activates the wallet (pay password
// 123456) on the way, then home and the box "彩票", whose hall opens after the lottery's login.
#pragma once

namespace nvx::sim {

inline constexpr const char* kWalletThenLotteryHall = R"(wait 3
guide
tap #10234
wait 1
tap 转账
wait 1
type 手机号码 = 13800000000
type 登录密码 = Test1234
tap 登录
wait 3
type 支付密码 = 123456
tap 确定
wait 3
tap image:back_btn_normal.png
wait 2
tap #10233
wait 1
tap 彩票
wait 3
)";

}  // namespace nvx::sim
