// Test-only: the amounts of the commit tables, read from what the screens show and written as the
// wire carries them, independently of the client's own money code (which the tables judge), and
// the fields a commit carried on the wire.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "standin/HttpStandin.h"

namespace nvx::testing {

// Fen as the wire carries an amount: twelve digits.
inline std::string amount12(int64_t fen) {
  char text[32];
  std::snprintf(text, sizeof text, "%012lld", static_cast<long long>(fen));
  return text;
}

// "120.5", "120.50", "12.500000" in fen; nothing for a text that is not a yuan amount.
inline std::optional<int64_t> fenOf(const std::string& yuan) {
  const auto dot = yuan.find('.');
  const std::string whole = yuan.substr(0, dot);
  std::string cents = dot == std::string::npos ? "" : yuan.substr(dot + 1);
  auto digits = [](const std::string& t) { return t.find_first_not_of("0123456789") == std::string::npos; };
  if (whole.empty() || whole.size() > 12 || !digits(whole) || !digits(cents)) return std::nullopt;
  if (cents.find_first_not_of('0', 2) != std::string::npos) return std::nullopt;  // below one fen
  cents.resize(2, '0');
  return std::stoll(whole) * 100 + std::stoll(cents);
}

// What a pay screen showed as one row: its left text and amount.
struct ShownRow {
  std::string label;
  int64_t amount = 0;
  // Whether the row is an amount row (a money row by its kind; a text row may show money too).
  bool money = false;
};

// The row of that left text, if the screen showed one.
inline const ShownRow* shown(const std::vector<ShownRow>& rows, const std::string& label) {
  for (const auto& row : rows) {
    if (row.label == label) return &row;
  }
  return nullptr;
}

// The amount rows shown whose labels are not among those a table judges: a money row the table
// does not name would go unchecked, so a table expects none.
inline std::vector<std::string> unjudgedMoneyRows(const std::vector<ShownRow>& rows,
                                                  const std::vector<std::string>& judged) {
  std::vector<std::string> left;
  for (const auto& row : rows) {
    bool named = false;
    for (const auto& label : judged) named = named || row.label == label;
    if (row.money && !named) left.push_back(row.label);
  }
  return left;
}

// The last request to the method as the server received it, by field name.
inline std::map<std::string, std::string> lastSent(const standin::HttpStandin& http, std::string_view method) {
  std::map<std::string, std::string> fields;
  for (const auto& r : http.requests()) {
    if (!r.path.ends_with(std::string(method) + ".json")) continue;
    fields.clear();
    for (const auto& [k, v] : r.formFields) fields.emplace(k, v);
  }
  return fields;
}

// A field of those, or "<absent>" when the request did not carry it.
inline std::string fieldOf(const std::map<std::string, std::string>& fields, const std::string& name) {
  auto it = fields.find(name);
  return it == fields.end() ? std::string("<absent>") : it->second;
}

// A row of the commit table as the list of money forms names it (commits/money-forms.txt): its
// business code, its method where the row names one, and its name.
struct TableRow {
  std::string busid;
  std::string method;
  std::string name;
};
// Every row of the tables, as each suite is instantiated (rowName hears them all).
inline std::vector<TableRow>& tableRows() {
  static std::vector<TableRow> rows;
  return rows;
}

// A row's test name: its business code and its road. Every row's name is asked for as the tables'
// suites are instantiated, before any test runs: so the rows are noted for the list's test.
template <class Row>
std::string rowName(const ::testing::TestParamInfo<Row>& info) {
  std::string method;
  if constexpr (requires { info.param.method; }) method = info.param.method;
  tableRows().push_back({info.param.busid, method, info.param.name});
  return std::string(info.param.busid) + "_" + info.param.name;
}

}  // namespace nvx::testing
