#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine {

class GameObject;
class Transform;

namespace detail {
struct TemplateData;
}

// A loaded object template: the object tree a template file describes (its format is in AssetStore.h). The
// store loads and owns templates; nested templates and assets the file names stay loaded with it.
class Template : public Object {
  ENGINE_TYPE(Template, Object)

 public:
  explicit Template(std::unique_ptr<detail::TemplateData> data);
  ~Template() override;

  const std::string& key() const;

  // Builds a new object tree. It is built inactive, every component's fields are set (their references
  // resolved inside the new tree), the tree goes under `parent` keeping its local values (or stays a root of
  // the active scene), and is then activated when the file says so, which runs Awake and OnEnable with the
  // fields in place. The root's name is the file's with "(Clone)" appended, as instantiated objects are named.
  // The store's InstantiateAsync tracks what it makes; a direct call does not.
  GameObject* Instantiate(Transform* parent = nullptr) const;
  // The same, placed at a world position before it is activated.
  GameObject* Instantiate(Vector3 worldPosition, Transform* parent) const;

  const detail::TemplateData& data() const { return *data_; }

 private:
  std::unique_ptr<detail::TemplateData> data_;
};

// A loaded scene file: the root objects of a scene, built as templates are (names kept as written).
class SceneAsset : public Object {
  ENGINE_TYPE(SceneAsset, Object)

 public:
  explicit SceneAsset(std::unique_ptr<detail::TemplateData> data);
  ~SceneAsset() override;

  const std::string& key() const;
  // Builds every root object of the file into the active scene.
  void Populate() const;

 private:
  std::unique_ptr<detail::TemplateData> data_;
};

}  // namespace engine
