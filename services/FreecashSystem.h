#pragma once

#include <string>
#include <utility>

namespace Kestrune {

// The offerwall link reward. No offerwall is reachable from this build: no country may use it and the install
// never comes from its campaign.
class FreecashSystem {
 public:
  bool IsAllowCountryCode(const std::string& /*code*/) const { return false; }
  bool IsBoostTargetCountry(const std::string& /*code*/) const { return false; }
  bool IsFromFreecashInternal() const { return false; }
  // Stores the account (the segment id) the offerwall link would name.
  void Init(std::string account) { account_ = std::move(account); }
  const std::string& Account() const { return account_; }

 private:
  std::string account_;
};

}  // namespace Kestrune
