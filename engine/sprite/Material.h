#pragma once

#include <memory>
#include <string>

#include "engine/assets/DataAsset.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace engine {

// How something is drawn: a shader by name, a tint and the placement of the main texture (scrolling textures
// move the offset). The UI draws "UI/Grey" as the grey look of unavailable items. A file of its own:
// {"type": "Material", "fields": {"shader": "UI/Grey"}}.
class Material : public DataAsset {
  ENGINE_TYPE(Material, DataAsset)
  ENGINE_FIELDS(Material)

 public:
  Material();
  explicit Material(std::string name, std::string shaderName = "Sprites/Default");
  ~Material() override;

  // A copy with the same values (a renderer's own instance of a shared material).
  std::shared_ptr<Material> Clone() const;
  const std::string& shaderName() const { return shader; }
  void SetShader(std::string name) { shader = std::move(name); }
  bool IsGrey() const { return shader == "UI/Grey"; }

  std::string shader = "Sprites/Default";
  Color color = Color::White();
  Vector2 mainTextureOffset{0, 0};
  Vector2 mainTextureScale{1, 1};
};

}  // namespace engine
