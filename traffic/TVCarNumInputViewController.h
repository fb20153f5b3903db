// The plate input: a keyboard of province abbreviations from the server's list, two keys a row,
// and a field for the rest of the plate (six letters and digits, capitals once typed). Done hands
// the caller the whole plate when it passes the plate rule and closes the screen.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/NVXViewController.h"
#include "net/NetService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "traffic/TrafficModels.h"

namespace nvx {

class TVProvinceDisplayView;

class TVCarNumInputViewController : public NVXViewController,
                                    public platform::ui::TableViewDataSource,
                                    public platform::ui::TableViewDelegate,
                                    public platform::ui::TextFieldDelegate {
 public:
  static constexpr const char* kClassName = "TVCarNumInputViewController";
  static constexpr size_t kNumberLength = 6;
  // The field of the plate's number (after the province).
  static constexpr int kNumberFieldTag = 1301;
  // What the caller is told: the whole plate text.
  using TVCarNumInputDelegate = std::function<void(const std::string& plate)>;
  using Delegate = TVCarNumInputDelegate;

  // The caller's plate (its first character the province, the rest the number), or none.
  static std::shared_ptr<TVCarNumInputViewController> initWithCardNumber(std::optional<std::string> plate);
  ~TVCarNumInputViewController() override;

  // The province chosen when the list arrives and none is chosen yet (a province id, as text).
  void setProvinceId(std::string provinceId) { provinceId_ = std::move(provinceId); }
  void setDelegate(Delegate delegate) { delegate_ = std::move(delegate); }

  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  const std::string& currentProvince() const { return currentProvince_; }
  const std::vector<TrafficProvince>& provinceArray() const { return provinceArray_; }
  const std::shared_ptr<platform::ui::Label>& provinceLabel() const { return provinceLabel_; }
  const std::shared_ptr<platform::ui::TextField>& numberField() const { return numberField_; }
  const std::shared_ptr<platform::ui::TableView>& keyboard() const { return keyboard_; }
  void done();

  int numberOfRows(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;

  std::optional<bool> shouldChangeCharacters(platform::ui::TextField& field, platform::Range16 range,
                                             const std::string& replacement) override;
  void didEndEditing(platform::ui::TextField& field) override;
  std::optional<bool> shouldReturn(platform::ui::TextField& field) override;

 private:
  void provincesArrived(std::vector<TrafficProvince> provinces);
  void provincePicked(const TrafficProvince& province);

  std::string currentProvince_;
  std::string currentNumber_;
  std::optional<std::string> provinceId_;
  std::vector<TrafficProvince> provinceArray_;
  Delegate delegate_;
  std::shared_ptr<platform::ui::Label> provinceLabel_;
  std::shared_ptr<platform::ui::TextField> numberField_;
  std::shared_ptr<platform::ui::TableView> keyboard_;
  std::vector<std::shared_ptr<TVProvinceDisplayView>> rows_;
  std::shared_ptr<NetService> request_;
};

}  // namespace nvx
