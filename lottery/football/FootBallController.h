// The first screen of the football lottery ("竞彩足球"), opened by the hall: how many matches are
// on sale, a line of notices running through its bar, the match days with their counts (1350),
// and the three plays, each opening the match selection (WinViewController) for that play with
// the day list.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lottery/core/NoticeLine.h"
#include "lottery/football/FootballOperations.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace nvx::lottery {
class LoadingView;
class MStubBase;
}  // namespace nvx::lottery

namespace nvx::lottery::football {

// What the match selection tells the match-day screen when the user goes back without choices.
class WinControllerDelegate {
 public:
  virtual ~WinControllerDelegate() = default;
  virtual void refresh() = 0;
};

// A day row: the day and its count.
class FootBallTableCell : public platform::ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "FootBallTableCell";
  FootBallTableCell();
  static std::shared_ptr<FootBallTableCell> create() { return std::make_shared<FootBallTableCell>(); }
  // An entry "yyyyMMdd:count": the day as yyyy-MM-dd (a first part of another length as it is)
  // and "<count>场"; an entry without ":" leaves the labels as they are.
  void showEntry(const std::string& entry);
  const std::shared_ptr<platform::ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<platform::ui::Label>& numLabel() const { return numLabel_; }

 private:
  std::shared_ptr<platform::ui::Label> nameLabel_, numLabel_;
};

class FootBallController : public platform::ui::ViewController,
                           public platform::ui::TableViewDataSource,
                           public platform::ui::TableViewDelegate,
                           public WinControllerDelegate {
 public:
  static constexpr const char* kClassName = "FootBallController";
  static constexpr const char* kGreeting = "诺维萨祝您购彩愉快,中大奖!";
  // The notice line starts each pass at the bar's right edge.
  static constexpr double kNoticeRightEdge = 300;

  FootBallController() = default;
  ~FootBallController() override;
  static std::shared_ptr<FootBallController> create() { return std::make_shared<FootBallController>(); }
  std::string className() const override { return kClassName; }

  void viewDidLoad() override;

  // Shows the overlay and sends 1350.
  void loadData();
  // "刷新": off until the reply, the notices and days emptied, then loadData.
  void Refresh();
  void back();
  // The notice line starts again from the right.
  void refresh() override;
  void pushWinOrFail() { pushPlay(FootBallModel::kWinOrFail); }
  void pushScore() { pushPlay(FootBallModel::kScore); }
  void pushGoal() { pushPlay(FootBallModel::kGoals); }
  void show_Gg();
  void setNewsPosition();

  // --- table ---
  int numberOfRows(platform::ui::TableView&, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath) override;
  std::optional<double> heightForRow(platform::ui::TableView&, platform::ui::IndexPath) override { return 21; }

  // The day list handed to the match selection (the same list, not a copy).
  const std::shared_ptr<std::vector<std::string>>& periodArray() const { return periodArray_; }
  const std::vector<std::string>& gg_Array() const { return gg_Array_; }
  const std::shared_ptr<platform::ui::Label>& showNews() const { return showNews_; }
  const std::shared_ptr<platform::ui::Label>& numGame() const { return numGame_; }
  const std::shared_ptr<platform::ui::BarButtonItem>& rightBtn() const { return rightBtn_; }
  const std::shared_ptr<platform::ui::TableView>& tableView() const { return _tableView; }
  const std::shared_ptr<LoadingView>& loadingView() const { return loadingView_; }

 private:
  void requestFinishedNew(Reply<FootballMatchDays> reply);
  void showGreeting();
  void removeOverlay();
  void pushPlay(int32_t style);

  std::shared_ptr<std::vector<std::string>> periodArray_ = std::make_shared<std::vector<std::string>>();
  std::vector<std::string> gg_Array_;
  std::shared_ptr<platform::ui::Label> showNews_;
  std::shared_ptr<platform::ui::Label> numGame_;
  std::shared_ptr<platform::ui::Button> rightButton_;
  std::shared_ptr<platform::ui::BarButtonItem> rightBtn_;
  std::shared_ptr<platform::ui::TableView> _tableView;
  std::shared_ptr<LoadingView> loadingView_;
  std::shared_ptr<MStubBase> stub_;
  // Moves showNews_ through the bar; still while the greeting shows.
  NoticeLine newsLine_;
};

}  // namespace nvx::lottery::football
