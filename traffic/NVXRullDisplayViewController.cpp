/*
 * Builds a two-row table page, then runs the loader it was opened with and puts the reply's HTML
 * into the second row's web view. viewDidLoad() makes the views first, since the table asks for
 * them as rows, and replied() finishes the work. request_ is held from the loader's call until the
 * reply or the page's end, whichever comes first.
 */
#include "traffic/NVXRullDisplayViewController.h"

#include "app/ui/ServerTextPage.h"
#include "app/ui/TableCellExt.h"
#include "platform/device/Device.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/Font.h"
#include "platform/ui/Hud.h"
#include "platform/ui/TableViewCell.h"
#include "traffic/TrafficOperations.h"

namespace nvx {

using platform::ui::Color;
using platform::ui::Rect;

std::shared_ptr<NVXRullDisplayViewController> NVXRullDisplayViewController::initWithTitle(std::string rTitle,
                                                                                        Loader loader) {
  auto page = std::make_shared<NVXRullDisplayViewController>();
  page->rTitle_ = std::move(rTitle);
  page->loader_ = std::move(loader);
  return page;
}

std::shared_ptr<NVXRullDisplayViewController> NVXRullDisplayViewController::fineOrderRules(std::string rTitle) {
  return initWithTitle(std::move(rTitle), [](ReplyCallback<std::optional<std::string>> done) {
    return TrafficOperations::getOrderRules(std::move(done));
  });
}

NVXRullDisplayViewController::~NVXRullDisplayViewController() {
  // Null when no loader ran or the reply has already come, so there is nothing to cancel then.
  if (request_) request_->cancelRequest();
}

void NVXRullDisplayViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  if (title().empty()) setTitle(rTitle_);
  const auto& screen = platform::Device::screen().bounds;
  tableView_ = platform::ui::TableView::create(Rect{5, 10, screen.width - 10, screen.height - 80},
                                               platform::ui::TableViewStyle::Grouped);
  tableView_->setScrollEnabled(false);
  tableView_->setBackgroundColor(Color::clear());
  tableView_->setShowsVerticalScrollIndicator(false);
  // The page owns the table and the request, so both get weak references back: strong ones could
  // keep the page alive, and its destructor is where a running request is cancelled.
  auto self = platform::sharedSelf(this);
  tableView_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));
  titleLabel_ = platform::ui::Label::create(Rect{25, 0, 300, 50}, rTitle_);
  titleLabel_->setFont(platform::ui::Font::system(18));
  titleLabel_->setBackgroundColor(Color::clear());
  webView_ = platform::ui::WebView::create(Rect{15, 5, screen.width - 40, screen.height - 155});
  webView_->setBackgroundColor(view()->backgroundColor());
  view()->addSubview(tableView_);
  // cellForRow() hands out titleLabel_ and webView_, so both must exist by now.
  tableView_->reloadData();
  if (!loader_) return;
  // Shown only once a loader is known to be there, because replied() is what takes it down again.
  platform::ui::Hud::showOn(*view(), true);
  std::weak_ptr<NVXRullDisplayViewController> weak = self;
  request_ = loader_([weak](Reply<std::optional<std::string>> reply) {
    if (auto page = weak.lock()) page->replied(reply);
  });
}

void NVXRullDisplayViewController::replied(const Reply<std::optional<std::string>>& reply) {
  request_.reset();
  platform::ui::Hud::hideAll(*view(), true);
  // Without a text the page stays open with content_ empty and the web view unfilled.
  auto text = ServerTextPage::textOrTell(*this, reply, platform::Strings::localized("NetWord_Failed"));
  if (!text) return;
  content_ = *text;
  webView_->loadHTMLString(content_);
}

int NVXRullDisplayViewController::numberOfRows(platform::ui::TableView&, int) { return 2; }

std::shared_ptr<platform::ui::TableViewCell> NVXRullDisplayViewController::cellForRow(platform::ui::TableView&,
                                                                                      platform::ui::IndexPath path) {
  // The same label and web view serve at every call, so a loaded text belongs to the page and not
  // to a cell.
  if (path.row == 0) return TableCellExt::rulesPageTableCell(0, titleLabel_);
  return TableCellExt::rulesPageTableCell(path.row, webView_);
}

std::optional<double> NVXRullDisplayViewController::heightForRow(platform::ui::TableView&, platform::ui::IndexPath path) {
  // The first row's 50 is the height the title label was given.
  return path.row == 0 ? 50.0 : 335.0;
}

}  // namespace nvx
