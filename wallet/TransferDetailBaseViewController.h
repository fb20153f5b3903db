// The confirmation before money leaves the wallet ("交易详情"): the details once more, the password
// that authorises them (the pay password on the program's six-digit keypad, or, for a user who
// has none, the login password) and the confirm button. The two kinds of transaction fill in the
// details and send their own commit.
//
// A commit goes out once per confirmation: a second tap while it runs sends nothing, and one
// whose outcome cannot be known (time-out, a lost connection, a reply that cannot be judged)
// leads only to the time-out page, never to a failure the user might answer with a second try.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/ui/CustomTableView.h"
#include "app/ui/NVXKeyboardView.h"
#include "app/ui/NVXViewController.h"
#include "net/Reply.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

namespace nvx {

class TransferDetailBaseViewController : public NVXViewController,
                                         public NVXKeyboardViewDelegate,
                                         public platform::ui::TableViewDataSource,
                                         public platform::ui::TableViewDelegate,
                                         public platform::ui::TextFieldDelegate,
                                         public CustomTableViewDelegate {
 public:
  static constexpr const char* kTitle = "交易详情";
  static constexpr const char* kPayPasswordLabel = "支付密码";
  static constexpr const char* kLoginPasswordLabel = "登录密码";
  static constexpr const char* kPayPasswordPlaceholder = "输入钱包支付密码";
  static constexpr const char* kLoginPasswordPlaceholder = "输入登录密码";
  static constexpr const char* kSetPayPasswordHint = "为了保障交易安全，请在密码管理中设置支付密码";
  static constexpr const char* kHeadline = "请仔细核对以下转账信息";
  static constexpr const char* kOk = "确定";

  void viewDidLoad() override;
  // The confirm button: each kind sends its own commit.
  virtual void nextStep() {}

  void keyboadView(NVXKeyboardView& keyboard, int numberPressed) override;
  void keyboadViewdoneButtonPressed(NVXKeyboardView& keyboard) override;
  void keyboadViewdeleteButtonPressed(NVXKeyboardView& keyboard) override;

  int numberOfRows(platform::ui::TableView& tableView, int section) override { return 1; }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& tableView,
                                                          platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForRow(platform::ui::TableView&, platform::ui::IndexPath) override { return 50.0; }
  std::optional<bool> shouldBeginEditing(platform::ui::TextField& field) override;
  void touchUpInsideEndedCustomTableView(CustomTableView& table) override;

  const std::shared_ptr<platform::ui::TextField>& passwordTF() const { return passwordTF_; }
  const std::shared_ptr<CustomTableView>& tableview() const { return tableview_; }
  bool hasPayPassword() const { return hasPwd_; }
  // The detail lines of the header (label, value), the title line first.
  const std::vector<std::pair<std::string, std::string>>& detailLines() const { return lines_; }
  bool isSending() const { return sending_; }

 protected:
  // The details (label, value) under the headline, in order.
  virtual std::vector<std::pair<std::string, std::string>> detailRows() const = 0;
  virtual std::string confirmTitle() const = 0;
  // True when a commit may go out now: none running, none whose outcome is open.
  bool beginSending();
  // A failed commit: the time-out page for an open outcome (with the query number, when there is
  // one); an alert for a refused password or a commit not started; a prompt for anything else.
  template <class T>
  void commitFailed(const Reply<T>& reply, std::optional<std::string> queryNumber, const std::string& amountYuan);
  void closeKeyboard();
  // The result page of a commit the server made: over this screen, or over wherever the user is
  // when this screen has gone (another app's call or a link took the stack to the root). The page
  // holds the commit's journal record (marked paid) until the user has seen and left it; a page
  // that cannot be shown, or is not seen before the run ends (it lies under a screen that covers
  // the app), leaves it for the next start, which tells of the payment as made.
  void showPaid(std::shared_ptr<platform::ui::ViewController> page);

 private:
  // The navigation to show a reply's page on: this screen's, else the application's.
  std::shared_ptr<platform::ui::NavigationController> replyNavigation() const;
  void showOutcomeUnknown(std::optional<std::string> queryNumber, const std::string& amountYuan);
  void showFailure(bool passwordRefused, bool prompt, const std::string& text);

  std::shared_ptr<platform::ui::TextField> passwordTF_;
  std::shared_ptr<CustomTableView> tableview_;
  std::vector<std::pair<std::string, std::string>> lines_;
  bool hasPwd_ = false;
  bool sending_ = false;
  bool outcomeOpen_ = false;
};

template <class T>
void TransferDetailBaseViewController::commitFailed(const Reply<T>& reply, std::optional<std::string> queryNumber,
                                                    const std::string& amountYuan) {
  sending_ = false;
  if (reply.isOutcomeUnknown()) return showOutcomeUnknown(std::move(queryNumber), amountYuan);
  const bool passwordRefused = reply.isRefused() && (reply.code() == "0055" || reply.code() == "0099");
  // A commit stopped before it left (its serial or record could not be written) is told by the
  // alert every payment shows, as a refused password is.
  showFailure(passwordRefused || reply.wasNotStarted(), reply.shouldPrompt(), reply.text());
}

}  // namespace nvx
