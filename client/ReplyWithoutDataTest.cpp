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
  reader::ReaderOperations::registerReplyReaders();
  lottery::LotteryAccountOperations::registerReplyReaders();
}

// The readers that take a "0000" without data as a success, and why.
const std::map<std::string, const char*> kSuccessWithoutData = {
    {"appscheduller.readObjectOrNothing", "an empty object: the caller reads no field of it"},
    {"bills.insurance.readInsuredPerson", "no person: the form is left for the user to fill"},
    {"bills.insurance.readPolicyInquiry", "no serial: the form says it cannot be committed"},
    {"bills.insurance.readProducts", "no products: an empty list"},
    {"bills.lotteryTopUp.readCreatedBill", "no bill: the top-up tells it in its own words"},
    {"bills.lotteryTopUp.readRules", "no rules page: the page says so"},
    {"bills.readList", "no list: the list screens tell it with listPrompt"},
    {"bills.readRechargeAmounts", "no denominations: the screen tells it and keeps Next hidden"},
    {"collect.readGroups", "no groups: an empty list"},
    {"collect.readItems", "no items: the group screen tells it"},
    {"collect.readTemplates", "no templates: an empty list"},
    {"home.readProducts", "no products: an empty shelf"},
    {"home.readPsamOwner", "no owner: the reader is bound to nobody"},
    {"lottery.readBankList", "no banks: an empty list"},
    {"lottery.readNotice", "no notice page: the page says so"},
    {"mall.readCreatedOrder", "the order page judges what it got"},
    {"pay.readCommitted", "a commit answered \"0000\" is paid, with or without data"},
    {"pay.readMarketing", "a business without a marketing item"},
    {"pay.readParameterValue", "no value: the caller falls back on its own text"},
    {"records.readCityList", "no cities: an empty list"},
    {"records.readCityNames", "no cities: an empty list"},
    {"repay.card.readRelieving", "an unbinding is done without data"},
    {"repay.card.readRepayDate", "no date: the form keeps the user's"},
    {"transfer.readThreshold", "no threshold: the large transfers' own default"},
    {"wallet.readVerifyIdCard", "no answer: the identity is not verified"},
};

TEST(ReplyWithoutDataTest, EveryReaderThatNeedsDataTellsASuccessWithoutIt) {
  registerEveryBusiness();
  const std::string noData = platform::Strings::localized("ReturnDataIsNil");
  std::set<std::string> registered;
  for (const char* body : {R"({"retStatus":{"retCode":"0000"}})", R"({"retStatus":{"retCode":"0000"},"retData":null})"}) {
    for (const auto& entry : ReplyReaders::all()) {
      if (entry.name.starts_with("test.")) continue;
      registered.insert(entry.name);
      SCOPED_TRACE(entry.name + " reading " + body);
      const ReplyReaders::Outcome outcome = entry.read(ReplyReaders::judge(body));
      if (kSuccessWithoutData.contains(entry.name)) {
        EXPECT_EQ(replyKindName(outcome.kind), replyKindName(ReplyKind::Ok)) << outcome.text;
      } else {
        EXPECT_EQ(replyKindName(outcome.kind), replyKindName(ReplyKind::OutcomeUnknown));
        EXPECT_EQ(outcome.text, noData);
      }
    }
  }
  EXPECT_GT(registered.size(), 100u) << "every business registered";
  for (const auto& [name, why] : kSuccessWithoutData) EXPECT_TRUE(registered.contains(name)) << name << " is no reader";
}

}  // namespace
}  // namespace nvx
