/*
 * Registers the data asset base type at start-up and supplies its defaults: no named parts, and a
 * part found by a subclass is shared through its asset.
 */
#include "engine/assets/DataAsset.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

namespace {
[[maybe_unused]] const bool kRegistered = [] {
  TypeRegistry::RegisterType<DataAsset>();
  return true;
}();
}  // namespace

DataAsset::DataAsset() = default;
DataAsset::~DataAsset() = default;

Object* DataAsset::FindSubAsset(const std::string&) { return nullptr; }

std::shared_ptr<Object> DataAsset::ShareSubAsset(const std::string& name) {
  Object* part = FindSubAsset(name);
  if (!part) return nullptr;
  std::shared_ptr<DataAsset> self = AssetStore::Share(this);
  // Points at the part but counts as an owner of the asset.
  return self ? std::shared_ptr<Object>(std::move(self), part) : nullptr;
}

}  // namespace engine
