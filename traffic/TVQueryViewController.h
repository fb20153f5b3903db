// The violation query: the city (its rules say which number of the car it asks for), the plate,
// the engine or frame number and the vehicle type, or a saved car that fills them; the checks in
// order, then the car's violations, handed to the violation list. Until the city's rules arrive
// the form has one row and shows the query tips.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/BusinessFormViewController.h"
#include "traffic/TVQueryCitySelectViewController.h"
#include "traffic/TrafficOperations.h"

namespace nvx {

class TVQueryViewController : public InquiryForm<std::vector<Violation>>, public TVQueryCitySuccessDelegate {
 public:
  static constexpr const char* kClassName = "TVQueryViewController";
  static constexpr int kNumberFieldTag = 10003;
  static constexpr size_t kEngineLimit = 20;
  static constexpr size_t kFrameLimit = 30;

  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  // --- what the pickers hand back ---
  void didSelectCitySucceed(TVQueryCitySelectViewController& picker, const TrafficCity& city) override;
  // The plate input's plate, the vehicle-type list's type, the car list's car.
  void didCarNumInputSuccess(const std::string& plate);
  void didSelectedSuccess(const VoitureType& type);
  void didCarSelectedSuccess(const TrafficCar& car);

  // The number the rules ask for: its last ruleLength characters (all of it from 8 on, or when
  // it is no longer).
  std::string getLastStringByRuleLength(const std::string& number) const;
  bool asksEngineNumber() const { return rules_ && rules_->engineNoLength > 0; }
  int64_t ruleLength() const { return ruleLength_; }
  const std::optional<TrafficCity>& cityDic() const { return cityDic_; }
  const std::optional<ViolationRules>& ruleDic() const { return rules_; }
  const std::string& carNumber() const { return carNumber_; }
  const VoitureType& carTypeDic() const { return carTypeDic_; }
  const std::shared_ptr<FormField>& numberField() const { return number_; }
  const std::shared_ptr<platform::ui::View>& tipsBox() const { return tipsBox_; }

  std::optional<bool> shouldChangeCharacters(platform::ui::TextField& field, platform::Range16 range,
                                             const std::string& replacement) override;

 protected:
  std::string formTitle() const override;
  std::vector<FormSection> formSections() override;
  std::vector<FormCheck> formChecks() const override;
  bool needsReaderGate() const override { return false; }
  void fieldEnded(FormField& field) override;
  void sendInquiry(ReplyCallback<std::vector<Violation>> done) override;
  void handOff(const std::vector<Violation>& violations) override;

 private:
  void rulesReplied(const std::optional<TrafficCity>& held, const Reply<ViolationRules>& reply);
  // Fills the form from the saved car held, then reloads (after looking up its type's name).
  void refreshForm(bool lookUpType);
  void typesReplied(const Reply<std::vector<VoitureType>>& reply);
  void openCityPicker();
  void openPlateInput();
  void openTypeList();
  void openCarList();
  size_t numberLimit() const { return asksEngineNumber() ? kEngineLimit : kFrameLimit; }
  TrafficOperations::QueriedCar queriedCar() const;
  void push(const std::shared_ptr<platform::ui::ViewController>& screen);

  std::optional<TrafficCity> cityDic_;
  std::optional<ViolationRules> rules_;
  int64_t ruleLength_ = 0;
  VoitureType carTypeDic_;
  std::string carNumber_;
  std::optional<TrafficCar> carInfoDic_;
  std::shared_ptr<FormField> city_;
  std::shared_ptr<FormField> plate_;
  std::shared_ptr<FormField> number_;
  std::shared_ptr<FormField> type_;
  std::shared_ptr<platform::ui::View> tipsBox_;
  std::shared_ptr<platform::ui::View> footer_;
};

}  // namespace nvx
