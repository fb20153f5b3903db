// The picking screen of the two three-digit draw games ("ThreeDViewController"): 3D ("002") or,
// when the hall's paiTh is 30, pick-3 ("108"). The user chooses a play (直选, 组三, 组六), taps
// digit balls in one or three rows, sees the bets and their price, and turns the selection into a
// bet row (确认) or has a random row made (机选); either opens the bet list. When its view is built
// it asks once how many periods can be chased (1336).
//
// The bet rows live here, in four parallel lists the bet list shows, changes and orders; they end
// with the screen. The hall presents the screen as the root of a modal stack, which leaving
// dismisses (asking first when the list holds rows).
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lottery/core/ClickView.h"
#include "lottery/core/HelpsView.h"
#include "lottery/core/LotteryGameScreens.h"
#include "lottery/core/LotteryReply.h"
#include "lottery/threed/ThreeDBets.h"
#include "net/Reply.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/ViewController.h"

namespace nvx::lottery {
class LoadingView;
class MStubBase;
}  // namespace nvx::lottery

namespace nvx::lottery::threed {

class ThreeDBetList;

class ThreeDViewController : public platform::ui::ViewController,
                             public LotteryGameScreen,
                             public ClickViewParent,
                             public platform::ui::AlertViewDelegate,
                             public HelpOpener {
 public:
  static constexpr const char* kClassName = "ThreeDViewController";
  static constexpr int kLeaveAlertTag = 2001;
  static constexpr const char* kLeaveQuestion = "您确定退出投注么？一旦退出，您的投注将被清空。";
  static constexpr const char* kNoBets = "您没有投注过";

  ThreeDViewController();
  ~ThreeDViewController() override;
  static std::shared_ptr<ThreeDViewController> create();
  std::string className() const override { return kClassName; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  // The hall: its paiTh chooses the game (read when the view is built).
  void set_buyTicketViewController(std::weak_ptr<BuyTicketViewController> hall) override { hall_ = std::move(hall); }

  // The play selector's segment: 0 直选, 1 组三, 2 组六. The selection is emptied.
  void show(int segment);
  void clickView(ClickView& ball, int zuInt) override;
  void betCount();
  // "确认", "机选", "投注列表", the back button, "帮助".
  void add();
  void random();
  void deleteAll();
  void back();
  void help();
  void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;

  // The chaseable periods (1336), once for the screen's life.
  void zhuihaoqiciLoad();

  // --- what the bet list reads and changes ---
  ThreeDBets& bets() { return bets_; }
  int32_t zuThree() const { return zuThree_; }
  int32_t okOrBack() const { return okOrBack_; }
  int32_t paiTh() const { return paiTh_; }
  const std::optional<std::string>& caiQiShu() const { return caiQiShu_; }
  int32_t zhuiQiShu() const { return zhuiQiShu_; }
  void setZhuiQiShu(int32_t value) { zhuiQiShu_ = value; }
  int zero() const override { return zero_; }
  std::shared_ptr<ThreeDBetList> _threeDBuyController() const { return buyList_; }
  void set_threeDBuyController(std::shared_ptr<ThreeDBetList> list) { buyList_ = std::move(list); }

  // --- state, for the screens and tests ---
  const std::vector<std::string>& hundred_array() const { return hundred_array_; }
  const std::vector<std::string>& ten_array() const { return ten_array_; }
  const std::vector<std::string>& oneBit_array() const { return oneBit_array_; }
  int64_t countBet() const { return countBet_; }
  const std::shared_ptr<platform::ui::Label>& countLabel() const { return countLabel_; }
  const std::shared_ptr<platform::ui::Label>& ruleLabel() const { return ruleLabel_; }
  const std::shared_ptr<platform::ui::SegmentedControl>& segment() const { return segment_; }
  // Ball i of row 0 (hundreds), 1 (tens) or 2 (units).
  std::shared_ptr<ClickView> ball(int row, int digit) const;

 private:
  void createView(std::vector<std::shared_ptr<ClickView>>& balls);
  void layoutRow(int row);
  void emptySelection();
  // Empties the selection, greys every ball and sets the count bar to nothing chosen.
  void clearPicks();
  void put(const ThreeDRow& row, bool editing);
  void pushBuyList();
  void leave();
  void periodsArrived(Reply<LotteryChasePeriods> reply);
  void select(int row, const std::string& digits, const std::string& separator);

  std::weak_ptr<BuyTicketViewController> hall_;
  std::shared_ptr<ThreeDBetList> buyList_;
  ThreeDBets bets_;
  std::vector<std::string> hundred_array_, ten_array_, oneBit_array_;
  int64_t countBet_ = 0;
  int32_t zuThree_ = kDirect;
  int32_t okOrBack_ = -1;
  int32_t paiTh_ = -1;
  std::optional<std::string> caiQiShu_;
  int32_t zhuiQiShu_ = 0;
  int32_t zero_ = 0;

  std::array<std::vector<std::shared_ptr<ClickView>>, 3> balls_;
  std::array<std::shared_ptr<platform::ui::View>, 3> panels_;
  std::shared_ptr<platform::ui::Label> firstHeading_;
  std::shared_ptr<platform::ui::ScrollView> scrollView_;
  std::shared_ptr<platform::ui::Label> ruleLabel_;
  std::shared_ptr<platform::ui::Label> countLabel_;
  std::shared_ptr<platform::ui::SegmentedControl> segment_;
  std::shared_ptr<LoadingView> loadingView_;
  std::shared_ptr<MStubBase> stub_;
};

}  // namespace nvx::lottery::threed
