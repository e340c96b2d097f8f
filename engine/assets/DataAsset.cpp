#include "engine/assets/DataAsset.h"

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

}  // namespace engine
