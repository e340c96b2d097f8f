#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "core/assets/SingletonDataAsset.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/sprite/Material.h"

namespace Kestrune {

// Render materials by key, the data asset "Materials" (data/Materials.json). The background-atlas optimiser
// reads "SpriteDefault" and "AdditiveMobile" from it.
class Materials : public SingletonDataAsset<Materials>, public ILoader {
  ENGINE_TYPE(Materials, SingletonDataAsset<Materials>)
  ENGINE_FIELDS(Materials)

 public:
  struct MaterialData {
    ENGINE_FIELDS(MaterialData)
   public:
    std::string materialKey;
    engine::Ref<engine::Material> Material;
  };

  // Set in the asset.
  std::vector<MaterialData> materialDatas;
  const std::vector<MaterialData>& MaterialDataList() const { return materialDatas; }

  // Builds the lookup from materialDatas. A key listed twice is a data error: it is reported and the first
  // entry is kept.
  void Load() override;
  // The material of the key; null when the key is unknown or its material is gone.
  engine::Material* GetMaterial(const std::string& key) const;

 private:
  std::unordered_map<std::string, engine::Ref<engine::Material>> materialDataDic;
};

}  // namespace Kestrune
