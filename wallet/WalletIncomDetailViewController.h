// The wallet's income and expense records ("收支记录"): twenty a page in the order the server
// sends them, further pages as the user pulls past the end, a date filter, and one record's
// details. A filter replaces the list and starts again at the first page.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/LoadingActivityView.h"
#include "app/ui/NVXViewController.h"
#include "net/Reply.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "records/SearchTradingQueryViewControllerDelegate.h"
#include "wallet/core/WalletModels.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

// How a record shows its money and dates: exact decimal arithmetic on the yuan texts.
namespace walletrecords {
// The fen of a record's yuan text, its leading decimal number (" 8.5元" is 850, "12.345" is 1235:
// "%.2f" rounds); an absent (empty) one counts as 0; nothing for a text no number leads.
std::optional<int64_t> fenOf(const std::string& yuan);
// fen as "%.2f" of yuan.
std::string yuanText(int64_t fen);
// "%.2f元" of an amount, or the words for one that could not be read.
std::string moneyText(std::optional<int64_t> fen);
// transAmt less transFee, signed by traceDCFG ("C" money out): "-9.50元" / "+9.50元"; the words
// for an unreadable amount when either cannot be read.
std::string signedNetAmount(const DataDetail& record);
bool isMoneyOut(const DataDetail& record);
// "yyyyMMdd" -> "yyyy-MM-dd", "HHmmss" -> "HH:mm:ss"; anything else shows empty.
std::string dayText(const std::string& yyyyMMdd);
std::string timeText(const std::string& HHmmss);
// The title of a category ("A" 充值 ... "G" 退款); another one shows transName.
std::string categoryTitle(const DataDetail& record);
// The green of money in.
platform::ui::Color moneyInColor();
}  // namespace walletrecords

class WalletIncomDetailViewController : public NVXViewController,
                                        public SearchTradingQueryViewControllerDelegate,
                                        public platform::ui::TableViewDataSource,
                                        public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kClassName = "WalletIncomDetailViewController";
  static constexpr const char* kTitle = "收支记录";
  static constexpr const char* kFilter = "筛选";
  static constexpr const char* kAllShown = "明细已经全部显示";
  static constexpr const char* kNoRecordPicture = "w_no_records.png";
  static constexpr const char* kPageSize = "20";
  // A page with fewer records than this is the last one.
  static constexpr int kMoreAfter = 10;
  // How far past the end a pull must go to ask for the next page.
  static constexpr double kPullDistance = 50;

  static std::shared_ptr<WalletIncomDetailViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  // One page request for the dates (the type is not used).
  void getRequest(const std::string& startDate, const std::string& endDate, const std::string& tradingType);
  // "筛选".
  void selectDetail();
  void returnDataWithStartDate(const std::string& startDate, const std::string& endDate,
                               const std::string& tradingType, const std::string& tradingTypeName) override;
  // A text of 10 or more characters loses every "-" and keeps its first 8; a shorter one is kept.
  static std::string dateStyWithYYYYMMDD(const std::string& text);

  std::optional<int> numberOfSections(platform::ui::TableView& tableView) override;
  int numberOfRows(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& tableView,
                                                          platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForRow(platform::ui::TableView& tableView, platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& tableView, int section) override;
  void didSelectRow(platform::ui::TableView& tableView, platform::ui::IndexPath indexPath) override;

  const std::vector<DataDetail>& detailArray() const { return detailArray_; }
  int page() const { return page_; }
  bool isSearch() const { return isSearch_; }
  const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<platform::ui::ImageView>& noRecordimg() const { return noRecordimg_; }

 private:
  void scrollViewWillBeginDragging();
  void scrollViewDidEndDragging();
  void takeReply(Reply<QuertDetailReport> reply, bool extraPage);
  std::shared_ptr<WalletIncomDetailViewController> me() {
    return platform::sharedSelf(this);
  }

  std::vector<DataDetail> detailArray_;
  std::optional<QuertDetailReport> quertData_;
  std::string startTime_;
  std::string endTime_;
  int page_ = 1;
  bool refresh_ = false;
  int refreshCount_ = 0;
  bool isSearch_ = false;
  bool loading_ = false;
  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<platform::ui::ImageView> noRecordimg_;
  // The end-of-list text, once the list has shown its end.
  std::string footerStr_;
  std::shared_ptr<platform::ui::Label> footerLabel_;
  std::shared_ptr<LoadingActivityView> loadingView_;
};

}  // namespace nvx
