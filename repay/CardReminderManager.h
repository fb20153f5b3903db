// The credit cards' repayment reminders, keyed by card number: the id of a card's reminder is
// "nvx_cc_rid_" and a keyed digest of the number's digits (the key is this install's own), and
// a reminder keeps the number only masked ("6225********0001"); the full number is never stored. They are kept in the reminder store's list "NUVEXA_CreditCard_Reminder",
// one per card. The repayment form prepares a reminder before the payment (the pending one, kept
// apart); only the receipt of a successful repayment commits it for the card it paid, replacing
// that card's stored reminder, so a failed or abandoned payment leaves the stored one as it was.
#pragma once
#include <memory>
#include <string>

#include "core/shell/ReminderSink.h"
#include "records/ReminderEntity.h"
#include "records/ReminderManager.h"

namespace nvx {

class CardReminderManager {
 public:
  static constexpr const char* kReminderIdPrefix = "nvx_cc_rid_";
  static constexpr const char* kStoreKey = "NUVEXA_CreditCard_Reminder";
  static constexpr const char* kPendingKey = "nvx_cc_reminder_precard";
  static constexpr const char* kSecretKey = "nvx_cc_reminder_idkey";

  static std::string reminderIdWithCardNo(const std::string& cardNo);
  // Gives a card's reminder its id from the full number in cardNum and masks cardNum; a reminder
  // already masked keeps its id.
  static void fillReminderID(ReminderEntity& reminder);
  static std::shared_ptr<CreadCardReminderEntity> fillReminderID(const std::shared_ptr<CreadCardReminderEntity>& r);

  // The stored reminders, in the order they were added.
  static std::vector<std::shared_ptr<CreadCardReminderEntity>> allReminders();
  // The first stored reminder of the card; nothing for an empty number.
  static std::shared_ptr<CreadCardReminderEntity> reminderForCardNo(const std::string& cardNo);

  static void addReminderEntity(const std::shared_ptr<CreadCardReminderEntity>& reminder);
  static void editReminderEntity(const std::shared_ptr<CreadCardReminderEntity>& reminder);
  static void deleteReminderEntity(const std::shared_ptr<CreadCardReminderEntity>& reminder);
  static void openReminderEntity(const std::shared_ptr<CreadCardReminderEntity>& reminder);
  static void shutdownReminder(const std::shared_ptr<CreadCardReminderEntity>& reminder);

  // The pending reminder of the coming payment.
  static void prepareAddReminderEntity(const std::shared_ptr<CreadCardReminderEntity>& reminder);
  static std::shared_ptr<CreadCardReminderEntity> preparedReminder();
  // The receipt of a repayment of the card: the pending reminder, when it is the card's, replaces
  // the card's stored one (or is added); the pending one is cleared either way.
  static void commitAddReminderForCardnum(const std::string& cardNo);
  // The same for the reminder an order prepared (none: the order prepared none): a pending
  // reminder belongs to the payment that prepared it, so another payment's receipt never stores
  // it; the pending one is cleared either way.
  static void commitReminderForCardnum(const std::shared_ptr<CreadCardReminderEntity>& ordered, const std::string& cardNo);
  static void clearPrepareReminder();

  // What the receipt of a repayment reaches through core/shell.
  static std::shared_ptr<ReminderSink> sink();
};

}  // namespace nvx
