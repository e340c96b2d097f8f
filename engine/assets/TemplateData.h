#pragma once

// The parsed form of template and scene files, shared by Template, SceneAsset and the store. Internal to
// engine/assets.

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/FieldValue.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector.h"

namespace engine {

class GameObject;
class Object;
class Template;
class Transform;

namespace detail {

struct TransformValues {
  bool rect = false;
  std::optional<Vector2> anchorMin, anchorMax, pivot, sizeDelta;
  std::optional<Vector3> anchoredPosition;  // z is the local z
  std::optional<Vector3> position;          // plain transforms: local position
  std::optional<Vector3> rotation;          // local Euler angles
  std::optional<Vector3> scale;
};

struct FieldEntry {
  std::string name;
  const TypeRegistry::FieldReader* reader = nullptr;
  const FieldValue* value = nullptr;
};

struct ComponentEntry {
  std::string type;
  const TypeRegistry::TypeInfo* info = nullptr;
  std::optional<bool> enabled;
  std::vector<FieldEntry> fields;
};

struct TemplateNode {
  std::string name;
  bool named = false;
  std::optional<bool> active;
  std::optional<std::string> tag;
  std::optional<int> layer;
  bool transformGiven = false;
  TransformValues transform;
  std::vector<ComponentEntry> components;
  std::vector<TemplateNode> children;
  // A node that nests another template: its root, renamed and placed by the fields above when given.
  const Template* nested = nullptr;
  std::string nestedKey;
};

struct TemplateData {
  std::string key;
  bool scene = false;
  FieldValue document;
  std::vector<TemplateNode> roots;  // exactly one for a template
  std::unordered_map<std::string, Object*> assets;  // assets the fields name, kept loaded by the store
};

// Loads (synchronously) an asset a file depends on: a nested template or an asset its fields name.
using DependencyLoader = std::function<Object*(const std::string& key, std::string& error)>;
using ExistsTest = std::function<bool(const std::string& key, std::string& why)>;

// Reads the file's document into nodes and checks every component and field. Errors name the object path.
bool ParseTemplate(TemplateData& data, const DependencyLoader& load, const ExistsTest& exists,
                   std::vector<std::string>& errors);

// Builds one root node (see Template::Instantiate), at a world position when one is given.
GameObject* BuildTree(const TemplateData& data, const TemplateNode& root, Transform* parent, bool clone,
                      const Vector3* worldPosition = nullptr);

}  // namespace detail
}  // namespace engine
