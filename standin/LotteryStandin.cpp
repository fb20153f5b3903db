/*
 * Serves the binary lottery messages over HTTP and keeps what was asked for tests to look at. A
 * POST goes through answer(): readRequest() cuts the bytes into a Message by the layout of its
 * code, the Message is stored, and respond() runs the code's handler on a copy of the script or
 * sends a scripted fault. The script, messages and repeat-buy requests live in one State under its
 * mutex; copies of the script share their order and withdrawal books through pointers, so what a
 * handler records stays visible. reset() puts a new State in place.
 */
#include "standin/LotteryStandin.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <thread>

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "standin/lottery/ColorBallRules.h"
#include "standin/lottery/ThreeDRules.h"
#include "standin/lottery/DaLeTouRules.h"
#include "standin/lottery/FootballRules.h"
#include "standin/lottery/HighFreqRules.h"
#include "standin/lottery/LotteryCalendar.h"
#include "standin/lottery/LotteryHandlers.h"
#include "standin/lottery/LotteryWire.h"
#include "standin/lottery/SportsRoutes.h"

namespace standin {

namespace {

using lottery::aes;
using lottery::be;
using lottery::md5;
using lottery::s1;

// How a field lies on the wire: U8, U16 and U32 are big-endian numbers of 1, 2 and 4 bytes; S1, S2
// and S4 are texts behind a length of 1, 2 and 4 bytes; X1 is an enciphered text behind a 1-byte
// length.
enum class Kind { U8, U16, U32, S1, S2, S4, X1 };

// The fields of each request the server reads, in their order.
const std::map<int, std::vector<Kind>>& layouts() {
  using K = Kind;
  // Each list must follow the wire order exactly, since fields carry no tags: one wrong kind
  // shifts every field after it. A code without an entry is refused as unknown, while an empty
  // list, as for 1107, means a message with a header and no fields. The table is built on first
  // use and readsMessage() answers from it too.
  static const std::map<int, std::vector<Kind>> kLayouts = {
      {1107, {}},
      {1213, {K::S1, K::S1, K::S2}},
      {1301, {K::S1}},
      {1302, {K::S1}},
      {1110, {K::S1, K::X1, K::X1, K::X1, K::U8, K::X1, K::X1, K::X1}},
      {1115, {K::S1, K::X1, K::X1}},
      {1116, {K::S1, K::X1, K::X1}},
      {1117, {K::S1, K::X1}},
      {1118, {K::S1, K::X1, K::X1}},
      {1200, {K::S1, K::S1, K::U8, K::U8, K::U16}},
      {1202, {K::S1, K::U8, K::U8, K::U16}},
      {1207, {K::S1, K::U8, K::U16, K::X1, K::X1, K::S1}},
      {1208, {K::S1, K::U8, K::S1}},
      {1206, {K::S1, K::S1, K::S1, K::S1, K::X1, K::X1, K::S1}},
      {1314, {K::S1, K::S1, K::U8, K::U8, K::U8, K::U16, K::S4}},
      {1318, {K::S1, K::S1, K::S4}},
      {1315, {K::S1, K::S1, K::U8, K::U8, K::U8, K::U16, K::U32}},
      {1317, {K::S1, K::S1, K::S4}},
      {1335, {K::S1, K::S1}},
      {1402, {K::S1, K::S1, K::S4}},
      {1336, {K::S1, K::S1, K::S4}},
      {1350, {K::S1}},
      {1351, {K::S1, K::S1, K::S1, K::S1, K::S1, K::U8, K::S1, K::S1, K::U8, K::U8}},
      {1505, {K::X1, K::X1, K::U8, K::S1, K::S1, K::S1, K::S1, K::S1, K::S1}},
      {1524, {K::S1, K::S1, K::S1, K::S4, K::S1, K::U8, K::S1, K::S1, K::S1, K::S4}},
  };
  return kLayouts;
}

// --- the server's reader: a cursor over the bytes between the header and the trailer ---

class Reader {
 public:
  // Holds views only, so the request's bytes and the key must outlive the reader.
  Reader(std::string_view bytes, std::string_view key) : bytes_(bytes), key_(key) {}

  // Reads one field and moves the cursor behind it. Numbers come back as decimal text, so all
  // kinds fit the same list of strings in Message. Nothing comes back on failure, and error() then
  // gives the reason.
  std::optional<std::string> field(Kind kind) {
    switch (kind) {
      case Kind::U8: return number(1);
      case Kind::U16: return number(2);
      case Kind::U32: return number(4);
      case Kind::S1: return text(1);
      case Kind::S2: return text(2);
      case Kind::S4: return text(4);
      case Kind::X1: {
        auto cipher = text(1);
        if (!cipher) return std::nullopt;
        auto plain = aes(*cipher, key_, false);
        // A cipher text that was cut short has already set its error in take(); this one is for
        // bytes that were all there but that aes() turned down.
        if (!plain) error_ = "an enciphered field does not decipher";
        return plain;
      }
    }
    return std::nullopt;
  }
  // Reads a big-endian length and then that many bytes: with a 2-byte length, 01 2C announces 300
  // bytes. A length of zero gives an empty text, which is a field read well and not a failure.
  std::optional<std::string> text(size_t lengthBytes) {
    auto length = take(lengthBytes);
    if (!length) return std::nullopt;
    uint64_t n = 0;
    for (unsigned char c : *length) n = (n << 8) | c;
    auto body = take(n);
    if (!body) return std::nullopt;
    return std::string(*body);
  }
  bool atEnd() const { return pos_ == bytes_.size(); }
  const std::string& error() const { return error_; }

 private:
  // Builds the value byte by byte, the highest first: the two bytes 07 E8 give 7 * 256 + 232,
  // returned as "2024".
  std::optional<std::string> number(size_t bytes) {
    auto b = take(bytes);
    if (!b) return std::nullopt;
    uint64_t n = 0;
    for (unsigned char c : *b) n = (n << 8) | c;
    return std::to_string(n);
  }
  std::optional<std::string_view> take(uint64_t n) {
    // Compares with what is left instead of adding n to pos_, so a huge announced length cannot
    // wrap around. pos_ never passes the end, which keeps the subtraction from going below zero.
    if (n > bytes_.size() - pos_) {
      error_ = "a field runs past the end of the request at offset " + std::to_string(pos_);
      return std::nullopt;
    }
    auto out = bytes_.substr(pos_, n);
    pos_ += n;
    return out;
  }

  std::string_view bytes_;
  std::string_view key_;
  size_t pos_ = 0;
  std::string error_;
};

// Reads a whole request; the message's error says why it cannot be answered.
LotteryStandin::Message readRequest(const std::string& path, std::string_view body, std::string_view key,
                                    std::string_view salt) {
  // The message is filled step by step and returned as far as it got, so a refused request still
  // shows its code, header and the fields read before the error.
  LotteryStandin::Message m;
  m.path = path;
  constexpr size_t kTrailer = 17;
  // The smallest request is 19 bytes: two for the code and 17 for the trailer, which is a length
  // byte of 16 and the 16 bytes of the MD5.
  if (body.size() < 2 + kTrailer) {
    m.error = "too short for a code and a trailer";
    return m;
  }
  // The code is big-endian: 05 E1 is 5 * 256 + 225 = 1505. The casts keep bytes of 0x80 and above
  // from turning negative.
  m.code = (static_cast<unsigned char>(body[0]) << 8) | static_cast<unsigned char>(body[1]);
  const std::string_view signedPart = body.substr(0, body.size() - kTrailer);
  const std::string_view trailer = body.substr(body.size() - kTrailer);
  // The digest covers the code, the header and the fields as sent, still enciphered, followed by
  // s1(salt). The result is only noted here and judged after the fields are read, so a message
  // with a wrong digest still carries its fields.
  m.digestOk = trailer[0] == 16 && trailer.substr(1) == md5(std::string(signedPart) + s1(salt));

  Reader reader(signedPart.substr(2), key);
  auto header = reader.text(1);
  if (!header) {
    m.error = reader.error();
    return m;
  }
  m.header = *header;
  auto layout = layouts().find(m.code);
  if (layout == layouts().end()) {
    m.error = "unknown message " + std::to_string(m.code);
    return m;
  }
  for (Kind kind : layout->second) {
    auto f = reader.field(kind);
    if (!f) {
      m.error = reader.error();
      return m;
    }
    m.fields.push_back(std::move(*f));
  }
  // The first check that fails names the error, so leftover bytes are reported even when the
  // digest is wrong as well.
  if (!reader.atEnd()) {
    m.error = "bytes left after the last field";
  } else if (!m.digestOk) {
    m.error = "the digest does not match";
  } else if (m.header != LotteryStandin::kHeader) {
    // The two sides must agree: 1524 is accepted on the iOS path only, and every other code only
    // off it.
    m.error = "unexpected header \"" + m.header + "\"";
  } else if ((m.code == 1524) != (path == LotteryStandin::kIosServicePath)) {
    m.error = "message " + std::to_string(m.code) + " on the wrong path " + path;
  }
  return m;
}

HttpStandin::Reply binary(std::string body) {
  HttpStandin::Reply r;
  r.body = std::move(body);
  r.contentType = "application/octet-stream";
  return r;
}

// One chunk of a chunked body, then the connection closes without the closing chunk.
HttpStandin::Reply dropped(const std::string& body) {
  // Sends half the body plus one byte: of a 10-byte reply, "6\r\n" and the first six bytes go out,
  // with the chunk size in hex.
  const std::string partial = body.substr(0, body.size() / 2 + 1);
  char size[16];
  std::snprintf(size, sizeof size, "%zX\r\n", partial.size());
  HttpStandin::Reply reply = binary(size + partial);
  reply.headers.emplace_back("Transfer-Encoding", "chunked");
  return reply;
}

// The reply with its first count or length byte after the status raised to claim more than
// follows: the second byte of the message text's length.
std::string lying(std::string body) {
  // Index 2 is the first byte behind the two status bytes. A reply that holds no more than its
  // status goes out unchanged.
  if (body.size() > 2) body[2] = static_cast<char>(0xFF);
  return body;
}

}  // namespace

// What tests and requests change while the server runs. The mutex guards the script, the messages
// and the repeat-buy requests; faults and verdicts are used without taking it.
struct LotteryStandin::State {
  mutable std::mutex mutex;
  Script script;
  // What messages answer besides their handlers' replies, by the message's code.
  ScriptBook faults;
  VerdictLog verdicts;
  std::vector<Message> messages;
  std::vector<RepeatBuy> repeatBuys;
};

// The base class is initialised first and reads settings.tls, and only then are the settings moved
// into settings_.
LotteryStandin::LotteryStandin(Settings settings) : StandinServer(settings.tls), settings_(std::move(settings)) {
  // Must come before the routes, whose handlers use state_.
  setUpState();
  lottery::registerColorBallRules();
  lottery::registerThreeDRules();
  lottery::registerDaLeTouRules();
  lottery::registerFootballRules();
  lottery::registerHighFreqRules();
  for (auto path : {kServicePath, kIosServicePath}) {
    http().route("POST", std::string(path), [this](const HttpStandin::Request& r) { return answer(r); });
  }
  lottery::addSportsLogoRoute(http());
  http().route("GET", std::string(kRepeatBuyPath), [this](const HttpStandin::Request& r) {
    Script script;
    {
      // Only the recording and the copy of the script happen under the lock; the page is made from
      // the copy after it is released.
      std::lock_guard<std::mutex> lock(state_->mutex);
      state_->repeatBuys.push_back({r.queryFields, r.isHttps});
      script = state_->script;
    }
    HttpStandin::Reply reply;
    reply.contentType = "text/html; charset=utf-8";
    auto page = lottery::repeatBuyPage(r.queryFields, lottery::withBookings(std::move(script)));
    reply.status = page.first;
    reply.body = std::move(page.second);
    return reply;
  });
  for (const auto& path : lottery::lotteryHelpPagePaths()) {
    http().route("GET", path, [](const HttpStandin::Request& r) {
      HttpStandin::Reply reply;
      reply.contentType = "text/html; charset=utf-8";
      reply.body = lottery::lotteryHelpPage(r.path).value_or("");
      return reply;
    });
  }
}

// Builds everything anew: the new Script brings empty books, and messages, faults and verdicts
// start empty with the new State.
void LotteryStandin::setUpState() {
  state_ = std::make_shared<State>();
  state_->script.account = settings_.account;
  state_->script.order = settings_.order;
  state_->script.notices = defaultNotices();
  state_->script.betRecords = defaultBetRecords();
  state_->script.withdrawalRecords = lottery::defaultWithdrawalRecords();
  state_->script.statementRows = lottery::defaultStatementRows();
  // Derived from the bet records, which therefore have to be set before this line.
  state_->script.schemes = lottery::defaultSchemes(state_->script.betRecords);
  // With a memory file the new book starts from the orders and series the file holds, instead of
  // empty.
  if (settings_.orderMemoryFile) {
    state_->script.betOrderBook = std::make_shared<BetOrderBook>(*settings_.orderMemoryFile);
  }
}

bool LotteryStandin::reset() {
  // When the base class cannot reset, the old state stays as it is.
  if (!StandinServer::reset()) return false;
  setUpState();
  return true;
}

// Stops the server while settings_ and state_ still exist, because the route handlers use both.
// The base class's destructor would run only after they are gone.
LotteryStandin::~LotteryStandin() { stop(); }

void LotteryStandin::setTopUpAnswer(TopUpAnswer answer) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->script.topUp = answer;
}

std::vector<LotteryStandin::Message> LotteryStandin::messages() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->messages;
}

size_t LotteryStandin::messageCount() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->messages.size();
}

// Pairs with messageCount(): a test that counted 3 messages before an action passes 3 and gets the
// fourth and later ones. A start at or past the end gives an empty list.
std::vector<LotteryStandin::Message> LotteryStandin::messagesSince(size_t from) const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  if (from >= state_->messages.size()) return {};
  return {state_->messages.begin() + static_cast<std::ptrdiff_t>(from), state_->messages.end()};
}

std::vector<LotteryStandin::Message> LotteryStandin::messages(int code) const {
  std::vector<Message> out;
  for (auto& m : messages()) {
    if (m.code == code) out.push_back(std::move(m));
  }
  return out;
}

// The change runs with the mutex held, so it must not call members that lock it too, such as
// messages() or currentScript(): the mutex is not recursive and the call would deadlock.
void LotteryStandin::script(const std::function<void(Script&)>& change) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  change(state_->script);
}

// The copy's plain values are its own, but its books are shared pointers: orders recorded through
// a copy show up in betOrders().
LotteryStandin::Script LotteryStandin::currentScript() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->script;
}

// The key is the code as decimal text, the same that respond() uses to take the answer.
void LotteryStandin::setFault(int code, ScriptedAnswer answer, int times) {
  state_->faults.set(std::to_string(code), std::move(answer), times);
}

std::vector<LotteryStandin::HallGame> LotteryStandin::defaultHallGames(int64_t nowMs) {
  // The end time is derived from the remaining time so that the two columns of a row agree: with
  // nowMs 1000000 and 3661000 remaining it is "4661000".
  auto at = [nowMs](int64_t remaining) { return std::to_string(nowMs + remaining); };
  return {
      {"001", "2024001", at(7200000), "7200000"},  {"113", "24001", at(86400000), "86400000"},
      {"200", "", at(0), "0"},                      {"002", "2024101", at(3661000), "3661000"},
      {"108", "24101", at(600000), "600000"},       {"006", "88", at(125400), "125400"},
  };
}

std::vector<LotteryStandin::DrawRow> LotteryStandin::defaultDrawRows() {
  return {{"001", "2013062", "5000000", "01,02,03,04,05,06#07"},
          {"113", "13071", "10000000", "03,11,19,25,34#02,09"},
          {"006", "20130620084", "0", "1,2,3,4,5"},
          {"002", "2013165", "1040", "3,8,1"},
          {"108", "13165", "1000", "9,0,4"},
          {"001", "2013063", "6000000", "05,09,14,22,27,31#12"}};
}

std::vector<std::string> LotteryStandin::defaultNotices() {
  // The third is longer than 255 bytes: its length takes both of its bytes.
  return {"n1#双色球奖池过亿", "n2#大乐透加奖",
          "n3#购彩须知：双色球每周二、四、日，大乐透每周一、三、六，福彩3D与排列3每日20:00截止当期销售；"
          "高频彩每10分钟一期，全天销售。投注成功后可在“我的彩票—投注记录”查看方案，追号方案可在“我的追号”"
          "中撤销尚未开售的期次。请理性购彩，未满18周岁者不得购买彩票。"};
}

std::vector<LotteryStandin::BetRecord> LotteryStandin::defaultBetRecords() {
  const char* ids[] = {"001", "002", "004", "006", "016", "017", "107", "108", "109", "110", "113",
                       "114", "200", "201", "300", "301", "302", "303", "400", "401", "402", "999"};
  std::vector<BetRecord> out;
  int n = 0;
  for (const char* id : ids) {
    BetRecord r;
    r.programId = "P" + std::to_string(1000 + n);
    // The fourth record, game "006", is the one with another buy type.
    r.buyType = n == 3 ? 2 : 0;
    r.period = "2024" + std::to_string(100 + n);
    r.lotteryId = id;
    r.buyTime = std::to_string(1704067200000LL + n * 60000LL);
    r.orderAmount = std::to_string(2 * (n + 1)) + ".00";
    r.bonusAmount = n == 0 ? "1000.00" : "0.00";
    // The first record is won (1) and the second has the state 7; the others cycle through n % 5.
    // The next line turns the 1 that n = 6, 11, 16 and 21 would get into 2, so the first stays the
    // only won record, matching its bonus of 1000.00.
    r.state = n == 0 ? 1 : n == 1 ? 7 : n % 5;
    if (r.state == 1 && n != 0) r.state = 2;
    out.push_back(r);
    ++n;
  }
  return out;
}

// Works on digits alone, without floating point, so no amount is rounded.
std::optional<int64_t> LotteryStandin::fenOfYuan(std::string_view yuan) {
  const size_t dot = yuan.find('.');
  std::string_view whole = yuan.substr(0, dot);
  std::string_view cents = dot == std::string_view::npos ? std::string_view() : yuan.substr(dot + 1);
  auto digits = [](std::string_view s) { return s.find_first_not_of("0123456789") == std::string_view::npos; };
  // Signs, spaces, a second dot, a missing whole part (".5") and a dot without cents ("100.") are
  // all turned down. At most 12 whole digits keep the number of fen far inside 64 bits.
  if (whole.empty() || whole.size() > 12 || cents.size() > 2 || !digits(whole) || !digits(cents) ||
      (dot != std::string_view::npos && cents.empty())) {
    return std::nullopt;
  }
  int64_t fen = std::stoll(std::string(whole)) * 100;
  // A single digit counts tenths: "100.5" gives 10000 + 5 * 10 = 10050 fen, while "100.05" gives
  // 10005.
  if (!cents.empty()) fen += std::stoll(std::string(cents)) * (cents.size() == 1 ? 10 : 1);
  return fen;
}

std::string LotteryStandin::topUpReply(std::string_view amountYuan, TopUpAnswer answer) const {
  return lottery::topUpReplyOf(settings_.order, amountYuan, answer);
}

// Made from the settings' account, so changes by script() and later bookings do not show here,
// unlike in account().
std::string LotteryStandin::loginReply(bool accepted) const {
  return lottery::loginReplyOf(settings_.account, accepted ? 1 : 0, settings_.key);
}

std::string LotteryStandin::hallReply() const {
  Script script = currentScript();
  // Fills the local copy only. The stored script stays without games, so the periods are worked
  // out again from the clock at each call.
  if (script.hallGames.empty()) {
    const int64_t now = lottery::lotteryNowMs(script);
    script.hallGames = script.fixedPeriods ? defaultHallGames(now) : lottery::hallGamesAt(now);
  }
  return lottery::hallReplyOf(script);
}

std::string LotteryStandin::betRecordsReply(int page) const {
  return lottery::betRecordsReplyOf(lottery::withBookings(currentScript()), page);
}

LotteryStandin::Account LotteryStandin::account() const { return lottery::withBookings(currentScript()).account; }

namespace {

// The fields of a kept bet order, by their names in the memory file.
template <typename Visit>
void forEachOrderField(LotteryStandin::BetOrder& order, Visit visit) {
  // Reading and writing the memory file both go through this list, so a text field added here is
  // kept in both directions. Renaming a key makes the field come back empty from files written
  // before. The numbers result, timeMs and paidFen are handled apart by both callers.
  visit("lotteryId", order.lotteryId);
  visit("uid", order.uid);
  visit("play", order.play);
  visit("bets", order.bets);
  visit("totalYuan", order.totalYuan);
  visit("period", order.period);
  visit("series", order.series);
  visit("verdict", order.verdict);
  visit("multiple", order.multiple);
  visit("chase", order.chase);
}

}  // namespace

LotteryStandin::BetOrderBook::BetOrderBook(std::filesystem::path memoryFile) : memoryFile_(std::move(memoryFile)) {
  const auto stored = platform::fs::read(*memoryFile_);
  if (!stored) return;  // a first run
  const auto json = platform::json::parse(*stored);
  if (!json || !json->is_object() || !(*json)["orders"].is_array() || !(*json)["series"].is_array()) {
    // memoryFile_ stays set, so the next order or new series writes a new memory in place of this
    // one.
    platform::log::warning("LotteryStandin", "order memory unreadable: starting empty");
    return;
  }
  for (const auto& entry : (*json)["orders"]) {
    if (!entry.is_object()) continue;
    BetOrder order;
    forEachOrderField(order, [&](std::string_view key, std::string& field) {
      // A field that is missing or not a text becomes "", and the order is still kept.
      field = platform::json::textOnly(entry, key).value_or("");
    });
    order.result = static_cast<int>(platform::json::integer(entry, "result").value_or(0));
    order.timeMs = platform::json::integer(entry, "timeMs").value_or(0);
    order.paidFen = platform::json::integer(entry, "paidFen").value_or(0);
    orders_.push_back(std::move(order));
  }
  for (const auto& entry : (*json)["series"]) {
    if (entry.is_string()) series_.push_back(entry.get<std::string>());
  }
}

// Writes the whole book each time, and does nothing for a book without a file. The caller must
// hold mutex_.
void LotteryStandin::BetOrderBook::writeMemory() const {
  if (!memoryFile_) return;
  platform::Json orders = platform::Json::array();
  // A copy, because forEachOrderField takes the order by non-const reference.
  for (auto order : orders_) {
    platform::Json entry = platform::Json::object();
    forEachOrderField(order, [&](std::string_view key, std::string& field) { entry[std::string(key)] = field; });
    entry["result"] = order.result;
    entry["timeMs"] = order.timeMs;
    entry["paidFen"] = order.paidFen;
    orders.push_back(std::move(entry));
  }
  const platform::Json memory{{"orders", std::move(orders)}, {"series", series_}};
  // A failed write is only logged: the order stays in memory and the request is answered as usual.
  if (!platform::fs::writeAtomic(*memoryFile_, memory.dump())) {
    platform::log::warning("LotteryStandin", "order memory not written");
  }
}

void LotteryStandin::BetOrderBook::record(BetOrder order) {
  std::lock_guard<std::mutex> lock(mutex_);
  orders_.push_back(std::move(order));
  writeMemory();
}

std::vector<LotteryStandin::BetOrder> LotteryStandin::BetOrderBook::orders() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return orders_;
}

// Looking up and remembering happen under one lock, so of two orders arriving together with the
// same series only one is told it is the first. A repeated series changes nothing and writes no
// file.
bool LotteryStandin::BetOrderBook::firstUseOfSeries(const std::string& series) {
  std::lock_guard<std::mutex> lock(mutex_);
  const bool first = std::find(series_.begin(), series_.end(), series) == series_.end();
  if (first) {
    series_.push_back(series);
    writeMemory();
  }
  return first;
}

void LotteryStandin::WithdrawalBook::record(Withdrawal withdrawal) {
  std::lock_guard<std::mutex> lock(mutex_);
  withdrawals_.push_back(std::move(withdrawal));
}

std::vector<LotteryStandin::Withdrawal> LotteryStandin::WithdrawalBook::withdrawals() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return withdrawals_;
}

std::vector<LotteryStandin::Withdrawal> LotteryStandin::withdrawals() const {
  // The copied script points to the same book the handlers record into, so this sees every
  // withdrawal so far. A script whose book was set to null gives an empty list.
  auto book = currentScript().withdrawalBook;
  return book ? book->withdrawals() : std::vector<Withdrawal>{};
}

std::vector<LotteryStandin::RepeatBuy> LotteryStandin::repeatBuys() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->repeatBuys;
}

std::vector<LotteryStandin::BetOrder> LotteryStandin::betOrders() const {
  auto book = currentScript().betOrderBook;
  return book ? book->orders() : std::vector<BetOrder>{};
}

HttpStandin::Reply LotteryStandin::answer(const HttpStandin::Request& request) {
  Message m = readRequest(request.path, request.body, settings_.key, settings_.salt);
  m.serial = request.serial;
  m.callMark = request.header(kCallMarkHeader);
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    // Stored before anything is answered, so a test finds the message even while its reply is held
    // back, and also when it was refused.
    state_->messages.push_back(m);
  }
  // A request that could not be read ends here: it uses up no scripted fault and leaves no
  // verdict.
  if (!m.error.empty()) return binary(lottery::refusedReply(m.error));
  RequestVerdict verdict{std::to_string(m.code), {}};
  HttpStandin::Reply reply = respond(m, verdict);
  state_->verdicts.add(std::move(verdict));
  return reply;
}

HttpStandin::Reply LotteryStandin::respond(const Message& m, RequestVerdict& verdict) {
  // Makes the regular reply and fills in the verdict's code and booking. It works on its own copy
  // of the script, so the defaults filled in below never reach the stored one.
  auto handle = [&] {
    Script script = currentScript();
    // What the script leaves open follows the server's clock.
    if (script.hallGames.empty()) {
      const int64_t now = lottery::lotteryNowMs(script);
      script.hallGames = script.fixedPeriods ? defaultHallGames(now) : lottery::hallGamesAt(now);
    }
    if (!script.drawRows) script.drawRows = lottery::drawRowsAt(lottery::lotteryNowMs(script));
    // Outside the stand-in's lock: a shared wallet answers under the main API's.
    script = lottery::withBookings(std::move(script));
    const auto& handlers = lottery::lotteryHandlers();
    auto handler = handlers.find(m.code);
    // The counts taken before the handler runs are compared with those after it, which shows
    // whether this message added an entry.
    const size_t ordersBefore = script.betOrderBook ? script.betOrderBook->orders().size() : 0;
    const size_t withdrawalsBefore = script.withdrawalBook ? script.withdrawalBook->withdrawals().size() : 0;
    std::string body = handler == handlers.end() ? lottery::refusedReply("not served")
                                                 : handler->second(m, script, settings_.key);
    // The status is read back from the reply's first two bytes: 08 FD is 8 * 256 + 253 = 2301. A
    // reply too short to hold one leaves the code empty.
    verdict.code = body.size() < 2 ? std::string()
                                   : std::to_string((static_cast<unsigned char>(body[0]) << 8) |
                                                    static_cast<unsigned char>(body[1]));
    if (script.betOrderBook) {
      const auto orders = script.betOrderBook->orders();
      // Growth alone is not enough, since refused orders are recorded too: going from 4 to 5
      // orders counts as booked only when the last one's verdict is "ok".
      verdict.booked = orders.size() > ordersBefore && orders.back().verdict == "ok";
    }
    // Withdrawals are looked at only when no order was booked; the newest must carry result 1, as
    // refused ones are recorded as well.
    if (script.withdrawalBook && !verdict.booked) {
      const auto withdrawals = script.withdrawalBook->withdrawals();
      verdict.booked = withdrawals.size() > withdrawalsBefore && withdrawals.back().result == 1;
    }
    return binary(std::move(body));
  };
  // A scripted answer in the server's binary framing.
  auto render = [&](const ScriptedAnswer& answer, const HttpStandin::Reply* handled) {
    // handled is the handler's reply, or null when there is none. Kinds without a binary form of
    // their own fall through to commonScriptedReply().
    verdict.scripted = true;
    switch (answer.kind) {
      case ScriptedAnswer::Kind::Envelope:
        return binary(lottery::refusedReply(answer.errMsg.value_or(std::string(kRefusedText))));
      case ScriptedAnswer::Kind::Drop: return dropped(handled ? handled->body : std::string());
      case ScriptedAnswer::Kind::LyingLength:
        // A lying length needs a real reply to alter; without one the common reply is used.
        if (handled) return binary(lying(handled->body));
        break;
      default: break;
    }
    return commonScriptedReply(answer, handled);
  };
  return answerAsScripted(http(), state_->faults.take(std::to_string(m.code), m.callMark), handle, render);
}

// Tells whether a layout exists, not whether a handler does: a code with a layout but no handler
// is read and then refused as "not served".
bool LotteryStandin::readsMessage(int code) { return layouts().count(code) > 0; }

// The reference points into the current State, which reset() replaces, so ask for it again after a
// reset.
const VerdictLog& LotteryStandin::verdicts() const { return state_->verdicts; }

}  // namespace standin
