/*
 * Runs two screens over one set of card objects: a list filled from the server, and an editor for
 * one card, opened from a row's accessory button. The list keeps each card behind a shared_ptr and
 * passes that same pointer to its delegate or to the editor. The editor is given its card, row and
 * delegate before it is pushed, because viewDidLoad fills the fields from the card. Once the
 * server accepts a delete or a new label, the editor calls dbavc on the list, which asks the
 * server again instead of patching its rows. Both screens hold their delegates weakly.
 */
#include "repay/ChooseCreditCardViewController.h"

#include "app/ui/ButtonCreater.h"
#include "app/ui/ViewTool.h"
#include "core/text/StringsTool.h"
#include "platform/device/Device.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Text16.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "repay/RepayOperations.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace {

using platform::Strings;
using platform::ui::Rect;

// Used for the empty-list text and for the caption of a card without a label, which sets that
// caption apart from a label the user typed.
constexpr platform::ui::Color kGrey60{0.6, 0.6, 0.6, 1};

}  // namespace

// --- the list ------------------------------------------------------------------------------------

std::shared_ptr<ChooseCreditCardViewController> ChooseCreditCardViewController::create() {
  return std::make_shared<ChooseCreditCardViewController>();
}

void ChooseCreditCardViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(Strings::localized(kTitle));
  creditCardInfos_.clear();
  // The request goes out before the table exists, so the reply handler tests table_ before
  // reloading; a table made after an early reply still finds its rows in creditCardInfos_.
  requestCards();
  auto self = platform::sharedSelf(this);
  const auto& screen = platform::Device::screen().bounds;
  table_ = ViewTool::myGroupedTableViewWithFrame(Rect{0, 0, screen.width, screen.height - 20 - 44});
  table_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));
  table_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
  view()->addSubview(table_);
}

// Replaces the whole list with the server's answer. It runs on load and again from dbavc, so the
// handler copes with repeated answers: rows are cleared before filling, and the empty-list label
// is made once, then only shown or hidden. A failed request leaves the present rows alone and
// prompts only if the reply asks for it.
void ChooseCreditCardViewController::requestCards() {
  auto weak = platform::weakSelf(this);
  RepayOperations::querySavedCards([weak](Reply<std::vector<CreditCard>> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) self->showPrompt(reply.text());
      return;
    }
    self->creditCardInfos_.clear();
    // Each card gets its own shared_ptr, so one already handed to an editor or a delegate survives
    // the clear() above.
    for (auto& card : std::move(reply).data()) self->creditCardInfos_.push_back(std::make_shared<CreditCard>(std::move(card)));
    if (self->creditCardInfos_.empty() && !self->emptyLabel_) {
      self->emptyLabel_ = platform::ui::Label::create(Rect{0, 20, 320, 30}, Strings::localized(kEmptyText));
      self->emptyLabel_->setFont(platform::ui::Font::system(16));
      self->emptyLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
      self->emptyLabel_->setTextColor(kGrey60);
      self->emptyLabel_->setBackgroundColor(std::nullopt);
      self->view()->addSubview(self->emptyLabel_);
    }
    // Works in both directions: cards arriving in an empty list hide the label, and deleting the
    // last card brings it back.
    if (self->emptyLabel_) self->emptyLabel_->setHidden(!self->creditCardInfos_.empty());
    if (self->table_) self->table_->reloadData();
  });
}

int ChooseCreditCardViewController::numberOfRows(platform::ui::TableView&, int) {
  return static_cast<int>(creditCardInfos_.size());
}

std::optional<double> ChooseCreditCardViewController::heightForRow(platform::ui::TableView&, platform::ui::IndexPath) {
  return 54.0;
}

std::shared_ptr<platform::ui::TableViewCell> ChooseCreditCardViewController::cellForRow(platform::ui::TableView&,
                                                                                      platform::ui::IndexPath path) {
  auto cell = platform::ui::TableViewCell::create(platform::ui::TableViewCellStyle::Subtitle, "CellID");
  cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DetailDisclosureButton);
  // A row outside the list, such as row 3 of three cards, gets a cell without text instead of an
  // out-of-range access.
  if (path.row < 0 || static_cast<size_t>(path.row) >= creditCardInfos_.size()) return cell;
  const CreditCard& card = *creditCardInfos_[static_cast<size_t>(path.row)];
  cell->textLabel()->setFont(platform::ui::Font::system(16));
  if (card.cardMemo.empty()) {
    cell->textLabel()->setText(Strings::localized(kNoMemo));
    cell->textLabel()->setTextColor(kGrey60);
  } else {
    cell->textLabel()->setText(card.cardMemo);
  }
  cell->detailTextLabel()->setText(StringsTool::handleCardNumber(card.cardNo));
  return cell;
}

void ChooseCreditCardViewController::didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) {
  table.deselectRow(path, true);
  if (path.row < 0 || static_cast<size_t>(path.row) >= creditCardInfos_.size()) return;
  // The delegate or the pop may drop the last outside reference to this screen; keep holds it
  // until the method returns.
  auto keep = shared_from_this();
  if (auto delegate = delegate_.lock()) delegate->cccvd(*this, creditCardInfos_[static_cast<size_t>(path.row)]);
  if (auto navigation = navigationController()) navigation->pop(true);
}

void ChooseCreditCardViewController::accessoryButtonTapped(platform::ui::TableView&, platform::ui::IndexPath path) {
  if (path.row < 0 || static_cast<size_t>(path.row) >= creditCardInfos_.size()) return;
  auto detail = DetailCreditCardViewController::create();
  // The editor receives the list's own object, not a copy, so a label written by its didEndEditing
  // shows through creditCardInfos_ as well.
  detail->setCreditCard(creditCardInfos_[static_cast<size_t>(path.row)]);
  detail->setIndexPath(path.row);
  detail->setDelegate(std::weak_ptr<DetailCreditCardViewControllerDelegate>(
      platform::sharedSelf(this)));
  if (auto navigation = navigationController()) navigation->push(detail, true);
}

// The arguments are ignored: after a delete the old row numbers no longer fit, so the whole list
// is fetched again.
void ChooseCreditCardViewController::dbavc(DetailCreditCardViewController&, const std::shared_ptr<CreditCard>&, int) {
  requestCards();
}

// --- one card ---------------------------------------------------------------------------------------

std::shared_ptr<DetailCreditCardViewController> DetailCreditCardViewController::create() {
  return std::make_shared<DetailCreditCardViewController>();
}

void DetailCreditCardViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(Strings::localized(kTitle));
  // Without a card from setCreditCard the screen opens on an empty one, so the reads through
  // creditCard_ below need no null test.
  if (!creditCard_) creditCard_ = std::make_shared<CreditCard>();
  auto self = platform::sharedSelf(this);
  const auto& screen = platform::Device::screen().bounds;
  auto table = ViewTool::myGroupedTableViewWithFrame(Rect{0, 0, screen.width, screen.height - 20 - 44});
  table->setTouchUpInsideDelegate(std::weak_ptr<CustomTableViewDelegate>(self));
  view()->addSubview(table);

  // The two rows: a label and a field each, 44 points, under a 20-point header.
  auto row = [&](double y, const std::string& caption, std::shared_ptr<platform::ui::TextField>& field, int tag,
                 std::string text) {
    // 7 + 30 + 7 = 44 centres the label and the field in their row: with y = 20 they span 27 to
    // 57, and the row ends at 64, where the second one starts.
    auto label = platform::ui::Label::create(Rect{20, y + 7, 80, 30}, caption);
    label->setFont(platform::ui::Font::system(16));
    label->setBackgroundColor(std::nullopt);
    table->addSubview(label);
    field = platform::ui::TextField::create(Rect{100, y + 7, 200, 30});
    field->setTag(tag);
    field->setFont(platform::ui::Font::system(16));
    field->setText(std::move(text));
    field->setDelegate(std::weak_ptr<platform::ui::TextFieldDelegate>(self));
    table->addSubview(field);
  };
  row(20, Strings::localized("CreditCardNumber"), cardField_, kCardTag, StringsTool::handleCardNumber(creditCard_->cardNo));
  cardField_->setEnabled(false);
  row(64, Strings::localized("标识"), memoField_, kMemoTag, creditCard_->cardMemo);
  memoField_->setReturnKeyType(platform::ui::ReturnKeyType::Done);
  memoField_->setClearButtonMode(platform::ui::TextFieldViewMode::WhileEditing);

  // The buttons sit in this screen's own view, so their handlers capture a weak pointer; a shared
  // one would make the screen keep itself alive.
  std::weak_ptr<DetailCreditCardViewController> weak = self;
  auto remove = ButtonCreater::bigButtonWithText(Strings::localized(kDeleteTitle));
  remove->setCenter({160, 165});
  remove->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto me = weak.lock()) me->deleteCardRecord();
  });
  table->addSubview(remove);
  auto save = ButtonCreater::bigButtonWithText(Strings::localized("Ok"));
  save->setCenter({160, 220});
  save->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto me = weak.lock()) me->updateCardInfo();
  });
  table->addSubview(save);
}

// Judges one edit before it is applied: deletions pass first, then the inserted characters are
// checked, then the length. Lengths count UTF-16 units: with 14 in the label, inserting 2 gives 16
// and passes, inserting 3 gives 17 and is refused.
bool DetailCreditCardViewController::memoAccepts(const std::string& memo, platform::Range16 range,
                                                 const std::string& replacement) {
  if (replacement.empty()) return true;  // deleting is always allowed
  if (!StringsTool::isAllowInputlCharacters(replacement)) return false;
  // The limit holds what is added; a change that replaces characters is taken as it is.
  return range.length > 0 || platform::u16len(memo) + platform::u16len(replacement) <= kMemoLimit;
}

std::optional<bool> DetailCreditCardViewController::shouldChangeCharacters(platform::ui::TextField& field,
                                                                           platform::Range16 range,
                                                                           const std::string& replacement) {
  if (field.tag() != kMemoTag) return false;
  return memoAccepts(field.text(), range, replacement);
}

// The only place where typed text enters the card. updateCardInfo sends the card, not the field,
// so it depends on this having run.
void DetailCreditCardViewController::didEndEditing(platform::ui::TextField& field) {
  if (!creditCard_) return;
  if (field.tag() == kMemoTag) creditCard_->cardMemo = field.text();
}

std::optional<bool> DetailCreditCardViewController::shouldReturn(platform::ui::TextField&) {
  if (cardField_) cardField_->resignFirstResponder();
  if (memoField_) memoField_->resignFirstResponder();
  return true;
}

void DetailCreditCardViewController::touchUpInsideEndedCustomTableView(CustomTableView&) {
  if (cardField_) cardField_->resignFirstResponder();
  if (memoField_) memoField_->resignFirstResponder();
}

void DetailCreditCardViewController::deleteCardRecord() {
  auto alert = platform::ui::AlertView::create(Strings::localized("Title"), Strings::localized(kDeleteQuestion),
                                               std::string(Strings::localized("Cancel")), {Strings::localized("Delete")});
  auto weak = platform::weakSelf(this);
  // Index 1 is "Delete". "Cancel" has no handler, so choosing it sends nothing.
  alert->setButtonCallback(1, [weak] {
    auto me = weak.lock();
    if (!me || !me->creditCard_) return;
    // From here the screen is held strongly, so that the delegate hears of a successful delete
    // even if the user leaves before the answer.
    RepayOperations::deleteSavedCard(me->creditCard_->cardId, [me](Reply<Done> reply) {
      if (reply.isOk()) return me->tellDelegateAndPop();
      if (reply.shouldPrompt()) me->showPrompt(reply.text());
    });
  });
  alert->show();
}

void DetailCreditCardViewController::updateCardInfo() {
  // A label still being typed is written to the card when its editing ends: end it first, so the
  // label saved is the one the user sees.
  if (memoField_ && memoField_->isFirstResponder()) memoField_->resignFirstResponder();
  if (!creditCard_) return;
  // The list below reloads the saved label even when the user has left this screen meanwhile, and its
  // delegate call names this screen: the screen is kept until the answer, but once popped it shows nothing.
  auto self = platform::sharedSelf(this);
  RepayOperations::updateCardMemo(*creditCard_, [self](Reply<Done> reply) {
    // Without a navigation controller the screen was popped while the request ran: a success still
    // reaches the delegate, but nothing is prompted or popped, and a failure stays silent.
    if (!self->navigationController()) {
      if (auto delegate = self->delegate_.lock(); delegate && reply.isOk()) delegate->dbavc(*self, self->creditCard_, self->indexPath_);
      return;
    }
    if (reply.isOk()) {
      std::weak_ptr<DetailCreditCardViewController> weak = self;
      // Telling the delegate and popping are left to the prompt's callback, so the screen does not
      // close over its own confirmation.
      self->showPrompt(Strings::localized(kUpdated), [weak] {
        if (auto me = weak.lock()) me->tellDelegateAndPop();
      });
    } else if (reply.shouldPrompt()) {
      self->showPrompt(reply.text());
    }
  });
}

// Common end of a successful delete and a confirmed update. The delegate receives a reference to
// this screen and the pop may release it, hence keep.
void DetailCreditCardViewController::tellDelegateAndPop() {
  auto keep = shared_from_this();
  if (auto delegate = delegate_.lock()) delegate->dbavc(*this, creditCard_, indexPath_);
  if (auto navigation = navigationController()) navigation->pop(true);
}

}  // namespace nvx
