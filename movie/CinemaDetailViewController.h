// One cinema's page: the fold-out cinema block, its films as a poster pager and the shows of the
// centred film by date; a show's buy button opens its seat page. Each film's shows and each day's
// are asked once per visit. Usage statistics are not uploaded while the page is shown.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/ui/NVXBaseViewController.h"
#include "movie/CinemaInfoTable.h"
#include "movie/MovieModels.h"
#include "movie/MovieScrollerView.h"
#include "movie/PlayTimeTable.h"
#include "net/Reply.h"
#include "platform/ui/TableView.h"

namespace nvx {

// Declares a page built from one outer table of three rows whose heights are kept as state, so
// folding or a change in the number of shows can resize a row. The caller hands in the cinema and
// its films through the two setters. The page takes the callbacks of the cinema block, the poster
// pager and the show table itself, so these views meet only here. Replies come back through two
// private handlers, one for a film and one for a day, and two maps keyed by string hold show
// times.
class CinemaDetailViewController : public NVXBaseViewController,
                                   public CinemaInfoTableDelegate,
                                   public MovieScrollerViewDelegate,
                                   public PlayTimeTableDelegate,
                                   public platform::ui::TableViewDataSource,
                                   public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kClassName = "CinemaDetailViewController";
  static constexpr const char* kTitle = "影院";
  static constexpr const char* kNoShows = "暂无此影片场次信息！";
  static constexpr double kFoldedRow = 65;
  // Unfolding adds 145 - 65 = 80 to the height of the folded block.
  static constexpr double kUnfoldedRow = 145;
  static constexpr double kPosterRow = 260;
  static constexpr double kFoldSeconds = 0.2;

  std::string className() const override { return kClassName; }
  // Only stores the value: nothing is redrawn or asked for, so a call after the views are filled
  // does not change them by itself.
  void setCinemaInfo(CinemaInfoEntity cinema) { cinemaInfo_ = std::move(cinema); }
  void setHotMovies(std::vector<FilmInfoEntity> films) { hotMovies_ = std::move(films); }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void getMoviePlayList(const FilmInfoEntity& film);
  void showByDefault();

  void gotoDetail(bool unfolded) override;
  void checkRoute(const CinemaInfoEntity& cinema) override;
  void moveSelect(int page) override;
  void buyTickets(const FilmTicketInfoEntity& show) override;
  void adaptScroller(int shows) override;
  void getPlayTimeWithDate(const std::string& day) override;

  // Fixed at three whatever the section or the data, matching the three height fields below;
  // another row would need a height of its own.
  int numberOfRows(platform::ui::TableView& table, int section) override { return 3; }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;

  const FilmInfoEntity& filmInfo() const { return filmInfo_; }
  double firstRow() const { return firstRow_; }
  double thirdRow() const { return thirdRow_; }
  // This and the next two getters return null until the view has been created.
  const std::shared_ptr<PlayTimeTable>& playTabel() const { return playTabel_; }
  const std::shared_ptr<MovieScrollerView>& movie() const { return movie_; }
  const std::shared_ptr<CinemaInfoTable>& infoTable() const { return infoTable_; }

 private:
  // The id travels with the reply because another film may be centred by the time it arrives.
  void filmShowsReplied(const std::string& filmId, const Reply<FilmShowTimeEntity>& reply);
  void dayShowsReplied(const std::string& key, const Reply<FilmShowTimeEntity>& reply);
  void relayout();

  CinemaInfoEntity cinemaInfo_;
  std::vector<FilmInfoEntity> hotMovies_;
  std::shared_ptr<CinemaInfoTable> infoTable_;
  std::shared_ptr<MovieScrollerView> movie_;
  std::shared_ptr<PlayTimeTable> playTabel_;
  std::shared_ptr<platform::ui::TableView> table_;
  FilmInfoEntity filmInfo_;
  FilmShowTimeEntity filmShowTime_;
  // Look entries up with find(): operator[] would insert an empty one, which then looks like a
  // stored answer.
  std::map<std::string, FilmShowTimeEntity> playTimesDic_;
  std::map<std::string, FilmShowTimeEntity> timeDic_;
  // The page starts folded, with rows of 65 + 260 + 90 = 415 in all.
  double firstRow_ = kFoldedRow;
  double secondRow_ = kPosterRow;
  double thirdRow_ = 90;
};

}  // namespace nvx
