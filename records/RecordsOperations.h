// The records' server calls: the user's trade history page by page, the trade types it can be
// filtered by, the receiving account of one trade, and the daily window of push messages.
//
// Each hands its caller one Reply on the main loop. The calls a screen may drop when it goes
// return their request, for cancelRequest().
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/NetService.h"
#include "net/Reply.h"
#include "records/TradeRecordParseData.h"

namespace nvx {

// The query of one page of the trade history; an absent filter value is sent as one space.
struct TradeRecordQuery {
  int startPage = 1;
  std::optional<std::string> startTime;
  std::optional<std::string> endTime;
  std::optional<std::string> tradeType;
};

// The receiving account of one trade and its current state as the server words it.
struct TradeAccountInfo {
  std::optional<std::string> accountName;
  std::optional<std::string> bankName;
  std::optional<std::string> cardNo;
  std::optional<std::string> transMsg;
  std::optional<std::string> remark;
};

class RecordsOperations {
 public:
  // Adds the readers of these replies to ReplyReaders (the reply fuzzer reads through them).
  static void registerReplyReaders();

  RecordsOperations() = delete;

  static constexpr int kPageSize = 10;

  // "getTradeHisList/<login>": userToken, startPage, pageSize 10, startTime, endTime, tradeType,
  // uid, vercode, debug 1; the whole address percent-escaped for UTF-8. With the spinner for a
  // list's first page. Any "0000" data is handed over (TradeRecordPage says what it held).
  static std::shared_ptr<NetService> getTradeHisList(const TradeRecordQuery& query, bool spinner,
                                                     ReplyCallback<TradeRecordPage> done);
  // "getTradeType": the types of a list reply; a reply that is not a list cannot be read.
  static std::shared_ptr<NetService> getTradeType(ReplyCallback<std::vector<GetTradingTypeParse>> done);
  // "getAccountInfo/<collection mobile>": uid, vercode, mobile, userToken; 120 s, behind the
  // spinner. The data must be an object.
  static std::shared_ptr<NetService> getAccountInfo(std::string collectionMobile, ReplyCallback<TradeAccountInfo> done);
  // "addIphoneToken" (uid, vercode in the address): deviceToken, startPushTime, endPushTime,
  // switchState; 10 s.
  static std::shared_ptr<NetService> addIphoneToken(std::string deviceToken, int startPushTime, int endPushTime,
                                                    bool switchState, ReplyCallback<Done> done);
};

}  // namespace nvx
