#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/reactive/Subject.h"

namespace Kestrune {

// The offerwall link reward. No offerwall is reachable from this build: the country lists are empty and the
// install never comes from its campaign until something sets them.
class FreecashSystem {
 public:
  // The countries that may use the link reward, and those of them that get the boosted amount.
  std::vector<std::string> allowCountryCodes;
  std::vector<std::string> boostCountryCodes;
  // The install's attribution names the offerwall's own campaign.
  bool fromFreecashInternal = false;

  // An empty code (no country reported) is never in a list.
  bool IsAllowCountryCode(const std::string& code) const { return Contains(allowCountryCodes, code); }
  bool IsBoostTargetCountry(const std::string& code) const { return Contains(boostCountryCodes, code); }
  bool IsFromFreecashInternal() const { return fromFreecashInternal; }
  // Stores the account (the segment id) the offerwall link names.
  void Init(std::string account) {
    account_ = std::move(account);
    ++initCount_;
  }
  const std::string& Account() const { return account_; }
  // Signalled with `is_linked` after each answered link check.
  engine::Subject<bool> OnRecvIsLinkedRes;
  engine::Observable<bool> OnRecvIsLinkedResObservable() const { return OnRecvIsLinkedRes.AsObservable(); }
  // How often Init ran this run.
  int InitCount() const { return initCount_; }

 private:
  static bool Contains(const std::vector<std::string>& codes, const std::string& code) {
    if (code.empty()) return false;
    for (const std::string& c : codes)
      if (c == code) return true;
    return false;
  }

  std::string account_;
  int initCount_ = 0;
};

}  // namespace Kestrune
