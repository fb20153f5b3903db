/*
 * Shows the introduction page of bill instalments and leads on to the application and to the
 * user's records. viewDidLoad builds the views first and then starts two independent requests, one
 * for the description and one for the records, whose replies may come in either order. Both
 * callbacks hold the screen weakly and do nothing once it is gone. Their failures meet in
 * tellFailure, where told_ lets one prompt through for the page.
 */
#include "repay/InstalmentViewController.h"

#include "app/ui/BusiDescOperations.h"
#include "app/ui/ImageViewExt.h"
#include "app/ui/LabelExt.h"
#include "net/ServerTextFailure.h"
#include "app/ui/WebViewExt.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/NavigationController.h"
#include "repay/BillByStageViewController.h"
#include "repay/InstalmentOperations.h"
#include "repay/InstalmentRecordViewController.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::Strings;

std::shared_ptr<InstalmentViewController> InstalmentViewController::create() {
  return std::make_shared<InstalmentViewController>();
}

void InstalmentViewController::viewDidLoad() {
  NVXBaseViewController::viewDidLoad();
  setTitle(Strings::localized("BillByStage"));
  initNavRightBarItem("RecordeOfInstalment", &InstalmentViewController::gotoInstalmentRecord);
  // Nothing to open until the records have arrived.
  if (navRightBarItem()) navRightBarItem()->setEnabled(false);
  auto root = view();
  root->addSubview(LabelExt::businessDescTitleLabel("账单分期业务说明"));
  root->addSubview(ImageViewExt::businessDescContainerBgView());
  webView_ = WebViewExt::businessDescWebView("");
  root->addSubview(webView_);
  addNextButton({160, root->bounds().height - 30}, [] { return BillByStageViewController::create(); });
  if (theNextButton()) theNextButton()->setTitle(Strings::localized("InstalmentStart"));
  startLoad();
  getInstalmentList();
}

void InstalmentViewController::startLoad() {
  auto weak = platform::weakSelf(this);
  BusiDescOperations::queryBusiDesc(kBusid, [weak](Reply<std::optional<std::string>> reply) {
    auto self = weak.lock();
    if (!self) return;
    // A good reply without data leaves the web view blank and prompts nothing.
    if (reply.isOk()) {
      if (reply.data() && self->webView_) self->webView_->loadHTMLString(*reply.data());
      return;
    }
    // The description a failure leaves empty says why, as every page of a server text does (once
    // for the page: its list may have told already).
    if (auto why = ServerTextFailure::why(reply, Strings::localized("NetWord_Failed"))) self->tellFailure(true, *why);
  });
}

void InstalmentViewController::getInstalmentList() {
  auto weak = platform::weakSelf(this);
  listLoading_ = true;
  InstalmentOperations::queryRecords([weak](Reply<platform::Json> reply) {
    auto self = weak.lock();
    if (!self) return;
    self->listLoading_ = false;
    // A failed list leaves the button disabled and says why: a disabled button alone reads as
    // having no records.
    if (reply.isOk()) {
      // A failure leaves instalmentInfo_ as it was, so the button below follows the earlier
      // records, if there are any.
      self->instalmentInfo_ = std::move(reply).data();
    } else {
      self->tellFailure(reply.shouldPrompt(), reply.text());
    }
    const bool any = self->instalmentInfo_ && !self->instalmentInfo_->empty();
    if (self->navRightBarItem()) self->navRightBarItem()->setEnabled(any);
  });
}

void InstalmentViewController::tellFailure(bool shouldPrompt, const std::string& text) {
  // told_ is set only when a prompt is shown, so a failure that must stay silent or has no text
  // does not use up the page's one prompt.
  if (!shouldPrompt || text.empty() || told_) return;
  told_ = true;
  showPrompt(InstalmentOperations::failurePrompt(text));
}

void InstalmentViewController::gotoInstalmentRecord() {
  auto records = InstalmentRecordViewController::create();
  // The records screen gets this one as a weak delegate and can report back through
  // resetButtonWithHistoryCount.
  records->setDelegate(std::weak_ptr<ButtonReDisplay>(platform::sharedSelf(this)));
  records->setInstalmentInfoArr(instalmentInfo_.value_or(platform::Json::array()));
  if (auto navigation = navigationController()) navigation->push(records, true);
}

void InstalmentViewController::resetButtonWithHistoryCount(int count) {
  // Only a count of zero acts: a positive count does not enable the button again, and
  // instalmentInfo_ is left unchanged.
  if (count == 0 && navRightBarItem()) navRightBarItem()->setEnabled(false);
}

}  // namespace nvx
