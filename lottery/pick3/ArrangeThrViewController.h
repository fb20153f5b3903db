// The older interface's pick-3 picking screen ("ArrangeThrViewController", "排列3"): three rows of
// ten digit balls (hundreds, tens, units), the play switch 直选 / 组三 / 组六 and three buttons. No
// screen of the client opens it; it is registered by its class name.
//
// A tapped ball toggles: red and its digit added to its row's list, or grey and the digit taken
// out. 直选 empties the three lists and greys every ball; 组三 and 组六 change nothing. "选好了" and
// "随机一注" ask a user who is not logged in to log in first ("请先登录再投注", then the older login
// popup on "确定") and otherwise do nothing. "返回投注详情" shows the bet list only once a bet list
// was left through its back button, else "您还没有投注过". When its view is built the screen asks
// the older interface for the current issue once ("连接超时" without a reply).
//
// The bet list's four parallel lists live here: text, count, numbers and type of each bet.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/Reply.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace nvx::lottery {
class LandedView;
class MStubBase;
}  // namespace nvx::lottery

namespace nvx::lottery::pick3 {

class ArrangeThBuyController;

class ArrangeThrViewController : public platform::ui::ViewController,
                                 public platform::ui::AlertViewDelegate,
                                 public platform::ui::TableViewDataSource {
 public:
  static constexpr const char* kClassName = "ArrangeThrViewController";
  static constexpr int kLoginAlertTag = 101;
  static constexpr const char* kLoginFirst = "请先登录再投注";
  static constexpr const char* kNoBets = "您还没有投注过";
  // The play marks: 0 fresh or 直选 chosen, -1 a ball tapped since; 1 and 2 are known to the
  // selection check only.
  static constexpr int32_t kFresh = 0;
  static constexpr int32_t kTapped = -1;

  ArrangeThrViewController();
  ~ArrangeThrViewController() override;
  static std::shared_ptr<ArrangeThrViewController> create() { return std::make_shared<ArrangeThrViewController>(); }
  std::string className() const override { return kClassName; }

  void viewDidLoad() override;

  // The back button: the screen leaves the presentation it is part of.
  void back();
  // The ball of that digit in row 0 (hundreds), 1 (tens) or 2 (units).
  void change(int row, int digit);
  // The play switch: 0 直选 resets the selection; 1 and 2 change nothing.
  void show(int segment);
  // "选好了" and "随机一注".
  void add();
  void random();
  // "返回投注详情".
  void deleteAll();
  // The selection check for the play mark; false after showing "选择格式不正确".
  bool betting();
  void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;

  int numberOfRows(platform::ui::TableView&, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath path) override;

  // --- what the bet list reads and changes ---
  std::vector<std::string>& _mutableArray() { return mutableArray_; }
  std::vector<std::string>& zhushu_array() { return zhushuArray_; }
  std::vector<std::string>& pin_Array() { return pinArray_; }
  std::vector<std::string>& betType_Array() { return betTypeArray_; }
  // Empties the four lists of bets.
  void clearBets();
  const std::string& qiHaoID() const { return qiHaoID_; }
  const std::shared_ptr<ArrangeThBuyController>& _arrangeThBuyController() const { return buyController_; }
  void set_arrangeThBuyController(std::shared_ptr<ArrangeThBuyController> list) { buyController_ = std::move(list); }

  // --- state, for the screens and tests ---
  int32_t zuThree() const { return zuThree_; }
  const std::vector<std::string>& digits(int row) const { return digits_.at(static_cast<size_t>(row)); }
  bool isSelected(int row, int digit) const;
  const std::shared_ptr<platform::ui::Button>& ballButton(int row, int digit) const;
  const std::shared_ptr<platform::ui::ImageView>& ballPicture(int row, int digit) const;
  const std::shared_ptr<LandedView>& landedView() const { return landedView_; }
  const std::shared_ptr<platform::ui::Button>& randomBtn() const { return randomBtn_; }
  const std::shared_ptr<platform::ui::Label>& headingTitle() const { return headingTitle_; }

 private:
  void layoutSubView(int row);
  void askLogin();
  void issueArrived(Reply<std::string> reply);
  void greyAll();

  int32_t zuThree_ = kFresh;
  std::array<std::vector<std::string>, 3> digits_;
  // Per row and digit: true while the ball is not selected.
  std::array<std::array<bool, 10>, 3> notSelected_{};
  std::array<std::vector<std::shared_ptr<platform::ui::ImageView>>, 3> pictures_;
  std::array<std::vector<std::shared_ptr<platform::ui::Button>>, 3> buttons_;
  std::vector<std::string> mutableArray_, zhushuArray_, pinArray_, betTypeArray_;
  std::string qiHaoID_;
  std::shared_ptr<ArrangeThBuyController> buyController_;
  std::shared_ptr<MStubBase> issueStub_;

  std::shared_ptr<platform::ui::ScrollView> scrollView_;
  std::array<std::shared_ptr<platform::ui::View>, 3> rowViews_;
  std::shared_ptr<platform::ui::Label> headingTitle_;
  std::shared_ptr<platform::ui::SegmentedControl> segmentedControl_;
  std::shared_ptr<platform::ui::Button> addBtn_, randomBtn_, deleteBtn_;
  std::shared_ptr<platform::ui::TableView> table_;
  std::shared_ptr<platform::ui::Label> countLabel_;
  std::shared_ptr<LandedView> landedView_;
};

}  // namespace nvx::lottery::pick3
