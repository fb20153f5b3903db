/*
 * Brings the client up in one pass: process settings and the home folder first, then the
 * process-wide registrations, then the launch itself. A single delegate object runs through it
 * all: it is created once, registered under several interfaces, set on the application and handed
 * back to the caller. The wiring comes before the launch, so code run by the launch can already
 * look up services, features and screens. Modules are wired by explicit calls, so a new one takes
 * effect only when its call is added to the lists here.
 */
#include "client/ClientMain.h"

#include "core/shell/AppServices.h"
#include "core/models/BankCardEntity.h"
#include "core/models/ClientVersionEntity.h"
#include "core/models/FileListEntity.h"
#include "core/models/HomePicEntity.h"
#include "app/ui/NVXContext.h"
#include "core/models/ThemeEntity.h"
#include "app/ui/NetUiBridge.h"
#include "app/ui/ReaderUiBridge.h"
#include "app/ui/NavigationBarExt.h"
#include "app/ui/NVXImage.h"
#include "client/NVXAppDelegate.h"
#include "reader/ReaderHost.h"
#include "net/PageResultEntity.h"
#include "net/RequestHook.h"
#include "net/RetStatusEntity.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/Sandbox.h"
#include "app/reader/ReaderScreens.h"
#include "home/HomeScreens.h"
#include "lottery/core/LotteryHostPictures.h"
#include "lottery/core/LotteryScreens.h"
#include "lottery/ssq/ColorBallScreens.h"
#include "lottery/threed/ThreeDScreens.h"
#include "lottery/dlt/DaLeTouScreens.h"
#include "lottery/football/FootballScreens.h"
#include "lottery/schemes/SchemeScreens.h"
#include "lottery/pick3/PickThreeScreens.h"
#include "lottery/highfreq/HighFreqScreens.h"
#include "lottery/elevenfive/ElevenFiveScreens.h"
#include "mall/MallScreens.h"
#include "movie/MovieModels.h"
#include "movie/MovieScreens.h"
#include "transfer/TransferScreens.h"
#include "repay/RepayScreens.h"
#include "records/RecordsScreens.h"
#include "collect/CollectScreens.h"
#include "wallet/WalletScreens.h"
#include "account/AccountScreens.h"
#include "pay/MarketingEntity.h"
#include "bills/BillsScreens.h"
#include "traffic/TrafficScreens.h"
#include "pay/PayScreens.h"

namespace nvx {

namespace {

void registerArchiveClasses() {
  ThemeEntity::registerArchiveClass();
  RetStatusEntity::registerArchiveClass();
  PageResultEntity::registerArchiveClass();
  ClientVersionEntity::registerArchiveClass();
  BankCardEntity::registerArchiveClass();
  FileListEntity::registerArchiveClass();
  MarketingEntity::registerArchiveClass();
  HomePicEntity::registerArchiveClass();
  // One call covers the movie module's group of models, where the lines above register one entity
  // class each.
  MovieModels::registerArchiveClasses();
}

// Each built module's screens named as text.
void registerModuleScreens() {
  reader::ui::registerScreens();
  account::registerScreens();
  pay::registerScreens();
  home::registerScreens();
  bills::registerScreens();
  transfer::registerScreens();
  repay::registerScreens();
  records::registerScreens();
  collect::registerScreens();
  wallet::registerScreens();
  mall::registerScreens();
  movie::registerScreens();
  // The lottery's common registration and those of the single games are separate calls, so a new
  // game needs its own line beside these.
  lottery::registerScreens();
  lottery::ssq::registerScreens();
  lottery::threed::registerScreens();
  lottery::dlt::registerScreens();
  lottery::football::registerScreens();
  lottery::schemes::registerScreens();
  lottery::pick3::registerScreens();
  lottery::highfreq::registerScreens();
  lottery::elevenfive::registerScreens();
  traffic::registerScreens();
}

// The lottery's bar buttons on the host's themed navigation pictures.
class ThemedLotteryPictures : public lottery::LotteryHostPictures {
 public:
  // Each getter asks NVXImage anew and keeps no picture here; an empty optional is passed on to
  // the lottery as it is.
  std::optional<platform::ui::Image> navBackImage() override { return NVXImage::navBackImage(); }
  std::optional<platform::ui::Image> navBackDownImage() override { return NVXImage::navBackDownImage(); }
  std::optional<platform::ui::Image> navDealImage() override { return NVXImage::navDealImage(); }
  std::optional<platform::ui::Image> navDealDownImage() override { return NVXImage::navDealDownImage(); }
};

}  // namespace

// Can be called without a launch: it leaves SIGPIPE, the sandbox and the application's delegate
// alone, so a direct caller has to see to those itself.
void installClient(const std::shared_ptr<NVXAppDelegate>& delegate) {
  AppServices::install(delegate);
  // The same object is registered under three interface types, so NVXAppDelegate must convert to
  // each, and a lookup by any of them reaches the same state.
  registerFeature<reader::ReaderHost>(delegate);
  registerFeature<CallingApp>(delegate);
  registerFeature<HomeNavigation>(delegate);
  // The pictures are an object of their own, not the delegate; no reference to it is kept here.
  registerFeature<lottery::LotteryHostPictures>(std::make_shared<ThemedLotteryPictures>());
  installRuntimeHooks();
  RequestHook::install();
  installNetUiHooks();
  installReaderUiHooks();
  registerArchiveClasses();
  NavigationBarExt::installDefaultLook();
  registerModuleScreens();
}

std::shared_ptr<NVXAppDelegate> startClient(const std::filesystem::path& home,
                                            const platform::ui::LaunchOptions& options) {
  // By default, a write to a socket whose peer has closed raises SIGPIPE and ends the process;
  // ignored, the write fails with an error instead.
  platform::ignoreSigpipe();
  // Set before the delegate is built, so that its constructor, the wiring and the launch all run
  // with the home folder already chosen.
  platform::Sandbox::init(home);
  auto delegate = std::make_shared<NVXAppDelegate>();
  installClient(delegate);
  // The launch call is given only the options, so the delegate has to be in place on the
  // application beforehand.
  platform::ui::Application::shared().setDelegate(delegate);
  platform::ui::LifecycleDriver::launch(options);
  return delegate;
}

}  // namespace nvx
