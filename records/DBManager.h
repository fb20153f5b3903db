// A small database on the phone that gives every login name a local number: the table
// TableContrast in "Card.sqlite" of the Documents folder, one row per name with its number (Kid)
// assigned by the database. obtainTableKid stores a name's number under the user default "Kid".
//
// The file is opened (made when missing) with the manager and closed with it. When it cannot be
// opened, or is no database, every statement fails: queries give nothing and nothing is stored.
// Failed statements are otherwise ignored. Names are always bound to the statements, never
// spliced into them. Everything runs on the caller's thread.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Sandbox.h"

struct sqlite3;

namespace nvx {

// One row of the table: the number read as text, and the login name.
struct TableContrast {
  std::optional<std::string> kid;
  std::optional<std::string> loginName;
};

class DBManager {
 public:
  static constexpr const char* kFileName = "Card.sqlite";
  static constexpr const char* kKidKey = "Kid";
  static constexpr const char* kCreateStatement =
      "CREATE TABLE TableContrast (Kid integer PRIMARY KEY autoincrement , LoginName text)";

  // Opens "Card.sqlite" in the Documents folder.
  DBManager();
  ~DBManager();
  DBManager(const DBManager&) = delete;
  DBManager& operator=(const DBManager&) = delete;

  // Whether the file could be opened.
  bool isOpen() const { return db_ != nullptr; }

  // The table, made when missing (an existing one makes the statement fail, which is ignored).
  void tableContrastCreate();
  void tableContrastInsert(const TableContrast& record);
  void tableContrastDelete(const TableContrast& record);
  // Gives the row of before's number the name of ago.
  void tableContrastUpdateBefore(const TableContrast& before, const TableContrast& ago);
  // The rows of the name, in the order the database returns them; empty when the query fails.
  std::vector<TableContrast> tableContrastQuery(std::string_view loginName);
  // Stores the name's number under "Kid" (the last of several rows), adding the name first when
  // it has none. It adds and looks again at most once: a name the file will not take leaves
  // "Kid" as it was.
  void obtainTableKid(std::string_view loginName);

 private:
  // Runs a statement with the texts bound in order; whether it completed.
  bool run(const char* statement, const std::vector<std::optional<std::string>>& texts);

  sqlite3* db_ = nullptr;
};

}  // namespace nvx
