// The user's mall coupons: the list of the account's coupons, the chooser the order screen opens to
// pick one coupon for the order (each coupon judged usable or not against the order), and the
// activation of a coupon by its code. Both lists fetch anew whenever they come into view, so a
// coupon just activated shows on return. Nothing is kept on the phone.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/NVXBaseViewController.h"
#include "app/ui/NVXViewController.h"
#include "mall/MallModels.h"
#include "mall/MallOrderChoices.h"
#include "platform/foundation/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

namespace nvx {

// The texts of a coupon: "代金券" and "20.00元" for type 1, else "满减券" and "满100.00元减10.00元".
struct CouponTexts {
  std::string type;
  std::string value;
  static CouponTexts of(const CouponFields& coupon);
};

// One coupon's row, in the list and in the chooser. In the chooser a usable coupon gets its select
// button (seletedBtn); an unusable one shows why it cannot be chosen instead.
class ChooseCouponCell : public platform::ui::TableViewCell {
 public:
  static constexpr const char* kUnusableText = "您的订单不能满足该券条件";
  static std::shared_ptr<ChooseCouponCell> initWithPrivilegeEntity(const PrivilegeEntity& coupon);
  static std::shared_ptr<ChooseCouponCell> initWithQueryCouponEntity(const QueryCouponEntity& coupon);
  const std::shared_ptr<platform::ui::Button>& seletedBtn() const { return seletedBtn_; }

 private:
  void build(const CouponFields& coupon, const std::string& pin, bool chooser);
  std::shared_ptr<platform::ui::Button> seletedBtn_;
};

// The account's coupons, with the way to activate another.
class CouponListViewController : public NVXViewController,
                                 public platform::ui::TableViewDataSource,
                                 public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kClassName = "CouponListViewController";
  static std::shared_ptr<CouponListViewController> create();
  std::string className() const override { return kClassName; }

  // What the opener already fetched; the screen shows its own fetch instead.
  void setPrivilegeArr(std::vector<PrivilegeEntity> coupons) { privilegeArr_ = std::move(coupons); }
  const std::vector<PrivilegeEntity>& privilegeArr() const { return privilegeArr_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void getList();
  void activeCoupon();

  const std::shared_ptr<platform::ui::TableView>& tableview() const { return tableview_; }
  const std::shared_ptr<platform::ui::ImageView>& logo() const { return logo_; }

  std::optional<int> numberOfSections(platform::ui::TableView&) override;
  int numberOfRows(platform::ui::TableView&, int) override { return 1; }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView&, platform::ui::IndexPath) override { return 80; }
  std::optional<double> heightForFooter(platform::ui::TableView&, int) override { return 2; }

 private:
  std::vector<PrivilegeEntity> privilegeArr_;
  std::shared_ptr<platform::ui::TableView> tableview_;
  std::shared_ptr<platform::ui::ImageView> logo_;
};

// The coupons of the user judged against the order being placed; a tap on a usable coupon's button
// reports it to the order screen and leaves. Tapping the coupon already chosen reports it again,
// which the order screen takes as dropping it.
class ChooseCouponViewController : public NVXViewController,
                                   public MallOrderChooser,
                                   public platform::ui::TableViewDataSource,
                                   public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kClassName = "ChooseCouponViewController";
  // The select button of the coupon in section n carries the tag kFirstSelectTag + n.
  static constexpr int kFirstSelectTag = 18310;
  static std::shared_ptr<ChooseCouponViewController> create();
  std::string className() const override { return kClassName; }

  void configure(const Order& order, std::weak_ptr<MallOrderDelegate> delegate) override;
  void setDelegate(std::weak_ptr<ChooseCouponViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  void setPidArray(platform::Json pids) { pidArray_ = std::move(pids); }
  void setTotalMoneny(std::string fen) { totalMoneny_ = std::move(fen); }
  void setPin(std::optional<std::string> pin) { pin_ = std::move(pin); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void getQuery();
  // The coupon of that section is chosen.
  void chooseCoupon(int section);
  void activeCoupon();

  const std::vector<QueryCouponEntity>& queryCouponArr() const { return queryCouponArr_; }
  const std::shared_ptr<platform::ui::TableView>& tableview() const { return tableview_; }
  const std::shared_ptr<platform::ui::ImageView>& logo() const { return logo_; }

  std::optional<int> numberOfSections(platform::ui::TableView&) override;
  int numberOfRows(platform::ui::TableView&, int) override { return 1; }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView&, platform::ui::IndexPath) override { return 80; }
  std::optional<double> heightForFooter(platform::ui::TableView&, int) override { return 2; }

 private:
  std::weak_ptr<ChooseCouponViewControllerDelegate> delegate_;
  platform::Json pidArray_ = platform::Json::array();
  std::string totalMoneny_;
  std::optional<std::string> pin_;
  std::vector<QueryCouponEntity> queryCouponArr_;
  std::shared_ptr<platform::ui::TableView> tableview_;
  std::shared_ptr<platform::ui::ImageView> logo_;
};

// Adds a coupon to the account by its code.
class ActiveCouponViewController : public NVXBaseViewController {
 public:
  static constexpr const char* kClassName = "ActiveCouponViewController";
  static constexpr const char* kEmptyCodePrompt = "券号不能为空，请重新输入！";
  static constexpr const char* kSuccessText = "优惠券激活成功";
  // The code field has no placeholder: the simulator names it by this tag.
  static constexpr int kCodeFieldTag = 18301;
  static std::shared_ptr<ActiveCouponViewController> create();
  std::string className() const override { return kClassName; }

  // The prompt for a refused activation: the server's text in the user's words.
  static std::string refusalText(const std::string& errMsg);

  void viewDidLoad() override;
  void theNextStep() override;
  const std::shared_ptr<platform::ui::TextField>& activeTf() const { return activeTf_; }

 private:
  std::shared_ptr<platform::ui::TextField> activeTf_;
};

}  // namespace nvx
