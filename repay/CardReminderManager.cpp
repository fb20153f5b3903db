#include "repay/CardReminderManager.h"

#include "core/crypto/Digest.h"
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

// The card number's digits (spaces and other separators dropped).
std::string digitsOf(std::string_view cardNo) {
  std::string digits;
  for (char c : cardNo) {
    if (c >= '0' && c <= '9') digits.push_back(c);
  }
  return digits;
}

// The install's own key for the reminders' ids, made on first use: ids are digests of the card
// number under it, so neither the stored list nor the scheduled notifications hold the number,
// and the same card still gives the same id on this phone.
std::string reminderIdSecret() {
  auto& defaults = platform::UserDefaults::standard();
  if (auto secret = defaults.string(CardReminderManager::kSecretKey); secret && secret->size() == 64) return *secret;
  std::string secret = randomHex(32);
  if (secret.empty()) {
    platform::log::error("reminders", "no random source for the reminders' key");
    return std::string();
  }
  defaults.set(CardReminderManager::kSecretKey, platform::Json(secret));
  if (!defaults.synchronize()) platform::log::warning("reminders", "the defaults could not be written");
  return secret;
}

}  // namespace

std::string CardReminderManager::reminderIdWithCardNo(const std::string& cardNo) {
  return kReminderIdPrefix + hmacSha256Hex(reminderIdSecret(), digitsOf(cardNo));
}

void CardReminderManager::fillReminderID(ReminderEntity& reminder) {
  auto* card = dynamic_cast<CreadCardReminderEntity*>(&reminder);
  if (!card) return;
  const std::string number = card->cardNum.value_or("");
  // A stored reminder holds only the masked number: its id was made from the full one and stays.
  if (number.find('*') != std::string::npos && reminder.reminderID) return;
  reminder.reminderID = reminderIdWithCardNo(number);
  if (card->cardNum) card->cardNum = CreadCardReminderEntity::maskedCardNum(number);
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
  // One entry per card: the card's stored reminder is replaced in its place, never doubled, and
  // the pending one is used up, so that a later repayment of the card (asking for no reminder)
  // cannot add it a second time: two rows of one card would show states of one notification.
  if (pending && !cardNo.empty() && pending->reminderID == reminderIdWithCardNo(cardNo)) editReminderEntity(pending);
  clearPrepareReminder();
}

void CardReminderManager::commitReminderForCardnum(const std::shared_ptr<CreadCardReminderEntity>& ordered,
                                                   const std::string& cardNo) {
  if (ordered && !cardNo.empty() && ordered->reminderID == reminderIdWithCardNo(cardNo)) editReminderEntity(ordered);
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
