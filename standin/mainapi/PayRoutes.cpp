/*
 * Judges card commits and keeps a record of those accepted, with one handler behind both commit
 * routes. A commit meets the token, MAC, replay, business, amount, track and PIN checks in that
 * order, and the first refusal ends it. Only then does it enter the replay memory and PayState's
 * list. isBillPaid and isInquiryPaid search that list, which lets a business rule refuse a second
 * payment. Wallet commits and businesses with their own commit handler branch off before the MAC
 * check.
 */
#include "standin/mainapi/PayRoutes.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <chrono>
#include <set>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "standin/mainapi/Hex.h"

#include "standin/StandinFixture.h"
#include "standin/mainapi/BusidRules.h"
#include "standin/mainapi/MultiPayRoutes.h"

namespace standin {

namespace {

using platform::Json;
using Call = MainApiStandin::RouteContext;

constexpr std::string_view kReplayRefused = "0094";

// The card commits accepted today, as a real server keeps them: a second commit with the same
// terminal, random value and track is a replay (or a blind resend) and is refused, so one swipe
// never pays twice. Only digests are kept, in memory and, when configured, in a file that a
// restarted stand-in reads back.
struct ReplayMemory {
  bool loaded = false;
  // No real day equals -1, so the first use always takes on the current day.
  int64_t day = -1;
  std::set<std::string> seen;
};

// The server's calendar day (Beijing time) of now.
int64_t today() {
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(platform::clock().wallNow().time_since_epoch()).count();
  // Shifting by eight hours before the division makes the day change at Beijing midnight: 16:00
  // UTC on day 0 is 57600 + 28800 = 86400 seconds, which is day 1.
  return (seconds + 8 * 3600) / 86400;
}

// Amount and srcsid are left out, so the same swipe sent with another amount still counts as a
// replay. The line breaks keep neighbouring fields apart: "1" and "23" do not hash like "12" and
// "3". A failed digest gives an empty string, which rememberCommit does not store.
std::string digestOf(const Call& call) {
  const std::string input =
      call.fieldOr("termid") + "\n" + call.fieldOr("rnd") + "\n" + call.fieldOr("otrack");
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(input.data(), input.size(), digest, &length, EVP_sha256(), nullptr) != 1) return {};
  return mainapi::upperHex(digest, length);
}

ReplayMemory& replayMemory(Call& call) {
  auto& memory = call.feature<ReplayMemory>();
  if (!memory.loaded) {
    // Set before reading, so a damaged file is tried and logged once, not at every commit.
    memory.loaded = true;
    if (const auto& file = call.server().commitMemoryFile()) {
      const auto stored = platform::fs::read(*file);
      const auto json = stored ? platform::json::parse(*stored) : std::nullopt;
      if (json && json->is_object() && (*json)["day"].is_number_integer() && (*json)["seen"].is_array()) {
        memory.day = (*json)["day"].get<int64_t>();
        for (const auto& entry : (*json)["seen"]) {
          if (entry.is_string()) memory.seen.insert(entry.get<std::string>());
        }
      } else if (stored) {
        // A file that cannot be read at all, as on a first start, passes without a warning.
        platform::log::warning("MainApiStandin", "commit memory unreadable: starting empty");
      }
    }
  }
  // Checked at every access, after loading, so entries from a file of an earlier day are dropped
  // and those of today stay.
  if (memory.day != today()) {
    memory.day = today();
    memory.seen.clear();
  }
  return memory;
}

bool isReplay(Call& call) { return replayMemory(call).seen.count(digestOf(call)) > 0; }

void rememberCommit(Call& call) {
  auto& memory = replayMemory(call);
  const std::string digest = digestOf(call);
  if (digest.empty()) return;
  memory.seen.insert(digest);
  const auto& file = call.server().commitMemoryFile();
  if (!file) return;
  Json seen = Json::array();
  for (const auto& entry : memory.seen) seen.push_back(entry);
  // The whole set is rewritten for each commit. A failed write is only logged: replays are still
  // refused from memory, but a restart would not know this commit.
  if (!platform::fs::writeAtomic(*file, Json{{"day", memory.day}, {"seen", std::move(seen)}}.dump())) {
    platform::log::warning("MainApiStandin", "commit memory not written");
  }
}

HttpStandin::Reply commit(Call& call) {
  // Wallet pay types (ZX, ZH, XH) are judged by the multi-pay routes.
  if (isWalletCommit(call)) return walletCommit(call);
  if (auto refused = call.token()) return *refused;
  // Such a handler replaces everything below, so the MAC check, the replay memory and the record
  // in PayState are its own concern.
  if (auto& own = call.feature<BusidRules>().ownCommits; own.count(call.fieldOr("busid")) > 0) {
    return own.find(call.fieldOr("busid"))->second(call);
  }
  if (auto refused = call.mac(true)) return *refused;
  const bool card = call.field("otrack") && call.field("rnd");
  if (card && isReplay(call)) return call.error(kReplayRefused, "重复交易");
  std::optional<int64_t> fen = Call::amount12(call.fieldOr("amount"));
  // The rule gets fen even when the amount did not parse, and may set it; that is why the missing
  // amount is refused only afterwards.
  if (auto refused = businessCommitRefused(call, fen)) return *refused;
  if (!fen) return call.error(MainApiStandin::kBadRequest, "金额错误");
  const std::string otrack = call.fieldOr("otrack");
  const std::string rnd = call.fieldOr("rnd");
  // Also catches fields that are present but empty, which the card test above lets through.
  if (otrack.empty() || rnd.empty()) return call.error(MainApiStandin::kBadRequest, "缺少磁道信息");
  const std::string termid = call.fieldOr("termid");
  const bool withPin = call.field("pinkey").has_value();
  if (auto refused = cardPinRefused(call)) return *refused;
  // Remembered only after the PIN check, so a swipe refused for a wrong PIN can be sent again with
  // the right one.
  if (card) rememberCommit(call);
  auto& pay = call.feature<PayState>();
  pay.commits.push_back({call.method(), call.fieldOr("busid"), termid, *fen, call.field("srcsid"), withPin});
  // Starts from a copy of the scripted data; the fields set below overwrite entries of the same
  // name, and the business has the last word.
  Json data = pay.extraData;
  const std::string serial = std::to_string(pay.commits.size());
  // The serial is the count including this commit, so the first one gets "SR000000000001" and
  // "S1".
  data["sysref"] = "SR" + std::string(12 - std::min<size_t>(12, serial.size()), '0') + serial;
  data["sid"] = "S" + serial;
  data["price"] = std::to_string(*fen);
  data["pan"] = "622202******0123";
  data["sytm"] = "20261211130000";
  businessCommitted(call, data);
  return call.ok(std::move(data));
}

}  // namespace

namespace {

// Whether an accepted commit named the serial number, of the business code when one is given.
bool paidOver(Call& call, std::string_view srcsid, std::optional<std::string_view> commitBusid) {
  const auto& accepted = call.feature<PayState>().commits;
  return std::any_of(accepted.begin(), accepted.end(), [&](const PayState::Commit& c) {
    // A commit recorded without a srcsid holds an empty optional, which equals no serial, not even
    // an empty one.
    return c.srcsid == srcsid && (!commitBusid || c.busid == *commitBusid);
  });
}

}  // namespace

bool isBillPaid(Call& call, std::string_view commitBusid) { return paidOver(call, call.fieldOr("srcsid"), commitBusid); }

bool isInquiryPaid(Call& call, std::string_view srcsid) { return paidOver(call, srcsid, std::nullopt); }

Call::Refusal cardPinRefused(Call& call) {
  auto pinkey = call.field("pinkey");
  if (!pinkey) return std::nullopt;
  auto pin = call.pinBlock(*pinkey, call.fieldOr("termid"));
  const bool right = pin.isOk() && pin.value() == fixture::kCardPin;
  // The clear PIN is wiped as soon as it has been compared, so the verdict has to be taken before
  // this.
  if (pin.isOk()) OPENSSL_cleanse(pin->data(), pin->size());
  if (!right) return call.error(kCardPinRefused, std::string(kCardPinRefusedText));
  return std::nullopt;
}

Call::Refusal paidBeforeRefused(Call& call, std::string_view commitBusid) {
  // Has to be asked before the current commit is recorded, or the commit would find itself and be
  // refused.
  if (!isBillPaid(call, commitBusid)) return std::nullopt;
  return call.error("3003", "交易已支付");
}

Call::Refusal businessCommitRefused(Call& call, std::optional<int64_t>& fen) {
  auto& rules = call.feature<BusidRules>().commits;
  // A busid without a rule is accepted with fen unchanged.
  if (auto rule = rules.find(call.fieldOr("busid")); rule != rules.end()) return rule->second(call, fen);
  return std::nullopt;
}

void businessCommitted(Call& call, Json& data) {
  auto& replies = call.feature<BusidRules>().commitReplies;
  if (auto reply = replies.find(call.fieldOr("busid")); reply != replies.end()) reply->second(call, data);
}

void addPayRoutes(MainApiStandin& server) {
  server.addRoute("commitTransaction", commit);
  server.addRoute("commitRemitTransaction", commit);
}

}  // namespace standin
