#pragma once

#include <memory>
#include <string>

#include "engine/core/Object.h"

namespace engine {

// Base of data assets: engine objects made by type name from a file whose "type" names them, with their fields
// filled by the field mechanism (engine/assets/Fields.h). Register the type with ENGINE_REGISTER_DATA_ASSET and
// declare its fields with ENGINE_FIELDS; steps to run once the fields are in go in a FieldList::AfterLoad
// method. The store owns loaded assets: a released one reads as destroyed through Ref.
class DataAsset : public Object {
  ENGINE_TYPE(DataAsset, Object)

 public:
  DataAsset();
  ~DataAsset() override;
  // The key the asset was loaded by; empty for one made in code. A loaded asset is named after the key's last
  // name unless its fields named it.
  const std::string& key() const { return key_; }
  // A named part of the asset (a sprite of an atlas, say), for references written
  // {"$asset": key, "$name": part}; null when there is none.
  virtual Object* FindSubAsset(const std::string& name);
  // The part held shared, for std::shared_ptr fields: by default it shares this asset's ownership (the asset
  // stays loaded while the part is held); parts with owners of their own (an atlas's sprites) hand those out.
  virtual std::shared_ptr<Object> ShareSubAsset(const std::string& name);

 private:
  friend class AssetStore;
  std::string key_;
};

}  // namespace engine
