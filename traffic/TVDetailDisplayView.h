// One record of the fines drawn as label rows, in four layouts, the view computing its own height
// (320 wide, as high as its content; the frame's origin is kept):
//   - a violation of the query's list, with its tick button (only a payable one, "dealID" "1",
//     can be ticked; it starts unticked);
//   - the fee detail of one chosen violation on the fine-order screen;
//   - one mailing address, with its edit button and its default choice;
//   - one violation of a fine order (with its processing status when the order is unpaid).
// Each row carries the index badge (the row number) and a separator line.
#pragma once
#include <memory>
#include <string>

#include "traffic/TrafficModels.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace nvx {

class TVDetailDisplayView;

class TVDetailDisplayViewDelegate {
 public:
  virtual ~TVDetailDisplayViewDelegate() = default;
  virtual void didTVDetailDisplayViewChecked(TVDetailDisplayView& /*view*/, bool /*checked*/) {}
  virtual void didEmainEditButtonClicked(TVDetailDisplayView& /*view*/, const MailAddress& /*info*/) {}
  virtual void didDefaultEmailButtonChecked(TVDetailDisplayView& /*view*/, bool /*flag*/) {}
};

class TVDetailDisplayView : public platform::ui::View {
 public:
  static constexpr int kRowTag = 999;
  static constexpr int kDefaultButtonTag = 10080;
  static constexpr int kCheckButtonTag = 10081;
  static constexpr int kEditButtonTag = 10082;

  // A violation of the list (the origin at 0, 0).
  static std::shared_ptr<TVDetailDisplayView> initWithInfo(const Violation& info);
  static std::shared_ptr<TVDetailDisplayView> initWithFrame(platform::ui::Rect frame, const Violation& info);
  static std::shared_ptr<TVDetailDisplayView> initWithFrameForBillDetail(platform::ui::Rect frame,
                                                                        const Violation& info);
  static std::shared_ptr<TVDetailDisplayView> initWithFrameForEmail(platform::ui::Rect frame,
                                                                   const MailAddress& info);
  // hasPay: the order is unpaid (the processing status shows).
  static std::shared_ptr<TVDetailDisplayView> initWithFrameForMyOrders(platform::ui::Rect frame,
                                                                      const FineOrderViolation& info, bool hasPay);

  static double heightForInfo(const Violation& info);
  static double heightForBillDetail(const Violation& info);
  static double heightForEmailInfo(const MailAddress& info);
  static double heightForMyOrders(const FineOrderViolation& info, bool hasPay);

  // The row's index: the badge shows index + 1; row 0 gets a line at its top too.
  void setIndex(int index);
  int currentIndex() const { return currentIndex_; }
  // Ticks a payable violation and tells the delegate; nothing for one that cannot be paid here.
  void setIsChecked(bool checked);
  bool isChecked() const { return isChecked_; }
  bool isPayable() const { return payable_; }
  double height() const { return height_; }
  // The address shown as the chosen one or not (tells nobody).
  void setDefaultEmailChecked(bool checked);
  bool isDefaultEmailChecked() const { return defaultChecked_; }
  bool isFromUnpay() const { return isFromUnpay_; }
  // The address of the mailing layout.
  const MailAddress& address() const { return address_; }

  std::shared_ptr<TVDetailDisplayViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TVDetailDisplayViewDelegate> delegate) { delegate_ = std::move(delegate); }

  const std::shared_ptr<platform::ui::Button>& checkButton() const { return checkButton_; }
  const std::shared_ptr<platform::ui::Button>& defaultButton() const { return defaultButton_; }
  const std::shared_ptr<platform::ui::Button>& editButton() const { return editButton_; }

  // The status text of a list row by "dealID", and of an order's violation by "dealResult";
  // empty for a number outside the table.
  static std::string dealStatusText(const std::string& dealID);
  static std::string orderStatusText(const std::string& dealResult);

 private:
  using View::View;
  static std::shared_ptr<TVDetailDisplayView> make(platform::ui::Rect frame);
  void buildViolation(const Violation& v);
  void buildBillDetail(const Violation& v);
  void buildEmail();
  void buildMyOrder(const FineOrderViolation& v);
  double addBlock(const std::vector<std::pair<std::string, std::string>>& rows,
                  std::optional<platform::ui::Color> lastColor = std::nullopt);
  void addLine(double y);
  void addBadge();
  void finish();
  void checkTapped();
  void defaultTapped();

  MailAddress address_;
  std::weak_ptr<TVDetailDisplayViewDelegate> delegate_;
  std::shared_ptr<platform::ui::Label> indexLabel_;
  std::shared_ptr<platform::ui::Button> checkButton_;
  std::shared_ptr<platform::ui::Button> defaultButton_;
  std::shared_ptr<platform::ui::Button> editButton_;
  double height_ = 0;
  int currentIndex_ = 0;
  bool isChecked_ = false;
  bool payable_ = false;
  bool defaultChecked_ = false;
  bool isFromUnpay_ = false;
};

}  // namespace nvx
