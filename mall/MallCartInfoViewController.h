// The cart screen: the cart's items with their selection, quantities and deletion, the selected
// total, and the way on to the order screen. Opening it deselects every item; the pay action
// checks each selected item's purchase limit, logs the user in when needed, asks the mall for the
// pay modes of the selected products (each product once) and opens the order screen with the
// selected items, their total in fen, their quantity and the pay modes they all allow.
#pragma once
#include <memory>
#include <string>

#include "app/ui/NVXViewController.h"
#include "core/shell/LoginScreen.h"
#include "mall/MallCartInfoView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace nvx {

class MallCartInfoViewController : public NVXViewController,
                                   public MallCartInfoViewDelegate,
                                   public LoginViewControllerDelegate {
 public:
  static constexpr const char* kClassName = "MallCartInfoViewController";
  static constexpr const char* kSourceId = "1001";
  static constexpr const char* kPayStep = "B00015_18";
  static constexpr const char* kOverLimit = "超出限购数量，请重新编辑";
  static constexpr int kEmptyViewTag = 10012;

  static std::shared_ptr<MallCartInfoViewController> create();
  std::string className() const override { return kClassName; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // The edit button.
  void editMallCart();
  void setEdit(bool editing);
  // The empty view's button: back to the weekly specials or the member zone, when in the stack.
  void viewOthers();
  void buildHeaderView();
  void buildEmptyView();

  // --- the list ---
  void mallCartInfoViewToPay(MallCartInfoView& view) override;
  void mallCartInfoViewDidRemoveFromSuperView(MallCartInfoView& view) override;
  void mallCartInfoViewDidItemDelete(MallCartInfoView& view, const platform::Json& item) override;

  // --- after the login: the pay dictionary as JSON text ---
  void gotoViewOfBoxTitle(const std::string& boxTitle) override;

  const std::shared_ptr<MallCartInfoView>& mallCartInfoView() const { return mallCartInfoView_; }
  bool isEditingCart() const { return editing_; }
  const std::shared_ptr<platform::ui::Button>& editButton() const { return editButton_; }

 private:
  std::shared_ptr<MallCartInfoViewController> shared();
  std::shared_ptr<platform::ui::Button> backButton() const;

  std::shared_ptr<MallCartInfoView> mallCartInfoView_;
  std::shared_ptr<platform::ui::View> headerView_, emptyView_;
  std::shared_ptr<platform::ui::Label> quantityLabel_;
  std::shared_ptr<platform::ui::Button> editButton_;
  bool editing_ = false;
};

}  // namespace nvx
