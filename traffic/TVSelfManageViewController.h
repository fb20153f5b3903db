// Paying a fine by its decision number: the city (from the server's list), then the form the
// city's configuration asks for: the decision number alone, or with the date, the plate (typed or
// of a saved car) and the plate type and a choice of amounts (the fourth chosen at first). The
// checks in order, the reader gate, the inquiry behind the spinner, and the card pay screen with
// the commit (business type 25): the screen shows the whole price, the commit sends the price less
// the fee. A configuration the screen cannot lay out is refused as a data error by its reader, so
// nothing is read past its lists; an inquiry without a serial opens no pay screen.
//
// What the user gave a city's form is one value, replaced whole when another city's form arrives,
// and the inquiry and the commit carry only the fields of the rows the city's form asks for.
// While a city's form loads the screen is covered; a form that fails to load leaves the city row
// naming the city whose form is still shown.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pay/PaymentFormViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Label.h"
#include "platform/ui/SegmentedControl.h"
#include "traffic/TVCityListViewController.h"
#include "traffic/TrafficOperations.h"

namespace nvx {

class TVSelfManageViewController : public PaymentForm<FineQuote>, public TVCityListDelegate {
 public:
  static constexpr const char* kClassName = "TVSelfManageViewController";
  static constexpr const char* kTitle = "自助办理";
  static constexpr const char* kNote = "*业务开放地区：广州市、杭州市";
  static constexpr const char* kNext = "办理";
  static constexpr const char* kChooseCar = "选择车辆";
  static constexpr const char* kNoCity = "请选择违章区域";
  static constexpr const char* kLengthWrong = "请输入15-18位决定书号";
  static constexpr const char* kChooseFormat = "请选择%@";
  static constexpr int kNumberFieldTag = 101;
  static constexpr int kBusinessType = 25;
  // The decision number takes at most this many characters.
  static constexpr size_t kMaxNumberLength = 18;

  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  // --- what the other screens hand back ---
  void from(TVCityListViewController& list, const std::string& cityValue) override;
  // The car list's car, the plate input's plate, the plate-type list's type.
  void didCarSelectedSuccess(const TrafficCar& car);
  void didCarNumInputSuccess(const std::string& plate);
  void didSelectedSuccess(const PlateType& type);

  // The date picker: shown (its date taken at once), a date spun, "Ok" and "Cancel".
  void showPicker();
  void hidePickerView();
  void resetReminderTime();

  const std::optional<FineServiceConfig>& citySetDic() const { return config_; }
  const std::optional<std::string>& amountSel() const { return form_.amountSel; }
  const std::string& timeString() const { return form_.timeString; }
  // The plate in force: the typed one, or the picked car's.
  std::string plate() const;
  const std::shared_ptr<FormField>& numberField() const { return number_; }
  const std::shared_ptr<platform::ui::SegmentedControl>& amountChoice() const { return amountChoice_; }
  const std::shared_ptr<platform::ui::DatePicker>& datePicker() const { return datePicker_; }
  const std::shared_ptr<platform::ui::Button>& chooseCarButton() const { return chooseCar_; }

  std::optional<bool> shouldChangeCharacters(platform::ui::TextField& field, platform::Range16 range,
                                             const std::string& replacement) override;

 protected:
  std::string formTitle() const override { return kTitle; }
  std::vector<FormSection> formSections() override;
  std::vector<FormCheck> formChecks() const override;
  // A failed check shows for 1.4 s, a failed inquiry's text for 2 s.
  void refuse(const FormCheck& check) override { showPrompt(check.prompt); }
  void promptUser(const std::string& text) override { showPrompt(text, kFollowSeconds); }
  void sendInquiry(ReplyCallback<FineQuote> done) override;
  PaymentOrder paymentOrder(const FineQuote& quote) override;

 private:
  // What the user gave the city's form beside the decision number.
  struct DecisionForm {
    // The date as shown ("yyyy-MM-dd") and as sent ("yyyyMMdd").
    std::string timeString{};
    std::string timePostStr{};
    // The saved car picked, the plate typed, and which of the two is in force.
    std::optional<TrafficCar> carNumber{};
    std::string carNoFromInput{};
    bool carNumIsFromInput = false;
    // The plate type's id and name.
    std::string carSelType{};
    std::string carSelTypeName{};
    std::optional<std::string> amountSel{};
  };

  // Whether the city's form has the rows of the date, the plate and the plate type (and the
  // choice of amounts under them).
  bool asksForTheCar() const;
  void configReplied(const std::string& city, const Reply<FineServiceConfig>& reply);
  void layOutChoices();
  void creatPicker();
  void setNewTime();
  TrafficOperations::DecisionPayment decisionPayment() const;
  std::string cellTitle(size_t index) const;
  void push(const std::shared_ptr<platform::ui::ViewController>& screen);

  std::optional<FineServiceConfig> config_;
  // The text of the city whose form is shown (empty: none yet).
  std::string formCity_;
  DecisionForm form_;
  std::shared_ptr<FormField> city_;
  std::shared_ptr<FormField> number_;
  std::shared_ptr<FormField> date_;
  std::shared_ptr<FormField> plate_;
  std::shared_ptr<FormField> plateType_;
  std::shared_ptr<platform::ui::Label> note_;
  std::shared_ptr<platform::ui::Label> caption_;
  std::shared_ptr<platform::ui::Label> remark_;
  std::shared_ptr<platform::ui::SegmentedControl> amountChoice_;
  std::shared_ptr<platform::ui::View> pickerPanel_;
  std::shared_ptr<platform::ui::DatePicker> datePicker_;
  std::shared_ptr<platform::ui::Button> chooseCar_;
};

}  // namespace nvx
