/*
 * Turns reminders into archive entries and back. Both kinds write their fields under fixed keys,
 * and the card kind lets the base class handle the common ones before adding its own. Absent texts
 * and moments are left out of the archive instead of being written as blanks, so they read back as
 * absent. The classes have to be registered before a list is unarchived, and a card number is
 * masked on its way out, not when it is set.
 */
#include "records/ReminderEntity.h"

#include <chrono>
#include <cstdint>

namespace nvx {

namespace {

// An empty but present text is still written, which keeps it distinct from an absent one.
void setOptionalText(platform::Archiver& coder, std::string_view key, const std::optional<std::string>& text) {
  if (text) coder.setText(key, *text);
}

}  // namespace

ReminderEntity::ReminderEntity(const platform::Unarchiver& coder)
    : category(coder.text("category")),
      reminderID(coder.text("reminderID")),
      isRepeat(coder.boolean("isRepeat")),
      isOpenReminder(coder.boolean("isOpenReminder")),
      customContent(coder.text("customContent")),
      isOpenCustomInput(coder.boolean("isOpenCustomInput")) {
  // The moment is kept as milliseconds since 1970. One the clock cannot hold (a damaged file: more
  // than about 292 years from 1970) reads as none, and the reminder is kept without a moment.
  constexpr int64_t kLimit = std::chrono::duration_cast<std::chrono::milliseconds>(platform::Duration::max()).count();
  // Asked first because 0 is a valid moment (the start of 1970) and could not serve as the sign of
  // a missing one.
  if (coder.contains("reminderTime")) {
    const int64_t milliseconds = coder.integer("reminderTime");
    // The range is checked before the cast, which would overflow beyond it. kLimit is cut to whole
    // milliseconds, so both ends still fit the clock's duration.
    if (milliseconds >= -kLimit && milliseconds <= kLimit) {
      reminderTime = platform::WallTime(std::chrono::duration_cast<platform::Duration>(std::chrono::milliseconds(milliseconds)));
    }
  }
}

// May be called repeatedly: a class already known is skipped, which matters as the stores call
// this on each read.
void ReminderEntity::registerArchiveClasses() {
  if (!platform::isArchivableRegistered(kArchiveClass)) platform::registerArchivable<ReminderEntity>(kArchiveClass);
  if (!platform::isArchivableRegistered(CreadCardReminderEntity::kArchiveClass)) {
    platform::registerArchivable<CreadCardReminderEntity>(CreadCardReminderEntity::kArchiveClass);
  }
}

void ReminderEntity::encode(platform::Archiver& coder) const {
  setOptionalText(coder, "category", category);
  setOptionalText(coder, "reminderID", reminderID);
  if (reminderTime) {
    coder.setInt("reminderTime",
                 std::chrono::duration_cast<std::chrono::milliseconds>(reminderTime->time_since_epoch()).count());
  }
  coder.setBool("isRepeat", isRepeat);
  coder.setBool("isOpenReminder", isOpenReminder);
  setOptionalText(coder, "customContent", customContent);
  coder.setBool("isOpenCustomInput", isOpenCustomInput);
}

CreadCardReminderEntity::CreadCardReminderEntity(const platform::Unarchiver& coder)
    : ReminderEntity(coder),
      cardNum(coder.text("cardNum")),
      bankName(coder.text("bankName")),
      bankImage(coder.text("bankImage")) {}

// With 16 digits, 16 - 8 = 8 asterisks go between the two groups of four; blanks and other
// separators are dropped first. The early return keeps a repeated encode stable:
// "6225********0001" would otherwise shrink to its eight visible digits. The length test also
// keeps size() - 8 from wrapping below zero.
std::string CreadCardReminderEntity::maskedCardNum(std::string_view cardNo) {
  if (cardNo.find('*') != std::string_view::npos) return std::string(cardNo);
  std::string digits;
  for (char c : cardNo) {
    if (c >= '0' && c <= '9') digits.push_back(c);
  }
  if (digits.size() < 8) return std::string(digits.size(), '*');
  return digits.substr(0, 4) + std::string(digits.size() - 8, '*') + digits.substr(digits.size() - 4);
}

void CreadCardReminderEntity::encode(platform::Archiver& coder) const {
  ReminderEntity::encode(coder);
  // Only the archived text is masked; the record in memory keeps what the caller put there, so it
  // can differ from the copy read back.
  if (cardNum) coder.setText("cardNum", maskedCardNum(*cardNum));
  setOptionalText(coder, "bankName", bankName);
  setOptionalText(coder, "bankImage", bankImage);
}

}  // namespace nvx
