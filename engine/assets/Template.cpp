/*
 * Turns the parsed document of a template or scene into a tree of TemplateNode records, and builds
 * live objects from those records. ParseTemplate reads the structure first, then runs each field
 * reader without a component, so that bad values and references show up at load and the assets
 * they name are cached in TemplateData. BuildTree later makes the objects inactive, runs the same
 * readers on the real components, and activates the root last. Nested templates are not copied
 * into the tree: a node points to the other Template, which is built with a scope of its own. The
 * records hold pointers into the document and into each other's lists, so TemplateData must stay
 * unchanged once parsed.
 */
#include "engine/assets/Template.h"

#include "engine/assets/DataAsset.h"
#include "engine/assets/Fields.h"
#include "engine/assets/TemplateData.h"
#include "engine/base/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace detail {
namespace {

// Follows nested templates inwards to the node that holds the actual components and children,
// since a nesting node has none of its own. If A nests B and B's root nests C, the result is C's
// root. Relies on a template having at least one root, which ParseTemplate demands. The walk ends
// after 64 steps.
const TemplateNode& Content(const TemplateNode& node) {
  const TemplateNode* at = &node;
  for (int guard = 0; at->nested && guard < 64; ++guard) at = &at->nested->data().roots.front();
  return *at;
}

const std::string& EffectiveName(const TemplateNode& node) { return node.named ? node.name : Content(node).name; }

// The outermost flag that was given wins: a node without one takes the flag of its nested root,
// level by level, and a plain node without one counts as active.
bool EffectiveActive(const TemplateNode& node) {
  if (node.active) return *node.active;
  return node.nested ? EffectiveActive(node.nested->data().roots.front()) : true;
}

// Finds a node by a path relative to root, whose own name is not part of the path. For
// "Panel/Title" the first round cuts out "Panel" (slash at 5), the second starts at 6 and returns
// "Title". An empty path means root itself, and among children of the same name the first one
// wins. Content lets a path lead into nested templates.
const TemplateNode* Resolve(const TemplateNode& root, const std::string& path) {
  const TemplateNode* at = &root;
  size_t start = 0;
  if (path.empty()) return at;
  while (at) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const TemplateNode* next = nullptr;
    for (const TemplateNode& child : Content(*at).children)
      if (EffectiveName(child) == part) {
        next = &child;
        break;
      }
    if (!next || slash == std::string::npos) return next;
    at = next;
    start = slash + 1;
  }
  return nullptr;
}

// Looks in the cache first and falls back to the loader if there is one. At load time the loader
// fills the cache; a build passes no loader and depends on what the field check left there. On
// failure the result is null and `why` holds the reason.
Object* FindAssetIn(TemplateData& data, const DependencyLoader* load, const std::string& key, const std::string& sub,
                    std::string& why) {
  Object* asset = nullptr;
  if (auto it = data.assets.find(key); it != data.assets.end()) {
    asset = it->second;
  } else if (load) {
    std::string error;
    asset = (*load)(key, error);
    if (!asset) {
      why = "asset \"" + key + "\": " + error;
      return nullptr;
    }
    // Kept under the main key without the part name, so several parts of one asset share a single
    // load.
    data.assets[key] = asset;
  }
  if (!asset) {
    why = "asset \"" + key + "\" is not loaded";
    return nullptr;
  }
  if (sub.empty()) return asset;
  auto* owner = dynamic_cast<DataAsset*>(asset);
  Object* part = owner ? owner->FindSubAsset(sub) : nullptr;
  if (!part) why = "asset \"" + key + "\" has no part \"" + sub + "\"";
  return part;
}

// Validates fields while the file loads: references are checked against the file's own nodes.
class CheckContext final : public FieldContext {
 public:
  CheckContext(TemplateData& data, const TemplateNode& scope, const DependencyLoader& load, const ExistsTest& exists)
      : data_(data), scope_(scope), load_(load), exists_(exists) {
    // CheckFields hands the readers a null component while this is set.
    checking_ = true;
  }
  // No live objects exist while a file loads; references go through CheckObject, which looks at
  // the nodes instead.
  GameObject* FindObject(const std::string&) override { return nullptr; }
  bool CheckObject(const std::string& path, const std::string& typeName, std::string& why) override {
    const TemplateNode* node = Resolve(scope_, path);
    if (!node) {
      why = "no object at \"" + path + "\"";
      return false;
    }
    const TemplateNode& content = Content(*node);
    // Every object has a transform, which is itself a component, so these three names fit any node
    // that was found.
    if (typeName == "GameObject" || typeName == "Transform" || typeName == "Component") return true;
    if (typeName == "RectTransform") {
      if (content.transform.rect) return true;
      why = "\"" + path + "\" has no rect transform";
      return false;
    }
    // A component of a derived type satisfies a reference to its base type.
    for (const ComponentEntry& c : content.components)
      if (TypeRegistry::IsA(c.type, typeName)) return true;
    why = "\"" + path + "\" has no " + typeName;
    return false;
  }
  Object* FindAsset(const std::string& key, const std::string& sub, std::string& why) override {
    return FindAssetIn(data_, &load_, key, sub, why);
  }
  bool AssetExists(const std::string& key, std::string& why) override { return exists_(key, why); }

 private:
  TemplateData& data_;
  const TemplateNode& scope_;
  const DependencyLoader& load_;
  const ExistsTest& exists_;
};

// Collects errors instead of stopping at the first, so one load can report several problems. A
// method returns early where the rest cannot be read without the bad part; otherwise it notes the
// failure in `ok` and goes on.
class Parser {
 public:
  Parser(TemplateData& data, const DependencyLoader& load, std::vector<std::string>& errors)
      : data_(data), load_(load), errors_(errors) {}

  void Error(const std::string& path, const std::string& message) {
    errors_.push_back(path.empty() ? message : "object \"" + path + "\": " + message);
  }

  // Reads minCount to maxCount numbers and leaves `out` untouched on failure. Missing trailing
  // numbers become 0: [10, 20] with a range of 2 to 3 gives (10, 20, 0). maxCount must not exceed
  // 3, the size of the buffer.
  bool Vec(const FieldValue& v, int minCount, int maxCount, Vector3& out, const std::string& path, const std::string& what) {
    const FieldValue::List* list = v.AsList();
    int n = list ? static_cast<int>(list->size()) : 0;
    if (!list || n < minCount || n > maxCount) {
      Error(path, "\"" + what + "\" needs a list of " + std::to_string(minCount) +
                      (minCount == maxCount ? "" : " or " + std::to_string(maxCount)) + " numbers");
      return false;
    }
    float f[3] = {0, 0, 0};
    for (int i = 0; i < n; ++i) {
      double d = 0;
      if (!(*list)[static_cast<size_t>(i)].GetNumber(d)) {
        Error(path, "\"" + what + "\" needs numbers");
        return false;
      }
      f[i] = static_cast<float>(d);
    }
    out = {f[0], f[1], f[2]};
    return true;
  }

  // Sets just the values the file gives and leaves the other optionals empty, which
  // ApplyObjectValues takes as "keep what the object has". That is how a nesting node can override
  // one value of the nested root.
  bool ParseTransform(const FieldValue& v, bool rect, TransformValues& entry, const std::string& path) {
    const FieldValue::Map* map = v.AsMap();
    if (!map) {
      Error(path, std::string("\"") + (rect ? "rect" : "transform") + "\" must be a map");
      return false;
    }
    entry.rect = rect;
    bool ok = true;
    for (const auto& [k, e] : *map) {
      Vector3 vec;
      auto two = [&](std::optional<Vector2>& slot) {
        if (Vec(e, 2, 2, vec, path, k)) slot = Vector2(vec.x, vec.y);
        else ok = false;
      };
      // With a minCount of 2, z may be left out and becomes 0, as for positions.
      auto three = [&](std::optional<Vector3>& slot, int minCount) {
        if (Vec(e, minCount, 3, vec, path, k)) slot = vec;
        else ok = false;
      };
      if (k == "rotation") three(entry.rotation, 3);
      else if (k == "scale") three(entry.scale, 3);
      else if (rect && k == "anchorMin") two(entry.anchorMin);
      else if (rect && k == "anchorMax") two(entry.anchorMax);
      else if (rect && k == "pivot") two(entry.pivot);
      else if (rect && k == "sizeDelta") two(entry.sizeDelta);
      else if (rect && k == "anchoredPosition") three(entry.anchoredPosition, 2);
      else if (!rect && k == "position") three(entry.position, 2);
      else {
        Error(path, "unknown " + std::string(rect ? "rect" : "transform") + " value \"" + k + "\"");
        ok = false;
      }
    }
    return ok;
  }

  bool ParseComponent(const FieldValue& v, ComponentEntry& entry, const std::string& path) {
    const FieldValue::Map* map = v.AsMap();
    const FieldValue* type = v.Find("type");
    if (!map || !type || !type->AsString()) {
      Error(path, "a component needs a \"type\"");
      return false;
    }
    entry.type = *type->AsString();
    // BuildNode creates the transform together with the object, so it cannot be listed again here.
    if (entry.type == "Transform" || entry.type == "RectTransform") {
      Error(path, "the transform is given by \"transform\" or \"rect\", not as a component");
      return false;
    }
    // The type info is kept in the entry because BuildNode calls its factory without looking it up
    // or testing it again.
    entry.info = TypeRegistry::Find(entry.type);
    if (!entry.info || !entry.info->componentFactory) {
      Error(path, "unknown component \"" + entry.type + "\"");
      return false;
    }
    bool ok = true;
    for (const auto& [k, e] : *map) {
      if (k == "type") continue;
      if (k == "enabled") {
        const TypeRegistry::FieldReader* own = nullptr;
        if (!e.AsBool()) {
          Error(path, "component \"" + entry.type + "\": \"enabled\" must be true or false");
          ok = false;
        } else if (TypeRegistry::IsA(entry.type, Behaviour::StaticTypeName())) {
          // Kept apart from the fields, because BuildNode sets a Behaviour's flag right after
          // attaching it, before any field is read.
          entry.enabled = *e.AsBool();
        } else if ((own = TypeRegistry::FindField(entry.type, "enabled"))) {
          // Renderers and colliders keep an enabled flag of their own.
          entry.fields.push_back({"enabled", own, &e});
        } else {
          Error(path, "component \"" + entry.type + "\" cannot be disabled");
          ok = false;
        }
      } else if (k == "fields") {
        const FieldValue::Map* fields = e.AsMap();
        if (!fields) {
          Error(path, "component \"" + entry.type + "\": \"fields\" must be a map");
          ok = false;
          continue;
        }
        for (const auto& [name, value] : *fields) {
          const TypeRegistry::FieldReader* reader = TypeRegistry::FindField(entry.type, name);
          if (!reader) {
            Error(path, "component \"" + entry.type + "\" has no field \"" + name + "\"");
            ok = false;
            continue;
          }
          // Stores the address of the value inside the document, not a copy, so the document has
          // to outlive the entry and must not be modified.
          entry.fields.push_back({name, reader, &value});
        }
      } else {
        Error(path, "component \"" + entry.type + "\": unknown key \"" + k + "\"");
        ok = false;
      }
    }
    return ok;
  }

  // Reads "template" first, because it decides which other keys are allowed, then "name", because
  // the error messages below need the path. The remaining keys can come in any order. A false
  // result makes the whole file fail.
  bool ParseNode(const FieldValue& v, TemplateNode& node, const std::string& parentPath, const std::string& defaultName) {
    const FieldValue::Map* map = v.AsMap();
    if (!map) {
      Error(parentPath, "an object must be a map");
      return false;
    }
    bool ok = true;
    if (const FieldValue* nested = v.Find("template")) {
      if (!nested->AsString()) {
        Error(parentPath, "\"template\" must be a key");
        return false;
      }
      node.nestedKey = *nested->AsString();
      std::string error;
      Object* asset = load_(node.nestedKey, error);
      // The cast gives null both when loading failed and when the asset is of another kind; the
      // message below tells the two apart by `asset`.
      node.nested = dynamic_cast<const Template*>(asset);
      if (!node.nested) {
        Error(parentPath, "nested template \"" + node.nestedKey + "\": " + (asset ? std::string("not a template") : error));
        return false;
      }
    }
    if (const FieldValue* name = v.Find("name")) {
      if (name->AsString()) {
        node.name = *name->AsString();
        node.named = true;
      } else {
        Error(parentPath, "\"name\" must be a string");
        ok = false;
      }
    }
    // `named` stays false for a fallback name, so building does not rename a nested root that the
    // file gave no name for.
    if (!node.named) node.name = node.nested ? Content(node).name : defaultName;
    std::string path = parentPath.empty() ? node.name : parentPath + "/" + node.name;
    for (const auto& [k, e] : *map) {
      if (k == "template" || k == "name") continue;
      if (k == "active") {
        // The comma expression reports the error and yields false for `ok` in one step; the
        // branches below use the same form.
        if (const bool* b = e.AsBool()) node.active = *b;
        else ok = (Error(path, "\"active\" must be true or false"), false);
      } else if (k == "tag") {
        if (const std::string* s = e.AsString()) node.tag = *s;
        else ok = (Error(path, "\"tag\" must be a string"), false);
      } else if (k == "layer") {
        const int64_t* i = e.AsInt();
        if (i && *i >= 0 && *i < 32) node.layer = static_cast<int>(*i);
        else ok = (Error(path, "\"layer\" must be an integer from 0 to 31"), false);
      } else if (k == "rect" || k == "transform") {
        // Also set when the values turn out to be bad, so a second transform key is reported
        // whatever became of the first.
        if (node.transformGiven) {
          ok = (Error(path, "give either \"rect\" or \"transform\""), false);
          continue;
        }
        node.transformGiven = true;
        bool rect = k == "rect";
        // The nested root already fixes which kind of transform the object has; a nesting node can
        // change its values but not its kind.
        if (node.nested && rect != Content(node).transform.rect) {
          ok = (Error(path, std::string("the nested template's root has ") + (rect ? "no rect transform" : "a rect transform")), false);
          continue;
        }
        // The call stands before `&& ok` so that it still runs, and reports its errors, after an
        // earlier failure.
        ok = ParseTransform(e, rect, node.transform, path) && ok;
      } else if (k == "components" && !node.nested) {
        const FieldValue::List* list = e.AsList();
        if (!list) {
          ok = (Error(path, "\"components\" must be a list"), false);
          continue;
        }
        for (const FieldValue& c : *list) {
          ComponentEntry entry;
          if (ParseComponent(c, entry, path)) node.components.push_back(std::move(entry));
          else ok = false;
        }
      } else if (k == "children" && !node.nested) {
        const FieldValue::List* list = e.AsList();
        if (!list) {
          ok = (Error(path, "\"children\" must be a list"), false);
          continue;
        }
        for (const FieldValue& c : *list) {
          TemplateNode child;
          if (ParseNode(c, child, path, "GameObject")) node.children.push_back(std::move(child));
          else ok = false;
        }
      } else if (node.nested && (k == "components" || k == "children")) {
        ok = (Error(path, "a nested template takes no \"" + k + "\" of its own"), false);
      } else {
        ok = (Error(path, "unknown key \"" + k + "\""), false);
      }
    }
    // Brings the flag in line with the nested root when the file gave neither "rect" nor
    // "transform".
    if (node.nested) node.transform.rect = Content(node).transform.rect;
    return ok;
  }

 private:
  TemplateData& data_;
  const DependencyLoader& load_;
  std::vector<std::string>& errors_;
};

// A dry run of the field readers over one tree. `scope` stays the root of that tree through the
// recursion, so reference paths start there and not at the object that owns the component. Loading
// the named assets here also fills the cache that later builds read.
void CheckFields(TemplateData& data, const TemplateNode& scope, const TemplateNode& node, const std::string& parentPath,
                 const DependencyLoader& load, const ExistsTest& exists, std::vector<std::string>& errors) {
  std::string path = parentPath.empty() ? EffectiveName(node) : parentPath + "/" + EffectiveName(node);
  if (node.nested) return;  // checked when it loaded
  for (const ComponentEntry& c : node.components) {
    // One context for each component, so its errors can be reported under that component's type.
    CheckContext context(data, scope, load, exists);
    for (const FieldEntry& f : c.fields) {
      context.PushField(f.name);
      (*f.reader)(nullptr, *f.value, context);
      context.PopField();
    }
    for (const std::string& e : context.errors())
      errors.push_back("object \"" + path + "\": component \"" + c.type + "\": " + e);
  }
  for (const TemplateNode& child : node.children) CheckFields(data, scope, child, path, load, exists, errors);
}

// Resolves references while a tree is built.
struct BuildScope {
  // One scope serves one template level. `root` is the first object made and the start of
  // reference paths. `pending` lists components whose fields still wait, with entries that point
  // into the nodes of `data`.
  const TemplateData* data = nullptr;
  GameObject* root = nullptr;
  std::vector<std::pair<Ref<Component>, const ComponentEntry*>> pending;
};

class BuildContext final : public FieldContext {
 public:
  explicit BuildContext(BuildScope& scope) : scope_(scope) {}
  // Searches the live tree from the scope's root, by the same relative paths that Resolve checked
  // against the nodes.
  GameObject* FindObject(const std::string& path) override {
    if (!IsAlive(scope_.root)) return nullptr;
    if (path.empty()) return scope_.root;
    Transform* t = scope_.root->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
  }
  bool CheckObject(const std::string&, const std::string&, std::string& why) override {
    why = "not checking";
    return false;
  }
  Object* FindAsset(const std::string& key, const std::string& sub, std::string& why) override {
    // The cast is there for the signature: without a loader FindAssetIn only reads the cache and
    // changes nothing in the data.
    return FindAssetIn(const_cast<TemplateData&>(*scope_.data), nullptr, key, sub, why);
  }
  // Existence was tested through CheckContext when the file loaded, so a build takes it as given.
  bool AssetExists(const std::string&, std::string&) override { return true; }

 private:
  BuildScope& scope_;
};

// Runs after all objects of the scope exist, so a field can refer to an object that comes later in
// the tree. A field error is logged and the build goes on with that component. Each Ref is read
// again before use, because a component may have been destroyed in the meantime.
void ApplyFields(BuildScope& scope) {
  std::vector<Ref<Component>> built;
  for (auto& [ref, entry] : scope.pending) {
    Component* c = ref.Get();
    if (!c) continue;
    BuildContext context(scope);
    for (const FieldEntry& f : entry->fields) {
      context.PushField(f.name);
      (*f.reader)(c, *f.value, context);
      context.PopField();
    }
    for (const std::string& e : context.errors())
      Log::Error("{} \"{}\": object \"{}\": component \"{}\": {}", scope.data->scene ? "Scene" : "Template", scope.data->key,
                 c->gameObject()->name(), entry->type, e);
    built.push_back(ref);
  }
  // Starts once all fields of the scope are read, so a step may rely on the fields of other
  // components.
  for (auto& ref : built)
    if (Component* c = ref.Get()) TypeRegistry::RunAfterFields(c);
}

// Writes the values a node gives onto its object. For a nesting node the object is the finished
// nested root, so values not given must stay as they are.
void ApplyObjectValues(const TemplateNode& node, GameObject* go, bool top) {
  if (node.named) go->SetName(node.name);
  // The top object is left alone, since it has to stay inactive until BuildTree is done. A nesting
  // node without a flag keeps what the nested build set, while a plain node without one becomes
  // active.
  if (!top && (node.active || !node.nested)) go->SetActive(node.active.value_or(true));
  if (node.tag) go->SetTag(*node.tag);
  if (node.layer) go->SetLayer(*node.layer);
  const TransformValues& t = node.transform;
  Transform* transform = go->transform();
  if (auto* rect = dynamic_cast<RectTransform*>(transform)) {
    // SetLayout takes all five values together, so those not given are read from the transform and
    // passed back. With just "sizeDelta" in the file, anchors, pivot and position stay the same.
    Vector3 ap = t.anchoredPosition.value_or(rect->anchoredPosition3D());
    rect->SetLayout(t.anchorMin.value_or(rect->anchorMin()), t.anchorMax.value_or(rect->anchorMax()),
                    t.pivot.value_or(rect->pivot()), ap, t.sizeDelta.value_or(rect->sizeDelta()));
  } else if (t.position) {
    transform->SetLocalPosition(*t.position);
  }
  if (t.rotation) transform->SetLocalEulerAngles(*t.rotation);
  if (t.scale) transform->SetLocalScale(*t.scale);
}

// Makes the object for a node and everything below it, parent before children. Fields of plain
// nodes are queued in the scope rather than applied, since the objects they refer to may not exist
// yet.
GameObject* BuildNode(const TemplateNode& node, Transform* parent, BuildScope& scope) {
  if (node.nested) {
    const TemplateData& nested = node.nested->data();
    BuildScope inner;
    // The nested template gets its own scope, so its paths start at its own root and its assets
    // come from its own cache.
    inner.data = &nested;
    GameObject* go = BuildNode(nested.roots.front(), parent, inner);
    // Nested fields and their after-fields steps are finished before the nesting node's values go
    // on top, and before the fields of the outer scope are read.
    ApplyFields(inner);
    ApplyObjectValues(node, go, parent == nullptr);
    if (!scope.root) scope.root = go;
    return go;
  }
  GameObject* go = node.transform.rect ? GameObject::CreateWith<RectTransform>(node.name, parent)
                                       : GameObject::Create(node.name, parent);
  if (!scope.root) scope.root = go;
  // Done before any component is attached, so that nothing in the tree becomes active while it is
  // incomplete.
  if (!parent) go->SetActive(false);
  ApplyObjectValues(node, go, parent == nullptr);
  for (const ComponentEntry& entry : node.components) {
    Component* c = go->Attach(entry.info->componentFactory());
    if (!c) continue;
    if (entry.enabled)
      if (auto* b = dynamic_cast<Behaviour*>(c)) b->SetEnabled(*entry.enabled);
    // Keeps a pointer to the entry inside node.components, so the node must not change until
    // ApplyFields has run.
    scope.pending.emplace_back(c, &entry);
  }
  for (const TemplateNode& child : node.children) BuildNode(child, go->transform(), scope);
  return go;
}

}  // namespace

// Works in two stages: structure first, then fields, because a reference may name a node that
// stands later in the file. The result is false if either stage reports an error, and the messages
// are in `errors`.
bool ParseTemplate(TemplateData& data, const DependencyLoader& load, const ExistsTest& exists, std::vector<std::string>& errors) {
  Parser parser(data, load, errors);
  const FieldValue& doc = data.document;
  const FieldValue::Map* map = doc.AsMap();
  if (!map) {
    errors.push_back("the file must hold a map");
    return false;
  }
  bool ok = true;
  // The last part of the key names a template root without a name: "ui/menus/Pause" has its last
  // slash at 8, so the name starts at 9 and is "Pause". A key without a slash is used whole.
  std::string defaultName = data.key.substr(data.key.rfind('/') == std::string::npos ? 0 : data.key.rfind('/') + 1);
  for (const auto& [k, e] : *map) {
    if (k == "type") continue;
    if (!data.scene && k == "root") {
      TemplateNode root;
      ok = parser.ParseNode(e, root, "", defaultName) && ok;
      // Added even if parsing it failed, so that a broken root is not also reported as a missing
      // one below.
      data.roots.push_back(std::move(root));
    } else if (data.scene && k == "objects") {
      const FieldValue::List* list = e.AsList();
      if (!list) {
        errors.push_back("\"objects\" must be a list");
        ok = false;
        continue;
      }
      for (const FieldValue& v : *list) {
        TemplateNode root;
        ok = parser.ParseNode(v, root, "", "GameObject") && ok;
        data.roots.push_back(std::move(root));
      }
    } else {
      errors.push_back("unknown key \"" + k + "\"");
      ok = false;
    }
  }
  if (!data.scene && data.roots.empty()) {
    errors.push_back("a template needs a \"root\" object");
    ok = false;
  }
  // With parts of the tree left out, the field check would report references as broken that are
  // merely unread.
  if (!ok) return false;
  // In a scene each root is a scope of its own, so a path cannot lead from one root object into
  // another.
  for (const TemplateNode& root : data.roots) CheckFields(data, root, root, "", load, exists, errors);
  // CheckFields returns nothing, so the list decides; it has to be empty when passed in, or a good
  // file would fail too.
  return errors.empty();
}

// Builds without a parent first, which makes BuildNode keep the root inactive, and attaches
// `parent` after the fields are set. A destroyed parent is ignored and the tree stays without one.
// `clone` adds the name suffix for template copies; scene objects keep their plain names.
GameObject* BuildTree(const TemplateData& data, const TemplateNode& root, Transform* parent, bool clone,
                      const Vector3* worldPosition) {
  BuildScope scope;
  scope.data = &data;
  GameObject* go = BuildNode(root, nullptr, scope);
  ApplyFields(scope);
  if (clone) go->SetName(go->name() + "(Clone)");
  if (parent && parent->IsAlive()) go->transform()->SetParent(parent, false);
  // Comes after SetParent, because the parent's transform affects where a local position ends up
  // in the world.
  if (worldPosition) go->transform()->SetPosition(*worldPosition);
  // BuildNode left the root inactive whatever the file said, so its flag is worked out here. The
  // object is tested first, since an after-fields step may have destroyed it.
  if (IsAlive(go)) go->SetActive(EffectiveActive(root));
  return go;
}

}  // namespace detail

// The base class is initialized before the members, so the key is read before `data` is moved
// away.
Template::Template(std::unique_ptr<detail::TemplateData> data) : Object(data->key), data_(std::move(data)) {}
// Defined here, where TemplateData.h is included, because deleting through a unique_ptr needs the
// complete type.
Template::~Template() = default;
const std::string& Template::key() const { return data_->key; }

GameObject* Template::Instantiate(Transform* parent) const {
  return detail::BuildTree(*data_, data_->roots.front(), parent, true);
}

GameObject* Template::Instantiate(Vector3 worldPosition, Transform* parent) const {
  return detail::BuildTree(*data_, data_->roots.front(), parent, true, &worldPosition);
}

SceneAsset::SceneAsset(std::unique_ptr<detail::TemplateData> data) : Object(data->key), data_(std::move(data)) {}
SceneAsset::~SceneAsset() = default;
const std::string& SceneAsset::key() const { return data_->key; }

// Each root is built, filled and activated before the next one is begun, so code that runs on
// activation cannot count on later roots of the scene being there.
void SceneAsset::Populate() const {
  for (const auto& root : data_->roots) detail::BuildTree(*data_, root, nullptr, false);
}

}  // namespace engine
