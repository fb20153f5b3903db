/*
 * Holds the shape table's parser and its judgements to small tables written in the tests, so that
 * each expected refusal can be traced to a known row. Most tests parse a table, pass hand-made
 * requests to judge() or judgeAs(), and compare either the bare verdict or the full sentence. An
 * empty result means the request fits. The last test alone loads the project's own table, and asks
 * just that it was found and holds many lines.
 */
#include "standin/RequestShapes.h"

#include <gtest/gtest.h>

namespace standin {
namespace {

// Rows count from 1 and include the comment: postSuggestion is row 2, the two getUserInfo rows are
// 3 and 4, and the two transactions are 9 and 10. The expected refusals quote these places, so a
// row added above them changes those texts. The profile screen's row is spread over two literals
// but ends in one line break, and so counts once.
constexpr const char* kTable =
    "# two requests, one of them in two shapes\n"
    "postSuggestion: POST postSuggestion.json?uid&vercode loginName suggestion [linkedInfo] — by \"Feedback\": \"x\"\n"
    "getUserInfo: GET getUserInfo/<login>.json?userToken&verifyType&uid&vercode — by \"Panel\": \"x\"\n"
    "UserInfomationViewController getUserInfo: GET getUserInfo/<login>.json?uid&vercode&verifyType&userToken"
    " — by \"Profile\": \"x\"\n"
    "queryTrans: POST queryTrans.json uid vercode busid ... — by \"Bills\": \"x\"\n"
    "idCardImageUpload: POST idCardImageUpload/<login>.json body:multipart — by \"Photos\": \"x\"\n"
    "createBill: GET createBill.json?...&uid&vercode&ver — by \"Older checkout\": \"x\"\n"
    "lottery:1524: MSG 1524 — by \"Lottery wire codec\": \"x\"\n"
    "commitTransaction@M20013: POST commitTransaction.json uid vercode busid billno — by \"Bill number\": \"x\"\n"
    "commitTransaction@M20020: POST commitTransaction.json busid mobileno uid vercode — by \"Mobile\": \"x\"\n"
    "getTotalMsg: unread\n";

using Names = std::vector<std::string>;

// Runs one table through the matching rules for verb, path, order of names, optional names, open
// runs and businesses. Each failing case differs from a readable request in one respect, so a
// failure points to the rule concerned.
TEST(RequestShapes, ARequestIsReadOnlyInTheShapeOfALineOfItsMethod) {
  const RequestShapes shapes = RequestShapes::parse(kTable, "shapes.txt");
  // Eleven rows less the comment, the lottery message and the unread row leave eight.
  EXPECT_EQ(shapes.size(), 8u) << "an unread line and a lottery message judge nothing";
  // The request is given in the order of its members: verb, address, query names, form names,
  // other body, business. Members left off the end keep their defaults, so most cases name no
  // business.
  struct Case {
    const char* what;
    const char* method;
    RequestShapes::Request sent;
    bool fits;
  };
  // The less obvious refusals come from the open run in createBill. Its row reads "... uid vercode
  // ver", so the run must leave exactly those three names at the end. With uid, vercode, merId,
  // orderId no split does that, however many names the run takes. In queryTrans the run stands
  // last, so otrack and rnd fall to it, but vercode before uid already fails at the first name.
  const Case cases[] = {
      {"as its line", "postSuggestion",
       {"POST", "postSuggestion.json", {"uid", "vercode"}, {"loginName", "suggestion", "linkedInfo"}}, true},
      {"a field that may be left out, left out", "postSuggestion",
       {"POST", "postSuggestion.json", {"uid", "vercode"}, {"loginName", "suggestion"}}, true},
      {"the request layer's own fields, wherever they stand", "postSuggestion",
       {"POST", "postSuggestion.json", {"uid", "vercode", "ver"}, {"loginName", "ver", "suggestion", "custlev"}}, true},
      {"the identity moved from the address into the form", "postSuggestion",
       {"POST", "postSuggestion.json", {}, {"uid", "vercode", "loginName", "suggestion"}}, false},
      {"two fields swapped", "postSuggestion",
       {"POST", "postSuggestion.json", {"uid", "vercode"}, {"suggestion", "loginName"}}, false},
      {"a field the line lacks", "postSuggestion",
       {"POST", "postSuggestion.json", {"uid", "vercode"}, {"loginName", "suggestion", "mobile"}}, false},
      {"another verb", "postSuggestion", {"GET", "postSuggestion.json", {"uid", "vercode", "loginName", "suggestion"}}, false},
      {"another ending", "postSuggestion",
       {"POST", "postSuggestion.do", {"uid", "vercode"}, {"loginName", "suggestion"}}, false},
      {"the panel's order", "getUserInfo",
       {"GET", "getUserInfo/13800000000.json", {"userToken", "verifyType", "uid", "vercode"}, {}}, true},
      {"the profile screen's order", "getUserInfo",
       {"GET", "getUserInfo/13800000000.json", {"uid", "vercode", "verifyType", "userToken"}, {}}, true},
      {"an order of neither", "getUserInfo",
       {"GET", "getUserInfo/13800000000.json", {"userToken", "verifyType", "vercode", "uid"}, {}}, false},
      {"no value where the path wants one", "getUserInfo",
       {"GET", "getUserInfo/.json", {"userToken", "verifyType", "uid", "vercode"}, {}}, false},
      {"a value that holds a slash, as the stand-in reads the path decoded", "getUserInfo",
       {"GET", "getUserInfo/138/x.json", {"userToken", "verifyType", "uid", "vercode"}, {}}, true},
      {"another method's folder", "getUserInfo",
       {"GET", "getUserInfos/138.json", {"userToken", "verifyType", "uid", "vercode"}, {}}, false},
      {"a partner's own pairs before the identity", "createBill",
       {"GET", "createBill.json", {"merId", "orderId", "uid", "vercode", "ver"}, {}}, true},
      {"a partner's own pairs without the identity after them", "createBill",
       {"GET", "createBill.json", {"uid", "vercode", "merId", "orderId"}, {}}, false},
      {"what another screen adds after the line's fields", "queryTrans",
       {"POST", "queryTrans.json", {}, {"uid", "vercode", "busid", "otrack", "rnd"}}, true},
      {"the line's fields out of order before the rest", "queryTrans",
       {"POST", "queryTrans.json", {}, {"vercode", "uid", "busid"}}, false},
      {"a body the line does not judge", "idCardImageUpload",
       {"POST", "idCardImageUpload/138.json", {}, {}, true}, true},
      {"a method without a line that judges", "getTotalMsg", {"GET", "getTotalMsg.json", {"maxMsgId"}, {}}, true},
      {"a method the table does not name", "getPromotion", {"GET", "getPromotion.json", {}, {}}, true},
      {"a business in its own shape", "commitTransaction",
       {"POST", "commitTransaction.json", {}, {"uid", "vercode", "busid", "billno"}, false, "M20013"}, true},
      {"a business in another business's shape", "commitTransaction",
       {"POST", "commitTransaction.json", {}, {"busid", "mobileno", "uid", "vercode"}, false, "M20013"}, false},
      {"the other business in its own shape", "commitTransaction",
       {"POST", "commitTransaction.json", {}, {"busid", "mobileno", "uid", "vercode"}, false, "M20020"}, true},
      {"a business without a line", "commitTransaction",
       {"POST", "commitTransaction.json", {}, {"busid", "anything"}, false, "17E"}, false},
      {"a business without a line, in a known business's shape", "commitTransaction",
       {"POST", "commitTransaction.json", {}, {"uid", "vercode", "busid", "billno"}, false, "17E"}, false},
      {"a transaction naming no business", "commitTransaction",
       {"POST", "commitTransaction.json", {}, {"uid", "vercode", "billno"}, false, {}}, false},
      {"a business of a method whose line names none", "queryTrans",
       {"POST", "queryTrans.json", {}, {"uid", "vercode", "busid"}, false, "17E"}, true},
  };
  for (const Case& c : cases) {
    // A method without lines gives no value, just as a fitting request does, which is why
    // getTotalMsg and getPromotion count as fits.
    const auto broken = shapes.judge(c.method, c.sent);
    EXPECT_EQ(!broken.has_value(), c.fits) << c.what << ": " << broken.value_or("(fits)");
  }
}

TEST(RequestShapes, AnUnreadableRequestIsToldWithWhatItSentAndTheLineItBroke) {
  const RequestShapes shapes = RequestShapes::parse(kTable, "shapes.txt");
  // The names and their order are those of the row, but uid and vercode stand in the form. The
  // query then holds nothing where the row wants two names, and that is enough to refuse it.
  const auto broken =
      shapes.judge("postSuggestion", {"POST", "postSuggestion.json", {}, {"uid", "vercode", "loginName", "suggestion"}});
  ASSERT_TRUE(broken);
  // The empty query leaves no "?" in what was sent, while the row's own text is quoted as written,
  // with the brackets of its optional field.
  EXPECT_EQ(*broken,
            "postSuggestion sent as POST postSuggestion.json uid vercode loginName suggestion; its line shapes.txt:2 "
            "reads POST postSuggestion.json?uid&vercode loginName suggestion [linkedInfo]");
}

TEST(RequestShapes, ATransactionIsToldByItsBusiness) {
  const RequestShapes shapes = RequestShapes::parse(kTable, "shapes.txt");
  // The last two names are swapped. The M20020 row is skipped for its business, so the M20013 row
  // is the one quoted.
  const auto broken = shapes.judge(
      "commitTransaction", {"POST", "commitTransaction.json", {}, {"uid", "vercode", "billno", "busid"}, false, "M20013"});
  ASSERT_TRUE(broken);
  // The business is added to the method's name, because the path is the same for both transactions
  // and would not tell which row was meant.
  EXPECT_EQ(*broken,
            "commitTransaction@M20013 sent as POST commitTransaction.json uid vercode billno busid; its line "
            "shapes.txt:9 reads POST commitTransaction.json uid vercode busid billno");
}

// A server knows only the businesses it was given: a transaction of another, or of none, is told
// with what it sent and that no line of the table reads it.
TEST(RequestShapes, ATransactionOfABusinessWithoutALineIsToldAsOneNoLineReads) {
  const RequestShapes shapes = RequestShapes::parse(kTable, "shapes.txt");
  struct Case {
    const char* what;
    const char* busid;
    const char* told;
  };
  // Both cases send the names that the M20013 row reads, in its order, so the refusal can come
  // from the business alone.
  const Case cases[] = {
      {"a business the table does not name", "17E",
       "commitTransaction@17E sent as POST commitTransaction.json uid vercode busid billno; no line of shapes.txt "
       "reads the business 17E"},
      {"no business at all", "",
       "commitTransaction sent as POST commitTransaction.json uid vercode busid billno; it names no business, and no "
       "line of shapes.txt reads a transaction without one"},
  };
  for (const Case& c : cases) {
    // The request carries ver in its query and mac in its form, yet neither appears in the
    // expected text: with no line to name them, the request layer's names are left out. The query
    // is then empty and its "?" goes too.
    const auto broken = shapes.judge(
        "commitTransaction", {"POST", "commitTransaction.json", {"ver"}, {"uid", "vercode", "busid", "billno", "mac"}, false, c.busid});
    ASSERT_TRUE(broken) << c.what;
    EXPECT_EQ(*broken, c.told) << c.what;
  }
}

// One business that two screens send in two shapes: the stand-in cannot know the screen, so either
// shape is read, and no other; another business's screen lines lend it nothing.
TEST(RequestShapes, ABusinessSentInTwoScreensShapesIsReadInEitherAndNoOther) {
  // There is no comment row here, so the three screens stand at rows 1, 2 and 3. The first two
  // share a method and a business and differ in the order of their fields.
  constexpr const char* kScreens =
      "SwipeViewController commitTransaction@M20013: POST commitTransaction.json busid billno uid vercode ..."
      " — by \"Checkout\": \"x\"\n"
      "QRCodeBillPayViewController commitTransaction@M20013: POST commitTransaction.json uid vercode busid [srcsid]"
      " billno ... — by \"QR bill\": \"x\"\n"
      "GameCardRechargeViewController commitTransaction@M20015: POST commitTransaction.json busid mobile ..."
      " — by \"Game card\": \"x\"\n";
  const RequestShapes shapes = RequestShapes::parse(kScreens, "shapes.txt");
  ASSERT_EQ(shapes.size(), 3u);
  struct Case {
    const char* what;
    Names form;
    const char* busid;
    bool fits;
  };
  // For the mixed order busid, billno, vercode, uid, row 1 fails at the third name and row 2 at
  // the first; parts of two rows never add up to a fit. Without srcsid, row 2 passes over its
  // optional token and goes on to billno. The names busid and mobile would fit row 3, but that row
  // belongs to M20015 and is not tried for M20013.
  const Case cases[] = {
      {"the checkout's shape", {"busid", "billno", "uid", "vercode", "otrack"}, "M20013", true},
      {"the QR bill's shape", {"uid", "vercode", "busid", "srcsid", "billno", "pinkey"}, "M20013", true},
      {"the QR bill's shape without its optional field", {"uid", "vercode", "busid", "billno"}, "M20013", true},
      {"the two shapes mixed", {"busid", "billno", "vercode", "uid"}, "M20013", false},
      {"another business's shape", {"busid", "mobile"}, "M20013", false},
      {"a screen's shape of another business", {"busid", "billno", "uid", "vercode"}, "M20015", false},
      {"a business without a line", {"anything", "busid"}, "M50005", false},
  };
  for (const Case& c : cases) {
    const auto broken = shapes.judge("commitTransaction", {"POST", "commitTransaction.json", {}, c.form, false, c.busid});
    EXPECT_EQ(!broken.has_value(), c.fits) << c.what << ": " << broken.value_or("(fits)");
  }
  // Neither row of the business reads this order, so the answer must settle on one of them: the
  // earlier in the table.
  const auto broken = shapes.judge("commitTransaction",
                                   {"POST", "commitTransaction.json", {}, {"billno", "busid"}, false, "M20013"});
  ASSERT_TRUE(broken);
  // The key is told without "SwipeViewController", although row 1 is written with it, since a
  // request does not reveal its screen.
  EXPECT_EQ(*broken,
            "commitTransaction@M20013 sent as POST commitTransaction.json billno busid; its line shapes.txt:1 reads "
            "POST commitTransaction.json busid billno uid vercode ...");
}

// The stand-in reads a request fitting any line of its method; a test of one screen holds that
// screen's request to its own line: another screen's shape of the same method is no fit there.
TEST(RequestShapes, ARequestHeldToTheLineOfItsKeyFitsThatLineAlone) {
  const RequestShapes shapes = RequestShapes::parse(kTable, "shapes.txt");
  // The two requests carry the same four names and differ only in order, which is what separates
  // row 3 from row 4.
  const RequestShapes::Request panel{"GET", "getUserInfo/138.json", {"userToken", "verifyType", "uid", "vercode"}, {}};
  const RequestShapes::Request profile{"GET", "getUserInfo/138.json", {"uid", "vercode", "verifyType", "userToken"}, {}};
  const RequestShapes::Request bill{"POST", "commitTransaction.json", {}, {"uid", "vercode", "busid", "billno"}, false, "M20013"};
  // A copy that differs in nothing but the business, so its refusal shows that the business is
  // checked apart from the shape.
  RequestShapes::Request otherBusiness = bill;
  otherBusiness.busid = "M20020";
  struct Case {
    const char* what;
    const char* key;
    RequestShapes::Request sent;
    bool fits;
  };
  // A key is compared whole. "getUserInfo" means row 3 and not the profile screen's row, though
  // both are of that method. The last two cases fail for want of a line: the unread row of
  // getTotalMsg was dropped in parsing, so judgeAs() reports it missing where judge() would let
  // the request pass.
  const Case cases[] = {
      {"the panel's order at the method's line", "getUserInfo", panel, true},
      {"the profile screen's order at the method's line", "getUserInfo", profile, false},
      {"the profile screen's order at its screen's line", "UserInfomationViewController getUserInfo", profile, true},
      {"the panel's order at the profile screen's line", "UserInfomationViewController getUserInfo", panel, false},
      {"a business at its own line", "commitTransaction@M20013", bill, true},
      {"another business in that line's shape", "commitTransaction@M20013", otherBusiness, false},
      {"a screen the table keys nothing for", "SwipeViewController getUserInfo", panel, false},
      {"a method's line that judges nothing", "getTotalMsg", {"GET", "getTotalMsg.json", {}, {}}, false},
  };
  // The stand-in reads both orders of the method.
  ASSERT_FALSE(shapes.judge("getUserInfo", panel));
  ASSERT_FALSE(shapes.judge("getUserInfo", profile));
  for (const Case& c : cases) {
    const auto broken = shapes.judgeAs(c.key, c.sent);
    EXPECT_EQ(!broken.has_value(), c.fits) << c.what << ": " << broken.value_or("(fits)");
  }
  // A request without form fields is told with "(none)" after its address. Judged by the method's
  // key, the profile screen's order is held against row 3 alone, even though row 4 would read it.
  EXPECT_EQ(shapes.judgeAs("getUserInfo", profile).value_or(""),
            "getUserInfo sent as GET getUserInfo/138.json?uid&vercode&verifyType&userToken (none); its line "
            "shapes.txt:3 reads GET getUserInfo/<login>.json?userToken&verifyType&uid&vercode");
  // With no line to compare, the answer names just the table and the key, not what was sent.
  EXPECT_EQ(shapes.judgeAs("SwipeViewController getUserInfo", panel).value_or(""),
            "no line of shapes.txt is keyed SwipeViewController getUserInfo");
}

TEST(RequestShapes, TheProjectsTableIsFoundAndJudges) {
  // A table that cannot be found loads as an empty one with a mere warning, and then no request is
  // refused. The bound catches that, and also a parser that drops most rows, without tying the
  // test to an exact count.
  EXPECT_GT(RequestShapes::project().size(), 100u);
}

}  // namespace
}  // namespace standin
