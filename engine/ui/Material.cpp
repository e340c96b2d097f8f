/*
 * Registers the material asset type and exposes its shader name as a loadable field.
 */
#include "engine/ui/Material.h"

#include "engine/assets/Fields.h"

namespace engine {

ENGINE_REGISTER_DATA_ASSET(Material);
ENGINE_DEFINE_FIELDS(Material) { fields.Add("shader", &Material::shader_); }

Material::Material() = default;
Material::~Material() = default;

}  // namespace engine
