/*
 * Answers the mall's catalogue queries from a MallCatalogue and fills that catalogue and the home
 * lists with sample entries. Each route parses its query fields as text, refuses what is out of
 * range, and looks the rest up in the catalogue it holds by pointer. The catalogue must therefore
 * outlive the routes, and edits made after registration show in the next answer. stockMallArea
 * supplies the data that the home lists and "getContentList" give out, with kAreaSubjectId linking
 * the first home entry to its content list.
 */
#include "standin/mall/CatalogueRoutes.h"

#include <cstdlib>
#include <sstream>

namespace standin {

namespace {

using platform::Json;
using Answer = MallStandin::Answer;

// The first field of that name wins. A missing field and an empty one both come back as an empty
// string, so callers can't tell them apart.
std::string queryOf(const HttpStandin::Request& request, std::string_view key) {
  for (const auto& [k, v] : request.queryFields)
    if (k == key) return v;
  return {};
}

// Empty parts in the middle are kept, but a trailing separator adds none: "3,,5" gives three
// parts, "3,5," gives two, and an empty text gives none.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> out;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, separator)) out.push_back(part);
  return out;
}

}  // namespace

void addCatalogueRoutes(MallStandin& mall, MallCatalogue& catalogue) {
  MallCatalogue* c = &catalogue;
  mall.addRoute("subjectList", [c](const HttpStandin::Request& r) {
    const std::string screen = queryOf(r, "screen");
    if (screen != "3" && screen != "4") return Answer::error(ServiceCodes::kBadRequest, "图片规格不正确");
    return Answer::ok(Json(c->subjects));
  });

  // A subject's content list, paged ("subjectId", "pageIndex" from 1, "pageSize").
  mall.addRoute("getContentList", [c](const HttpStandin::Request& r) {
    const int64_t subject = std::atoll(queryOf(r, "subjectId").c_str());
    // atoll turns missing or non-numeric text into 0, which the range check below refuses for the
    // index and the size.
    const int64_t index = std::atoll(queryOf(r, "pageIndex").c_str());
    const int64_t size = std::atoll(queryOf(r, "pageSize").c_str());
    // The upper bounds also keep index * size small, at most 100000 * 1000, so the products in the
    // loop can't overflow.
    if (index < 1 || size < 1 || index > 100000 || size > 1000) return Answer::error(ServiceCodes::kBadRequest, "分页参数错误");
    Json page = Json::array();
    if (auto list = c->contents.find(subject); list != c->contents.end()) {
      // With 15 entries and size 8, page 1 covers positions 0 to 7 and page 2 covers 8 to 14. A
      // page past the end, or an unknown subject, is a successful answer with an empty array.
      for (int64_t i = (index - 1) * size; i < index * size && i < static_cast<int64_t>(list->second.size()); ++i) {
        page.push_back(list->second[static_cast<size_t>(i)]);
      }
    }
    return Answer::ok(std::move(page));
  });

  // The SKU of a complete choice: the value ids in any order name one SKU; a combination the
  // product has no SKU for is refused.
  mall.addRoute("productSku", [c](const HttpStandin::Request& r) {
    auto product = c->skus.find(queryOf(r, "pId"));
    if (product == c->skus.end()) return Answer::error(MallStandin::kNotFound, "商品不存在");
    const auto ids = split(queryOf(r, "skuids"), ',');
    // The set drops order and repeats. The size comparison below then refuses repeated ids: "3,3"
    // makes a set of one from two parts and matches no SKU.
    const std::set<std::string> chosen(ids.begin(), ids.end());
    for (const auto& sku : product->second) {
      if (sku.valueIds == chosen && chosen.size() == ids.size())
        return Answer::ok(Json::object({{"skuId", sku.skuId}, {"vStore", sku.vStore}}));
    }
    return Answer::error(MallStandin::kNotFound, "该组合没有库存");
  });

  // The pay modes all the products allow, with the first product's percents and notes.
  mall.addRoute("payModes", [c](const HttpStandin::Request& r) {
    const auto ids = split(queryOf(r, "productIds"), ',');
    if (ids.empty()) return Answer::error(ServiceCodes::kBadRequest, "缺少商品");
    std::vector<int> modes;
    // Stands for products without a rule of their own. It is declared outside the loop because
    // first may point at it until the answer is built.
    const MallCatalogue::PayRule fallback;
    const MallCatalogue::PayRule* first = nullptr;
    for (size_t i = 0; i < ids.size(); ++i) {
      auto rule = c->payRules.find(ids[i]);
      const MallCatalogue::PayRule& pr = rule == c->payRules.end() ? fallback : rule->second;
      if (i == 0) {
        first = &pr;
        modes = pr.payModes;
        continue;
      }
      // Keeps only the modes this product allows too, in the first product's order: {0, 1}
      // followed by a product with {1} leaves {1}. If nothing is left, the answer is still a
      // success, with an empty list.
      std::erase_if(modes, [&](int m) { return std::find(pr.payModes.begin(), pr.payModes.end(), m) == pr.payModes.end(); });
    }
    return Answer::ok(Json::object({{"payModes", modes},
                                    {"huoDaoFloor", 0},
                                    {"nuvexaFloor", 0},
                                    {"huodaoPriceChangePercent", first->huodaoPriceChangePercent},
                                    {"nuvexaPriceChangePercent", first->nuvexaPriceChangePercent},
                                    {"huodaoPriceChangeAmount", 0},
                                    {"nuvexaPriceChangeAmount", 0},
                                    {"auoHuoDao", first->auoHuoDao},
                                    {"auoNuvexa", first->auoNuvexa}}));
  });
}

Json makeContentEntry(int64_t subjectId, std::string_view productId, std::string_view picture) {
  return Json::object({{"subjectId", subjectId},
                       {"subjectName", "秋季专题"},
                       {"contentImg", picture},
                       {"content", productId},
                       {"sortIndex", 0}});
}

void stockMallArea(MallStandin& mall, const std::vector<std::string>& productIds, const std::string& pageUrl) {
  // The modulo by productIds.size() below needs at least one id.
  if (productIds.empty()) return;
  size_t next = 0;
  // The counter moves only when a row takes a product, so rows 1, 10 and 11 use up no id. With
  // three ids, row 2 gets the first, row 3 the second, row 4 the third and row 5 the first again.
  auto product = [&] { return productIds[next++ % productIds.size()]; };
  std::vector<Json> entries;
  for (int row = 1; row <= 15; ++row) {
    const std::string id = "A" + std::to_string(row);
    if (row == 1) {
      entries.push_back(MallStandin::makeHomeEntry(id, "秋季专题", "1", std::to_string(kAreaSubjectId)));
    } else if (row == 2) {
      Json coming = MallStandin::makeHomeEntry(id, "新品预告", "2", product(), "1");
      coming["beginTime"] = "2026-12-05 00:00:00";
      entries.push_back(std::move(coming));
    } else if (row == 10) {
      entries.push_back(MallStandin::makeHomeEntry(id, "网点地图", "3", "B00008"));
    } else if (row == 11) {
      entries.push_back(MallStandin::makeHomeEntry(id, "活动说明", "4", pageUrl));
    } else {
      entries.push_back(MallStandin::makeHomeEntry(id, "特惠商品" + std::to_string(row), "2", product()));
    }
  }
  mall.setHomeList(1, entries);
  mall.setHomeList(2, entries);
  mall.editCatalogue([&productIds](MallCatalogue& c) {
    auto& list = c.contents[kAreaSubjectId];
    // Clearing first makes a second stocking replace the content list instead of adding to it.
    list.clear();
    for (size_t i = 0; i < 15; ++i) list.push_back(makeContentEntry(kAreaSubjectId, productIds[i % productIds.size()]));
  });
}

}  // namespace standin
