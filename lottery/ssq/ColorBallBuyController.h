// The double-colour ball's bet list ("ColorBallBuyController"), the first of the two-zone games'
// bet-list family (another game states its BetListTraits and derives): the bets of its picking screen,
// newest on top, with random bets, changing and deleting a bet, clearing the list, the multiple,
// the chase periods and stop-after-win, the user agreement, and the order that "确认购买" starts:
// the host's multi-pay screen takes the wallet payment and hands the signed fields back, the
// list logs in to the lottery again (1505) and sends the order (1524) with them.
//
// Money: one hand-back makes at most one order. An order whose outcome is unknown (no reply, an
// error page, a drop after sending, a reply cut before its result) may have been placed and paid:
// the list shows only the time-out page, which points to the bet records, never "订单失败", and
// sends nothing again; a new order needs a new payment. The payment fields (with the PIN block
// and the MAC) are never logged and are dropped once sent.
//
// Amounts are whole yuan in 64 bits: a large count times a large multiple and chase is refused by
// the 20,000-yuan ceiling, never wrapped under it.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/shell/LotteryPayScreen.h"
#include "lottery/core/LotteryOperations.h"
#include "lottery/core/LotteryPayOrder.h"
#include "lottery/core/LotteryReply.h"
#include "lottery/ssq/BetListPicking.h"
#include "lottery/ssq/ColorBallBets.h"
#include "net/Reply.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace nvx::lottery {
class LoadingView;
class MStubBase;
}  // namespace nvx::lottery

namespace nvx::lottery {
class ColorBallBuyTableCell;
class XieYiWebViewController;
}  // namespace nvx::lottery

namespace nvx::lottery::ssq {

class ColorBallBuyController : public platform::ui::ViewController,
                               public platform::ui::TableViewDataSource,
                               public platform::ui::TableViewDelegate,
                               public platform::ui::PickerViewDataSource,
                               public platform::ui::PickerViewDelegate,
                               public platform::ui::AlertViewDelegate,
                               public LotteryPayDelegate {
 public:
  static constexpr const char* kClassName = "ColorBallBuyController";
  static constexpr int kBackAlertTag = 101;
  static constexpr int kClearAlertTag = 301;
  static constexpr int kConfirmAlertTag = 12;
  // The login stub's tag; the order's stub keeps 0.
  static constexpr int kLoginStubTag = 10000;
  static constexpr const char* kOverCeiling = "投注金额不能超过2万元";
  static constexpr const char* kAgreementNeeded = "请确认是否同意用户服务协议";
  static constexpr const char* kLoginExpired = "登录已超时";
  static constexpr const char* kOrderFailed = "订单失败";
  static constexpr const char* kNoBetsToBuy = "您还没有投注";
  static constexpr const char* kNoPeriod = "获取当前期次失败，请刷新后重试";
  static constexpr const char* kOrderRefused = "请求被拒绝";
  // Chasing more periods than this costs more than the ceiling with any bet: no such rows.
  static constexpr int32_t kMaxChaseRows = 10000;

  ColorBallBuyController() = default;
  explicit ColorBallBuyController(BetListTraits traits) : traits_(traits) {}
  ~ColorBallBuyController() override;
  static std::shared_ptr<ColorBallBuyController> create();
  std::string className() const override { return kClassName; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // --- set and read by the picking screen ---
  void set_colorBallController(std::weak_ptr<BetListPicking> picking) { picking_ = std::move(picking); }
  bool popBool() const { return popBool_; }
  bool popBool_P() const { return popBool_P_; }
  const std::string& choiceBall_Str() const { return choiceBall_Str_; }
  const std::string& choiceBall_StrBlue() const { return choiceBall_StrBlue_; }
  // The index of the bet being changed, in each of the four lists (the same in all).
  int32_t red_int() const { return changing_; }
  int32_t blue_int() const { return changing_; }
  int32_t zhuShu_int() const { return changing_; }
  int32_t betType_int() const { return changing_; }

  // --- the list's controls ---
  void popT();
  void popTo();
  void randomChoiceOne();
  void deleteAll();
  // "确认购买"
  void addRedBlue();
  void popPicker();
  void OK();
  void cancel();
  void chooseBox();
  void gouxuan();
  // "《用户服务协议》": the agreement page over the game screens.
  void xieyi();
  // A bet row's "删除" (the row index r; the bet is n - 1 - r).
  void deleteCell(int row);
  void suanZhuShu();

  // --- the order ---
  LotteryOrderSummary makeBetDic() const;
  LotteryBetOrder buyData() const;
  void confirmWithDictionary(const std::vector<platform::net::PostField>& dictionary) override;
  void landed();
  void buy();

  // --- state, for the picking screen and tests ---
  int64_t t() const { return t_; }
  // The price of a bet in yuan: 3 with the picking screen's additional bet, else 2; read when the
  // list is built and each time it comes on screen.
  int64_t oneBetMoney() const { return oneBetMoney_; }
  // t x multiple x (chase + 1) x the price of a bet, or nothing when beyond 64 bits.
  std::optional<int64_t> totalYuan() const;
  const std::string& bei_Str() const { return bei_Str_; }
  const std::string& qi_Str() const { return qi_Str_; }
  int zhuiHaoInt() const { return zhuiHaoInt_; }
  bool agreementTicked() const { return gxBtn_ && gxBtn_->isSelected(); }
  bool orderInFlight() const { return stub_ != nullptr; }
  const std::shared_ptr<platform::ui::Label>& moneyLabel() const { return moneyLabel_; }
  const std::shared_ptr<platform::ui::Label>& moneyLabel2() const { return moneyLabel2_; }
  const std::shared_ptr<platform::ui::Label>& field() const { return field_; }
  const std::shared_ptr<platform::ui::Label>& fieldZhui() const { return fieldZhui_; }
  const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<platform::ui::PickerView>& picker() const { return picker_; }
  const std::shared_ptr<platform::ui::View>& pickerView() const { return pickerView_; }

  // --- table, picker, alerts ---
  int numberOfRows(platform::ui::TableView&, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath) override;
  std::optional<double> heightForRow(platform::ui::TableView&, platform::ui::IndexPath) override { return 54; }
  void didSelectRow(platform::ui::TableView&, platform::ui::IndexPath) override;
  int numberOfComponents(platform::ui::PickerView&) override { return 2; }
  int numberOfRows(platform::ui::PickerView&, int component) override;
  std::optional<std::string> titleForRow(platform::ui::PickerView&, int row, int component) override;
  void didSelectRow(platform::ui::PickerView&, int row, int component) override;
  void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;

 protected:
  // The game's row (its class and reuse identifier) and the agreement page's owner.
  virtual std::shared_ptr<ColorBallBuyTableCell> dequeueBetRow(platform::ui::TableView& table);
  virtual void ownAgreementPage(XieYiWebViewController& page);

 private:
  std::shared_ptr<BetListPicking> picking() const { return picking_.lock(); }
  void readOneBetMoney();
  std::shared_ptr<ColorBallBets> bets() const;
  int32_t chaseRows() const;
  void refreshTotals();
  void handBackToPicking();
  void slidePicker(bool up);
  void showOverlay();
  void removeOverlay();
  void loginArrived(Reply<LotteryLoginReply> reply);
  void orderArrived(Reply<LotteryBetOrderResult> reply);
  void orderPlaced();
  void showOrderUnknown();

  BetListTraits traits_;
  std::weak_ptr<BetListPicking> picking_;
  int64_t t_ = 0;
  int64_t oneBetMoney_ = kBetYuan;
  std::string bei_Str_ = "1";
  std::string qi_Str_ = "0";
  int zhuiHaoInt_ = 0;
  int rowBei_ = 0;
  int rowQi_ = 0;
  bool nnnpp_ = true;
  bool popBool_ = false;
  bool popBool_P_ = false;
  std::string choiceBall_Str_;
  std::string choiceBall_StrBlue_;
  int32_t changing_ = 0;
  // The payment fields of the last hand-back, until the order that carries them is sent.
  std::optional<std::vector<platform::net::PostField>> dicFromNotecaseView_;
  std::optional<std::string> uid_;

  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<platform::ui::Label> moneyLabel_;
  std::shared_ptr<platform::ui::Label> moneyLabel2_;
  std::shared_ptr<platform::ui::Label> field_;
  std::shared_ptr<platform::ui::Label> fieldZhui_;
  std::shared_ptr<platform::ui::Button> button_;
  std::shared_ptr<platform::ui::Button> gxBtn_;
  // The last agreement page opened.
  std::shared_ptr<XieYiWebViewController> xieYi_;
  std::shared_ptr<platform::ui::View> pickerView_;
  std::shared_ptr<platform::ui::PickerView> picker_;
  std::shared_ptr<LoadingView> loadingView_;
  std::shared_ptr<MStubBase> stub_;
};

}  // namespace nvx::lottery::ssq
