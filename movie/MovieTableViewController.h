// The movie home's list mode: one row per film (picture, name, release date, a buy button). Its
// view lies inside the home's view; it is never pushed itself.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ui/AsynImageView.h"
#include "app/ui/NVXBaseViewController.h"
#include "movie/MovieModels.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace nvx {

class MovieCell : public platform::ui::TableViewCell {
 public:
  static constexpr double kHeight = 94;
  static constexpr const char* kDefaultPicture = "yp_default_list_view.png";

  static std::shared_ptr<MovieCell> reuseIdentifierMovieCell(const std::string& identifier);
  // Fills the row from the film; its picture is loaded in the background, the default one meanwhile.
  void updateDatas(const FilmInfoEntity& film);
  // "yyyy-MM-dd HH:mm:ss" as "yyyy年MM月dd日"; another text as it stands.
  static std::string releaseDate(const std::string& filmYear);

  const std::shared_ptr<AsynImageView>& picture() const { return picture_; }
  const std::shared_ptr<platform::ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<platform::ui::Label>& showLabel() const { return showLabel_; }
  const std::shared_ptr<platform::ui::Button>& buyBtn() const { return buyBtn_; }

 private:
  std::shared_ptr<AsynImageView> picture_;
  std::shared_ptr<platform::ui::Label> titleLabel_;
  std::shared_ptr<platform::ui::Label> showLabel_;
  std::shared_ptr<platform::ui::Button> buyBtn_;
};

class MovieTableViewController : public NVXBaseViewController,
                                 public platform::ui::TableViewDataSource,
                                 public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kClassName = "MovieTableViewController";
  static constexpr const char* kAllShown = "影片已全部显示";

  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  void setFilmTickets(std::vector<FilmInfoEntity> films) { filmTickets_ = std::move(films); }
  const std::vector<FilmInfoEntity>& filmTickets() const { return filmTickets_; }
  const std::shared_ptr<platform::ui::TableView>& movieTable() const { return movieTable_; }
  // How the home opens a film's detail (the row number).
  void setOpenDetail(std::function<void(int)> open) { openDetail_ = std::move(open); }

  void buyTicket(int row);
  void goDetailMovieViewController(int row);

  int numberOfRows(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;

 private:
  std::vector<FilmInfoEntity> filmTickets_;
  std::shared_ptr<platform::ui::TableView> movieTable_;
  std::function<void(int)> openDetail_;
};

}  // namespace nvx
