// The server operations of the home screen's pages: the message centre's notice pages, the More
// screen's client-version check and the question which login name a
// reader terminal was opened for. Built with the one request builder; every completion runs
// once, on the main loop.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/Reply.h"
#include "net/ServerReply.h"
#include "platform/foundation/Json.h"
#include "wallet/core/WalletModels.h"

namespace nvx {

class ClientVersionEntity;
struct RequestSession;

class HomeServiceOperations {
 public:
  // Adds the readers of these replies to ReplyReaders (the reply fuzzer reads through them).
  static void registerReplyReaders();

  // getNoticeMsg with "currPage=<page>" (identity uid and vercode), behind the window spinner:
  // the page's records in the server's order (none when the reply carried no "list").
  static void getNoticeMsgCurrPage(int page, ReplyCallback<std::vector<MsgList>> done);

  // The client-version check's answer.
  struct VersionCheck {
    enum class Kind { Latest, Optional, Forced } kind = Kind::Latest;
    std::string title;
    std::string message;
  };
  // The first version of the list decides: mustup 0 (also missing) optional, 1 forced, anything
  // else the latest version; a refusal, or an empty list, the latest. Only a lost exchange (or
  // an expired login) fails.
  static void checkClientVersion(ReplyCallback<VersionCheck> done);
  static VersionCheck versionCheckOf(const std::vector<ClientVersionEntity>& list);

  // GET "getMobileByPsamNo/<terminal id>.json" with the identity (time-out 20 s), sent on the
  // calling thread: for a worker, with the session captured on the main thread. Ok with the login
  // name the reader terminal was opened for; "" when it was opened for nobody (also a "0000"
  // whose data is not an object).
  static Reply<std::string> getMobileByPsamNo(const std::string& psamId, const RequestSession& session);
  // The same question's judged reply, sent on the calling thread, and the owner read from it: for
  // the screen that reads the reply itself (an expired login's own words are in the reply alone).
  static ServerReply askPsamOwner(const std::string& psamId, const RequestSession& session);
  static Reply<std::string> psamOwnerOf(const ServerReply& reply);

};

}  // namespace nvx
