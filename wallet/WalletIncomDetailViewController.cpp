/*
 * Loads the signed-off account's records page by page and draws them as a grouped table, one
 * section a record, with the walletrecords helpers turning raw reply texts into shown ones.
 * Requests go out through getRequest and come back to takeReply, which either appends a further
 * page or replaces the list, then reloads the table. The first load, a pull past the end and a
 * returned filter each set page_, refresh_ and the dates before calling getRequest, since it reads
 * page_ and refresh_ as it sends. refreshCount_, the size of the latest page taken, decides
 * whether a pull may ask for more, and loading_ holds pulls back while a reply is due.
 */
#include "wallet/WalletIncomDetailViewController.h"

#include <algorithm>
#include <cstdio>

#include "app/ui/ButtonCreater.h"
#include "app/ui/ColorExt.h"
#include "app/ui/HudExt.h"
#include "app/ui/LabelExt.h"
#include "core/text/MoneyFormat.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "wallet/PaymentsDetailViewController.h"
#include "wallet/SearchWalletTrideViewController.h"
#include "wallet/core/WalletAccountOperations.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::IndexPath;
using platform::ui::Rect;
using platform::ui::TableView;

namespace walletrecords {

namespace {

// True for an empty text as well, so callers check the length first.
bool digitsOnly(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// An empty text gives 0 rather than nothing, so a record without a fee still has a net amount:
// "10.00" less "" is 1000 - 0 fen. Only a text that is present but has no leading number makes the
// amount unreadable.
std::optional<int64_t> fenOf(const std::string& yuan) {
  if (yuan.empty()) return 0;
  return text::shownFenOfLeadingText(yuan, 100);
}

// The sign is taken from fen itself, because the whole part loses it below one yuan: -50 fen has
// whole 0 and cents -50, and prints "-0.50". Both parts are then printed without their own sign.
std::string yuanText(int64_t fen) {
  const int64_t whole = fen / 100;
  const int64_t cents = fen % 100;
  char text[48];
  std::snprintf(text, sizeof text, "%s%lld.%02lld", fen < 0 ? "-" : "", static_cast<long long>(whole < 0 ? -whole : whole),
                static_cast<long long>(cents < 0 ? -cents : cents));
  return text;
}

// Every other code, an empty one included, counts as money in.
bool isMoneyOut(const DataDetail& record) { return record.traceDCFG == "C"; }

std::string moneyText(std::optional<int64_t> fen) { return fen ? yuanText(*fen) + "元" : text::kUnreadableAmount; }

// Money out of "10.00" with a fee of "0.50" nets 950 fen and shows "-9.50元". Money in of "1.00"
// with a fee of "2.00" nets -100, so the sign turns and it shows "-1.00元"; the same figures for
// money out show "+1.00元".
std::string signedNetAmount(const DataDetail& record) {
  const auto amount = fenOf(record.transAmt);
  const auto fee = fenOf(record.transFee);
  if (!amount || !fee) return text::kUnreadableAmount;
  const int64_t net = *amount - *fee;
  // The sign says which way the money went; a net below zero turns it round.
  const bool minus = isMoneyOut(record) == (net >= 0);
  // yuanText gets the magnitude, since it would put a second minus before a negative net.
  return std::string(minus ? "-" : "+") + yuanText(net < 0 ? -net : net) + "元";
}

// Checks length and digits only, not the calendar: "20240305" becomes "2024-03-05", and "20241399"
// would pass as "2024-13-99".
std::string dayText(const std::string& yyyyMMdd) {
  if (yyyyMMdd.size() != 8 || !digitsOnly(yyyyMMdd)) return {};
  return yyyyMMdd.substr(0, 4) + "-" + yyyyMMdd.substr(4, 2) + "-" + yyyyMMdd.substr(6, 2);
}

std::string timeText(const std::string& HHmmss) {
  if (HHmmss.size() != 6 || !digitsOnly(HHmmss)) return {};
  return HHmmss.substr(0, 2) + ":" + HHmmss.substr(2, 2) + ":" + HHmmss.substr(4, 2);
}

std::string categoryTitle(const DataDetail& record) {
  static constexpr std::pair<const char*, const char*> kTitles[] = {
      {"A", "充值"}, {"B", "支付"}, {"C", "使用红包"}, {"D", "转账到银行卡"}, {"E", "转账到钱包"}, {"F", "获得红包"}, {"G", "退款"}};
  // The code must match exactly; an unlisted or empty category falls through to the record's own
  // name.
  for (const auto& [category, title] : kTitles) {
    if (record.category == category) return title;
  }
  return record.transName;
}

Color moneyInColor() { return ColorExt::colorFromHexRGB("7AC031"); }

}  // namespace walletrecords

// The screen has to be owned by a shared_ptr, because me() and weakSelf hand out pointers to it
// for callbacks and delegates.
std::shared_ptr<WalletIncomDetailViewController> WalletIncomDetailViewController::create() {
  return std::make_shared<WalletIncomDetailViewController>();
}

void WalletIncomDetailViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(kTitle);
  auto me = this->me();
  // The table and the button belong to the screen and keep these callbacks, so a strong pointer in
  // them would form a cycle and the screen would never be freed.
  std::weak_ptr<WalletIncomDetailViewController> weak = me;
  auto root = view();
  tableView_ = TableView::create(Rect{0, 0, 320, root->bounds().height - kBarsHeight}, platform::ui::TableViewStyle::Grouped);
  tableView_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(me));
  tableView_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(me));
  tableView_->willBeginDragging = [weak](platform::ui::ScrollView&) {
    if (auto screen = weak.lock()) screen->scrollViewWillBeginDragging();
  };
  tableView_->didEndDragging = [weak](platform::ui::ScrollView&, bool) {
    if (auto screen = weak.lock()) screen->scrollViewDidEndDragging();
  };
  root->addSubview(tableView_);

  noRecordimg_ = platform::ui::ImageView::create(Rect{85, 130, 150, 140});
  noRecordimg_->setImage(platform::ui::Image::named(kNoRecordPicture));
  noRecordimg_->setHidden(true);
  root->addSubview(noRecordimg_);

  // The footer label and the loading view are only built here; the drag handlers put one or the
  // other under the table when it is needed.
  footerLabel_ = LabelExt::lableFrame(Rect{0, 0, 320, 40}, "", 18, Color::gray(0.5));
  footerLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
  loadingView_ = LoadingActivityView::create(Rect{0, 0, 320, 50});

  auto filter = ButtonCreater::barButtonWithText(kFilter);
  filter->setTitleColor(Color::white());
  filter->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto screen = weak.lock()) screen->selectDetail();
  });
  navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withCustomView(filter));

  // The state is reset before the first request, which reads it. Empty dates pass through
  // dateStyWithYYYYMMDD unchanged and are sent as empty bounds.
  startTime_.clear();
  endTime_.clear();
  footerStr_.clear();
  page_ = 1;
  refresh_ = false;
  isSearch_ = false;
  getRequest(startTime_, endTime_, "");
}

// "2024-03-05 10:20" loses its dashes to become "20240305 10:20" and is cut to "20240305". A text
// already in the form "20240305" has 8 characters and returns as it is.
std::string WalletIncomDetailViewController::dateStyWithYYYYMMDD(const std::string& text) {
  if (text.size() < 10) return text;
  std::string digits;
  for (char c : text) {
    if (c != '-') digits += c;
  }
  return digits.substr(0, 8);
}

void WalletIncomDetailViewController::getRequest(const std::string& startDate, const std::string& endDate,
                                                 const std::string&) {
  std::map<std::string, std::string> info{{"pageStart", std::to_string(page_)},
                                          {"pageSize", kPageSize},
                                          {"beginTermDate", dateStyWithYYYYMMDD(startDate)},
                                          {"endTermDate", dateStyWithYYYYMMDD(endDate)}};
  loading_ = true;
  // The kind of request is fixed as it leaves, because a filter may change refresh_ before the
  // reply arrives.
  const bool extraPage = refresh_;
  auto weak = platform::weakSelf(this);
  WalletAccountOperations::queryDetailReport(info, [weak, extraPage](Reply<QuertDetailReport> reply) {
    // A reply that arrives after the screen is gone is dropped.
    auto self = weak.lock();
    if (!self) return;
    self->takeReply(std::move(reply), extraPage);
  });
}

void WalletIncomDetailViewController::takeReply(Reply<QuertDetailReport> reply, bool extraPage) {
  loading_ = false;
  std::vector<DataDetail> records;
  if (reply.isOk()) {
    quertData_ = reply.data();
    // A reply without a list holds no records.
    if (reply.data().datas) records = std::move(*std::move(reply).data().datas);
  } else if (reply.shouldPrompt()) {
    HudExt::prompt(reply.text());
  }
  // The spinner goes whether or not the page came.
  if (extraPage) {
    loadingView_->setLoading(false);
    tableView_->setTableFooterView(nullptr);
    // If page 3 fails, page_ returns to 2 and the next pull raises it to 3 again. refreshCount_
    // keeps the earlier page's size, so that pull is still allowed.
    if (!reply.isOk()) {
      // The page did not come: the next pull asks for it again, rather than for the one after it
      // (its records would never be shown) or for none at all.
      --page_;
    } else {
      // The size of this page alone, not of the whole list: it tells whether another page may
      // follow.
      refreshCount_ = static_cast<int>(records.size());
      for (auto& record : records) detailArray_.push_back(std::move(record));
    }
  } else {
    // A first page replaces everything shown. After a failure records is empty, so the list
    // empties too and the no-records picture appears.
    detailArray_.clear();
    tableView_->setContentOffset({0, 0});
    detailArray_ = std::move(records);
    // Counted from detailArray_, as records has just been moved from.
    refreshCount_ = static_cast<int>(detailArray_.size());
    noRecordimg_->setHidden(!detailArray_.empty());
  }
  tableView_->reloadData();
}

void WalletIncomDetailViewController::scrollViewWillBeginDragging() {
  // A last page of 7 records brings up the end text; one of 12 does not, and a further pull may
  // then fetch an empty page, whose count of 0 brings the text at the next drag.
  if (refreshCount_ < kMoreAfter) {
    footerStr_ = kAllShown;
    footerLabel_->setText(footerStr_);
    tableView_->setTableFooterView(footerLabel_);
  }
}

void WalletIncomDetailViewController::scrollViewDidEndDragging() {
  // The largest offset reached without pulling: content 1400 high in a frame of 500 gives 900, so
  // an offset of 950 does nothing and 951 asks for a page. Content shorter than the frame is
  // measured from 0.
  const double end = std::max(0.0, tableView_->contentSize().height - tableView_->frame().height);
  if (tableView_->contentOffset().y - end <= kPullDistance) return;
  // Without the loading_ check, a second pull before the reply would raise page_ again and send
  // another request.
  if (refreshCount_ < kMoreAfter || loading_) return;
  loadingView_->setLoading(true);
  tableView_->setTableFooterView(loadingView_);
  // Both are set before getRequest, which sends page_ and notes refresh_ so that the reply is
  // appended.
  ++page_;
  refresh_ = true;
  getRequest(startTime_, endTime_, "");
}

void WalletIncomDetailViewController::selectDetail() {
  auto filter = SearchWalletTrideViewController::create();
  // The filter screen gets a weak pointer to this one, through which the chosen dates come back to
  // returnDataWithStartDate.
  filter->setDelegateData(std::weak_ptr<SearchTradingQueryViewControllerDelegate>(me()));
  if (auto navigation = navigationController()) navigation->push(filter, true);
}

void WalletIncomDetailViewController::returnDataWithStartDate(const std::string& startDate, const std::string& endDate,
                                                              const std::string&, const std::string&) {
  // With refresh_ off, the reply replaces the list instead of being added to it. The dates are
  // stored as well as sent, because later pulls and the header read them.
  refresh_ = false;
  startTime_ = startDate;
  endTime_ = endDate;
  isSearch_ = true;
  // A filtered list starts at the first page, as the first load does.
  page_ = 1;
  getRequest(startTime_, endTime_, "");
}

// One section a record, each with a single row, so the section number is the index into
// detailArray_ here, in cellForRow and in didSelectRow.
std::optional<int> WalletIncomDetailViewController::numberOfSections(TableView&) {
  return static_cast<int>(detailArray_.size());
}

int WalletIncomDetailViewController::numberOfRows(TableView&, int) { return 1; }

std::optional<double> WalletIncomDetailViewController::heightForRow(TableView&, IndexPath) { return 60.0; }

// Must agree with viewForHeader: the first section gets 70 for the filter's summary box once a
// filter has been applied, and otherwise a header is just a gap of 10.
std::optional<double> WalletIncomDetailViewController::heightForHeader(TableView&, int section) {
  return section == 0 && isSearch_ ? 70.0 : 10.0;
}

std::shared_ptr<platform::ui::View> WalletIncomDetailViewController::viewForHeader(TableView&, int section) {
  if (section != 0 || !isSearch_) return nullptr;
  auto box = platform::ui::View::create(Rect{0, 0, 320, 70});
  // The dates are kept as the filter gave them, so only their first 10 characters are shown,
  // enough for "2024-03-05"; a shorter text is shown whole.
  const std::string range = "时间段    " + startTime_.substr(0, 10) + " - " + endTime_.substr(0, 10);
  box->addSubview(LabelExt::lableFrame(Rect{15, 10, 290, 22}, range, 15));
  box->addSubview(LabelExt::lableFrame(Rect{15, 36, 290, 22}, "类型       全部", 15));
  return box;
}

std::shared_ptr<platform::ui::TableViewCell> WalletIncomDetailViewController::cellForRow(TableView&, IndexPath indexPath) {
  auto cell = platform::ui::TableViewCell::create();
  cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
  // A section outside the list gets a bare cell rather than a read past the end of detailArray_.
  if (indexPath.section < 0 || static_cast<size_t>(indexPath.section) >= detailArray_.size()) return cell;
  const DataDetail& record = detailArray_[static_cast<size_t>(indexPath.section)];
  auto content = cell->contentView();
  content->addSubview(LabelExt::lableFrame(Rect{15, 6, 150, 24}, walletrecords::categoryTitle(record), 16));
  content->addSubview(LabelExt::lableFrame(Rect{15, 32, 90, 20}, walletrecords::dayText(record.termDate), 14, Color::gray(0.6)));
  // hostDate is read here as a time, "HHmmss", and termDate above as the day; a text of another
  // form leaves its label empty.
  content->addSubview(LabelExt::lableFrame(Rect{105, 32, 80, 20}, walletrecords::timeText(record.hostDate), 14, Color::gray(0.6)));
  auto amount = LabelExt::lableFrame(Rect{150, 18, 130, 24}, walletrecords::signedNetAmount(record), 16,
                                     walletrecords::isMoneyOut(record) ? Color::rgb255(255, 0, 0) : walletrecords::moneyInColor());
  amount->setTextAlignment(platform::ui::TextAlignment::Right);
  content->addSubview(amount);
  return cell;
}

void WalletIncomDetailViewController::didSelectRow(TableView& tableView, IndexPath indexPath) {
  // Deselected before the range check, so the row does not stay highlighted even when no details
  // open.
  tableView.deselectRow(indexPath, true);
  if (indexPath.section < 0 || static_cast<size_t>(indexPath.section) >= detailArray_.size()) return;
  auto detail = PaymentsDetailViewController::create();
  detail->setDataDetail(detailArray_[static_cast<size_t>(indexPath.section)]);
  if (auto navigation = navigationController()) navigation->push(detail, true);
}

}  // namespace nvx
