// Test-only support of the payment flow: a prepared request as a business hands it, a result page
// that records what the pay screen gave it, screen services that record the way back to a calling
// app, and a reader driver under the test's hand.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/testing/TestScreenServices.h"
#include "core/shell/ServiceUpgrade.h"
#include "pay/PayOperations.h"
#include "pay/PayResultScreen.h"
#include "pay/PaymentRecordPage.h"
#include "pay/PaymentOrder.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "reader/CTSwiperController.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx::testing {

// A prepared request at an address "<base>/<method>.json" carrying fields and no identity, as a
// business would hand it in its payment order.
inline MainApiRequest preparedRequest(const std::string& url, const std::vector<platform::net::PostField>& fields) {
  const size_t slash = url.rfind('/');
  std::string path = url.substr(slash + 1);
  if (path.ends_with(".json")) path.resize(path.size() - 5);
  MainApiRequest request = MainApiRequest::postForm(path, Identity::None);
  request.atBase(url.substr(0, slash + 1));
  for (const auto& f : fields) request.field(f.key, f.value);
  return request;
}

// The card-swipe repayment's fee inquiry as its form prepares it, in the shape the server reads
// (the pay screen adds the card's fields after it): the repaid card, the amount, no text message.
inline MainApiRequest repaymentFeeInquiry(const std::string& amountYuan) {
  return MainApiRequest::postForm("queryTrans", IdentityShape::billInquiry())
      .busid("M50001")
      .field("inpan", "6225880012345678")
      .field("amount", amountYuan)
      .field("issms", "0");
}

// The receipt or the checkout result as a recording screen; it holds the payment's record as
// the real pages do.
class RecordingResultScreen : public PaymentRecordPage<NamedTestScreen>, public PayResultScreen {
 public:
  explicit RecordingResultScreen(std::string name) : PaymentRecordPage<NamedTestScreen>(std::move(name)) {}
  void setBusinessType(int type) override { businessType = type; }
  void setTransactionData(platform::Json data) override { transactionData = std::move(data); }
  void setRetData(platform::Json data) override { retData = std::move(data); }
  void setTallRows(bool tall) override { tallRows = tall; }
  void setTransactionBusId(std::string busid) override { transactionBusId = std::move(busid); }
  void setServerText(std::string text) override { serverText = std::move(text); }
  void setCreditCardNumber(std::optional<std::string> number) override { creditCardNumber = std::move(number); }
  void setInfo(std::shared_ptr<TransactionInfoSource> i) override { info = std::move(i); }
  void setTraits(const PaymentTraits& t) override { traits = t; }
  void setQueryNumber(std::optional<std::string> number) override { queryNumber = std::move(number); }

  int businessType = -1;
  PaymentTraits traits;
  platform::Json transactionData;
  platform::Json retData;
  bool tallRows = false;
  std::string transactionBusId;
  std::optional<std::string> serverText;
  std::optional<std::string> creditCardNumber;
  std::shared_ptr<TransactionInfoSource> info;
  std::optional<std::string> queryNumber;
};

// The screen services with the way back to a calling app and the service-level upgrade recorded.
class PayTestServices : public TestScreenServices, public ServiceUpgrade {
 public:
  void returnToCallingApp(bool failed) override { returns.push_back(failed); }
  bool alertOpenLimitWithCancelAction(std::function<void()> cancelAction) override {
    if (!offersLimitAlert) return false;
    limitCancel = std::move(cancelAction);
    return true;
  }
  void gotoWhiteList() override { ++whiteListStarts; }
  // The card result goes on to the screen that listens, as the application delegate passes it.
  void onDecodeCompleted(const std::optional<std::string>& formatID, const std::string& ksn,
                         const std::string& encTracks, int32_t track1Length, int32_t track2Length,
                         int32_t track3Length, const std::string& randomNumber, const std::string& maskedPAN,
                         const std::string& expiryDate, const std::optional<std::string>& cardHolderName) override {
    forward([&](auto& l) {
      l.onDecodeCompleted(formatID, ksn, encTracks, track1Length, track2Length, track3Length, randomNumber,
                          maskedPAN, expiryDate, cardHolderName);
    });
  }

  std::vector<bool> returns;
  bool offersLimitAlert = false;
  std::function<void()> limitCancel;
  int whiteListStarts = 0;

 protected:
  void registerFeatures() override {
    registerFeature<ServiceUpgrade>(platform::sharedSelf(this));
  }
};

// A reader driver that records what the hub asks and has the state the test gives it.
class ScriptedPayDriver : public reader::CTSwiperController {
 public:
  void startCSwiper() override {
    ++starts;
    if (onStart) onStart();
  }
  void stopCSwiper() override { ++stops; }
  void deleteCSwiper() override {}
  void getCSwiperKsn() override {}
  int32_t getCSwiperState() const override { return state; }
  bool isDevicePresent() const override { return true; }

  int starts = 0;
  int stops = 0;
  int32_t state = 0;
  // Runs inside startCSwiper, as a driver's immediate refusal does.
  std::function<void()> onStart;
};

// The traits a business gave its pay screen, as one line: each member that differs from a plain
// card payment ("" for none), so a test states in one string what a business asks of pay/. The
// receipt and failure rows every business states are left out: tests read them on the pages.
inline std::string describeTraits(const PaymentTraits& t) {
  std::string out;
  auto add = [&out](const std::string& word) { out += (out.empty() ? "" : " ") + word; };
  if (t.pin == PaymentTraits::PinRule::DebitCardOnly) add("pin:optional");
  if (t.checkout == PaymentTraits::Checkout::Redirect) add("checkout:redirect");
  if (t.checkout == PaymentTraits::Checkout::ReturnToCaller) add("checkout:caller");
  if (!t.resultScreen.empty()) add("result:" + t.resultScreen);
  if (t.wallet) {
    add("wallet:" + t.wallet->redPacketCode + (t.wallet->ownAppOnly ? "+own" : "") +
        (t.wallet->checksTransferAmount ? "+limits" : "") + (t.wallet->only ? "+only" : ""));
  }
  if (!t.startsReaderOnShow) add("reader:by-user");
  if (t.readerHelpLink) add("help");
  if (t.confirmsLeavingTo) add("leave-to:" + *t.confirmsLeavingTo);
  if (t.largeTransferEntry) add("large-transfer");
  if (t.receiptShowsServerText) add("server-text");
  if (t.tallResultRows) add("tall");
  if (t.handsOverSigned) add("hands-over");
  if (t.feeInquiry) add("fee-inquiry");
  for (const auto& button : t.resultButtons) add("button:" + button.title);
  if (t.resultButtonsY) add("buttons-line");
  if (t.resultPanel) add("result-panel");
  if (t.afterReceipt) add("after-receipt");
  if (t.wayBack) add("way-back");
  for (const auto& button : t.failButtons) add("fail-button:" + button.title);
  return out;
}

// The traits of the businesses the pay tests pay for: one the wallet may pay too (a phone
// recharge's red-packet code by default, offered in this app's own payments), and a donation paid
// by card only. Both let a card go without a PIN.
inline PaymentTraits walletBusiness(int type = 6, std::string redPacketCode = "0401") {
  PaymentTraits traits;
  traits.businessType = type;
  traits.pin = PaymentTraits::PinRule::DebitCardOnly;
  traits.wallet = PaymentTraits::WalletOffer{.redPacketCode = std::move(redPacketCode), .ownAppOnly = true};
  return traits;
}
inline PaymentTraits cardBusiness() {
  PaymentTraits traits;
  traits.businessType = 5;
  traits.pin = PaymentTraits::PinRule::DebitCardOnly;
  return traits;
}

}  // namespace nvx::testing
