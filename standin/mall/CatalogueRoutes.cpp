#include "standin/mall/CatalogueRoutes.h"

#include <sstream>

namespace standin {

namespace {

using platform::Json;
using Answer = MallStandin::Answer;

std::string queryOf(const HttpStandin::Request& request, std::string_view key) {
  for (const auto& [k, v] : request.queryFields)
    if (k == key) return v;
  return {};
}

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

  // The SKU of a complete choice: the value ids in any order name one SKU; a combination the
  // product has no SKU for is refused.
  mall.addRoute("productSku", [c](const HttpStandin::Request& r) {
    auto product = c->skus.find(queryOf(r, "pId"));
    if (product == c->skus.end()) return Answer::error(MallStandin::kNotFound, "商品不存在");
    const auto ids = split(queryOf(r, "skuids"), ',');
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

}  // namespace standin
