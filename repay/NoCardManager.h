// The debit cards signed for repaying one credit card without a card, as the no-card pay screen
// needs them: a query cycle asks the signed pairs of the card (query type 3) and then the signing
// limit (XYBDCX0); the first pair becomes the chosen debit card. The manager builds the two views
// of the pay screen's no-card part: the chosen card with its "更换" button, or a status line (a
// network failure with "刷新", or " + 添加还款储蓄卡" when there is no card). Its delegate (not
// owned) hears when a cycle ends, successfully or not, and when the user asks to add a card.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/CMExecutor.h"
#include "platform/ui/View.h"
#include "repay/InquiryEntity.h"

namespace nvx {

class NoCardManagerDelegate {
 public:
  virtual ~NoCardManagerDelegate() = default;
  virtual void onOpenBindDebitCard() {}
  virtual void onQueryBindCardInfosCompleted() {}
  // Declared for the pay screen; a failed cycle ends in onQueryBindCardInfosCompleted as well.
  virtual void onQueryBindCardInfosFailed() {}
};

class NoCardManager : public std::enable_shared_from_this<NoCardManager> {
 public:
  static constexpr const char* kNetError = "   网络通讯异常，请         ！";
  static constexpr const char* kRefresh = "刷新";
  static constexpr const char* kAddCard = " + 添加还款储蓄卡";
  static constexpr const char* kChange = "更换";

  static std::shared_ptr<NoCardManager> create();

  void setDelegate(std::weak_ptr<NoCardManagerDelegate> d) { delegate_ = std::move(d); }
  // A new cycle for the credit card.
  void queryBindCardInfosWithCCAccount(const std::string& ccAccount);
  // One page of the signed pairs from the row.
  void queryBindCardInfosWithRownum(const std::string& rownum);
  // Whether the pay screen shows the status line instead of the chosen card.
  bool isShowStatusView() const { return isNetErr_ || !hasCard_; }
  // Built anew at each call; nothing when there are cards and no error.
  std::shared_ptr<platform::ui::View> statusView();
  // The chosen card; the change button performs the executor.
  std::shared_ptr<platform::ui::View> bindCardChooseView(const std::shared_ptr<CMExecutor>& change);
  // The refresh button: a new cycle for the same card.
  void refreshNetStatus();
  // The add button: tells the delegate.
  void openBindDebitCard();
  void onQueryBindCardInfosCompleted();

  const std::string& ccAcount() const { return ccAcount_; }
  const std::vector<InquiryItemEntity>& bindCards() const { return bindCards_; }
  const std::optional<InquiryItemEntity>& dcInfo() const { return dcInfo_; }
  void setDcInfo(std::optional<InquiryItemEntity> item) { dcInfo_ = std::move(item); }
  const std::string& custname() const { return custname_; }
  int maxBindNum() const { return maxBindNum_; }
  bool hasCard() const { return hasCard_; }
  bool isNetErr() const { return isNetErr_; }

 private:
  std::string ccAcount_;
  std::vector<InquiryItemEntity> bindCards_;
  std::optional<InquiryItemEntity> dcInfo_;
  std::string custname_;
  int maxBindNum_ = 0;
  bool hasCard_ = false;
  bool isNetErr_ = false;
  std::weak_ptr<NoCardManagerDelegate> delegate_;
};

}  // namespace nvx
