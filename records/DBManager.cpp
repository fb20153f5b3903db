/*
 * Keeps login names in a SQLite table and saves the row number of a given name in the user
 * defaults. The library is bound at run time, the constructor opens the database file, and each
 * operation prepares, binds and steps a statement of its own. If the library or the file cannot be
 * opened, the database handle stays null, statements come out empty, and the operations quietly do
 * nothing or return no rows.
 */
#include "records/DBManager.h"

#include <sqlite3.h>

#include <mutex>
#include <system_error>

#include "platform/foundation/LoadedLibrary.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"

namespace nvx {

namespace {

constexpr const char* kDBManagerTag = "login-names";
constexpr const char* kDBManagerInsert = "INSERT INTO TableContrast (LoginName) VALUES (?)";
constexpr const char* kDBManagerDelete = "DELETE FROM TableContrast WHERE Kid = ?";
constexpr const char* kDBManagerUpdate = "UPDATE TableContrast SET LoginName = ? WHERE Kid = ?";
constexpr const char* kDBManagerQuery = "SELECT * FROM TableContrast WHERE LoginName = ?";

// SQLite, loaded when the first manager is made rather than at every start of the client.
struct SqliteLibrary {
  decltype(&sqlite3_open_v2) open = nullptr;
  decltype(&sqlite3_close) close = nullptr;
  decltype(&sqlite3_prepare_v2) prepare = nullptr;
  decltype(&sqlite3_finalize) finalize = nullptr;
  decltype(&sqlite3_bind_text) bindText = nullptr;
  decltype(&sqlite3_bind_null) bindNull = nullptr;
  decltype(&sqlite3_step) step = nullptr;
  decltype(&sqlite3_column_count) columnCount = nullptr;
  decltype(&sqlite3_column_name) columnName = nullptr;
  decltype(&sqlite3_column_text) columnText = nullptr;
  decltype(&sqlite3_column_bytes) columnBytes = nullptr;
  // True only when every function above was found. It must be checked before the first call, since
  // a partial binding leaves some pointers null.
  bool loaded = false;
};

const SqliteLibrary& sqliteLibrary() {
  static SqliteLibrary lib;  // process-wide by nature: the loaded library, not client state
  static std::once_flag once;
  // Runs once even when several threads make managers together; the others wait until the pointers
  // are filled.
  std::call_once(once, [] {
    // Static, so the library handle outlives this lambda and the pointers taken from it stay
    // usable.
    static const platform::LoadedLibrary library("libsqlite3.so.0", kDBManagerTag);
    lib.loaded = library.bind("sqlite3_open_v2", lib.open) && library.bind("sqlite3_close", lib.close) &&
                 library.bind("sqlite3_prepare_v2", lib.prepare) && library.bind("sqlite3_finalize", lib.finalize) &&
                 library.bind("sqlite3_bind_text", lib.bindText) && library.bind("sqlite3_bind_null", lib.bindNull) &&
                 library.bind("sqlite3_step", lib.step) && library.bind("sqlite3_column_count", lib.columnCount) &&
                 library.bind("sqlite3_column_name", lib.columnName) &&
                 library.bind("sqlite3_column_text", lib.columnText) &&
                 library.bind("sqlite3_column_bytes", lib.columnBytes);
  });
  return lib;
}

// A prepared statement that is finalised however its user leaves. A database is open only when
// the library is loaded.
class Statement {
 public:
  // A null database or SQL that fails to prepare, such as a query on a table that does not exist
  // yet, leaves the statement empty; callers test it before use.
  Statement(sqlite3* db, const char* sql) {
    if (db && sqliteLibrary().prepare(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
      sqliteLibrary().finalize(stmt_);
      stmt_ = nullptr;
    }
  }
  ~Statement() {
    if (stmt_) sqliteLibrary().finalize(stmt_);
  }
  // A copy would finalise the same statement twice.
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  explicit operator bool() const { return stmt_ != nullptr; }
  sqlite3_stmt* get() const { return stmt_; }

  bool bind(const std::vector<std::optional<std::string>>& texts) {
    // SQLite numbers parameters from 1.
    int index = 1;
    for (const auto& text : texts) {
      // SQLITE_TRANSIENT makes SQLite copy the text. The query below needs this, because its bound
      // string is gone before the first step.
      const int rc = text ? sqliteLibrary().bindText(stmt_, index, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT)
                          : sqliteLibrary().bindNull(stmt_, index);
      if (rc != SQLITE_OK) return false;
      ++index;
    }
    return true;
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

std::optional<std::string> columnText(sqlite3_stmt* stmt, int column) {
  const auto* text = sqliteLibrary().columnText(stmt, column);
  if (!text) return std::nullopt;
  // The length is asked for after the text, as SQLite wants it, and keeps any zero bytes inside
  // the value.
  return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqliteLibrary().columnBytes(stmt, column)));
}

}  // namespace

DBManager::DBManager() {
  const platform::Path folder = platform::Sandbox::documents();
  // A failure here needs no handling of its own, since opening the file then fails and is logged.
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  const std::string file = (folder / kFileName).string();
  const SqliteLibrary& lib = sqliteLibrary();
  // The loaded check comes first because the open pointer may be null without it.
  if (!lib.loaded || lib.open(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    platform::log::warning(kDBManagerTag, "the login-name table cannot be opened; it keeps nothing");
    // SQLite usually hands out a handle even when opening fails, and that handle has to be closed
    // too.
    if (lib.loaded) lib.close(db_);
    db_ = nullptr;
  }
}

DBManager::~DBManager() {
  // sqlite3_close refuses while statements are unfinalised; those made here live only within one
  // call, so none remains.
  if (db_) sqliteLibrary().close(db_);
}

bool DBManager::run(const char* statement, const std::vector<std::optional<std::string>>& texts) {
  Statement stmt(db_, statement);
  if (!stmt || !stmt.bind(texts)) return false;
  // Starts as a row so that the loop steps at least once; rows that come back are passed over
  // until the statement ends or fails.
  int rc = SQLITE_ROW;
  while (rc == SQLITE_ROW) rc = sqliteLibrary().step(stmt.get());
  return rc == SQLITE_DONE;
}

void DBManager::tableContrastCreate() { (void)run(kCreateStatement, {}); }

void DBManager::tableContrastInsert(const TableContrast& record) { (void)run(kDBManagerInsert, {record.loginName}); }

// A record without a number binds NULL, and since "Kid = NULL" is true for no row, nothing is
// deleted.
void DBManager::tableContrastDelete(const TableContrast& record) { (void)run(kDBManagerDelete, {record.kid}); }

// The row is found by the number in before, and only the name in ago is written; the other fields
// are not looked at.
void DBManager::tableContrastUpdateBefore(const TableContrast& before, const TableContrast& ago) {
  (void)run(kDBManagerUpdate, {ago.loginName, before.kid});
}

std::vector<TableContrast> DBManager::tableContrastQuery(std::string_view loginName) {
  std::vector<TableContrast> rows;
  Statement stmt(db_, kDBManagerQuery);
  if (!stmt || !stmt.bind({std::string(loginName)})) return rows;
  int kidColumn = -1;
  int nameColumn = -1;
  // SELECT * leaves the column order to the table, so the positions are looked up by name; a
  // column not found stays -1 and its field empty.
  for (int i = 0; i < sqliteLibrary().columnCount(stmt.get()); ++i) {
    const std::string_view name = sqliteLibrary().columnName(stmt.get(), i);
    if (name == "Kid") kidColumn = i;
    if (name == "LoginName") nameColumn = i;
  }
  int rc = SQLITE_ROW;
  while ((rc = sqliteLibrary().step(stmt.get())) == SQLITE_ROW) {
    TableContrast row;
    if (kidColumn >= 0) row.kid = columnText(stmt.get(), kidColumn);
    if (nameColumn >= 0) row.loginName = columnText(stmt.get(), nameColumn);
    rows.push_back(std::move(row));
  }
  // A query that fails part-way yields nothing rather than a part.
  if (rc != SQLITE_DONE) rows.clear();
  return rows;
}

// For a name in a new file the first query fails for want of a table and returns nothing; the
// table is created, the name inserted, and the second query finds its row.
void DBManager::obtainTableKid(std::string_view loginName) {
  auto rows = tableContrastQuery(loginName);
  if (rows.empty()) {
    // Added once and looked up once more: a file that takes no row (read-only, no database)
    // ends here instead of adding for ever.
    tableContrastCreate();
    TableContrast record;
    record.loginName = std::string(loginName);
    tableContrastInsert(record);
    rows = tableContrastQuery(loginName);
  }
  std::optional<std::string> kid;
  for (const auto& row : rows) {
    // The last matching row wins: if the query returns numbers 3 and then 7 for the same name, 7
    // is saved.
    if (row.loginName == loginName && row.kid) kid = row.kid;
  }
  // With no number found, the saved setting is left untouched.
  if (!kid) return;
  auto& defaults = platform::UserDefaults::standard();
  defaults.set(kKidKey, platform::Json(*kid));
  if (!defaults.synchronize()) platform::log::warning(kDBManagerTag, "the login name's number could not be saved");
}

}  // namespace nvx
