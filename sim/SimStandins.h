// The servers and readers the simulator runs beside the client, in the same process: the main-API,
// statistics, probe, lottery and mall stand-ins over HTTPS (a CA made on the spot, which the client trusts), the
// simulated Wi-Fi reader box on the loopback network, and the simulated "0002" audio reader,
// ready to be plugged into the headset jack. start() also points the client's configuration at
// them, so it must run before the client starts. The outlet map's directions service runs too. The simulated "0001", "0003" (models 0003 to 0006)
// and "0008" readers are ready for the jack too.
#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Status.h"
#include "standin/CarRentalPartner.h"
#include "standin/MoviePartner.h"
#include "standin/DirectionsStandin.h"
#include "standin/LotteryOlderStandin.h"
#include "standin/LotteryStandin.h"
#include "standin/MainApiStandin.h"
#include "standin/MallStandin.h"
#include "standin/PageStandin.h"
#include "standin/ProbeStandin.h"
#include "standin/SimulatedReader0001.h"
#include "standin/SimulatedReader0002.h"
#include "standin/SimulatedReader0003.h"
#include "standin/SimulatedReader0008.h"
#include "standin/SimulatedWifiBox.h"
#include "standin/StatisticsStandin.h"
#include "standin/TestCertificates.h"
#include "standin/mainapi/AccountRoutes.h"

namespace nvx::sim {

class SimStandins {
 public:
  SimStandins();
  ~SimStandins();
  SimStandins(const SimStandins&) = delete;
  SimStandins& operator=(const SimStandins&) = delete;

  // Starts everything and configures the client. The sandbox must be initialized.
  platform::Status start();
  void stop();
  // For a new client in a new sandbox, on a new clock: every stand-in made as start() left it
  // (their users, bills, orders, scripts, refusals, logs and counters forgotten, the simulated
  // readers new), keeping their servers' sockets, certificates and workers, and the client
  // configured again. An error when a stand-in could not be reset: stop() and start() anew then.
  platform::Status reset();
  // The client ends for good (the process's reset follows): what waits on its run loop (the box)
  // goes; reset() or start() brings a new one.
  void clientEnded();

  // --- a new run of the client beside the same servers ---
  // The client's end (a kill, its process gone): what of the phone waits on the client's run loop
  // (the box's link) goes, and a reader in the jack is noted. Before the client's objects go.
  void clientStopping();
  // Points a new run's configuration at the servers again (start() does it for the first run)
  // and switches the box on anew. After the client's objects went, before the new run starts.
  platform::Status configureClient();
  // The new run is up: the reader that was in the jack is in it again.
  void clientStarted();

  // --- the user's hands ---
  // Plugs the simulated reader of this model into the headset jack (false when it already is).
  bool plugReader(std::string_view model = "0002");
  // Whether the simulator has a reader of this model to plug.
  bool hasReader(std::string_view model) const;
  // The name the main API stand-in lists the model by (the reader-model chooser's row), or "".
  std::string readerName(std::string_view model) const;
  // Pulls whatever is in the jack (false when nothing is).
  bool unplugReader();
  // Whether one of the simulated audio readers is in the jack.
  bool isReaderPlugged() const;
  // Swipes the test card through whichever reader waits for a card: the plugged audio reader,
  // else the box. An error when neither does.
  platform::Status swipe();
  // Whether a reader waits for a card now (its read armed), so that swipe() would reach it: the
  // plugged audio reader, whatever its model, or the box.
  bool awaitsCard() const;
  // The Wi-Fi box unplugged or out of reach (off: no heartbeats, its link and command port closed)
  // and back (on: it announces itself again); an error when it already is so. It stays so over a
  // new run of the client, as the phone's surroundings do; start() and reset() bring it on.
  platform::Status switchBox(bool on);
  bool isBoxOn() const { return boxOn_; }

  // --- the service's messages ---
  // Posts a message of that push type on the statistics server, with what the client's handling
  // of the type reads: 1 a notice and the service's activity page, 2 a business by its code (the
  // movie tickets' "B00014"), 5 the mall's subject page (title and promotion in its address);
  // other types no content. Returns its id, new each time, for the push that announces it.
  std::string postPushMessage(int type);
  // The mall subject page a type-5 message opens, and the title its address gives it.
  static constexpr std::string_view kPushSubjectPath = "/mall/subject.html";
  static constexpr std::string_view kPushSubjectTitle = "周末特惠";
  // The text messages the service has sent to phones (verification codes), oldest first.
  std::vector<standin::mainapi::AccountState::TextMessage> textMessages();
  // The code of the check-code picture the service drew last ("" before the first).
  std::string newestPictureCode();

  standin::MainApiStandin& mainApi() { return *mainApi_; }
  standin::StatisticsStandin& statistics() { return *statistics_; }
  standin::ProbeStandin& probe() { return *probe_; }
  standin::LotteryStandin& lottery() { return *lottery_; }
  standin::LotteryOlderStandin& olderLottery() { return *olderLottery_; }
  standin::MallStandin& mall() { return *mall_; }
  standin::PageStandin& pages() { return *pages_; }
  standin::SimulatedWifiBox& box() { return *box_; }
  // The box's writes its send delay holds back (none without a box).
  size_t delayedBoxWrites() const { return box_ ? box_->delayedWrites() : 0; }
  standin::SimulatedReader0002& reader() { return *reader_; }
  standin::SimulatedReader0001& reader0001() { return *reader0001_; }
  standin::SimulatedReader0003& reader0003() { return *reader0003_; }
  standin::SimulatedReader0008& reader0008() { return *reader0008_; }

 private:
  void makeReaders();
  // What start() gives the stand-ins beyond their own start: the test user's readers and bills,
  // the pages, the mall's stock, the servers joined to one another.
  void stock();
  void stockMall();
  std::vector<standin::StandinServer*> servers() const;
  std::unique_ptr<standin::MainApiStandin> mainApi_;
  std::unique_ptr<standin::StatisticsStandin> statistics_;
  std::unique_ptr<standin::ProbeStandin> probe_;
  std::unique_ptr<standin::LotteryStandin> lottery_;
  // The older lottery interface (its XML login and pick-3 pages), over HTTPS.
  std::unique_ptr<standin::LotteryOlderStandin> olderLottery_;
  std::unique_ptr<standin::MallStandin> mall_;
  std::unique_ptr<standin::DirectionsStandin> directions_;
  std::unique_ptr<standin::SimulatedWifiBox> box_;
  std::shared_ptr<standin::SimulatedReader0002> reader_;
  std::shared_ptr<standin::SimulatedReader0001> reader0001_;
  std::shared_ptr<standin::SimulatedReader0003> reader0003_;
  std::shared_ptr<standin::SimulatedReader0008> reader0008_;
  // The service's download server: its pages over plain HTTP and, on a port of their own, those the
  // client takes over HTTPS only.
  std::unique_ptr<standin::PageStandin> pages_;
  std::unique_ptr<standin::PageStandin> securePages_;
  // The car-rental partner's site (plain HTTP, as partner pages are served here).
  std::unique_ptr<standin::PageStandin> carRentalPages_;
  std::unique_ptr<standin::CarRentalPartner> carRental_;
  // The movie partner's seat pages (plain HTTP, as partner pages are served here).
  std::unique_ptr<standin::PageStandin> moviePages_;
  std::unique_ptr<standin::MoviePartner> moviePartner_;
  // The audio readers by model: what goes into the jack and how a card is swiped through it.
  struct AudioReader {
    std::shared_ptr<platform::media::Peer> peer;
    std::function<bool()> swipe;
    std::function<bool()> armed;
  };
  std::map<std::string, AudioReader, std::less<>> audioReaders_;
  int pushMessages_ = 0;
  standin::TestCertificates certificates_;
  std::filesystem::path certificatesFolder_;
  // The model in the jack when the client stopped ("" when none).
  std::string pluggedBeforeStop_;
  // Whether the box is on; configureClient() makes a new run's box so.
  bool boxOn_ = true;
};

}  // namespace nvx::sim
