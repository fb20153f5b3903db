// What a walk's child reports is read back by the run as it was written: a line misread drops a
// walk's reach, a form completed or a refusal carried, and the run then fails (or passes) for
// nothing the client did.
#include "sim/ExploreReport.h"

#include <gtest/gtest.h>

namespace nvx::sim {
namespace {

TEST(ExploreReport, ReadsBackEachLineAChildPrints) {
  // A detail may hold tabs and spaces of its own: it is the rest of the line.
  const Finding finding{"silent-refusal", "RechargeViewController", "rechargeQuery refused\t(seed 7) 余额 不足"};
  const auto found = parseFindingLine(findingLine(finding));
  ASSERT_TRUE(found);
  EXPECT_EQ(found->signature(), finding.signature());
  EXPECT_EQ(found->detail, finding.detail);

  const auto walked = parseWalkedLine(walkedLine({30000137, 300, 2.75}));
  ASSERT_TRUE(walked);
  EXPECT_EQ(walked->seed, 30000137u);
  EXPECT_EQ(walked->steps, 300);
  EXPECT_DOUBLE_EQ(walked->seconds, 2.75);

  EXPECT_TRUE(isStoppedLine(stoppedLine({12, "tap 确认"})));
  // What the walk itself prints (a verbose replay's screens) is none of them.
  for (const std::string other : {"walked 3", "walked\t3\t", "finding", "stopped 4", "# on X", "reached X", ""}) {
    EXPECT_FALSE(parseWalkedLine(other)) << other;
    EXPECT_FALSE(parseFindingLine(other)) << other;
    EXPECT_FALSE(isStoppedLine(other)) << other;
  }
}

TEST(ExploreReport, ReadsBackEveryReachLineByItsOwnTag) {
  // No tag begins another: each line is read as the kind it was written as.
  for (int i = 0; i <= static_cast<int>(ReachTag::Doubt); ++i) {
    const auto tag = static_cast<ReachTag>(i);
    const auto said = parseReachLine(reachLine(tag, "M80003 commitTransaction"));
    ASSERT_TRUE(said) << reachTagText(tag);
    EXPECT_EQ(said->tag, tag) << reachTagText(tag);
    EXPECT_EQ(said->value, "M80003 commitTransaction");
  }
  EXPECT_FALSE(parseReachLine("walked 3"));

  const auto stop = parseRoadStop(parseReachLine(roadStopLine(4, "wait for 开通", "nothing says 开通"))->value);
  EXPECT_EQ(stop.number, "4");
  EXPECT_EQ(stop.line, "wait for 开通");
  EXPECT_EQ(stop.why, "nothing says 开通");

  // A second call of a method at one screen keeps its number; a first one writes none.
  for (const RoadRequest& request : {RoadRequest{"RechargeViewController", "mall:order", true, "", 1},
                                     RoadRequest{"(none)", "getMarketing", false, "", 2}}) {
    const auto sent = parseSentLine(sentLine(request, 9));
    ASSERT_TRUE(sent) << request.name();
    EXPECT_TRUE(sent->request.sameAs(request)) << request.name();
    EXPECT_EQ(sent->roadLines, 9u);
  }
  EXPECT_FALSE(parseSentLine("sent RechargeViewController getMarketing"));
}

TEST(ExploreReport, FindsEachSeedsWalkInATraceOfSeveral) {
  const std::string trace = traceSeedLine(1) + "\n" + traceScreenLine({"A"}) + "\ntap x\n" + traceSeedLine(11) + "\n" +
                            traceScreenLine({"A", "B"}) + "\ntap y\n" + traceScreenLine({}) + "\nwait 1\n";
  EXPECT_EQ(walkOf(trace, 1), "# on A\ntap x\n");
  EXPECT_EQ(scriptLines(walkOf(trace, 11)), (std::vector<std::string>{"tap y", "wait 1"}));
  EXPECT_EQ(walkOf(trace, 2), "");
  EXPECT_EQ(lastScreenOf(walkOf(trace, 1)), "A");
  EXPECT_EQ(lastScreenOf(walkOf(trace, 11)), "(none)");
  EXPECT_EQ(lastScreenOf(""), "(none)");
}

// A crash's finding says what the runtime said of the exception (its type and text), the line the
// walk died in with the last refusal set up before it, and the screen in front as the client ended.
TEST(ExploreReport, ACrashNamesItsExceptionItsLineTheRefusalBeforeItAndTheScreenInFront) {
  const std::string thrown = endedOnLine("MallAddressListViewController") +
                             "\nterminate called after throwing an instance of 'nlohmann::json_abi_v3_11_2::detail::type_error'\n"
                             "  what():  [json.exception.type_error.302] type must be string, but is number\n";
  const std::string walk = traceScreenLine({"MallCreatBillViewController"}) + "\nrefuse next getAddressList retype 17\n" +
                           traceScreenLine({"MallCreatBillViewController"}) + "\ntap 收货地址\n";
  struct Case {
    const char* name;
    std::string ended, err, walk;
    std::vector<std::string> says, saysNot;
  };
  const std::vector<Case> cases = {
      {"an exception no one caught, just after a retyped reply", "signal Aborted", thrown, walk,
       {"signal Aborted: the exception 'nlohmann::json_abi_v3_11_2::detail::type_error' \"[json.exception.type_error.302] "
        "type must be string, but is number\"",
        ", at \"tap 收货地址\" after \"refuse next getAddressList retype 17\"",
        "; the screen in front: MallAddressListViewController"},
       {"lines before it"}},
      {"the refusal some lines before", "signal Aborted", thrown, walk + "wait 1\npull down\n",
       {"at \"pull down\" after \"refuse next getAddressList retype 17\" (3 lines before it)"}, {}},
      {"a signal with nothing said, no refusal", "signal Segmentation fault", "", "tap 下一步\n",
       {"signal Segmentation fault, at \"tap 下一步\""}, {"exception", "after", "screen in front"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string detail = crashDetail(c.ended, c.err, c.walk);
    for (const auto& words : c.says) EXPECT_NE(detail.find(words), std::string::npos) << detail;
    for (const auto& words : c.saysNot) EXPECT_EQ(detail.find(words), std::string::npos) << detail;
  }
  EXPECT_EQ(parseEndedOn(thrown), "MallAddressListViewController");
  EXPECT_FALSE(parseEndedOn("signal"));
}

}  // namespace
}  // namespace nvx::sim
