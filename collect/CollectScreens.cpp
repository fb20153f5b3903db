/*
 * Makes the collection, receiving and QR screens available by class name and ties them to the rest
 * of the app. One call to registerScreens does it all: it stores the usage-statistics rows,
 * registers the screen types, and finally puts in place the object behind the ReceivableScreens
 * interface. That object lets a caller holding just a base ViewController pass an item to the
 * collection start. No state is kept here, since everything goes into shared registries, so the
 * call has to come before a screen is created by name.
 */
#include "collect/CollectScreens.h"

#include "collect/AllReceiptCardViewController.h"
#include "collect/NewReceiptViewController.h"
#include "collect/QRCodeGoPayViewController.h"
#include "collect/QRCodePayDetailViewController.h"
#include "collect/QuickReceiptViewController.h"
#include "collect/ReceiptBankViewController.h"
#include "collect/ReceiptCardViewController.h"
#include "collect/ReceiptFailViewController.h"
#include "collect/ReceiptRecoderViewController.h"
#include "collect/RecoderDetailViewController.h"
#include "collect/ReceivableAccountScreens.h"
#include "collect/ReceivableEntryScreens.h"
#include "collect/ReceivableInfoViewController.h"
#include "collect/ReceivableRecordsViewController.h"
#include "collect/ReceivableTemplateScreens.h"
#include "collect/RemarkViewController.h"
#include "collect/ReceivableViewController.h"
#include "collect/Scan2DCodeViewController.h"
#include "core/shell/BusinessScreens.h"
#include "core/shell/FeatureRegistry.h"
#include "core/shell/ScreenRegistry.h"
#include "net/DataStatisticsMap.h"

namespace nvx::collect {

namespace {

// Home and the message centre open the collection start by name and hand it its item here.
class CollectReceivableScreens : public ReceivableScreens {
 public:
  // The result says whether the screen took the item. The amount is in fen, so 1250 means 12.50
  // yuan.
  bool setReceivableItem(platform::ui::ViewController& screen, const std::string& name, const std::string& iid,
                         int64_t amountFen, int count) override {
    // Casting the pointer yields null for a different kind of screen, where casting the reference
    // would throw. That screen is then left untouched and the caller gets false.
    auto* start = dynamic_cast<ReceivableInfoViewController*>(&screen);
    if (!start) return false;
    // The id comes first in ReceivableItem but second in the parameters. Both are strings, so
    // swapping them would still compile.
    start->setItem(ReceivableItem{iid, name, amountFen, count, {}});
    return true;
  }
};

// The usage-statistics steps of the collections' screens, per business code: the step part that
// follows "<code>_" for each screen key (a numbered key names a pay screen of the business's type).
void registerSteps() {
  // With this code, SwipeViewController11 gives the step "B00002_4". The steps are labels, not
  // positions: 7 and 11 have no row, and closing the gaps would change what later screens report.
  DataStatisticsMap::registerRows("B00002", {{"ReceivableInfoViewController", "1"},
                                             {"ReceivableAccountViewController", "2"},
                                             {"ReceivableRecordViewController", "3"},
                                             {"SwipeViewController11", "4"},
                                             {"SwipeResultViewController11", "5"},
                                             {"ReceivableViewController", "6"},
                                             {"ReceivableRecordsViewController", "8"},
                                             {"ReceivableDoneViewController", "9"},
                                             {"ReceivableEntryDetailViewController", "10"},
                                             {"SendMessageViewController", "12"}});
  // Types 34 and 35 have separate steps here: a bill paid by card, type 34, passes steps 2 and 3,
  // while type 35 passes 6 and 7.
  DataStatisticsMap::registerRows("SWEEP", {{"QRCodeBillPayViewController", "1"},
                                            {"SwipeViewController34", "2"},
                                            {"SwipeResultViewController34", "3"},
                                            {"QRCodePayDetailViewController", "4"},
                                            {"QRCodeGoPayViewController", "5"},
                                            {"SwipeViewController35", "6"},
                                            {"SwipeResultViewController35", "7"},
                                            {"Scan2DCodeViewController", "8"}});
  // Types 31 and 32 share steps 4 and 5, so the step alone does not tell which of the two was
  // paid.
  DataStatisticsMap::registerRows("17L", {{"NewReceiptViewController", "1"},
                                          {"ReceiptCardViewController", "2"},
                                          {"QuickReceiptViewController", "3"},
                                          {"SwipeViewController31", "4"},
                                          {"SwipeResultViewController31", "5"},
                                          {"SwipeViewController32", "4"},
                                          {"SwipeResultViewController32", "5"},
                                          {"ReceiptRecoderViewController", "6"},
                                          {"RecoderDetailViewController", "7"},
                                          {"AllReceiptCardViewController", "8"},
                                          {"ReceiptFailViewController", "10"},
                                          {"ReceiptBankViewController", "12"}});
}

}  // namespace

// A screen opened by name needs its line here. Its statistics row is separate and keyed by a plain
// string, so when a class is renamed the compiler will not point out the old key in registerSteps.
void registerScreens() {
  registerSteps();
  registerScreen<ReceivableInfoViewController>();
  registerScreen<ReceivableViewController>();
  registerScreen<ReceivableRecordViewController>();
  registerScreen<Scan2DCodeViewController>();
  // Receipts into the user's own cards, and payments into a scanned receiving card.
  registerScreen<ReceiptBankViewController>();
  registerScreen<ReceiptCardViewController>();
  registerScreen<NewReceiptViewController>();
  registerScreen<QuickReceiptViewController>();
  registerScreen<RuleViewController>();
  registerScreen<ReceiptRecoderViewController>();
  registerScreen<RecoderDetailViewController>();
  registerScreen<ReceiptFailViewController>();
  registerScreen<AllReceiptCardViewController>();
  registerScreen<QRCodePayDetailViewController>();
  registerScreen<QRCodeGoPayViewController>();
  registerScreen<SendMessageViewController>();
  registerScreen<ReceivableDoneViewController>();
  registerScreen<ReceivableEntryDetailViewController>();
  registerScreen<ReceivableAccountViewController>();
  registerScreen<ReceivableWithMobileViewController>();
  registerScreen<ReceivableRecordsViewController>();
  registerScreen<ReceivableIndexViewController>();
  registerScreen<ReceivableItemDetailViewController>();
  registerScreen<RemarkViewController>();
  // Registered under the interface, because the concrete class is local to this file and callers
  // cannot name it. It has no fields, so one shared instance can serve all calls.
  registerFeature<ReceivableScreens>(std::make_shared<CollectReceivableScreens>());
}

}  // namespace nvx::collect
