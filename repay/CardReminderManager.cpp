#include "repay/CardReminderManager.h"

#include "core/session/UserDefaultsExt.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"

namespace nvx {

namespace {

class CardReminderSink final : public ReminderSink {
 public:
  void commitAddReminderForCardnum(const std::string& cardNumber) override {
    CardReminderManager::commitAddReminderForCardnum(cardNumber);
  }
};

}  // namespace

std::string CardReminderManager::reminderIdWithCardNo(const std::string& cardNo) { return kReminderIdPrefix + cardNo; }

void CardReminderManager::fillReminderID(ReminderEntity& reminder) {
  if (auto* card = dynamic_cast<CreadCardReminderEntity*>(&reminder)) {
    reminder.reminderID = reminderIdWithCardNo(card->cardNum.value_or(""));
  }
}

std::shared_ptr<CreadCardReminderEntity> CardReminderManager::fillReminderID(
    const std::shared_ptr<CreadCardReminderEntity>& r) {
  if (r) fillReminderID(*r);
  return r;
}

std::vector<std::shared_ptr<CreadCardReminderEntity>> CardReminderManager::allReminders() {
  std::vector<std::shared_ptr<CreadCardReminderEntity>> out;
  for (const auto& r : LocalReminderManager::reminders(kStoreKey)) {
    if (auto card = std::dynamic_pointer_cast<CreadCardReminderEntity>(r)) out.push_back(std::move(card));
  }
  return out;
}

std::shared_ptr<CreadCardReminderEntity> CardReminderManager::reminderForCardNo(const std::string& cardNo) {
  if (cardNo.empty()) return nullptr;
  const std::string id = reminderIdWithCardNo(cardNo);
  for (const auto& r : allReminders()) {
    if (r->reminderID == id) return r;
  }
  return nullptr;
}

void CardReminderManager::addReminderEntity(const std::shared_ptr<CreadCardReminderEntity>& reminder) {
  if (fillReminderID(reminder)) LocalReminderManager::addReminderEntity(reminder, kStoreKey);
}

void CardReminderManager::editReminderEntity(const std::shared_ptr<CreadCardReminderEntity>& reminder) {
  if (fillReminderID(reminder)) LocalReminderManager::editReminderEntity(reminder, kStoreKey);
}

void CardReminderManager::deleteReminderEntity(const std::shared_ptr<CreadCardReminderEntity>& reminder) {
  if (fillReminderID(reminder)) LocalReminderManager::deleteReminderEntity(*reminder, kStoreKey);
}

void CardReminderManager::openReminderEntity(const std::shared_ptr<CreadCardReminderEntity>& reminder) {
  if (fillReminderID(reminder)) LocalReminderManager::openReminderEntity(*reminder);
}

void CardReminderManager::shutdownReminder(const std::shared_ptr<CreadCardReminderEntity>& reminder) {
  if (fillReminderID(reminder)) LocalReminderManager::shutdownReminder(*reminder);
}

void CardReminderManager::prepareAddReminderEntity(const std::shared_ptr<CreadCardReminderEntity>& reminder) {
  if (!fillReminderID(reminder)) return;
  ReminderEntity::registerArchiveClasses();
  serialize(reminder, kPendingKey);
}

std::shared_ptr<CreadCardReminderEntity> CardReminderManager::preparedReminder() {
  ReminderEntity::registerArchiveClasses();
  return reverseForKey<CreadCardReminderEntity>(kPendingKey);
}

void CardReminderManager::commitAddReminderForCardnum(const std::string& cardNo) {
  auto pending = preparedReminder();
  // One entry per card: the card's stored reminder is replaced in its place, never doubled.
  if (pending && !cardNo.empty() && pending->reminderID == reminderIdWithCardNo(cardNo)) editReminderEntity(pending);
  clearPrepareReminder();
}

void CardReminderManager::clearPrepareReminder() {
  auto& defaults = platform::UserDefaults::standard();
  if (!defaults.contains(kPendingKey)) return;
  defaults.remove(kPendingKey);
  if (!defaults.synchronize()) platform::log::warning("reminders", "the defaults could not be written");
}

std::shared_ptr<ReminderSink> CardReminderManager::sink() { return std::make_shared<CardReminderSink>(); }

}  // namespace nvx
