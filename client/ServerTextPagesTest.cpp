// Every page that shows a text of the service, end to end against the main-API stand-in: the text
// as it came; a refusal told in the service's words; a dropped connection told in the client's
// words (or the page's own); and either way the spinner gone and nothing sent again by itself.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/reader/SwiperCardHelpViewController.h"
#include "app/ui/NVXBaseProtocolViewController.h"
#include "bills/InsuranceRullViewController.h"
#include "bills/ZhiFubaoRechargeViewController.h"
#include "collect/ReceiptFormViewController.h"
#include "platform/foundation/Strings.h"
#include "platform/testing/Settle.h"
#include "platform/ui/Hud.h"
#include "repay/BankBusiIntroViewController.h"
#include "repay/InstalmentViewController.h"
#include "repay/LoanLoadingViewController.h"
#include "repay/testing/RepayTestFixture.h"
#include "traffic/NVXRullDisplayViewController.h"
#include "traffic/TVIntroViewController.h"
#include "transfer/CheckRuleViewController.h"
#include "transfer/TransferPages.h"

namespace nvx {
namespace {

using platform::Json;
using platform::Strings;
using Scripted = standin::MainApiStandin::Scripted;

constexpr const char* kServerText = "服务端的这段文字";

struct TextPage {
  const char* name;
  const char* method;   // as the stand-in names the page's request
  std::function<std::shared_ptr<platform::ui::ViewController>()> open;
  // What a dropped connection is told in: the client's words unless the page has its own.
  std::string connectionWords = Strings::localized("NetworkConnectionFailed");
  // The answer that carries the text (nothing: the stand-in's own), and what of it the page shows.
  std::optional<Scripted> text = Scripted::success(Json::array({{{"aContent", std::string("<p>") + kServerText + "</p>"}}}));
  std::string shows = kServerText;
};

class ServerTextPagesTest : public testing::RepayTestFixture {
 protected:
  std::vector<TextPage> pages() const {
    const std::string ownWords = Strings::localized("NetWord_Failed");
    return {
        {"the traffic fines' description", "getBusiDesc", [] { return std::make_shared<TVIntroViewController>(); }},
        {"the fine order's rules", "getBusiDesc",
         [] { return NVXRullDisplayViewController::fineOrderRules(Strings::localized("TV_NUVEXA_RULE")); },
         ownWords},
        {"the transfer agreement", "getBusiDesc", [] { return TransferProtocolViewController::create(); }},
        {"a business's fee rules", "getBusiDesc",
         [] {
           auto page = FeeRuleViewController::create();
           page->setBusid("M50010");
           return page;
         }},
        {"the receipts' fee rules", "getBusiDesc", [] { return RuleViewController::create("17L", "收费规则"); }},
        {"a protocol page of a business", "getBusiDesc",
         [] {
           auto page = NVXBaseProtocolViewController::create();
           page->setBussinessId("B00099");
           return page;
         }},
        {"the reader's help", "getBusiDesc", [] { return reader::SwiperCardHelpViewController::create(); }},
        {"the Alipay top-up's description", "getBusiDesc",
         [] { return std::make_shared<ZhiFuBaoIntroViewController>(); }},
        {"an instalment bank's offer", "getBusiDesc",
         [] {
           return BankBusiIntroViewController::initWithBankInfo(BankForBillStage::initWithDictionary(
               Json::object({{"bankcode", "03080000"}, {"bankname", "招商银行"}, {"mustpay", "1"}})));
         },
         ownWords},
        {"the instalments' description", "getBusiDesc", [] { return InstalmentViewController::create(); },
         ownWords},
        {"the loan repayment's description", "getBusiDesc", [] { return LoanLoadingViewController::create(); }},
        {"an insurance product's rules", "getBusiDesc",
         [] {
           return InsuranceRullViewController::initWithInsuranceInfo(
               Json::object({{"isanceId", "INS001"}, {"isanceName", "境内旅行意外险"}}));
         },
         ownWords},
        {"the transfer fee rule", "getFee", [] { return CheckRuleViewController::create(); },
         Strings::localized("NetworkConnectionFailed"), std::nullopt, "收费标准为"},
    };
  }
};

TEST_F(ServerTextPagesTest, EveryPageOfAServerTextShowsItOrSaysWhyNot) {
  for (const auto& page : pages()) {
    const struct {
      const char* name;
      std::optional<Scripted> answer;
      std::optional<std::string> told;   // nothing: the text is shown
    } outcomes[] = {
        {"refused", Scripted::error("3009", "说明维护中"), "说明维护中"},
        {"dropped", Scripted::dropConnection(), page.connectionWords},
        {"answered", page.text, std::nullopt},
    };
    for (const auto& outcome : outcomes) {
      SCOPED_TRACE(std::string(page.name) + ", " + outcome.name);
      services->navigation->popToRoot(false);
      platform::ui::Hud::hideAll(*services->mainWindow, false);
      settle();
      if (outcome.answer) server->script(page.method, *outcome.answer, 1);
      const size_t before = calls(page.method);
      services->navigation->push(page.open(), false);
      ASSERT_TRUE(platform::testing::settleIo());
      const std::string screen = inspector().render();
      EXPECT_EQ(prompt(), outcome.told) << screen;
      EXPECT_EQ(screen.find(page.shows) != std::string::npos, !outcome.told) << screen;
      EXPECT_EQ(screen.find("mode=spinner"), std::string::npos) << screen;
      EXPECT_EQ(calls(page.method), before + 1);
    }
  }
}

}  // namespace
}  // namespace nvx
