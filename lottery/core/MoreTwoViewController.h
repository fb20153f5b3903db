// The lottery's page screen: the More menu's page chosen by its zero (none: the help tab, page 0).
//   0 "帮助": ten help pages, each row opening the help screen on its page;
//   1 "设置个人信息": the profile sent as 1110;
//   2 "送TA一注": recipients by number or from the contacts;
//   3 "问题反馈": a text to send;
//   4 "关于": the lottery partner's contacts, the hotline row dials the host's service.
// Back leaves the lottery. MoreTableCell is the icon-and-text row of the lottery's menus.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lottery/core/HelpsView.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"
#include "net/Reply.h"

namespace nvx::lottery {

class MoreTableCell : public platform::ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "BasketBallDetailCell";

  MoreTableCell();
  static std::shared_ptr<MoreTableCell> create() { return std::make_shared<MoreTableCell>(); }

  // In place of the standard picture: (17, 12, 20, 20).
  const std::shared_ptr<platform::ui::ImageView>& iconView() const { return imageView_; }
  // (45, 2, 200, 40), black 14 pt, at most two lines.
  const std::shared_ptr<platform::ui::Label>& nameLabel() const { return nameLabel_; }
  std::string kind() const override { return "MoreTableCell"; }

 private:
  std::shared_ptr<platform::ui::ImageView> imageView_;
  std::shared_ptr<platform::ui::Label> nameLabel_;
};

// One recipient of a gift: "姓名：" and the name, "手机：" and the number, and "删除".
class TelTableCell_ZS : public platform::ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "TelTableCell_ZS";
  TelTableCell_ZS();
  const std::shared_ptr<platform::ui::Label>& nameLabel2() const { return nameLabel2_; }
  const std::shared_ptr<platform::ui::Label>& telNumLabel() const { return telNumLabel_; }
  const std::shared_ptr<platform::ui::Button>& delBtn() const { return delBtn_; }
  std::string kind() const override { return "TelTableCell_ZS"; }

 private:
  std::shared_ptr<platform::ui::Label> nameLabel2_, telNumLabel_;
  std::shared_ptr<platform::ui::Button> delBtn_;
};

class JVQMoreViewController;
class LoadingView;
class MStubBase;
struct LotteryProfileResult;

class MoreTwoViewController : public platform::ui::ViewController,
                              public platform::ui::TableViewDataSource,
                              public platform::ui::TableViewDelegate,
                              public platform::ui::ActionSheetDelegate,
                              public platform::ui::AlertViewDelegate,
                              public platform::ui::TextFieldDelegate,
                              public platform::ui::TextViewDelegate,
                              public platform::ui::PickerViewDataSource,
                              public platform::ui::PickerViewDelegate,
                              public HelpOpener {
 public:
  static constexpr const char* kClassName = "MoreTwoViewController";
  static constexpr double kRowHeight = 42;
  // The alerts that end a page: their button pops it.
  static constexpr int kPageDoneAlertTag = 3000;
  // What the messages of feedback and gifts would carry is not agreed with the server yet.
  static constexpr const char* kNotOpenText = "暂未开通";

  MoreTwoViewController() = default;
  ~MoreTwoViewController() override;
  static std::shared_ptr<MoreTwoViewController> create() { return std::make_shared<MoreTwoViewController>(); }
  std::string className() const override { return kClassName; }

  // The menu that opens the page (kept); none for the help tab.
  void set_moreViewController(std::shared_ptr<JVQMoreViewController> menu) { _moreViewController = std::move(menu); }
  const std::shared_ptr<JVQMoreViewController>& moreViewController() const { return _moreViewController; }

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void backToNVX();
  // The page's number, fixed when the view loads.
  int page() const { return page_; }
  // The help page the last tapped row asked for.
  int zero() const override { return zero_; }

  int numberOfRows(platform::ui::TableView& table, int) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath) override;
  std::optional<double> heightForRow(platform::ui::TableView&, platform::ui::IndexPath) override;
  void didSelectRow(platform::ui::TableView&, platform::ui::IndexPath) override;
  void actionSheetClickedButtonAtIndex(platform::ui::ActionSheet& sheet, int index) override;
  void didBeginEditing(platform::ui::TextField& field) override;
  void didEndEditing(platform::ui::TextField& field) override;
  // The feedback's text view keeps the delegate's begin and end (nothing to do): only the fields'
  // are overridden, and the text view's stay callable beside them.
  using platform::ui::TextViewDelegate::didBeginEditing;
  using platform::ui::TextViewDelegate::didEndEditing;
  std::optional<bool> shouldReturn(platform::ui::TextField& field) override;
  // The feedback's text view: Return closes the keyboard and puts the page back in place; the
  // line break is still written.
  std::optional<bool> shouldChangeText(platform::ui::TextView& textView, platform::Range16 range,
                                       const std::string& replacement) override;
  std::optional<bool> shouldChangeCharacters(platform::ui::TextField& field, platform::Range16 range,
                                             const std::string& replacement) override;
  int numberOfComponents(platform::ui::PickerView&) override { return 1; }
  int numberOfRows(platform::ui::PickerView& picker, int) override;
  std::optional<std::string> titleForRow(platform::ui::PickerView& picker, int row, int) override;
  void didSelectRow(platform::ui::PickerView& picker, int row, int) override;

  // Give-a-bet: the recipients (names and numbers, in the order added) and their table.
  std::vector<std::string> selectedNameArray, selectedTelArray;
  const std::shared_ptr<platform::ui::TableView>& telTableView() const { return telTableView_; }
  const std::shared_ptr<platform::ui::TextField>& telTF() const { return telTF_; }
  void deleteCell(int row);
  // Empties the recipients and the number field.
  void cleanData();
  // Shows the contacts picker, which adds the numbers marked there.
  void openContacts();
  // Which message gives a bet is not agreed with the lottery server: nothing is sent.
  void give();
  static const std::vector<std::string>& telFormat();

  // Personal information: sends the profile as 1110 under "提交中...".
  void finish();
  // The sex choices: a tap on an enabled one leaves its code (0, 1, 2) in sexInt.
  void baoMiBin() { chooseSex(0); }
  void nanBit() { chooseSex(1); }
  void nvBit() { chooseSex(2); }
  int sexInt() const { return sexInt_; }
  // How a stored name and ID number show: the name's first character and "**"; the ID without
  // its last four characters and "****" (only "****" when it has no more than four).
  static std::string maskedName(const std::string& name);
  static std::string maskedPersonID(const std::string& id);
  void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;

  const std::shared_ptr<platform::ui::TableView>& tableView() const { return _tableView; }
  const std::shared_ptr<platform::ui::TextView>& questionInput() const { return questionInput_; }

 private:
  void buildHelpList();
  void buildFeedback();
  void buildPersonalInfo();
  void initData_ZS();
  void initView_ZS();
  void chooseSex(int code);
  std::shared_ptr<platform::ui::TextField> profileField(double y, int tag);
  void requestFinishedNew(Reply<LotteryProfileResult> reply);
  void buildAbout();
  std::shared_ptr<platform::ui::TableViewCell> aboutCell(int row);
  // Raised while a field near the keyboard is edited: 120 points above where the page rests, 320 x
  // 460; lowered, exactly where it rests (where its stack put it).
  void placePage(bool raised);

  std::shared_ptr<JVQMoreViewController> _moreViewController;
  std::optional<platform::ui::Rect> restingFrame_;
  std::shared_ptr<platform::ui::TableView> _tableView;
  std::vector<std::string> _array;
  std::shared_ptr<platform::ui::TextView> questionInput_;
  // Personal information.
  std::shared_ptr<platform::ui::Label> label1, labelTrue1, labelID1;
  std::shared_ptr<platform::ui::TextField> labelTrueText, labelIDText, tongText, youBText, numText, qqText;
  std::vector<std::shared_ptr<platform::ui::Button>> sexButtons_;
  int sexInt_ = -1;
  // Give-a-bet.
  std::shared_ptr<platform::ui::ScrollView> _scrollView;
  std::shared_ptr<platform::ui::TextField> telTF_;
  std::shared_ptr<platform::ui::TableView> telTableView_;
  std::shared_ptr<platform::ui::PickerView> czPickerView, zsPickerView;
  std::vector<std::string> czArray, zsArray;
  int czPickerRow = 0, zsPickerRow = 0;
  std::shared_ptr<MStubBase> stub_;
  std::shared_ptr<LoadingView> loadingView_;
  bool ISABOAT = false;
  int page_ = 0;
  int zero_ = 0;
};

}  // namespace nvx::lottery
