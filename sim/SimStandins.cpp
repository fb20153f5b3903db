#include "sim/SimStandins.h"

#include <cstdlib>
#include <filesystem>

#include "app/ui/DownloadServerConfig.h"
#include "bills/CarRentalConfig.h"
#include "lottery/core/LotteryServerConfig.h"
#include "net/ServerConfig.h"
#include "net/StatisticsServerConfig.h"
#include "records/MapRoute.h"
#include "platform/device/Location.h"
#include "platform/foundation/Sandbox.h"
#include "platform/media/Jack.h"
#include "platform/net/HostTable.h"
#include "platform/net/NetConfig.h"
#include "standin/ServicePages.h"
#include "standin/StandinFixture.h"
#include "standin/TestCertificates.h"
#include "standin/lottery/LotteryChaseRoutes.h"
#include "standin/mainapi/BillsRoutes.h"
#include "standin/mainapi/Hex.h"
#include "standin/mainapi/HomeServiceRoutes.h"
#include "standin/mainapi/LotteryNotices.h"
#include "standin/mainapi/MainApiState.h"
#include "standin/mainapi/MallRoutes.h"
#include "standin/mainapi/MultiPayRoutes.h"
#include "standin/mainapi/ReceiptRoutes.h"
#include "standin/mainapi/RepayRoutes.h"
#include "standin/mainapi/UtilityRoutes.h"
#include "standin/mall/CatalogueRoutes.h"
#include "standin/mall/OrderRoutes.h"

namespace nvx::sim {
SimStandins::SimStandins() { makeReaders(); }

void SimStandins::makeReaders() {
  reader_ = std::make_shared<standin::SimulatedReader0002>();
  reader0001_ = std::make_shared<standin::SimulatedReader0001>();
  reader0003_ = std::make_shared<standin::SimulatedReader0003>();
  reader0008_ = std::make_shared<standin::SimulatedReader0008>();
  audioReaders_.clear();
  audioReaders_["0002"] = {reader_, [r = reader_] { return r->swipe(); }, [r = reader_] { return r->isArmed(); }};
  audioReaders_["0001"] = {reader0001_, [r = reader0001_] { return r->swipe(); },
                           [r = reader0001_] { return r->isArmed(); }};
  audioReaders_["0008"] = {reader0008_, [r = reader0008_] { return r->swipe(); },
                           [r = reader0008_] { return r->isArmed(); }};
  // Models 0003 to 0006 are one reader family: one simulated reader answers to each of them.
  for (const char* model : {"0003", "0004", "0005", "0006"}) {
    audioReaders_[model] = {reader0003_, [r = reader0003_] { return r->swipe(); },
                            [r = reader0003_] { return r->isArmed(); }};
  }
}

SimStandins::~SimStandins() { stop(); }

platform::Status SimStandins::start() {
  // The certificates outlive every client's home: the servers keep them through resets, and the
  // client reads the same CA file all along.
  certificatesFolder_ = platform::Sandbox::makeTempRoot("nvx-standin-tls-");
  auto certificates = standin::TestCertificates::create(certificatesFolder_);
  if (!certificates) return platform::Status::error("test certificates: " + certificates.error());

  auto apiSettings = standin::MainApiStandin::Settings::fromProjectFiles();
  if (!apiSettings) return platform::Status::error("main API stand-in: " + apiSettings.error());
  apiSettings->tls = certificates.value();
  // The card commits the server took today, kept across runs of the simulator when a file is named.
  if (const char* memory = std::getenv("NVX_STANDIN_COMMIT_MEMORY"); memory && *memory) {
    apiSettings->commitMemoryFile = memory;
  }
  mainApi_ = std::make_unique<standin::MainApiStandin>(apiSettings.value());
  if (auto s = mainApi_->start(); !s) return platform::Status::error("main API stand-in: " + s.message());

  auto statisticsSettings = standin::StatisticsStandin::Settings::fromProjectFiles();
  if (!statisticsSettings) return platform::Status::error("statistics stand-in: " + statisticsSettings.error());
  statisticsSettings->tls = certificates.value();
  statistics_ = std::make_unique<standin::StatisticsStandin>(statisticsSettings.value());
  if (auto s = statistics_->start(); !s) return platform::Status::error("statistics stand-in: " + s.message());

  standin::ProbeStandin::Settings probeSettings;
  probeSettings.tls = certificates.value();
  probe_ = std::make_unique<standin::ProbeStandin>(std::move(probeSettings));
  if (auto s = probe_->start(); !s) return platform::Status::error("probe stand-in: " + s.message());

  standin::LotteryStandin::Settings lotterySettings;
  lotterySettings.tls = certificates.value();
  // The bet orders the lottery server read, kept across runs of the simulator when a file is named:
  // a bet whose reply a killed client never judged is still in the records after the restart.
  if (const char* memory = std::getenv("NVX_STANDIN_LOTTERY_MEMORY"); memory && *memory) {
    lotterySettings.orderMemoryFile = memory;
  }
  lottery_ = std::make_unique<standin::LotteryStandin>(std::move(lotterySettings));
  if (auto s = lottery_->start(); !s) return platform::Status::error("lottery stand-in: " + s.message());
  olderLottery_ = std::make_unique<standin::LotteryOlderStandin>(certificates.value());
  if (auto s = olderLottery_->start(); !s) return platform::Status::error("older lottery stand-in: " + s.message());

  // The service's own pages (help, rules, agreements, the mall's notes, the receipts' advert),
  // the businesses' descriptions and a marketing item on every receipt.
  pages_ = std::make_unique<standin::PageStandin>();
  if (auto s = pages_->start(); !s) return platform::Status::error("pages: " + s.message());
  securePages_ = std::make_unique<standin::PageStandin>(certificates.value());
  if (auto s = securePages_->start(); !s) return platform::Status::error("secure pages: " + s.message());

  mall_ = std::make_unique<standin::MallStandin>(certificates.value());
  if (auto s = mall_->start(); !s) return platform::Status::error("mall stand-in: " + s.message());

  carRentalPages_ = std::make_unique<standin::PageStandin>();
  if (auto s = carRentalPages_->start(); !s) return platform::Status::error("car-rental pages: " + s.message());
  // The movie partner's seat pages, whose address the main API gives for a show.
  moviePages_ = std::make_unique<standin::PageStandin>();
  if (auto s = moviePages_->start(); !s) return platform::Status::error("movie pages: " + s.message());

  // The outlet map's directions service, and a geocoder that knows a few cities.
  directions_ = std::make_unique<standin::DirectionsStandin>(certificates.value());
  if (auto s = directions_->start(); !s) return platform::Status::error("directions: " + s.message());
  certificates_ = certificates.value();
  boxOn_ = true;
  stock();
  return configureClient();
}

platform::Status SimStandins::reset() {
  for (standin::StandinServer* server : servers()) {
    if (!server->reset()) return platform::Status::error("a stand-in still served the last client's connections");
  }
  makeReaders();
  pushMessages_ = 0;
  pluggedBeforeStop_.clear();
  boxOn_ = true;
  stock();
  return configureClient();
}

std::vector<standin::StandinServer*> SimStandins::servers() const {
  return {mainApi_.get(), statistics_.get(), probe_.get(),          lottery_.get(),        olderLottery_.get(),
          pages_.get(),   securePages_.get(), mall_.get(),          carRentalPages_.get(), moviePages_.get(),
          directions_.get()};
}

void SimStandins::stock() {
  // The test user owns every simulated reader, so that the reader gate lets a payment through
  // instead of offering to bind a reader new to the user.
  const std::string owner(standin::fixture::kLoginName);
  for (const standin::Bytes& ksn :
       {standin::SimulatedWifiBox::Config{}.ksn, standin::SimulatedReader0001::Config{}.ksn,
        standin::SimulatedReader0002::Config{}.ksn, standin::SimulatedReader0003::Config{}.ksn,
        standin::SimulatedReader0008::Config{}.ksn}) {
    mainApi_->bindReader(standin::mainapi::upperHex(ksn.data(), ksn.size()), owner);
  }
  standin::stockSimulatedRepayments(*mainApi_);
  standin::stockSimulatedUtilities(*mainApi_);
  // As the server, a bill commit must name an inquiry answered here: one naming a serial number
  // never issued is refused, so a client sending the wrong one is seen.
  mainApi_->feature<standin::BillsState>().requireInquiry = true;
  // The group collection ("AA分账") has no box on the home screen: the message centre's notice
  // opens it.
  mainApi_->feature<standin::HomeServiceState>().notices.push_back(
      platform::Json{{"msgId", "1001"},
                     {"msgPurpose", "AA分账"},
                     {"msgContent", "一人买单，多人分摊：发起AA收账"},
                     {"msgPutoutTime", "20261211090000"},
                     {"openType", "4"},
                     {"params", "B00002"}});
  standin::stockSimulatedNotices(*mainApi_);

  standin::stockServicePages(*pages_, standin::plainServicePages());
  // The hall's notices link to their own host, which the phone's name service finds here.
  standin::lottery::serveAnnouncementPages(*pages_);
  const std::string subject(kPushSubjectPath);
  pages_->setPage(subject, standin::servicePageHtml({subject, kPushSubjectTitle, "本周末商城精选商品限时优惠。"}));
  standin::stockServicePages(*securePages_, standin::secureServicePages());
  mainApi_->setBusinessDescriptions(standin::businessDescription);
  standin::setLotteryNoticeBase(*mainApi_, lottery_->baseAddress());
  {
    auto lock = mainApi_->lock();
    mainApi_->feature<standin::ReceiptState>().otherMarketing = platform::Json{
        {"aId", "9001"}, {"aName", "新用户优惠"}, {"aType", "1"}, {"aUrl", pages_->url(standin::kReceiptAdvertPath)},
        {"aContent", "新用户首笔刷卡交易立减10元，点击查看详情"}};
  }
  stockMall();

  // The lottery server checks a bet order's wallet MAC under the key the main API issued to the
  // virtual terminal, and the lottery account's cash is the user's one wallet.
  lottery_->script([main = mainApi_.get()](standin::LotteryStandin::Script& s) {
    s.terminalMacKey = [main](const std::string& termid) {
      auto keys = main->issuedKeys(termid);
      return keys ? keys->mac : std::string();
    };
    s.wallet = standin::sharedWalletOf(*main);
  });
  // The mall's address is the host the client is given (it adds "https://").
  ::setenv("NVX_MALL_HOST", mall_->baseUrl().substr(std::string_view("https://").size()).c_str(), 1);

  carRental_ = std::make_unique<standin::CarRentalPartner>(*carRentalPages_);
  moviePartner_ = std::make_unique<standin::MoviePartner>(*moviePages_, *mainApi_);
}

platform::Status SimStandins::configureClient() {
  ServerConfig::current().setCaFile(certificates_.caCertFile.string());
  ServerConfig::current().setMainApiBase(mainApi_->apiBaseAddress());
  StatisticsServerConfig::current().setStatisticsBase(statistics_->statisticsBaseAddress());
  StatisticsServerConfig::current().setProbeBase(probe_->probeAddress());
  lottery::LotteryServerConfig::current().setBase(lottery_->baseAddress());
  lottery::LotteryServerConfig::current().setOlderBase(olderLottery_->baseUrl());
  // The hall's notices link to their own host, which the phone's name service finds here.
  if (auto s = platform::net::HostTable::current().route(std::string(standin::lottery::kNoticeHost), 80, "127.0.0.1",
                                                         pages_->http().port());
      !s)
    return platform::Status::error("notice pages: " + s.message());
  DownloadServerConfig::current().setHost(securePages_->host());
  CarRentalConfig::current().setPartnerSite(carRentalPages_->url(""));
  MapRouteConfig::current().setHost(directions_->host());
  platform::LocationSimulator::setRegions(platform::LocationSimulator::sampleRegions());
  // The phone and the box on the loopback network, on ports the box takes and publishes, so that
  // no other run meets them.
  platform::net::NetConfig::current().useLoopbackNetwork();
  box_ = std::make_unique<standin::SimulatedWifiBox>(standin::SimulatedWifiBox::onFreePorts());
  // A busy machine's loopback, to show that no verdict depends on it: the box's bytes reach the
  // phone up to that many milliseconds of real time late.
  if (const char* delay = std::getenv("NVX_SIM_BOX_DELAY_MS"); delay && std::atoi(delay) > 0) {
    box_->setSendDelay(std::chrono::milliseconds(std::atoi(delay)));
  }
  // A box that is off still holds its ports, so that switching it on brings it where the phone listens.
  if (auto s = boxOn_ ? box_->start() : box_->bindPorts(); !s) return platform::Status::error("reader box: " + s.message());
  return platform::Status::success();
}

platform::Status SimStandins::switchBox(bool on) {
  if (on == boxOn_) return platform::Status::error(on ? "the box is already on" : "the box is already off");
  if (!box_) return platform::Status::error("no reader box");
  if (on) {
    if (auto s = box_->start(); !s) return platform::Status::error("reader box: " + s.message());
  } else {
    box_->stop();
  }
  boxOn_ = on;
  return platform::Status::success();
}

void SimStandins::clientStopping() {
  // The box's sockets wait on the client's run loop, which goes with the run: it is switched off
  // (and a new one switched on by configureClient). A reader stays in the jack, which is the
  // phone's: plugged again into the next run's jack.
  pluggedBeforeStop_.clear();
  const auto plugged = platform::media::Jack::shared().peer();
  for (const auto& [model, reader] : audioReaders_) {
    if (plugged && plugged == reader.peer) pluggedBeforeStop_ = model;
  }
  if (!pluggedBeforeStop_.empty()) platform::media::Jack::shared().unplug();
  if (box_) box_->stop();
  box_.reset();
}

void SimStandins::clientStarted() {
  if (!pluggedBeforeStop_.empty()) plugReader(pluggedBeforeStop_);
  pluggedBeforeStop_.clear();
}

void SimStandins::stockMall() {
  using platform::Json;
  // A shirt of two attributes on the mall home (its banner subject and its first row) and the
  // card reader the reader shop sells, with their SKUs, prices and pay modes; orders are judged
  // by the main API's sessions and addresses.
  Json shirt = standin::MallStandin::makeProduct("7", "T恤", 990);
  shirt["subtitle"] = "纯棉";
  shirt["payModes"] = Json::array({0, 1});
  shirt["skuAttrs"] = Json::parse(R"([
      {"id": "1", "name": "颜色", "values": [{"id": "11", "name": "红"}, {"id": "12", "name": "蓝"}]},
      {"id": "2", "name": "尺码", "values": [{"id": "21", "name": "L"}, {"id": "22", "name": "XL"}]}])");
  Json reader = standin::MallStandin::makeProduct(standin::MallStandin::kReaderProductId, "刷卡器", 9900);
  reader["payModes"] = Json::array({0, 1});
  reader["skuAttrs"] = Json::parse(R"([{"id": "3", "name": "接口", "values": [{"id": "31", "name": "音频"}, {"id": "32", "name": "蓝牙"}]}])");
  mall_->setProducts({shirt, reader});
  const std::string readerId(standin::MallStandin::kReaderProductId);
  mall_->editCatalogue([&readerId](standin::MallCatalogue& c) {
    c.subjects = {Json::object({{"id", "7"}, {"type", "1"}, {"title", "T恤特惠"}, {"image", ""}})};
    c.skus["7"] = {{{"11", "21"}, 30, 5}, {{"12", "21"}, 31, 20}, {{"12", "22"}, 32, 20}};
    for (int64_t sku : {30, 31, 32}) c.skuPrices[sku] = 990;
    c.payRules["7"].payModes = {0, 1};
    c.skus[readerId] = {{{"31"}, 41, 50}, {{"32"}, 42, 50}};
    c.skuPrices[41] = 9900;
    c.skuPrices[42] = 9900;
    c.payRules[readerId].payModes = {0, 1};
  });
  // The weekly specials and the member zone: fifteen entries each (a subject, an offer still to
  // come, the shirt and the reader, the outlet map, a notes page).
  standin::stockMallArea(*mall_, {"7", readerId}, pages_->url(standin::kMallNotesPath));
  standin::linkMallToMainApi(*mall_, *mainApi_);
  // The test user holds a cash coupon of 5.00; a coupon of 10.00 off an order of 100.00 waits to be
  // activated with its code.
  mall_->editOrders([](standin::MallOrders& o) {
    standin::MallOrders::Coupon cash;
    cash.pin = "NVX0500";
    cash.couponType = 1;
    cash.faceFen = 500;
    cash.customerId = std::string(standin::fixture::kUserId);
    standin::MallOrders::Coupon spendAndSave;
    spendAndSave.pin = "NVX1000";
    spendAndSave.couponType = 3;
    spendAndSave.faceFen = 1000;
    spendAndSave.minConsumeFen = 10000;
    o.coupons = {cash, spendAndSave};
  });
}

void SimStandins::clientEnded() {
  if (box_) box_->stop();
  box_.reset();
}

void SimStandins::stop() {
  if (moviePages_) moviePages_->stop();
  if (directions_) directions_->stop();
  if (box_) box_->stop();
  if (lottery_) lottery_->stop();
  if (olderLottery_) olderLottery_->stop();
  if (mall_) mall_->stop();
  if (carRentalPages_) carRentalPages_->stop();
  if (securePages_) securePages_->stop();
  if (pages_) pages_->stop();
  if (probe_) probe_->stop();
  if (statistics_) statistics_->stop();
  if (mainApi_) mainApi_->stop();
  if (!certificatesFolder_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(certificatesFolder_, ec);
    certificatesFolder_.clear();
  }
}

std::string SimStandins::postPushMessage(int type) {
  const std::string msgId = "SIM" + std::to_string(++pushMessages_);
  standin::StatisticsStandin::PushMessage message;
  if (type == 1) {
    message.aContent = "<p>" + std::string(standin::StatisticsStandin::kPushMessageContent) + "</p>";
    message.aUrl = pages_->url(standin::kReceiptAdvertPath);
  } else if (type == 2) {
    message.note = "B00014";
  } else if (type == 5) {
    message.aUrl = pages_->url(kPushSubjectPath) + "?title=" + std::string(kPushSubjectTitle) + "&pCode=P100";
  }
  statistics_->postPushMessage(msgId, std::move(message));
  return msgId;
}

bool SimStandins::plugReader(std::string_view model) {
  auto it = audioReaders_.find(model);
  if (it == audioReaders_.end()) return false;
  auto& jack = platform::media::Jack::shared();
  if (jack.peer() == it->second.peer) return false;
  jack.plug(it->second.peer);
  return true;
}

bool SimStandins::hasReader(std::string_view model) const { return audioReaders_.find(model) != audioReaders_.end(); }

std::string SimStandins::readerName(std::string_view model) const {
  for (const auto& unit : standin::mainapi::defaultUnits()) {
    if (unit.value("unitid", std::string()) == model) return unit.value("unitname", std::string());
  }
  return {};
}

bool SimStandins::unplugReader() {
  auto& jack = platform::media::Jack::shared();
  if (!jack.isPlugged()) return false;
  jack.unplug();
  return true;
}

bool SimStandins::isReaderPlugged() const {
  auto plugged = platform::media::Jack::shared().peer();
  for (const auto& [model, reader] : audioReaders_) {
    if (plugged && plugged == reader.peer) return true;
  }
  return false;
}

std::vector<standin::mainapi::AccountState::TextMessage> SimStandins::textMessages() {
  auto lock = mainApi_->lock();
  return mainApi_->feature<standin::mainapi::AccountState>().textMessages;
}

std::string SimStandins::newestPictureCode() {
  auto lock = mainApi_->lock();
  return mainApi_->feature<standin::mainapi::AccountState>().newestPictureCode;
}

platform::Status SimStandins::swipe() {
  auto plugged = platform::media::Jack::shared().peer();
  for (const auto& [model, reader] : audioReaders_) {
    if (plugged && plugged == reader.peer && reader.swipe()) return platform::Status::success();
  }
  if (box_ && box_->isRunning() && box_->swipe()) return platform::Status::success();
  return platform::Status::error("no reader is waiting for a card");
}

bool SimStandins::awaitsCard() const {
  auto plugged = platform::media::Jack::shared().peer();
  for (const auto& [model, reader] : audioReaders_) {
    if (plugged && plugged == reader.peer && reader.armed()) return true;
  }
  return box_ && box_->isRunning() && box_->isArmed();
}

}  // namespace nvx::sim
