// One trade of the user's trade history as the main API lists it, the trade types the history can
// be filtered by, and one page of the history with its paging numbers.
//
// Amounts are shown as the reply gives them in fen, of either sign and with any fraction of a fen: a
// whole amount's text is written from the fen without binary floating point, a fraction of a fen as
// the money formatter rounds it; a missing amount shows as 0.00, and only a value that is no number
// at all (or beyond any amount) as " ". The history only shows them: nothing is charged from here.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Json.h"

namespace nvx {

class TradeRecordParseData {
 public:
  // Every field absent (" " where the record shows a blank) when data is not an object.
  static TradeRecordParseData initWithDic(const platform::Json& data);

  // Milliseconds since 1970 written with "%f" (six decimals).
  std::string dealStartDateTime;
  std::string dealEndDateTime;
  std::string dealTypeCode = " ";
  std::string dealTypeName = " ";
  // The amount as money text (grouped, two or three decimals, the currency unit: "-1.50元"); " "
  // when unreadable.
  std::string dealAmount = " ";
  std::string paymentMobile = " ";
  std::string paymentAccount = " ";
  std::string sysSeq = " ";
  std::string pasm = " ";
  // The status code's display text ("成功", "失败", "已接收", "处理中"), else " ".
  std::string status = " ";
  std::string collectionAccount = " ";
  std::string collectionMobile = " ";
  std::string handlingCharge = " ";
  std::string issuerBandCode = " ";
  std::string issuerBandName = " ";
  // The amount and the fee in fen when they are whole fen.
  std::optional<int64_t> dealAmount1;
  std::optional<int64_t> handlingCharge1;
  // Taken as the server gave them; absent when missing.
  std::optional<std::string> spStat;
  std::optional<std::string> collectionAccountOwnerName;
  std::optional<std::string> sid;
  std::optional<std::string> payTypeName;
  std::optional<std::string> retCode;
  std::optional<std::string> busId;
  std::optional<std::string> busName;
  std::optional<std::string> collectionBankName;
  // "PR" card swipe, "ZX" wallet balance, "ZH" red packets, "XH" balance and red packets.
  std::optional<std::string> payTypeCode;
  std::optional<std::string> payStat;
  std::optional<std::string> dealPlace;
  std::optional<std::string> terminalTypeCode;

  // Rows of these types carry the hint that their state is shown in the detail.
  bool showsStatusHint() const;
  // The detail of these types asks the server for the trade's state and the receiving account.
  bool isNeedRequestStatusAgain() const;
};

// One trade type the history can be filtered by.
class GetTradingTypeParse {
 public:
  // Both fields absent when data is not an object.
  static GetTradingTypeParse initWithDic(const platform::Json& data);
  // Sent as "tradeType"; empty for "全部".
  std::optional<std::string> code;
  std::optional<std::string> name;
};

// The paging numbers of a reply.
struct TradePageResult {
  int pageSize = 0;
  int pageStart = -1;
  int pageNo = -1;
  int totalCount = 0;
  int totalPage = 0;
};

// One reply of the trade history.
struct TradeRecordPage {
  // Whether the reply's data was an object at all.
  bool isObject = false;
  // When "pageResult" was an object.
  std::optional<TradePageResult> pageResult;
  // When "dealDetails" was a list: its elements that were objects.
  std::optional<std::vector<TradeRecordParseData>> dealDetails;

  static TradeRecordPage initWithData(const platform::Json& data);
};

}  // namespace nvx
