/*
 * Exercises the numbering of login names against a real database file, checking the rows a query
 * gives, the stored "Kid" and the raw bytes on disk. Where the file is read, rewritten or reopened
 * afterwards, the manager lives in an inner scope, so its connection is closed first. Helpers turn
 * rows into short texts such as "2=other", which lets one comparison cover number, name and order.
 */
#include "records/DBManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/foundation/UserDefaults.h"
#include "platform/testing/Testing.h"

namespace nvx {
namespace {

platform::Path cardFile() { return platform::Sandbox::documents() / DBManager::kFileName; }

std::string fileBytes() {
  std::ifstream in(cardFile(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::optional<std::string> storedKid() { return platform::UserDefaults::standard().string(DBManager::kKidKey); }

TableContrast named(std::string name) { return {.kid = std::nullopt, .loginName = std::move(name)}; }
TableContrast numbered(std::string kid) { return {.kid = std::move(kid), .loginName = std::nullopt}; }

// A missing field reads as "?", so a row without a name would show as "1=?" in a failure instead
// of throwing.
std::vector<std::string> kids(const std::vector<TableContrast>& rows) {
  std::vector<std::string> out;
  for (const auto& row : rows) out.push_back(row.kid.value_or("?") + "=" + row.loginName.value_or("?"));
  return out;
}

TEST(DBManagerTest, AFreshFileNumbersANameOnceAndKeepsItAcrossARestart) {
  {
    DBManager db;
    ASSERT_TRUE(db.isOpen());
    db.obtainTableKid("13800000000");
    EXPECT_EQ(storedKid(), "1");
    // The name already has row 1, so this call must add nothing; a second row would show up in the
    // query below.
    db.obtainTableKid("13800000000");
    EXPECT_EQ(kids(db.tableContrastQuery("13800000000")), (std::vector<std::string>{"1=13800000000"}));
    db.obtainTableKid("13900000000");
    EXPECT_EQ(storedKid(), "2");
  }
  // The table is made by exactly this statement (the file keeps its text).
  EXPECT_NE(fileBytes().find(DBManager::kCreateStatement), std::string::npos);

  platform::testing::restart();
  DBManager db;
  EXPECT_EQ(kids(db.tableContrastQuery("13900000000")), (std::vector<std::string>{"2=13900000000"}));
  db.obtainTableKid("13800000000");
  EXPECT_EQ(storedKid(), "1");
}

TEST(DBManagerTest, ANameAddedTwiceHasTwoNumbersAndTheLastOneIsStored) {
  DBManager db;
  db.tableContrastCreate();
  db.tableContrastCreate();  // already there: nothing changes
  // Quotes and statement text stay part of the name.
  const std::string name = "o'brien\"; DROP TABLE TableContrast; --";
  db.tableContrastInsert(named(name));
  db.tableContrastInsert(named("other"));
  // "other" took number 2 in between, so the second row of this name gets 3.
  db.tableContrastInsert(named(name));
  EXPECT_EQ(kids(db.tableContrastQuery(name)), (std::vector<std::string>{"1=" + name, "3=" + name}));
  db.obtainTableKid(name);
  EXPECT_EQ(storedKid(), "3");

  // The row is picked by number, so row 1 keeps the old name until it is deleted below.
  db.tableContrastUpdateBefore(numbered("3"), named("renamed"));
  EXPECT_EQ(kids(db.tableContrastQuery("renamed")), (std::vector<std::string>{"3=renamed"}));
  db.tableContrastDelete(numbered("1"));
  EXPECT_TRUE(db.tableContrastQuery(name).empty());
  EXPECT_EQ(kids(db.tableContrastQuery("other")), (std::vector<std::string>{"2=other"}));
}

TEST(DBManagerTest, AFileThatTakesNoRowStoresNothingAndEnds) {
  {
    DBManager db;
    db.obtainTableKid("13800000000");
  }
  // A known text under "Kid" tells a value left alone from one written again.
  platform::UserDefaults::standard().set(DBManager::kKidKey, platform::Json("before"));
  // The file header's write version above 2: the database reads but takes no change.
  auto bytes = fileBytes();
  // Index 18 exists only when the file has at least 19 bytes.
  ASSERT_GT(bytes.size(), 18u);
  bytes[18] = 3;
  std::ofstream(cardFile(), std::ios::binary | std::ios::trunc) << bytes;
  {
    DBManager db;
    // The lookup finds no row, the insert is refused and the second lookup is empty too, so the
    // call ends without touching "Kid".
    db.obtainTableKid("13900000000");
    EXPECT_EQ(storedKid(), "before");
    EXPECT_TRUE(db.tableContrastQuery("13900000000").empty());
    db.obtainTableKid("13800000000");  // reading still works
    EXPECT_EQ(storedKid(), "1");
  }

  // A file that is no database at all.
  platform::UserDefaults::standard().set(DBManager::kKidKey, platform::Json("before"));
  std::ofstream(cardFile(), std::ios::binary | std::ios::trunc) << std::string(4096, 'x');
  DBManager db;
  db.obtainTableKid("13800000000");
  EXPECT_EQ(storedKid(), "before");
  EXPECT_TRUE(db.tableContrastQuery("13800000000").empty());
  // The failed statements must leave all 4096 bytes as they were.
  EXPECT_EQ(fileBytes(), std::string(4096, 'x'));
}

}  // namespace
}  // namespace nvx
