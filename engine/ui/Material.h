#pragma once

#include <string>

#include "engine/assets/DataAsset.h"
#include "engine/assets/FieldsDecl.h"

namespace engine {

// How something is drawn: the renderer picks its shader by name: "UI/Default", or "UI/Grey" for the grey look
// of unavailable items. A file of its own: {"type": "Material", "fields": {"shader": "UI/Grey"}}.
class Material : public DataAsset {
  ENGINE_TYPE(Material, DataAsset)
  ENGINE_FIELDS(Material)

 public:
  Material();
  ~Material() override;
  const std::string& shader() const { return shader_; }
  void SetShader(std::string shader) { shader_ = std::move(shader); }
  bool IsGrey() const { return shader_ == "UI/Grey"; }

 private:
  std::string shader_ = "UI/Default";
};

}  // namespace engine
