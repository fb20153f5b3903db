/*
 * Lists receipt records page by page, for one receiving card or for all of them. viewDidLoad()
 * builds the header and the table and asks for the first page; a successful reply appends its
 * records to recoderArray_, from which cellForRow() and didSelectRow() read. A drag past the end
 * asks for the next page. A new choice of card goes through startOver(), which empties the list
 * and raises generation_, so that a reply to an older request is dropped. loading_ keeps a second
 * request from starting while the current one is out.
 */
#include "collect/ReceiptRecoderViewController.h"

#include <map>

#include "app/ui/BankLogoUtil.h"
#include "app/ui/ViewTool.h"
#include "collect/OwnCardOperations.h"
#include "collect/RecoderDetailViewController.h"
#include "core/text/StringsTool.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Text16.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationController.h"
#include "wallet/core/WalletAccountOperations.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace {

using platform::Strings;
using platform::ui::Rect;

std::shared_ptr<platform::ui::Label> rowLabel(Rect frame, double size) {
  auto label = platform::ui::Label::create(frame, "");
  label->setFont(platform::ui::Font::system(size));
  label->setBackgroundColor(std::nullopt);
  return label;
}

}  // namespace

// --- the row ------------------------------------------------------------------------------------

RecoderCell::RecoderCell() : TableViewCell(platform::ui::TableViewCellStyle::Default, {}) {
  amountLb_ = rowLabel(Rect{15, 0, 100, 25}, 16);
  nameLb_ = rowLabel(Rect{15, 25, 200, 25}, 16);
  dateLb_ = rowLabel(Rect{200, 25, 140, 25}, 14);
  auto line = platform::ui::View::create(Rect{0, 54, 320, 1});
  line->setBackgroundColor(platform::ui::Color::gray(0.8));
  for (const auto& view : std::initializer_list<std::shared_ptr<platform::ui::View>>{amountLb_, nameLb_, dateLb_, line}) {
    contentView()->addSubview(view);
  }
}

// With owner "A", bank "B" and remark "6222000011112222" the result is "A(B尾号2222)", given the
// suffix text as written here. A remark of three characters or fewer yields an empty text, without
// even the owner's name.
std::string RecoderCell::getSubAccount(const TradeHisEntity& trade) {
  const size_t length = platform::u16len(trade.remark);
  if (length <= 3) return {};
  return trade.collectionAccountOwnerName + "(" + trade.collectionBankName + Strings::localized("尾号") +
         platform::u16substr(trade.remark, length >= 4 ? length - 4 : 0) + ")";
}

void RecoderCell::updateTrade(const TradeHisEntity& trade) {
  // The record's amounts are exact yuan texts already; read back in single precision a large
  // amount would show another (1234567.89 as 1234567.88).
  amountLb_->setText(trade.dealAmount + Strings::localized("元"));
  nameLb_->setText(getSubAccount(trade));
  // The date alone: "yyyy年MM月dd日".
  dateLb_->setText(platform::u16substr(RecoderDetailViewController::tradeTime(trade.dealStartDateTime, true), 0, 11));
}

// --- the list -----------------------------------------------------------------------------------

std::shared_ptr<ReceiptRecoderViewController> ReceiptRecoderViewController::create(GetUserCardRecordEntity card) {
  auto screen = create();
  screen->userCardEntity_ = std::move(card);
  return screen;
}

void ReceiptRecoderViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(Strings::localized(kTitle));
  auto me = platform::sharedSelf(this);
  std::weak_ptr<ReceiptRecoderViewController> weak = me;
  auto band = platform::ui::View::create(Rect{0, 0, 320, 50});
  band->setBackgroundColor(platform::ui::Color::rgb255(0xde, 0xc6, 0x74));
  headerButton_ = platform::ui::Button::create(Rect{0, 0, 320, 50});
  headerButton_->setTitleColor(platform::ui::Color{0, 0, 0, 1});
  headerButton_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->chooseCard();
  });
  bankLogoView_ = platform::ui::ImageView::create(Rect{52, 3, 45, 45});
  headerButton_->addSubview(bankLogoView_);
  band->addSubview(headerButton_);
  view()->addSubview(band);

  tableview_ = ViewTool::myPlainTableViewWithFrame(Rect{0, 50, 320, view()->bounds().height - 50});
  tableview_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(me));
  tableview_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(me));
  tableview_->willBeginDragging = [weak](platform::ui::ScrollView&) {
    if (auto self = weak.lock()) self->willBeginDragging();
  };
  tableview_->didEndDragging = [weak](platform::ui::ScrollView&, bool) {
    if (auto self = weak.lock()) self->didEndDragging();
  };
  view()->addSubview(tableview_);
  // Only created here; didEndDragging() puts it under the list when a further page is asked for.
  loadingView_ = LoadingActivityView::create(Rect{0, 0, 320, 40});
  // Needs the header button and the logo view built above, and getRecoder() comes last so that the
  // table exists before a reply fills it.
  showCard();
  getRecoder();
}

void ReceiptRecoderViewController::showCard() {
  if (userCardEntity_) {
    headerButton_->setTitle(AllReceiptCardViewController::cardLine(*userCardEntity_));
    auto name = BankLogoUtil::getImageName(userCardEntity_->bankName);
    bankLogoView_->setImage(name ? std::optional(platform::ui::Image::named(*name)) : std::nullopt);
  } else {
    headerButton_->setTitle(Strings::localized(kAllCards));
    // The logo view is reused from card to card, so it must be cleared or the previous bank's logo
    // would stay.
    bankLogoView_->setImage(std::nullopt);
  }
}

int ReceiptRecoderViewController::totalPages() const {
  if (!allTrade_) return 0;
  const std::string& text = allTrade_->totalPage;
  // Only one to six digits are accepted, so std::stoi can neither throw nor overflow: "12" gives
  // 12, while an empty text, "-1" or "1234567" gives 0.
  if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) return 0;
  return std::stoi(text);
}

void ReceiptRecoderViewController::getRecoder() {
  if (loading_) return;
  loading_ = true;
  // The request dictionary is a member used again for later pages, so the account is written each
  // time and cannot linger from an earlier choice of card.
  reqDic_["collectionAccount"] = userCardEntity_ ? OwnCardOperations::withoutBlanks(userCardEntity_->cardNo) : std::string();
  reqDic_["startPage"] = std::to_string(nextPage_);
  reqDic_["pageSize"] = std::to_string(kPageSize);
  reqDic_["tradeType"] = OwnCardOperations::kRecordsTradeType;
  auto weak = platform::weakSelf(this);
  // The generation is copied as the request leaves. If that was 4 and startOver() has since made
  // it 5, the reply is dropped before it touches any state.
  WalletAccountOperations::getTradeHisList(reqDic_, [weak, asked = generation_](Reply<AllTradeEntity> reply) {
    auto self = weak.lock();
    if (!self) return;
    // A page of a list the user has started over since is of no use.
    if (asked != self->generation_) return;
    // Must stay below the generation test: after a restart loading_ belongs to the newer request,
    // and a late reply clearing it would let that page be asked for twice.
    self->loading_ = false;
    if (!reply.isOk()) {
      // The page, the list and the footer stay: the next pull asks the same page again.
      if (reply.shouldPrompt()) self->showPrompt(reply.text());
      return;
    }
    // The page number moves on only after a success, so a failed page is not skipped.
    ++self->nextPage_;
    // Holds the latest reply alone, for its page count; the rows of all pages so far gather in
    // recoderArray_.
    self->allTrade_ = std::move(reply).data();
    self->lastPageSize_ = self->allTrade_->dealDetails.size();
    for (const auto& trade : self->allTrade_->dealDetails) self->recoderArray_.push_back(trade);
    self->tableview_->reloadData();
    self->loadingView_->setLoading(false);
    if (auto footer = self->tableview_->tableFooterView()) footer->setHidden(true);
    self->tableview_->setTableFooterView(nullptr);
  });
}

void ReceiptRecoderViewController::willBeginDragging() {
  auto note = platform::ui::Label::create(Rect{0, 0, 320, 40},
                                          Strings::localized(lastPageSize_ >= static_cast<size_t>(kPageSize) ? kMore : kAllShown));
  note->setFont(platform::ui::Font::system(18));
  note->setTextAlignment(platform::ui::TextAlignment::Center);
  note->setBackgroundColor(std::nullopt);
  tableview_->setTableFooterView(note);
}

void ReceiptRecoderViewController::didEndDragging() {
  // Past the end of the records: the note under them, shown as the drag began, does not count.
  const auto footer = tableview_->tableFooterView();
  // The scroll offset at which the last record meets the bottom of the table. With a content
  // height of 1040, a footer of 40 and a table height of 400 it is 600, so a page is asked for
  // only when the offset exceeds 600 by more than kPullDistance.
  const double end = tableview_->contentSize().height - (footer ? footer->frame().height : 0) - tableview_->frame().height;
  if (tableview_->contentOffset().y - kPullDistance <= end) return;
  // Tested before the footer is swapped, so the loading view does not appear when getRecoder()
  // would have nothing to ask or would return at once.
  if (nextPage_ > totalPages() || loading_) return;
  tableview_->setTableFooterView(loadingView_);
  loadingView_->setLoading(true);
  getRecoder();
}

void ReceiptRecoderViewController::chooseCard() {
  auto chooser = AllReceiptCardViewController::create();
  // The choice comes back through selectUserCard() or selectAll(); the weak reference means the
  // chooser does not keep this screen alive.
  chooser->setDelegate(std::weak_ptr<AllReceiptCardDelegate>(platform::sharedSelf(this)));
  if (auto navigation = navigationController()) navigation->push(chooser, true);
}

// Callers set or clear userCardEntity_ first, because showCard() and getRecoder() read it here.
void ReceiptRecoderViewController::startOver() {
  recoderArray_.clear();
  allTrade_.reset();
  lastPageSize_ = 0;
  nextPage_ = kFirstPage;
  // Without this reset getRecoder() would return at once if the old request were still out;
  // raising the generation then makes that request's reply harmless.
  loading_ = false;
  ++generation_;
  tableview_->reloadData();
  showCard();
  getRecoder();
}

void ReceiptRecoderViewController::selectUserCard(const GetUserCardRecordEntity& card) {
  userCardEntity_ = card;
  startOver();
}

void ReceiptRecoderViewController::selectAll() {
  userCardEntity_.reset();
  startOver();
}

std::shared_ptr<platform::ui::TableViewCell> ReceiptRecoderViewController::cellForRow(platform::ui::TableView&,
                                                                                    platform::ui::IndexPath path) {
  auto cell = RecoderCell::create();
  // A row beyond the records gets a blank cell instead of a read past the end of the array.
  if (static_cast<size_t>(path.row) < recoderArray_.size()) cell->updateTrade(recoderArray_[static_cast<size_t>(path.row)]);
  return cell;
}

void ReceiptRecoderViewController::didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) {
  // Done before the bounds test, so the highlight goes even when no detail page is pushed.
  table.deselectRow(path, true);
  if (static_cast<size_t>(path.row) >= recoderArray_.size()) return;
  if (auto navigation = navigationController()) {
    navigation->push(RecoderDetailViewController::create(recoderArray_[static_cast<size_t>(path.row)]), true);
  }
}

}  // namespace nvx
