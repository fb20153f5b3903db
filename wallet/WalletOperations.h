// The wallet's transactions that carry the pay password, and the wallet's own paths: activation,
// the pay-password change and switch, the loss report and its cancellation, the transfer to
// another wallet, and the recharge's card commit.
//
// A pay password leaves the client only as the PIN block under the wallet's virtual terminal's
// PIK, RSA-enciphered. When the session holds no such PIK yet, the virtual terminal is signed in
// first, without holding up the main thread; when that fails, the caller gets its error as
// NotSent and nothing goes out.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/MainApiRequest.h"
#include "net/Reply.h"
#include "platform/foundation/Json.h"
#include "transfer/CheckRule.h"
#include "wallet/core/WalletModels.h"

namespace nvx {

class WalletOperations {
 public:
  // Adds the readers of these replies to ReplyReaders (the reply fuzzer reads through them).
  static void registerReplyReaders();

  WalletOperations() = delete;

  // The pay-password field of a six-digit password, or the text to show when it cannot be made
  // (not six digits; the session holds no key of the virtual terminal: sign it in first).
  struct PasswordField {
    std::optional<std::string> value;
    std::string error;
  };
  static PasswordField encryptPassWord(std::string_view payPassword);
  // Signs the virtual terminal in unless the session holds its keys: at once Ok when it does;
  // otherwise its requests go out behind the window's spinner while the main loop runs on, and
  // done gets Ok, or NotSent with the text to show.
  static void signVirtualTerminalIn(ReplyCallback<Done> done);

  // "activeEWallet/<login>": payPwd (only for a typed password), idCardId, realName, email, wallet,
  // series, tdtm, rnd, termid, busid "110005", uid, vercode. "0000" is success, with or without
  // data: nothing of the answer is read.
  static void activeEWallet(std::string payPwd, ReplyCallback<Done> done);
  // 110005: busid, pinkey (only with an old password), newpinkey, instcode, series, tdtm, the
  // customer fields.
  static void resetWalletPassword(std::string newPassword, std::optional<std::string> oldPassword,
                                  ReplyCallback<ModifyPasswordEntity> done);
  // 110002 / 110003: busid, pinkey (the pay password, enciphered), the user fields.
  static void lossWalltePinkey(std::string payPassword, ReplyCallback<OpenWalletEntity> done);
  static void removeLossWallte(std::string payPassword, ReplyCallback<OpenWalletEntity> done);
  // "payPwdSwitch/<login>": asking on needs nothing more than isAsk "1"; asking off carries the
  // pay password. "0000" alone is success.
  static void pwdSwitchHasPwd(bool ask, std::string payPassword, ReplyCallback<platform::Json> done);
  // 800004 on "commitTransaction": the pay password as "pinkey" for a user who has one, else the
  // login password typed in its place, RSA-enciphered, as "password". info holds billno, pan,
  // notesdesc, amount (yuan), mobileno, pinkey (the typed password), iacctname, issms.
  // Its commit is journaled (pay/CommitJournal.h): a run that dies before the reply is judged shows
  // the time-out page at the next start; so is the withdrawal's. A record that cannot be written,
  // the serial's first (a full disk), sends nothing: done has a notStarted reply, whose text the
  // screen shows as every payment does.
  static void exchangeAccount(const std::map<std::string, std::string>& info, ReplyCallback<ExchangeEntity> done);
  // The commits exchangeAccount and takeCash send, built now (main thread); nothing, with the
  // reply that stops it in refusal (nothing sent), when the password cannot be enciphered or no
  // serial can be issued.
  static std::optional<MainApiRequest> transferCommit(const std::map<std::string, std::string>& info,
                                                      std::optional<Reply<platform::Json>>& refusal);
  static std::optional<MainApiRequest> withdrawalCommit(const std::map<std::string, std::string>& info,
                                                        std::optional<Reply<platform::Json>>& refusal);

  // 300007 on "queryRemitTrans": busid, custlev, tranType, amount (yuan), ebkcode, qscode, ebkname,
  // billno, blname, bankname (from info), series, tdtm, the customer fields.
  static void checkTakeFee(const std::map<std::string, std::string>& info, ReplyCallback<TakeCashFeeEntity> done);
  // The withdrawal's fee rules ("getFee/0" of the type, e.g. "300007_1"); a rule whose money
  // cannot be read spoils the list.
  static void queryWithdrawalFeeRules(std::string type, ReplyCallback<std::vector<CheckRule>> done);
  // 800005 on "commitRemitTransaction": the pay password as "pinkey" for a user who has one, else
  // info's "password" (the login password) RSA-enciphered; the user fields.
  static void takeCash(const std::map<std::string, std::string>& info, ReplyCallback<TakeCashEntity> done);
  // The query number every page of a withdrawal names (in the run and at the next start): the fee
  // reply's orderId, else its sid (info's "orderId" and "srcsid").
  static std::string withdrawalQueryNumber(const std::map<std::string, std::string>& info);
  // "verifyIdCard/<login>": imageCode, mobile, token, uid, vercode. "0000" alone is success.
  static void verifyIdCard(std::string imageCode, std::string mobile, std::string token,
                           ReplyCallback<std::optional<VerifyIdCard>> done);
  // "resetPayPwd/<login>": wallet, payPwd, busid "110005", series, tdtm, rnd, random, uid, vercode.
  static void resetPayPwd(std::string newPassword, std::string random, ReplyCallback<platform::Json> done);
  // 800003 sent directly (no screen sends it): billno, pinkey and otrack as given, amount (yuan),
  // chncode, the user fields.
  static void chargeAccount(std::string billno, std::string pinkey, std::string amount, std::string otrack,
                            ReplyCallback<AccountChargeEntity> done);

  // The recharge's card commit (800003), prepared for the pay screen: busid, uid, vercode, termid
  // (the reader), userToken, mobile, custid, billno (the wallet account), amount (yuan), series,
  // tdtm. Nothing when no serial can be issued, with the reply that says why in refusal.
  static std::optional<MainApiRequest> rechargeCommit(std::string billno, std::string amountYuan,
                                                      std::optional<Reply<platform::Json>>& refusal);
};

}  // namespace nvx
