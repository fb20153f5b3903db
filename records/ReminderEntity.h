// One reminder kept on the phone: its category (the title), its id (by which its stored record is
// replaced or removed and its scheduled notification found), the chosen moment (its day, hour and
// minute give the firing time), whether it repeats every calendar month, whether it is switched
// on, and the user's own text with its switch. A credit-card reminder also names the card, its
// bank and the bank's picture.
//
// Records are archived under their field names, so a stored list may mix both kinds.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <string_view>

#include "platform/foundation/Archive.h"
#include "platform/foundation/Clock.h"

namespace nvx {

class ReminderEntity : public platform::Archivable {
 public:
  static constexpr const char* kArchiveClass = "ReminderEntity";

  ReminderEntity() = default;
  explicit ReminderEntity(const platform::Unarchiver& coder);
  // Registers both reminder classes with the archive (done by the stores before they read).
  static void registerArchiveClasses();

  std::string archiveClass() const override { return kArchiveClass; }
  void encode(platform::Archiver& coder) const override;

  std::optional<std::string> category;
  std::optional<std::string> reminderID;
  std::optional<platform::WallTime> reminderTime;
  bool isRepeat = false;
  bool isOpenReminder = false;
  std::optional<std::string> customContent;
  bool isOpenCustomInput = false;
};

class CreadCardReminderEntity : public ReminderEntity {
 public:
  static constexpr const char* kArchiveClass = "CreadCardReminderEntity";

  CreadCardReminderEntity() = default;
  explicit CreadCardReminderEntity(const platform::Unarchiver& coder);

  std::string archiveClass() const override { return kArchiveClass; }
  void encode(platform::Archiver& coder) const override;

  // A card number as a reminder keeps it: its digits' first and last four, asterisks between (a
  // number shorter than eight digits all asterisks); a text already masked stays as it is.
  static std::string maskedCardNum(std::string_view cardNo);

  // The card only masked ("6225********0001": first and last four digits): the full number is
  // never archived, whatever a caller left here.
  std::optional<std::string> cardNum;
  std::optional<std::string> bankName;
  std::optional<std::string> bankImage;
};

}  // namespace nvx
