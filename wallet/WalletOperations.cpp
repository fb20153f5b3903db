/*
 * Builds the wallet's requests and passes their replies to a callback that is moved along from
 * step to step. The usual path of a typed pay password is: check its form, make sure the session
 * holds the virtual terminal's keys, encipher it, take a serial where the request carries one,
 * build the request and send it. A step that fails answers the callback itself and ends the path.
 * The order matters because encryptPassWord does not sign in; it reads the key that the sign-in
 * left with User::currentUser(), the state these steps share. Transfer and withdrawal build their
 * commit apart from sending it, so that one finished request can be both journaled and sent.
 */
#include "wallet/WalletOperations.h"

#include "core/crypto/EncryptTool.h"
#include "core/session/User.h"
#include "core/text/SeriesCounter.h"
#include "core/text/StringsTool.h"
#include "net/NoSerialReply.h"
#include "net/RandomUtil.h"
#include "net/ReplyReaders.h"
#include "net/RequestSession.h"
#include "net/NetService.h"
#include "net/NetUiHooks.h"
#include "net/TerminalManager.h"
#include "pay/CommitJournal.h"
#include "pay/PinBlock.h"
#include "transfer/TransferOperations.h"
#include "platform/foundation/Strings.h"
#include "wallet/core/WalletIdentityShapes.h"
#include "wallet/core/WalletRequest.h"

namespace nvx {

using platform::Json;
using platform::Strings;

namespace {

// Used both before the sign-in and inside encryptPassWord, so a malformed password gets the same
// text whichever check meets it.
constexpr const char* kPayPasswordFormat = "支付密码由6位数字组成";

// The session is captured anew at each call, so a path built after a sign-in names the login held
// at that moment, not the one held when the operation began.
std::string loginSegment() { return StringsTool::encodeURL(RequestSession::capture().loginName); }

// Uses up done: callers return straight after it and must not touch the callback again.
template <class T>
void refuse(ReplyCallback<T>& done, std::string text) {
  std::move(done)(Reply<T>::notSent(std::move(text)));
}

// Runs next with done once the virtual terminal is signed in (at once when it is); done gets the
// sign-in's failure otherwise.
template <class T, class Next>
void afterVirtualSignIn(ReplyCallback<T> done, Next next) {
  // Both callables move into shared holders, so the lambda below can be copied even when done or
  // next can only be moved.
  auto held = std::make_shared<ReplyCallback<T>>(std::move(done));
  auto then = std::make_shared<Next>(std::move(next));
  WalletOperations::signVirtualTerminalIn([held, then](Reply<Done> signedIn) {
    // Exactly one of the two paths takes the callback out of held. On failure next does not run,
    // and failureAs restates the sign-in's failure in the type this caller waits for.
    if (!signedIn.isOk()) return std::move(*held)(signedIn.failureAs<T>());
    (*then)(std::move(*held));
  });
}

// The pay password's form is checked first, then the virtual terminal signed in, then next runs:
// the password can be enciphered there at once.
template <class T, class Next>
void withPayPassword(std::string_view payPassword, ReplyCallback<T> done, Next next) {
  // A wrong form is answered at once, before any request: "12345" gets the format text and the
  // virtual terminal is left alone. payPassword is a view read only here, before this function
  // returns, so it need not outlive the call.
  if (!PinBlock::isSixDigits(payPassword)) return refuse(done, kPayPasswordFormat);
  afterVirtualSignIn(std::move(done), std::move(next));
}

}  // namespace

// May answer before it returns (keys held) or later, from the sign-in's completion. Callers must
// therefore be ready for done to run inside the call itself, and keep nothing on their stack that
// a late run would need.
void WalletOperations::signVirtualTerminalIn(ReplyCallback<Done> done) {
  const User& user = User::currentUser();
  // The MAC key counts only when it was issued to the terminal number the user has now; one held
  // for another terminal leads to a new sign-in.
  const bool macHeld = user.vpsamMAC() && user.vpsamMAC()->terminalId == user.psamNo();
  // Both keys are required: the PIK enciphers the pay password and the MAC key signs the request,
  // so holding one of them still means signing in.
  if (PinBlock::virtualPik(user) && macHeld) return std::move(done)(Reply<Done>::ok(Done{}));
  // The virtual terminal has not been signed in (or its keys were lost): sign it in now, as the
  // wallet's requests are signed and its pay passwords enciphered under its own keys and no other.
  // The screen waits behind the spinner, its main loop running; each reply is read on it.
  auto manager = std::make_shared<TerminalManager>();
  // The token ties the completion's hide to this very show.
  const NetUiHooks::SpinnerToken spinner = NetService::showWindowIndicator();
  auto held = std::make_shared<ReplyCallback<Done>>(std::move(done));
  // The completion holds the manager until it has run (the manager lets it go then).
  manager->virtualTermSignAsync(nullptr, nullptr, [manager, spinner, held](bool signedIn) {
    // Hidden before any outcome is reported, so done can show a text or start the next request
    // without this spinner still up.
    NetService::hideWindowIndicator(spinner);
    // A sign-in reported as successful is not enough: the PIK must also be readable from the
    // current user, since encryptPassWord reads it there next. Without it, control falls through
    // to the failures below.
    if (signedIn && PinBlock::virtualPik(User::currentUser())) return std::move(*held)(Reply<Done>::ok(Done{}));
    // Tested before the error text is chosen, so an expired login reaches the caller as its own
    // kind of reply and not as a NotSent with a message.
    if (manager->loginExpired()) return std::move(*held)(Reply<Done>::expired());
    // The general network text stands in when the manager left no error, so the caller does not
    // get an empty message to show.
    const std::string error =
        manager->error().empty() ? Strings::localized("NetworkConnectionFailed") : manager->error();
    std::move(*held)(Reply<Done>::notSent(error));
  });
}

// Works at once and sends nothing, so it belongs after a sign-in. On success value is set and
// error is empty; on failure value is absent and error holds the text. Callers test value.
WalletOperations::PasswordField WalletOperations::encryptPassWord(std::string_view payPassword) {
  if (!PinBlock::isSixDigits(payPassword)) return {std::nullopt, kPayPasswordFormat};
  auto pik = PinBlock::virtualPik(User::currentUser());
  // Reached when no PIK is held, for instance when this is called without a sign-in before it. The
  // text differs from the one for a malformed password because typing it again would not help.
  if (!pik) return {std::nullopt, Strings::localized("NetworkConnectionFailed")};
  auto block = PinBlock::pinkey(payPassword, pik->view());
  if (!block) return {std::nullopt, Strings::localized("Error_Data")};
  return {std::move(block), {}};
}

// Goes through afterVirtualSignIn and not withPayPassword, whose six-digit check would refuse the
// empty password that is allowed here. The terminal is signed in even for an empty password, as
// the request is signed too.
void WalletOperations::activeEWallet(std::string payPwd, ReplyCallback<Done> done) {
  afterVirtualSignIn(std::move(done), [payPwd = std::move(payPwd)](ReplyCallback<Done> done) {
    // Activation without a pay password sends no "payPwd" at all. An empty text has no PIN block:
    // "06" says six digits and none follow, and the five bytes of "06FFFFFFFF" fill no whole
    // cipher block, so its encipherment would be nothing or bytes the user never typed; a server
    // that reads the field would refuse it or keep a password nobody knows. The absent field is
    // the one plain way to say "no password" (the password state stays as it was).
    std::optional<std::string> field;
    if (!payPwd.empty()) {
      auto made = encryptPassWord(payPwd);
      // A typed password is checked here, after the sign-in: "123" signs the terminal in if
      // needed, then ends with the format text and no activation request.
      if (!made.value) return refuse(done, made.error);
      field = std::move(made.value);
    }
    // Taken after the password step, so a refused password uses up no serial.
    const auto series = SeriesCounter::take();
    if (!series) return walletrequest::noSerial(series.failure, std::move(done));
    auto request = MainApiRequest::postForm("activeEWallet/" + loginSegment(), WalletIdentityShapes::activation());
    if (field) request.field("payPwd", *field);
    request.field("idCardId", "").field("realName", "").field("email", "").field("wallet", "100");
    request.field("series", *series).field("tdtm", StringsTool::getTime()).field("rnd", RandomUtil::random16Hexs());
    request.busid("110005");
    walletrequest::transaction(std::move(request), true).call<Done>(readDone, std::move(done));
  });
}

// With an old password this is a change, and both passwords are enciphered; without one, just the
// new password travels and "pinkey" is left out.
void WalletOperations::resetWalletPassword(std::string newPassword, std::optional<std::string> oldPassword,
                                           ReplyCallback<ModifyPasswordEntity> done) {
  // The first password enciphered is checked before the sign-in, the other after it.
  const std::string first = oldPassword ? *oldPassword : newPassword;
  // first is a separate copy because the two passwords are moved into the lambda within this same
  // call. A view of either original could be read after its text had been moved away.
  withPayPassword(first, std::move(done),
                  [newPassword = std::move(newPassword),
                   oldPassword = std::move(oldPassword)](ReplyCallback<ModifyPasswordEntity> done) {
    std::optional<std::string> pinkey;
    if (oldPassword) {
      auto old = encryptPassWord(*oldPassword);
      if (!old.value) return refuse(done, old.error);
      pinkey = std::move(old.value);
    }
    auto fresh = encryptPassWord(newPassword);
    // The new password's form may be tested for the first time here. With old "123456" and new
    // "12345", the early check passes on the old one, the terminal is signed in, and the change
    // stops at this line with nothing sent and no serial taken.
    if (!fresh.value) return refuse(done, fresh.error);
    const auto series = SeriesCounter::take();
    if (!series) return walletrequest::noSerial(series.failure, std::move(done));
    auto request = MainApiRequest::postForm("queryTrans",
                                            WalletIdentityShapes::customer({{"rnd", RandomUtil::random16Hexs()}}));
    request.field("busid", "110005");
    if (pinkey) request.field("pinkey", *pinkey);
    request.field("newpinkey", *fresh.value).field("instcode", "10000000029");
    request.field("series", *series).field("tdtm", StringsTool::getTime());
    // The reader wraps its model in an optional that is always set, so it does not itself turn
    // data away.
    walletrequest::callModel<ModifyPasswordEntity>(
        walletrequest::transaction(std::move(request), true),
        [](const Json& data) { return std::optional<ModifyPasswordEntity>(ModifyPasswordEntity::initWithJson(data)); },
        std::move(done));
  });
}

namespace {

// One body for the loss report and its cancellation, which differ only in busid. The lambda keeps
// busid as a bare pointer across the sign-in, so callers must pass text that lives on, as the
// string literals below do.
void lossReport(const char* busid, std::string payPassword, ReplyCallback<OpenWalletEntity> done) {
  // The password travels enciphered like every pay password, never as typed.
  const std::string typed = payPassword;
  // typed is a copy for the check, since payPassword is moved into the lambda in the same call.
  withPayPassword(typed, std::move(done),
                  [busid, payPassword = std::move(payPassword)](ReplyCallback<OpenWalletEntity> done) {
    // Enciphered only now, because the PIK may not have existed before the sign-in.
    auto made = WalletOperations::encryptPassWord(payPassword);
    if (!made.value) return refuse(done, made.error);
    auto request =
        MainApiRequest::postForm("queryTrans", WalletIdentityShapes::user({{"rnd", RandomUtil::random16Hexs()}}));
    request.field("busid", busid).field("pinkey", *made.value);
    walletrequest::callModel<OpenWalletEntity>(
        walletrequest::transaction(std::move(request), true),
        [](const Json& data) { return std::optional<OpenWalletEntity>(OpenWalletEntity::initWithJson(data)); },
        std::move(done));
  });
}

}  // namespace

void WalletOperations::lossWalltePinkey(std::string payPassword, ReplyCallback<OpenWalletEntity> done) {
  lossReport("110002", std::move(payPassword), std::move(done));
}

void WalletOperations::removeLossWallte(std::string payPassword, ReplyCallback<OpenWalletEntity> done) {
  lossReport("110003", std::move(payPassword), std::move(done));
}

void WalletOperations::pwdSwitchHasPwd(bool ask, std::string payPassword, ReplyCallback<Json> done) {
  // Asking on does not read payPassword and starts no sign-in here; the request is built and sent
  // straight away.
  if (ask) {
    auto request = MainApiRequest::postForm("payPwdSwitch/" + loginSegment(), Identity::Plain);
    request.field("isAsk", "1");
    walletrequest::callDone(walletrequest::transaction(std::move(request), true), std::move(done));
  } else {
    // The password is enciphered (the virtual terminal signed in when it was not) before the
    // request takes the session, so that the request carries the terminal's fresh MAC key.
    const std::string typed = payPassword;
    // The callback moves into this chain, so from here on the reply comes from one of its steps:
    // the form check, the sign-in, the encipherment, the serial or the server.
    withPayPassword(typed, std::move(done), [payPassword = std::move(payPassword)](ReplyCallback<Json> done) {
      auto made = encryptPassWord(payPassword);
      if (!made.value) return refuse(done, made.error);
      const auto series = SeriesCounter::take();
      if (!series) return walletrequest::noSerial(series.failure, std::move(done));
      auto request = MainApiRequest::postForm("payPwdSwitch/" + loginSegment(), Identity::Plain);
      request.field("isAsk", "0").field("wallet", "100").field("busid", "110005").field("series", *series);
      request.field("tdtm", StringsTool::getTime()).field("rnd", RandomUtil::random16Hexs()).field("pinkey", *made.value);
      walletrequest::callDone(walletrequest::transaction(std::move(request), true), std::move(done));
    });
  }
}

namespace {

// A missing key reads as an empty text, so callers send the field empty and do not leave it out:
// info without "bankname" still puts an empty "bankname" into the fee query.
std::string valueIn(const std::map<std::string, std::string>& info, const char* key) {
  auto it = info.find(key);
  return it == info.end() ? std::string() : it->second;
}

// The pay password enciphered for a user who has one, else the login password typed in its
// place, under the password key.
std::optional<std::pair<std::string, std::string>> payAuthorisation(const std::string& payPassword,
                                                                    const std::string& loginPassword,
                                                                    std::optional<Reply<Json>>& refusal) {
  // The result pairs a field name with its value, so the caller adds it without knowing which
  // password was used: "pinkey" with the PIN block, or "password" with the sealed login password.
  // Each path that returns nothing sets refusal first, which lets callers read it without a test.
  if (User::currentUser().hasPwd()) {
    auto made = WalletOperations::encryptPassWord(payPassword);
    if (!made.value) {
      refusal = Reply<Json>::notSent(made.error);
      return std::nullopt;
    }
    return std::make_pair(std::string("pinkey"), std::move(*made.value));
  }
  // This path uses no terminal key and applies no six-digit rule, as a login password has its own
  // form.
  auto sealed = EncryptTool::getRSAEncryptionKeyFromString(loginPassword);
  if (!sealed) {
    refusal = Reply<Json>::notSent(Strings::localized("Error_Data"));
    return std::nullopt;
  }
  return std::make_pair(std::string("password"), std::move(*sealed));
}

// A commit authorised by the pay password needs the virtual terminal's keys: next runs once they
// are held (a user without a pay password authorises with the login password, and needs none).
template <class T, class Next>
void withPayAuthorisation(const std::string& payPassword, ReplyCallback<T> done, Next next) {
  // payAuthorisation asks hasPwd() again when the commit is built, and that second answer picks
  // the field. If a pay password has appeared meanwhile, encryptPassWord still checks the form and
  // the PIK, and refuses when either is lacking.
  if (!User::currentUser().hasPwd()) {
    next(std::move(done));
    return;
  }
  withPayPassword(payPassword, std::move(done), std::move(next));
}

// The serial of a commit; nothing, with the reply that stops it in refusal, when none is issued.
SeriesCounter::Taken takeSerial(std::optional<Reply<Json>>& refusal) {
  // refusal is written only on failure; after a success it keeps what it held before.
  SeriesCounter::Taken series = SeriesCounter::take();
  if (!series) refusal = noSerialReply<Json>(series.failure);
  return series;
}

}  // namespace

// Does not sign in: for a user with a pay password the virtual terminal's keys must already be
// held, as withPayAuthorisation arranges, or the result is a refusal.
std::optional<MainApiRequest> WalletOperations::transferCommit(const std::map<std::string, std::string>& info,
                                                              std::optional<Reply<Json>>& refusal) {
  auto value = [&](const char* key) { return valueIn(info, key); };
  // The login password stands in the pay password's place for a user without one.
  auto secret = payAuthorisation(value("pinkey"), value("pinkey"), refusal);
  if (!secret) return std::nullopt;
  // The secret comes first, so a password that cannot be enciphered costs no serial.
  const auto series = takeSerial(refusal);
  if (!series) return std::nullopt;
  auto request = MainApiRequest::postForm(
      "commitTransaction", WalletIdentityShapes::withLevel(WalletIdentityShapes::customer({{"rnd", RandomUtil::random16Hexs()}}),
                                                           {{"issms", value("issms")}}));
  request.field("busid", "800004").field("billno", value("billno")).field("pan", value("pan"));
  request.field("tdtm", StringsTool::getTime()).field("notesdesc", value("notesdesc")).field("amount", value("amount"));
  // The secret goes in under the name chosen with it, so the request carries either "pinkey" or
  // "password" and not both.
  request.field("mobileno", value("mobileno")).field(secret->first, secret->second).field("iacctname", value("iacctname"));
  request.field("series", *series).field("chncode", "");
  return walletrequest::transaction(std::move(request), true);
}

void WalletOperations::exchangeAccount(const std::map<std::string, std::string>& info, ReplyCallback<ExchangeEntity> done) {
  // info is copied into the lambda because the caller's map may be gone by the time a sign-in
  // finishes. The text from valueIn is a temporary, which suffices as the form check reads it
  // before this call ends.
  withPayAuthorisation(valueIn(info, "pinkey"), std::move(done), [info](ReplyCallback<ExchangeEntity> done) {
    std::optional<Reply<Json>> refusal;
    auto commit = transferCommit(info, refusal);
    // An absent commit means refusal was set on the way, so it can be dereferenced here.
    if (!commit) return std::move(done)(refusal->failureAs<ExchangeEntity>());
    // The journal and the sender get the same request object, so the record matches what goes out,
    // serial included. The lambda holds commit by reference, so it must run before this frame
    // ends. The reply goes to judged, the callback journaled supplies around done, and must not
    // bypass it.
    CommitJournal::journaled(*commit, std::move(done), [&](ReplyCallback<ExchangeEntity> judged) {
      walletrequest::callModel<ExchangeEntity>(
          *commit, [](const Json& data) { return std::optional<ExchangeEntity>(ExchangeEntity::initWithJson(data)); },
          std::move(judged));
    });
  });
}

// Carries no pay password, so no terminal sign-in comes first; the serial is the one step here
// that can stop the query before it is sent.
void WalletOperations::checkTakeFee(const std::map<std::string, std::string>& info,
                                    ReplyCallback<TakeCashFeeEntity> done) {
  const auto series = SeriesCounter::take();
  if (!series) return walletrequest::noSerial(series.failure, std::move(done));
  auto request = MainApiRequest::postForm("queryRemitTrans",
                                          WalletIdentityShapes::withdrawalFee({{"rnd", RandomUtil::random16Hexs()}}));
  // These names serve both as keys in info and as field names in the request, so renaming one here
  // changes both sides.
  for (const char* key : {"tranType", "amount", "ebkcode", "qscode", "ebkname", "billno", "blname", "bankname"}) {
    request.field(key, valueIn(info, key));
  }
  request.field("series", *series).field("tdtm", StringsTool::getTime());
  walletrequest::callModel<TakeCashFeeEntity>(walletrequest::transaction(std::move(request), true),
                                              walletrequest::objectOf<TakeCashFeeEntity>,
                                              std::move(done));
}

// A plain query with neither serial nor transaction wrapper. It shares the transfer's rule reader,
// so a change to that reader changes the withdrawal's rules as well.
void WalletOperations::queryWithdrawalFeeRules(std::string type, ReplyCallback<std::vector<CheckRule>> done) {
  MainApiRequest::get("getFee/0", Identity::Plain)
      .query("type", type)
      .spinner()
      .call<std::vector<CheckRule>>(TransferOperations::readFeeRules, std::move(done));
}

std::optional<MainApiRequest> WalletOperations::withdrawalCommit(const std::map<std::string, std::string>& info,
                                                                std::optional<Reply<Json>>& refusal) {
  // The two passwords have separate keys here, "pinkey" and "password", whereas transferCommit
  // reads both from "pinkey". A screen that fills info must follow the commit it feeds.
  auto secret = payAuthorisation(valueIn(info, "pinkey"), valueIn(info, "password"), refusal);
  if (!secret) return std::nullopt;
  const auto series = takeSerial(refusal);
  if (!series) return std::nullopt;
  auto request = MainApiRequest::postForm(
      "commitRemitTransaction", WalletIdentityShapes::withLevel(WalletIdentityShapes::user({{"rnd", RandomUtil::random16Hexs()}})));
  // custid comes from the current user and not from info, so a caller cannot set it through the
  // map.
  request.field("busid", "800005").field("custid", User::currentUser().userId()).field("pan", valueIn(info, "pan"));
  request.field(secret->first, secret->second);
  for (const char* key : {"billno", "blname", "ebkcode", "ebkname", "tranType", "amount"}) request.field(key, valueIn(info, key));
  request.field("series", *series).field("tdtm", StringsTool::getTime());
  for (const char* key : {"remark", "mobileno", "issms", "fee", "srcsid", "orderId"}) request.field(key, valueIn(info, key));
  request.field("chncode", "");
  return walletrequest::transaction(std::move(request), true);
}

void WalletOperations::takeCash(const std::map<std::string, std::string>& info, ReplyCallback<TakeCashEntity> done) {
  // For a user with a pay password, "pinkey" must pass the form check before anything else
  // happens. For one without, the lambda runs at once and "password" is sealed inside
  // withdrawalCommit.
  withPayAuthorisation(valueIn(info, "pinkey"), std::move(done), [info](ReplyCallback<TakeCashEntity> done) {
    std::optional<Reply<Json>> refusal;
    auto commit = withdrawalCommit(info, refusal);
    if (!commit) return std::move(done)(refusal->failureAs<TakeCashEntity>());
    // Also hands the journal the withdrawal's query number, computed from the same info as the
    // commit, so a page shown at the next start can name the same number as this run.
    CommitJournal::journaled(
        *commit, std::move(done),
        [&](ReplyCallback<TakeCashEntity> judged) {
          walletrequest::callModel<TakeCashEntity>(
              *commit, [](const Json& data) { return TakeCashEntity::initWithJson(data); }, std::move(judged));
        },
        withdrawalQueryNumber(info));
  });
}

// An empty orderId counts as missing. With orderId "A1" and srcsid "B2" the result is "A1"; with
// orderId empty or absent it is "B2"; with neither it is an empty text.
std::string WalletOperations::withdrawalQueryNumber(const std::map<std::string, std::string>& info) {
  const std::string orderId = valueIn(info, "orderId");
  return orderId.empty() ? valueIn(info, "srcsid") : orderId;
}

namespace {

// The outer optional says whether the reply could be read, the inner one whether it held a card.
// Absent or null data gives a readable reply without a card, an object gives a card, and a bare
// text or number gives nothing, meaning unreadable.
std::optional<std::optional<VerifyIdCard>> readVerifyIdCard(const ServerReply& reply) {
  const Json* data = reply.data();
  // The inner type is spelled out on purpose: a plain nullopt here would empty the outer optional
  // and turn a success without data into an unreadable reply.
  if (!data || data->is_null()) return std::optional<VerifyIdCard>();
  if (!data->is_object()) return std::nullopt;
  return std::optional<VerifyIdCard>(VerifyIdCard::initWithJson(*data));
}

}  // namespace

void WalletOperations::verifyIdCard(std::string imageCode, std::string mobile, std::string token,
                                    ReplyCallback<std::optional<VerifyIdCard>> done) {
  auto request = MainApiRequest::postForm("verifyIdCard/" + loginSegment(), IdentityShape::plainAfterFields());
  request.field("imageCode", imageCode).field("mobile", mobile).field("token", token);
  walletrequest::transaction(std::move(request), true)
      .call<std::optional<VerifyIdCard>>(readVerifyIdCard, std::move(done));
}

// Takes no old password: the caller's random goes out unchanged beside the enciphered new one.
void WalletOperations::resetPayPwd(std::string newPassword, std::string random, ReplyCallback<Json> done) {
  const std::string typed = newPassword;
  // The copy in typed feeds the check, while newPassword itself moves into the lambda and waits
  // there for the sign-in.
  withPayPassword(typed, std::move(done),
                  [newPassword = std::move(newPassword), random = std::move(random)](ReplyCallback<Json> done) {
    auto made = encryptPassWord(newPassword);
    if (!made.value) return refuse(done, made.error);
    const auto series = SeriesCounter::take();
    if (!series) return walletrequest::noSerial(series.failure, std::move(done));
    auto request = MainApiRequest::postForm("resetPayPwd/" + loginSegment(), IdentityShape::plainAfterFields());
    request.field("wallet", "100").field("payPwd", *made.value).field("busid", "110005").field("series", *series);
    request.field("tdtm", StringsTool::getTime()).field("rnd", RandomUtil::random16Hexs()).field("random", random);
    walletrequest::callDone(walletrequest::transaction(std::move(request), true), std::move(done));
  });
}

// Sends directly, with no sign-in, serial or journal step of its own; pinkey and otrack go out
// just as they were passed.
void WalletOperations::chargeAccount(std::string billno, std::string pinkey, std::string amount, std::string otrack,
                                     ReplyCallback<AccountChargeEntity> done) {
  auto request = MainApiRequest::postForm(
      "queryTrans", WalletIdentityShapes::withLevel(WalletIdentityShapes::user({{"rnd", RandomUtil::random16Hexs()}})));
  request.field("busid", "800003").field("billno", billno).field("pinkey", pinkey).field("otrack", otrack);
  request.field("amount", amount).field("chncode", "");
  walletrequest::callModel<AccountChargeEntity>(walletrequest::transaction(std::move(request), true),
                                                [](const Json& data) { return AccountChargeEntity::initWithJson(data); },
                                                std::move(done));
}

// Returns the request unsent and, unlike the other two commits, without walletrequest::transaction
// around it. It holds no pay password, so a missing serial is the one reason for returning
// nothing.
std::optional<MainApiRequest> WalletOperations::rechargeCommit(std::string billno, std::string amountYuan,
                                                              std::optional<Reply<Json>>& refusal) {
  const auto series = takeSerial(refusal);
  if (!series) return std::nullopt;
  auto request = MainApiRequest::postForm("commitTransaction", WalletIdentityShapes::recharge());
  request.busid("800003").field("billno", std::move(billno)).field("amount", std::move(amountYuan));
  request.field("series", *series).field("tdtm", StringsTool::getTime());
  // A kept connection may already be closed at the far end, and a commit lost on it would leave
  // its outcome unclear, so this one asks for no reuse and waits up to 60 seconds.
  request.keepAlive(false).timeout(std::chrono::seconds(60));
  return request;
}

// The calls above pass their readers themselves and do not look them up here, so changing how a
// reply is read may mean changing both places.
void WalletOperations::registerReplyReaders() {
  walletrequest::addModelReader<ModifyPasswordEntity>("wallet.readModifyPassword",
                                                      walletrequest::modelOf<ModifyPasswordEntity>);
  walletrequest::addModelReader<OpenWalletEntity>("wallet.readOpenWallet", walletrequest::modelOf<OpenWalletEntity>);
  walletrequest::addModelReader<ExchangeEntity>("wallet.readExchange", walletrequest::modelOf<ExchangeEntity>);
  walletrequest::addModelReader<TakeCashFeeEntity>("wallet.readTakeCashFee", walletrequest::objectOf<TakeCashFeeEntity>);
  walletrequest::addModelReader<TakeCashEntity>("wallet.readTakeCash", walletrequest::modelOf<TakeCashEntity>);
  walletrequest::addModelReader<AccountChargeEntity>("wallet.readAccountCharge",
                                                     walletrequest::modelOf<AccountChargeEntity>);
  // Added directly and not through addModelReader, because this reader takes the whole reply and
  // must tell absent data from unreadable data.
  ReplyReaders::add<std::optional<VerifyIdCard>>("wallet.readVerifyIdCard", readVerifyIdCard);
}

}  // namespace nvx
