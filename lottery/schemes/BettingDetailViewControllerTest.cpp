// The bet detail against the lottery stand-in: a number-game scheme, a sports scheme, the
// failures, leaving while the scheme loads, and buying a scheme again through a recording
// multi-pay screen.
#include "lottery/schemes/BettingDetailViewController.h"

#include <gtest/gtest.h>

#include "core/shell/LotteryPayScreen.h"
#include "lottery/core/LoadingView.h"
#include "lottery/core/LotteryWidgets.h"
#include "lottery/core/StaticVariable.h"
#include "lottery/core/testing/LotteryScreenFixture.h"
#include "lottery/schemes/AllSchemeViewController.h"
#include "lottery/schemes/FormerAwardCell.h"
#include "lottery/schemes/SchemeCell.h"
#include "lottery/schemes/SchemeScreens.h"
#include "platform/device/UrlOpener.h"
#include "net/DataStatistics.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"

namespace nvx::lottery::schemes {
namespace {

using Fault = standin::ScriptedAnswer;
using platform::net::PostField;
using platform::ui::Rect;

// Takes the place of the host's pay screen under the same class name, so the detail opens it by
// its usual route. It records what it is given and leaves it to the test when, and how often, the
// payment is handed back.
class RecordingPayScreen : public testing::NamedLotteryTestScreen, public LotteryPayScreen {
 public:
  RecordingPayScreen() : NamedLotteryTestScreen(LotteryPayScreen::kClassName) {}
  void setLotteryPayment(const LotteryPayment& p, std::weak_ptr<LotteryPayDelegate> d) override {
    payment = p;
    delegate = std::move(d);
  }
  // The user pays: the screen leaves and hands back the signed wallet fields.
  void pay() {
    std::vector<PostField> fields{{"busid", payment.busid}, {"pinkey", "77AA55CC77AA55CC"}, {"mac", "0A1B2C3D"}};
    // The screen leaves before it hands back, so the detail is on top again when
    // confirmWithDictionary runs. The weak delegate makes a hand-back to a released detail do
    // nothing.
    if (auto navigation = navigationController()) navigation->pop(false);
    if (auto d = delegate.lock()) d->confirmWithDictionary(fields);
  }
  LotteryPayment payment;
  std::weak_ptr<LotteryPayDelegate> delegate;
};

// Each test scripts the server's schemes as needed, opens the detail through open() and reads the
// result from the labels, the frames and the recorded requests.
class BettingDetailTest : public testing::LotteryScreenFixture {
 protected:
  void SetUp() override {
    LotteryScreenFixture::SetUp();
    schemes::registerScreens();
    // Every pay screen the detail opens is kept, so the size of payScreens tells how many payments
    // were started, zero included.
    ScreenRegistry::shared().add(LotteryPayScreen::kClassName, [this] {
      auto made = std::make_shared<RecordingPayScreen>();
      payScreens.push_back(made);
      return made;
    });
    // Comes back as the first field of the 1318 request and as the uid in the repeat-buy address.
    StaticVariable::shared().setUid("70001");
  }
  // Changes one scripted scheme in place. It must run before the detail asks for it, and an
  // unknown id throws instead of adding a scheme.
  void scheme(const std::string& programId, const std::function<void(standin::LotteryStandin::Scheme&)>& change) {
    server->script([&](standin::LotteryStandin::Script& s) { change(s.schemes.at(programId)); });
  }
  // The detail as the bet records open it: by name, given the scheme, pushed; the scheme's reply read.
  std::shared_ptr<BettingDetailViewController> open(const std::string& programId, bool wait = true) {
    auto screen = ScreenRegistry::shared().create(BettingDetailScreen::kClassName);
    auto detail = std::dynamic_pointer_cast<BettingDetailViewController>(screen);
    EXPECT_TRUE(detail);
    if (!detail) return nullptr;
    detail->setProgramsOrderId(programId);
    // Counted before the push, so the check below also holds for a second detail opened within one
    // test.
    const size_t asked = server->messages(1318).size();
    host->navigation->push(detail, false);
    // The request is due after 0.1 seconds: at 0.05 nothing may have been sent, and the next step
    // reaches 0.15 and lets it go out. With wait false the caller deals with the reply, as the
    // tests with failing or held replies do.
    platform::RunLoop::main().advance(0.05);
    EXPECT_EQ(server->messages(1318).size(), asked) << "asked for a moment after the screen shows";
    platform::RunLoop::main().advance(0.1);
    if (wait) {
      EXPECT_TRUE(answered(1318, 1));
    }
    return detail;
  }
  // The texts of the views joined by blanks, as in "01 02 03". A view without a text appears as
  // "|", so an unexpected one among the balls breaks the comparison.
  static std::string balls(const std::vector<std::shared_ptr<platform::ui::View>>& views) {
    std::string out;
    for (const auto& view : views) {
      auto text = view->displayText();
      out += (out.empty() ? "" : " ") + text.value_or("|");
    }
    return out;
  }

  // Holds the screens beyond their time on the navigation stack, so a test can still use the
  // delegate of one that has left.
  std::vector<std::shared_ptr<RecordingPayScreen>> payScreens;
};

TEST_F(BettingDetailTest, ANumberGameSchemeShowsItsFieldsItsFirstBetAndTheDraw) {
  scheme("P1000", [](auto& s) {
    // Two bets joined by "a"; the "#" sets the seventh ball apart from the first six. The detail
    // must show the first bet only and count both.
    s.bets = "01,02,03,04,05,06#07a03,09,12,20,25,30#11";
    s.betCount = "2";
    s.amount = "4.00";
    s.multiple = "1";
    s.buyType = "1";
    s.orderState = "-1";
    s.createTime = "1704067200999";
  });
  auto detail = open("P1000");
  ASSERT_TRUE(detail);
  // The user, the scheme, and a third field that is sent empty.
  EXPECT_EQ(server->messages(1318)[0].fields, (std::vector<std::string>{"70001", "P1000", ""}));
  EXPECT_EQ(detail->title(), "双色球-2024100期");
  EXPECT_EQ(detail->userLabel()->text(), "lottery-user");
  EXPECT_EQ(detail->programAmountLabel()->text(), "4.00");
  EXPECT_EQ(detail->itemLabel()->text(), "2");
  EXPECT_EQ(detail->buyTypeLabel()->text(), "发起合买");
  EXPECT_EQ(detail->orderStatusLabel()->text(), "入库");
  EXPECT_EQ(detail->bonusStatusLabel()->text(), "中奖");
  EXPECT_EQ(detail->bonusAmountLabel()->text(), "1000.00");
  EXPECT_EQ(detail->programIdLabel()->text(), "P1000");
  // The time is checked by its length alone, 16 characters for "YYYY-MM-DD HH:MM"; the scripted
  // 999 milliseconds must not show up in it.
  EXPECT_EQ(detail->createTimeLabel()->text().size(), 16u);
  EXPECT_EQ(detail->programContentLabel()->text(), "2条");
  EXPECT_EQ(detail->issueLabel()->text(), "当前开奖号码(2024100期)");
  EXPECT_FALSE(detail->buyAgainBtn()->isHidden());
  EXPECT_FALSE(detail->loadingView());

  // The first bet, its row 78 + 10 high, without background, in a panel below "再买一遍".
  ASSERT_TRUE(detail->schemeCell());
  EXPECT_EQ(balls(detail->schemeCell()->ballsArray()), "01 02 03 04 05 06 07");
  EXPECT_EQ(detail->programContentView()->frame(), (Rect{10, 365, 300, 108}));
  EXPECT_EQ(detail->programStateView()->frame().y, 288);
  // The drawn numbers in a panel 70 high.
  ASSERT_TRUE(detail->formerAwardCell());
  EXPECT_EQ(balls(detail->formerAwardCell()->ballsArray()), "01 05 09 10 20 30 07");
  // 365 is the content panel's top with the button shown, 88 the first bet's height and 25 the
  // distance the layout adds, so the panel starts at 478.
  EXPECT_EQ(detail->issueInfoView()->frame(), (Rect{10, 365 + 88 + 25, 300, 70}));
  EXPECT_EQ(detail->mainScrollView()->contentSize().height, 365 + 88 + 70 + 40 + (isTallScreen() ? 88 : 0));

  tap("查看全部");
  settle();
  auto all = std::dynamic_pointer_cast<AllSchemeViewController>(top());
  ASSERT_TRUE(all);
  EXPECT_EQ(all->title(), "代购详情");
  auto rows = all->tableView()->visibleCells();
  ASSERT_EQ(rows.size(), 2u);
  // The second bet is visible only here, which shows that the whole list was handed over and not
  // just the bet on the detail.
  auto second = std::dynamic_pointer_cast<SchemeCell>(rows[1]);
  ASSERT_TRUE(second);
  EXPECT_EQ(balls(second->ballsArray()), "03 09 12 20 25 30 11");
  EXPECT_FALSE(second->bgView()->isHidden());
  all->back();
  settle();
  EXPECT_EQ(top(), detail);
  // Coming back from the list must not load the scheme again.
  EXPECT_EQ(server->messages(1318).size(), 1u) << "asked for once";
}

// Every caption and value of the cards is the factory's bet-detail label: 15 points, black,
// left-aligned, on a clear background, as on the other lottery screens that show bet details.
TEST_F(BettingDetailTest, TheCardsRowsAreTheFactorysBetDetailLabels) {
  auto detail = open("P1000");
  ASSERT_TRUE(detail);
  std::vector<std::pair<std::string, std::shared_ptr<platform::ui::Label>>> rows;
  // Fourteen captions found by their text, joined below by the fourteen value labels from the
  // getters. The issue line and the pass type are left out: they are made by the screen's own
  // label helper, in other sizes.
  for (const char* caption : {"发起人:", "中奖金额:", "中奖次数:", "方案金额:", "玩法:", "　　注数:", "倍数:",
                              "购买方式:", "方案编号:", "下注时间:", "方案状态:", "中奖情况:", "总奖金(税后):",
                              "方案内容:"}) {
    // A caption that is missing, or is not a label, ends up as null here and fails below under its
    // own name.
    rows.emplace_back(caption, std::dynamic_pointer_cast<platform::ui::Label>(inspector().byText(caption)));
  }
  const std::pair<const char*, std::shared_ptr<platform::ui::Label>> values[] = {
      {"initiator", detail->userLabel()},          {"winnings", detail->bonusTotalLabel()},
      {"wins", detail->bonusCountLabel()},         {"amount", detail->programAmountLabel()},
      {"play", detail->playTypeLabel()},           {"bets", detail->itemLabel()},
      {"multiple", detail->multipleLabel()},       {"purchase", detail->buyTypeLabel()},
      {"scheme", detail->programIdLabel()},        {"time", detail->createTimeLabel()},
      {"order state", detail->orderStatusLabel()}, {"prize state", detail->bonusStatusLabel()},
      {"prize", detail->bonusAmountLabel()},       {"content", detail->programContentLabel()}};
  for (const auto& [name, label] : values) rows.emplace_back(name, label);
  for (const auto& [name, label] : rows) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->font().size, 15);
    EXPECT_EQ(label->textColor(), platform::ui::Color::black());
    EXPECT_EQ(label->textAlignment(), platform::ui::TextAlignment::Left);
    EXPECT_EQ(label->backgroundColor(), platform::ui::Color::clear());
  }
}

TEST_F(BettingDetailTest, AnUndrawnSchemeWithoutBuyAgain) {
  // The high-frequency game: no buying again, one bet, not drawn yet.
  auto detail = open("P1003");
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->title(), "时时彩-2024103期");
  EXPECT_TRUE(detail->buyAgainBtn()->isHidden());
  EXPECT_EQ(detail->programContentLabel()->text(), "1条");
  EXPECT_EQ(detail->bonusStatusLabel()->text(), "未开奖");
  EXPECT_EQ(detail->programStateView()->frame(), (Rect{10, 253, 300, 65}));
  // Without "再买一遍" the content panel moves up from 365 to 325 and the state card from 288 to 253.
  EXPECT_EQ(detail->programContentView()->frame().y, 325);
  // 60 is the height for an undrawn issue; with a draw it would be 70 or more.
  EXPECT_EQ(detail->issueInfoView()->frame().height, 60);
  EXPECT_FALSE(detail->formerAwardCell());
  EXPECT_TRUE(inspector().containingText("当期未开奖"));
  EXPECT_EQ(balls(detail->schemeCell()->ballsArray()), "5");
}

TEST_F(BettingDetailTest, ASportsSchemeShowsItsPassTypeAndMatches) {
  scheme("P1012", [](auto& s) {
    // The state "1" counts as drawn, so the amount gets its "元" and the rows show score and
    // result.
    s.bonusState = "1";
    s.bonusAmount = "12.5";
  });
  auto detail = open("P1012");
  ASSERT_TRUE(detail);
  // The title comes from the game's own format, and this one has no "期" after the issue.
  EXPECT_EQ(detail->title(), "竞彩足球-2024112");
  EXPECT_TRUE(detail->buyAgainBtn()->isHidden());
  EXPECT_TRUE(detail->issueInfoView()->isHidden());
  EXPECT_TRUE(detail->programAllBtn()->isHidden());
  EXPECT_EQ(detail->bonusAmountLabel()->text(), "12.5元");
  // The server's "*" between the numbers is shown as "串", at every place and not only the first.
  EXPECT_EQ(detail->passTypeLabel()->text(), "2串1,3串1");
  ASSERT_TRUE(detail->tableView());
  // The cards have moved into the table, so that they scroll along with the rows.
  EXPECT_EQ(detail->tableView()->tableHeaderView(), detail->contentView());
  auto rows = detail->tableView()->visibleCells();
  ASSERT_EQ(rows.size(), 3u);
  auto first = std::dynamic_pointer_cast<AthleticsSchemeCell>(rows[0]);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->schemeLabel()->text(), "周三001 甲队(主) 2:1 乙队");
  EXPECT_EQ(first->resultLabel()->text(), "彩果:胜");
  EXPECT_EQ(first->betLabel()->text(), "胜(1.50),平(2.30)");
  EXPECT_FALSE(first->braveryLabel()->isHidden());
  auto second = std::dynamic_pointer_cast<AthleticsSchemeCell>(rows[1]);
  EXPECT_EQ(second->betLabel()->text(), "平");
  EXPECT_TRUE(second->braveryLabel()->isHidden());

  // Not drawn yet: no result, no prize.
  scheme("P1012", [](auto& s) { s.bonusState = "0"; });
  detail->back();
  settle();
  // The second request of this test, so the reply is awaited here with a count of two.
  auto again = open("P1012", false);
  ASSERT_TRUE(answered(1318, 2));
  EXPECT_EQ(again->bonusAmountLabel()->text(), "未开奖");
  // Checked in the stored match as well as in the row, because the cell derives both "vs" and "-"
  // from this one empty field.
  EXPECT_EQ(again->athleticsArray().at(0).result, "");
  auto row = std::dynamic_pointer_cast<AthleticsSchemeCell>(again->tableView()->visibleCells().at(0));
  EXPECT_EQ(row->schemeLabel()->text(), "周三001 甲队(主) vs 乙队");
  EXPECT_EQ(row->resultLabel()->text(), "彩果:-");
}

// The content and issue panels are backed by their pictures: the caption, the count, "查看全部",
// the pass type and the issue line lie above them, never under them.
TEST_F(BettingDetailTest, ThePanelsPicturesLieBehindTheirWords) {
  const struct {
    const char* programId;
    size_t words;  // in the content panel
  } schemes[] = {{"P1000", 3u}, {"P1003", 3u}, {"P1012", 3u}};  // "查看全部" or the pass type
  for (const auto& scheme : schemes) {
    SCOPED_TRACE(scheme.programId);
    auto detail = open(scheme.programId);
    ASSERT_TRUE(detail);
    for (const auto& panel : {detail->programContentView(), detail->issueInfoView()}) {
      // The sports scheme hides its issue panel and gives it no backing, so there is no order to
      // check.
      if (panel->isHidden()) {
        continue;
      }
      std::optional<size_t> lastPicture;
      std::vector<size_t> words;
      const auto& views = panel->subviews();
      for (size_t i = 0; i < views.size(); ++i) {
        auto picture = std::dynamic_pointer_cast<platform::ui::ImageView>(views[i]);
        // The panels' backing pictures are recognised by the start of their names. The highest
        // place among them is kept, since every word must lie above all of them.
        if (picture && picture->image() && picture->image()->name.starts_with("dfd-")) {
          lastPicture = i;
        } else if (!views[i]->isHidden() && (std::dynamic_pointer_cast<platform::ui::Label>(views[i]) ||
                                              std::dynamic_pointer_cast<platform::ui::Button>(views[i]))) {
          // Hidden labels and buttons are passed over: their place does not matter to what is
          // seen.
          words.push_back(i);
        }
      }
      ASSERT_TRUE(lastPicture) << panel->describe();
      ASSERT_FALSE(words.empty());
      if (panel == detail->programContentView()) {
        EXPECT_GE(words.size(), scheme.words);
      }
      for (size_t at : words) {
        // A later place among the subviews is drawn on top of an earlier one, so every word needs
        // a higher index than the last picture.
        EXPECT_GT(at, *lastPicture) << views[at]->describe();
      }
    }
    detail->back();
    settle();
  }
}

TEST_F(BettingDetailTest, FailuresShowTheirAlertAndNothingElse) {
  struct Case {
    Fault fault;
    // Only the refusal shows the server's own words. An empty, cut or wrongly measured answer and
    // an HTTP error all count as no answer and share the timeout text.
    const char* alert;
  } cases[] = {{Fault::empty(), "连接超时"},
               {Fault::error("3000", "请求被拒绝"), "请求被拒绝"},
               {Fault::cut(), "连接超时"},
               {Fault::lyingLength(), "连接超时"},
               {Fault::httpStatus(500), "连接超时"}};
  // Requests add up over the cases, so each round waits for one more than the round before.
  size_t asked = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.alert << " " << c.fault);
    server->setFault(1318, c.fault);
    auto detail = open("P1000", false);
    ASSERT_TRUE(answered(1318, ++asked));
    EXPECT_EQ(alertText(), c.alert);
    auto alert = platform::ui::AlertView::top();
    ASSERT_TRUE(alert);
    // The refusal alone carries a tag; the timeout alert is shown without one, which leaves it at
    // 0.
    EXPECT_EQ(alert->tag(),
              c.fault == Fault::error("3000", "请求被拒绝") ? BettingDetailViewController::kRefusedAlertTag : 0);
    // The screen stays as viewDidLoad built it: a failed reply fills no field, sets no title and
    // adds no bet.
    EXPECT_TRUE(detail->buyAgainBtn()->isHidden());
    EXPECT_EQ(detail->programAmountLabel()->text(), "");
    EXPECT_EQ(detail->title(), "");
    EXPECT_FALSE(detail->schemeCell());
    EXPECT_FALSE(inspector().containingText("加载中"));
    ASSERT_TRUE(inspector().answerAlert("确定").isOk());
    // Closing the alert does not leave the screen, not even after a refusal; that takes back().
    EXPECT_EQ(top(), detail);
    detail->back();
    settle();
  }
}

// Leaving while the scheme loads: the request is cancelled, the overlay goes, and the reply,
// released later, shows nothing.
TEST_F(BettingDetailTest, BackWhileLoadingShowsNoAlertAfterwards) {
  server->setFault(1318, Fault::heldReply());
  auto detail = open("P1000", false);
  // Waits until the request has reached the server, so that leaving cancels one that is really
  // running and not one that was never sent.
  ASSERT_TRUE(await([&] { return server->messages(1318).size() == 1; }));
  EXPECT_TRUE(inspector().containingText("加载中"));
  std::weak_ptr<BettingDetailViewController> gone = detail;
  detail->back();
  // The test gives up its own reference too. Whatever keeps the screen alive after this, such as a
  // handler or a request holding it strongly, makes the next expectation fail.
  detail.reset();
  settle();
  EXPECT_TRUE(gone.expired()) << "the screen is released with its stub";
  // The reply is let go only after the screen is released, the latest moment at which it could
  // still raise an alert or bring the overlay back.
  server->http().releaseHeld();
  settle();
  EXPECT_EQ(alertText(), "<none>");
  EXPECT_FALSE(inspector().containingText("加载中"));
  EXPECT_EQ(top(), host->home);
}

TEST_F(BettingDetailTest, BuyingAgainConfirmsPaysAndOpensTheRepeatBuyPage) {
  StaticVariable::shared().setUpCurrentLottery();
  // The issue on sale, 2024200, differs from the scheme's own 2024100, so the confirmation and the
  // payment show which of the two they use.
  StaticVariable::shared().saveDataWithLotteryId("001", std::string("2024200"), std::string("1704067200000"));
  auto detail = open("P1000");
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->dangqianqicishu(), "2024200");
  platform::log::Capture log;
  // At the lowest threshold used here, debug lines are captured as well, which gives the checks
  // for the wallet fields their weight.
  platform::log::setMinimumLevel(platform::log::Level::Debug);
  tap("再买一遍");
  auto alert = platform::ui::AlertView::top();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->tag(), BettingDetailViewController::kBuyAgainAlertTag);
  EXPECT_EQ(alert->title(), "确认购买当前方案");
  EXPECT_EQ(alert->message(), "期次:2024200期\n金额:￥2.00");
  // "取消" buys nothing.
  ASSERT_TRUE(inspector().answerAlert("取消").isOk());
  EXPECT_TRUE(payScreens.empty());
  // The question can be asked again after "取消". This second tap is also the second step counted at
  // the end.
  tap("再买一遍");
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  settle();
  ASSERT_EQ(payScreens.size(), 1u);
  ASSERT_EQ(top(), payScreens[0]);
  const auto& payment = payScreens[0]->payment;
  // In fen: the label's "2.00" yuan is 200.
  EXPECT_EQ(payment.amountFen, 200);
  EXPECT_EQ(payment.rows, (std::vector<std::pair<std::string, std::string>>{
                              {"彩种名称", "双色球"}, {"期次", "2024200"}, {"注数", "1"}, {"追号期数", "0"}, {"倍投数", "1"}}));
  EXPECT_TRUE(platform::UrlOpener::shared().opened().empty()) << "nothing opens before the payment";
  payScreens[0]->pay();
  settle();
  EXPECT_EQ(top(), detail);
  const auto opened = platform::UrlOpener::shared().opened();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "https://" + LotteryServerConfig::current().host() +
                           "/360/repeatBuy?sid=00001000000&uid=70001&bianhao=P1000&amount=2.00");
  // A second hand-back of the same payment opens nothing more.
  if (auto d = payScreens[0]->delegate.lock()) d->confirmWithDictionary({});
  EXPECT_EQ(platform::UrlOpener::shared().opened().size(), 1u);
  EXPECT_FALSE(log.contains("77AA55CC77AA55CC"));
  EXPECT_FALSE(log.contains("0A1B2C3D"));
  // Each "再买一遍" is a step of the usage statistics; the payment's secrets are never written.
  platform::RunLoop::main().runUntilIdle();
  const std::string steps =
      platform::fs::read(platform::Sandbox::caches() / std::string(DataStatistics::kTempFile)).value_or("");
  size_t counted = 0;
  // The commas keep a longer step name from matching. Going on from at + 1 lets two neighbouring
  // entries share the comma between them and still count as two.
  for (size_t at = steps.find(",JVQ001_17,"); at != std::string::npos; at = steps.find(",JVQ001_17,", at + 1)) ++counted;
  EXPECT_EQ(counted, 2u) << steps;
  EXPECT_EQ(steps.find("77AA55CC77AA55CC"), std::string::npos);
  EXPECT_EQ(server->messages(1318).size(), 1u);
}

TEST_F(BettingDetailTest, BuyingAgainAGameTheHallLacksHasAnEmptyIssue) {
  // The hall is set up, but no issue is stored for this game, so the lookup leaves the issue
  // empty.
  StaticVariable::shared().setUpCurrentLottery();
  auto detail = open("P1008");   // 排列5
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->title(), "排列5-2024108期");
  // Not knowing the issue must not take the offer away.
  ASSERT_FALSE(detail->buyAgainBtn()->isHidden());
  EXPECT_EQ(detail->dangqianqicishu(), "");
  tap("再买一遍");
  EXPECT_EQ(platform::ui::AlertView::top()->message(), "期次:期\n金额:￥18.00");
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  settle();
  ASSERT_EQ(payScreens.size(), 1u);
  // The name in the payment comes from the lottery model, "排列五", while the title above is made
  // from the scheme table's format with "排列5".
  EXPECT_EQ(payScreens[0]->payment.rows.at(0).second, "排列五");
  EXPECT_EQ(payScreens[0]->payment.rows.at(1).second, "");
}

// An amount that is no sum of yuan is never paid again, and a scheme number with "&" or "=" stays
// one value of the page's address.
TEST_F(BettingDetailTest, BuyingAgainRefusesAnAmountThatIsNoYuanAndEscapesTheScheme) {
  // Starts like a sum but goes on with text that would add a parameter to the page's address, so
  // the whole amount has to be refused and not cut to 12.00.
  scheme("P1000", [](auto& s) { s.amount = "12.00&x=1"; });
  auto detail = open("P1000");
  ASSERT_TRUE(detail);
  tap("再买一遍");
  EXPECT_EQ(alertText(), BettingDetailViewController::kBadAmountPrompt);
  // Without the confirmation's tag, no answer to this alert can start a payment.
  EXPECT_NE(platform::ui::AlertView::top()->tag(), BettingDetailViewController::kBuyAgainAlertTag);
  platform::ui::AlertView::dismissAll();
  EXPECT_TRUE(payScreens.empty());

  server->script([](standin::LotteryStandin::Script& s) {
    auto copy = s.schemes.at("P1000");
    // The id holds both characters that separate parameters. Unescaped, it would give the address
    // a second uid.
    copy.programId = "P1&uid=9";
    copy.amount = "2.5";
    s.schemes["P1&uid=9"] = copy;
  });
  detail->back();
  settle();
  auto escaped = open("P1&uid=9", false);
  ASSERT_TRUE(answered(1318, 2));
  tap("再买一遍");
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  settle();
  ASSERT_EQ(payScreens.size(), 1u);
  // One decimal place is enough for a valid sum: 2.5 yuan are 250 fen.
  EXPECT_EQ(payScreens[0]->payment.amountFen, 250);
  payScreens[0]->pay();
  settle();
  const auto opened = platform::UrlOpener::shared().opened();
  ASSERT_EQ(opened.size(), 1u);
  // "&" becomes %26 and "=" becomes %3D, while the amount keeps the form the scheme gave it, "2.5"
  // and not "2.50".
  EXPECT_NE(opened[0].find("&bianhao=P1%26uid%3D9&amount=2.5"), std::string::npos) << opened[0];
  EXPECT_EQ(opened[0].rfind("https://", 0), 0u);
}

}  // namespace
}  // namespace nvx::lottery::schemes
