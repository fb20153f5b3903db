// The shows of one film in one cinema: the days it is on as tabs and the chosen day's shows, each
// day's list asked once per visit (the first reply stands for the first day), under the
// fold-out cinema block whose address opens the route to the cinema. A show's buy button opens its
// seat page. A day answered without a show list says kNoShows and is asked again when chosen again.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/NVXBaseViewController.h"
#include "movie/CinemaInfoTable.h"
#include "movie/MovieModels.h"
#include "movie/PlayTimeTable.h"
#include "net/Reply.h"

namespace nvx {

struct Outlets;

class SelectPlayTimeViewController : public NVXBaseViewController,
                                     public PlayTimeTableDelegate,
                                     public CinemaInfoTableDelegate {
 public:
  static constexpr const char* kClassName = "SelectPlayTimeViewController";
  static constexpr const char* kNoShows = "暂无此影片场次信息！";
  static constexpr double kFoldSeconds = 0.2;

  std::string className() const override { return kClassName; }
  void setFilmItem(FilmInfoEntity film) { filmItem_ = std::move(film); }
  void setCinemaInfo(CinemaInfoEntity cinema) { cinemaInfo_ = std::move(cinema); }
  void setDateArray(std::vector<std::string> days) { dateArray_ = std::move(days); }
  void setTicketArray(std::vector<FilmTicketInfoEntity> shows) { ticketArray_ = std::move(shows); }
  void viewDidLoad() override;

  void buyTickets(const FilmTicketInfoEntity& show) override;
  void getPlayTimeWithDate(const std::string& day) override;
  void adaptScroller(int) override {}
  void gotoDetail(bool unfolded) override;
  void checkRoute(const CinemaInfoEntity& cinema) override;
  // The route page's outlet of a cinema; nothing when its coordinates are not numbers.
  static std::optional<Outlets> outletOf(const CinemaInfoEntity& cinema);

  const FilmInfoEntity& filmItem() const { return filmItem_; }
  const CinemaInfoEntity& cinemaInfo() const { return cinemaInfo_; }
  const std::shared_ptr<PlayTimeTable>& play() const { return play_; }
  const std::shared_ptr<CinemaInfoTable>& cinemainfoTb() const { return cinemainfoTb_; }

 private:
  void showsReplied(const std::string& day, const Reply<FilmShowTimeEntity>& reply);

  FilmInfoEntity filmItem_;
  CinemaInfoEntity cinemaInfo_;
  std::vector<std::string> dateArray_;
  std::vector<FilmTicketInfoEntity> ticketArray_;
  std::map<std::string, std::vector<FilmTicketInfoEntity>> dateDic_;
  std::shared_ptr<PlayTimeTable> play_;
  std::shared_ptr<CinemaInfoTable> cinemainfoTb_;
};

}  // namespace nvx
