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
  registerFeature<ReceivableScreens>(std::make_shared<CollectReceivableScreens>());
}

}  // namespace nvx::collect
