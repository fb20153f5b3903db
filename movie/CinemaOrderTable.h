// A list of cinemas (the cinema choice's nearby and district lists): name, lowest price and
// distance in each row, and a load-more footer when the user drags past the end.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/ui/LoadingActivityView.h"
#include "movie/MovieModels.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/View.h"

namespace nvx {

class CinemaOrderTableDelegate {
 public:
  virtual ~CinemaOrderTableDelegate() = default;
  virtual void selectCinema(const CinemasListItemEntity& cinema) = 0;
  virtual void loadMoreCinema(int pageNo) = 0;
};

class CinemaLocCell : public platform::ui::TableViewCell {
 public:
  static constexpr double kHeight = 55;
  // distanceOnRight: the nearby list's layout; locationUsable: whether a distance is shown at all
  // in the district list.
  static std::shared_ptr<CinemaLocCell> create(CinemasListItemEntity& cinema, bool distanceOnRight, bool locationUsable);
  // A distance above 1000 km is written ">1000km" (in the record too); another as sent.
  static std::string distanceText(CinemasListItemEntity& cinema);
  static std::string priceText(const CinemasListItemEntity& cinema) { return cinema.lowPrice + "元起"; }

  const std::shared_ptr<platform::ui::Label>& leftLabel() const { return leftLabel_; }
  const std::shared_ptr<platform::ui::Label>& rightLabel() const { return rightLabel_; }

 private:
  std::shared_ptr<platform::ui::Label> cinema_;
  std::shared_ptr<platform::ui::Label> leftLabel_;
  std::shared_ptr<platform::ui::Label> rightLabel_;
};

class CinemaOrderTable : public platform::ui::View,
                         public platform::ui::TableViewDataSource,
                         public platform::ui::TableViewDelegate {
 public:
  static constexpr int kPageSize = 10;
  // How far past its end the list is pulled before more is asked for.
  static constexpr double kPullToLoad = 55;

  static std::shared_ptr<CinemaOrderTable> create(platform::ui::Rect frame, bool showDistance);
  void setCinemaOrderDelegate(std::weak_ptr<CinemaOrderTableDelegate> delegate) { delegate_ = std::move(delegate); }
  void setCinemaArray(std::vector<CinemasListItemEntity> cinemas) { cinemaArray_ = std::move(cinemas); }
  const std::vector<CinemasListItemEntity>& cinemaArray() const { return cinemaArray_; }
  void reload();
  void hideLoading();
  // The page a pull past the end asks for: ceil(rows / 10) + 1.
  static int nextPage(size_t rows);

  const std::shared_ptr<platform::ui::TableView>& locTable() const { return locTable_; }
  const std::shared_ptr<LoadingActivityView>& loadingView() const { return loadingView_; }

  int numberOfRows(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;
  std::string kind() const override { return "CinemaOrderTable"; }

 private:
  void dragBegan();
  void dragEnded();

  std::vector<CinemasListItemEntity> cinemaArray_;
  bool showDistance_ = false;
  bool isLocationEnabled_ = false;
  std::shared_ptr<platform::ui::TableView> locTable_;
  std::shared_ptr<LoadingActivityView> loadingView_;
  std::weak_ptr<CinemaOrderTableDelegate> delegate_;
};

}  // namespace nvx
