#pragma once

#include <string>
#include <utility>

namespace engine {

// The key of an asset that is loaded later, on demand (a pooled template, say). A field of this type is written
// as the key string in a file; the store checks that the key names an asset but does not load it.
struct AssetReference {
  std::string key;

  AssetReference() = default;
  explicit AssetReference(std::string k) : key(std::move(k)) {}
  bool empty() const { return key.empty(); }
  // The identifier pools key their instances by.
  const std::string& RuntimeKey() const { return key; }
  bool operator==(const AssetReference&) const = default;
};

}  // namespace engine
