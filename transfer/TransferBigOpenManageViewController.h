// The cards the user opened for large transfers ("大额开通管理"), page by page with each card's
// state; "编辑" shows a delete button per card; the box under the list opens the application
// for another card. While the list is empty the service's instructions page is shown instead.
//
// Reached from the swipe screen (isTransfer NO: back returns to the swipe screen) and from the
// application form (isTransfer as the form's: back returns to the transfer form when YES).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/ui/CustomTableView.h"
#include "transfer/LoadMoreFooter.h"
#include "app/ui/NVXViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WebView.h"
#include "transfer/LargeTransfer.h"

namespace nvx {

class TransferBigOpenManageViewController : public NVXViewController,
                                            public platform::ui::TableViewDataSource,
                                            public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kClassName = "TransferBigOpenManageViewController";
  static constexpr const char* kTitle = "大额开通管理";
  static constexpr const char* kOpenAnother = "开通另一张储蓄卡的大额转账";
  static constexpr const char* kNoMoreData = "加载完成，没有更多数据了";
  static constexpr const char* kInstructionPath = "/nvxmbl/html/open_instruction.html";
  static constexpr const char* kDeleteOpened = "删除后将取消大额转账功能，确定删除？";
  static constexpr const char* kDeleteFailed = "确定删除此储蓄卡？";
  // How far the list is pulled up past its end before the next page is asked.
  static constexpr double kMorePull = 50;

  static std::shared_ptr<TransferBigOpenManageViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;
  void backButtonPressed() override;

  bool isTransfer() const { return isTransfer_; }
  void setIsTransfer(bool on) { isTransfer_ = on; }

  // The application for another card.
  void openBigPay();
  // A full reload from the first page.
  void queryOpenInfoFirst();
  // The next page (nothing sent once the list is complete).
  void inqueryOpenInfo();
  // Deletes one card, then reloads from the first page.
  void deleteAccoutRecord(const std::string& account);
  void setEditing(bool on);

  const std::vector<BindAccountInfo>& cardInfoArr() const { return cardInfoArr_; }
  bool isEditing() const { return isEditing_; }
  const std::shared_ptr<platform::ui::WebView>& webView() const { return webView_; }
  const std::shared_ptr<CustomTableView>& tableview() const { return tableview_; }

  // --- table ---
  std::optional<int> numberOfSections(platform::ui::TableView& table) override;
  int numberOfRows(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, int section) override;

 private:
  void pageLoaded(const QueryTrans& reply);
  void showInstructions(bool show);
  void endLoading();
  void askDelete(size_t row);
  void scrolled();

  bool isTransfer_ = false;
  bool isEditing_ = false;
  bool isFooterRefreshing_ = false;
  std::vector<BindAccountInfo> cardInfoArr_;
  std::optional<QueryTrans> queryData_;
  LargeTransferPaging paging_;
  std::shared_ptr<CustomTableView> tableview_;
  LoadMoreFooter loadMoreFooter_;
  std::shared_ptr<platform::ui::WebView> webView_;
  std::shared_ptr<platform::ui::Button> editButton_;
};

}  // namespace nvx
