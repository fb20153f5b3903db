/*
 * Pins the tables that tie a screen's key to its identifier in the statistics records. The fixture
 * installs the whole client before each test, and the tests then read the step table and the
 * separate probe table from DataStatisticsMap. One compares all step rows as a single text, one
 * checks counts and the form of the identifiers, and one looks up chosen keys in both tables. A
 * deliberate change to a row usually has to be made in more than one of these places.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "client/ClientMain.h"
#include "client/NVXAppDelegate.h"
#include "net/DataStatisticsMap.h"

namespace nvx {
namespace {

// The step identifiers once every module has registered its rows, as the client does at start:
// each business registers its own, and the statistics records carry them byte for byte.
class StepIdentifiersTest : public ::testing::Test {
 protected:
  // GoogleTest calls this before each test of the fixture, so in a single run of the program the
  // client is installed several times, each time with a new delegate. The exact counts and rows
  // expected below must hold after every one of these installations, which means that registering
  // again must not add or alter rows.
  void SetUp() override { installClient(std::make_shared<NVXAppDelegate>()); }
};

// Every row, "<screen key> "<identifier>"" in key order: the records the statistics server has
// always received.
constexpr const char* kEveryRow = R"(AboutUsViewController "GENGDUO_5"
AccountDirectChargeViewController "M50006_1"
ActivationWalletViewController "QBJH_1"
ActiveCouponViewController "B00015_N10"
AddBankViewController "QBZZ_BC2"
AgreementViewController "GENGDUO_6"
AllReceiptCardViewController "17L_8"
BalanceSwiperViewController "M30000_1"
BalanceSwiperViewController0 "M30000_1"
BankCardListViewController "QBZZ_BC4"
BillByStageViewController "16L_2"
BillChooseViewController "16L_3"
BillNumberRemittanceVeiwController "M50005_1"
BillViewController "B00014_2"
BuyNuvexaViewController "B00001_1"
CCRepayAddCardViewController "M50001_12"
CCRepayAddSuccessViewController "M50001_14"
CCRepayChoosePaymentViewController "M50001_2"
CCRepayInputMoneyViewController "M50001_6"
CCRepayInputViewController "M50001_1"
CCRepayManageViewController "M50001_10"
CCRepayRemindViewController "M50001_22"
CCRepaySuccessResultViewController "M50001_3"
CaiFutongRechargeViewController "M50004_1"
CheckRuleViewController "M50010_N12"
ChooseCouponViewController "B00015_N9"
ChooseCreditCardViewController "M50001_4"
CinemaCitiesViewController "B00014_N11"
CinemaPriceViewController "B00014_N3"
CinemaViewController "B00014_N1"
CityListViewController "B00008_5 "
CouponListViewController "B00015_N20"
CreditCardRepaymentViewController "M50001_1"
CustomCategoryViewController "B00009_5"
DCAddDepositCardViewController "M50001_16"
DCChooseBankViewController "M50001_21"
DCRepaySuccessViewController "M50001_19"
DCSafeAuthViewController "M50001_23"
DetailBankAccountViewController "M50010_N6"
DetailCreditCardViewController "M50001_5"
DetailMovieViewController "B00014_N5"
DetailOutletsViewController "B00008_4"
FeedBackViewController "GENGDUO_3"
FoundPWDViewController "ZFPWD_3"
GameCardItemViewController "M50007_4"
GameCardRechargeViewController "M50007_1"
HistoryTransferViewControllerViewController "M50010_N2"
HomeBuyNuvexaViewController "B00001,2"
HomeTradingQueryViewController "B00007_1"
InputVerificationViewController "ZHMM_2"
InstalmentRecordViewController "16L_6"
InstalmentViewController "16L_1"
InsuranceChooseViewController "173_1"
InsuranceDetailViewController "173_4"
InsuranceListViewController "173_3"
InsuranceNewBillViewController "173_5"
InsurancePickDateViewController "173_6"
InsuranceRullViewController "173_7"
InsuranceViewController "173_2"
LoanLoadingViewController "168_1"
MallCartInfoViewController "B00015_N5"
MallCreatBillViewController "B00015_N7"
MallGoodListsViewController "B00015_N19"
MallPayModeViewController "B00015_N8"
MallPersonalViewController "B00015_N12"
MallProductDetailViewController "B00015_N3"
MemberCardInputViewController "17G_1"
MemberCardInputViewController29 "17G_1"
MessageCenterView "MESSAGE_1"
MessageDetailViewController "MESSAGE_2"
MobileRechargeViewController "M20020_1"
ModifyPasswordViewController "ZFPWD_2"
ModifyPayPasswordViewController "ZFPWD_1"
MoreViewController "GENGDUO_1"
MovieTableViewController "B00014_N2"
MyTicketsViewController "B00014_N4"
NVXMapRouteViewController "B00008_3"
NVXMapViewController "B00008_1"
NVXMultPayViewController21 "JVQ001_24"
NVXMultPayViewController23 "B00014_N9"
NVXMultPayViewController37 "M50010_4"
NVXMultPayViewController4 "M50007_2"
NVXMultPayViewController6 "M20020_3"
NewLoanViewController "168_2"
NewReceiptViewController "17L_1"
NewRegisterViewController "B00011_3"
PaymentsDetailViewController "110001_3"
PhoneNumberRemittanceViewController "M50010_1"
PublicDonationViewController "M50008_1"
PublicServiceViewController0 "B00004_1"
PublicServiceViewController1 "B00005_1"
PublicServiceViewController2 "B00006_1"
PublicServiceViewController3 "B00003_1"
QRCodeBillPayViewController "SWEEP_1"
QRCodeGoPayViewController "SWEEP_5"
QRCodePayDetailViewController "SWEEP_4"
QuickReceiptViewController "17L_3"
ReceiptBankViewController "17L_12"
ReceiptCardViewController "17L_2"
ReceiptFailViewController "17L_10"
ReceiptRecoderViewController "17L_6"
ReceivableAccountViewController "B00002_2"
ReceivableDoneViewController "B00002_9"
ReceivableEntryDetailViewController "B00002_10"
ReceivableInfoViewController "B00002_1"
ReceivableRecordViewController "B00002_3"
ReceivableRecordsViewController "B00002_8"
ReceivableViewController "B00002_6"
RechargeMoneyAmountViewController "M20020_2"
RechargeViewController "QBCZ_1"
RecoderDetailViewController "17L_7"
RedPageInfoViewController "HBZF_1"
ReminderCategoryViewController "B00009_4"
ReminderViewController "B00009_1"
RepayloanViewController "168_3"
ResetPasswordViewController "ZHMM_3"
RetrievePasswordViewController "ZHMM_1"
SZRentCarViewContrllerViewController "ZCFW_1"
Scan2DCodeViewController "SWEEP_8"
SearchTradingQueryViewController "B00007_4"
SelectCinemaViewController "B00014_N7"
SelectPlayTimeViewController "B00014_N6"
SelectSeatViewController "B00014_N8"
SendMessageViewController "B00002_12"
SubmitVerificationViewController "B00011_2"
SwipeResultViewController0 "M30000_2"
SwipeResultViewController1 "M50001_3"
SwipeResultViewController10 "M50010_N13"
SwipeResultViewController11 "B00002_5"
SwipeResultViewController13 "168_5"
SwipeResultViewController15 "16L_5"
SwipeResultViewController17 "B00004_3"
SwipeResultViewController18 "B00005_3"
SwipeResultViewController19 "B00006_3"
SwipeResultViewController2 "M50005_3"
SwipeResultViewController20 "B00003_3"
SwipeResultViewController22 "173_9"
SwipeResultViewController23 "B00014_N10"
SwipeResultViewController24 "172_17"
SwipeResultViewController25 "172_17"
SwipeResultViewController3 "M50002_3"
SwipeResultViewController30 "QBCZ_3"
SwipeResultViewController31 "17L_5"
SwipeResultViewController32 "17L_5"
SwipeResultViewController34 "SWEEP_3"
SwipeResultViewController35 "SWEEP_7"
SwipeResultViewController37 "M50010_3"
SwipeResultViewController4 "M50007_3"
SwipeResultViewController5 "M50008_3"
SwipeResultViewController6 "M20020_4"
SwipeResultViewController7 "M50004_3"
SwipeResultViewController8 "M50003_3"
SwipeResultViewController9 "M50006_3"
SwipeViewController1 "M50001_2"
SwipeViewController10 "M50010_N11"
SwipeViewController11 "B00002_4"
SwipeViewController13 "168_4"
SwipeViewController15 "16L_4"
SwipeViewController17 "B00004_2"
SwipeViewController18 "B00005_2"
SwipeViewController19 "B00006_2"
SwipeViewController2 "M50005_2"
SwipeViewController20 "B00003_2"
SwipeViewController22 "173_8"
SwipeViewController23 "B00014_N9"
SwipeViewController24 "172_13"
SwipeViewController25 "172_13"
SwipeViewController3 "M50002_2"
SwipeViewController30 "QBCZ_2"
SwipeViewController31 "17L_4"
SwipeViewController32 "17L_4"
SwipeViewController34 "SWEEP_2"
SwipeViewController35 "SWEEP_6"
SwipeViewController4 "M50007_2"
SwipeViewController5 "M50008_2"
SwipeViewController6 "M20020_3"
SwipeViewController7 "M50004_2"
SwipeViewController8 "M50003_2"
SwipeViewController9 "M50006_2"
TVAddEmailViewController "172_9"
TVBillCreateViewController "172_8"
TVCarEditAndNewViewController "172_4"
TVCarNumInputViewController "172_3"
TVCarSelectViewController "172_5"
TVCityListViewController "172_12"
TVIntroViewController "172_14"
TVListViewController "172_7"
TVMyOrdersViewController "172_15"
TVOrderDetailViewController "172_16"
TVQueryViewController "172_2"
TVSelfManageViewController "172_11"
TaobaoPaymentViewController "M50002_1"
TicketRechargeViewController "JVQ001_10"
ToCardDetailViewController "QBZZ_BC5"
ToWalletDetailViewController "QBZZ_QB2"
TradeDetailViewController "17E_1"
TradeResultViewController "17E_2"
TradingDetailsViewController "B00007_2"
TraficViolationChooseViewController "172_1"
TransactionsDetailsViewController "B00007_3"
TransferBigOpenManageViewController "M50010_N3"
TransferBigPayViewController "M50010_N4"
TransferRemittanceViewController "M50010_N1"
TransferResultViewController "QBZZ_BC6"
TransferToCardView "QBZZ_BC1"
TransferToWalletView "QBZZ_QB1"
UserInfomationViewController "GENGDUO_2"
VeriftBillViewController "M50010_N10"
VornAreaViewController "B00015_N1"
WalletIncomDetailViewController "110001_2"
WalletSucceedViewController "QBZZ_QB3"
WeekCouponViewController "B00015_N2"
ZhiFuBaoIntroViewController "M50003_4"
ZhiFubaoRechargeViewController "M50003_1"
)";

// A new step row belongs in kEveryRow at its sorted place, and the count in the next test goes up
// with it. The order is by bytes, not by reading habit: "CCRepay..." stands before "CaiFutong..."
// because capitals sort before small letters, and "SwipeResultViewController10" stands before
// "SwipeResultViewController2" because the digits are compared one by one.
TEST_F(StepIdentifiersTest, EveryModuleRegisteredGivesTheTableTheServerKnows) {
  std::string rows;
  // Writes each pair in the form kEveryRow uses: the key AboutUsViewController with GENGDUO_5
  // becomes AboutUsViewController "GENGDUO_5" and a line break. The quotes make a blank inside an
  // identifier visible, as in "B00008_5 ". The last row gets its line break too, which matches the
  // expected text because its closing delimiter stands on a line of its own.
  for (const auto& [key, identifier] : DataStatisticsMap::identifierMap()) rows += key + " \"" + identifier + "\"\n";
  // One comparison covers everything: a row that is missing, added, renamed or changed by a single
  // character makes the texts differ. Editors that strip or reformat text inside the raw string
  // would break it as well.
  EXPECT_EQ(rows, kEveryRow);
}

// A business code of digits and capitals, "_", an optional run of capitals and a number.
bool followsScheme(const std::string& id) {
  // Plain range comparisons accept ASCII only, whatever the locale, and are well defined for a
  // char with a negative value, which the standard isupper and isdigit are not.
  auto upperOrDigit = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); };
  // The first "_" ends the business code. A second one would land in the part after it and be
  // refused there, being neither a capital nor a digit.
  const size_t bar = id.find('_');
  // Refuses an empty code as well as an identifier without "_". "B00001,2" fails here, since its
  // separator is a comma.
  if (bar == 0 || bar == std::string::npos) return false;
  for (size_t i = 0; i < bar; ++i) {
    if (!upperOrDigit(id[i])) return false;
  }
  // Skips the optional letters. For "M50010_N10" the bar is at 6, so i starts at 7, passes the "N"
  // and stops at 8, leaving "10" for the digit check; for "17L_5" there are no letters and i stays
  // on the "5".
  size_t i = bar + 1;
  while (i < id.size() && id[i] >= 'A' && id[i] <= 'Z') ++i;
  // The number is required. Without this line "M50010_" or "QBZZ_BC" would skip the digit loop
  // altogether and be accepted.
  if (i == id.size()) return false;
  // From here to the end only digits may follow. "B00008_5 " passes its "5" at index 7 and fails
  // on the blank at index 8.
  for (; i < id.size(); ++i) {
    if (id[i] < '0' || id[i] > '9') return false;
  }
  return true;
}

// Gives an empty optional for a key that is not in the table, which keeps "absent" apart from
// "present with an empty identifier". It uses find because the table is const and a test must not
// add rows by asking for them.
std::optional<std::string> lookup(const DataStatisticsMap::Table& table, const std::string& key) {
  auto it = table.find(key);
  if (it == table.end()) return std::nullopt;
  return it->second;
}

// Checks the tables as wholes, where the lookups in the next test take samples. The identifiers
// are tested against the scheme, the exceptions are gathered and compared as a set, and the probe
// table is held against the step table key by key.
TEST_F(StepIdentifiersTest, TablesHoldEveryScreenOnceAndEveryIdentifierFollowsTheScheme) {
  const auto steps = DataStatisticsMap::identifierMap();
  const auto probes = DataStatisticsMap::probeMap();
  // The same number as the rows of kEveryRow, so both have to change together.
  EXPECT_EQ(steps.size(), 214u);
  EXPECT_EQ(probes.size(), 9u);

  // The two forms of the server's own are the only exceptions to the scheme.
  std::set<std::string> odd;
  for (const auto& [key, id] : steps) {
    EXPECT_FALSE(key.empty());
    // Offenders are collected instead of failing one at a time, and the key is kept with the
    // identifier so that the comparison below names the screen.
    if (!followsScheme(id)) odd.insert(key + "=" + id);
  }
  // Equality works in both directions: a new irregular identifier fails, and so does tidying one
  // of these two, for instance by dropping the blank after "B00008_5".
  EXPECT_EQ(odd, (std::set<std::string>{"CityListViewController=B00008_5 ", "HomeBuyNuvexaViewController=B00001,2"}));

  // The probe numbering is its own: a screen's probe identifier is never its step identifier.
  for (const auto& [key, id] : probes) {
    // "M50010_" is seven characters long, so a size of 8 leaves exactly one digit, at index 7. The
    // size is tested first, which keeps id[7] within the text. Calling rfind with position 0 tries
    // only the start of the string, so it asks whether the identifier begins with the prefix.
    EXPECT_TRUE(id.size() == 8 && id.rfind("M50010_", 0) == 0 && id[7] >= '1' && id[7] <= '9') << key;
    // A screen without a step, such as ChooseBankViewController, is compared as "" and passes. The
    // rule holds per screen only: M50010_1 is the probe of TransferRemittanceViewController and
    // also the step of PhoneNumberRemittanceViewController, so an identifier alone does not tell
    // which table it came from.
    EXPECT_NE(steps.count(key) ? steps.at(key) : "", id) << key;
  }
}

// Samples keys that are easy to get wrong: odd spellings, numbered keys, screens that appear in
// one table but not the other, and keys that must stay unknown.
TEST_F(StepIdentifiersTest, LookupsByClassNameAndByNumberedKey) {
  const auto steps = DataStatisticsMap::identifierMap();
  const auto probes = DataStatisticsMap::probeMap();
  // An empty optional is an expectation too: it says that the key must be absent from that table,
  // not that the table goes unchecked.
  struct Case {
    std::string key;
    std::optional<std::string> step;
    std::optional<std::string> probe;
  };
  // The numbered keys are built with numberedKey rather than written out, so these rows also tie
  // its result to the registered keys: class SwipeViewController with 6 has to meet the row
  // SwipeViewController6, "M20020_3". The lower-case "swipeviewcontroller6" near the end shows
  // that a lookup heeds case, and the plain class name shows that it does not fall back from a
  // numbered key to its class or the other way round.
  const Case cases[] = {
      // Plain class names, including the spellings the screens really carry.
      {"BuyNuvexaViewController", "B00001_1", std::nullopt},
      {"HomeBuyNuvexaViewController", "B00001,2", std::nullopt},
      {"CityListViewController", "B00008_5 ", std::nullopt},
      {"BillNumberRemittanceVeiwController", "M50005_1", std::nullopt},
      {"SZRentCarViewContrllerViewController", "ZCFW_1", std::nullopt},
      {"TraficViolationChooseViewController", "172_1", std::nullopt},
      {"InsuranceRullViewController", "173_7", std::nullopt},
      {"UserInfomationViewController", "GENGDUO_2", std::nullopt},
      {"ReceiptRecoderViewController", "17L_6", std::nullopt},
      {"WalletIncomDetailViewController", "110001_2", std::nullopt},
      // Letter-numbered steps.
      {"TransferBigOpenManageViewController", "M50010_N3", std::nullopt},
      {"MallPersonalViewController", "B00015_N12", std::nullopt},
      {"BankCardListViewController", "QBZZ_BC4", std::nullopt},
      {"TransferToWalletView", "QBZZ_QB1", std::nullopt},
      {"MessageCenterView", "MESSAGE_1", std::nullopt},
      // Screens of a transfer: step and probe identifiers differ.
      {"TransferRemittanceViewController", "M50010_N1", "M50010_1"},
      {"HistoryTransferViewControllerViewController", "M50010_N2", "M50010_4"},
      {"VeriftBillViewController", "M50010_N10", "M50010_6"},
      {"ChooseBankViewController", std::nullopt, "M50010_7"},
      {"TransferFeeRuleViewController", std::nullopt, "M50010_8"},
      {"ChooseBankAccountViewController", std::nullopt, "M50010_9"},
      // Numbered keys: class name followed by the business or service type.
      {DataStatisticsMap::numberedKey("SwipeViewController", 10), "M50010_N11", "M50010_2"},
      {DataStatisticsMap::numberedKey("SwipeResultViewController", 10), "M50010_N13", "M50010_3"},
      {DataStatisticsMap::numberedKey("SwipeViewController", 6), "M20020_3", std::nullopt},
      {DataStatisticsMap::numberedKey("NVXMultPayViewController", 6), "M20020_3", std::nullopt},
      {DataStatisticsMap::numberedKey("SwipeViewController", 1), "M50001_2", std::nullopt},
      {DataStatisticsMap::numberedKey("BalanceSwiperViewController", 0), "M30000_1", std::nullopt},
      {DataStatisticsMap::numberedKey("MemberCardInputViewController", 29), "17G_1", std::nullopt},
      {DataStatisticsMap::numberedKey("PublicServiceViewController", 0), "B00004_1", std::nullopt},
      {DataStatisticsMap::numberedKey("PublicServiceViewController", 3), "B00003_1", std::nullopt},
      {DataStatisticsMap::numberedKey("NVXMultPayViewController", 37), "M50010_4", std::nullopt},
      {DataStatisticsMap::numberedKey("NVXMultPayViewController", 21), "JVQ001_24", std::nullopt},
      {DataStatisticsMap::numberedKey("SwipeViewController", 23), "B00014_N9", std::nullopt},
      // Two business types of one feature share a step.
      {DataStatisticsMap::numberedKey("SwipeViewController", 24), "172_13", std::nullopt},
      {DataStatisticsMap::numberedKey("SwipeViewController", 25), "172_13", std::nullopt},
      {DataStatisticsMap::numberedKey("SwipeResultViewController", 32), "17L_5", std::nullopt},
      // The older and newer credit-card repayment screens play the same step.
      {"CreditCardRepaymentViewController", "M50001_1", std::nullopt},
      {"CCRepayInputViewController", "M50001_1", std::nullopt},
      // Not in the tables: a derived swipe screen under its own name, a business type without a
      // key, the plain numbered class names, a screen nobody named.
      {DataStatisticsMap::numberedKey("BalanceSwiperViewController", 6), std::nullopt, std::nullopt},
      {DataStatisticsMap::numberedKey("SwipeViewController", 36), std::nullopt, std::nullopt},
      {DataStatisticsMap::numberedKey("SwipeViewController", -1), std::nullopt, std::nullopt},
      {"SwipeViewController", std::nullopt, std::nullopt},
      {"PublicServiceViewController", std::nullopt, std::nullopt},
      {"NVXMultPayViewController", std::nullopt, std::nullopt},
      {"HomeViewController", std::nullopt, std::nullopt},
      {"swipeviewcontroller6", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
  };
  // Every key is tried in both tables, so a step-only screen that gained a probe row would fail
  // here as well. The key is streamed because two optionals alone would not tell which case went
  // wrong.
  for (const auto& c : cases) {
    EXPECT_EQ(lookup(steps, c.key), c.step) << c.key;
    EXPECT_EQ(lookup(probes, c.key), c.probe) << c.key;
  }
}

}  // namespace
}  // namespace nvx
