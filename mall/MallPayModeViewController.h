// The two small choosers of the order screen. The pay-mode chooser lists the pay modes the mall
// offers for the ordered products, ticks the current one and reports the one tapped. The invoice
// chooser chooses between no invoice and an ordinary one, made out to a person or to a company
// whose name (at most 50 characters) is typed in. Each reports to the order screen and leaves;
// leaving by the back button reports nothing.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "app/ui/NVXViewController.h"
#include "mall/MallModels.h"
#include "mall/MallOrderChoices.h"
#include "platform/foundation/Json.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

namespace nvx {

class MallPayModeViewController : public NVXViewController,
                                  public MallOrderChooser,
                                  public platform::ui::TableViewDataSource,
                                  public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kClassName = "MallPayModeViewController";
  static std::shared_ptr<MallPayModeViewController> create();
  std::string className() const override { return kClassName; }

  void configure(const Order& order, std::weak_ptr<MallOrderDelegate> delegate) override;
  void setModel(PayModesEntity model) { model_ = std::move(model); }
  void setPayModeNum(std::string code) { payModeNum_ = std::move(code); }
  void setPayArray(platform::Json codes) { payArray_ = std::move(codes); }
  void setMallPayModeDelegate(std::weak_ptr<MallPayModeDelegate> delegate) { delegate_ = std::move(delegate); }

  void viewDidLoad() override;
  const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }

  // The chooser's texts of a code: its name and its note in red.
  static std::string rowText(const platform::Json& code);
  std::string noteText(const platform::Json& code) const;

  int numberOfRows(platform::ui::TableView&, int) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath path) override;
  std::optional<int> numberOfSections(platform::ui::TableView&) override { return 1; }
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;

 private:
  PayModesEntity model_;
  std::string payModeNum_;
  platform::Json payArray_ = platform::Json::array();
  std::weak_ptr<MallPayModeDelegate> delegate_;
  std::shared_ptr<platform::ui::TableView> tableView_;
};

class MallInvoiceViewController : public NVXViewController,
                                  public MallOrderChooser,
                                  public platform::ui::TableViewDataSource,
                                  public platform::ui::TableViewDelegate,
                                  public platform::ui::TextFieldDelegate {
 public:
  static constexpr const char* kClassName = "MallInvoiceViewController";
  static constexpr size_t kMaxTitleLength = 50;
  static constexpr double kEditingRaise = 150;
  static constexpr double kMoveSeconds = 0.2;
  static std::shared_ptr<MallInvoiceViewController> create();
  std::string className() const override { return kClassName; }

  void configure(const Order& order, std::weak_ptr<MallOrderDelegate> delegate) override;
  void setSelectedType(std::string type) { selectedType_ = std::move(type); }
  void setSelectedTitle(std::string title) { selectedTitle_ = std::move(title); }
  void setMallInvoiceDelegate(std::weak_ptr<MallInvoiceDelegate> delegate) { delegate_ = std::move(delegate); }

  void viewDidLoad() override;
  // "完成": checks the title and reports.
  void save();

  bool needInvoice() const { return needInvoice_; }
  bool isPerson() const { return isPerson_; }
  const std::shared_ptr<platform::ui::TextField>& companyField() const { return companyField_; }
  const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }

  int numberOfRows(platform::ui::TableView&, int) override { return 3; }
  std::optional<int> numberOfSections(platform::ui::TableView&) override { return 2; }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath path) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;

  void didBeginEditing(platform::ui::TextField& field) override;
  void didEndEditing(platform::ui::TextField& field) override;
  std::optional<bool> shouldChangeCharacters(platform::ui::TextField& field, platform::Range16 range,
                                             const std::string& replacement) override;
  std::optional<bool> shouldReturn(platform::ui::TextField& field) override;

 private:
  // Moves the table offset points from its place (0: back to it), animated.
  void moveTable(double offset);

  std::string selectedType_ = "-1";
  std::string selectedTitle_;
  bool needInvoice_ = false;
  bool isPerson_ = true;
  std::weak_ptr<MallInvoiceDelegate> delegate_;
  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<platform::ui::TextField> companyField_;
};

}  // namespace nvx
