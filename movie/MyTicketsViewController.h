// The user's ticket orders, the movie tool bar's third tab: asked for each time the screen is
// about to show; each row the poster, film, cinema, show, seats, the receiving mobile and the
// price as sent with "支付成功" for a paid order ("待支付" for one not paid). Back returns to the
// movie home.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/ui/AsynImageView.h"
#include "app/ui/NVXBaseViewController.h"
#include "movie/CustomToolBar.h"
#include "movie/MovieModels.h"
#include "net/Reply.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace nvx {

class MyTicketsCell : public platform::ui::TableViewCell {
 public:
  static constexpr double kHeight = 124;
  static constexpr const char* kDefaultPoster = "yp_default_detail_view.png";

  static std::shared_ptr<MyTicketsCell> reuseIdentifierMyTicketsCell(const std::string& identifier);
  void updateDatas(const MyTicketsItemEntity& order);
  static constexpr const char* kPaid = "支付成功";
  static constexpr const char* kUnpaidKey = "待支付";
  // "￥ <totalPrice as sent>     支付成功" for a paid order ("isPay" "1"); an order not paid
  // must not tell the user a payment succeeded: "￥ <totalPrice>     待支付".
  static std::string payResult(const MyTicketsItemEntity& order);

  const std::shared_ptr<AsynImageView>& poster() const { return poster_; }
  const std::shared_ptr<platform::ui::Label>& payRetLb() const { return payRetLb_; }

 private:
  std::shared_ptr<AsynImageView> poster_;
  std::shared_ptr<platform::ui::Label> titleLb_;
  std::shared_ptr<platform::ui::Label> cinemaLb_;
  std::shared_ptr<platform::ui::Label> showTimeLb_;
  std::shared_ptr<platform::ui::Label> seatsLb_;
  std::shared_ptr<platform::ui::Label> phoneLb_;
  std::shared_ptr<platform::ui::Label> payRetLb_;
};

class MyTicketsViewController : public NVXBaseViewController,
                                public platform::ui::TableViewDataSource,
                                public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kClassName = "MyTicketsViewController";
  static constexpr const char* kTitleKey = "我的影票";
  static constexpr const char* kNoOrders = "您还没订过影票，请先下单";

  std::string className() const override { return kClassName; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void backButtonPressed() override;

  void getMyTickets();
  void loadTicketsToTableView();

  const std::vector<MyTicketsItemEntity>& arr() const { return arr_; }
  const std::shared_ptr<platform::ui::TableView>& tb() const { return tb_; }
  const std::shared_ptr<platform::ui::Label>& noOrdersLabel() const { return noOrdersLabel_; }

  int numberOfRows(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;

 private:
  void ticketsReplied(const Reply<std::optional<std::vector<MyTicketsItemEntity>>>& reply);

  std::vector<MyTicketsItemEntity> arr_;
  std::shared_ptr<platform::ui::TableView> tb_;
  std::shared_ptr<platform::ui::Label> noOrdersLabel_;
  std::shared_ptr<CustomToolBar> ypToolBar_;
};

}  // namespace nvx
