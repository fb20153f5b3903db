// The lottery server's stand-in: answers the binary lottery messages POSTed to "/360/service"
// (the login and queries) and "/360/iosService" (bet orders) on 127.0.0.1 (HTTP or HTTPS).
//
// Like the real server it reads every request with its own reader: the code, the header, the
// message's fields in their order (enciphered fields deciphered with AES-128-ECB under its key)
// and the trailer, whose MD5 it recomputes over the request and its salt. A request it cannot
// read, with a wrong digest or on the wrong path is refused with the status 3000.
//
// One handler per message answers (standin/lottery/): 1505 (login: accepted when the password
// is the lottery's fixed one and the script does not say otherwise), 1213 (top-up order), 1301
// (the hall's games and notices), 1302 (the latest draws), 1110 (the user's profile), 1314 (bet records, 15 a page),
// 1318 (one scheme of the user's), 1315, 1317 and 1335 (chase plans, one plan, an issue's cancel), 1402 (announcements), 1336 (chaseable periods),
// 1350 and 1351 (the football match days and matches: standin/lottery/SportsRoutes) and
// 1524 (bet order); 1336 and 1524 go by the game's lottery id through LotteryIdRules, to which a
// game adds its own answer. It serves its help pages too ("/360/daigou.html", "/360/account.html",
// "/360/chongzhi.html", "/360/duijiang.html") and the repeat-buy page, which records what it was asked. Tests script a fault per message (an empty reply, 3000, a reply cut
// short, a length that lies, an error page, a dropped connection, a slow or held reply).
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Status.h"
#include "standin/HttpStandin.h"
#include "standin/RequestVerdict.h"
#include "standin/ScriptedAnswer.h"
#include "standin/SharedWallet.h"
#include "standin/TestCertificates.h"

namespace standin::lottery {
class ChaseBook;
std::shared_ptr<ChaseBook> makeChaseBook();
class PhoneBindBook;
std::shared_ptr<PhoneBindBook> makePhoneBindBook();
}  // namespace standin::lottery

namespace standin {

class LotteryStandin final : public StandinServer {
 public:
  static constexpr std::string_view kServicePath = "/360/service";
  static constexpr std::string_view kIosServicePath = "/360/iosService";
  // The server's field key and digest salt.
  static constexpr std::string_view kCodecKey = "pzkwmrtvbnqhxlcj";
  static constexpr std::string_view kSalt = "user@example.com";
  static constexpr std::string_view kHeader = "00001000000";
  static constexpr std::string_view kLotteryPassword = "390857";
  static constexpr int kRefused = 3000;
  // The words of its refusal when a script gives none.
  static constexpr std::string_view kRefusedText = "请求被拒绝";
  // The page where a scheme of the user's is bought again (opened in the browser).
  static constexpr std::string_view kRepeatBuyPath = "/360/repeatBuy";

  // How the server answers a top-up order (1213).
  enum class TopUpAnswer {
    Normal,       // 2213 with the order
    Refused,      // 3000
    Truncated,    // the 2213 reply cut off inside its fields
    OverlongMac,  // a 2213 reply whose MAC length counts more bytes than the reply holds
  };

  // The order a 2213 reply carries; the amount is the request's, in fen.
  struct Order {
    std::string merId = "898000000000001";
    std::string orderId = "JVQ20240101000001";
    std::string minCode = "MC01";
    int codeType = 1;
    std::string codeSign = std::string(300, 'A');  // longer than one length byte can count
    std::string interfaceType = "2.0";
    std::string randomNumber = "93847561";
  };

  // The lottery account as the script wrote it: a login reply carries it with what was booked
  // since (its balance, cash and withdrawable amount moved by the cash paid in and out, its
  // balance and prize money by the prizes its bets won).
  struct Account {
    std::string uid = "70001";
    std::string secondUid = "70001";  // the copy behind the result byte
    std::string userName = "lottery-user";
    std::string trueName = "张三";
    int sex = 1;
    std::string personId = "110101199001011234";
    std::string phone = "13800000000";
    std::string balance = "120.50";
    std::string cash = "100.00";
    std::string prize = "20.50";
    std::string withdrawable = "100.00";
    std::string frozen = "0.00";
  };

  // A game of the hall's reply (texts as sent; times in milliseconds).
  struct HallGame {
    std::string id;
    std::string period;
    std::string endTime;
    std::string remaining;
  };
  // A bet record of the 1314 pages.
  struct BetRecord {
    std::string programId;
    int buyType = 0;
    std::string period;
    std::string lotteryId;
    std::string buyTime;
    std::string orderAmount;
    std::string bonusAmount;
    int state = 0;
  };

  // A withdrawal as 1202 lists it: texts as sent; the bank text goes behind a 2-byte length.
  struct WithdrawalRecord {
    std::string tradeTime;  // milliseconds since 1970, decimal
    std::string fundType;
    std::string amount;
    std::string bank;
    std::string memo;
  };

  // A movement as 1200 lists it: texts as sent.
  struct StatementRow {
    std::string createTime;  // milliseconds since 1970, decimal
    std::string eventCode;
    std::string changeAmount;
    std::string memo;
    std::string orderId;
    std::string state;
  };

  // A row of the draw results (1302): texts as sent.
  struct DrawRow {
    std::string id;
    std::string period;
    std::string prize;     // a text the client does not show
    std::string numbers;
  };

  // A match of a sports scheme as 1318 lists it: texts as sent; the odds go behind a 2-byte length.
  struct SchemeMatch {
    std::string matchNo;
    std::string mainTeam;
    std::string guestTeam;
    std::string score;
    std::string totalGoals;
    std::string matchResult;
    std::string choices;
    std::string dan;
    std::string odds;
  };
  // A scheme as 1318 answers it: texts as sent. Number games carry their bets (joined by "a") and
  // the issue's draw; the sports games "200" and "201" their pass type and matches.
  struct Scheme {
    std::string lotteryId;
    std::string issue;
    std::string programId;
    std::string createTime;
    std::string initiator = "lottery-user";
    std::string playName;
    std::string amount;
    std::string betCount = "1";
    std::string multiple = "1";
    std::string buyType = "0";
    std::string orderState = "1";
    std::string bonusAmount = "0.00";
    std::string bonusState = "0";
    std::string bonusTotal = "0.00";
    std::string bonusCount = "0";
    std::string playId = "01";
    std::string bets;
    std::string winNumber;
    std::string passType;
    std::vector<SchemeMatch> matches;
  };

  // A bet order (1524) as the server judged it. verdict: "ok", or why the order was refused
  // (its reply then carries result 0 and the reason).
  struct BetOrder {
    std::string lotteryId;
    std::string uid;
    std::string play;
    std::string bets;
    std::string totalYuan;
    std::string period;
    std::string series;
    std::string verdict;
    int result = 0;  // what the reply said
    std::string multiple;
    std::string chase;
    int64_t timeMs = 0;   // when the server read it, on its clock
    int64_t paidFen = 0;  // what an accepted order took from the account's own cash (no shared wallet)
  };
  // Every order the server read, shared by the copies of the script the handlers get.
  struct BetOrderBook {
    BetOrderBook() = default;
    // A book kept in a file across runs (the simulator's server does not forget a bet because the
    // phone or the process was killed): the orders and series it holds are read back, and every
    // order read is written before its reply leaves.
    explicit BetOrderBook(std::filesystem::path memoryFile);
    void record(BetOrder order);
    std::vector<BetOrder> orders() const;
    // False when the series was seen before (it is remembered either way).
    bool firstUseOfSeries(const std::string& series);

   private:
    void writeMemory() const;  // under mutex_

    mutable std::mutex mutex_;
    std::vector<BetOrder> orders_;
    std::vector<std::string> series_;
    std::optional<std::filesystem::path> memoryFile_;
  };

  // A withdrawal (1206) as the server judged it: result 1 accepted, else why not.
  struct Withdrawal {
    std::string uid;
    std::string province;
    std::string bankCode;
    std::string bankName;
    std::string card;
    std::string trueName;
    std::string amount;
    int result = 0;
    int64_t timeMs = 0;  // when the server read it, on its clock
  };
  struct WithdrawalBook {
    void record(Withdrawal withdrawal);
    std::vector<Withdrawal> withdrawals() const;

   private:
    mutable std::mutex mutex_;
    std::vector<Withdrawal> withdrawals_;
  };
  // The card an account has bound, as 1116 names it.
  struct BoundCard {
    std::string bank = "中国工商银行";
    std::string province = "北京";
    std::string city = "北京";
    std::string card = "6222020200001234567";
    std::string branch = "北京分行营业部";
  };

  // The football lottery's match days (1350) and matches (1351), as standin/lottery/SportsRoutes
  // makes them: each day's rows are made from the day, the play and the state asked for.
  struct Sports {
    // 1350: the day list as sent ("yyyyMMdd:count" joined by ";"), the count of matches on sale
    // and the notices ("title#text").
    std::string dayText = "20131105:12;20131106:3";
    int matchesOnSale = 15;
    std::vector<std::string> notices = {"g1#竞彩足球火热开售", "g2#周末联赛精彩不断"};
    // 1351: the rows of a finished day; a day on sale has its count of the day list (none when
    // the list lacks it).
    int finishedMatches = 8;
    // When set, 1351 names this day instead of the one asked for (its rows stay the asked day's).
    std::optional<std::string> replyDay;
  };

  // What the handlers answer with: the settings' account and order, and what tests script.
  struct Script {
    Account account;
    Order order;
    TopUpAnswer topUp = TopUpAnswer::Normal;
    int loginResult = -1;  // the result byte of 1505; -1: 1 for the right password, else 0
    // 1301: the games (none: the five hall games and "006" with their periods on the server's
    // clock, standin/lottery/LotteryCalendar.h) and the notices.
    std::vector<HallGame> hallGames;
    // 1301 without games of the script's: the fixed periods of defaultHallGames, timed from the
    // server's clock, instead of the calendar's (for tests whose orders name those periods).
    bool fixedPeriods = false;
    std::vector<std::string> notices;
    // 1301: "006" answered as closed that many milliseconds ago (remaining time negative, its end
    // moved back by as much on the server's clock the row implies); 0: as the games say.
    int64_t highFrequencyOverdueMs = 0;
    // 1301: the reply's status (another than 2301 answers no question the client asked).
    int hallStatus = 2301;
    // 1110: the result of a profile change (1 changed, 2 to 7 refusals) and the uid sent after
    // an accepted one.
    int profileResult = 1;
    std::string profileUid = "70001";
    // 1302: the rows in order (unset: the latest draws on the server's clock).
    std::optional<std::vector<DrawRow>> drawRows;
    // 1314: every record; each page holds 15.
    std::vector<BetRecord> betRecords;
    // 1202: every withdrawal record, the newest first; each page holds 15.
    std::vector<WithdrawalRecord> withdrawalRecords;
    // 1200: every movement of the account in the server's order; each page holds 15.
    std::vector<StatementRow> statementRows;
    // 1318: the user's schemes by scheme number (by default one for each default bet record).
    std::map<std::string, Scheme> schemes;
    // 1208: the result (-1: 1 for a whole amount above 0, else 2); each order read is counted
    // in payServiceOrders, also one answered by dropping the line.
    int payServiceTopUpResult = -1;
    // 1207: the result (-1: judged: 10 for a card number or password that is not digits, 3 for a
    // number of other than 10 to 20 digits, 9 for a card code the table lacks, 5 for an amount
    // that is not the code's, else 1).
    int phoneCardResult = -1;
    std::shared_ptr<std::atomic<int>> payServiceOrders = std::make_shared<std::atomic<int>>(0);
    // The server's clock (ms since 1970), fixed; 0: the process clock's calendar time (the wall
    // clock; a test's virtual clock).
    int64_t nowMs = 0;
    // 1336 of the double-colour ball: the count of chaseable periods, as text.
    std::string colorBallChaseText = "10";
    // 1524 of the double-colour ball: the result byte of an order that passes every check.
    int colorBallOrderResult = 1;
    // 1336 of 3D and pick-3: the count of chaseable periods, as text; 1524: the result byte of an
    // order that passes every check (an order may chase at most that count).
    std::string threeDChaseText = "10";
    int threeDOrderResult = 1;
    // 1336 and 1524 of the super lotto ("113"), as the two above.
    std::string daLeTouChaseText = "10";
    int daLeTouOrderResult = 1;
    // 1524 of the football pool ("200"): the result byte of an order that passes every check.
    int footballOrderResult = 1;
    // 1524 of the high-frequency game ("006"): the result byte of an order that passes every check.
    int highFreqOrderResult = 1;
    // The MAC key (32 hex digits) the main API issued to a terminal, for the MAC of an order's
    // payment fields; unset or empty: the MAC is not checked (and the verdict says so).
    std::function<std::string(const std::string& termid)> terminalMacKey;
    std::shared_ptr<BetOrderBook> betOrderBook = std::make_shared<BetOrderBook>();
    // 1115: the result (-1: by the fields: 3 without a name, 4 for an ID of other than 15 or 18
    // characters, else 1). 1116: the result (-1: 1 when name and ID are the account's, else 2)
    // and the card bound to the account.
    int bindResult = -1;
    int verifyResult = -1;
    BoundCard boundCard;
    // 1206: the result (-1: judged: 7 for no amount, 3 for a bank code not listed, 5 for no card,
    // 6 for another name, 8 when the fee reserve would not stay, else 1). Every withdrawal read
    // is recorded, also one answered by dropping the line.
    int withdrawalResult = -1;
    std::shared_ptr<WithdrawalBook> withdrawalBook = std::make_shared<WithdrawalBook>();
    // 1315, 1317, 1335, 1402: the user's chase plans and the announcements
    // (standin/lottery/LotteryChaseRoutes.h).
    std::shared_ptr<lottery::ChaseBook> chaseBook = lottery::makeChaseBook();
    // 1117 and 1118: the results (-1: judged, standin/lottery/LotteryPhoneBindRoutes.h) and the
    // numbers texted and bound.
    int phoneCodeResult = -1;
    int bindPhoneResult = -1;
    std::shared_ptr<lottery::PhoneBindBook> phoneBindBook = lottery::makePhoneBindBook();
    Sports sports;
    // The user's wallet, when the main API's stand-in keeps it (sharedWalletOf): the account's
    // cash is then the wallet's balance, orders are paid from it and withdrawals paid out of it.
    // Unset: the account's own cash pays, as the account's texts and what was booked since say.
    std::optional<SharedWallet> wallet;
  };

  struct Settings {
    std::string key{kCodecKey};
    std::string salt{kSalt};
    std::optional<TestCertificates> tls;  // serve HTTPS with these when set
    Order order;
    Account account;
    // The file the server's bet orders are kept in across runs; in memory only when unset.
    std::optional<std::filesystem::path> orderMemoryFile;
  };

  // One request as the server read it.
  struct Message {
    std::string path;
    int code = -1;                    // -1 when the request was too short to hold one
    std::string header;
    std::vector<std::string> fields;  // texts as sent (x1 deciphered), numbers as decimal text
    bool digestOk = false;
    std::string error;                // why it was refused; empty when it was answered
    uint64_t serial = 0;              // the request's (HttpStandin::Request::serial)
    std::optional<std::string> callMark;   // the request's kCallMarkHeader, if it carries one
  };

  LotteryStandin() : LotteryStandin(Settings{}) {}
  explicit LotteryStandin(Settings settings);
  ~LotteryStandin() override;
  // Forgets every message, order, withdrawal, fault and script: the state the settings give.
  bool reset() override;

  // The client's lottery base address: baseUrl().
  std::string baseAddress() const { return baseUrl(); }

  void setTopUpAnswer(TopUpAnswer answer);
  std::vector<Message> messages() const;
  // The bet orders the server judged, oldest first (also those it answered by dropping the line).
  std::vector<BetOrder> betOrders() const;
  // The repeat-buy page's requests, oldest first: each query as the server decoded it, field by
  // field, and whether it came over https.
  struct RepeatBuy {
    std::vector<std::pair<std::string, std::string>> query;
    bool https = false;
  };
  std::vector<RepeatBuy> repeatBuys() const;
  // The withdrawals the server read, oldest first.
  std::vector<Withdrawal> withdrawals() const;
  // The messages of one code, oldest first.
  std::vector<Message> messages(int code) const;
  // How many messages were read so far, and those read after the first `from`.
  size_t messageCount() const;
  std::vector<Message> messagesSince(size_t from) const;

  // The account as a login now answers it: the script's texts moved by what was booked since.
  Account account() const;
  // Changes what the handlers answer (under the stand-in's lock).
  void script(const std::function<void(Script&)>& change);
  Script currentScript() const;
  // The next `times` messages of this code (every later one when times < 0) get the answer (the
  // status 3000 with its words for an error, an empty reply, one cut short or with a length that
  // lies, an error page, a dropped connection, a slow or held reply), in place of what was set for
  // the code before; ScriptedAnswer::normal() ends it.
  void setFault(int code, ScriptedAnswer answer, int times = -1);
  // Whether the server reads messages of this code.
  static bool readsMessage(int code);
  // The verdict on every message read ("1524"): the status of the reply its handler wrote, whether
  // a scripted answer went out instead, whether it booked a bet order or a withdrawal.
  const VerdictLog& verdicts() const;

  // A fixed hall for tests that need periods of their own choosing whatever the clock says: the
  // five hall games and "006" with fixed periods ("2024001", "24001", "2024101", "24101", "88"),
  // timed from nowMs.
  static std::vector<HallGame> defaultHallGames(int64_t nowMs);
  // The notices the hall scrolls ("key#text"), the third longer than 255 bytes.
  static std::vector<std::string> defaultNotices();
  // Fixed draws for tests: the four games the client shows, another game's row, and an earlier
  // double-colour ball row that the later one overwrites.
  static std::vector<DrawRow> defaultDrawRows();
  // The default bet records: one of every known game id and "999", with a won, a lost and an
  // unknown state and a buy type other than 0.
  static std::vector<BetRecord> defaultBetRecords();

  // The bytes of the replies, for tests that feed them to a reader directly.
  std::string topUpReply(std::string_view amountYuan, TopUpAnswer answer) const;
  std::string loginReply(bool accepted) const;
  std::string hallReply() const;
  std::string betRecordsReply(int page) const;

  // Yuan as decimal text ("100", "100.5", "100.00") to fen; nothing for anything else.
  static std::optional<int64_t> fenOfYuan(std::string_view yuan);

  struct State;

 private:
  HttpStandin::Reply answer(const HttpStandin::Request& request);
  HttpStandin::Reply respond(const Message& m, RequestVerdict& verdict);
  // A new state, as the settings give it.
  void setUpState();

  Settings settings_;
  std::shared_ptr<State> state_;
};

}  // namespace standin
