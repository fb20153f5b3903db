/*
 * Lists either the donation agencies or the projects of one agency, and passes the chosen name and
 * id to the delegate. Whether an agency id is set decides both the request made on loading and the
 * fields itemOf reads, so the id must be set before the view loads and stay as it is while the
 * list is in use.
 */
#include "bills/DonationItemViewController.h"

#include "bills/BillFormParts.h"
#include "bills/PublicDonationParse.h"
#include "core/text/UrlEscaping.h"
#include "platform/foundation/Strings.h"

namespace nvx {

void DonationItemViewController::viewDidLoad() {
  BillItemPickerViewController::viewDidLoad();
  setTitle(platform::Strings::localized("PublicDonation"));
  if (listsProjects()) {
    requestDonationProjectList();
  } else {
    requestDonationOganizationList();
  }
}

std::shared_ptr<platform::ui::View> DonationItemViewController::viewForHeader(platform::ui::TableView&, int) {
  // The title stands 10 points down in the 40-point header, 30 high.
  auto header = platform::ui::View::create(platform::ui::Rect{0, 0, 320, 40});
  header->addSubview(billform::rowLabel(platform::ui::Rect{20, 10, 290, 30}, headerText()));
  return header;
}

void DonationItemViewController::requestDonationOganizationList() { requestList("getNGOList"); }

void DonationItemViewController::requestDonationProjectList() {
  // The id becomes part of the request path, so it is escaped first.
  requestList("getProjectListByNGO/" + text::encodeURLString(donationOganizationId_.value_or("")));
}

std::optional<BillItemPickerViewController::Item> DonationItemViewController::itemOf(const platform::Json& entry) const {
  PublicDonationParse parse = PublicDonationParse::initWithDic(entry);
  auto name = listsProjects() ? parse.projectNm : parse.ngoNm;
  auto code = listsProjects() ? parse.projectId : parse.ngoId;
  // An entry without a name or an id cannot be chosen.
  if (!name || !code) return std::nullopt;
  return Item{*name, *code};
}

// Parses the fetched entries anew on each call. Entries that itemOf turns down are included, so
// this list can be longer than the set of items that can be chosen.
std::vector<PublicDonationParse> DonationItemViewController::donationItemArray() const {
  std::vector<PublicDonationParse> list;
  for (const auto& entry : entries()) list.push_back(PublicDonationParse::initWithDic(entry));
  return list;
}

void DonationItemViewController::report(const Item& item) {
  if (auto delegate = delegateData_.lock()) delegate->donationItemViewController(*this, item.name, item.code);
}

}  // namespace nvx
