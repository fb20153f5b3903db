// The user's one wallet as another stand-in reaches it: the main API keeps it (balance, red
// packets, pay password, records), and the lottery server takes its orders' payments from it and
// books its account's withdrawals against it, as the real lottery server does through the payment
// platform; the wallet's top-ups are the account's. Each call takes the main API's lock for its own length; the caller must not hold a
// lock that a main-API route may want.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace standin {

struct SharedWallet {
  using Fields = std::vector<std::pair<std::string, std::string>>;
  // The balance in fen.
  std::function<int64_t()> balanceFen;
  // Takes a payment the multi-pay screen signed and handed over (its fields in their order), as
  // the wallet judges a payment; empty when taken, else the wallet's refusal ("余额不足", ...).
  std::function<std::string(const Fields& payment)> pay;
  // Pays fen out of the wallet to the user's bank card, listed as what; empty when done, else why not.
  std::function<std::string(int64_t fen, std::string_view what)> withdraw;
  // The money the wallet took in by its top-ups, oldest first: when (ms since 1970) and how much (fen).
  std::function<std::vector<std::pair<int64_t, int64_t>>()> topUps;
};

}  // namespace standin
