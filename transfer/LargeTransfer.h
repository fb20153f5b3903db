// The large-transfer service: a paying card must be opened for large transfers before a single
// transfer above the threshold goes through. The server keeps, per customer and channel, the cards
// opened and their state, listed page by page.
//
// QueryTransParams is what a caller gives the service's requests (most fields are the session's
// and are stamped by the request layer); QueryTrans is one reply; BindAccountInfo one card row of
// the reply's "info" text ("^^" between rows, "||" between fields).
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Archive.h"
#include "platform/foundation/Json.h"

namespace nvx {

struct QueryTransParams {
  std::optional<std::string> mobile;
  std::optional<std::string> chncode;
  std::optional<std::string> bkcustid;
  std::optional<std::string> userToken;
  std::optional<std::string> bkcustlev;
  std::optional<std::string> termid;
  std::optional<std::string> ebkname;
  std::optional<std::string> ebkcode;
  std::optional<std::string> blname;
  std::optional<std::string> pan;
  std::optional<std::string> rownum;
};

// It archives its fields under their own names ("info", "sid", "rownum", "acctsum").
class QueryTrans : public platform::Archivable {
 public:
  static constexpr const char* kArchiveClass = "QueryTrans";

  QueryTrans() = default;
  // A field missing from the archive (or not a text there) stays nothing.
  explicit QueryTrans(const platform::Unarchiver& coder);
  // From "retData": absent keys (or values that are not texts or numbers) stay nothing.
  static QueryTrans initWithJson(const platform::Json& retData);

  const std::optional<std::string>& info() const { return info_; }
  const std::optional<std::string>& sid() const { return sid_; }
  const std::optional<std::string>& rownum() const { return rownum_; }
  const std::optional<std::string>& acctsum() const { return acctsum_; }
  std::string description() const;

  std::string archiveClass() const override { return kArchiveClass; }
  void encode(platform::Archiver& coder) const override;
  static void registerArchiveClass();

 private:
  std::optional<std::string> info_;
  std::optional<std::string> sid_;
  std::optional<std::string> rownum_;
  std::optional<std::string> acctsum_;
};

// One opened card of the client's own channel.
struct BindAccountInfo {
  std::string account;
  std::string name;
  std::string bankName;
  std::string status;  // "0" closed, "1"/"2" opened, "9" opening failed
  std::string bankCode;

  // The rows of an "info" text with at least minFields fields each (5 for the own channel, 4 for
  // the bank entry, whose rows leave bankCode empty); blank pieces and shorter rows are skipped.
  static std::vector<BindAccountInfo> fetchAccountsWithInfo(const std::optional<std::string>& info,
                                                            size_t minFields = 5);
  // A row's state as the number it states: the leading integer of the text, as the platform reads
  // one ("01" and "1" are state 1; a text without a number is 0).
  static int statusCode(std::string_view status);
  // What a row's state shows ("" for an unknown state).
  static std::string statusText(std::string_view status);
};

// The paging of a card list: the position reached and the total, as the server sent them.
class LargeTransferPaging {
 public:
  // Whether the list is complete: a kept position equal to the kept total (as texts).
  bool isComplete() const { return ended_ || (rownum_ && acctsum_ && *rownum_ == *acctsum_); }
  // A page that brought nothing new ends the list whatever the counts say (a server whose
  // position never reaches its total is not asked forever).
  void markComplete() { ended_ = true; }
  // The position to ask for next ("0" at first).
  std::string nextRownum() const { return rownum_.value_or("0"); }
  void keep(const QueryTrans& reply) {
    rownum_ = reply.rownum();
    acctsum_ = reply.acctsum();
  }
  void reset() {
    rownum_.reset();
    acctsum_.reset();
    ended_ = false;
  }

 private:
  bool ended_ = false;
  std::optional<std::string> rownum_;
  std::optional<std::string> acctsum_;
};

}  // namespace nvx
