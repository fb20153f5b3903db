// The trade history list that both of its forms show (the screen and the home's view): the
// records received so far, ten to a page, the load-more footer, the empty-list picture, the
// filter and its header, the paging numbers, and the request of the next page.
//
// One request at a time: the footer's loading mark is set while a page is on its way and cleared
// by every end of its handling (an expired login included, so that a new filter after the login
// asks again). A new filter drops a page of the previous filter still on its way.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/LoadingActivityView.h"
#include "net/NetService.h"
#include "net/Reply.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "records/TradeRecordParseData.h"

namespace nvx {

class TradeRecordList : public platform::ui::TableViewDataSource,
                        public platform::ui::TableViewDelegate,
                        public std::enable_shared_from_this<TradeRecordList> {
 public:
  static constexpr const char* kNoMoreRecords = "没有更多记录";
  static constexpr const char* kNoRecords = "没有相应的交易记录";
  static constexpr const char* kEmptyPicture = "list_bg.png";
  // The strip at the footer's end that must come into view for the next page.
  static constexpr double kTriggerStrip = 45;

  struct Host {
    // How the form shows a prompt, and where it pushes a trade's detail.
    std::function<void(std::string)> prompt;
    std::function<void(std::shared_ptr<platform::ui::ViewController>)> push;
    // The time's x in a row; whether the table's content grows by 44 after a page (the view form).
    double timeX = 90;
    bool growsContent = false;
  };

  // The table (plain, white rows of 54) with the list as its data source and delegate, the footer
  // (the table's width, 50 high) and the empty-list picture at tipOrigin, hidden.
  static std::shared_ptr<TradeRecordList> create(platform::ui::Rect tableFrame, platform::ui::Point tipOrigin, Host host);
  explicit TradeRecordList(Host host) : host_(std::move(host)) {}
  ~TradeRecordList() override;

  // Asks for the page startPage under the current filter (nothing while one is on its way, or
  // when the last reply said there are no more pages).
  void requestTradingRecordList();
  // A new filter: the list starts again at page 1 with the filter shown in the table's header.
  void returnDataWithStartDate(const std::string& startDate, const std::string& endDate,
                               const std::string& tradingType, const std::string& tradingTypeName);
  // The end of a drag that will not decelerate, or of the deceleration: the next page when the
  // end of the footer is in view.
  void loadMoreIfFooterShown();

  const std::shared_ptr<platform::ui::TableView>& tradingRecordTableView() const { return tableView_; }
  const std::shared_ptr<LoadingActivityView>& loadingActivityView() const { return loadingView_; }
  const std::shared_ptr<platform::ui::ImageView>& tipImageView() const { return tipImageView_; }
  const std::vector<TradeRecordParseData>& tradingRecordArray() const { return records_; }
  int startPage() const { return startPage_; }
  const TradePageResult& paging() const { return paging_; }
  const std::optional<std::string>& startTime() const { return startTime_; }
  const std::optional<std::string>& endTime() const { return endTime_; }
  const std::optional<std::string>& tradeTypeCode() const { return tradeTypeCode_; }
  const std::string& dateString() const { return dateString_; }

  // --- table ---
  int numberOfRows(platform::ui::TableView&, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView&, platform::ui::IndexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;

 private:
  void handle(Reply<TradeRecordPage> reply, bool firstPage);
  void takePage(const TradeRecordPage& page, bool firstPage);
  void setFilterHeader(const std::string& typeName);

  Host host_;
  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<LoadingActivityView> loadingView_;
  std::shared_ptr<platform::ui::ImageView> tipImageView_;
  std::vector<TradeRecordParseData> records_;
  int startPage_ = 1;
  TradePageResult paging_;
  std::optional<std::string> startTime_;
  std::optional<std::string> endTime_;
  std::optional<std::string> tradeTypeCode_;
  std::string dateString_;
  // The page on its way and the filter it was asked under: a reply of an older filter is dropped.
  std::shared_ptr<NetService> request_;
  int filterGeneration_ = 0;
};

}  // namespace nvx
