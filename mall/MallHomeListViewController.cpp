/*
 * Turns a tap on a home-list entry into a screen: entryAt finds the entry of a row, and openEntry
 * compares the text of its idType to choose between pushing a screen, getDetail and goBuiness.
 * Without a navigation controller nothing is pushed or popped. goBuiness hands this object over as
 * the login delegate, which is how gotoViewOfBoxTitle can later repeat the jump.
 */
#include "mall/MallHomeListViewController.h"

#include "app/ui/NVXBaseProtocolViewController.h"
#include "core/session/AppDirs.h"
#include "core/session/IOUtil.h"
#include "mall/MallBusinessJump.h"
#include "mall/ThemeViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::Json;

namespace {

std::string textOf(const Json& value) { return platform::json::asText(value).value_or(""); }

}  // namespace

Json MallHomeListViewController::setCartEntity(const HomeListEntity& entry) {
  Json cart = Json::object();
  // A null member leaves its key out instead of storing null, so an entry with just a pid and a
  // status gives an object with the two keys "id" and "status".
  auto put = [&cart](const char* key, const Json& value) {
    if (!value.is_null()) cart[key] = value;
  };
  put("id", entry.pid);
  put("beginTime", entry.beginTime);
  put("endTime", entry.endTime);
  put("imgUrl", entry.imgUrl);
  put("idType", entry.idType);
  put("pageContent", entry.pageContent);
  put("status", entry.status);
  return cart;
}

const HomeListEntity* MallHomeListViewController::entryAt(platform::ui::IndexPath path) const {
  // With 3 entries, rows 0 to 2 give an entry while -1 and 3 give null. The pointer refers into
  // entries_ and dangles once that vector is refilled or grows.
  if (path.row < 0 || static_cast<size_t>(path.row) >= entries_.size()) return nullptr;
  return &entries_[static_cast<size_t>(path.row)];
}

void MallHomeListViewController::openEntry(const HomeListEntity& entry) {
  const std::string idType = textOf(entry.idType);
  const std::string content = textOf(entry.pageContent);
  auto navigation = navigationController();
  if (!navigation) return;
  if (idType == "1") {
    auto list = ThemeViewController::create();
    list->setHomeEntity(entry);
    navigation->push(list, true);
  } else if (idType == "2") {
    // Just the "id" key is overwritten; whatever else cartDic_ holds stays.
    cartDic_["id"] = entry.pageContent;
    getDetail(content);
  } else if (idType == "3") {
    goBuiness(content);
  } else if (idType == "4") {
    auto page = NVXBaseProtocolViewController::create();
    page->setRemoteUrl(content);
    page->setTitle(textOf(entry.name));
    navigation->push(page, true);
  }
}

void MallHomeListViewController::goBuiness(const std::string& code) {
  auto navigation = navigationController();
  if (!navigation) return;
  mall::goBuiness(*navigation, code,
                  mall::BusinessJump{.screenOfCode = mall::homeCodeTable(true), .lotteryWithTerminal = lotteryWithTerminal()},
                  std::static_pointer_cast<LoginViewControllerDelegate>(
                      platform::sharedSelf(this)));
}

void MallHomeListViewController::gotoViewOfBoxTitle(const std::string& boxTitle) { goBuiness(boxTitle); }

// A failed clean-up does not keep the user here, because its result is discarded.
void MallHomeListViewController::backButtonPressed() {
  (void)IOUtil::clearDir(AppDirs::appSubDir(kPictureDir));
  if (auto navigation = navigationController()) navigation->pop(true);
}

}  // namespace nvx
