// The bank chooser against the main-API stand-in: the list asked for the opener's business, the
// rows with their logos, the choice handed over, and the failures.
#include <gtest/gtest.h>

#include "app/ui/NVXContext.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Image.h"
#include "transfer/BankDescriptionCell.h"
#include "transfer/ChooseBankViewController.h"
#include "transfer/testing/TransferTestFixture.h"

namespace nvx {
namespace {

using platform::Json;
using Scripted = standin::MainApiStandin::Scripted;

// Keeps each bank it is handed, in order, so a test can check both the number of calls and the
// identity of the object.
class RecordingChooserDelegate : public ChooseBankViewControllerDelegate {
 public:
  void cbvcd(ChooseBankViewController*, const std::shared_ptr<BankInfos>& bank) override { chosen.push_back(bank); }
  std::vector<std::shared_ptr<BankInfos>> chosen;
};

class ChooseBankViewControllerTest : public testing::TransferTestFixture {
 protected:
  // Opens a chooser the way a screen would and returns once its request has been counted and
  // answered. The business code and title are set before the push because loading the view reads
  // both. The checks are EXPECT ones, since gtest's ASSERT macros cannot be used in a function
  // that returns a value.
  std::shared_ptr<ChooseBankViewController> openChooser(std::optional<std::string> busId,
                                                         std::optional<std::string> title = std::nullopt) {
    auto chooser = ChooseBankViewController::create();
    NVXContext::sharedContext().setVisibleViewController(chooser);  // as the client's screen tracking does
    chooser->setBusId(std::move(busId));
    if (title) chooser->setTitle(*title);
    push(chooser);
    // The call count runs on through the whole test, so it must pass the openings already seen:
    // the first waits for one call, the second for two. Waiting for just any call would let a
    // second opening pass on the first one's request.
    EXPECT_TRUE(awaitReply([&] { return calls("getBankListForPay") > asked_; }));
    ++asked_;
    // The server has counted the request; its reply may still be on its way.
    EXPECT_TRUE(platform::testing::settleIo());
    return chooser;
  }
  size_t asked_ = 0;
};

// Checks the request, not the rows: a missing, empty or blank code must leave "busId" out, and a
// real code must go out with "_1" added, as M20021 becomes M20021_1.
TEST_F(ChooseBankViewControllerTest, TheListIsAskedForTheOpenersBusinessOrWhole) {
  struct Case {
    const char* name;
    std::optional<std::string> busId;
    const char* query;
  } cases[] = {
      {"none", std::nullopt, ""},
      {"empty", std::string(""), ""},
      {"blanks", std::string("   "), ""},
      {"large transfer", std::string("M20021"), "&busId=M20021_1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto chooser = openChooser(c.busId);
    auto request = lastRequestTo("getBankListForPay");
    ASSERT_TRUE(request);
    // An ASSERT, because the two fields are indexed right below and a shorter list would be read
    // past its end.
    ASSERT_GE(request->queryFields.size(), 2u);
    EXPECT_EQ(request->queryFields[0].first, "uid");
    EXPECT_EQ(request->queryFields[1].first, "vercode");
    const std::string query = request->query;
    const std::string identityEnd = "vercode=" + request->queryFields[1].second;
    const size_t at = query.find(identityEnd);
    ASSERT_NE(at, std::string::npos);
    // After the identity only the business (the request hook's own fields follow it).
    std::string rest = query.substr(at + identityEnd.size());
    // Compares only as many characters as expected. For the three cases without a code that is
    // none, so this passes on its own, and the next line does the real check that no "busId" was
    // sent.
    EXPECT_EQ(rest.substr(0, std::string(c.query).size()), c.query);
    EXPECT_EQ(rest.find("busId") != std::string::npos, std::string(c.query).size() > 0);
    services->navigation->popToRoot(false);
  }
}

TEST_F(ChooseBankViewControllerTest, RowsShowTheBundledLogoFirstAndTheFlagsReadOnlyTextOne) {
  {
    // The inner block gives the lock back before the chooser is opened and its request needs the
    // server.
    auto lock = server->lock();
    // Filed under the code as it is sent, with "_1", while the chooser is opened with plain
    // M50010. Two of the four entries are not objects and must be dropped, which leaves the two
    // banks counted below.
    transferState().banksOfBusiness["M50010_1"] = Json::array(
        {Json::object({{"bankname", "中国工商银行"}, {"bankcode", "01020000"}, {"bankimg", "https://127.0.0.1:1/icbc.png"},
                       {"batchflag", "1"}, {"paymentflag", "0"}, {"commonflag", "1"}}),
         "not a bank", 42,
         Json::object({{"bankname", "远方银行"}, {"bankcode", "07770000"}, {"bankimg", "https://127.0.0.1:1/far.png"},
                       {"batchflag", 1}, {"paymentflag", "true"}, {"bankaliasp", "1"}})});
  }
  auto chooser = openChooser(std::string("M50010"));
  EXPECT_EQ(chooser->title(), ChooseBankViewController::kDefaultTitle);
  ASSERT_EQ(chooser->banks().size(), 2u);
  const BankInfos& icbc = *chooser->banks()[0];
  // A flag is true only for the text "1". "0", the number 1 and "true" all read as false, and so
  // does a field that is absent, such as the first bank's "bankaliasp".
  EXPECT_TRUE(icbc.batchflag());
  EXPECT_FALSE(icbc.paymentflag());
  EXPECT_TRUE(icbc.commonflag());
  EXPECT_FALSE(icbc.bankaliasp());
  const BankInfos& far = *chooser->banks()[1];
  EXPECT_FALSE(far.batchflag());  // a number is not the text "1"
  EXPECT_FALSE(far.paymentflag());
  EXPECT_TRUE(far.bankaliasp());
  EXPECT_EQ(icbc.description(),
            "bankName:中国工商银行  bankCode:01020000  batchflag:1  paymentflag:0  commonflag:1  bankaliasp:0 "
            "bankImage:https://127.0.0.1:1/icbc.png");

  auto& table = *chooser->bankTable();
  ASSERT_EQ(table.numberOfRows(0), 2);
  // The cells come through the table, so this also covers the data source connection made in
  // viewDidLoad.
  auto first = std::dynamic_pointer_cast<BankDescriptionCell>(table.cellForRow({0, 0}));
  auto second = std::dynamic_pointer_cast<BankDescriptionCell>(table.cellForRow({0, 1}));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->bankNameLabel()->text(), "中国工商银行");
  // The bundled logo, with no download of "bankimg".
  EXPECT_EQ(first->bankImageView()->urlString(), "");
  // No bundled logo is found for this name, so the cell falls back to the server's image address.
  EXPECT_EQ(second->bankImageView()->urlString(), "https://127.0.0.1:1/far.png");
}

TEST_F(ChooseBankViewControllerTest, ATapHandsTheListsOwnBankOverAndClosesWithOrWithoutADelegate) {
  auto chooser = openChooser(std::nullopt, std::string("转出银行"));
  EXPECT_EQ(chooser->title(), "转出银行");
  ASSERT_EQ(chooser->banks().size(), 3u);
  // The chooser holds its delegate weakly, so this local variable is what keeps it alive until the
  // tap.
  auto delegate = std::make_shared<RecordingChooserDelegate>();
  chooser->setDelegate(delegate);
  ASSERT_TRUE(inspector().tapCell(*chooser->bankTable(), {0, 1}).isOk());
  // The tap also starts the closing of the chooser; top() is looked at only after that has
  // settled.
  settle();
  ASSERT_EQ(delegate->chosen.size(), 1u);
  // Compares pointers, so a copy with the same contents would fail.
  EXPECT_EQ(delegate->chosen[0], chooser->banks()[1]);  // the very object of the list
  EXPECT_NE(top(), chooser);

  // The second chooser gets no delegate, and the tap must still close it.
  auto alone = openChooser(std::nullopt);
  ASSERT_TRUE(inspector().tapCell(*alone->bankTable(), {0, 2}).isOk());
  settle();
  EXPECT_NE(top(), alone);
}

// Each case replaces the server's answer to the bank list. The list must stay empty in all of them
// and the prompt must match: the server's words for a refusal, the client's own text for data of
// the wrong shape.
TEST_F(ChooseBankViewControllerTest, FailuresPromptAndAnExpiredLoginIsTheRoadsToTell) {
  struct Case {
    const char* name;
    Scripted scripted;
    std::optional<std::string> prompt;
  } cases[] = {
      {"refused", Scripted::error("3009", "银行列表维护中"), std::string("银行列表维护中")},
      {"not a list", Scripted::success(Json::object({{"bankname", "x"}})), platform::Strings::localized("Error_Data")},
      // The chooser says nothing of its own: its road brings the login screen with the server's words.
      {"expired", Scripted::tokenExpired(), std::string(Scripted::kTokenExpiredText)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the chooser opens, since opening it sends the request at once.
    server->script("getBankListForPay", c.scripted, 1);
    auto chooser = openChooser(std::nullopt);
    EXPECT_TRUE(chooser->banks().empty());
    EXPECT_EQ(prompt(), c.prompt);
    settle();
    // Back to the root, so that the next case does not open on top of this case's chooser.
    services->navigation->popToRoot(false);
  }
}

// Guards against a cut or paged list: 5000 banks go in, and both banks_ and the table must report
// 5000. The entries carry a name only, so the other fields may be absent without a bank being
// dropped.
TEST_F(ChooseBankViewControllerTest, AThousandsLongListIsShownWhole) {
  Json many = Json::array();
  for (int i = 0; i < 5000; ++i) many.push_back(Json::object({{"bankname", "银行" + std::to_string(i)}}));
  server->script("getBankListForPay", Scripted::success(many), 1);
  auto chooser = openChooser(std::nullopt);
  // The fixture has already waited once, but a reply of this size may take longer to arrive and be
  // read, so the test waits for the rows themselves.
  EXPECT_TRUE(awaitReply([&] { return !chooser->banks().empty(); }));
  EXPECT_EQ(chooser->banks().size(), 5000u);
  EXPECT_EQ(chooser->bankTable()->numberOfRows(0), 5000);
}

}  // namespace
}  // namespace nvx
