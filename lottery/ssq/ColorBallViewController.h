// The double-colour ball's picking screen ("ColorBallViewController", game "001"), the first of the
// two-zone games' pickers (another game states its TwoZonePickerTraits and derives): 33 red and
// 16 blue balls to tap, the count line, random picks of one colour (a count panel each), one
// random single bet straight into the bet list, and a random pick when the phone is shaken. A
// confirmed selection becomes one bet of the list (or replaces the bet being changed) and the bet
// list comes on screen. When its view is built it asks how many periods can be chased (1336).
//
// The bets live here, in four parallel lists the bet list shows, changes and sends; they end with
// the screen. The screen opens its bet list on the same navigation stack; the hall presents the
// screen as the root of a modal stack, which leaving dismisses.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lottery/core/HelpsView.h"
#include "lottery/core/LotteryGameScreens.h"
#include "lottery/core/LotteryReply.h"
#include "lottery/core/ShakeCounter.h"
#include "lottery/ssq/BetListPicking.h"
#include "lottery/ssq/ColorBallBets.h"
#include "net/Reply.h"
#include "platform/device/Accelerometer.h"
#include "platform/media/SystemSounds.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

namespace platform::ui {
class Toolbar;
}

namespace nvx::lottery {
class LoadingView;
class MStubBase;
}  // namespace nvx::lottery

namespace nvx::lottery::ssq {

class ColorBallBuyController;

// What a two-zone picking screen shows and does per game; the double-colour ball's by default.
struct TwoZonePickerTraits {
  TwoZoneGame game = kColorBallGame;
  const char* lotteryId = "001";
  // The hall's record the current period is read from.
  int lotteryStyle = 1;
  const char* title = "双色球";
  int helpZero = 101;
  const char* frontHeaderFormat = "已选择红球%d个,至少选择6个";
  const char* backHeaderFormat = "已选择蓝球%d个,至少选择1个";
  const char* frontRandom = "机选红球";
  const char* backRandom = "机选蓝球";
  const char* frontPanelCaption = "选择随机红球的个数";
  const char* backPanelCaption = "选择随机蓝球的个数";
  // The count panels offer game.minFront onward in frontPanelRows rows, game.minBack onward in
  // backPanelRows rows.
  int frontPanelRows = 11;
  int backPanelRows = 6;
  // The back zone's header and first row of balls.
  double backHeaderTop = 200;
  double backBallsTop = 225;
  double contentHeight = 390;
};

class ColorBallViewController : public platform::ui::ViewController,
                                public BetListPicking,
                                public LotteryGameScreen,
                                public platform::ui::AlertViewDelegate,
                                public platform::ui::PickerViewDataSource,
                                public platform::ui::PickerViewDelegate,
                                public platform::AccelerometerDelegate,
                                public HelpOpener {
 public:
  static constexpr const char* kClassName = "ColorBallViewController";
  static constexpr const char* kLotteryId = TwoZonePickerTraits{}.lotteryId;
  static constexpr int kLeaveAlertTag = 2001;
  static constexpr const char* kLeaveQuestion = "您确定退出投注么？一旦退出，您的投注将被清空。";
  static constexpr const char* kNoBets = "您没有投注过";
  // Set before the help page opens; the page shows the double-colour ball's rules for it.
  static constexpr int kHelpZero = TwoZonePickerTraits{}.helpZero;

  ColorBallViewController();
  explicit ColorBallViewController(TwoZonePickerTraits traits);
  ~ColorBallViewController() override;
  static std::shared_ptr<ColorBallViewController> create();
  std::string className() const override { return kClassName; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void set_buyTicketViewController(std::weak_ptr<BuyTicketViewController> hall) override { hall_ = std::move(hall); }

  // --- picking (tags 0-32 red, 0-15 blue; another tag changes no ball but recounts) ---
  void change(int tag);
  void changeBlue(int tag);
  void clear();
  // "确认": the selection becomes a bet (or replaces the bet being changed); the list comes.
  void addRedBlue();
  // "投注列表"
  void deleteAll();
  // The back button.
  void cancelOne();
  // "帮助"
  void popToWanFa();

  // --- random picks ---
  void popPicker();
  void popPickerBlue();
  void cancel();
  void choice();
  void choiceB();
  void choiceRed();
  void choiceBlue();
  void randomChoiceOne();
  // A sample of the shared accelerometer, while the screen is its delegate.
  void accelerometerDidAccelerate(platform::Accelerometer& accelerometer, const platform::Acceleration& sample) override;
  // Whether the screen takes the accelerometer's samples now.
  bool isShakeListener() const;
  void playSound();

  // --- the chaseable periods (1336) ---
  void zhuihaoqiciLoad();

  // --- what the bet list reads and changes ---
  const std::shared_ptr<ColorBallBets>& bets() const override { return bets_; }
  const std::optional<std::string>& caiQiShu() const override { return caiQiShu_; }
  int32_t zhuiQiShu() const override { return zhuiQiShu_; }
  void takeBackBuyList(std::shared_ptr<ColorBallBuyController> list) override { set_colorBallBuyController1(std::move(list)); }
  int zero() const override { return zero_; }
  std::shared_ptr<ColorBallBuyController> colorBallBuyController1() const { return buyList_; }
  void set_colorBallBuyController1(std::shared_ptr<ColorBallBuyController> list) { buyList_ = std::move(list); }
  // Stops (or resumes) taking the accelerometer's samples.
  void setShakeListener(bool on);

  // --- state, for the screens and tests ---
  const std::vector<std::string>& number_array() const { return number_array_; }
  const std::vector<std::string>& number_arrayBlue() const { return number_arrayBlue_; }
  const std::vector<std::string>& betNum_Array() const { return betNum_Array_; }
  int64_t countBet() const { return countBet_; }
  int32_t redNum() const { return redNum_; }
  int32_t blueNum() const { return blueNum_; }
  const std::shared_ptr<platform::ui::Label>& redBall() const { return redBall_; }
  const std::shared_ptr<platform::ui::Label>& blueBall() const { return blueBall_; }
  const std::shared_ptr<platform::ui::Label>& betCountStr() const { return betCountStr_; }
  std::shared_ptr<platform::ui::Button> redButton(int tag) const;
  std::shared_ptr<platform::ui::Button> blueButton(int tag) const;
  const std::shared_ptr<platform::ui::View>& betPickerViewRed() const { return betPickerViewRed_; }
  const std::shared_ptr<platform::ui::View>& betPickerViewBlue() const { return betPickerViewBlue_; }
  const std::shared_ptr<platform::ui::PickerView>& picker() const { return picker_; }
  const std::shared_ptr<platform::ui::PickerView>& pickerBlue() const { return pickerBlue_; }
  // The count panels' rows ("6" to "16" and "1" to "6" for the double-colour ball) and their bars.
  const std::vector<std::string>& picker_ArrayRed() const { return picker_ArrayRed_; }
  const std::vector<std::string>& picker_ArrayBlue() const { return picker_ArrayBlue_; }
  const std::shared_ptr<platform::ui::Toolbar>& redToolBar() const { return redToolBar_; }
  const std::shared_ptr<platform::ui::Toolbar>& blueToolBar() const { return blueToolBar_; }

  // --- alerts and pickers ---
  void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;
  int numberOfComponents(platform::ui::PickerView&) override { return 1; }
  int numberOfRows(platform::ui::PickerView& picker, int component) override;
  std::optional<std::string> titleForRow(platform::ui::PickerView& picker, int row, int component) override;
  void didSelectRow(platform::ui::PickerView& picker, int row, int component) override;

 protected:
  const TwoZonePickerTraits& traits() const { return traits_; }
  // The game's bet list, made once with the screen.
  virtual std::shared_ptr<ColorBallBuyController> makeBuyList();
  // The help page is given its opener the game's way.
  virtual void giveHelpOpener(HelpsView& help);
  // The price of a bet on the count line.
  virtual int64_t linePrice() const { return kBetYuan; }
  const std::shared_ptr<platform::ui::ScrollView>& scrollView() const { return scrollView_; }
  // The game's shake counter: one for the program's run, shared by every picking screen of the
  // game and by no other game's, so samples counted on one game never complete a shake on another.
  virtual ShakeCounter& shakeCounter() const;
  // Recounts the selection and shows the count line.
  void recount();

 private:
  struct Ball {
    std::shared_ptr<platform::ui::ImageView> picture;
    std::shared_ptr<platform::ui::Button> button;
    std::shared_ptr<platform::ui::Label> label;
    bool selected = false;
  };
  void layoutBalls(std::vector<Ball>& balls, int count, double top, bool red);
  void toggle(std::vector<Ball>& balls, std::vector<std::string>& picked, int tag, bool red);
  void resetBalls(std::vector<Ball>& balls, std::vector<std::string>& picked, bool red);
  std::shared_ptr<platform::ui::View> countPanel(const std::string& caption, bool red);
  void slide(platform::ui::View& panel, double top);
  void pushBuyList();
  void leave();
  void periodsArrived(Reply<LotteryChasePeriods> reply);

  TwoZonePickerTraits traits_;
  std::weak_ptr<BuyTicketViewController> hall_;
  std::shared_ptr<ColorBallBuyController> buyList_;
  std::shared_ptr<ColorBallBets> bets_ = std::make_shared<ColorBallBets>();
  std::vector<std::string> number_array_;
  std::vector<std::string> number_arrayBlue_;
  std::vector<std::string> betNum_Array_;
  int64_t countBet_ = 0;
  std::optional<std::string> caiQiShu_;
  int32_t zhuiQiShu_ = 0;
  int32_t zero_ = 0;
  int32_t redNum_ = -1;
  int32_t blueNum_ = 0;
  int row_ = 0;
  int rowBlue_ = 0;
  std::optional<platform::media::SystemSoundID> pmph_;

  std::vector<Ball> red_;
  std::vector<Ball> blue_;
  std::shared_ptr<platform::ui::ScrollView> scrollView_;
  std::shared_ptr<platform::ui::Label> redBall_;
  std::shared_ptr<platform::ui::Label> blueBall_;
  std::shared_ptr<platform::ui::Label> betCountStr_;
  std::shared_ptr<platform::ui::View> betPickerViewRed_;
  std::shared_ptr<platform::ui::View> betPickerViewBlue_;
  std::shared_ptr<platform::ui::PickerView> picker_;
  std::shared_ptr<platform::ui::PickerView> pickerBlue_;
  std::vector<std::string> picker_ArrayRed_;
  std::vector<std::string> picker_ArrayBlue_;
  std::shared_ptr<platform::ui::Toolbar> redToolBar_;
  std::shared_ptr<platform::ui::Toolbar> blueToolBar_;
  std::shared_ptr<LoadingView> loadingView_;
  std::shared_ptr<MStubBase> stub_;
};

}  // namespace nvx::lottery::ssq
