/*
 * Checks the utility-form code from the description text to the amount charged, comparing results
 * with exact rows, prompts and fen. Most tests start from a hand-written description, which
 * describe() turns into JSON text, parsed JSON and then shared items; UtilityFormState::update
 * builds the rows from those items and finalForm or checkAmountStep judges them. The amount tests
 * skip that path and set an item's fields or the form dictionary directly. Because items are
 * shared objects, a value written through a state's row is still there when update runs again on
 * the same items. The checks return prompts as text, so the tables compare a whole outcome as one
 * string.
 */
#include "bills/UtilityForm.h"

#include <gtest/gtest.h>

#include "platform/foundation/Strings.h"

namespace nvx {
namespace {

using platform::Json;
using platform::Strings;

// The items of a hand-written description.
UtilityItems describe(std::string_view text) {
  // The three stages run in the order the client needs them: loose text to JSON text, JSON text to
  // a value, value to items. Failures use EXPECT because ASSERT cannot be used in a function that
  // returns a value.
  auto json = UtilityDescription::toJsonText(text);
  EXPECT_TRUE(json.has_value()) << text;
  auto parsed = platform::json::parse(json.value_or(""));
  EXPECT_TRUE(parsed.has_value()) << *json;
  // After a failed parse this passes a null value, which is not a list, so items() refuses it as
  // well.
  auto items = UtilityDescription::items(parsed.value_or(Json()));
  EXPECT_TRUE(items.isOk()) << items.error();
  // After a failure the caller gets an empty list and goes on; its own assertions then fail too.
  return items.isOk() ? items.value() : UtilityItems();
}

// Builds the expected prompt from the same localized template the checks use, so a case fixes
// which template and values are chosen, not the wording. fill("TooSmall", {"金额", "10"}) is the
// prompt for an amount below 10.
std::string fill(std::string_view key, const std::vector<std::string>& values) {
  return fillFormat(Strings::localized(key), values);
}

// Compares the converted text exactly, blanks included. In the second case true and null stay bare
// because no colon follows them, while key-2|x is quoted although a blank stands before its colon.
TEST(UtilityDescriptionTest, QuotesBareKeysAndSingleQuotesOnlyOutsideStrings) {
  struct Case {
    const char* body;
    const char* json;   // nullptr: refused
  } cases[] = {
      {"{type:'text'}", R"({"type":"text"})"},
      {"{ key-2|x : 1, ok:true, none:null }", R"({ "key-2|x" : 1, "ok":true, "none":null })"},
      // A time in a value and an apostrophe in a double-quoted value stay as they are.
      {"{note:'open 08:30-22:00', who:\"the office's\"}", R"({"note":"open 08:30-22:00", "who":"the office's"})"},
      // A double quote inside single quotes is escaped; an escaped single quote is a quote.
      {R"({say:'a "b" c', it:'it\'s'})", R"({"say":"a \"b\" c", "it":"it's"})"},
      {R"({"already":"json: yes", "n":-1.5})", R"({"already":"json: yes", "n":-1.5})"},
      {"{标题:'水费'}", R"({"标题":"水费"})"},
      {"{a:'unterminated}", nullptr},
      {"{a:\"unterminated}", nullptr},
  };
  for (const Case& c : cases) {
    auto text = UtilityDescription::toJsonText(c.body);
    // A null expectation means refusal, and there is then no text to compare or parse.
    if (!c.json) {
      EXPECT_FALSE(text.has_value()) << c.body;
      continue;
    }
    // ASSERT, because the next lines dereference the optional.
    ASSERT_TRUE(text.has_value()) << c.body;
    EXPECT_EQ(*text, c.json) << c.body;
    EXPECT_TRUE(platform::json::parse(*text).has_value()) << *text;
  }
}

TEST(UtilityDescriptionTest, RefusesWhatCannotBeAForm) {
  // 49 opening brackets, one more than kMaxDepth allows.
  EXPECT_FALSE(UtilityDescription::toJsonText(std::string(UtilityDescription::kMaxDepth + 1, '[')).has_value())
      << "nesting beyond the limit";
  // These texts are valid JSON, so the refusal must come from the shape check in items(): a top
  // level that is no list, "data" as a text, "childs" as an object, a number as an item, and a
  // number as an option.
  for (const char* text : {R"({"type":"text"})", R"([{"type":"list","data":"x"}])", R"([{"childs":{}}])",
                           R"([5])", R"([{"type":"list","data":[7]}])"}) {
    EXPECT_FALSE(UtilityDescription::items(*platform::json::parse(text)).isOk()) << text;
  }
  Json huge = Json::array();
  // The <= makes 5001 items, one past the limit; with < the list would still be allowed.
  for (size_t i = 0; i <= UtilityDescription::kMaxItems; ++i) huge.push_back(Json::object({{"type", "label"}}));
  EXPECT_FALSE(UtilityDescription::items(huge).isOk()) << "too many items";
}

TEST(UtilityFormStateTest, BuildsRowsCodesNoteAndDepartmentFromTheDescription) {
  auto items = describe(R"([
    {type:'common', childs:[{name:'no', type:'text', key:'billno', title:'户号'}]},
    {type:'list', title:'缴费单位', key:'unit', data:[{text:'A', value:'1'}]},
    {type:'hidden', key:'subbusid', value:'SUB'},
    {type:'label', layout:'note', value:'08:30 open'},
    {type:'text', key:'mobileno', title:'手机', multiKey:['queryTrans'], value:'Q1'},
    {include:'no'}, {include:'no'},
    {type:'hidden', key:'showInput2', equal:'1', childs:[{hint:'h'}]}])");
  UtilityFormState state;
  ASSERT_TRUE(state.update(items).isOk());
  ASSERT_NE(state.department, nullptr);
  EXPECT_EQ(state.department->str("text"), "A") << "a list takes its first option";
  // The three rows are mobileno and the two includes of 'no'.
  ASSERT_EQ(state.inputForm.size(), 3u) << "the department is not a row; hidden, label and common are not";
  // Compares the pointers, not the contents: both rows must be the same object, which is why the
  // value written through one below is read through the other.
  EXPECT_EQ(state.inputForm[1], state.inputForm[2]) << "two includes share one definition";
  state.inputForm[1]->set("value", "123");
  EXPECT_EQ(state.inputForm[2]->str("value"), "123");
  EXPECT_EQ(state.subbid, "SUB");
  // No item here has queryTrans as its key. The code comes from the mobileno row, whose multiKey
  // names it and whose value is Q1.
  EXPECT_EQ(state.queryTrans, "Q1");
  EXPECT_EQ(state.note, "08:30 open");
  EXPECT_TRUE(state.showInput2);
  // Expected together with showInput2, whose item here carries equal:'1'.
  EXPECT_TRUE(state.payEqualPrice);
  ASSERT_EQ(state.input2Form.size(), 1u);
}

TEST(UtilityFormStateTest, AChoiceBringsItsRowsAndKeepsWhatStays) {
  auto items = describe(R"([
    {type:'text', key:'billno', title:'户号'},
    {type:'list', title:'方式', text:'none of them', data:[
      {text:'a', value:'A', childs:[{type:'text', key:'x', title:'X'},
                                     {type:'list', title:'内层', data:[{text:'i', value:'I', childs:[{type:'text', key:'y'}]}]}]},
      {text:'b', value:'B', childs:[{type:'text', key:'z', title:'Z'}]}]},
    {type:'list', title:'空', text:'kept', value:'v', data:[]}])");
  UtilityFormState state;
  ASSERT_TRUE(state.update(items).isOk());
  // Captures the state by reference, so the later call sees the rows of the second update. An item
  // without a key or title adds just what it has, as in "方式;".
  auto keys = [&] {
    std::string k;
    for (const auto& item : state.inputForm) k += item->str("key") + item->str("title") + ";";
    return k;
  };
  // The outer list falls back to option a, which brings x and the inner list; the inner list takes
  // option i, which brings y. Rows of a choice stand directly after their list, before the next
  // item of the description.
  EXPECT_EQ(keys(), "billno户号;方式;xX;内层;y;空;") << "nested choices bring their rows in order";
  EXPECT_EQ(state.inputForm[1]->str("value"), "A") << "an unknown choice becomes the first option";
  EXPECT_EQ(state.inputForm.back()->str("text"), "kept") << "a list without options keeps its own";
  EXPECT_EQ(state.inputForm.back()->str("value"), "v");

  // Plays the screen's part: a typed value and a new choice are written into the items, then
  // update runs on the same description.
  state.inputForm[0]->set("value", "typed");
  state.inputForm[1]->set("text", "b");
  state.inputForm[1]->set("value", "B");
  ASSERT_TRUE(state.update(items).isOk());
  // Choosing b drops x, the inner list and y, and brings z. The first row keeps "typed" because
  // the rebuild reuses the item instead of copying it.
  EXPECT_EQ(keys(), "billno户号;方式;zZ;空;");
  EXPECT_EQ(state.inputForm[0]->str("value"), "typed");
}

TEST(UtilityFormStateTest, IncludesInACircleAreRefusedNotFollowed) {
  auto items = describe(R"([
    {type:'common', childs:[{name:'a', type:'list', title:'A', data:[{text:'x', childs:[{include:'a'}]}]}]},
    {type:'hidden', key:'subbusid', value:'S'},
    {include:'a'}])");
  UtilityFormState state;
  // The option x of 'a' includes 'a' again, so following it would never end. The hidden subbusid
  // stands before the include, which makes the check for an empty subbid below meaningful.
  EXPECT_FALSE(state.update(items).isOk());
  EXPECT_TRUE(state.inputForm.empty());
  EXPECT_TRUE(state.subbid.empty()) << "no half-built form";

  // One definition under many choices is not a circle: it may appear often, up to the limit.
  auto wide = describe(R"([
    {type:'common', childs:[{name:'d', type:'text', key:'k'}]},
    {type:'list', data:[{text:'x', childs:[{include:'d'},{include:'d'},{include:'d'}]}]}])");
  // Runs on the state that just failed, so a refused update must not spoil the next one.
  ASSERT_TRUE(state.update(wide).isOk());
  // The list itself and three times the shared definition 'd'.
  EXPECT_EQ(state.inputForm.size(), 4u);
}

// A form of one row with the given rule, as the checks see it.
std::variant<Json, std::string> checkOne(const std::string& item, const std::string& value,
                                         const std::string& before = "") {
  // The hidden subbusid comes first because finalForm refuses a form without that code before it
  // would reach the rule under test. A non-empty "before" must end with a comma, since it is
  // pasted in front of the item.
  auto items = describe("[{type:'hidden', key:'subbusid', value:'S'}," + before + item + "]");
  UtilityFormState state;
  EXPECT_TRUE(state.update(items).isOk());
  // The value goes into the last row, so the item under test must yield a row and bring no further
  // rows after it.
  state.inputForm.back()->set("value", value);
  // Holds a pointer to the local state, which must live until finalForm has returned its result by
  // value.
  UtilityFormInput input{&state, true, "北京", "水费"};
  return finalForm(input);
}

// Maps a finished form to a fixed mark, so that passing and failing cases share one expected
// column.
std::string promptOf(const std::variant<Json, std::string>& r) {
  if (auto* p = std::get_if<std::string>(&r)) return *p;
  return "<passes>";
}

TEST(UtilityChecksTest, RowsAreCheckedExactlyInTheirOrder) {
  // The brace is left open on purpose: a case appends its further rules and closes it.
  const std::string amount = "{type:'text', key:'amount', title:'金额'";
  struct Case {
    std::string item;
    std::string value;
    std::string prompt;
  } cases[] = {
      {amount + "}", "", "缴费金额不能为空"},
      {amount + "}", "0.005", Strings::localized("AmountTooSmall")},
      {amount + "}", "0.01", "<passes>"},
      {amount + "}", "100000.00", "<passes>"},
      // Read exactly: no single-precision rounding lets a larger amount through.
      {amount + "}", "100000.00009", fill("MatchTip", {"金额"})},
      {amount + "}", "100000.1", fill("TooBig", {"金额", "100000.0"})},
      {amount + "}", "12.345", fill("MatchTip", {"金额"})},
      {amount + "}", "abc", fill("MatchTip", {"金额"})},
      {amount + ", multiple:'0.1'}", "0.3", "<passes>"},
      {amount + ", multiple:'0.1'}", "0.35", fill("MultipleTip", {"金额", "0.1"})},
      {amount + ", multiple:'0'}", "5", fill("MultipleTip", {"金额", "0"})},
      {amount + ", minValue:'10', maxValue:'20'}", "9.99", fill("TooSmall", {"金额", "10"})},
      {amount + ", minValue:'10', maxValue:'20'}", "20.00", "<passes>"},
      // An empty lower bound reads as 0; an empty upper one as none given (an amount's default).
      {amount + ", minValue:''}", "50", "<passes>"},
      {amount + ", minValue:' ', maxValue:''}", "50", "<passes>"},
      {amount + ", maxValue:''}", "100000.01", fill("TooBig", {"金额", "100000.0"})},
      {amount + ", minValue:null, maxValue:null}", "0.01", "<passes>"},
      {amount + ", minValue:' 10 '}", "9.99", fill("TooSmall", {"金额", "10"})},
      {"{type:'text', key:'n', title:'号', minValue:'', maxValue:''}", "123456", "<passes>"},
      {"{type:'text', key:'n', title:'号', minValue:''}", "-1", fill("TooSmall", {"号", "0"})},
      {"{type:'text', key:'n', title:'号', allowEmpty:false}", "", fill("EmptyTip", {"号"})},
      {"{type:'text', key:'n', title:'号', allowEmpty:true, minValue:'5'}", "", "<passes>"},
      {"{type:'text', key:'n', title:'号', regular:'[0-9]{3}'}", "1234", fill("MatchTip", {"号"})},
      {"{type:'text', key:'n', title:'号', regular:'[0-9]{3}', regularText:'三位数字'}", "12a", "三位数字"},
      {"{type:'text', key:'n', title:'号', regular:'[0-9]{3}'}", "123", "<passes>"},
      {"{type:'text', key:'n', title:'号', maxLength:'2'}", "水电费", fill("TooLongTip", {"号"})},
      {"{type:'text', key:'n', title:'号', minLength:'3'}", "水电", fill("TooShortTip", {"号"})},
      {"{type:'text', key:'n', title:'号', validateSame:1}", "111", Strings::localized("ValidateSameTip")},
  };
  // The cases also fix the order of checks: 0.005 is too small before its three decimals matter,
  // and 100000.00009 fails on its format before the upper bound. A regular rule must match the
  // whole text, so 1234 fails [0-9]{3}. Lengths count characters, not UTF-8 bytes: 水电 is two
  // characters in six bytes and is too short for minLength 3. An allowed empty value skips
  // minValue.
  for (const Case& c : cases) EXPECT_EQ(promptOf(checkOne(c.item, c.value)), c.prompt) << c.item << " " << c.value;

  // The confirmation compares with the bill number collected so far ("-" removed).
  auto same = checkOne("{type:'text', key:'n2', title:'确认', validateSame:1}", "123",
                       "{type:'text', key:'billno', title:'号', value:'1-2-3'},");
  // The billno row precedes the confirmation, so its 1-2-3 is already collected as 123. The
  // validateSame case in the table has no such row, and there 111 is refused.
  EXPECT_EQ(promptOf(same), "<passes>");
}

TEST(UtilityChecksTest, TheFormCarriesRowsCodesAreaAndTitle) {
  auto items = describe(R"([
    {type:'hidden', key:'subbusid', value:'S'}, {type:'hidden', key:'queryTrans', value:'Q'},
    {type:'text', key:'billno', title:'户号', value:'123-4567-8901'},
    {type:'list', key:'kind', title:'缴费类型', data:[{text:'按户号', value:'H'}]},
    {type:'text', key:'memo', title:'备注'}])");
  UtilityFormState state;
  ASSERT_TRUE(state.update(items).isOk());
  // std::get throws if finalForm returned a prompt, which fails the test.
  auto form = std::get<Json>(finalForm({&state, true, "北京", "水费"}));
  // The list row sends two members, its value under its key (kind: H) and the chosen text under
  // its title. The dashes of billno are gone.
  EXPECT_EQ(form, Json::parse(R"({"subbusid":"S","billno":"12345678901","kind":"H","缴费类型":"按户号",
                                  "queryTrans":"Q","缴费地区":"北京","K_TRANSACTION_INFO":"水费"})"))
      << "a row without a value sends nothing";

  // The same state passed just above; just the area differs, so the prompt is due to it alone.
  EXPECT_EQ(promptOf(finalForm({&state, false, "", "水费"})), Strings::localized("SelectCityFirst"));
  // A description without a subbusid item leaves the code empty, and that is refused although an
  // area is chosen.
  UtilityFormState noCode;
  ASSERT_TRUE(noCode.update(describe("[{type:'text', key:'billno'}]")).isOk());
  EXPECT_EQ(promptOf(finalForm({&noCode, true, "北京", "水费"})), Strings::localized("InputPayInfoFirst"));
}

TEST(UtilityAmountStepTest, ChecksTheAmountAgainstTheBillInFen) {
  // Builds the item directly. "compare" is a list of rules, each a list whose second entry is the
  // operator.
  auto rule = [](const std::string& op) {
    auto item = std::make_shared<UtilityFormItem>();
    item->fields["compare"] = Json::array({Json::array({"price", op})});
    return item;
  };
  struct Case {
    std::string amount;
    std::shared_ptr<UtilityFormItem> item;
    std::string prompt;   // "" passes
  } cases[] = {
      {"123.45", rule(">="), ""},
      {"123.44", rule(">="), "输入金额应该大于等于欠费金额"},
      {"123.45", rule("=>"), ""},
      {"123.45", rule(">"), "输入金额应该大于欠费金额"},
      {"123.46", rule(">"), ""},
      {"123.45", rule("=="), ""},
      {"123.45", rule("<="), ""},
      {"123.46", rule("<"), "输入金额应该<欠费金额"},
      // The other spellings a comparison rule may use.
      {"123.45", rule("=<"), ""},
      {"123.46", rule("=<"), "输入金额应该=<欠费金额"},
      {"123.46", rule("!="), ""},
      {"123.45", rule("<>"), "输入金额应该<>欠费金额"},
      // An operator the client does not know refuses the amount instead of being evaluated.
      {"123.45", rule(">= 0 OR TRUEPREDICATE"), "输入金额应该>= 0 OR TRUEPREDICATE欠费金额"},
      {"", nullptr, "缴费金额不能为空"},
      {"0", nullptr, Strings::localized("AmountCanNotBeEmpty")},
      {"0.00", nullptr, Strings::localized("AmountCanNotBeEmpty")},
      {"100000.01", nullptr, "输入金额不能大于100000.0元"},
      {"0.3", nullptr, ""},
  };
  for (const Case& c : cases) {
    // The price is in fen and the amount in yuan, so 12345 stands against 123.45. For 123.44 the
    // comparison is 12344 >= 12345, which fails.
    Json form = {{"price", "12345"}, {"amount", c.amount}};
    // The item may be null, as in the last cases; the general amount checks still apply. A pass is
    // an empty optional, shown here as "".
    EXPECT_EQ(checkAmountStep(form, c.item.get()).value_or(""), c.prompt) << c.amount;
  }
  auto bounded = std::make_shared<UtilityFormItem>();
  // Without a compare rule the form needs no price, so the calls below leave it out.
  bounded->fields = {{"minValue", "10"}, {"multiple", "0.1"}, {"regular", "[0-9.]+"}};
  // 9.9 fits the pattern and is a multiple of 0.1, so the lower bound must be what refuses it.
  EXPECT_EQ(checkAmountStep({{"amount", "9.9"}}, bounded.get()).value_or(""), "输入金额不能小于10元");
  EXPECT_EQ(checkAmountStep({{"amount", "10.3"}}, bounded.get()).value_or(""), "");
  // 10.35 is 103.5 times 0.1, while 10.3 above is exactly 103 times.
  EXPECT_EQ(checkAmountStep({{"amount", "10.35"}}, bounded.get()).value_or(""), fill("MultipleTip", {"金额", "0.1"}));
}

// The step's bounds as its item gives them: an empty lower bound is 0, so it refuses no amount; an
// empty upper bound is taken as none given (read as 0 it would refuse every amount, in a prompt
// naming no bound); a bound that is no text or number is none given.
TEST(UtilityAmountStepTest, EmptyOrAbsentBoundsRefuseNoAmountTheOtherRulesAllow) {
  struct Case {
    Json bounds;
    std::string amount;
    std::string prompt;   // "" passes
  } cases[] = {
      {{{"minValue", ""}}, "50", ""},
      {{{"minValue", ""}}, "0.01", ""},
      {{{"minValue", "  "}, {"maxValue", ""}}, "50", ""},
      {{{"maxValue", ""}}, "100000.00", ""},
      {{{"maxValue", ""}}, "100000.01", "输入金额不能大于100000.0元"},
      {{{"minValue", nullptr}, {"maxValue", Json::array()}}, "50", ""},
      {{{"minValue", Json::object()}}, "100000.01", "输入金额不能大于100000.0元"},
      // Bounds given are kept exactly, as texts or numbers, blanks around them aside.
      {{{"minValue", " 10 "}}, "9.99", "输入金额不能小于10元"},
      {{{"minValue", 10}, {"maxValue", 20.5}}, "20.51", "输入金额不能大于20.5元"},
      {{{"minValue", 10}, {"maxValue", 20.5}}, "20.50", ""},
      {{{"minValue", "abc"}}, "50", "输入金额不能小于abc元"},
  };
  // The price is 0 and no item has a compare rule, so the outcome rests on the bounds. A numeric
  // bound shows in the prompt in its shortest form, 20.5, and a text that is no number, such as
  // abc, refuses the amount instead of being ignored.
  for (const Case& c : cases) {
    UtilityFormItem item;
    item.fields = c.bounds;
    EXPECT_EQ(checkAmountStep({{"price", "0"}, {"amount", c.amount}}, &item).value_or(""), c.prompt)
        << c.bounds.dump() << " " << c.amount;
  }
}

TEST(UtilityAmountStepTest, PayAmountReadsFenAfterAnInquiryAndYuanWithout) {
  struct Case {
    Json form;
    bool replyNamedAmount;
    int64_t fen;
    std::string commit;
  } cases[] = {
      {{{"amount", "50.5"}}, false, 5050, "50.5"},
      {{{"queryTrans", "Q"}, {"price", "12345"}}, false, 12345, "123.450000"},
      {{{"queryTrans", "Q"}, {"price", 12345}, {"amount", "10000"}}, true, 10000, "100.000000"},
      // A typed amount the reply did not replace is yuan, not fen.
      {{{"queryTrans", "Q"}, {"price", "12345"}, {"amount", "200"}}, false, 20000, "200.000000"},
  };
  for (const Case& c : cases) {
    // With replyNamedAmount set, amount 10000 is fen and wins over price 12345, giving 100.000000.
    // Without it, amount 200 is yuan and becomes 20000 fen. Reading one unit as the other would
    // charge a hundred times too much or too little.
    auto a = payAmount(c.form, c.replyNamedAmount);
    // Leaves the test on a prompt, so the std::get calls below cannot throw.
    ASSERT_TRUE(std::holds_alternative<UtilityPayAmount>(a)) << c.form.dump();
    EXPECT_EQ(std::get<UtilityPayAmount>(a).fen, c.fen) << c.form.dump();
    EXPECT_EQ(std::get<UtilityPayAmount>(a).commitText, c.commit) << c.form.dump();
  }
  // A price of zero after an inquiry means nothing is owed, so a prompt comes back instead of an
  // amount of 0 fen.
  EXPECT_EQ(std::get<std::string>(payAmount({{"queryTrans", "Q"}, {"price", "0"}}, false)),
            Strings::localized("NotArrearsTip"));
  // An empty form has no queryTrans, so it takes the path without an inquiry and lacks the typed
  // amount.
  EXPECT_EQ(std::get<std::string>(payAmount(Json::object(), false)), "缴费金额不能为空");
  EXPECT_EQ(std::get<std::string>(payAmount({{"queryTrans", "Q"}, {"price", "12.5"}}, false)),
            Strings::localized("Error_Data"))
      << "a price that is not whole fen is never charged";
}

}  // namespace
}  // namespace nvx
