#include "records/DBManager.h"

#include <sqlite3.h>

#include <system_error>

#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"

namespace nvx {

namespace {

constexpr const char* kDBManagerTag = "login-names";
constexpr const char* kDBManagerInsert = "INSERT INTO TableContrast (LoginName) VALUES (?)";
constexpr const char* kDBManagerDelete = "DELETE FROM TableContrast WHERE Kid = ?";
constexpr const char* kDBManagerUpdate = "UPDATE TableContrast SET LoginName = ? WHERE Kid = ?";
constexpr const char* kDBManagerQuery = "SELECT * FROM TableContrast WHERE LoginName = ?";

// A prepared statement that is finalised however its user leaves.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    if (db && sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
      sqlite3_finalize(stmt_);
      stmt_ = nullptr;
    }
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  explicit operator bool() const { return stmt_ != nullptr; }
  sqlite3_stmt* get() const { return stmt_; }

  bool bind(const std::vector<std::optional<std::string>>& texts) {
    int index = 1;
    for (const auto& text : texts) {
      const int rc = text ? sqlite3_bind_text(stmt_, index, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT)
                          : sqlite3_bind_null(stmt_, index);
      if (rc != SQLITE_OK) return false;
      ++index;
    }
    return true;
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

std::optional<std::string> columnText(sqlite3_stmt* stmt, int column) {
  const auto* text = sqlite3_column_text(stmt, column);
  if (!text) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(stmt, column)));
}

}  // namespace

DBManager::DBManager() {
  const platform::Path folder = platform::Sandbox::documents();
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  const std::string file = (folder / kFileName).string();
  if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    platform::log::warning(kDBManagerTag, "the login-name table cannot be opened; it keeps nothing");
    sqlite3_close(db_);
    db_ = nullptr;
  }
}

DBManager::~DBManager() { sqlite3_close(db_); }

bool DBManager::run(const char* statement, const std::vector<std::optional<std::string>>& texts) {
  Statement stmt(db_, statement);
  if (!stmt || !stmt.bind(texts)) return false;
  int rc = SQLITE_ROW;
  while (rc == SQLITE_ROW) rc = sqlite3_step(stmt.get());
  return rc == SQLITE_DONE;
}

void DBManager::tableContrastCreate() { (void)run(kCreateStatement, {}); }

void DBManager::tableContrastInsert(const TableContrast& record) { (void)run(kDBManagerInsert, {record.loginName}); }

void DBManager::tableContrastDelete(const TableContrast& record) { (void)run(kDBManagerDelete, {record.kid}); }

void DBManager::tableContrastUpdateBefore(const TableContrast& before, const TableContrast& ago) {
  (void)run(kDBManagerUpdate, {ago.loginName, before.kid});
}

std::vector<TableContrast> DBManager::tableContrastQuery(std::string_view loginName) {
  std::vector<TableContrast> rows;
  Statement stmt(db_, kDBManagerQuery);
  if (!stmt || !stmt.bind({std::string(loginName)})) return rows;
  int kidColumn = -1;
  int nameColumn = -1;
  for (int i = 0; i < sqlite3_column_count(stmt.get()); ++i) {
    const std::string_view name = sqlite3_column_name(stmt.get(), i);
    if (name == "Kid") kidColumn = i;
    if (name == "LoginName") nameColumn = i;
  }
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    TableContrast row;
    if (kidColumn >= 0) row.kid = columnText(stmt.get(), kidColumn);
    if (nameColumn >= 0) row.loginName = columnText(stmt.get(), nameColumn);
    rows.push_back(std::move(row));
  }
  // A query that fails part-way yields nothing rather than a part.
  if (rc != SQLITE_DONE) rows.clear();
  return rows;
}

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
    if (row.loginName == loginName && row.kid) kid = row.kid;
  }
  if (!kid) return;
  auto& defaults = platform::UserDefaults::standard();
  defaults.set(kKidKey, platform::Json(*kid));
  if (!defaults.synchronize()) platform::log::warning(kDBManagerTag, "the login name's number could not be saved");
}

}  // namespace nvx
