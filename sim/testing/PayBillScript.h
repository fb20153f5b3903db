// The road of pay-bill.txt up to the payment's confirm, for tests that walk it and then do their own.
#pragma once

namespace nvx::sim {

// The login and the bill form of pay-bill.txt (120.50 to bill 88001234), the test card swiped
// through the box and its PIN typed: the swipe screen waits for "确认付款".
constexpr const char* kToTheSwipeScreen =
    "wait for guide\nwait 1\nguide\ntap #10233\nwait for tap 账单号付款\ntap 账单号付款\n"
    "wait for type 手机号码\ntype 手机号码 = 13800000000\ntype 登录密码 = Test1234\ntap 登录\n"
    "wait for type 请输入账单号\ntype 请输入账单号 = 88001234\ntype 请输入付款金额 = 120.50\ntap 下一步\n"
    "wait for text 账单信息:\nswipe\nwait for tap 重新刷卡\ntype 请输入银行卡密码 =\npress 123456\n";

}  // namespace nvx::sim
