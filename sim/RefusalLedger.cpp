#include "sim/RefusalLedger.h"

#include <algorithm>
#include <iterator>
#include <sstream>
#include <utility>

#include "sim/MoneyForms.h"
#include "sim/RefusalLine.h"
#include "sim/SimFiles.h"

namespace nvx::sim {

std::optional<std::string> unrefusableKey(const std::string& method, bool bare, RefusalWay way) {
  return standin::wayMissing(standin::RequestName::of(method), bare, way);
}

// --- the ledger ----------------------------------------------------------------------------------------

RefusalLedger::RefusalLedger(std::function<void(const std::string&)> sink) : sink_(std::move(sink)) {}

std::string RefusalLedger::sentLine(const std::string& form, const std::string& method, bool bare) {
  return "sent " + form + " " + method + (bare ? " bare" : " plain");
}

void RefusalLedger::say(const std::string& line) {
  if (said_.insert(line).second) sink_(line);
}

void RefusalLedger::noteStep(const StepRecord& record, const std::string& form) {
  // The refusal set up by the line is carried by the next request of its method, whenever it comes
  // (a later one for the same method replaces it).
  for (const auto& request : record.requests) {
    if (request.method.empty()) continue;
    const auto pending = pending_.find(request.method);
    if (!form.empty() && pending != pending_.end() && !pending->second.empty()) {
      say("refused " + form + " " + request.method + " " + pending->second);
    }
    if (pending != pending_.end()) pending_.erase(pending);
  }
  if (const auto refusal = RefusalLine::parse(record.line)) {
    const auto way = refusal->way();
    pending_[refusal->request.text()] = way ? wayName(*way) : "";
  }
}

// --- the tally -----------------------------------------------------------------------------------------

bool RefusalTally::take(const std::string& line) {
  std::istringstream words(line);
  std::string tag, form, method, last;
  if (!(words >> tag >> form >> method >> last)) return false;
  if (tag == "sent") {
    auto& request = forms[form][method];
    request.sent = true;
    request.bare = last == "bare";
    return true;
  }
  if (tag == "refused" && wayNamed(last)) {
    forms[form][method].ways.insert(last);
    return true;
  }
  return false;
}

std::string unrefusableReason(const std::map<std::string, std::string>& reasons, const std::string& method, bool bare,
                     RefusalWay way) {
  for (const std::string& key : {method + " " + wayName(way), method}) {
    if (auto it = reasons.find(key); it != reasons.end()) return it->second;
  }
  if (const auto key = unrefusableKey(method, bare, way)) {
    const auto it = reasons.find(*key);
    return it == reasons.end() ? *key : it->second;
  }
  return {};
}

namespace {

// The forms' screens as the refusals are counted: a screen whose forms are all forms of a screen
// before it (the second page of a form, its chooser) is on that form's road, and its requests are
// that road's; a screen's own group lists it first.
struct ScreenGroup {
  std::vector<std::string> screens;
  std::vector<std::string> names;
};
std::vector<ScreenGroup> screenGroups() {
  std::vector<ScreenGroup> groups;
  for (const auto& [screen, names] : moneyFormScreens()) {
    const auto within = std::find_if(groups.begin(), groups.end(), [&](const ScreenGroup& group) {
      return std::all_of(names.begin(), names.end(), [&](const std::string& name) {
        return std::find(group.names.begin(), group.names.end(), name) != group.names.end();
      });
    });
    if (within != groups.end()) {
      within->screens.push_back(screen);
    } else {
      groups.push_back({{screen}, names});
    }
  }
  return groups;
}

}  // namespace

std::optional<std::map<std::string, RefusalTally::Request>> RefusalTally::requestsOf(const std::vector<std::string>& screens) const {
  std::optional<std::map<std::string, Request>> merged;
  for (const auto& screen : screens) {
    const auto form = forms.find(screen);
    if (form == forms.end()) continue;
    if (!merged) merged.emplace();
    for (const auto& [method, request] : form->second) {
      auto [at, fresh] = merged->try_emplace(method, request);
      if (!fresh) {
        at->second.ways.insert(request.ways.begin(), request.ways.end());
        if (request.sent && !at->second.sent) at->second.bare = request.bare;
        at->second.sent = at->second.sent || request.sent;
      }
    }
  }
  // A request refused by a walk though no learnt road of the form sent it is none of the form's.
  if (merged) std::erase_if(*merged, [](const auto& entry) { return !entry.second.sent; });
  if (merged && merged->empty()) merged.reset();
  return merged;
}

RefusalTally::Count RefusalTally::count(const std::map<std::string, std::string>& reasons) const {
  Count count;
  for (const auto& group : screenGroups()) {
    const auto requests = requestsOf(group.screens);
    if (!requests || reasons.count(group.screens.front())) continue;
    for (const auto& [method, request] : *requests) {
      for (const RefusalWay way : kRefusalWays) {
        if (!unrefusableReason(reasons, method, request.bare, way).empty()) continue;
        ++count.refusable;
        count.refused += request.ways.count(wayName(way));
      }
    }
  }
  return count;
}

std::vector<std::string> RefusalTally::summary(const std::map<std::string, std::string>& reasons) const {
  std::vector<std::string> lines;
  std::map<std::string, Count> byWay;
  std::vector<std::string> perForm;
  for (const auto& group : screenGroups()) {
    const auto& screen = group.screens.front();
    const auto& names = group.names;
    std::string heading = "  " + screen;
    for (size_t i = 1; i < group.screens.size(); ++i) heading += " + " + group.screens[i];
    if (names.size() > 1 || names.front() != screen) {
      heading += " (";
      for (size_t i = 0; i < names.size(); ++i) heading += (i ? ", " : "") + names[i];
      heading += ")";
    }
    const auto form = requestsOf(group.screens);
    const auto why = reasons.find(screen);
    if (!form) {
      perForm.push_back(heading + ": no request sent on its roads" + (why == reasons.end() ? "" : ": " + why->second));
      continue;
    }
    // A form no user's road reaches (a closed screen, only presented): what its walks sent is no
    // user's to be refused.
    if (why != reasons.end()) {
      perForm.push_back(heading + ": " + std::to_string(form->size()) + " requests sent, none counted (cannot: " +
                        why->second + ")");
      continue;
    }
    Count ofForm;
    std::vector<std::string> requests;
    for (const auto& [method, request] : *form) {
      std::string line = "    " + method + (request.bare ? " (bare)" : "") + ":";
      // One reason for every way: said once.
      std::set<std::string> whys;
      for (const RefusalWay way : kRefusalWays) whys.insert(unrefusableReason(reasons, method, request.bare, way));
      if (whys.size() == 1 && !whys.begin()->empty()) {
        requests.push_back(line + " no way (cannot: " + *whys.begin() + ")");
        continue;
      }
      for (const RefusalWay way : kRefusalWays) {
        const std::string name = wayName(way);
        if (const std::string why = unrefusableReason(reasons, method, request.bare, way); !why.empty()) {
          line += " " + name + " (cannot: " + why + ")";
          continue;
        }
        const bool refused = request.ways.count(name) > 0;
        ++ofForm.refusable;
        ++byWay[name].refusable;
        ofForm.refused += refused;
        byWay[name].refused += refused;
        line += " " + name + (refused ? " yes" : " -");
      }
      requests.push_back(line);
    }
    perForm.push_back(heading + ": " + std::to_string(ofForm.refused) + " of " + std::to_string(ofForm.refusable) +
                      " refused");
    perForm.insert(perForm.end(), requests.begin(), requests.end());
  }
  const Count all = count(reasons);
  std::string head = "refusals: " + std::to_string(all.refused) + " of " + std::to_string(all.refusable) +
                     " (request, way) pairs the money forms' roads sent refused;";
  for (const RefusalWay way : kRefusalWays) {
    const Count& of = byWay[wayName(way)];
    head += std::string(" ") + wayName(way) + " " + std::to_string(of.refused) + "/" + std::to_string(of.refusable);
  }
  lines.push_back(head);
  lines.insert(lines.end(), perForm.begin(), perForm.end());
  return lines;
}

std::map<std::string, std::string> unrefusableReasons() {
  auto reasons = reasonsFile("refusals-unrefusable.txt");
  for (const auto& [form, why] : closedForms()) reasons.emplace(roadName(*form), why);
  return reasons;
}

std::vector<RefusalWay> refusableWays(const std::string& method, bool bare) {
  static const auto kReasons = unrefusableReasons();
  std::vector<RefusalWay> ways;
  for (const RefusalWay way : kRefusalWays) {
    if (unrefusableReason(kReasons, method, bare, way).empty()) ways.push_back(way);
  }
  return ways;
}

}  // namespace nvx::sim
