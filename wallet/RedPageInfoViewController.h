// The user's red packets ("我的红包"): one section per packet, one row per packet held, with its
// face value, validity, scope and usage; a tap opens the business the packet is meant for (the
// scope table); pulling past the end asks for the next page while the last page was full.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/NVXViewController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "wallet/core/WalletModels.h"

namespace nvx {

class LoadingActivityView;

// The scope table: a packet's scope code (characters 8 to 11 of its id) to the screen class of
// its business. "0000" (the home screen's common page) and codes not listed are the tap's own.
class RedPageAbstractViewController {
 public:
  static std::map<std::string, std::string> creatBusinessDic();
};

class RedPageInfoViewController : public NVXViewController,
                                  public platform::ui::TableViewDataSource,
                                  public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kClassName = "RedPageInfoViewController";
  static constexpr const char* kAllShown = "所有红包已经全部显示";
  // A page of the server holds this many packets: a fuller last page means there may be more.
  static constexpr int kPageSize = 10;

  static std::shared_ptr<RedPageInfoViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  // The packets handed over (the first page); they count as the last page loaded.
  virtual void setRedPageArray(std::vector<RedPacketItemEntity> items);
  const std::vector<RedPacketItemEntity>& redPageArray() const { return redPageArray_; }
  int page() const { return page_; }
  // The last page the screen fetched itself.
  const std::optional<RedPagerEntity>& redPageEntity() const { return redPageEntity_; }
  int refreshCount() const { return refreshCount_; }

  void giftUseRules();
  // Asks for the page after page(), which moves on to it only when it arrives.
  void getMoreRedPageInfo();
  // The drag events of the table.
  void scrollViewWillBeginDragging();
  void scrollViewDidEndDragging();

  std::optional<int> numberOfSections(platform::ui::TableView& tableView) override;
  int numberOfRows(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& tableView,
                                                          platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForRow(platform::ui::TableView& tableView, platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& tableView, platform::ui::IndexPath indexPath) override;

  const std::shared_ptr<platform::ui::TableView>& redTableView() const { return redTableView_; }
  const std::shared_ptr<platform::ui::ImageView>& noRecordImg() const { return noRecordImg_; }
  // The load-more footer, shown below the rows while a further page is asked for.
  const std::shared_ptr<LoadingActivityView>& loadingView() const { return loadingView_; }

 protected:
  // Fills one row with its packet; the choice screen adds its own parts.
  virtual void addRedPageInfoCell(platform::ui::TableViewCell& cell, const RedPacketItemEntity& item,
                                  platform::ui::IndexPath indexPath);
  // Whether pulling past the end may ask for a further page.
  virtual bool pagesFurther() const { return true; }

  std::vector<RedPacketItemEntity> redPageArray_;
  std::shared_ptr<platform::ui::TableView> redTableView_;
  std::shared_ptr<platform::ui::ImageView> noRecordImg_;
  std::shared_ptr<LoadingActivityView> loadingView_;
  std::optional<RedPagerEntity> redPageEntity_;
  int page_ = 1;
  int refreshCount_ = 0;
  bool loadingMore_ = false;
};

}  // namespace nvx
