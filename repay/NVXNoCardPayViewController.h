// The pay screen of a credit-card repayment for a card with a signed no-card agreement. Under the
// summary it offers two ways as sections, at most one open: "无卡还款" pays from a debit card
// signed for this credit card (no swipe, no PIN; the card chosen among the signed ones, another
// added or the signed ones managed at the limit), "刷卡还款" swipes any debit card and takes its
// six-digit PIN. The done button checks the open section, asks the fee (the repayment form's
// M50001 with the swipe, or 18L for the signed card), lets the user accept a fee that is not zero
// and commits once (the form's M90000, or 18M with the fee reply's serial).
//
// Money rules as on every pay screen: a commit whose outcome is open (time-out, 504, a lost
// connection after sending, a reply that cannot be judged, "1030") shows only the time-out page,
// is never shown as failed and never sent again by itself; a fee reply arriving after the screen
// decided to leave is dropped; a no-card payment without a chosen card or without the fee reply's
// serial sends nothing.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/NVXViewController.h"
#include "core/text/SeriesCounter.h"
#include "pay/CardPayScreen.h"
#include "pay/PayOperations.h"
#include "pay/PayTableHeaderView.h"
#include "pay/PaymentOrder.h"
#include "pay/WalletScreens.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "repay/CCRepayDateEntity.h"
#include "repay/NoCardManager.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

class NVXNoCardPayViewController : public CardPayScreen<NVXViewController>,
                                   public PayTableHeaderViewExpandDelegate,
                                   public NoCardManagerDelegate,
                                   public ActivationWalletDelegate,
                                   public platform::ui::TableViewDataSource,
                                   public platform::ui::TableViewDelegate,
                                   public reader::AudioSwiperListener {
 public:
  static constexpr const char* kClassName = "NVXNoCardPayViewController";
  static constexpr int kWalletAlertTag = 204;
  // The section headers, for whoever drives the screen by tag.
  static constexpr int kNoCardHeaderTag = 301;
  static constexpr int kSwipeHeaderTag = 302;
  static constexpr const char* kInsertReader = "请插入刷卡器";
  static constexpr const char* kSwipeFirst = swipe::kSwipeFirst;
  static constexpr const char* kWrongPin = "请输入正确的密码";
  static constexpr const char* kWalletInactive = "您的钱包未激活,请激活您的钱包";
  static constexpr const char* kActivateWallet = "激活钱包";
  static constexpr const char* kOtherDebitCard = "用另一张储蓄卡还款";
  static constexpr const char* kLimitFormat =
      "您最多可以使用%d张储蓄卡进行无卡还款，现在您的储蓄卡已达到上限，您可以更改现有的储蓄卡";
  static constexpr const char* kChooseDebitCard = "请选择还款储蓄卡";
  static constexpr const char* kCardLimit = swipe::kCardLimitTitle;
  static constexpr const char* kApplyNow = "立即申请";
  static constexpr const char* kActivationScreen = "ActivationWalletViewController";

  // Its pages show the credit card's number, empty until the card is given.
  NVXNoCardPayViewController() : CardPayScreen(150) { creditCardNumber_ = std::string(); }
  static std::shared_ptr<NVXNoCardPayViewController> create();
  std::string className() const override { return kClassName; }

  // --- configuration, before the screen shows ---
  // The credit card repaid: its number is on the receipt and the failure page.
  void setCreditCardInfo(CCRepayCreditCardEntity info) {
    creditCardInfo_ = std::move(info);
    creditCardNumber_ = creditCardInfo_.cardcode;
  }
  const CCRepayCreditCardEntity& creditCardInfo() const { return creditCardInfo_; }

  // --- life cycle ---
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // --- sections ---
  void onExpandStatusChanged(PayTableHeaderView& header) override;
  // The swipe section opened: the reader gate, then the reader starts when it is idle.
  void theNextStep() override;
  bool isNoCardPayExpand() const { return isNoCardPayExpand_; }
  bool isSwipeExpand() const { return isSwipeExpand_; }

  // --- the signed debit cards ---
  void onOpenBindDebitCard() override;
  void onQueryBindCardInfosCompleted() override;
  // "更换": the other signed cards, or another debit card.
  void onChoosenDebitCard();
  const std::shared_ptr<NoCardManager>& cardManager() const { return cardManager_; }

  // --- paying ---
  void doneButtonPressed();
  void beginTransaction();
  void submit();
  const std::shared_ptr<platform::ui::Button>& doneButton() const { return doneButton_; }
  const std::string& queryFeeSid() const { return queryFeeSid_; }

  // --- reader events ---
  void onDevicePlugged() override;
  void onDeviceUnplugged() override;

  void alertViewDidDismissWithButtonIndex(platform::ui::AlertView& alert, int index) override;
  // The wallet's activation is done: back to this screen, to pay.
  void popToView(const std::string& tag) override;

  // --- table ---
  std::optional<int> numberOfSections(platform::ui::TableView& table) override;
  int numberOfRows(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& table, int section) override;

 private:
  std::shared_ptr<NVXNoCardPayViewController> self() {
    return platform::sharedSelf(this);
  }
  void hideProgress() override { stopSwipeAndClearup(); }
  void stopSwipeAndClearup();
  void clearInfo();
  void validDeviceToStartCSwiper();
  void showPopAlert(const char* key);
  // A request that got no serial, told as its reason says (net/NoSerialReply.h).
  void refuseWithoutSerial(SeriesCounter::Failure failure);
  // The card fields of the swipe with a freshly enciphered PIN block; nothing without a PIN key.
  std::optional<CardFields> cardFields() const;
  std::string amountYuan() const;
  void submit(bool noCard);
  void updateDoneButton();
  // The commit path's hooks (pay/CardPayScreen.h): card is false for the no-card way.
  void feeServed(const std::string& sid, bool card) override;
  void commitAfterFee(bool card) override { submit(!card); }
  void cardLimitRefused() override;

  CCRepayCreditCardEntity creditCardInfo_;
  std::shared_ptr<NoCardManager> cardManager_;
  bool isNoCardPayExpand_ = false;
  bool isSwipeExpand_ = false;
  bool isReUpdateCardInfos_ = false;
  std::string queryFeeSid_;
  std::shared_ptr<PayTableHeaderView> noCardPayHeader_;
  std::shared_ptr<PayTableHeaderView> swipePayHeader_;
  std::shared_ptr<platform::ui::View> infoView_;
  std::shared_ptr<platform::ui::Button> doneButton_;
};

}  // namespace nvx
