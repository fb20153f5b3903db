// The older pick-3 bet list ("ArrangeThBuyController", "投注详情信息"): the picking screen's bets
// with their counts, the multiple, the user's older-interface balance and the purchase.
//
// "清空列表" empties the picking screen's bets. "立即购买" takes a multiple of 1 to 50 (anything
// else is refused with a prompt) and asks for confirmation with the amount, 2 yuan a bet times the
// multiple; "确定" then composes the order's address (an empty list: "您还没有投注"), which no
// screen sends. The order answer, read as the connection delivers it: "True" is "支付成功", whose
// button goes back to the root and empties the bets; anything else "支付未成功"; no answer
// "连接超时" / "未能完成交易!!!". The back button ("继续投注") leaves the list registered with the
// picking screen, which shows it again from then on.
//
// The balance is asked afresh each time the list loads (an order since the login has changed
// it): the older interface's login page with the name and password of the session's older login,
// in the form body as the login sends them. Until the answer, and when no answer, a refused one or
// one without a balance comes, the line reads "购彩金余额:--元"; so it does without an older login,
// and then nothing is asked.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "lottery/core/LandInfo.h"
#include "lottery/core/MStubBase.h"
#include "net/Reply.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

namespace nvx::lottery::pick3 {

class ArrangeThrViewController;

class ArrangeThBuyController : public platform::ui::ViewController,
                               public platform::ui::AlertViewDelegate,
                               public platform::ui::TableViewDataSource,
                               public platform::ui::TextFieldDelegate,
                               public delegateStubRequest {
 public:
  static constexpr const char* kClassName = "ArrangeThBuyController";
  static constexpr int kPaidAlertTag = 10;
  static constexpr int kConfirmAlertTag = 12;
  static constexpr int kMaxMultiple = 50;
  static constexpr const char* kMultipleRefused = "请输入1至50的投注倍数";
  static constexpr const char* kEmptyList = "您还没有投注";

  static std::shared_ptr<ArrangeThBuyController> create() { return std::make_shared<ArrangeThBuyController>(); }
  ~ArrangeThBuyController() override;
  std::string className() const override { return kClassName; }

  void viewDidLoad() override;

  const std::weak_ptr<ArrangeThrViewController>& _arrangeThrViewController() const { return picker_; }
  void set_arrangeThrViewController(std::weak_ptr<ArrangeThrViewController> picker) { picker_ = std::move(picker); }
  bool popBool() const { return popBool_; }
  void setPopBool(bool popped) { popBool_ = popped; }

  // The back button ("继续投注").
  void popTo();
  // Asks the older interface for the balance line.
  void loadData();
  // The total bet count of the picking screen's bets.
  void suanZhuShu();
  // The switch: 0 "清空列表", 1 "默认" (nothing), 2 "立即购买".
  void show(int segment);
  // Composes the order's address (confirmed purchase).
  void buy();
  // The order answer: its text, or nothing when the connection failed.
  void requestFinished(const std::optional<std::string>& text, const std::optional<std::string>& methodName) override;
  void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;

  int numberOfRows(platform::ui::TableView&, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath path) override;
  bool commitEditing(platform::ui::TableView&, platform::ui::TableViewCellEditingStyle, platform::ui::IndexPath path) override;
  std::optional<bool> shouldReturn(platform::ui::TextField& field) override;
  std::optional<bool> shouldBeginEditing(platform::ui::TextField&) override { return true; }

  // --- state, for tests ---
  int64_t t() const { return t_; }
  // Whether the balance ask is on its way.
  bool balanceAsked() const { return balanceStub_ != nullptr; }
  // The last order's address, empty until one was composed.
  const std::string& orderAddress() const { return orderAddress_; }
  const std::string& money_str() const { return moneyStr_; }
  const std::string& solutionMoney() const { return solutionMoney_; }
  const std::shared_ptr<platform::ui::TextField>& multipleField() const { return multipleField_; }
  const std::shared_ptr<platform::ui::Label>& moneyLabel() const { return moneyLabel_; }
  const std::shared_ptr<platform::ui::Label>& cardMoneyLabel() const { return cardMoneyLabel_; }
  const std::shared_ptr<platform::ui::TableView>& table() const { return table_; }

 private:
  void refreshCount();
  void requestFinished1(Reply<LandInfo> reply);

  std::weak_ptr<ArrangeThrViewController> picker_;
  bool popBool_ = false;
  int64_t t_ = 0;
  std::string buyMoney_;
  std::string uid_;
  std::string moneyStr_;
  std::string solutionMoney_;
  std::string orderAddress_;
  std::shared_ptr<MStubBase> balanceStub_;

  std::shared_ptr<platform::ui::TableView> table_;
  std::shared_ptr<platform::ui::Label> moneyLabel_;
  std::shared_ptr<platform::ui::Label> multipleLabel_;
  std::shared_ptr<platform::ui::TextField> multipleField_;
  std::shared_ptr<platform::ui::Label> cardMoneyLabel_;
  std::shared_ptr<platform::ui::SegmentedControl> segmentedControl_;
};

}  // namespace nvx::lottery::pick3
