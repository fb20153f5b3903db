// The football pool's bet list ("AthleticsBetViewController"): one row per chosen match, the
// bankers, the pass types the rows can fill, the multiple, the user agreement and "立即投注": the
// host's multi-pay screen takes the wallet payment and hands the signed fields back, the list
// logs in to the lottery again (1505) and sends the order (1524) with the matches, the outcomes,
// the bankers, the pass types and the payment.
//
// Money: one hand-back makes at most one order. An order whose outcome is unknown (an empty
// reply, an error page, a drop after sending, a reply cut before its result) may have been placed
// and paid: the list shows only the time-out page, which points to the bet records, never
// "支付失败", and sends nothing again; a new order needs a new payment. Back from that page,
// "立即投注" of the same bets asks first whether to order them again, as the number games' lists
// do (the list lives until the user leaves it, and with it the memory). The order is journaled
// (LotteryOrderJournal): a run that ends before its reply is judged shows the time-out page once
// at the next start. The payment fields (with the PIN block and the MAC) are never logged, never
// written to a file and are dropped once sent.
//
// The bet count and the total are exact 64-bit integers (AthleticsBets): a count that leaves 64
// bits is refused like one above 20,000 yuan.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/shell/LotteryPayScreen.h"
#include "lottery/core/KGPickerView.h"
#include "lottery/core/LotteryOperations.h"
#include "lottery/core/LotteryPayOrder.h"
#include "lottery/core/LotteryReply.h"
#include "lottery/football/AthleticsBets.h"
#include "net/Reply.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace nvx::lottery {
class LoadingView;
class MStubBase;
class XieYiWebViewController;
}  // namespace nvx::lottery

namespace nvx::lottery::football {

class FootBallModel;

class AthleticsBetViewController : public platform::ui::ViewController,
                                   public platform::ui::TableViewDataSource,
                                   public platform::ui::TableViewDelegate,
                                   public platform::ui::AlertViewDelegate,
                                   public KGPickerViewDelegate,
                                   public LotteryPayDelegate {
 public:
  static constexpr const char* kClassName = "AthleticsBetViewController";
  static constexpr const char* kTitle = "竞彩足球投注列表";
  // The login stub's tag; the order's stub keeps 0.
  static constexpr int kLoginStubTag = 10000;
  static constexpr int kRepeatOrderAlertTag = 401;
  static constexpr double kRowHeight = 62;
  static constexpr const char* kOverCeiling = "投注金额不能超过2万元";
  static constexpr const char* kAgreementNeeded = "请确认是否同意用户服务协议";
  static constexpr const char* kNoPassType = "请选择过关串法";
  static constexpr const char* kLoginExpired = "登录已超时";
  static constexpr const char* kPaymentFailed = "支付失败";
  static constexpr const char* kNetworkError = "连接超时，请检查网络";

  AthleticsBetViewController() = default;
  ~AthleticsBetViewController() override;
  static std::shared_ptr<AthleticsBetViewController> create();
  std::string className() const override { return kClassName; }

  // --- set by the opener, in this order, before the list is pushed ---
  void setStyle(int32_t style) { style_ = style; }
  void setPlayType(int32_t playType) { playType_ = playType; }
  // Every match of every day on sale, chosen or not: a row for each chosen one, in this order.
  void initBetAgainstInfoArray(const std::vector<std::shared_ptr<FootBallModel>>& matches);

  void viewDidLoad() override;

  // --- the list's controls ---
  // A row's banker button (the row's number).
  void danSelect(int row);
  // A pass-type button (its number from 0: (i + 2)串1).
  void chuanSelect(int i);
  void moneyCount();
  // The multiple: the one-wheel sheet "选择倍数" on the current multiple.
  void popPicker();
  // The sheet's row (0 for 1倍).
  void confirmIndex(int row) override;
  void gouxuan();
  void xieyi();
  void back();
  void deleteAll();
  // "立即投注"
  void remindBuy();

  // --- the order ---
  LotteryOrderSummary makeBetDic() const;
  LotteryBetOrder makeData() const;
  void confirmWithDictionary(const std::vector<platform::net::PostField>& dictionary) override;
  void landed();
  void loadData();

  // --- state, for the opener and tests ---
  int32_t style() const { return style_; }
  int32_t playType() const { return playType_; }
  int32_t maxChuanNum() const { return bets_.maxChuanNum(); }
  const AthleticsBets& bets() const { return bets_; }
  int32_t danNum() const { return bets_.danNum(); }
  int32_t bei() const { return bets_.multiple(); }
  // The bets as last counted (nothing when the count leaves 64 bits).
  std::optional<int64_t> betCountNum() const { return bets_.betCount(); }
  int datePickerRow() const { return datePickerRow_; }
  bool agreementTicked() const { return gxBtn_ && gxBtn_->isSelected(); }
  bool orderInFlight() const { return stub_ != nullptr; }
  // The last order's outcome is unknown (its time-out page was shown).
  bool orderInDoubt() const { return inDoubt_.has_value(); }
  const std::shared_ptr<platform::ui::Label>& selectNumLable() const { return selectNumLable_; }
  const std::shared_ptr<platform::ui::Label>& betCountLabel() const { return betCountLabel_; }
  const std::shared_ptr<platform::ui::Label>& field() const { return field_; }
  const std::shared_ptr<platform::ui::TableView>& lotteryBetTableView() const { return lotteryBetTableView_; }
  // The pass types' radio marks and buttons, in order.
  const std::vector<std::shared_ptr<platform::ui::ImageView>>& chuanImageArray() const { return chuanImageArray_; }
  const std::vector<std::shared_ptr<platform::ui::Button>>& chuanButtons() const { return chuanButtons_; }

  // --- table, alerts ---
  int numberOfRows(platform::ui::TableView&, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath) override;
  std::optional<double> heightForRow(platform::ui::TableView&, platform::ui::IndexPath) override { return kRowHeight; }
  void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;

 private:
  void chuanLayout(platform::ui::View& panel);
  void redrawPassTypes();
  void showOverlay();
  void removeOverlay();
  void loginArrived(Reply<LotteryLoginReply> reply);
  void orderArrived(Reply<LotteryBetOrderResult> reply);
  void sessionLost();
  void leave();
  // The multi-pay screen for the order as it stands.
  void startPayment();
  // The list would order the same bets as the order in doubt.
  bool repeatsOrderInDoubt() const;

  int32_t style_ = 11;
  int32_t playType_ = 0;
  AthleticsBets bets_;
  // The payment fields of the last hand-back, until the order that carries them is sent.
  std::optional<std::vector<platform::net::PostField>> dicFromNotecaseView_;

  std::shared_ptr<platform::ui::TableView> lotteryBetTableView_;
  std::shared_ptr<platform::ui::Label> selectNumLable_;
  std::shared_ptr<platform::ui::Label> betCountLabel_;
  std::shared_ptr<platform::ui::Label> field_;
  std::shared_ptr<platform::ui::Button> gxBtn_;
  std::shared_ptr<platform::ui::Button> xyBtn_;
  int datePickerRow_ = 0;
  std::vector<std::shared_ptr<platform::ui::ImageView>> chuanImageArray_;
  std::vector<std::shared_ptr<platform::ui::Label>> chuanLabels_;
  std::vector<std::shared_ptr<platform::ui::Button>> chuanButtons_;
  std::shared_ptr<XieYiWebViewController> xieYi_;
  std::shared_ptr<LoadingView> loadingView_;
  std::shared_ptr<MStubBase> stub_;
  // The order on its way and the last one whose outcome is unknown: game, play and bets, never the
  // payment.
  std::optional<LotteryBetOrder> sending_;
  std::optional<LotteryBetOrder> inDoubt_;
};

}  // namespace nvx::lottery::football
