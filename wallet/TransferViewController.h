// The wallet's one screen for money leaving it: the withdrawal pane (to one of the user's saved
// debit cards, "提现") or the wallet-transfer pane (to another user's wallet, "转账到钱包"), one of
// them visible. Shows the balance that may leave the wallet, loads the single-transaction limit
// of the kind shown and the withdrawal fee rules, and does what only a screen can for the panes:
// the contact picker and the fee-scale page.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/NVXViewController.h"
#include "platform/ui/Label.h"
#include "transfer/CheckRule.h"
#include "wallet/TransferToCardView.h"
#include "wallet/TransferToWalletView.h"
#include "wallet/core/WalletModels.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

class TransferViewController : public NVXViewController,
                               public TransferToWalletViewDelegate,
                               public TransferToCardViewDelegate {
 public:
  static constexpr const char* kClassName = "TransferViewController";
  static constexpr const char* kWalletTitle = "转账到钱包";
  static constexpr const char* kCardTitle = "提现";
  static constexpr const char* kFeeScaleTitle = "收费规则";
  static constexpr const char* kFeeScalePath = "/nvxmbl/html/the_charging_standard.html";
  static constexpr const char* kFeeRulesType = "300007_1";

  static std::shared_ptr<TransferViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;

  const std::optional<WalletInfo>& walletinfo() const { return walletinfo_; }
  void setWalletinfo(std::optional<WalletInfo> info) { walletinfo_ = std::move(info); }
  bool isTrans() const { return isTrans_; }
  void setIsTrans(bool trans) { isTrans_ = trans; }

  // Shows the wallet-transfer pane.
  void toWallet();
  // Shows the withdrawal pane, its limit loaded first when it has none.
  void toCard();
  void getWalletAmount();
  // The withdrawal fee rules.
  void httpRequest();
  void getPhoneNumberSuccess(const std::string& phoneNumber) override;

  // --- the panes' requests ---
  void changeToCard() override { toCard(); }
  void getPhoneNumToWallte() override { getPhoneNumberFromAddressBook(); }
  void changeToWallet() override { toWallet(); }
  void getPhoneNumToCard() override { getPhoneNumberFromAddressBook(); }
  void FeeRequest() override { httpRequest(); }
  void toCheckRules() override;

  const std::shared_ptr<TransferToCardView>& toCardView() const { return toCardView_; }
  const std::shared_ptr<TransferToWalletView>& toWalletView() const { return toWalletView_; }
  const std::shared_ptr<platform::ui::Label>& monenylb() const { return monenylb_; }
  const std::vector<CheckRule>& rules() const { return rules_; }
  // The two lines of the balance strip.
  std::string stripTitle() const;
  std::string stripNote() const;

 private:
  // Requests the limit parameter of the kind; shows the withdrawal pane after its own.
  void loadLimit(bool withdrawal);
  void buildStrip();
  std::shared_ptr<TransferViewController> me() { return platform::sharedSelf(this); }

  std::optional<WalletInfo> walletinfo_;
  bool isTrans_ = false;
  bool loadingCardLimit_ = false;
  std::shared_ptr<TransferToCardView> toCardView_;
  std::shared_ptr<TransferToWalletView> toWalletView_;
  std::shared_ptr<platform::ui::Label> monenylb_;
  std::vector<CheckRule> rules_;
};

}  // namespace nvx
