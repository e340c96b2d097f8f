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

// A file of other data inside the data folder that an asset names (a sprite's image, a clip's sound), written
// as its path there ("Art/Icons.png"). Read from a file, the path is checked to stay inside the data folder
// (the rules of asset keys); whether the file is there is for its user to decide.
struct DataFile {
  std::string path;

  DataFile() = default;
  explicit DataFile(std::string p) : path(std::move(p)) {}
  bool empty() const { return path.empty(); }
  bool operator==(const DataFile&) const = default;
};

}  // namespace engine
