// The bank app's XML: the launch message, the body fields, and the opening URL's reading.
#include <gtest/gtest.h>

#include "transfer/CMBBodyBody.h"
#include "transfer/CMBRoot.h"

namespace nvx {
namespace {

constexpr const char* kLaunch =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><CMB><ClientInfomation><ClientVersion>6.0</ClientVersion>"
    "<SupportVersion>1.0</SupportVersion></ClientInfomation><Response><Head><ResultType>Y</ResultType>"
    "<CryptType>AES256</CryptType></Head><Body>abc.def</Body></Response></CMB>";

TEST(CMBMessages, TheLaunchMessageReadsItsPathsExactlyAndMissingPartsStayEmpty) {
  const CMBRoot root = CMBRoot::parse(kLaunch);
  EXPECT_EQ(root.clientInfomation.clientVersion, "6.0");
  EXPECT_EQ(root.clientInfomation.supportVersion, "1.0");
  EXPECT_TRUE(root.response.head.resultType);
  EXPECT_EQ(root.response.head.cryptType, "AES256");
  EXPECT_EQ(root.response.body, "abc.def");

  // No head: no, nothing; the body is still read.
  const CMBRoot headless = CMBRoot::parse("<R><Response><Body> x </Body></Response></R>");
  EXPECT_FALSE(headless.response.head.resultType);
  EXPECT_EQ(headless.response.head.cryptType, std::nullopt);
  EXPECT_EQ(headless.response.body, " x ");
  // A name one letter off is another element.
  const CMBRoot misspelt = CMBRoot::parse("<R><ClientInformation><ClientVersion>6</ClientVersion></ClientInformation></R>");
  EXPECT_EQ(misspelt.clientInfomation.clientVersion, std::nullopt);

  for (const char* malformed : {"", "<R>", "not xml", "<R><Response><Body>x</Response></R>"}) {
    const CMBRoot none = CMBRoot::parse(malformed);
    EXPECT_EQ(none.response.body, std::nullopt) << malformed;
    EXPECT_EQ(none.clientInfomation.clientVersion, std::nullopt) << malformed;
  }
}

TEST(CMBMessages, ResultTypeFollowsTheYesNoReadingOfItsText) {
  const struct {
    const char* text;
    bool yes;
  } cases[] = {{"Y", true},   {"yes", true},  {"true", true}, {"T", true},    {"1", true},   {"  +0009", true},
               {"-7", true},  {"N", false},   {"0", false},   {"000", false}, {"", false},   {" no", false},
               {"x1", false}, {"+-1", false}};
  for (const auto& c : cases) EXPECT_EQ(CMBHead::boolValue(std::string(c.text)), c.yes) << c.text;
  EXPECT_FALSE(CMBHead::boolValue(std::nullopt));
}

TEST(CMBMessages, BodyFieldsAndAccounts) {
  const CMBBodyBody body = CMBBodyBody::parseParam(
      "<CorpNo>C1</CorpNo><UserID>U1</UserID><UserType>02</UserType><UserAccount>a|b|c</UserAccount>"
      "<UserName>王五</UserName><FuncNo>3</FuncNo>");
  EXPECT_EQ(body.corpNo, "C1");
  EXPECT_EQ(body.userID, "U1");
  EXPECT_EQ(body.userType, "02");
  EXPECT_EQ(body.userName, "王五");
  EXPECT_EQ(body.funcNo, "3");
  EXPECT_EQ(body.timeStamp, std::nullopt);
  EXPECT_EQ(body.userAccounts(), (std::vector<std::string>{"a", "b", "c"}));

  const struct {
    std::optional<std::string> account;
    std::optional<std::vector<std::string>> accounts;
  } cases[] = {{std::nullopt, std::nullopt}, {"", std::vector<std::string>{""}}, {"a", std::vector<std::string>{"a"}},
               {"a|", std::vector<std::string>{"a", ""}}};
  for (const auto& c : cases) {
    CMBBodyBody b;
    b.userAccount = c.account;
    EXPECT_EQ(b.userAccounts(), c.accounts) << c.account.value_or("(none)");
  }
}

TEST(CMBMessages, AParamCannotCloseTheBodyOrDeclareEntities) {
  // A "param" that closes the wrapping body to slip in a function of its own yields nothing.
  const CMBBodyBody escaped = CMBBodyBody::parseParam("<FuncNo>2</FuncNo></Body><Body><FuncNo>10</FuncNo>");
  EXPECT_EQ(escaped.funcNo, std::nullopt);
  EXPECT_EQ(CMBBodyBody::parseParam("</Body><FuncNo>10</FuncNo>").funcNo, std::nullopt);
  // Entities are neither declared nor substituted, nor are outside files read.
  const std::string entities =
      "<?xml version=\"1.0\"?><!DOCTYPE Body [<!ENTITY a \"10\"><!ENTITY b SYSTEM \"file:///etc/passwd\">]>"
      "<Body><FuncNo>&a;</FuncNo><UserName>&b;</UserName></Body>";
  const CMBBodyBody declared = CMBBodyBody::parse(entities);
  EXPECT_EQ(declared.funcNo, std::nullopt);
  EXPECT_EQ(declared.userName, std::nullopt);
  // Over the size cap nothing is read.
  EXPECT_EQ(CMBBodyBody::parseParam("<FuncNo>2</FuncNo>" + std::string(100 * 1024, ' ')).funcNo, std::nullopt);
}

TEST(CMBMessages, TheOpeningUrlLosesItsFixedPartsAndIsUnescaped) {
  EXPECT_EQ(CMBRoot::launchMessageOfUrl("cmbnuvexa://cmbmobilebank&sResponseXml=%3CR%3E%E7%8E%8B%3C%2FR%3E"),
            "<R>王</R>");
  // Every occurrence of the fixed texts goes, wherever it stands.
  EXPECT_EQ(CMBRoot::launchMessageOfUrl("cmbnuvexa://&sResponseXml=a&sResponseXml=b"), "ab");
  // Escapes that do not make UTF-8 give nothing.
  EXPECT_EQ(CMBRoot::launchMessageOfUrl("cmbnuvexa://cmbmobilebank&sResponseXml=%FF%FE"), std::nullopt);
  EXPECT_EQ(CMBRoot::launchMessageOfUrl("cmbnuvexa://cmbmobilebank&sResponseXml=" + std::string(400 * 1024, 'a')),
            std::nullopt);
}

}  // namespace
}  // namespace nvx
