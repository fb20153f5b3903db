// The fold-out cinema block of the show times and the cinema page: folded, the cinema's name;
// unfolded, also its address (a tap asks the owner for the route) and its phone (a tap offers to
// call the number it begins with).
#pragma once
#include <memory>
#include <string>

#include "movie/MovieModels.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

namespace nvx {

class CinemaInfoTableDelegate {
 public:
  virtual ~CinemaInfoTableDelegate() = default;
  // The block is now unfolded (true) or folded.
  virtual void gotoDetail(bool unfolded) = 0;
  virtual void checkRoute(const CinemaInfoEntity& cinema) = 0;
};

class CinemaInfoTable : public platform::ui::View,
                        public platform::ui::TableViewDataSource,
                        public platform::ui::TableViewDelegate {
 public:
  static constexpr double kFoldedHeight = 55;
  static constexpr double kDetailHeight = 84;
  // The height the block gains when it unfolds.
  static constexpr double kUnfoldGrowth = 85;
  // The clear buttons over the address and the phone.
  static constexpr int kRouteButtonTag = 3301;
  static constexpr int kPhoneButtonTag = 3302;

  static std::shared_ptr<CinemaInfoTable> create(platform::ui::Rect frame, CinemaInfoEntity cinema);

  void checkRoute();
  void phoneToCinema();
  // The number the phone text begins with (digits and "-"); empty when it begins otherwise.
  static std::string phoneNumber(const std::string& tel);

  bool isDetail() const { return isDetail_; }
  const CinemaInfoEntity& cinemaInfo() const { return cinemaInfo_; }
  void setCinemaInfo(CinemaInfoEntity cinema) { cinemaInfo_ = std::move(cinema); }
  const std::shared_ptr<platform::ui::TableView>& infoTable() const { return infoTable_; }
  void setCinemInfoDelegate(std::weak_ptr<CinemaInfoTableDelegate> delegate) { delegate_ = std::move(delegate); }
  // Fits the inner table to the block's frame.
  void fitTable();

  int numberOfRows(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;
  std::string kind() const override { return "CinemaInfoTable"; }

 private:
  CinemaInfoEntity cinemaInfo_;
  std::shared_ptr<platform::ui::TableView> infoTable_;
  bool isDetail_ = false;
  std::weak_ptr<CinemaInfoTableDelegate> delegate_;
};

}  // namespace nvx
