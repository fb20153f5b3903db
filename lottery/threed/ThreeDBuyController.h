// The bet list of 3D and pick-3 ("ThreeDBuyController"): the rows of its picking screen, newest on
// top, with a two-step delete, a row sent back to the picking screen to be changed, a normal or a
// random row added, the list cleared, the multiple, the chase periods and stop-after-win, the user
// agreement, and the order "确认购买" starts: the host's multi-pay screen takes the wallet
// payment and hands the signed fields back, the list logs in to the lottery again (1505) and sends
// the order (1524) with them; an accepted order closes the game and opens the purchase page.
//
// The rows are one play's (the picking screen drops the others when a row of another play comes):
// the order's play code and a random row added here follow the rows' play, not the play the
// picking screen shows at the moment.
//
// Money: one hand-back makes at most one order. An order whose outcome is unknown (an error page,
// a drop after sending, a reply cut before its result) may have been placed and paid: the list
// shows only the time-out page, which points to the bet records, never "订单失败", and sends
// nothing again; a new order needs a new payment. The payment fields are never logged and are
// dropped once sent. Amounts are whole yuan in 64 bits, refused above 20,000 yuan.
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
#include "lottery/threed/ThreeDBetList.h"
#include "lottery/threed/ThreeDBets.h"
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
class XieYiWebViewController;
}  // namespace nvx::lottery

namespace nvx::lottery::threed {

class ThreeDBuyController : public platform::ui::ViewController,
                            public ThreeDBetList,
                            public platform::ui::TableViewDataSource,
                            public platform::ui::TableViewDelegate,
                            public platform::ui::PickerViewDataSource,
                            public platform::ui::PickerViewDelegate,
                            public platform::ui::AlertViewDelegate,
                            public LotteryPayDelegate {
 public:
  static constexpr int kBackAlertTag = 101;
  static constexpr int kClearAlertTag = 301;
  // The login stub's tag; the order's stub keeps 0.
  static constexpr int kLoginStubTag = 10000;
  static constexpr const char* kOverCeiling = "投注金额不能超过2万元";
  static constexpr const char* kAgreementNeeded = "请确认是否同意用户服务协议";
  static constexpr const char* kLoginExpired = "登录已超时";
  static constexpr const char* kOrderFailed = "订单失败";
  static constexpr const char* kNoBetsToBuy = "您还没有投注";
  static constexpr const char* kNoPeriod = "获取当前期次失败，请刷新后重试";
  static constexpr const char* kLeaveQuestion = "您确定退出投注么？一旦退出，您的投注将被清空。";
  static constexpr int64_t kCeilingYuan = 20000;
  // Chasing more periods than this costs more than the ceiling with any bet: no such rows.
  static constexpr int32_t kMaxChaseRows = 10000;

  ThreeDBuyController() = default;
  ~ThreeDBuyController() override;
  static std::shared_ptr<ThreeDBuyController> create();
  std::string className() const override { return kClassName; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // --- ThreeDBetList: set and read by the picking screen ---
  void set_threeDViewController(std::weak_ptr<ThreeDViewController> picker) override { threeD_ = std::move(picker); }
  bool popBool() const override { return popBool_; }
  bool popBool_P() const override { return popBool_P_; }
  int32_t zuHeNum() const override { return zuHeNum_; }
  int32_t zhuShu_int() const override { return zhuShu_int_; }
  std::string choiceBall_Str() const override { return choiceBall_Str_; }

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
  void xieyi();
  // A bet row's "删除" (table row r; the element n - 1 - r).
  void deleteCell(int row);
  void suanZhuShu();

  // --- the order ---
  LotteryOrderSummary makeBetDic() const;
  LotteryBetOrder buyData() const;
  void confirmWithDictionary(const std::vector<platform::net::PostField>& dictionary) override;
  void landed();
  void buy();

  // --- state, for tests ---
  int64_t t() const { return t_; }
  // t x multiple x (chase + 1) x 2, or nothing when beyond 64 bits.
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

 private:
  std::shared_ptr<ThreeDViewController> picking() const { return threeD_.lock(); }
  ThreeDBets& bets() const;
  int32_t paiTh() const;
  std::optional<std::string> period() const;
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

  std::weak_ptr<ThreeDViewController> threeD_;
  mutable ThreeDBets noRows_;
  int64_t t_ = 0;
  std::string bei_Str_ = "1";
  std::string qi_Str_ = "0";
  int zhuiHaoInt_ = 0;
  int rowBei_ = 0;
  int rowQi_ = 0;
  bool nnnpp_ = true;
  bool popBool_ = false;
  bool popBool_P_ = false;
  int32_t zuHeNum_ = kDirect;
  int32_t zhuShu_int_ = 0;
  std::string choiceBall_Str_;
  // The payment fields of the last hand-back, until the order that carries them is sent.
  std::optional<std::vector<platform::net::PostField>> dicFromNotecaseView_;

  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<platform::ui::Label> moneyLabel_;
  std::shared_ptr<platform::ui::Label> moneyLabel2_;
  std::shared_ptr<platform::ui::Label> field_;
  std::shared_ptr<platform::ui::Label> fieldZhui_;
  std::shared_ptr<platform::ui::Button> button_;
  std::shared_ptr<platform::ui::Button> gxBtn_;
  std::shared_ptr<XieYiWebViewController> xieYi_;
  std::shared_ptr<platform::ui::View> pickerView_;
  std::shared_ptr<platform::ui::PickerView> picker_;
  std::shared_ptr<LoadingView> loadingView_;
  std::shared_ptr<MStubBase> stub_;
};

}  // namespace nvx::lottery::threed
