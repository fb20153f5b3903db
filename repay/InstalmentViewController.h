// The entry of bill instalments (the home box "账单分期", business code "16L"): the business's
// description, a button that starts an application, and the records button, which stays disabled
// until the user's records have arrived and are not empty (a list that failed says why).
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "app/ui/NVXBaseViewController.h"
#include "platform/foundation/Json.h"
#include "platform/ui/WebView.h"
#include "repay/ButtonReDisplay.h"

namespace nvx {

class InstalmentViewController : public NVXBaseViewController, public ButtonReDisplay {
 public:
  static constexpr const char* kClassName = "InstalmentViewController";
  static constexpr const char* kBusid = "16L";

  static std::shared_ptr<InstalmentViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  // The description.
  void startLoad();
  // The records.
  void getInstalmentList();
  // The records button.
  void gotoInstalmentRecord();
  void resetButtonWithHistoryCount(int count) override;

  const std::optional<platform::Json>& instalmentInfo() const { return instalmentInfo_; }
  // The records have been asked and their answer has not come yet.
  bool isListLoading() const { return listLoading_; }
  const std::shared_ptr<platform::ui::WebView>& descriptionView() const { return webView_; }

 private:
  // A failed description or list says why, once for both: they are asked together as the page loads.
  void tellFailure(bool shouldPrompt, const std::string& text);

  std::optional<platform::Json> instalmentInfo_;
  bool listLoading_ = false;
  bool told_ = false;
  std::shared_ptr<platform::ui::WebView> webView_;
};

}  // namespace nvx
