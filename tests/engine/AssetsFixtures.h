#pragma once

// Component and data-asset types the fixture files under tests/engine/fixtures name, and helpers for the
// asset and UI tests.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/AssetReference.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/base/Log.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/sprite/Sprite.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace fixtures {

enum class Kind { Plain = 0, Fancy = 1, Grand = 2 };
ENGINE_ENUM_NAMES(Kind, {"Plain", Kind::Plain}, {"Fancy", Kind::Fancy}, {"Grand", Kind::Grand})

struct Entry {
  ENGINE_FIELDS(Entry)
 public:
  std::string key;
  int amount = 0;
  engine::Color color = engine::Color::White();
};

class FixtureConfig : public engine::DataAsset {
  ENGINE_TYPE(FixtureConfig, engine::DataAsset)
  ENGINE_FIELDS(FixtureConfig)

 public:
  std::string title;
  int version = 0;
  std::vector<Entry> entries;
  std::vector<std::string> lookup;  // built after load: keys of entries
  int afterLoadCalls = 0;

 private:
  void Build();
};

// An atlas stand-in: its sprites are parts, found by name.
class FixtureAtlas : public engine::DataAsset {
  ENGINE_TYPE(FixtureAtlas, engine::DataAsset)
  ENGINE_FIELDS(FixtureAtlas)

 public:
  engine::Object* FindSubAsset(const std::string& name) override;
  std::vector<std::string> names;

 private:
  void Build();
  std::vector<std::unique_ptr<engine::Sprite>> sprites_;
};

class FixtureIcon : public engine::Behaviour {
  ENGINE_TYPE(FixtureIcon, engine::Behaviour)
  ENGINE_FIELDS(FixtureIcon)

 public:
  engine::Ref<engine::Image> picture;
  bool pictureSetAtAwake = false;

 protected:
  void Awake() override;
};

class FixturePopup : public engine::Behaviour {
  ENGINE_TYPE(FixturePopup, engine::Behaviour)
  ENGINE_FIELDS(FixturePopup)

 public:
  engine::Ref<engine::Button> closeBtn;
  engine::Ref<engine::Text> title;
  engine::Ref<engine::GameObject> icon;
  engine::Ref<engine::Image> iconPicture;
  engine::Ref<FixtureConfig> config;
  engine::Ref<engine::Sprite> star;
  engine::AssetReference pooled;
  int count = 0;
  float ratio = 0;
  std::string label;
  engine::Color tint;
  engine::Vector2 offset;
  Kind kind = Kind::Plain;
  std::vector<Kind> kinds;
  std::vector<engine::Ref<engine::GameObject>> rows;
  std::vector<Entry> entries;

  bool fieldsSetAtAwake = false;
  int awakeCalls = 0;
  int afterLoadCalls = 0;

 protected:
  void Awake() override;

 private:
  void AfterLoad() { ++afterLoadCalls; }
};

// Folder of the fixture files.
std::string FixtureFolder();

// A fresh folder under the system's temporary folder, removed when the object goes.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::string& path() const { return path_; }
  // Writes <path>/<key>.json.
  void Write(const std::string& key, const std::string& text) const;

 private:
  std::string path_;
};

// Collects log messages of one type while it lives.
class LogCapture {
 public:
  explicit LogCapture(engine::LogType type = engine::LogType::Error);
  ~LogCapture();
  const std::vector<std::string>& messages() const { return messages_; }
  bool Contains(const std::string& text) const;

 private:
  int id_;
  engine::LogType type_;
  std::vector<std::string> messages_;
};

}  // namespace fixtures
