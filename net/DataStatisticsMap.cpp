/*
 * Keeps one shared table from screen keys to statistics identifiers, which the business modules
 * fill and callers read as a copy. The registering functions and the reader lock the same mutex,
 * so rows may be added on one thread while another reads; a reader gets the rows registered up to
 * that moment. The probe table is built from constants and touches no shared state.
 */
#include "net/DataStatisticsMap.h"

#include <mutex>
#include <utility>
#include <vector>

#include "platform/foundation/Process.h"

namespace nvx {

namespace {

// The rows features registered (fresh after a test reset).
struct RegisteredRows {
  std::mutex mutex;
  DataStatisticsMap::Table rows;
};

RegisteredRows& registeredRows() { return platform::Process::current().shared<RegisteredRows>(); }

}  // namespace

void DataStatisticsMap::registerRows(std::string_view code,
                                     const std::vector<std::pair<std::string, std::string>>& steps) {
  RegisteredRows& registered = registeredRows();
  std::lock_guard<std::mutex> lock(registered.mutex);
  // Code "B00014" with part "N9" is stored as "B00014_N9". A key that is already there is
  // overwritten, so the last registration wins.
  for (const auto& [key, part] : steps) registered.rows[key] = std::string(code) + "_" + part;
}

void DataStatisticsMap::registerIdentifier(std::string key, std::string identifier) {
  RegisteredRows& registered = registeredRows();
  std::lock_guard<std::mutex> lock(registered.mutex);
  registered.rows[std::move(key)] = std::move(identifier);
}

DataStatisticsMap::Table DataStatisticsMap::identifierMap() {
  // Every business registers its own rows from its module's registerScreens().
  Table table;
  RegisteredRows& registered = registeredRows();
  std::lock_guard<std::mutex> lock(registered.mutex);
  // The rows are copied while the lock is held, so the caller's table stays as it is when a module
  // registers later.
  for (const auto& [key, identifier] : registered.rows) table[key] = identifier;
  return table;
}

DataStatisticsMap::Table DataStatisticsMap::probeMap() {
  return Table{
      {"TransferRemittanceViewController", "M50010_1"},
      {"SwipeViewController10", "M50010_2"},
      {"SwipeResultViewController10", "M50010_3"},
      {"HistoryTransferViewControllerViewController", "M50010_4"},
      {"DetailBankAccountViewController", "M50010_5"},
      {"VeriftBillViewController", "M50010_6"},
      {"ChooseBankViewController", "M50010_7"},
      {"TransferFeeRuleViewController", "M50010_8"},
      {"ChooseBankAccountViewController", "M50010_9"},
  };
}

std::string DataStatisticsMap::numberedKey(std::string_view className, int number) {
  return std::string(className) + std::to_string(number);
}

}  // namespace nvx
