// One trade of the trade history in detail: the state line over a box of label and value lines.
// For the transfer-like types the server is asked first for the trade's current state and the
// receiving account (then the box shows them too); the others are shown from the record alone.
// The compact table form of a record is TradingDetailsViewController.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/NVXViewController.h"
#include "app/ui/TransactionInfoLabelSource.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "records/RecordsOperations.h"
#include "records/TradeRecordParseData.h"

namespace nvx {

class TransactionsDetailsViewController : public NVXViewController {
 public:
  static constexpr const char* kClassName = "TransactionsDetailsViewController";
  static constexpr const char* kTitle = "交易详情";
  static constexpr const char* kReceiptTitle = "收款记录详情";
  static constexpr double kLineStep = 26;

  static std::shared_ptr<TransactionsDetailsViewController> create();
  std::string className() const override { return kClassName; }
  ~TransactionsDetailsViewController() override;

  void setTradeData(TradeRecordParseData data) { tradeData_ = std::move(data); }
  const TradeRecordParseData& tradeData() const { return tradeData_; }

  void viewDidLoad() override;
  void addSouce();
  bool isNeedRequestStatusAgain() const { return tradeData_.isNeedRequestStatusAgain(); }
  void getAccountInfoHttpRequest();
  void drawView();
  // A 15-point grey label on a clear background.
  static std::shared_ptr<platform::ui::Label> labelWithFrame(platform::ui::Rect frame, std::string text);
  // The split of a payment by its pay type: the balance and red-packet parts (fen), as lines.
  static void adaptWalletPay(std::vector<std::shared_ptr<TransactionInfoLabelSource>>& lines, int64_t amountFen,
                             int64_t redPacketFen, const std::string& payType);

  const std::vector<std::shared_ptr<TransactionInfoLabelSource>>& source() const { return source_; }
  const std::shared_ptr<platform::ui::View>& infoBackground() const { return infoBackground_; }
  const std::optional<std::string>& tranMsg() const { return tranMsg_; }
  void setTranMsg(std::optional<std::string> text) { tranMsg_ = std::move(text); }
  const std::optional<std::string>& remark() const { return remark_; }
  void setRemark(std::optional<std::string> text) { remark_ = std::move(text); }

 private:
  void addLine(std::string_view label, std::optional<std::string> value);
  void takeAccountInfo(const TradeAccountInfo& info);

  TradeRecordParseData tradeData_;
  std::vector<std::shared_ptr<TransactionInfoLabelSource>> source_;
  std::shared_ptr<platform::ui::View> infoBackground_;
  std::optional<std::string> accountName_;
  std::optional<std::string> bankName_;
  std::optional<std::string> cardNo_;
  std::optional<std::string> tranMsg_;
  std::optional<std::string> remark_;
  std::shared_ptr<NetService> request_;
};

// A record as a table of eight label and value rows.
class TradingDetailsViewController : public NVXViewController,
                                     public platform::ui::TableViewDataSource,
                                     public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kClassName = "TradingDetailsViewController";

  static std::shared_ptr<TradingDetailsViewController> create();
  std::string className() const override { return kClassName; }

  void setTradingDetailsData(TradeRecordParseData data) { tradingDetailsData_ = std::move(data); }
  const TradeRecordParseData& tradingDetailsData() const { return tradingDetailsData_; }

  void viewDidLoad() override;
  // A 16-point label on a clear background.
  static std::shared_ptr<platform::ui::Label> lableFrame(platform::ui::Rect frame, std::string title,
                                                         platform::ui::TextAlignment alignment);
  // The eight rows: label and value.
  std::vector<std::pair<std::string, std::string>> rows() const;

  int numberOfRows(platform::ui::TableView&, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath path) override;
  std::optional<double> heightForHeader(platform::ui::TableView&, int section) override;

 private:
  TradeRecordParseData tradingDetailsData_;
  std::shared_ptr<platform::ui::TableView> tableView_;
};

}  // namespace nvx
