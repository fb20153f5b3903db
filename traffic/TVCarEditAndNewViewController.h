// A car's editor: its plate (the plate input), vehicle type and plate type (the type lists), and
// the engine number, frame number and owner typed; Save checks them in order and adds or changes
// the car, the delete button removes it. The server knows the car by the plate it had when the
// editor opened. After a change the list is marked for a reload and the editor closes 1.4 s after
// its prompt.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "app/ui/CustomTableView.h"
#include "app/ui/NVXViewController.h"
#include "net/NetService.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "traffic/TrafficModels.h"

namespace nvx {

class TVCarSelectViewController;

class TVCarEditAndNewViewController : public NVXViewController,
                                      public platform::ui::TableViewDataSource,
                                      public platform::ui::TableViewDelegate,
                                      public platform::ui::TextFieldDelegate,
                                      public CustomTableViewDelegate {
 public:
  static constexpr const char* kClassName = "TVCarEditAndNewViewController";
  static constexpr size_t kEngineLength = 20;
  static constexpr size_t kFrameLength = 30;
  static constexpr size_t kOwnerLength = 32;
  // Where the page stands, from where it rests, while the owner's name or the frame number is typed
  // (the engine number's row shows above the keyboard as it is).
  static constexpr double kOwnerEditingY = -100;
  static constexpr double kFrameEditingY = -50;

  // The car to edit, or none for a new one.
  static std::shared_ptr<TVCarEditAndNewViewController> initWithCarInfo(std::optional<TrafficCar> car);
  ~TVCarEditAndNewViewController() override;
  void setRefreshController(std::weak_ptr<TVCarSelectViewController> list) { refreshController_ = std::move(list); }

  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  const std::string& carNumber() const { return carNumber_; }
  const std::string& oldCarNumber() const { return oldCarNumber_; }
  const VoitureType& carType() const { return carType_; }
  const PlateType& cardType() const { return cardType_; }
  const std::shared_ptr<platform::ui::TextField>& engineField() const { return engineField_; }
  const std::shared_ptr<platform::ui::TextField>& frameField() const { return frameField_; }
  const std::shared_ptr<platform::ui::TextField>& ownerField() const { return ownerField_; }
  const std::shared_ptr<CustomTableView>& tableView() const { return tableView_; }
  void saveInfo();
  void deleteCarAlert();
  // The names of the record's types are still being looked up.
  bool isLookingUp() const { return lookup_ != nullptr; }

  int numberOfRows(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;

  std::optional<bool> shouldChangeCharacters(platform::ui::TextField& field, platform::Range16 range,
                                             const std::string& replacement) override;
  void didBeginEditing(platform::ui::TextField& field) override;
  void didEndEditing(platform::ui::TextField& field) override;
  std::optional<bool> shouldReturn(platform::ui::TextField& field) override;
  void touchUpInsideEndedCustomTableView(CustomTableView& table) override;

 private:
  enum class Change { Added, Updated, Deleted };
  // The names of the record's vehicle type, then of its plate type, from the type lists.
  void getCarTypeName();
  void getCardTypeName();
  // Both the id and the name of the type are known.
  bool isValidCarType() const;
  bool isValidCardType() const;
  void send(Change change);
  void changed(Change change, const Reply<Done>& reply);
  std::shared_ptr<platform::ui::TextField> makeField(const char* placeholderKey);
  // The page slides back and no field keeps the focus.
  void freeView();
  void slideTo(double y);
  std::optional<double> restY_;  // where the page rests

  bool editing_ = false;
  std::string carNumber_;
  std::string oldCarNumber_;
  VoitureType carType_;
  PlateType cardType_;
  std::string enginNumber_;
  std::string cheJiaNumber_;
  std::string ownerName_;
  std::weak_ptr<TVCarSelectViewController> refreshController_;
  std::shared_ptr<CustomTableView> tableView_;
  std::shared_ptr<platform::ui::TextField> engineField_, frameField_, ownerField_;
  std::shared_ptr<NetService> lookup_;   // the type names
  std::shared_ptr<NetService> request_;  // the change
  bool done_ = false;
};

}  // namespace nvx
