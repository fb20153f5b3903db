#include "wallet/ToWalletDetailViewController.h"

#include "platform/foundation/Strings.h"
#include "platform/ui/NavigationController.h"
#include "wallet/TransferAmounts.h"
#include "wallet/WalletOperations.h"
#include "wallet/WalletSucceedViewController.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::Strings;

std::shared_ptr<ToWalletDetailViewController> ToWalletDetailViewController::create() {
  return std::make_shared<ToWalletDetailViewController>();
}

std::string ToWalletDetailViewController::value(const char* key) const {
  // Only texts are taken from the record: a receiver field of another kind reads as empty.
  return platform::json::textOnly(userDic_, key).value_or("");
}

std::vector<std::pair<std::string, std::string>> ToWalletDetailViewController::detailRows() const {
  std::vector<std::pair<std::string, std::string>> rows = {{Strings::localized("收款人:"), value("mobileno")},
                                                           {Strings::localized("收款人姓名:"), value("realname")},
                                                           {Strings::localized("转账金额:"), value("amount")}};
  if (!value("tip").empty()) rows.emplace_back(Strings::localized("备注"), value("tip"));
  if (value("issms") == "1") rows.emplace_back(Strings::localized("短信通知号码:"), value("mobileno"));
  return rows;
}

std::string ToWalletDetailViewController::confirmTitle() const { return Strings::localized(kConfirm); }

void ToWalletDetailViewController::nextStep() {
  closeKeyboard();
  if (passwordTF()->text().empty()) {
    showPrompt(Strings::localized(kEnterPassword));
    return;
  }
  // The amount goes out exactly as the fen it names; the form has checked it.
  const auto fen = transferamounts::typedFen(value("amount"));
  if (!fen || *fen <= 0) {
    showPrompt(Strings::localized("Error_Data"));
    return;
  }
  if (!beginSending()) return;
  const std::string amountYuan = transferamounts::yuan(*fen);
  std::map<std::string, std::string> info = {{"billno", value("pan")},
                                             {"amount", amountYuan},
                                             {"pan", winfo_ ? winfo_->pan : std::string()},
                                             {"notesdesc", value("tip")},
                                             {"mobileno", value("mobileno")},
                                             {"pinkey", passwordTF()->text()},
                                             {"issms", value("issms")},
                                             {"iacctname", value("realname")}};
  // The reply holds the screen: when the screen has left the stack (another app's call took it
  // to the root), its page still shows, over wherever the user is.
  WalletOperations::exchangeAccount(info, [self = platform::sharedSelf(this), amountYuan](Reply<ExchangeEntity> reply) {
    if (!reply.isOk()) return self->commitFailed(reply, std::nullopt, amountYuan);
    auto result = WalletSucceedViewController::create();
    result->setExEntity(std::move(reply).data());
    result->setResultDic(self->userDic_);
    self->showPaid(result);
  });
}

}  // namespace nvx
