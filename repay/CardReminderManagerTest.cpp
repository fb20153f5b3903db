#include "repay/CardReminderManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/crypto/Base64.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/testing/LocalNotificationRecorder.h"
#include "repay/testing/RepayTestFixture.h"

namespace nvx {
namespace {

const std::string kCard = "6225880000000001";
const std::string kOtherCard = "6225880000000019";

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Whether the text holds the number, also inside archived data (kept as Base64 in the defaults).
bool holds(const platform::Json& value, const std::string& number) {
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    return text.find(number) != std::string::npos || base64DataFromString(text).find(number) != std::string::npos;
  }
  if (value.is_object() || value.is_array()) {
    for (const auto& item : value) {
      if (holds(item, number)) return true;
    }
  }
  return false;
}

class CardReminderManagerTest : public testing::RepayTestFixture {
 protected:
  static std::shared_ptr<CreadCardReminderEntity> prepared(const std::string& card, int day) {
    auto r = std::make_shared<CreadCardReminderEntity>();
    r->cardNum = card;
    r->bankName = "招商银行";
    r->category = "信用卡还款";
    r->isRepeat = true;
    r->isOpenReminder = true;
    r->reminderTime = platform::calendar::date({.year = 2013, .month = 6, .day = day, .hour = 9});
    return r;
  }
  platform::ui::testing::LocalNotificationRecorder recorder;
};

TEST_F(CardReminderManagerTest, ACommittedReminderKeepsNoCardNumberOnDiskAndTheSameCardFindsItAgain) {
  CardReminderManager::prepareAddReminderEntity(prepared(kCard, 28));
  CardReminderManager::commitAddReminderForCardnum(kCard);
  // A pending reminder of a payment still under way is on disk too.
  CardReminderManager::prepareAddReminderEntity(prepared(kOtherCard, 3));
  ASSERT_EQ(recorder.scheduled().size(), 1u);

  const auto defaultsFile = platform::UserDefaults::file();
  const auto notificationsFile = platform::Sandbox::root() / "Library" / "LocalNotifications" / "scheduled.json";
  for (const auto& file : {std::filesystem::path(defaultsFile), std::filesystem::path(notificationsFile)}) {
    SCOPED_TRACE(file.string());
    const std::string bytes = readFile(file);
    ASSERT_FALSE(bytes.empty());
    auto json = platform::Json::parse(bytes, nullptr, false);
    ASSERT_FALSE(json.is_discarded());
    for (const auto& number : {kCard, kOtherCard}) {
      EXPECT_EQ(bytes.find(number), std::string::npos);
      EXPECT_FALSE(holds(json, number)) << "full card number stored";
      EXPECT_FALSE(holds(json, "6225 8800 0000")) << "spaced card number stored";
    }
  }

  // The stored reminder shows the masked card and is the card's, written with or without spaces.
  auto found = CardReminderManager::reminderForCardNo(kCard);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->cardNum, "6225********0001");
  EXPECT_EQ(platform::calendar::components(*found->reminderTime).day, 28);
  auto spaced = CardReminderManager::reminderForCardNo("6225 8800 0000 0001");
  ASSERT_TRUE(spaced);
  EXPECT_EQ(spaced->reminderID, found->reminderID);
  EXPECT_EQ(platform::json::text(recorder.scheduled()[0].userInfo, "ActivityClock"), found->reminderID);
  // Another card with the same first and last four digits has none.
  EXPECT_FALSE(CardReminderManager::reminderForCardNo(kOtherCard));
  EXPECT_FALSE(CardReminderManager::reminderForCardNo("6225********0001"));

  // Its receipt commits the pending one as a second reminder; the first one's edits (from the
  // reminder screen, with only the masked number) keep its id and stay with it.
  CardReminderManager::commitAddReminderForCardnum(kOtherCard);
  ASSERT_EQ(CardReminderManager::allReminders().size(), 2u);
  found->isOpenReminder = false;
  CardReminderManager::editReminderEntity(found);
  EXPECT_FALSE(CardReminderManager::reminderForCardNo(kCard)->isOpenReminder);
  EXPECT_TRUE(CardReminderManager::reminderForCardNo(kOtherCard)->isOpenReminder);
  ASSERT_EQ(CardReminderManager::allReminders().size(), 2u);
}

TEST_F(CardReminderManagerTest, IdsAreKeyedPerInstall) {
  const std::string id = CardReminderManager::reminderIdWithCardNo(kCard);
  EXPECT_EQ(id.rfind(CardReminderManager::kReminderIdPrefix, 0), 0u);
  EXPECT_EQ(id.size(), std::string(CardReminderManager::kReminderIdPrefix).size() + 64);
  EXPECT_EQ(id.find(kCard), std::string::npos);
  EXPECT_EQ(CardReminderManager::reminderIdWithCardNo(kCard), id);
  EXPECT_NE(CardReminderManager::reminderIdWithCardNo(kOtherCard), id);
  // A new install (its defaults gone) has another key, so its ids cannot be matched elsewhere.
  platform::UserDefaults::standard().remove(CardReminderManager::kSecretKey);
  EXPECT_NE(CardReminderManager::reminderIdWithCardNo(kCard), id);
}

}  // namespace
}  // namespace nvx
