// The match selection of one play of the football lottery: the matches day by day in sections
// that load their day (1351) the first time they open, the matches on sale ("可售赛事") to choose
// on and the finished matches of the first day on sale and the four days before it ("完成赛事")
// with their scores; the count of chosen matches, clearing, the play help, and confirming, which
// hands every match on sale to the sports bet list ("AthleticsBetViewController").
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lottery/core/HelpsView.h"
#include "lottery/football/AthleticsSelectView.h"
#include "lottery/football/FootballOperations.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace platform::net {
class HttpRequest;
}

namespace nvx::lottery {
class LoadingView;
class MStubBase;
}  // namespace nvx::lottery

namespace nvx::lottery::football {

class WinControllerDelegate;
class SectionHeaderView;

class SectionHeaderViewDelegate {
 public:
  virtual ~SectionHeaderViewDelegate() = default;
  virtual void sectionHeaderViewOpened(SectionHeaderView& sectionHeaderView, int32_t section) = 0;
  virtual void sectionHeaderViewClosed(SectionHeaderView& sectionHeaderView, int32_t section) = 0;
};

// The header of a day: its title and a disclosure button over the whole header.
class SectionHeaderView : public platform::ui::View {
 public:
  SectionHeaderView(platform::ui::Rect frame, const std::string& title, int32_t section,
                    std::weak_ptr<SectionHeaderViewDelegate> delegate);
  static std::shared_ptr<SectionHeaderView> initWithFrame(platform::ui::Rect frame, const std::string& title,
                                                          int32_t section, std::weak_ptr<SectionHeaderViewDelegate> delegate);
  // The button's action: flips it and tells the delegate.
  void toggleOpen() { toggleOpenWithUserAction(true); }
  void toggleOpenWithUserAction(bool userAction);

  const std::shared_ptr<platform::ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<platform::ui::Button>& disclosureButton() const { return disclosureButton_; }
  int32_t section() const { return section_; }
  std::string kind() const override { return "SectionHeaderView"; }

 private:
  std::shared_ptr<platform::ui::Label> titleLabel_;
  std::shared_ptr<platform::ui::Button> disclosureButton_;
  int32_t section_;
  std::weak_ptr<SectionHeaderViewDelegate> delegate_;
};

// One day section: its title, whether it is open and loaded, and its matches.
class SectionInfo {
 public:
  // Weekday names of a day yyyyMMdd ("星期一" ...); empty for a text that is no such day.
  static std::string getDayStrWithDayStr(const std::string& day);

  // A day on sale from its entry "yyyyMMdd:count": "yyyy-MM-dd 星期X count场比赛可以投注".
  void setTitle(const std::string& entry);
  // A finished day: "yyyy-MM-dd 星期X " and, once its count is known (not -1), " 已结束N场" after it.
  void setCompletedTitle(const std::string& day, int32_t RequestFinishedNumber);
  const std::string& title() const { return title_; }
  bool open() const { return open_; }
  // Also the header's disclosure button.
  void setOpen(bool open);
  bool requestFinished() const { return requestFinished_; }
  void setRequestFinished(bool finished) { requestFinished_ = finished; }
  const std::shared_ptr<SectionHeaderView>& headerView() const { return headerView_; }
  void setHeaderView(std::shared_ptr<SectionHeaderView> header) { headerView_ = std::move(header); }
  std::vector<std::shared_ptr<FootBallModel>>& contentArray() { return contentArray_; }
  const std::vector<std::shared_ptr<FootBallModel>>& contentArray() const { return contentArray_; }

 private:
  std::string title_;
  bool open_ = false;
  bool requestFinished_ = false;
  std::shared_ptr<SectionHeaderView> headerView_;
  std::vector<std::shared_ptr<FootBallModel>> contentArray_;
};

class FootBallCellDelegate {
 public:
  virtual ~FootBallCellDelegate() = default;
  virtual void selectNumberChanged() = 0;
};

// The row of a match on sale: teams, league, logo, end of sales and average odds; play 0 chooses
// win, draw and loss with three buttons, plays 1 and 2 open the choice pop-up.
class WinViewTableCell : public platform::ui::TableViewCell, public AthleticsSelectViewDelegate {
 public:
  static constexpr const char* kChooseText = "请点击选择投注选项";
  WinViewTableCell(const std::string& reuseIdentifier);
  ~WinViewTableCell() override;
  static std::shared_ptr<WinViewTableCell> initWithStyle(const std::string& reuseIdentifier);

  void layoutWithFootBallModel(std::shared_ptr<FootBallModel> model);
  void buttonTapped(platform::ui::Button& button);
  // The choice pop-up of plays 1 and 2; its choices come back through selectAthletics.
  void showSelectView();
  // The chosen texts joined by ","; nothing or the empty text chooses nothing.
  void selectAthletics(const std::string& choices) override;

  void setCellDelegate(std::weak_ptr<FootBallCellDelegate> delegate) { cellDelegate_ = std::move(delegate); }
  const std::shared_ptr<FootBallModel>& football() const { return football_; }
  const std::shared_ptr<platform::ui::ImageView>& logoView() const { return logoView_; }
  const std::shared_ptr<platform::ui::Label>& letBallLabel() const { return letBallLabel_; }
  const std::shared_ptr<platform::ui::Label>& stopTimeLabel() const { return stopTimeLabel_; }
  const std::shared_ptr<platform::ui::Label>& compensateWinLabel() const { return compensateWinLabel_; }
  const std::shared_ptr<platform::ui::Button>& winBtn() const { return winBtn_; }
  const std::shared_ptr<platform::ui::Button>& drawBtn() const { return drawBtn_; }
  const std::shared_ptr<platform::ui::Button>& failBtn() const { return failBtn_; }
  const std::shared_ptr<platform::ui::Button>& selectBtn() const { return selectBtn_; }

 private:
  std::shared_ptr<platform::ui::Label> label(platform::ui::Rect frame, double size, platform::ui::TextAlignment alignment);

  std::shared_ptr<platform::ui::ImageView> logoView_;
  std::shared_ptr<platform::ui::Label> leagueNameLabel_, homeTeamLabel_, awayTeamLabel_, letBallLabel_, stopTimeLabel_;
  std::shared_ptr<platform::ui::Label> compensateWinLabel_, compensateDrawLabel_, compensateFailLabel_;
  std::shared_ptr<platform::ui::Button> winBtn_, drawBtn_, failBtn_, selectBtn_;
  std::shared_ptr<FootBallModel> football_;
  std::weak_ptr<FootBallCellDelegate> cellDelegate_;
  std::shared_ptr<platform::net::HttpRequest> logoRequest_;
};

// The row of a finished match: "N.homevsaway", the handicap and the final score.
class WinViewTwoTableCell : public platform::ui::TableViewCell {
 public:
  WinViewTwoTableCell(const std::string& reuseIdentifier);
  const std::shared_ptr<platform::ui::Label>& bh_label() const { return bh_label_; }
  const std::shared_ptr<platform::ui::Label>& letBall() const { return letBall_; }
  const std::shared_ptr<platform::ui::Label>& pointLabel() const { return pointLabel_; }

 private:
  std::shared_ptr<platform::ui::Label> bh_label_, letBall_, pointLabel_;
};

class WinViewController : public platform::ui::ViewController,
                          public platform::ui::TableViewDataSource,
                          public platform::ui::TableViewDelegate,
                          public platform::ui::AlertViewDelegate,
                          public SectionHeaderViewDelegate,
                          public FootBallCellDelegate,
                          public HelpOpener {
 public:
  static constexpr const char* kClassName = "WinViewController";
  static constexpr int kLeaveAlertTag = 101;
  static constexpr int kClearAlertTag = 120;
  static constexpr int32_t kNoSection = 2147483647;
  static constexpr int kFinishedDays = 5;

  WinViewController() = default;
  ~WinViewController() override;
  static std::shared_ptr<WinViewController> create() { return std::make_shared<WinViewController>(); }
  std::string className() const override { return kClassName; }

  // Set by the match-day screen before the push.
  void setWinControllerDelegate(std::weak_ptr<WinControllerDelegate> delegate) { winControllerDelegate_ = std::move(delegate); }
  void setPeriodArray(std::shared_ptr<const std::vector<std::string>> days) { periodArray_ = std::move(days); }
  void setTitles(std::string titles) { titles_ = std::move(titles); }
  void setFootballStyle(int32_t style) { footballStyle_ = style; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void loadDataWithIndex(int32_t index);
  // 0: the matches on sale; 1: the finished ones.
  void segmentChanged(int32_t state);
  void back();
  void deleteAll();
  void pushHelp();
  void confirm();
  void reloadSelectNumberLabel();
  void selectNumberChanged() override { reloadSelectNumberLabel(); }
  int32_t selectCount() const;
  bool isSelectedAny() const { return selectCount() > 0; }

  // The first position whose entry begins with the day; kNoSection when none does.
  static int32_t indexFromArray(const std::vector<std::string>& days, const std::string& day);
  // The day before a day yyyyMMdd; nothing for a text that is no such day.
  static std::optional<std::string> getBeforeDayWithString(const std::string& day);

  // --- table ---
  std::optional<int> numberOfSections(platform::ui::TableView&) override;
  int numberOfRows(platform::ui::TableView&, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath) override;
  std::optional<double> heightForRow(platform::ui::TableView&, platform::ui::IndexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView&, int) override { return 31; }
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView&, int section) override;
  void sectionHeaderViewOpened(SectionHeaderView& sectionHeaderView, int32_t section) override;
  void sectionHeaderViewClosed(SectionHeaderView& sectionHeaderView, int32_t section) override;
  void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;
  int zero() const override { return zero_; }

  const std::string& titles() const { return titles_; }
  int32_t footballStyle() const { return footballStyle_; }
  int32_t viewState() const { return viewState_; }
  const std::vector<std::string>& completePeriodArray() const { return completePeriodArray_; }
  const std::vector<SectionInfo>& sectionInfoArray() const { return sectionInfoArray_; }
  const std::vector<SectionInfo>& completeSectionInfoArray() const { return completeSectionInfoArray_; }
  const std::shared_ptr<platform::ui::Label>& selectNumberLabel() const { return selectNumberLabel_; }
  const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<LoadingView>& loadingView() const { return loadingView_; }

 private:
  SectionInfo* currentSectionInfoWithIndex(int32_t index);
  std::vector<SectionInfo>& sectionsOf(int32_t state) { return state == 1 ? completeSectionInfoArray_ : sectionInfoArray_; }
  // A day asked for: the state it was asked in and its section there.
  using DayLoad = std::pair<int32_t, int32_t>;
  void requestFinishedNew(DayLoad load, Reply<FootballMatchList> reply);
  void cancelLoads();
  void removeOverlay();
  void pop();
  // Every match of every day on sale, chosen or not, to the sports bet list.
  void handOver(const std::vector<std::shared_ptr<FootBallModel>>& matches);

  std::string titles_;
  std::shared_ptr<const std::vector<std::string>> periodArray_ = std::make_shared<std::vector<std::string>>();
  std::weak_ptr<WinControllerDelegate> winControllerDelegate_;
  int32_t footballStyle_ = 0;
  int32_t viewState_ = 0;
  int zero_ = 0;
  std::vector<std::string> completePeriodArray_;
  std::vector<SectionInfo> sectionInfoArray_;
  std::vector<SectionInfo> completeSectionInfoArray_;
  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<platform::ui::SegmentedControl> segment_;
  std::shared_ptr<platform::ui::Label> selectNumberLabel_;
  // Up while any day is on its way.
  std::shared_ptr<LoadingView> loadingView_;
  // Every day on its way, each on its own stub: opening another day does not drop one asked before.
  std::map<DayLoad, std::shared_ptr<MStubBase>> loads_;
};

}  // namespace nvx::lottery::football
