// "收款记录": the receipts into one receiving card or into all of them (trade type "U26"), ten a
// page from the server's first page (1), the next page asked when the user pulls the list up past
// its end while pages remain. The band at the top names the card and opens the card chooser;
// another card or all cards start over from the first page. A row opens the receipt's details.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/LoadingActivityView.h"
#include "app/ui/NVXViewController.h"
#include "collect/AllReceiptCardViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "wallet/core/WalletModels.h"

namespace nvx {

// One receipt of the list: the amount, the payee line and the date.
class RecoderCell : public platform::ui::TableViewCell {
 public:
  RecoderCell();
  static std::shared_ptr<RecoderCell> create() { return std::make_shared<RecoderCell>(); }
  void updateTrade(const TradeHisEntity& trade);
  // "holder(bank尾号1234)" from the record's remark, whose last four characters are the card's
  // tail; empty when the remark has three characters or fewer.
  static std::string getSubAccount(const TradeHisEntity& trade);

  const std::shared_ptr<platform::ui::Label>& amountLb() const { return amountLb_; }
  const std::shared_ptr<platform::ui::Label>& nameLb() const { return nameLb_; }
  const std::shared_ptr<platform::ui::Label>& dateLb() const { return dateLb_; }

 private:
  std::shared_ptr<platform::ui::Label> amountLb_;
  std::shared_ptr<platform::ui::Label> nameLb_;
  std::shared_ptr<platform::ui::Label> dateLb_;
};

class ReceiptRecoderViewController : public NVXViewController,
                                     public platform::ui::TableViewDataSource,
                                     public platform::ui::TableViewDelegate,
                                     public AllReceiptCardDelegate {
 public:
  static constexpr const char* kClassName = "ReceiptRecoderViewController";
  static constexpr const char* kTitle = "收款记录";
  static constexpr const char* kAllCards = "全部收款银行卡";
  static constexpr const char* kMore = "上拉加载更多";
  static constexpr const char* kAllShown = "收款记录已全部显示";
  static constexpr int kPageSize = 10;
  // The trade history counts its pages from 1 (the trade records ask it so): asked from 0, the
  // first two pages would show the same records twice.
  static constexpr int kFirstPage = 1;
  // How far past its end the list must be pulled to ask the next page.
  static constexpr double kPullDistance = 50;

  static std::shared_ptr<ReceiptRecoderViewController> create() { return std::make_shared<ReceiptRecoderViewController>(); }
  static std::shared_ptr<ReceiptRecoderViewController> create(GetUserCardRecordEntity card);
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  void getRecoder();
  void chooseCard();
  void selectUserCard(const GetUserCardRecordEntity& card) override;
  void selectAll() override;

  const std::optional<GetUserCardRecordEntity>& userCardEntity() const { return userCardEntity_; }
  const std::vector<TradeHisEntity>& recoderArray() const { return recoderArray_; }
  int nextPage() const { return nextPage_; }
  const std::shared_ptr<platform::ui::Button>& headerButton() const { return headerButton_; }
  const std::shared_ptr<platform::ui::TableView>& tableview() const { return tableview_; }

  int numberOfRows(platform::ui::TableView&, int) override { return static_cast<int>(recoderArray_.size()); }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView&, platform::ui::IndexPath) override { return 55; }
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;

 private:
  void showCard();
  void startOver();
  void willBeginDragging();
  void didEndDragging();
  int totalPages() const;

  std::optional<GetUserCardRecordEntity> userCardEntity_;
  std::vector<TradeHisEntity> recoderArray_;
  // The query's parameters, kept between pages.
  std::map<std::string, std::string> reqDic_;
  std::optional<AllTradeEntity> allTrade_;
  int nextPage_ = kFirstPage;
  size_t lastPageSize_ = 0;
  bool loading_ = false;
  int generation_ = 0;
  std::shared_ptr<platform::ui::Button> headerButton_;
  std::shared_ptr<platform::ui::ImageView> bankLogoView_;
  std::shared_ptr<platform::ui::TableView> tableview_;
  std::shared_ptr<LoadingActivityView> loadingView_;
};

}  // namespace nvx
