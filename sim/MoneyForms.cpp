#include "sim/MoneyForms.h"

#include <cstdlib>
#include <fstream>
#include <iostream>

#include "sim/SimFiles.h"

namespace nvx::sim {

namespace {

std::vector<MoneyForm> readListedForms() {
  const auto path = checkoutPath("commits/money-forms.txt");
  std::ifstream in(path);
  std::vector<std::string> errors;
  std::vector<MoneyForm> forms;
  if (!in.is_open()) {
    errors.push_back("the file cannot be read");
  } else {
    forms = readMoneyForms(in, errors);
    if (forms.empty() && errors.empty()) errors.push_back("the file lists no form");
  }
  if (!errors.empty()) {
    for (const auto& error : errors) std::cerr << "nvx-sim: " << path.string() << ": " << error << "\n";
    std::exit(2);
  }
  return forms;
}

}  // namespace

const std::vector<MoneyForm>& moneyForms() {
  static const std::vector<MoneyForm> kForms = readListedForms();
  return kForms;
}

}  // namespace nvx::sim
