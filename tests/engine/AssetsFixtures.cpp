/*
 * Binds the fixture types' members to the JSON keys that templates and data assets use, and
 * implements the helpers the asset tests share. Data derived from loaded fields is rebuilt in
 * after-load callbacks, while the components note in Awake what was already filled in, so tests
 * can check the order of loading. The temporary folder and the log capture take their resource in
 * the constructor and give it back in the destructor.
 */
#include "AssetsFixtures.h"

#include <atomic>
#include <unistd.h>

#include <fstream>

#include "engine/assets/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace fixtures {

ENGINE_DEFINE_FIELDS(Entry) { fields.Add("key", &Entry::key).Add("amount", &Entry::amount).Add("color", &Entry::color); }

ENGINE_REGISTER_DATA_ASSET(FixtureConfig);
ENGINE_DEFINE_FIELDS(FixtureConfig) {
  fields.Add("title", &FixtureConfig::title)
      .Add("version", &FixtureConfig::version)
      .Add("entries", &FixtureConfig::entries)
      .AfterLoad(&FixtureConfig::Build);
}

void FixtureConfig::Build() {
  ++afterLoadCalls;
  // Cleared first so that another run doesn't double the list; keys keep the order of entries,
  // duplicates included.
  lookup.clear();
  for (const auto& e : entries) lookup.push_back(e.key);
}

ENGINE_REGISTER_DATA_ASSET(FixtureAtlas);
ENGINE_DEFINE_FIELDS(FixtureAtlas) { fields.Add("names", &FixtureAtlas::names).AfterLoad(&FixtureAtlas::Build); }

void FixtureAtlas::Build() {
  // The atlas owns its sprites, so pointers handed out by FindSubAsset end here.
  sprites_.clear();
  for (const auto& n : names) {
    auto s = std::make_unique<engine::Sprite>();
    s->SetName(n);
    s->SetRect({0, 0, 32, 16});
    sprites_.push_back(std::move(s));
  }
}

// The first match wins when names repeat; null when none fits.
engine::Object* FixtureAtlas::FindSubAsset(const std::string& name) {
  for (auto& s : sprites_)
    if (s->name() == name) return s.get();
  return nullptr;
}

ENGINE_REGISTER_COMPONENT(FixtureIcon);
ENGINE_DEFINE_FIELDS(FixtureIcon) { fields.Add("picture", &FixtureIcon::picture); }

void FixtureIcon::Awake() { pictureSetAtAwake = static_cast<bool>(picture); }

ENGINE_REGISTER_COMPONENT(FixturePopup);
ENGINE_DEFINE_FIELDS(FixturePopup) {
  fields.Add("closeBtn", &FixturePopup::closeBtn)
      .Add("title", &FixturePopup::title)
      .Add("icon", &FixturePopup::icon)
      .Add("iconPicture", &FixturePopup::iconPicture)
      .Add("config", &FixturePopup::config)
      .Add("star", &FixturePopup::star)
      .Add("pooled", &FixturePopup::pooled)
      .Add("count", &FixturePopup::count)
      .Add("ratio", &FixturePopup::ratio)
      .Add("label", &FixturePopup::label)
      .Add("tint", &FixturePopup::tint)
      .Add("offset", &FixturePopup::offset)
      .Add("kind", &FixturePopup::kind)
      .Add("kinds", &FixturePopup::kinds)
      .Add("rows", &FixturePopup::rows)
      .Add("entries", &FixturePopup::entries)
      .AfterLoad(&FixturePopup::AfterLoad);
}

void FixturePopup::Awake() {
  ++awakeCalls;
  // A template must give a nonzero count, since 0 is also the unloaded default. The last term
  // demands that the after-load callback ran exactly once before Awake.
  fieldsSetAtAwake = closeBtn && title && icon && count != 0 && afterLoadCalls == 1;
}

// From the source folder the build names, not __FILE__: a compiler cache may make that path relative to the build.
std::string FixtureFolder() { return std::string(KR_SOURCE_DIR) + "/tests/engine/fixtures"; }

TempFolder::TempFolder() {
  static std::atomic<int> counter{0};
  // The process id separates test processes running side by side, the counter separates folders
  // within one process.
  auto dir = std::filesystem::temp_directory_path() /
             ("kr_assets_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
  std::filesystem::create_directories(dir);
  path_ = dir.string();
}

TempFolder::~TempFolder() {
  // With an error code a failed removal is ignored instead of throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void TempFolder::Write(const std::string& key, const std::string& text) const {
  std::filesystem::path file = std::filesystem::path(path_) / (key + ".json");
  // A key may contain slashes: "UI/Popup" needs the folder UI first, as a file stream creates no
  // folders.
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

LogCapture::LogCapture(engine::LogType type) : type_(type) {
  // The callback holds this, so the destructor must unsubscribe before the object goes.
  id_ = engine::Log::Subscribe([this](engine::LogType t, const std::string& message) {
    if (t == type_) messages_.push_back(message);
  });
}

LogCapture::~LogCapture() { engine::Log::Unsubscribe(id_); }

bool LogCapture::Contains(const std::string& text) const {
  for (const auto& m : messages_)
    if (m.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace fixtures
