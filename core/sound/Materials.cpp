/*
 * Turns the asset's serialized list into a hash map and answers lookups from that map alone, so
 * GetMaterial returns null for every key until Load has run.
 */
#include "core/sound/Materials.h"

#include "engine/assets/Fields.h"
#include "engine/base/Log.h"

namespace Kestrune {

ENGINE_DEFINE_FIELDS(Materials::MaterialData) {
  fields.Add("materialKey", &Materials::MaterialData::materialKey).Add("Material", &Materials::MaterialData::Material);
}

ENGINE_REGISTER_DATA_ASSET(Materials);
ENGINE_DEFINE_FIELDS(Materials) { fields.Add("materialDatas", &Materials::materialDatas); }

void Materials::Load() {
  // Without this, a second Load would report every key as listed twice and keep the old materials.
  materialDataDic.clear();
  for (const MaterialData& data : materialDatas) {
    if (!materialDataDic.emplace(data.materialKey, data.Material).second)
      engine::Log::Error("[Materials] the key \"{}\" is listed twice; the first entry is kept", data.materialKey);
  }
}

engine::Material* Materials::GetMaterial(const std::string& key) const {
  auto it = materialDataDic.find(key);
  return it == materialDataDic.end() ? nullptr : it->second.Get();
}

}  // namespace Kestrune
