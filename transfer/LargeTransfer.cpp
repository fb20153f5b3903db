/*
 * Holds the data side of large transfers: a query reply read from JSON that can be archived and
 * restored, and a parser that turns delimited text into account rows. The two do not call each
 * other. Missing reply fields stay unset, while incomplete account rows are dropped.
 */
#include "transfer/LargeTransfer.h"

#include <initializer_list>
#include <utility>

#include "core/text/TextNumber.h"

namespace nvx {

namespace {

using platform::Json;

bool isBlankInfo(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

// Empty parts are kept, so field positions hold: "a||||b" split at "||" gives "a", "" and "b". The
// separator must not be empty, or start would never move on.
std::vector<std::string> splitAt(std::string_view text, std::string_view separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    parts.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + separator.size();
  }
}

}  // namespace

QueryTrans QueryTrans::initWithJson(const Json& retData) {
  QueryTrans reply;
  reply.info_ = platform::json::text(retData, "info");
  reply.sid_ = platform::json::text(retData, "sid");
  reply.rownum_ = platform::json::text(retData, "rownum");
  reply.acctsum_ = platform::json::text(retData, "acctsum");
  return reply;
}

QueryTrans::QueryTrans(const platform::Unarchiver& coder)
    : info_(coder.text("info")), sid_(coder.text("sid")), rownum_(coder.text("rownum")), acctsum_(coder.text("acctsum")) {}

void QueryTrans::encode(platform::Archiver& coder) const {
  // A field that is nothing writes nothing, and reads back as nothing.
  for (const auto& [key, value] : {std::pair{"info", &info_}, std::pair{"sid", &sid_}, std::pair{"rownum", &rownum_},
                                   std::pair{"acctsum", &acctsum_}}) {
    // The keys have to match those the Unarchiver constructor reads.
    if (*value) coder.setText(key, **value);
  }
}

void QueryTrans::registerArchiveClass() { platform::registerArchivable<QueryTrans>(kArchiveClass); }

std::string QueryTrans::description() const {
  auto line = [](const char* name, const std::optional<std::string>& v) {
    return std::string(name) + " : " + v.value_or("(null)") + "\n";
  };
  return "\n" + line("info", info_) + line("sid", sid_) + line("rownum", rownum_) + line("acctsum", acctsum_);
}

// Rows are separated by "^^" and fields by "||". With minFields 4, "a||b||c||d^^x||y" gives one
// row, a to d with an empty fifth field; the second piece is too short and is skipped.
std::vector<BindAccountInfo> BindAccountInfo::fetchAccountsWithInfo(const std::optional<std::string>& info,
                                                                    size_t minFields) {
  std::vector<BindAccountInfo> rows;
  if (!info || isBlankInfo(*info)) return rows;
  for (const std::string& piece : splitAt(*info, "^^")) {
    if (isBlankInfo(piece)) continue;
    auto fields = splitAt(piece, "||");
    // Four fields are needed even when minFields is lower, because the row below reads the first
    // four unconditionally.
    if (fields.size() < minFields || fields.size() < 4) continue;
    BindAccountInfo row{fields[0], fields[1], fields[2], fields[3], fields.size() > 4 ? fields[4] : std::string()};
    rows.push_back(std::move(row));
  }
  return rows;
}

int BindAccountInfo::statusCode(std::string_view status) { return text::intValue(status); }

// Codes 1 and 2 share one text, and a code not listed gives an empty string.
std::string BindAccountInfo::statusText(std::string_view status) {
  switch (statusCode(status)) {
    case 0: return "已关闭";
    case 1:
    case 2: return "已开通";
    case 9: return "开通失败";
    default: return "";
  }
}

}  // namespace nvx
