// The plan confirmation of the bank whose instalments are confirmed before they are paid
// ("03060000"): the plan as the option choice answered it (amounts in fen), and "Ok", which
// passes the reader gate and sends the confirmation (177) with the PIN block again. Its answer
// replaces the plan's id and amount due now, and the result page follows.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/ui/NVXViewController.h"
#include "platform/foundation/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"
#include "repay/BankForBillStage.h"

namespace nvx {

class VerifyStageViewController : public NVXViewController {
 public:
  static constexpr const char* kClassName = "VerifyStageViewController";
  using Rows = std::vector<std::pair<std::string, std::string>>;

  // info: the choice's answer; password: the enciphered PIN block; stage: the number of periods.
  static std::shared_ptr<VerifyStageViewController> initWithDicInfo(platform::Json info, std::string creditNum,
                                                                    std::optional<std::string> phoneNum,
                                                                    std::string sid, std::string password,
                                                                    BankForBillStage bank, std::string stage);
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;
  // "Ok": the gate, then the confirmation.
  void theNextStep() override;

  // The white panel of the instalment pages: corner radius 6, 1-point border.
  static std::shared_ptr<platform::ui::View> viewWithFrame(platform::ui::Rect frame);
  // The panel with its picture, title and line, and the rows ("left:" and right) from y 65, 26
  // points apart, on the view.
  static std::shared_ptr<platform::ui::View> addPanel(platform::ui::View& view, const std::string& title,
                                                      const Rows& rows, double extraHeight);
  // An amount of the plan in fen as "12.34 元" (a fraction of a fen rounded); the words for an
  // unreadable amount when it is none.
  static std::string yuanText(const platform::Json& info, const char* key);

  const platform::Json& info() const { return info_; }
  // The rows shown (left, right).
  const Rows& rows() const { return rows_; }
  const std::shared_ptr<platform::ui::Button>& okButton() const { return okButton_; }

 private:
  void sendConfirmation();

  platform::Json info_;
  std::string creditNum_;
  std::optional<std::string> phoneNum_;
  std::string sid_;
  std::string password_;
  BankForBillStage bank_;
  std::string stage_;
  Rows rows_;
  std::shared_ptr<platform::ui::Button> okButton_;
};

}  // namespace nvx
