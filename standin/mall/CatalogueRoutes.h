// The mall stand-in's catalogue: subjects, the SKUs of each product with their stock, and the pay
// modes of each product. Its routes ("subjectList", "productSku", "payModes") run under the
// stand-in's lock, as every mall route does.
#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "standin/MallStandin.h"

namespace standin {

struct MallCatalogue {
  struct Sku {
    std::set<std::string> valueIds;  // one chosen value per attribute, in any order
    int64_t skuId = 0;
    int vStore = 0;
  };
  struct PayRule {
    std::vector<int> payModes{0, 1};
    int huodaoPriceChangePercent = 0;
    int nuvexaPriceChangePercent = 0;
    std::string auoHuoDao = "货到付款，送货上门后付款";
    std::string auoNuvexa = "使用诺维萨刷卡或钱包付款";
  };

  std::vector<platform::Json> subjects;
  std::map<std::string, std::vector<Sku>, std::less<>> skus;
  std::map<std::string, PayRule, std::less<>> payRules;
  // The unit price in fen an order is charged, by SKU id.
  std::map<int64_t, int64_t> skuPrices;
};

// Adds the catalogue's routes to the stand-in.
void addCatalogueRoutes(MallStandin& mall, MallCatalogue& catalogue);

}  // namespace standin
