// The lottery account's two main-API calls: a notice text of the account screens (getBusiDesc by
// business id, HTML shown with its address as base) and the banks a withdrawal card may be bound
// at (getCardInfoAndBankList). Both carry the host user's token and login name, which net/ stamps.
// A reply that does not answer "0000" is Refused with the server's "errMsg" (empty when it sent
// none).
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "net/MainApiRequest.h"
#include "net/Reply.h"

namespace nvx::lottery {

struct LotteryNotice {
  std::optional<std::string> html;  // the first entry's "aContent"; nothing for an empty list
  std::string address;              // the request's address, the page's base
};

struct LotteryBank {
  std::string name;
  std::string code;
};

class LotteryAccountOperations {
 public:
  static constexpr const char* kWithdrawalFormNotice = "B00013_1";
  static constexpr const char* kWithdrawalMenuNotice = "B00013_2";
  static constexpr const char* kTopUpNotice = "B00013_3";

  static MainApiRequest noticeRequest(const std::string& busId);
  static void notice(const std::string& busId, ReplyCallback<LotteryNotice> done);
  // The banks in reply order. Entries without a text name and a code (a text, or a number as its
  // text) are left out (a name must never stand for an empty code); a missing or empty list is an
  // empty one.
  static void bankList(ReplyCallback<std::vector<LotteryBank>> done);
  static std::vector<LotteryBank> banksOf(const platform::Json* data);

  // Adds the readers of both calls to the reply fuzzer's list (net/ReplyReaders.h).
  static void registerReplyReaders();
};

}  // namespace nvx::lottery
