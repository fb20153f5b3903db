/*
 * Supplies the base bet list with its rows, totals and order, all read from one vector of entry
 * strings held jointly with the picking screen. Row-based methods first turn the base's row number
 * into a vector index through entryIndex, since the two run in opposite directions. Texts, counts
 * and codes come from the DigitalLotteryGames functions, keyed by style_ and subStateIndex_.
 * Multiple and chase come back from the wheel sheet through confirmFirst.
 */
#include "lottery/highfreq/DigitalLotteryBetViewController.h"

#include "lottery/core/LotteryModel.h"
#include "lottery/core/StaticVariable.h"
#include "lottery/highfreq/DigitalLotteryBetCell.h"
#include "lottery/highfreq/DigitalLotteryGames.h"
#include "lottery/highfreq/KGBetPickerView.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx::lottery::highfreq {

// A null list is replaced by a new empty one, because rowCount and the other methods dereference
// entries_ without a check.
void DigitalLotteryBetViewController::setLotteryBetArray(std::shared_ptr<std::vector<std::string>> entries) {
  entries_ = entries ? std::move(entries) : std::make_shared<std::vector<std::string>>();
}

std::string DigitalLotteryBetViewController::listTitle() const {
  auto game = digitalLotteryGame(style_);
  return game ? game->title : "";
}

std::string DigitalLotteryBetViewController::lotteryName() const {
  auto game = digitalLotteryGame(style_);
  return game ? game->lotteryName : "";
}

int64_t DigitalLotteryBetViewController::rowsBetCount() const { return digitalEntriesBets(*entries_); }

// The cast gives null both for no reusable cell and for one of another type; either way a new cell
// is made.
std::shared_ptr<ColorBallBuyTableCell> DigitalLotteryBetViewController::dequeueBetRow(platform::ui::TableView& table) {
  auto cell = std::dynamic_pointer_cast<DigitalLotteryBetCell>(table.dequeueReusableCell(DigitalLotteryBetCell::kReuseIdentifier));
  return cell ? cell : DigitalLotteryBetCell::create();
}

void DigitalLotteryBetViewController::fillBetRow(ColorBallBuyTableCell& cell, size_t i) {
  // With 3 entries, row 0 reads index 2. A row past the end wraps to a huge index, at which at()
  // throws.
  const std::string& entry = entries_->at(entryIndex(i));
  const DigitalEntryLines lines = digitalEntryLines(style_, subStateIndex_, entry);
  cell.redLabel()->setText(lines.first);
  cell.blueLabel()->setText(lines.second);
  cell.zhuShuLabel()->setText(std::to_string(digitalEntryBets(entry)) + "注");
}

void DigitalLotteryBetViewController::removeRow(size_t i) {
  // erase does not check its position, so i must be below rowCount().
  entries_->erase(entries_->begin() + static_cast<std::ptrdiff_t>(entryIndex(i)));
}

void DigitalLotteryBetViewController::appendRandomRow() {
  if (auto delegate = delegate_.lock()) delegate->addRandomLottery();
}

// The entry is read after the delegate has been called, so editLotteryWithIndex must leave the
// vector's order and size alone.
std::string DigitalLotteryBetViewController::rememberRowToChange(size_t i) {
  const size_t index = entryIndex(i);
  if (auto delegate = delegate_.lock()) delegate->editLotteryWithIndex(static_cast<int32_t>(index));
  return entries_->at(index);
}

std::optional<std::string> DigitalLotteryBetViewController::currentPeriod() const {
  const auto& session = StaticVariable::shared();
  std::optional<std::string> period;
  switch (style_) {
    case 0: period = session.caiQiShuQLC; break;
    case 1: period = session.caiQiShuColor; break;
    case 2: period = session.caiQiShuQXC; break;
    case 3: period = session.caiQiShuDLT; break;
    case 4: period = session.caiQiShuPL5; break;
    case 5: period = session.caiQiShuPL3; break;
    case 6: period = session.caiQiShu3D; break;
    case 7: period = session.caiQiShu11x5; break;
    case kHighFreqStyle:
      if (auto model = session.currentLotteryWithLotteryStyle(kHighFreqStyle)) period = model->currentPeriod();
      break;
    default: break;
  }
  // An empty period counts as none, so callers have a single case to test.
  if (period && period->empty()) return std::nullopt;
  return period;
}

LotteryBetOrder DigitalLotteryBetViewController::rowsOrder() const {
  LotteryBetOrder order;
  if (auto game = digitalLotteryGame(style_)) order.lotteryId = game->lotteryId;
  order.play = digitalPlayCode(style_, subStateIndex_);
  // Entries are joined in vector order, newest first, which is the reverse of the rows on screen.
  order.bets = digitalOrderBets(style_, subStateIndex_, *entries_);
  return order;
}

void DigitalLotteryBetViewController::popPicker() {
  auto sheet = KGBetPickerView::initWithDelegate(std::static_pointer_cast<KGPickerViewDelegate>(platform::sharedSelf(this)));
  sheet->showInView(view().get(), multiplyCount(), chaseDataCount());
}

void DigitalLotteryBetViewController::confirmFirst(int multiple, int chase) {
  setMultipleAndChase(multiple, chase);
  if (tableView()) tableView()->reloadData();
}

bool DigitalLotteryBetViewController::commitEditing(platform::ui::TableView&,
                                                    platform::ui::TableViewCellEditingStyle style,
                                                    platform::ui::IndexPath path) {
  if (style != platform::ui::TableViewCellEditingStyle::Delete) return false;
  // The row is checked before deleteCell, and a row outside the list reports false with nothing
  // deleted.
  if (path.row < 0 || static_cast<size_t>(path.row) >= rowCount()) return false;
  deleteCell(path.row);
  return true;
}

}  // namespace nvx::lottery::highfreq
