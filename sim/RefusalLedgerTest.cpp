// The refusals' ledger and tally: the refusals a walk's requests carried, at the screen their step
// began on; the ways a request cannot be refused; the fixed list of what each road sends, read and
// written; a pair's walk; each road held to its list and each listed pair to its refusal; the list as
// a whole.
#include "sim/RefusalLedger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/shell/ScreenRegistry.h"
#include "sim/ExploreCommand.h"
#include "sim/Explorer.h"
#include "sim/MoneyForms.h"
#include "sim/RefusalLine.h"
#include "sim/RoadRefusals.h"
#include "sim/RoadRequests.h"
#include "sim/SimFiles.h"

namespace nvx::sim {
namespace {

StepRecord step(const std::string& line, std::vector<ReceivedRequest> requests = {},
                const std::string& screen = "BillNumberRemittanceVeiwController") {
  StepRecord record;
  record.line = line;
  record.screenBefore = screen;
  record.requests = std::move(requests);
  return record;
}

ReceivedRequest request(const std::string& method, bool bare = false) {
  ReceivedRequest r;
  r.method = method;
  r.bare = bare;
  return r;
}

// A call the refusal waiting for it marked as the client started it.
ReceivedRequest marked(const std::string& method) {
  ReceivedRequest r = request(method);
  r.callMark = "call-" + method;
  return r;
}

TEST(RefusalLedger, ARefusalSetUpIsCarriedByTheCallItMarkedWhereverTheStepBegan) {
  std::vector<std::string> lines;
  RefusalLedger ledger([&](const std::string& line) { lines.push_back(line); });
  ledger.noteStep(step("refuse next queryTrans bill"));
  // Another method first: the refusal waits for its own.
  ledger.noteStep(step("tap 下一步", {request("checkUserDeviceInfo")}));
  ledger.noteStep(step("swipe", {request("queryTrans"), marked("queryTrans")}, "SwipeViewController"));
  // Each way of it, once a walk; a gateway's page among them.
  ledger.noteStep(step("refuse next queryTrans 1023"));
  ledger.noteStep(step("tap 下一步", {marked("queryTrans")}));
  ledger.noteStep(step("refuse next queryTrans 504"));
  ledger.noteStep(step("tap 下一步", {marked("queryTrans")}));
  // Once carried, the next request of the method is answered as before.
  ledger.noteStep(step("tap 下一步", {request("queryTrans")}));
  EXPECT_EQ(lines, (std::vector<std::string>{"refused SwipeViewController queryTrans text",
                                             "refused BillNumberRemittanceVeiwController queryTrans login",
                                             "refused BillNumberRemittanceVeiwController queryTrans #2 page"}));
  EXPECT_EQ(RefusalLedger::sentLine({"LoginViewController", "login", false}, 17), "sent LoginViewController login plain 17");
  EXPECT_EQ(RefusalLedger::sentLine({"Pay", "getCodeImage", true}, 18), "sent Pay getCodeImage bare 18");

  // A call the client started before the refusal was set up reaches the server after it unmarked:
  // its server answers it as before, and the refusal still waits for the call it will mark.
  lines.clear();
  ledger.noteStep(step("refuse next getShuakaqiList retype 433", {}, "(none)"));
  ledger.noteStep(step("wait for guide", {request("getShuakaqiList")}, "(none)"));
  EXPECT_EQ(lines, std::vector<std::string>{});
  ledger.noteStep(step("foreground", {marked("getShuakaqiList")}, "HomeViewController"));
  EXPECT_EQ(lines, std::vector<std::string>{"refused HomeViewController getShuakaqiList retype"});
}

// Each refusal's way and the line a walk sets up are held in standin/ServiceRefusalsTest.cpp and
// sim/RefusalLineTest.cpp; here the keys the ledger reads its reasons by.
TEST(RefusalWays, SomeRequestsCannotBeRefusedSome) {
  EXPECT_EQ(unrefusableKey("getImage", true, RefusalWay::Text), "bare text");
  EXPECT_EQ(unrefusableKey("getImage", true, RefusalWay::Login), "bare login");
  EXPECT_FALSE(unrefusableKey("getImage", true, RefusalWay::Drop));
  EXPECT_FALSE(unrefusableKey("getImage", true, RefusalWay::Lost));
  EXPECT_EQ(unrefusableKey("login", false, RefusalWay::Login), "login login");
  EXPECT_FALSE(unrefusableKey("login", false, RefusalWay::Text));
  EXPECT_FALSE(unrefusableKey("commitTransaction", false, RefusalWay::Login));
  // A gateway's page stands in for any reply, a bare one's too.
  EXPECT_FALSE(unrefusableKey("getImage", true, RefusalWay::Page));
  EXPECT_FALSE(unrefusableKey("mall:productBrief", true, RefusalWay::Page));
  // A retyping needs the service's JSON envelope: no bare reply, nothing of the lottery's.
  EXPECT_EQ(unrefusableKey("getImage", true, RefusalWay::Retype), "bare retype");
  EXPECT_EQ(unrefusableKey("lottery:1524", false, RefusalWay::Retype), "lottery retype");
  EXPECT_EQ(unrefusableKey("lottery-older:GetLandInfor", false, RefusalWay::Retype), "lottery-older retype");
  EXPECT_FALSE(unrefusableKey("login", false, RefusalWay::Retype));
  EXPECT_FALSE(unrefusableKey("mall:createorder", false, RefusalWay::Retype));
}

// A request whose failures may pass in silence is walked no failing way, but retyped all the same:
// a reply retyped is no failure to tell, and the client must survive it; and its expired login is
// walked ("1012" and "1023"), so that a walk judges it passes untold. A reason that is not
// silence's, or that names the retyping, spares it.
TEST(RefusalWays, ARequestSilentOnItsFailuresIsRetypedAllTheSame) {
  const RoadList road{"R", {}, {{"HomeViewController", "getTotalMsg"}}};
  const auto ways = [&](const std::map<std::string, std::string>& reasons) {
    std::vector<std::string> named;
    for (const auto& pair : pairsOf(road, reasons)) named.push_back(wayName(pair.way));
    return named;
  };
  const std::vector<std::string> expiryAndRetyping = {"login", "login", "retype"};
  EXPECT_EQ(ways({{"getTotalMsg", "silent: a badge"}}), expiryAndRetyping);
  EXPECT_EQ(ways({{"HomeViewController getTotalMsg", "silent: a badge"}}), expiryAndRetyping);
  EXPECT_EQ(ways({{"getTotalMsg login", "silent: a badge"}, {"getTotalMsg", "the client's own"}}),
            (std::vector<std::string>{"login", "login"}));
  EXPECT_TRUE(ways({{"getTotalMsg", "the client's own"}}).empty());
  EXPECT_EQ(ways({{"getTotalMsg", "silent: a badge"}, {"getTotalMsg retype", "no data"}}),
            (std::vector<std::string>{"login", "login"}));
  EXPECT_TRUE(ways({{"getTotalMsg", "silent: a badge"}, {"getTotalMsg retype", "no data"}, {"getTotalMsg login", "no session"}})
                  .empty());
}

// The refusals that may pass in silence: each names a request the roads' list holds (at a screen,
// or wherever it is sent; of one way or all) with its reason, and is no request the reasons file
// already says cannot be refused. A listed one has no pair walk of its own but its retyping's and
// its expired login's: nothing is told.
TEST(RefusalWays, TheSilentListNamesRequestsOfTheListEachWithItsReason) {
  const auto keys = requestKeys(roadRequests());
  const auto unrefusable = reasonsFile("refusals-unrefusable.txt");
  const auto silent = silentRefusals();
  EXPECT_FALSE(silent.empty());
  for (const auto& [key, why] : silent) {
    // At a screen no road sends it from, the method is still one the list holds.
    const auto space = key.find(' ');
    EXPECT_TRUE(keys.count(key) || (space != std::string::npos && keys.count(key.substr(space + 1))))
        << key << ": names no request of sim/road-requests.txt";
    EXPECT_FALSE(why.empty()) << key;
    // The rule that lets it pass, by its title, and the line of it quoted.
    EXPECT_TRUE(std::regex_search(why, std::regex(R"re( — by "[^"]+": ".+"$)re")))
        << key << ": names no rule and quotes no line of it: " << why;
    EXPECT_FALSE(unrefusable.count(key)) << key << ": sim/refusals-unrefusable.txt says it cannot be refused";
    EXPECT_EQ(unrefusableReasons().at(key), "silent: " + why) << key << ": its pairs are not walked";
  }
}

// A reason is written once: a line gives it to every request it holds for ("A, B: why"), and no two
// lines of a reasons file say the same (one would be changed and the other forgotten).
TEST(RefusalWays, AReasonIsWrittenOnceForEveryRequestItHoldsFor) {
  std::istringstream in("# a comment\nA getbankByCardNo, B getbankByCardNo: a look-up\ngetTotalMsg: a badge\n");
  EXPECT_EQ(readReasons(in), (std::map<std::string, std::string>{
                                 {"A getbankByCardNo", "a look-up"}, {"B getbankByCardNo", "a look-up"}, {"getTotalMsg", "a badge"}}));
  for (const char* file : {"refusals-silent.txt", "refusals-unrefusable.txt"}) {
    std::istringstream lines([&] {
      std::ifstream read(checkoutPath("sim") / file);
      return std::string(std::istreambuf_iterator<char>(read), {});
    }());
    std::map<std::string, int> linesOf;
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line[0] != '#' && line.find(": ") != std::string::npos) ++linesOf[line.substr(line.find(": ") + 2)];
    }
    for (const auto& [why, count] : linesOf) EXPECT_EQ(count, 1) << file << ": " << count << " lines say \"" << why << "\"";
  }
}

// A list of two roads, read from the file's form; its pairs leave out what the reasons excuse and
// what the road before sends within the lines the two share.
RoadRequests twoRoads() {
  std::istringstream in(
      "# a comment\n"
      "road BillRoad\n"
      "  completes BillNumberRemittanceVeiwController\n"
      "  HomeViewController getTotalMsg\n"
      "  LoginViewController login\n"
      "  BillNumberRemittanceVeiwController getCodeImage bare\n"
      "  SwipeViewController login\n"
      "  SwipeViewController commitTransaction\n"
      "\n"
      "road OtherRoad\n"
      "  HomeViewController getTotalMsg as BillRoad\n"
      "  LoginViewController login\n");
  std::vector<std::string> errors;
  auto list = readRoadRequests(in, errors);
  EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
  return list;
}

const std::map<std::string, std::string> kReasons = {{"bare text", "no envelope"},
                                                     {"bare login", "no envelope"},
                                                     {"bare retype", "no envelope"},
                                                     {"login login", "never expired"},
                                                     {"getTotalMsg", "the client's own"},
                                                     {"LoginViewController login drop", "the login screen's own"}};

TEST(RoadRequests, TheListReadsAsItIsWrittenAndALineOfNoFormIsRefused) {
  const auto list = twoRoads();
  ASSERT_EQ(list.roads.size(), 2u);
  ASSERT_TRUE(list.find("BillRoad"));
  EXPECT_EQ(list.find("BillRoad")->completes, std::vector<std::string>{"BillNumberRemittanceVeiwController"});
  EXPECT_EQ(list.find("BillRoad")->requests[2], (RoadRequest{"BillNumberRemittanceVeiwController", "getCodeImage", true}));
  EXPECT_EQ(list.find("OtherRoad")->requests[0], (RoadRequest{"HomeViewController", "getTotalMsg", false, "BillRoad"}));
  EXPECT_FALSE(list.find("NoRoad"));
  std::ostringstream written;
  writeRoadRequests(written, list);
  std::istringstream again(written.str());
  std::vector<std::string> errors;
  const auto reread = readRoadRequests(again, errors);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(reread.roads, list.roads);
  for (const char* bad : {"HomeViewController getTotalMsg\n",                      // before any road
                          "road A\n  HomeViewController\n",                         // no method
                          "road A\n  HomeViewController getTotalMsg plain\n",       // a flag of none
                          "road A\n  HomeViewController getTotalMsg bare as\n",     // as no road
                          "road A\n  HomeViewController getTotalMsg as B more\n",
                          "road A\nroad A\n"}) {
    std::istringstream in(bad);
    std::vector<std::string> badErrors;
    readRoadRequests(in, badErrors);
    EXPECT_EQ(badErrors.size(), 1u) << bad;
  }
  // The pairs: each request's ways the reasons leave, in the list's order: login at the login
  // screen (text, lost, page, retype), the bare picture (drop, lost, page), login on the pay screen
  // (text, drop, lost, page, retype: a renewed sign-in is no login screen's), the commit (all six,
  // its expired login walked as each of the main API's two); none of what another road's seeds refuse.
  const auto named = [&](const char* road) {
    std::vector<std::string> pairs;
    for (const auto& pair : pairsOf(*list.find(road), kReasons)) {
      pairs.push_back(std::to_string(pair.request) + " " + wayName(pair.way) +
                      (pair.refusal.empty() ? "" : " " + pair.refusal));
    }
    return pairs;
  };
  EXPECT_EQ(named("BillRoad"),
            (std::vector<std::string>{"1 text", "1 lost", "1 page", "1 retype", "2 drop", "2 lost", "2 page", "3 text",
                                      "3 drop", "3 lost", "3 page", "3 retype", "4 text", "4 drop", "4 lost",
                                      "4 login 1012", "4 login 1023", "4 page", "4 retype"}));
  EXPECT_EQ(named("OtherRoad"), (std::vector<std::string>{"1 text", "1 lost", "1 page", "1 retype"}));
}

// A learning walk's line for a request: its place, and how many of the road's lines were performed
// by the end of the step that sent it.
std::string sent(const char* key, const char* reply = "plain", size_t roadLines = 1) {
  return std::string("sent ") + key + " " + reply + " " + std::to_string(roadLines);
}

// Every two roads share their first three lines (the launch's).
const RefusalTally::SharedLines kShared = [](const std::string&, const std::string&) { return size_t{3}; };

TEST(RefusalTally, HoldsEachRoadToItsListAndEachPairWalkedToItsRefusalTheUserTold) {
  const auto list = twoRoads();
  RefusalTally tally;
  // The learning walk sent the list's requests but the commit, and one the list lacks.
  tally.takeLearning("BillRoad", 500, true,
                     {sent("HomeViewController getTotalMsg"), sent("LoginViewController login"),
                      sent("BillNumberRemittanceVeiwController getCodeImage", "bare"), sent("SwipeViewController login"),
                      sent("SwipeViewController queryTrans"), "completed BillNumberRemittanceVeiwController",
                      "reached SwipeViewController"});
  // Pairs: the login refused as text, the user told; the picture dropped, at another screen; the
  // renewed sign-in lost, but the walk ended on a finding.
  tally.takePair("BillRoad", 0, 501, true, {"refused LoginViewController login text"});
  tally.takePair("BillRoad", 4, 503, true, {"refused HomeViewController getCodeImage drop"});
  tally.takePair("BillRoad", 9, 507, false, {"refused SwipeViewController login lost"});
  // The other road sends the messages' count past the lines the two share now; and a road the list
  // lacks.
  tally.takeLearning("OtherRoad", 600, true,
                     {sent("HomeViewController getTotalMsg", "plain", 4), sent("LoginViewController login")});
  tally.takeLearning("NewRoad", 700, true, {sent("HomeViewController getTotalMsg")});
  const auto judged = tally.judge(list, kReasons, kShared);
  EXPECT_EQ(judged.faults,
            (std::vector<std::string>{
                "road BillRoad: sends SwipeViewController queryTrans, which sim/road-requests.txt lacks (its learning "
                "walk, seed 500)",
                "road BillRoad: the listed SwipeViewController commitTransaction was not sent (its learning walk, seed "
                "500): the road broke, or the client changed",
                "road BillRoad: BillNumberRemittanceVeiwController getCodeImage not refused drop with the user told "
                "(seed 503: its request did not come at that screen)",
                "road BillRoad: SwipeViewController login not refused lost with the user told (seed 507: its walk ended "
                "on a finding)",
                "road NewRoad: sim/road-requests.txt does not list it (its learning walk, seed 700, sent 1 requests)",
                "road OtherRoad: HomeViewController getTotalMsg is listed as road BillRoad's to refuse, but the two no "
                "longer send it within the lines they share"}))
      << ::testing::PrintToString(judged.faults);
  EXPECT_EQ(judged.refused, 1u);
  EXPECT_EQ(judged.pairs, 3u);
  const auto& lines = judged.summary;
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(),
            "refusals: 1 of 3 listed (request, way) pairs walked refused with the user told; text 1/1 drop 0/1 lost 0/1 "
            "login 0/0 page 0/0 retype 0/0");
  const auto has = [&](const std::string& text) { return std::find(lines.begin(), lines.end(), text) != lines.end(); };
  EXPECT_TRUE(has("  road BillRoad (completes BillNumberRemittanceVeiwController): 1 of 3 pairs refused"))
      << ::testing::PrintToString(lines);
  EXPECT_TRUE(has("    HomeViewController getTotalMsg: no way: the client's own")) << ::testing::PrintToString(lines);
  EXPECT_TRUE(has("    LoginViewController login: text yes lost - page - retype -; cannot drop: the login screen's own; "
                  "cannot login: never expired"))
      << ::testing::PrintToString(lines);
  EXPECT_TRUE(has("    BillNumberRemittanceVeiwController getCodeImage (bare): drop no lost - page -; cannot text, "
                  "login, retype: no envelope"))
      << ::testing::PrintToString(lines);
  EXPECT_TRUE(has("    HomeViewController getTotalMsg: as on road BillRoad")) << ::testing::PrintToString(lines);
}

// The list as --learn-roads writes it: what each road's learning walk sent, in the walk's order,
// the forms it completed, and a request a road before it sends too, both within the lines the two
// share, that road's to refuse.
TEST(RefusalTally, WritesTheListFromTheLearningWalks) {
  RefusalTally tally;
  tally.takeLearning("BillRoad", 500, true,
                     {sent("(none) getPromotion", "plain", 1), sent("LoginViewController login", "plain", 8),
                      "completed BillNumberRemittanceVeiwController"});
  tally.takeLearning("OtherRoad", 600, true,
                     {sent("(none) getPromotion", "plain", 2), sent("LoginViewController login", "plain", 8)});
  const auto learnt = tally.learnt(kShared);
  std::ostringstream written;
  writeRoadRequests(written, learnt);
  const std::string text = written.str();
  EXPECT_NE(text.find("\nroad BillRoad\n"
                      "  completes BillNumberRemittanceVeiwController\n"
                      "  (none) getPromotion\n"
                      "  LoginViewController login\n"
                      "\nroad OtherRoad\n"
                      "  (none) getPromotion as BillRoad\n"
                      "  LoginViewController login\n"),
            std::string::npos)
      << text;
}

TEST(RefusalTally, AWalkThatSendsTheListAndCompletesItsFormPasses) {
  const auto list = twoRoads();
  RefusalTally tally;
  std::vector<std::string> lines;
  size_t roadLines = 0;
  for (const auto& request : list.find("BillRoad")->requests) lines.push_back(RefusalLedger::sentLine(request, ++roadLines));
  // The forms completed and the requests interleave as the walk meets them.
  lines.insert(lines.begin() + 2, "completed BillNumberRemittanceVeiwController");
  tally.takeLearning("BillRoad", 500, true, lines);
  const auto pairs = pairsOf(*list.find("BillRoad"), kReasons);
  for (size_t p = 0; p < pairs.size(); ++p) {
    const auto& request = list.find("BillRoad")->requests[pairs[p].request];
    tally.takePair("BillRoad", p, 501 + p, true,
                   {"refused " + request.key() + " " + wayName(pairs[p].way), "refused Other queryTrans drop"});
  }
  const auto judged = tally.judge(list, kReasons, kShared);
  EXPECT_TRUE(judged.faults.empty()) << ::testing::PrintToString(judged.faults);
  // The commit's expired login, walked as "1012" and as "1023", is one pair.
  EXPECT_EQ(judged.refused, pairs.size() - 1);
  EXPECT_EQ(judged.pairs, judged.refused);
  // A learning walk that ended on a finding: what its road sends is not known.
  tally.takeLearning("BillRoad", 500, false, lines);
  EXPECT_EQ(tally.judge(list, kReasons, kShared).faults,
            std::vector<std::string>{"road BillRoad: its learning walk, seed 500, ended on a finding: what it sends is "
                                     "not known"});
}

// A method the client sends twice at one screen is two requests: the list holds its line twice,
// a learning walk counts its calls, and a refusal set up to let the first call pass ("refuse after
// 1") is carried by the second, named as the list names it. A road that sends it once less or once
// more than listed fails, naming the call.
TEST(RefusalLedger, AMethodSentTwiceAtOneScreenIsCountedAndRefusedTwice) {
  std::vector<std::string> lines;
  RefusalLedger ledger([&](const std::string& line) { lines.push_back(line); });
  ledger.noteStep(step("refuse after 1 getMarketing drop"));
  ledger.noteStep(step("tap 确认", {request("getMarketing"), marked("getMarketing")}, "SwipeViewController"));
  ledger.noteStep(step("refuse next getMarketing 1012"));
  ledger.noteStep(step("wait 1", {marked("getMarketing")}, "SwipeViewController"));
  EXPECT_EQ(lines, (std::vector<std::string>{"refused SwipeViewController getMarketing #2 drop",
                                             "refused SwipeViewController getMarketing #3 login"}));

  std::istringstream in("road BillRoad\n  SwipeViewController getMarketing\n  SwipeViewController getMarketing\n");
  std::vector<std::string> errors;
  const auto list = readRoadRequests(in, errors);
  EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
  ASSERT_EQ(list.roads.size(), 1u);
  const auto& listed = list.roads[0].requests;
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].name(), "SwipeViewController getMarketing");
  EXPECT_EQ(listed[1].name(), "SwipeViewController getMarketing #2");
  std::ostringstream written;
  writeRoadRequests(written, list);
  EXPECT_NE(written.str().find("road BillRoad\n  SwipeViewController getMarketing\n  SwipeViewController getMarketing\n"),
            std::string::npos)
      << written.str();
  const auto pairs = pairsOf(list.roads[0], kReasons);
  // Each way, the expired login twice ("1012", "1023").
  EXPECT_EQ(pairs.size(), 2 * (std::size(kRefusalWays) + 1));

  const auto sent = [](size_t calls) {
    std::vector<std::string> lines;
    for (size_t nth = 1; nth <= calls; ++nth) {
      RoadRequest request{"SwipeViewController", "getMarketing"};
      request.nth = nth;
      lines.push_back(RefusalLedger::sentLine(request, 9));
    }
    return lines;
  };
  EXPECT_EQ(sent(2)[1], "sent SwipeViewController getMarketing plain 9 2");
  for (const auto& [calls, fault] : std::vector<std::pair<size_t, std::string>>{
           {2, ""},
           {1, "road BillRoad: the listed SwipeViewController getMarketing #2 was not sent"},
           {3, "road BillRoad: sends SwipeViewController getMarketing #3, which sim/road-requests.txt lacks"}}) {
    RefusalTally tally;
    tally.takeLearning("BillRoad", 500, true, sent(calls));
    const auto faults = tally.judge(list, kReasons, kShared).faults;
    if (fault.empty()) {
      EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
    } else {
      ASSERT_EQ(faults.size(), 1u) << calls << ::testing::PrintToString(faults);
      EXPECT_TRUE(faults[0].starts_with(fault)) << faults[0];
    }
  }
}

// An expired login of the main API is walked twice, as "1012" and as "1023" (the synchronous road
// tells them apart), each on a seed of its own under a name of its own; the mall's, which says it
// one way, once. The (request, login) pair is told only when both of its walks told it.
TEST(RefusalTally, AnExpiredLoginIsWalkedAsEachOfItsRefusalsAndToldOnlyWhenBothWere) {
  const RoadRequest inquiry{"BillNumberRemittanceVeiwController", "queryTrans"};
  const RoadRequest order{"MallCreatBillViewController", "mall:createorder"};
  const RoadList listed{"BillRoad", {}, {inquiry, order}};
  const auto pairs = pairsOf(listed, {});
  std::vector<std::string> logins;
  for (const auto& pair : pairs) {
    if (pair.way == RefusalWay::Login) logins.push_back(listed.requests[pair.request].method + " " + pair.refusal);
  }
  EXPECT_EQ(logins, (std::vector<std::string>{"queryTrans 1012", "queryTrans 1023", "mall:createorder "}));

  // Each walk refuses with its own refusal, named by it.
  Road road{"BillRoad", {"tap 登录"}, {}, "BillNumberRemittanceVeiwController"};
  LearntRoad learnt;
  learnt.trace = {"seed 1000000000", "tap 登录", "tap 下一步"};
  learnt.requests = {{inquiry, 2, 3}};
  std::set<std::string> names;
  for (const auto& pair : pairs) {
    if (pair.request != 0 || pair.way != RefusalWay::Login) continue;
    const auto walk = pairRoad(road, learnt, listed, pair);
    ASSERT_TRUE(walk);
    EXPECT_EQ(walk->lines, (std::vector<std::string>{"seed 1000000000", "tap 登录", "refuse next queryTrans " + pair.refusal,
                                                     "tap 下一步"}));
    EXPECT_TRUE(walk->name.ends_with(" login " + pair.refusal)) << walk->name;
    names.insert(walk->name);
  }
  EXPECT_EQ(names.size(), 2u);

  // Every walk told but the inquiry's "1023": its pair is not told.
  RefusalTally tally;
  tally.takeLearning("BillRoad", 500, true, {RefusalLedger::sentLine(inquiry, 1), RefusalLedger::sentLine(order, 1)});
  for (size_t p = 0; p < pairs.size(); ++p) {
    const auto& request = listed.requests[pairs[p].request];
    tally.takePair("BillRoad", p, 501 + p, pairs[p].refusal != "1023",
                   {"refused " + request.key() + " " + wayName(pairs[p].way)});
  }
  const auto judged = tally.judge(RoadRequests{{listed}}, {}, kShared);
  const size_t failing = static_cast<size_t>(std::find_if(pairs.begin(), pairs.end(), [](const RequestPair& pair) {
                           return pair.refusal == "1023";
                         }) - pairs.begin());
  EXPECT_EQ(judged.faults, (std::vector<std::string>{"road BillRoad: BillNumberRemittanceVeiwController queryTrans not "
                                                     "refused login (1023) with the user told (seed " +
                                                     std::to_string(501 + failing) + ": its walk ended on a finding)"}));
  EXPECT_EQ(judged.pairs, 2 * std::size(kRefusalWays));
  EXPECT_EQ(judged.refused, judged.pairs - 1);
  EXPECT_NE(judged.summary.front().find(" login 1/2 "), std::string::npos) << judged.summary.front();
  const auto& lines = judged.summary;
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "    BillNumberRemittanceVeiwController queryTrans: text yes drop yes lost yes login no page yes retype yes"),
            lines.end())
      << ::testing::PrintToString(lines);

  // A run that took one of the two walks (a seed run alone) judges that walk, and counts no pair.
  for (const bool sound : {true, false}) {
    RefusalTally partial;
    partial.takeLearning("BillRoad", 500, true, {RefusalLedger::sentLine(inquiry, 1), RefusalLedger::sentLine(order, 1)});
    partial.takePair("BillRoad", failing, 501 + failing, sound, {"refused " + inquiry.key() + " login"});
    const auto some = partial.judge(RoadRequests{{listed}}, {}, kShared);
    EXPECT_EQ(some.faults.size(), sound ? 0u : 1u) << ::testing::PrintToString(some.faults);
    EXPECT_EQ(some.pairs, 0u);
  }
}

// A pair's walk: the learnt lines up to the step that first sent its request at its screen (a
// method sent at two screens is refused where the pair says), the refusal, that step; a line the
// simulator refused stands as what it did (its wait), one it tried is done again.
TEST(RoadRefusals, APairsWalkRefusesItsRequestAtItsScreen) {
  Road road{"BillRoad", {"wait for guide", "tap 账单号付款", "tap 登录"}, {}, "BillNumberRemittanceVeiwController"};
  LearntRoad learnt;
  learnt.trace = {"seed 1000000000", "wait for guide", "# refused: tap 账单号付款", "wait 1.5", "tap 登录", "tap 下一步",
                  "tried tap 确认", "tap 确认付款", "wait 1"};
  const RoadRequest login{"LoginViewController", "login"};
  const RoadRequest formInquiry{"BillNumberRemittanceVeiwController", "queryTrans"};
  const RoadRequest payInquiry{"SwipeViewController", "queryTrans"};
  learnt.requests = {{login, 4, 5}, {formInquiry, 5, 6}, {payInquiry, 6, 8}};
  const RoadList listed{"BillRoad", {}, {login, formInquiry, payInquiry, {"SwipeViewController", "commitTransaction"}}};
  const auto at = [&](size_t request, RefusalWay way) { return pairRoad(road, learnt, listed, {request, way}); };
  const std::vector<std::string> toTheForm = {"seed 1000000000", "wait for guide", "wait 1.5", "tap 登录"};
  auto walk = at(2, RefusalWay::Drop);
  ASSERT_TRUE(walk);
  auto lines = toTheForm;
  lines.insert(lines.end(), {"tap 下一步", "refuse next queryTrans drop", "tap 确认", "tap 确认付款"});
  EXPECT_EQ(walk->lines, lines);
  EXPECT_EQ(walk->form, road.form);
  EXPECT_TRUE(walk->reaches.empty());
  walk = at(1, RefusalWay::Text);
  ASSERT_TRUE(walk);
  ASSERT_EQ(walk->lines.size(), toTheForm.size() + 2);
  EXPECT_EQ(std::vector<std::string>(walk->lines.begin(), walk->lines.begin() + 4), toTheForm);
  const auto refusal = RefusalLine::parse(walk->lines[4]);
  ASSERT_TRUE(refusal) << walk->lines[4];
  EXPECT_EQ(refusal->request.text(), "queryTrans");
  EXPECT_EQ(refusal->way(), RefusalWay::Text) << walk->lines[4];
  EXPECT_EQ(walk->lines[5], "tap 下一步");
  // A request the learning walk did not send has no walk.
  EXPECT_FALSE(at(3, RefusalWay::Lost));
}

// A pair's refusal and its walk's seed are its name's: a request added before it in the list (a
// client change elsewhere on the road) moves its place, not which refusal it gets, nor its walk.
TEST(RoadRefusals, APairsRefusalAndSeedAreItsNamesNotItsPlace) {
  Road road{"BillRoad", {"tap 登录"}, {}, "BillNumberRemittanceVeiwController"};
  LearntRoad learnt;
  learnt.trace = {"seed 1000000000", "tap 登录", "tap 下一步", "tap 确认"};
  const RoadRequest added{"LoginViewController", "getUserLoginState"};
  const RoadRequest inquiry{"BillNumberRemittanceVeiwController", "queryTrans"};
  const RoadRequest commit{"SwipeViewController", "commitTransaction"};
  learnt.requests = {{added, 1, 2}, {inquiry, 2, 3}, {commit, 3, 4}};
  const RoadList before{"BillRoad", {}, {inquiry, commit}};
  const RoadList after{"BillRoad", {}, {added, inquiry, commit}};
  for (const RefusalWay way : kRefusalWays) {
    for (size_t r = 0; r < before.requests.size(); ++r) {
      const auto then = pairRoad(road, learnt, before, {r, way});
      const auto now = pairRoad(road, learnt, after, {r + 1, way});
      ASSERT_TRUE(then && now);
      EXPECT_EQ(then->name, now->name);
      EXPECT_EQ(then->lines, now->lines) << then->name;
      EXPECT_EQ(pairSeed(then->name), pairSeed(now->name));
    }
  }
  // Two names, two seeds: no pair walks another's walk.
  EXPECT_NE(pairSeed("BillRoad refusing SwipeViewController commitTransaction text"),
            pairSeed("BillRoad refusing SwipeViewController commitTransaction drop"));
}

// The list as a whole: every road listed (one to no money form too) and none else, every money form
// completed by a road's list or given a reason, and every reason naming something that exists.
TEST(RoadRequests, TheListAsAWholeAndTheReasonsNameWhatExists) {
  auto list = twoRoads();
  // A request listed as another road's, which does not hold it as its own.
  list.roads[1].requests.push_back({"SwipeViewController", "queryTrans", false, "BillRoad"});
  const std::vector<std::pair<std::string, std::string>> roads = {{"BillRoad", "BillNumberRemittanceVeiwController"},
                                                                  {"Unlisted", "TaobaoPaymentViewController"},
                                                                  {"UnlistedToNoForm", ""}};
  auto reasons = kReasons;
  for (const auto& form : moneyForms()) {
    if (form.name != "BillNumberRemittanceVeiwController" && form.name != "TaobaoPaymentViewController") {
      reasons[form.name] = "no road yet";
    }
  }
  reasons["NoSuchMethod"] = "stale";
  reasons["LoginViewController commitTransaction"] = "stale";
  reasons["SwipeViewController login text"] = "a request of the list, one way";
  reasons["SwipeViewController"] = "a screen";
  reasons["HomeViewController commitTransaction drop"] = "a request of the list at a screen no road sends it from";
  reasons["NoScreen commitTransaction"] = "stale";
  const auto faults = listFaults(list, roads, reasons, {"SwipeViewController", "HomeViewController"});
  EXPECT_EQ(faults,
            (std::vector<std::string>{
                "road Unlisted ends on the money form TaobaoPaymentViewController; sim/road-requests.txt does not list it",
                "road UnlistedToNoForm: sim/road-requests.txt does not list it",
                "road OtherRoad is listed in sim/road-requests.txt but is no road of sim/explorer-roads",
                "road OtherRoad: SwipeViewController queryTrans is listed as road BillRoad's to refuse, which is not "
                "listed before it with that request as its own",
                "money form TaobaoPaymentViewController: no road's list in sim/road-requests.txt completes it (sends its "
                "commit), and sim/refusals-unrefusable.txt gives no reason",
                "sim/refusals-unrefusable.txt: \"LoginViewController commitTransaction\" names no rule, money form, "
                "screen nor request of a road's list",
                "sim/refusals-unrefusable.txt: \"NoScreen commitTransaction\" names no rule, money form, screen nor "
                "request of a road's list",
                "sim/refusals-unrefusable.txt: \"NoSuchMethod\" names no rule, money form, screen nor request of a "
                "road's list"}))
      << ::testing::PrintToString(faults);
}

// The checkout's own list and reasons: each reason names a rule, a request of the list, a money
// form or a registered screen, and the list covers every road of sim/explorer-roads and every money
// form (or its reason). The walk's judgement holds the same in the CI walk; this fails at once.
TEST(RoadRequests, TheCheckoutsListAndReasonsHoldTogether) {
  std::vector<std::pair<std::string, std::string>> roads;
  for (const Road& road : explorerRoads()) roads.emplace_back(road.name, road.form);
  std::set<std::string> screens;
  std::ostringstream out;
  ASSERT_EQ(withExploreClient(out, [&](Simulator& simulator, SimStandins&) {
    simulator.startClientNow();
    for (const auto& name : ScreenRegistry::shared().names()) screens.insert(name);
    return 0;
  }), 0) << out.str();
  EXPECT_EQ(listFaults(roadRequests(), roads, unrefusableReasons(), screens), std::vector<std::string>{});
}

}  // namespace
}  // namespace nvx::sim
