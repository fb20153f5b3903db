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

namespace nvx::collect {

namespace {

template <class Screen>
void add() {
  ScreenRegistry::shared().add(Screen::kClassName, [] { return Screen::create(); });
}

// Home and the message centre open the collection start by name and hand it its item here.
class CollectReceivableScreens : public ReceivableScreens {
 public:
  bool setReceivableItem(platform::ui::ViewController& screen, const std::string& name, const std::string& iid,
                         int64_t amountFen, int count) override {
    auto* start = dynamic_cast<ReceivableInfoViewController*>(&screen);
    if (!start) return false;
    start->setItem(ReceivableItem{iid, name, amountFen, count, {}});
    return true;
  }
};

}  // namespace

void registerScreens() {
  add<ReceivableInfoViewController>();
  add<ReceivableViewController>();
  add<ReceivableRecordViewController>();
  add<Scan2DCodeViewController>();
  // Receipts into the user's own cards, and payments into a scanned receiving card.
  add<ReceiptBankViewController>();
  add<ReceiptCardViewController>();
  add<NewReceiptViewController>();
  add<QuickReceiptViewController>();
  add<RuleViewController>();
  add<ReceiptRecoderViewController>();
  add<RecoderDetailViewController>();
  add<ReceiptFailViewController>();
  add<AllReceiptCardViewController>();
  add<QRCodePayDetailViewController>();
  add<QRCodeGoPayViewController>();
  add<SendMessageViewController>();
  add<ReceivableDoneViewController>();
  add<ReceivableEntryDetailViewController>();
  add<ReceivableAccountViewController>();
  add<ReceivableWithMobileViewController>();
  add<ReceivableRecordsViewController>();
  add<ReceivableIndexViewController>();
  add<ReceivableItemDetailViewController>();
  add<RemarkViewController>();
  registerFeature<ReceivableScreens>(std::make_shared<CollectReceivableScreens>());
}

}  // namespace nvx::collect
