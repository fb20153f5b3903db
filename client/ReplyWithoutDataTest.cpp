// Every registered reply reader given a "0000" the server sent without "retData" (or with a null
// one): a reader that needs data tells it in the request layer's words for a success without data
// ("ReturnDataIsNil"), never as data that could not be read; the few whose operations count such a
// reply as done, or as no entries, take it as a success. A reader added to a business is in the
// table at once, as one that needs data until it is named below.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "account/AccountOperations.h"
#include "app/ui/BusiDescOperations.h"
#include "bills/BillsOperations.h"
#include "bills/InsuranceOperations.h"
#include "bills/LotteryTopUpOperations.h"
#include "bills/SwipeVariantOperations.h"
#include "bills/UtilityOperations.h"
#include "collect/CollectOperations.h"
#include "home/ClientVersionOperations.h"
#include "home/HomeOperations.h"
#include "home/HomeServiceOperations.h"
#include "home/HomeShopOperations.h"
#include "home/HomeThemeOperations.h"
#include "lottery/core/LotteryAccountOperations.h"
#include "mall/MallOperations.h"
#include "movie/MovieOperations.h"
#include "net/ReplyReaders.h"
#include "pay/AppSchedullerOperations.h"
#include "pay/PayOperations.h"
#include "pay/ReceiptOperations.h"
#include "platform/foundation/Strings.h"
#include "reader/ReaderOperations.h"
#include "records/OutletOperations.h"
#include "records/RecordsOperations.h"
#include "repay/InstalmentOperations.h"
#include "repay/LoanOperations.h"
#include "repay/RepayOperations.h"
#include "traffic/TrafficOperations.h"
#include "transfer/TransferOperations.h"
#include "wallet/WalletOperations.h"
#include "wallet/core/WalletAccountOperations.h"

namespace nvx {
namespace {

// The businesses that register readers, as the reply fuzzer registers them.
void registerEveryBusiness() {
  // The test can only try readers that have been registered, so a business missing from this list
  // would have its readers passed over rather than reported. A new business with reply readers
  // needs its line here; the floor on the number of names at the end of the test notices only a
  // large loss.
  RecordsOperations::registerReplyReaders();
  OutletOperations::registerReplyReaders();
  TransferOperations::registerReplyReaders();
  RepayOperations::registerReplyReaders();
  LoanOperations::registerReplyReaders();
  InstalmentOperations::registerReplyReaders();
  AccountOperations::registerReplyReaders();
  BillsOperations::registerReplyReaders();
  InsuranceOperations::registerReplyReaders();
  LotteryTopUpOperations::registerReplyReaders();
  SwipeVariantOperations::registerReplyReaders();
  UtilityOperations::registerReplyReaders();
  ClientVersionOperations::registerReplyReaders();
  HomeOperations::registerReplyReaders();
  HomeServiceOperations::registerReplyReaders();
  HomeShopOperations::registerReplyReaders();
  HomeThemeOperations::registerReplyReaders();
  MallOperations::registerReplyReaders();
  PayOperations::registerReplyReaders();
  ReceiptOperations::registerReplyReaders();
  WalletOperations::registerReplyReaders();
  WalletAccountOperations::registerReplyReaders();
  CollectOperations::registerReplyReaders();
  MovieOperations::registerReplyReaders();
  TrafficOperations::registerReplyReaders();
  AppSchedullerOperations::registerReplyReaders();
  BusiDescOperations::registerReplyReaders();
  // Here reader is a namespace of the client, like lottery on the next line, and has nothing to do
  // with the reply readers being registered.
  reader::ReaderOperations::registerReplyReaders();
  lottery::LotteryAccountOperations::registerReplyReaders();
}

// The readers that take a "0000" without data as a success, and why.
const std::map<std::string, const char*> kSuccessWithoutData = {
    {"appscheduller.readDoneWithAnyData",
     "a \"0000\" without data counts as success: the binding opens the business screen, the unbinding its success screen"},
    {"busidesc.readBusiDesc", "a description without a list is none, as an empty list is: an empty page, nothing told"},
    {"bills.lotteryTopUp.readCreatedBill", "a result that is no bill: the top-up prompts \"未知错误\""},
    {"bills.lotteryTopUp.readRules", "an empty or missing list leaves the rules box empty"},
    {"bills.readList", "no list: the list screens prompt \"ReturnDataIsNil\" (listPrompt) and keep what they show"},
    {"bills.readRechargeAmounts",
     "no list: \"ReturnDataIsNil\" is prompted and the layout runs with the empty list, Next shown"},
    {"collect.readGroups", "no \"groupInfo\" array: a list prompts \"Error_Data\", one group \"异常数据\""},
    {"collect.readItems", "a reply that is not a list changes nothing and shows nothing"},
    {"collect.readTemplates", "no \"templateInfo\" array: \"Error_Data\" is prompted and the list kept"},
    {"home.readProducts", "no non-empty list: the indicator stops, no page and no buttons"},
    {"home.readPsamOwner", "a reply that is not an object: the reader is not opened, the identity screen follows"},
    {"lottery.readBankList", "a missing or empty list changes nothing"},
    {"lottery.readNotice", "a successful answer without elements leaves the notice box empty"},
    {"mall.readCreatedOrder",
     "the mall may have made the order: told as in doubt and looked up before another is made, never sent again blindly"},
    {"pay.readCommitted", "a commit answered \"0000\" is paid, with or without data"},
    {"pay.readMarketing", "a business without a marketing item completes without error and without an item"},
    {"pay.readParameterValue", "no first entry with a \"dictValue\": the client's own text stands"},
    {"records.readCityList", "a reply whose data is not a list gives an empty list without a prompt"},
    {"records.readCityNames", "without a list the search finds nothing"},
    {"repay.card.readRelieving",
     "the pair is unbound all the same: counted done and the list asked again, never a pair left listed that is gone"},
    {"transfer.readThreshold", "no parameter: the form is submitted at once, without the large-transfer check"},
    {"wallet.readVerifyIdCard",
     "the wallet's empty success, no result: with no random and token to go on with, a data error is told"},
};

// Runs each registered reader over both forms of the empty success and sorts the expectation by
// one question: is its name in kSuccessWithoutData? A new reader that fails here either has to
// report the missing data or needs an entry in that table, with the reason its operation can do
// without.
TEST(ReplyWithoutDataTest, EveryReaderThatNeedsDataTellsASuccessWithoutIt) {
  registerEveryBusiness();
  // Looked up through the same key the failure is expected to use, so the comparison follows the
  // localized wording instead of fixing a text here.
  const std::string noData = platform::Strings::localized("ReturnDataIsNil");
  std::set<std::string> registered;
  // The two bodies differ only in how the data is missing: no "retData" member at all, or one that
  // is null. Readers must treat them alike, so the expectations below do not depend on the body.
  for (const char* body : {R"({"retStatus":{"retCode":"0000"}})", R"({"retStatus":{"retCode":"0000"},"retData":null})"}) {
    for (const auto& entry : ReplyReaders::all()) {
      // Names under "test." are neither read nor counted, so they cannot help to reach the floor
      // on registered names below.
      if (entry.name.starts_with("test.")) continue;
      // A set, because each name comes by once per body; the size checked at the end is thus the
      // number of different readers, not of readings.
      registered.insert(entry.name);
      SCOPED_TRACE(entry.name + " reading " + body);
      // The body is judged anew for each reader, and the reader then works on that judged reply,
      // not on the raw text.
      const ReplyReaders::Outcome outcome = entry.read(ReplyReaders::judge(body));
      // The match is on the whole name. A misspelt entry in the table would therefore leave the
      // real reader held to the stricter branch.
      if (kSuccessWithoutData.contains(entry.name)) {
        // Kinds are compared by their names so that a failure prints words; the outcome's text is
        // added because it tells what the reader objected to.
        EXPECT_EQ(replyKindName(outcome.kind), replyKindName(ReplyKind::Ok)) << outcome.text;
      } else {
        // Both halves are needed. The kind says that the request may have taken effect although
        // its data is missing, and the text separates this case from other failures that might
        // carry the same kind.
        EXPECT_EQ(replyKindName(outcome.kind), replyKindName(ReplyKind::OutcomeUnknown));
        EXPECT_EQ(outcome.text, noData);
      }
    }
  }
  // Without this floor an empty or nearly empty registry would let the loops above pass with
  // little or nothing checked. At least 101 different names must have been seen.
  EXPECT_GT(registered.size(), 100u) << "every business registered";
  // Keeps the table from going stale: when a reader is renamed or removed, its old entry fails
  // here by name instead of lingering as an exception that applies to nothing.
  for (const auto& [name, why] : kSuccessWithoutData) EXPECT_TRUE(registered.contains(name)) << name << " is no reader";
}

}  // namespace
}  // namespace nvx
