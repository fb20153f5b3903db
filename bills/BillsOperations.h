// The server operations of the bill and recharge forms, all on the one request builder:
//   - the inquiry ("queryTrans"): a form POST whose fields each business lists in its own order,
//     started on the asynchronous road behind the window's blocking spinner (the main loop keeps
//     running; the completion runs once on the main loop);
//   - the prepared commit ("commitTransaction"): built on the main thread with the session's values
//     captured there, for the pay screen, which adds the card and sends it;
//   - the lists the pickers and the number history read (GET, uid and vercode first).
// Each hands its caller one Reply: a failed exchange shows the request layer's text, an expired
// login shows nothing (its handling has taken over), a refusal the server's text.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/MainApiRequest.h"
#include "bills/GameCardAmountParse.h"
#include "bills/InquiredBill.h"
#include "net/ServerReply.h"
#include "platform/foundation/Json.h"

namespace nvx {

class BillsOperations {
 public:
  // Adds the readers of these replies to ReplyReaders (the reply fuzzer reads through them).
  static void registerReplyReaders();

  static constexpr const char* kQueryTrans = "queryTrans";
  static constexpr const char* kCommitTransaction = "commitTransaction";
  // How long an inquiry or a commit may take.
  static constexpr platform::Duration kTimeout = std::chrono::seconds(60);

  // A form's inquiry or prepared commit: a form POST to "queryTrans" / "commitTransaction" with the
  // identity fields in the shape given (the form adds its own), 60 s, no persistent connection;
  // the session is taken now (main thread). Nothing is sent.
  static MainApiRequest inquiry(IdentityShape shape, std::string busid);
  static MainApiRequest commit(IdentityShape shape, std::string busid);

  // The inquiry behind the spinner: done gets the bill (a serial number "sid" and a price that is
  // a whole number of fen). Main thread.
  static void queryTrans(MainApiRequest inquiry, ReplyCallback<InquiredBill> done);
  static std::optional<InquiredBill> readInquiry(const ServerReply& reply);

  // A GET list behind the spinner: path (with its own "/argument" segments), uid and vercode, then
  // the query segments given. The data is the list, or null when the reply carried none (a form
  // says so with listPrompt).
  static void getList(std::string path, std::vector<std::pair<std::string, std::string>> query,
                      ReplyCallback<platform::Json> done);
  static std::optional<platform::Json> readList(const ServerReply& reply);
  // What a list screen shows for a reply that is not a list: the reply's text, "ReturnDataIsNil"
  // for a list the server did not send; nothing for a list, an expired login or a cancellation.
  static std::optional<std::string> listPrompt(const Reply<platform::Json>& reply);
  // "getRechargeAmount", as getList asks it: the mobile recharge's denominations, one for each
  // object of the list (other elements skipped); nothing when the reply carried no list.
  static void rechargeAmounts(ReplyCallback<std::optional<std::vector<GameCardAmountParse>>> done);

  // A GET that only confirms (update and delete of the number history), with or without data.
  static void confirm(std::string path, std::vector<std::pair<std::string, std::string>> query,
                      ReplyCallback<Done> done);
};

}  // namespace nvx
