#include "wallet/WalletOperations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "app/ui/NetUiBridge.h"
#include "pay/PinBlock.h"
#include "platform/foundation/Strings.h"
#include "wallet/core/WalletAccountOperations.h"
#include "wallet/core/testing/WalletTestFixture.h"

namespace nvx {
namespace {

using platform::Json;

using testing::Outcome;

class WalletOperationsTest : public testing::WalletTestFixture {
 protected:
  // Counts the verdicts whose method equals the name exactly. The log keeps growing during a test,
  // so a caller compares the count before and after a step instead of expecting an absolute
  // number.
  size_t requestsTo(std::string_view method) const {
    size_t n = 0;
    for (const auto& v : server->verdicts()) n += v.method == method;
    return n;
  }
};

// The steps build on each other: the activation gives the wallet the password 123456, the refused
// reset leaves it usable as the old password, and the change makes it 654321, which the loss
// report then uses. After each awaited step last() is that step's request, so it must be read
// before the next operation starts.
TEST_F(WalletOperationsTest, ThePayPasswordReachesTheServerOnlyAsTheVirtualTerminalsBlock) {
  signIn();
  Outcome<Done> activation;
  WalletOperations::activeEWallet("123456", activation.callback());
  ASSERT_TRUE(await(activation).isOk());
  auto sent = last();
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->path, "/iphone/activeEWallet/" + std::string(kLoginName) + ".json");
  const auto payPwd = sent->formValue("payPwd");
  ASSERT_TRUE(payPwd);
  // The length and the missing digits are checked together, since a long field could still hold
  // the password in clear among padding. That the wallet below ends up with 123456 shows the block
  // still carries the right digits.
  EXPECT_EQ(payPwd->size(), 256u);
  EXPECT_EQ(payPwd->find("123456"), std::string::npos);
  EXPECT_EQ(sent->formValue("busid"), "110005");
  EXPECT_EQ(wallet().payPassword, "123456");

  // A first password: no old block. A change: the old one, which the server compares.
  Outcome<ModifyPasswordEntity> first;
  // With std::nullopt as the old password the request still goes out, but holds newpinkey alone.
  // The refusal is therefore an answer to a request that was sent, and last() below shows that
  // request.
  WalletOperations::resetWalletPassword("654321", std::nullopt, first.callback());
  auto refused = await(first);
  EXPECT_TRUE(refused.isRefused());  // this wallet already has a password: the old one is asked
  EXPECT_FALSE(last()->formValue("pinkey"));
  EXPECT_TRUE(last()->formValue("newpinkey"));

  Outcome<ModifyPasswordEntity> change;
  // The old password given here has to be the one the activation set, as it is compared with the
  // wallet's.
  WalletOperations::resetWalletPassword("654321", "123456", change.callback());
  auto changed = await(change);
  ASSERT_TRUE(changed.isOk()) << changed.text();
  EXPECT_EQ(changed.data().custid, "U7");
  EXPECT_EQ(wallet().payPassword, "654321");
  EXPECT_EQ(last()->formValue("instcode"), "10000000029");

  // The loss report enciphers its password too.
  Outcome<OpenWalletEntity> loss;
  WalletOperations::lossWalltePinkey("654321", loss.callback());
  await(loss);
  auto lossSent = last();
  ASSERT_TRUE(lossSent);
  EXPECT_EQ(lossSent->formValue("busid"), "110002");
  // value_or turns a missing field into an empty text of size 0, so the check fails with a
  // readable message instead of reading an empty optional.
  EXPECT_EQ(lossSent->formValue("pinkey").value_or("").size(), 256u);
  EXPECT_EQ(lossSent->formValue("userId"), "U7");
}

// The loss report and its cancellation are two businesses of one path: each reaches the server in
// the shape the server reads that business in, with its own busid.
TEST_F(WalletOperationsTest, TheLossReportAndItsCancellationAreEachReadAsTheirOwnBusiness) {
  signIn();
  using Operation = void (*)(std::string, ReplyCallback<OpenWalletEntity>);
  struct Case {
    const char* what;
    // Both operations have the same signature, so a plain function pointer lets one loop body test
    // the two, and a difference between them can only come from the operation itself.
    Operation operation;
    const char* busid;
  };
  const Case cases[] = {
      {"the loss report", &WalletOperations::lossWalltePinkey, "110002"},
      {"its cancellation", &WalletOperations::removeLossWallte, "110003"},
  };
  for (const Case& c : cases) {
    Outcome<OpenWalletEntity> outcome;
    c.operation("654321", outcome.callback());
    auto reply = await(outcome);
    EXPECT_TRUE(reply.isOk()) << c.what << ": " << reply.text();
    const auto sent = last();
    ASSERT_TRUE(sent) << c.what;
    EXPECT_EQ(sent->formValue("busid"), c.busid) << c.what;
    // The reply shows what the client made of the answer, while the verdict shows what the server
    // decided on the request. Both are checked, so that a request the server reads as something
    // else does not pass just because a reply came back.
    const auto verdict = server->lastVerdict("queryTrans");
    ASSERT_TRUE(verdict) << c.what;
    EXPECT_EQ(verdict->retCode, standin::ServiceCodes::kOk) << c.what;
  }
}

// There is no signIn() here on purpose: the first operation has to obtain the key by itself. The
// second half then takes the key away again and lets the login fail.
TEST_F(WalletOperationsTest, WithoutTheVirtualTerminalsKeyItIsSignedInFirstAndAFailedSignInSendsNothing) {
  // No key yet: the operation signs the virtual terminal in, then sends.
  Outcome<Done> activation;
  WalletOperations::activeEWallet("123456", activation.callback());
  ASSERT_TRUE(await(activation).isOk());
  EXPECT_TRUE(server->issuedKeys(kVirtualTermid));
  EXPECT_EQ(wallet().payPassword, "123456");

  // The session loses the key and the sign-in fails: its error, and no change goes out.
  User::currentUser().outOfLogin();
  // Logging out clears the session, so the name, the token and the terminal number are put back.
  // The user then looks signed in and lacks only the terminal's key, which leaves the sign-in as
  // the one step that can stop the change.
  User::currentUser().setLoginName(kLoginName);
  User::currentUser().setUserToken(kUserToken);
  User::currentUser().setPsamNo(kVirtualTermid);
  server->script("login", standin::MainApiStandin::Scripted::error("2001", "终端不存在"));
  // Taken after the activation and before the change, so that the comparison below covers the
  // change alone.
  const size_t before = requestsTo("queryTrans");
  Outcome<ModifyPasswordEntity> change;
  WalletOperations::resetWalletPassword("654321", "123456", change.callback());
  auto reply = await(change);
  // Not sent is a different outcome from refused: the server never saw the change, so the old
  // password surely still holds. The text is that of the failed login, handed through to the
  // operation's caller.
  EXPECT_TRUE(reply.isNotSent());
  EXPECT_EQ(reply.text(), "终端不存在");
  EXPECT_EQ(requestsTo("queryTrans"), before);
  EXPECT_EQ(wallet().payPassword, "123456");
}

// Without the virtual terminal's keys an operation signs it in first, without holding up the main
// thread: the call returns before the check-in is even sent (its login's reply is read on the
// main loop), a spinner covers the window meanwhile, and the operation's own request follows the
// sign-in. Each operation that carries a pay password, in turn.
TEST_F(WalletOperationsTest, TheSignInLeavesTheMainLoopRunningBehindASpinner) {
  // Installed before the first case, since the loop checks the spinner from its first round on.
  installNetUiHooks();
  struct Case {
    const char* name;
    const char* method;
    // A function that returns a function: calling start() begins the operation, and what it
    // returns can be polled until the reply is in.
    std::function<std::function<bool()>()> start;  // starts the operation; then whether it answered
  };
  // Wraps an operation so that the table can treat all five alike. The callback it passes takes
  // any reply type, and each entry converts it to the ReplyCallback its operation wants. The flag
  // is held by a shared pointer because the reply arrives after this lambda has returned; the
  // callback and the polling function both keep it alive.
  auto starting = [](auto operation) {
    return [operation] {
      auto answered = std::make_shared<bool>(false);
      operation([answered](auto) { *answered = true; });
      return std::function<bool()>([answered] { return *answered; });
    };
  };
  const Case cases[] = {
      {"activation", "activeEWallet",
       starting([](auto done) { WalletOperations::activeEWallet("123456", ReplyCallback<Done>(done)); })},
      {"the switch asked off", "payPwdSwitch",
       starting([](auto done) { WalletOperations::pwdSwitchHasPwd(false, "123456", ReplyCallback<Json>(done)); })},
      {"the loss report", "queryTrans",
       starting([](auto done) { WalletOperations::lossWalltePinkey("123456", ReplyCallback<OpenWalletEntity>(done)); })},
      {"the password reset", "resetPayPwd",
       starting([](auto done) { WalletOperations::resetPayPwd("123456", "r1", ReplyCallback<Json>(done)); })},
      {"a transfer", "commitTransaction", starting([](auto done) {
         WalletOperations::exchangeAccount({{"billno", "13900000000"}, {"amount", "1.00"}, {"pinkey", "123456"}},
                                           ReplyCallback<ExchangeEntity>(done));
       })},
  };
  for (const auto& c : cases) {
    // A session without the virtual terminal's keys.
    User& user = User::currentUser();
    // Each round must lose the keys that the round before obtained, or its operation would go
    // straight to its own request and no sign-in would be seen.
    user.outOfLogin();
    user.setLoginName(kLoginName);
    user.setUserToken(kUserToken);
    user.setPsamId(kReaderTermid);
    user.setPsamNo(kVirtualTermid);
    user.setUserId("U7");
    user.setCustlev("1");
    // Needed by the transfer: a user without a pay password authorises with the login password,
    // and the entry's pinkey would be taken for that one.
    user.setHasPwd(true);
    // The verdict log still holds the earlier rounds, so this index marks where the present round
    // begins.
    const size_t before = server->verdicts().size();
    auto answered = c.start();
    std::vector<std::string> sent;
    // Read directly after start() returns, before the main loop runs again. A login may already be
    // in the list, but a checkin here would mean that the call had waited for the login's reply.
    for (size_t i = before; i < server->verdicts().size(); ++i) sent.push_back(server->verdicts()[i].method);
    EXPECT_TRUE(std::find(sent.begin(), sent.end(), "checkin") == sent.end())
        << c.name << ": the main thread waited for the sign-in";
    EXPECT_TRUE(indicatorShown()) << c.name;
    EXPECT_FALSE(answered()) << c.name;
    // The qualified name selects the await that polls a condition; the plain one in these tests
    // takes an Outcome.
    ASSERT_TRUE(MainApiTestFixture::await(answered)) << c.name;
    sent.clear();
    for (size_t i = before; i < server->verdicts().size(); ++i) sent.push_back(server->verdicts()[i].method);
    // Compares the whole list, so an extra login, a repeated request or a changed order fails as
    // well. For the activation it must read login, checkin, activeEWallet.
    EXPECT_EQ(sent, (std::vector<std::string>{"login", "checkin", c.method})) << c.name;
    EXPECT_TRUE(PinBlock::virtualPik(User::currentUser())) << c.name;
    EXPECT_FALSE(indicatorShown()) << c.name;
  }
}

TEST_F(WalletOperationsTest, TheSwitchAndTheTransferCarryOnlyWhatTheyNeed) {
  signIn();
  server->script("payPwdSwitch", standin::MainApiStandin::Scripted::successWithoutData());
  Outcome<Json> on;
  // Switching on sends no password even though one is passed in. Switching off does carry it,
  // which is why only that direction appears in the sign-in test above.
  WalletOperations::pwdSwitchHasPwd(true, "123456", on.callback());
  ASSERT_TRUE(await(on).isOk());  // "0000" alone is this one's success
  EXPECT_EQ(sentNames(), (std::vector<std::string>{"uid", "vercode", "isAsk"}));

  // A user without a pay password authorises a transfer with the login password, RSA-enciphered.
  User::currentUser().setHasPwd(false);
  // The same answer, a success without data, that settles the switch leaves a transfer undecided:
  // the caller was told nothing about the money, so the result is unknown and not a success.
  server->script("commitTransaction", standin::MainApiStandin::Scripted::successWithoutData(), 1);
  Outcome<ExchangeEntity> transfer;
  // The caller passes the secret under "pinkey" whatever kind it is. With hasPwd false the
  // operation sends it as "password" and leaves the pinkey field out altogether.
  WalletOperations::exchangeAccount({{"billno", "13900000000"}, {"amount", "12.5"}, {"pinkey", "Secret12"}},
                                    transfer.callback());
  auto reply = await(transfer);
  EXPECT_TRUE(reply.isOutcomeUnknown()) << "the server may have moved the money: never a failure";
  EXPECT_EQ(reply.text(), platform::Strings::localized("ReturnDataIsNil"));
  auto sent = last();
  ASSERT_TRUE(sent);
  EXPECT_FALSE(sent->formValue("pinkey"));
  ASSERT_TRUE(sent->formValue("password"));
  EXPECT_EQ(sent->formValue("password")->find("Secret12"), std::string::npos);
  // 12.5 yuan are 1250 fen, padded on the left with zeros to twelve digits.
  EXPECT_EQ(sent->formValue("amount"), "000000001250");  // the hook's twelve digits of fen
}

TEST_F(WalletOperationsTest, TheWithdrawalAsksItsFeeInOrderAndAuthorisesByThePasswordTheUserHas) {
  signIn();
  // The server states money in fen and the entity gives it in yuan: 200 becomes "2.00" and 100200
  // becomes "1002.00".
  server->script("queryRemitTrans", standin::MainApiStandin::Scripted::success(
                                        Json{{"fee", "200"}, {"price", "100200"}, {"sid", "S1"}, {"orderId", "O1"}}),
                 1);
  Outcome<TakeCashFeeEntity> fee;
  WalletOperations::checkTakeFee({{"tranType", "1"}, {"amount", "1002.00"}, {"billno", "6222"}}, fee.callback());
  auto quoted = await(fee);
  ASSERT_TRUE(quoted.isOk()) << quoted.text();
  EXPECT_EQ(quoted.data().fee, "2.00");
  EXPECT_EQ(quoted.data().price, "1002.00");
  // Only tranType, amount and billno were passed in, yet the bank and name fields go out too, so
  // the operation sets the list and not the caller's map. The amount was sent but is not in this
  // list, because sentNames() leaves out the fields that the request hook sets again.
  EXPECT_EQ(sentNames(), (std::vector<std::string>{"busid", "custlev", "tranType", "ebkcode", "qscode",
                                                   "ebkname", "billno", "blname", "bankname", "series", "tdtm",
                                                   "custid", "mobile", "userToken", "uid", "vercode", "rnd"}));

  struct Case {
    bool hasPwd;
    const char* field;
  };
  // Both secrets are passed in both rounds, so hasPwd alone decides which one goes out: true sends
  // pinkey, false sends password, and the other field must be absent.
  for (const Case& c : {Case{true, "pinkey"}, Case{false, "password"}}) {
    SCOPED_TRACE(c.field);
    User::currentUser().setHasPwd(c.hasPwd);
    server->script("commitRemitTransaction",
                   standin::MainApiStandin::Scripted::success(Json{{"amount", "100000"}, {"fee", "200"}}), 1);
    Outcome<TakeCashEntity> cash;
    WalletOperations::takeCash({{"pinkey", "123456"}, {"password", "Login123"}, {"amount", "1000.00"}},
                               cash.callback());
    auto taken = await(cash);
    ASSERT_TRUE(taken.isOk()) << taken.text();
    EXPECT_EQ(taken.data().amount, "1000.00");
    auto sent = last();
    ASSERT_TRUE(sent);
    EXPECT_TRUE(sent->formValue(c.field));
    EXPECT_FALSE(sent->formValue(c.hasPwd ? "password" : "pinkey"));
    // Searches the whole body and not just the known fields, so a secret that slipped into another
    // field in clear would be found too.
    EXPECT_EQ(sent->body.find("Login123"), std::string::npos);
    EXPECT_EQ(sent->body.find("123456"), std::string::npos);
  }
}

// A balance or a fee comes only from the object the server answers with: an answer of another
// kind says nothing of either, and is never shown or sent back as 0.00.
TEST_F(WalletOperationsTest, AnAnswerThatIsNoObjectGivesNoBalanceAndNoFee) {
  signIn();
  // Four kinds of data that are not an object. The array with an amount inside tempts a reader to
  // take its first element, and the text and the number 100 could pass for an amount themselves;
  // none of them may become a balance or a fee.
  for (const Json& data : {Json::array(), Json::array({Json{{"amount", "100"}}}), Json("100"), Json(100)}) {
    SCOPED_TRACE(platform::json::dump(data));
    server->script("queryTrans", standin::MainApiStandin::Scripted::success(data), 1);
    Outcome<WalletInfo> info;
    WalletAccountOperations::getWalletInfoIsNeedMPBHOD(false, info.callback());
    auto account = await(info);
    // The request did reach the server and was answered with success, so the result is unknown and
    // neither a refusal nor a failure to send.
    EXPECT_TRUE(account.isOutcomeUnknown());
    EXPECT_EQ(account.text(), unreadableDataText());

    server->script("queryRemitTrans", standin::MainApiStandin::Scripted::success(data), 1);
    Outcome<TakeCashFeeEntity> fee;
    WalletOperations::checkTakeFee({{"tranType", "1"}, {"amount", "1002.00"}}, fee.callback());
    auto quoted = await(fee);
    EXPECT_TRUE(quoted.isOutcomeUnknown());
    EXPECT_EQ(quoted.text(), unreadableDataText());
  }
}

// Each transaction's fields in the order the server reads them, up to the request hook's "ver"
// (termid, amount and fee, which the hook sets again, aside; "wallet", which it removes from the
// signed ones): the level sits where each commit names it.
TEST_F(WalletOperationsTest, EachTransactionSendsItsFieldsInItsOrder) {
  signIn();
  User::currentUser().setHasPwd(true);
  using Names = std::vector<std::string>;
  struct Case {
    const char* name;
    const char* method;
    // The operations answer with different reply types, so each entry drops its reply and just
    // signals that it came. This test looks only at what was sent.
    std::function<void(std::function<void()>)> send;  // calls the operation; the argument runs on its reply
    Names names;
  };
  // The two tails differ in their first name alone, userId or custid. Which one an operation ends
  // with is part of its order, so they must not be merged.
  const Names setParam = {"userId", "mobile", "userToken", "uid", "vercode", "rnd"};
  const Names setCusParam = {"custid", "mobile", "userToken", "uid", "vercode", "rnd"};
  // Takes the head by value, as it is extended in place; the shared tail is left as it is for the
  // next entry.
  auto with = [](Names head, const Names& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  const Case cases[] = {
      {"800003", "queryTrans",
       [](auto answered) {
         WalletOperations::chargeAccount("6288000000000001", "PK", "1.00", "OT",
                                         [answered](Reply<AccountChargeEntity>) { answered(); });
       },
       with({"busid", "billno", "pinkey", "otrack", "chncode", "custlev"}, setParam)},
      {"800004", "commitTransaction",
       [](auto answered) {
         // The input names issms before mobileno, while the request has mobileno before pinkey and
         // issms after custlev. The order sent thus does not depend on the order in which the
         // caller fills in the map.
         WalletOperations::exchangeAccount({{"billno", "6288000000000002"}, {"amount", "1.00"}, {"pinkey", "123456"},
                                            {"issms", "1"}, {"mobileno", "13800000001"}},
                                           [answered](Reply<ExchangeEntity>) { answered(); });
       },
       with({"busid", "billno", "pan", "tdtm", "notesdesc", "mobileno", "pinkey", "iacctname", "series", "chncode",
             "custlev", "issms"},
            setCusParam)},
      {"800005", "commitRemitTransaction",
       [](auto answered) {
         // The orderId is not passed in but still has its place in the list. The custid stands
         // near the front here, and the tail adds userId as well.
         WalletOperations::takeCash({{"pinkey", "123456"}, {"amount", "1.00"}, {"srcsid", "S1"}},
                                    [answered](Reply<TakeCashEntity>) { answered(); });
       },
       with({"busid", "custid", "pan", "pinkey", "billno", "blname", "ebkcode", "ebkname", "tranType", "series", "tdtm",
             "remark", "mobileno", "issms", "srcsid", "orderId", "chncode", "custlev"},  // "fee": the hook's, as amount
            setParam)},
      {"110005 change", "queryTrans",
       [](auto answered) {
         WalletOperations::resetWalletPassword("654321", std::string("123456"),
                                               [answered](Reply<ModifyPasswordEntity>) { answered(); });
       },
       with({"busid", "pinkey", "newpinkey", "instcode", "series", "tdtm"}, setCusParam)},
      {"activeEWallet", "activeEWallet/",
       [](auto answered) { WalletOperations::activeEWallet("123456", [answered](Reply<Done>) { answered(); }); },
       {"payPwd", "idCardId", "realName", "email", "series", "tdtm", "rnd", "busid", "uid", "vercode"}},
      {"resetPayPwd", "resetPayPwd/",
       [](auto answered) { WalletOperations::resetPayPwd("111111", "RND", [answered](Reply<Json>) { answered(); }); },
       {"payPwd", "busid", "series", "tdtm", "rnd", "random", "uid", "vercode"}},
      {"verifyIdCard", "verifyIdCard/",
       [](auto answered) {
         WalletOperations::verifyIdCard("AB12", "13800000000", "T",
                                        [answered](Reply<std::optional<VerifyIdCard>>) { answered(); });
       },
       {"imageCode", "mobile", "token", "uid", "vercode"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool answered = false;
    c.send([&answered] { answered = true; });
    ASSERT_TRUE(MainApiTestFixture::await([&] { return answered; }));
    auto sent = last();
    ASSERT_TRUE(sent);
    // A substring is enough, because in some paths the method is followed by the login name, as in
    // "/iphone/activeEWallet/<name>.json". The slash at the end of such entries stops a longer
    // method name from matching.
    EXPECT_NE(sent->path.find(c.method), std::string::npos) << sent->path;
    EXPECT_EQ(sentNames(), c.names);
  }
}

}  // namespace
}  // namespace nvx
