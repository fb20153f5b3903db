/*
 * Shows one product's name above its rules text, which is asked for when the view loads.
 * viewDidLoad builds the label, the web view and a two-row table whose cells carry those two
 * views, and then starts the request. The reply takes down the indicator and either fills the web
 * view or is told as a message. The views must exist before the request starts, because the reply
 * handler writes into them. The callback holds the screen weakly and the destructor cancels, so a
 * page left early is not kept alive by its request.
 */
#include "bills/InsuranceRullViewController.h"

#include "app/ui/ServerTextPage.h"
#include "app/ui/TableCellExt.h"
#include "platform/device/Device.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Hud.h"
#include "platform/ui/TableViewCell.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::Json;
using platform::ui::Color;
using platform::ui::Rect;

std::shared_ptr<InsuranceRullViewController> InsuranceRullViewController::initWithInsuranceInfo(Json insuranceInfo) {
  auto screen = std::make_shared<InsuranceRullViewController>();
  // A value that is no JSON object is dropped and the default empty object stays, so the lookups
  // of name and id always run on an object.
  if (insuranceInfo.is_object()) screen->insuranceInfo_ = std::move(insuranceInfo);
  return screen;
}

InsuranceRullViewController::~InsuranceRullViewController() {
  // request_ is null before viewDidLoad and again once a reply has been handled.
  if (request_) request_->cancelRequest();
}

void InsuranceRullViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(platform::Strings::localized("Insurance_Rules"));
  const auto& screen = platform::Device::screen().bounds;
  tableView_ = platform::ui::TableView::create(Rect{5, 0, screen.width - 10, screen.height - kBarsHeight},
                                               platform::ui::TableViewStyle::Grouped);
  tableView_->setScrollEnabled(false);
  tableView_->setBackgroundColor(Color::clear());
  tableView_->setShowsVerticalScrollIndicator(false);
  // The screen owns the table, so the table gets weak pointers back; strong ones would form a
  // cycle and the destructor with its cancel would not run.
  auto self = platform::sharedSelf(this);
  tableView_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));

  nameLabel_ = platform::ui::Label::create(Rect{10, 13, screen.width - 40, 24},
                                           InsuranceOperations::text(insuranceInfo_, "isanceName"));
  nameLabel_->setFont(platform::ui::Font::system(18));
  nameLabel_->setBackgroundColor(Color::clear());
  // The height has to match the second row's in heightForRow; change both together.
  webView_ = platform::ui::WebView::create(Rect{0, 0, screen.width - 10, screen.height - 149});
  view()->addSubview(tableView_);
  tableView_->reloadData();

  platform::ui::Hud::showOn(*view(), true);
  // The screen keeps the request in request_, so a strong capture in its callback would tie the
  // two together until the reply came.
  std::weak_ptr<InsuranceRullViewController> weak = self;
  request_ = InsuranceOperations::getRules(InsuranceOperations::text(insuranceInfo_, "isanceId"),
                                           [weak](Reply<platform::Json> reply) {
                                             if (auto screen = weak.lock()) screen->replied(reply);
                                           });
}

void InsuranceRullViewController::replied(const Reply<platform::Json>& reply) {
  request_.reset();
  // Hidden before the outcome is looked at, so success and failure both end the wait.
  platform::ui::Hud::hideAll(*view(), true);
  if (reply.isOk()) {
    const platform::Json& rules = reply.data();
    // Only the first entry is shown. An empty array or another type leaves the web view as it was,
    // without a message.
    if (rules.is_array() && !rules.empty()) webView_->loadHTMLString(InsuranceOperations::text(rules.front(), "aContent"));
  } else {
    ServerTextPage::tell(*this, reply, platform::Strings::localized("NetWord_Failed"));
  }
}

int InsuranceRullViewController::numberOfRows(platform::ui::TableView&, int) { return 2; }

std::shared_ptr<platform::ui::TableViewCell> InsuranceRullViewController::cellForRow(platform::ui::TableView&,
                                                                                     platform::ui::IndexPath path) {
  if (path.row == 0) return TableCellExt::rulesPageTableCell(0, nameLabel_);
  return TableCellExt::rulesPageTableCell(path.row, webView_);
}

std::optional<double> InsuranceRullViewController::heightForRow(platform::ui::TableView&, platform::ui::IndexPath path) {
  // On a screen 480 high the rules row gets 480 - 149 = 331.
  return path.row == 0 ? 50.0 : platform::Device::screen().bounds.height - 149;
}

}  // namespace nvx
