// The shows of a film in a cinema: a row of date tabs ("MM月dd日", the chosen one disabled) over
// the list of the chosen day's shows, each with its time, type, language, price (a discounted
// one beside the crossed-out old one) and a buy button.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "movie/MovieModels.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

namespace nvx {

class PlayTimeTableDelegate {
 public:
  virtual ~PlayTimeTableDelegate() = default;
  virtual void buyTickets(const FilmTicketInfoEntity& show) = 0;
  virtual void getPlayTimeWithDate(const std::string& day) = 0;
  virtual void adaptScroller(int shows) = 0;
};

class PlayTimeTable : public platform::ui::View,
                      public platform::ui::TableViewDataSource,
                      public platform::ui::TableViewDelegate {
 public:
  static constexpr int kFirstTabTag = 100;
  static constexpr double kRowHeight = 55;
  static constexpr const char* kBuy = "购买";

  static std::shared_ptr<PlayTimeTable> create(platform::ui::Rect frame);
  void setPlayDelegate(std::weak_ptr<PlayTimeTableDelegate> delegate) { playDelegate_ = std::move(delegate); }

  // The days and, for the first, its shows among all. No day empties the list and removes the
  // tabs: a list kept from the last film would sell that film's shows under the new one.
  void sortByDate(const std::vector<std::string>& days, const std::vector<FilmTicketInfoEntity>& all);
  // The shows of one day among all, in the order given.
  static std::vector<FilmTicketInfoEntity> showsOf(const std::string& day, const std::vector<FilmTicketInfoEntity>& all);
  void addDateBtnsWithDates(const std::vector<std::string>& days);
  void timeChange(int tag);
  void setTickets(std::vector<FilmTicketInfoEntity> shows) { tickets_ = std::move(shows); }
  void resetPlayTime();
  // Empties the list; reloadData also removes the tabs.
  void reloadTable();
  void reloadData();
  void resetTableViewFram();
  // True when a show has one price to show: no second price, or one equal to the first.
  static bool comparePiece(const FilmTicketInfoEntity& show);

  const std::vector<std::string>& dateArray() const { return dateArray_; }
  const std::vector<std::shared_ptr<platform::ui::Button>>& allBtn() const { return allBtn_; }
  const std::vector<FilmTicketInfoEntity>& tickets() const { return tickets_; }
  const std::shared_ptr<platform::ui::TableView>& playTable() const { return playTable_; }

  int numberOfRows(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;
  std::string kind() const override { return "PlayTimeTable"; }

 private:
  void buy(int row);

  std::vector<std::string> dateArray_;
  std::vector<std::vector<FilmTicketInfoEntity>> allDateTic_;
  std::vector<std::shared_ptr<platform::ui::Button>> allBtn_;
  std::vector<FilmTicketInfoEntity> tickets_;
  std::shared_ptr<platform::ui::TableView> playTable_;
  std::weak_ptr<PlayTimeTableDelegate> playDelegate_;
};

}  // namespace nvx
