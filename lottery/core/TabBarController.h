// The lottery's root screen: four tabs, each a navigation stack of its own (the hall, the draw
// results, the account, help), switched by four picture buttons on a bar of the root's own; made
// anew each time the host opens the lottery, it logs the host's user in to the lottery server at
// once (1505 under the loading overlay on the window) and fills the lottery session from the
// reply. A refused or failed login ends, after its alert, in the host's logout and the host's login
// screen on the way back into the lottery.
//
// The bet records a time-out page asked for before the lottery's login are this root's to open:
// its login takes the request, opens them once accepted, and ends the request when it fails, is
// refused, or the root goes before it ends. No later login of another root opens them.
#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lottery/core/LotteryReply.h"
#include "net/Reply.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

namespace nvx::lottery {

class BuyTicketViewController;
class LoadingView;
class MStubBase;

class TabBarController : public platform::ui::ViewController, public platform::ui::AlertViewDelegate {
 public:
  static constexpr const char* kClassName = "TabBarController";
  static constexpr const char* kPassword = "390857";
  // The tab screens by class name (the hall is the core's own).
  static constexpr const char* kTabClasses[] = {"BuyTicketViewController", "LotteryViewController",
                                                "UserHomeViewController", "MoreTwoViewController"};
  static constexpr const char* kTabTitles[] = {"购彩大厅", "开奖公告", "我的彩票", "帮助"};

  TabBarController() = default;
  // A root, built, whose login is on its way.
  static std::shared_ptr<TabBarController> create();
  ~TabBarController() override;
  std::string className() const override { return kClassName; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // Sends the login (1505).
  void landed();
  // Selects the tab named by the button's tag (0 to 3; another tag changes nothing).
  void touchButton(platform::ui::Button& button);
  void tabWasSelected(int index);
  // A "lotteryTicket" address: the tab after "page=" (4 names none; above 4, none or no digit:
  // the hall).
  void handleUrlForTicket(const std::string& url);

  void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;

  std::shared_ptr<BuyTicketViewController> buyTicketController() const { return _buyTicketController; }
  const std::vector<std::shared_ptr<platform::ui::NavigationController>>& itemArray() const { return _itemArray; }
  int selectedIndex() const { return selectedIndex_; }
  std::shared_ptr<platform::ui::Button> tabButton(int tag) const { return tabs_.at(static_cast<size_t>(tag)); }
  std::shared_ptr<platform::ui::Button> tabBtn1() const { return tabs_[0]; }
  std::shared_ptr<platform::ui::Button> tabBtn2() const { return tabs_[1]; }
  std::shared_ptr<platform::ui::Button> tabBtn3() const { return tabs_[2]; }
  std::shared_ptr<platform::ui::Button> tabBtn4() const { return tabs_[3]; }
  // The root draws its own bar: there is no platform tab bar to hide.
  void hideExistingTabBar() {}
  std::shared_ptr<platform::ui::Button> selectedButton() const { return selectedButton_; }
  const std::string& userNames() const { return userNames_; }
  const std::shared_ptr<LoadingView>& loadingView() const { return loadingView_; }

 protected:
  std::vector<std::shared_ptr<platform::ui::ViewController>> appearanceChildren() const override;

 private:
  void requestFinishedNew(Reply<LotteryLoginReply> reply);
  void store(const LotteryLoginReply& reply);
  // The bet records over the hall, which a time-out page asked for before the login.
  void openBetRecords();
  void showTab(int index);

  std::array<std::shared_ptr<platform::ui::Button>, 4> tabs_;
  std::shared_ptr<platform::ui::Button> selectedButton_;
  std::vector<std::shared_ptr<platform::ui::NavigationController>> _itemArray;
  std::shared_ptr<BuyTicketViewController> _buyTicketController;
  std::shared_ptr<platform::ui::ViewController> _userHomeViewController;
  std::shared_ptr<LoadingView> loadingView_;
  std::shared_ptr<MStubBase> stub_;
  // The bet records are to open once the login on its way is accepted.
  bool betRecordsAfterLogin_ = false;
  int selectedIndex_ = 0;
  std::string mobelStr_, userid_, firstUser_, finalUser_, userNames_, passWords_, tokenid_;
  // The root's own copies of the balances and the ID number of the login reply.
  std::optional<std::string> zhangHuString_, xianJinStringShow_, jiangLiStringShow_, keTiStringShow_,
      dongJieStringShow_, personIDShow_;
  int zero_ = 0;
};

}  // namespace nvx::lottery
