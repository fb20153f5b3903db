// What every game's bet list is ("ColorBallBuyController", "DaLeTouBuyController",
// "ThreeDBuyController"): the rows of its picking screen, newest on top, with a two-step delete,
// a row sent back to the picking screen to be changed, a normal or a random row added, the list
// cleared, the multiple, the chase periods and stop-after-win, the user agreement, and the order
// that "确认购买" starts: the host's multi-pay screen takes the wallet payment and hands the
// signed fields back, the list logs in to the lottery again (1505) and sends the order (1524)
// with them; an accepted order closes the game and opens the purchase page. A game's list says
// what its rows are and how they are shown, added and ordered (the protected hooks below).
//
// Money: one hand-back makes at most one order. An order whose outcome is unknown (an error page,
// a drop after sending, a reply cut before its result) may have been placed and paid: the list
// shows only the time-out page, which points to the bet records, never "订单失败", and sends
// nothing again; a new order needs a new payment. Back from that page the list says that its
// order is in doubt, and "确认购买" of the same bets asks first whether to order them again. The
// order is journaled (LotteryOrderJournal): a run that ends before its reply is judged shows the
// time-out page once at the next start; a record that cannot be written stops the order. The
// payment fields (with the PIN block and the MAC) are never logged, never written to a file and
// are dropped once sent. Amounts are whole yuan in 64 bits: a large
// count times a large multiple and chase is refused by the 20,000-yuan ceiling, never wrapped
// under it. A list that goes while its login or order runs takes its overlay with it, and the
// reply reaches nobody.
//
// The picking screen keeps its list alive, so a list the user leaves (back to the picking screen,
// and on to the hall, after "您的投注将被清空") does not go: leaving takes the overlay with it all
// the same, and stops a login still running (nothing is ordered yet, the payment fields go). An
// order already sent is still judged when its reply comes, but opens nothing over the screen the
// user went to: placed, refused or not sent, nothing more is due; in doubt, its record is kept for
// the next start, which shows its time-out page. Back on screen before the reply, the list shows
// its overlay again.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/shell/LotteryPayScreen.h"
#include "lottery/core/LotteryOperations.h"
#include "lottery/core/LotteryOrderJournal.h"
#include "lottery/core/LotteryPayOrder.h"
#include "lottery/core/LotteryReply.h"
#include "net/Reply.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace nvx::lottery {

class ColorBallBuyTableCell;
class LoadingView;
class MStubBase;
class XieYiWebViewController;

class BetListController : public platform::ui::ViewController,
                          public platform::ui::TableViewDataSource,
                          public platform::ui::TableViewDelegate,
                          public platform::ui::PickerViewDataSource,
                          public platform::ui::PickerViewDelegate,
                          public platform::ui::AlertViewDelegate,
                          public LotteryPayDelegate {
 public:
  static constexpr int kBackAlertTag = 101;
  static constexpr int kClearAlertTag = 301;
  static constexpr int kRepeatOrderAlertTag = 401;
  // The login stub's tag; the order's stub keeps 0.
  static constexpr int kLoginStubTag = 10000;
  static constexpr const char* kOverCeiling = "投注金额不能超过2万元";
  static constexpr const char* kAgreementNeeded = "请确认是否同意用户服务协议";
  static constexpr const char* kLoginExpired = "登录已超时";
  static constexpr const char* kOrderFailed = "订单失败";
  static constexpr const char* kNoBetsToBuy = "您还没有投注";
  static constexpr const char* kNoPeriod = "获取当前期次失败，请刷新后重试";
  static constexpr const char* kOrderRefused = "请求被拒绝";
  // The list's order is in doubt: its note, and the question before the same bets are ordered again.
  static constexpr const char* kInDoubtNote = "上一笔订单结果未知，可能已经成功，请先到“投注记录”查看";
  static constexpr const char* kRepeatOrderTitle = "上一笔订单结果未知";
  static constexpr const char* kRepeatOrderQuestion = "相同的投注可能已经购买成功并已付款。确定要再次购买吗？";
  static constexpr const char* kRepeatOrderButton = "再次购买";
  // The question before the same bets as an order in doubt are ordered again: 取消 (index 0) or
  // 再次购买 (index 1), answered to DELEGATE under TAG.
  static void askToRepeatOrderInDoubt(std::weak_ptr<platform::ui::AlertViewDelegate> delegate, int tag);
  static constexpr int64_t kCeilingYuan = 20000;
  // Chasing more periods than this costs more than the ceiling with any bet: no such rows.
  static constexpr int32_t kMaxChaseRows = 10000;

  ~BetListController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  // --- read by the picking screen ---
  bool popBool() const { return popBool_; }
  bool popBool_P() const { return popBool_P_; }
  const std::string& choiceBall_Str() const { return choiceBall_Str_; }
  // The index of the row being changed.
  int32_t zhuShu_int() const { return changing_; }

  // --- the list's controls ---
  void popT();
  void popTo();
  void randomChoiceOne();
  void deleteAll();
  // "确认购买"
  void addRedBlue();
  // "倍数" / "追号": the multiple and the chase periods are asked.
  virtual void popPicker();
  void OK();
  void cancel();
  void chooseBox();
  void gouxuan();
  // "《用户服务协议》": the agreement page over the game screens.
  void xieyi();
  // A bet row's "删除" (table row r; the row n - 1 - r).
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
  // The price of a bet in yuan, read when the list is built and each time it comes on screen.
  int64_t oneBetMoney() const { return oneBetMoney_; }
  // t x multiple x (chase + 1) x the price of a bet, or nothing when beyond 64 bits.
  std::optional<int64_t> totalYuan() const;
  // The multiple (1 to 999) and the chase periods (0 up to the list's offer) as they stand.
  int multiplyCount() const;
  int chaseDataCount() const;
  const std::string& bei_Str() const { return bei_Str_; }
  const std::string& qi_Str() const { return qi_Str_; }
  int zhuiHaoInt() const { return zhuiHaoInt_; }
  bool agreementTicked() const { return gxBtn_ && gxBtn_->isSelected(); }
  bool orderInFlight() const { return stub_ != nullptr; }
  // The last order's outcome is unknown (its time-out page was shown).
  bool orderInDoubt() const { return inDoubt_.has_value(); }
  const std::shared_ptr<platform::ui::Label>& inDoubtNote() const { return inDoubtNote_; }
  const std::shared_ptr<platform::ui::Label>& moneyLabel() const { return moneyLabel_; }
  const std::shared_ptr<platform::ui::Label>& moneyLabel2() const { return moneyLabel2_; }
  const std::shared_ptr<platform::ui::Label>& field() const { return field_; }
  const std::shared_ptr<platform::ui::Label>& fieldZhui() const { return fieldZhui_; }
  const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }
  // The list's own multiple-and-chase panel and its wheels (none when it asks otherwise).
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
  BetListController() = default;

  // --- what a game's list says ---
  // The tags of the back and clear questions, whether a question is the alert's title or its
  // message (under an empty title), and the message of "清空列表" on an empty list.
  struct ListAlerts {
    int backTag = kBackAlertTag;
    int clearTag = kClearAlertTag;
    bool questionAsTitle = true;
    const char* emptyList = "投注列表无投注信息";
    // "确认购买" on an empty list: "您还没有投注" at once, or (true) the checks of a list with
    // rows, where an empty list has no agreement row to tick and so asks for the agreement.
    bool emptyListAsksAgreement = false;
  };
  virtual ListAlerts listAlerts() const { return {}; }
  virtual std::string listTitle() const = 0;
  // The game's name on the multi-pay screen.
  virtual std::string lotteryName() const = 0;
  // The question of the back button when the list holds rows.
  virtual std::string leaveQuestion() const = 0;
  // The statistics step of "增加普通投注" and of the back button (none: nothing is recorded).
  virtual const char* addMoreStep() const { return nullptr; }
  virtual const char* leaveStep() const { return nullptr; }
  // An order refused with 3000: true leaves the lottery ("登录已超时", to the host's login);
  // false only says "请求被拒绝".
  virtual bool refusedOrderLeaves() const { return true; }
  virtual int64_t betYuan() const { return 2; }
  // The count the totals bar shows: the rows' bets, or (true) the bets of every multiple.
  virtual bool showsBetsTimesMultiple() const { return false; }
  // Before each showing, after the multiple and chase are reset: what the game reads anew.
  virtual void willShowList() {}

  // --- the rows (the picking screen's), index 0 the oldest ---
  virtual size_t rowCount() const = 0;
  virtual int64_t rowsBetCount() const = 0;
  // The game's row (its class and reuse identifier), filled with row i.
  virtual std::shared_ptr<ColorBallBuyTableCell> dequeueBetRow(platform::ui::TableView& table) = 0;
  virtual void fillBetRow(ColorBallBuyTableCell& cell, size_t i) = 0;
  virtual void removeRow(size_t i) = 0;
  virtual void clearRows() = 0;
  // "增加机选号码": one random row.
  virtual void appendRandomRow() = 0;
  // Row i is to be changed on the picking screen: its numbers (choiceBall_Str) and the rest the
  // picking screen reads.
  virtual std::string rememberRowToChange(size_t i) = 0;

  // --- the picking screen ---
  // Hands the list back to the picking screen, which the list then returns to.
  virtual void returnToPicking() = 0;
  // The current period the order names (none before the hall had one) and how many chase
  // choices the list offers (0 before the periods' reply).
  virtual std::optional<std::string> currentPeriod() const = 0;
  virtual int32_t chasePeriods() const = 0;
  // The order's game, play and bets text.
  virtual LotteryBetOrder rowsOrder() const = 0;
  // The agreement page is told which list opened it.
  virtual void ownAgreementPage(XieYiWebViewController& page) = 0;

  // The bottom bar: the list's own "清空列表" and "确认购买" areas, or (true) the lottery's bet bar
  // in its list style.
  virtual bool usesBetMenu() const { return false; }
  // Whether the list asks the multiple and chase on its own panel, sliding up from below the
  // screen; a list that asks them otherwise says false and replaces popPicker().
  virtual bool hasPickerPanel() const { return true; }
  // The multiple and chase chosen (each kept in its range), shown and counted in the totals.
  void setMultipleAndChase(int multiple, int chase);

  // Shows the totals bar and the table anew after the rows changed.
  void rowsChanged();
  void setPopBool(bool value) { popBool_ = value; }
  bool rowsEmpty() const { return rowCount() == 0; }

 private:
  int32_t chaseRows() const;
  // A tap that runs the action while the list is there.
  platform::ui::Control::Action tapRuns(void (BetListController::*action)());
  void buildBottomAreas(platform::ui::View& root, double toolY);
  void buildPickerPanel(platform::ui::View& root);
  void refreshTotals();
  void handBackToPicking();
  void slidePicker(bool up);
  void showOverlay();
  void askQuestion(const std::string& question, int tag);
  void removeOverlay();
  void loginArrived(Reply<LotteryLoginReply> reply);
  void orderArrived(Reply<LotteryBetOrderResult> reply);
  // The user left the list (it is no longer on its navigation stack) while its login or order ran.
  void leftWhileRunning();
  // The order's reply after the user left the list: judged, and nothing shown.
  void orderArrivedAway(const Reply<LotteryBetOrderResult>& reply);
  void orderPlaced();
  void showOrderUnknown();
  // The multi-pay screen for the rows as they stand.
  void startPayment();
  // The rows would order the same bets as the order in doubt.
  bool repeatsOrderInDoubt() const;

  int64_t t_ = 0;
  int64_t oneBetMoney_ = 2;
  std::string bei_Str_ = "1";
  std::string qi_Str_ = "0";
  int zhuiHaoInt_ = 0;
  int rowBei_ = 0;
  int rowQi_ = 0;
  bool nnnpp_ = true;
  bool popBool_ = false;
  bool popBool_P_ = false;
  std::string choiceBall_Str_;
  int32_t changing_ = 0;
  // The payment fields of the last hand-back, until the order that carries them is sent.
  std::optional<std::vector<platform::net::PostField>> dicFromNotecaseView_;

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
  // The user left the list while its order ran, and has not come back to it.
  bool away_ = false;
  // The order on its way and the last one whose outcome is unknown: game, play, bets and their
  // record, never the payment.
  struct SentOrder {
    LotteryBetOrder bets;
    LotteryOrderJournal::Record record;
  };
  std::optional<SentOrder> sending_;
  std::optional<SentOrder> inDoubt_;
  std::shared_ptr<platform::ui::Label> inDoubtNote_;
};

}  // namespace nvx::lottery
