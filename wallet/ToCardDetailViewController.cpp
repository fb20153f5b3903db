/*
 * Shows a withdrawal for confirmation and sends it once a password is entered. The caller must
 * first fill userDic_, winfo_ and feeEntity_, from which detailRows builds the list and nextStep
 * the request. A reply that is not ok goes to commitFailed with the query number; a good one fills
 * a TransferResultViewController that showPaid presents.
 */
#include "wallet/ToCardDetailViewController.h"

#include "platform/foundation/Strings.h"
#include "platform/ui/NavigationController.h"
#include "wallet/TransferAmounts.h"
#include "wallet/TransferResultViewController.h"
#include "wallet/WalletOperations.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::Strings;

std::shared_ptr<ToCardDetailViewController> ToCardDetailViewController::create() {
  return std::make_shared<ToCardDetailViewController>();
}

std::vector<std::pair<std::string, std::string>> ToCardDetailViewController::detailRows() const {
  std::vector<std::pair<std::string, std::string>> rows = {
      {Strings::localized("收款人姓名:"), userDic_.card.accountName},
      {Strings::localized("收款人银行:"), userDic_.card.bankName},
      {Strings::localized("收款人借记卡:"), userDic_.card.cardNo},
      {Strings::localized("提现金额:"), userDic_.amount},
      {Strings::localized("到账时间:"), userDic_.tranTypeName},
      {Strings::localized("手续费:"), feeEntity_.fee}};
  if (!userDic_.tip.empty()) rows.emplace_back(Strings::localized("备注:"), userDic_.tip);
  if (!userDic_.mobileno.empty()) rows.emplace_back(Strings::localized("短信通知号码:"), userDic_.mobileno);
  return rows;
}

std::string ToCardDetailViewController::confirmTitle() const { return Strings::localized(kConfirm); }

void ToCardDetailViewController::nextStep() {
  closeKeyboard();
  // Only an empty password is stopped here. hasPayPassword() picks the wording of the prompt and
  // changes nothing in the request.
  if (passwordTF()->text().empty()) {
    showPrompt(Strings::localized(hasPayPassword() ? kEnterPayPassword : kEnterLoginPassword));
    return;
  }
  // The typed text is parsed to whole fen; text that does not parse, zero and negative amounts all
  // end here.
  const auto fen = transferamounts::typedFen(userDic_.amount);
  if (!fen || *fen <= 0) {
    showPrompt(Strings::localized("Error_Data"));
    return;
  }
  // Comes after the checks, so that refused input never starts a sending state. A false result
  // ends the call before any request is built.
  if (!beginSending()) return;
  // The request and commitFailed share this text made from the parsed fen, so both name the same
  // amount however it was typed.
  const std::string amountYuan = transferamounts::yuan(*fen);
  const auto& card = userDic_.card;
  // The fee, srcsid and orderId come from one fee quote, so feeEntity_ must belong to this
  // withdrawal. Without winfo_ the pan is sent empty, and issms is "1" only when a mobile number
  // was given.
  std::map<std::string, std::string> info = {{"pan", winfo_ ? winfo_->pan : std::string()},
                                             {"billno", card.cardNo},
                                             {"blname", card.accountName},
                                             {"ebkname", card.bankName},
                                             {"ebkcode", card.bankCode},
                                             {"pinkey", passwordTF()->text()},
                                             {"password", passwordTF()->text()},
                                             {"tranType", userDic_.tranType},
                                             {"amount", amountYuan},
                                             {"fee", feeEntity_.fee},
                                             {"srcsid", feeEntity_.sid},
                                             {"remark", userDic_.tip},
                                             {"orderId", feeEntity_.orderId},
                                             {"mobileno", userDic_.mobileno},
                                             {"issms", userDic_.mobileno.empty() ? "0" : "1"}};
  // Worked out from the same map before sending, so a failure can be followed up without any data
  // from the reply.
  const std::string queryNumber = WalletOperations::withdrawalQueryNumber(info);
  // The reply holds the screen: when the screen has left the stack (another app's call took it
  // to the root), its page still shows, over wherever the user is.
  WalletOperations::takeCash(info, [self = platform::sharedSelf(this), amountYuan, queryNumber](Reply<TakeCashEntity> reply) {
    if (!reply.isOk()) return self->commitFailed(reply, queryNumber, amountYuan);
    const auto& card = self->userDic_.card;
    auto result = TransferResultViewController::create();
    // The entity is moved out of the reply, which must not be read for its data afterwards.
    result->setTakeCash(std::move(reply).data());
    // The result page gets the amount as typed, the same text that detailRows showed, not
    // amountYuan.
    result->setResultDic({{"blname", card.accountName},
                          {"bankName", card.bankName},
                          {"fee", self->feeEntity_.fee},
                          {"cardNo", card.cardNo},
                          {"amount", self->userDic_.amount},
                          {"tip", self->userDic_.tip},
                          {"tranTypeName", self->userDic_.tranTypeName}});
    self->showPaid(result);
  });
}

}  // namespace nvx
