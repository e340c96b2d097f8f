/*
 * Holds the game's shared look-up data and the atlases behind its sprites. Load turns the colour
 * lists of the asset into dictionaries, which the colour getters read. Atlases come in by three
 * routes: ReLoad takes those listed in the asset, the handler set by Init answers the engine's
 * requests by tag, and the stage and seasonal loads fill two replaceable slots. The first two
 * share requestLoadAtlas, which joins requests for one tag, and loadedAtlas, which ReLoad releases
 * and empties. Completions may come after the Config is gone, so they check a Ref; listed and
 * stage loads also compare a generation number.
 */
#include "core/config/Config.h"

#include <algorithm>

#include "core/tables/Localize.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/Tables.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "engine/sprite/Material.h"
#include "engine/sprite/SpriteAtlas.h"
#include "engine/sprite/SpriteAtlasManager.h"

namespace Kestrune {

using engine::AssetStore;
using engine::SpriteAtlas;

// Sums values per key: adding 10 and then 20 for the same t and i leaves one entry of 30.
void Config::RewardInfoList::Add(int t, int i, const engine::BigInteger& v) {
  // Reward lists hold a handful of entries; a scan keeps the first-added order for free.
  for (RewardInfo& info : container) {
    if (info.IsSameKey(t, i)) {
      info.value += v;
      return;
    }
  }
  container.emplace_back(t, i, v);
}

// Callers asking for the same duration share one cached object, keyed by the exact float. The
// engine type needs its namespace here, because this method's own name hides it.
Config::WaitObject& Config::WaitForSeconds(float seconds) {
  auto it = waitForSeconds.find(seconds);
  if (it == waitForSeconds.end()) it = waitForSeconds.emplace(seconds, engine::WaitForSeconds(seconds)).first;
  return it->second;
}

// The cached table is tied to the registry it came from, so a replaced registry forces a new
// lookup. A lookup that gave null is tried again on the next call.
Kestrune::Localize* Config::Localize() {
  Tables* current = Tables::Instance();
  // A registry that was destroyed reads as none: its table must not outlive it in the cache.
  if (!current || current != tables_.Get()) {
    localize = nullptr;
    tables_ = current;
  }
  if (!localize && current) localize = current->GetTable<Kestrune::Localize>();
  return localize;
}

// ---- The asset.

ENGINE_REGISTER_DATA_ASSET(Config);
// The strings are the names under which the asset data stores the values. Renaming a member is
// harmless to the data, but changing its string leaves existing values unread.
ENGINE_DEFINE_FIELDS(Config) {
  fields.Add("mainfont", &Config::mainfont).Add("_fontDefines", &Config::_fontDefines);
  fields.Add("_textColorDefines", &Config::_textColorDefines)
      .Add("_eventTextColorDefines", &Config::_eventTextColorDefines);
  fields.Add("_imageColorDefines", &Config::_imageColorDefines)
      .Add("_eventImgaeColorDefines", &Config::_eventImgaeColorDefines);
  fields.Add("ImgGrayMat", &Config::ImgGrayMat).Add("AtlasInfoList", &Config::AtlasInfoList);
  fields.Add("faqAddressKo", &Config::faqAddressKo)
      .Add("faqAddressJa", &Config::faqAddressJa)
      .Add("faqAddressEs", &Config::faqAddressEs)
      .Add("faqAddressDefault", &Config::faqAddressDefault)
      .Add("supportMailAddress", &Config::supportMailAddress);
}
ENGINE_DEFINE_FIELDS(Config::Font) { fields.Add("fontNames", &Config::Font::fontNames); }
ENGINE_DEFINE_FIELDS(Config::FontDefine) {
  fields.Add("country", &Config::FontDefine::country).Add("font", &Config::FontDefine::font);
}
ENGINE_DEFINE_FIELDS(Config::ColorDefine) {
  fields.Add("key_string", &Config::ColorDefine::key_string).Add("color", &Config::ColorDefine::color);
}
ENGINE_DEFINE_FIELDS(Config::AtlasInfo) {
  fields.Add("name", &Config::AtlasInfo::name).Add("assetKey", &Config::AtlasInfo::assetKey);
}

// Shared by the two completions of one stage or seasonal load. It starts at 2, for the stage atlas
// and the icon atlas, so the first to finish cannot run onLoad, even if it completes at once.
struct Config::StageLoad {
  int pending = 2;
  int generation = 0;
  std::function<void()> onLoad;
};

Config::Config() = default;

Config::~Config() {
  if (atlasRequestId_) engine::SpriteAtlasManager::UnsubscribeAtlasRequested(atlasRequestId_);
}

// Null results are cached too, so a key the atlas lacks is looked up in it once. The cache lasts
// until Register puts a new AtlasData under the name.
std::shared_ptr<engine::Sprite> Config::AtlasData::GetSprite(const std::string& key) {
  auto it = sprDict.find(key);
  if (it != sprDict.end()) return it->second;
  std::shared_ptr<engine::Sprite> sprite;
  if (SpriteAtlas* a = atlas.Get()) sprite = a->GetSprite(key);
  sprDict.emplace(key, sprite);
  return sprite;
}

namespace {
// emplace leaves an existing key alone, so list order decides which duplicate wins. Load adds the
// ordinary text colours before the event ones, and the ordinary one is kept.
void AddColors(std::unordered_map<std::string, engine::Color>& dic, const std::vector<Config::ColorDefine>& list,
               const char* what) {
  for (const auto& define : list)
    if (!dic.emplace(define.key_string, define.color).second)
      engine::Log::Warning("Config: {} colour \"{}\" is defined twice; the first one is used", what, define.key_string);
}

// Takes the list by value, and callers move it out of the request first, so a callback that adds
// requests or starts a reload cannot disturb this loop. After a failed load the callbacks receive
// null.
void Answer(std::vector<std::function<void(SpriteAtlas*)>> callbacks, SpriteAtlas* atlas) {
  for (auto& callback : callbacks)
    if (callback) callback(atlas);
}
}  // namespace

// Clears before filling, since the loading routine may call this again on the same asset;
// otherwise each colour would be reported as a duplicate.
void Config::Load() {
  _textColorDefinesDic.clear();
  AddColors(_textColorDefinesDic, _textColorDefines, "text");
  AddColors(_textColorDefinesDic, _eventTextColorDefines, "text");
  _imageColorDefinesDic.clear();
  AddColors(_imageColorDefinesDic, _imageColorDefines, "image");
}

// Warns once per table and key, remembering for example "text:gold", so a screen that asks every
// frame does not flood the log. An empty key gives white silently.
engine::Color Config::MissingColor(const char* table, const std::string& key) const {
  if (!key.empty() && missingColorKeys_.insert(std::string(table) + ":" + key).second)
    engine::Log::Warning("Config: no {} colour \"{}\"; it shows as white", table, key);
  return engine::Color::White();
}

engine::Color Config::GetTextColor(const std::string& key) const {
  auto it = _textColorDefinesDic.find(key);
  return it == _textColorDefinesDic.end() ? MissingColor("text", key) : it->second;
}

engine::Color Config::GetImageColor(const std::string& key) const {
  auto it = _imageColorDefinesDic.find(key);
  return it == _imageColorDefinesDic.end() ? MissingColor("image", key) : it->second;
}

// Moves the language's font to second place: with names [Main, A, B] and B chosen, the result is
// [Main, B, A]. Other languages, and a define without font names, leave the order as it is.
void Config::UpdateFallbackOrder(Language lang) {
  if (lang != Language::ja && lang != Language::tw) return;
  auto define = std::find_if(_fontDefines.begin(), _fontDefines.end(),
                             [&](const FontDefine& d) { return d.country == lang; });
  if (define == _fontDefines.end() || define->font.fontNames.empty()) return;
  const std::string name = define->font.fontNames.front();
  std::vector<std::string>& names = mainfont.fontNames;
  if (auto it = std::find(names.begin(), names.end(), name); it != names.end()) names.erase(it);
  // Second place, after the main font's own name; a list that held only this name gets it back first.
  names.insert(names.begin() + std::min<std::ptrdiff_t>(1, std::ssize(names)), name);
}

void Config::Init() {
  // A second subscription would overwrite the first id, and the destructor could then no longer
  // remove the first one.
  if (atlasRequestId_) return;
  engine::Ref<Config> self(this);
  atlasRequestId_ = engine::SpriteAtlasManager::SubscribeAtlasRequested(
      [self](const std::string& tag, const engine::SpriteAtlasManager::AtlasCallback& callback) {
        if (Config* config = self.Get()) config->OnAtlasRequest(tag, callback);
      });
}

// ---- Atlases listed in the asset.

void Config::ReLoad(bool slow, std::function<void()> onLoadComp) {
  onLoadComp_ = std::move(onLoadComp);
  slowGraphic = slow;
  // Completions started by an earlier ReLoad carry an older number, so they neither register their
  // atlas nor lower the new count.
  const int generation = ++reloadGeneration_;

  // The stage atlases are not in loadedAtlas: give them back here, or emptying the registry would keep them.
  ClearCurStageAtlas();
  ClearCurIconAtlas();
  for (auto& [name, data] : atlasData) data.atlas.Reset();
  atlasData.clear();
  // Callbacks still waiting are not lost here: each running load's completion holds its own info
  // and answers them when it ends.
  requestLoadAtlas.clear();
  for (auto& atlas : loadedAtlas)
    if (atlas) AssetStore::Release(atlas.Get());
  loadedAtlas.clear();
  AssetStore::ReleaseUnusedAssets();

  // The full count is set before the first load starts. Counting up inside the loop could reach
  // zero early when a completion runs at once.
  loadcount = static_cast<int>(AtlasInfoList.size());
  if (loadcount == 0) {
    // With an empty list the count is clamped at zero, and the completion callback runs right
    // away.
    CountListedDone();
    return;
  }
  engine::Ref<Config> self(this);
  // A completion may run at once (an atlas someone else still holds), and may change the list.
  const std::vector<AtlasInfo> list = AtlasInfoList;
  for (const AtlasInfo& entry : list) {
    const std::string tag = entry.assetKey + AtlasVariantStr;
    auto registerAndCount = [self, name = entry.name, generation](SpriteAtlas* atlas) {
      Config* config = self.Get();
      if (!config || generation != config->reloadGeneration_) return;
      if (atlas) config->Register(name, atlas);
      config->CountListedDone();
    };
    // A repeated tag joins the request already made. Three entries of which two share a tag make
    // two loads but still three counts.
    if (auto it = requestLoadAtlas.find(tag); it != requestLoadAtlas.end()) {
      engine::Log::Warning("Config: atlas \"{}\" is listed again as \"{}\"; it is loaded once and counted for both",
                           tag, entry.name);
      if (SpriteAtlas* loaded = it->second->atlas.Get()) registerAndCount(loaded);
      else it->second->callbacks.push_back(std::move(registerAndCount));
      continue;
    }
    auto info = std::make_shared<LoadAtlasInfo>();
    info->callbacks.push_back(std::move(registerAndCount));
    // Stored before the load starts, because a completion that runs at once and fails has to find
    // this entry to remove it.
    requestLoadAtlas[tag] = info;
    AssetStore::LoadAsync<SpriteAtlas>(tag).Completed(
        [self, tag, info, generation, name = entry.name](const engine::AsyncLoad<SpriteAtlas>& load) {
          Config* config = self.Get();
          SpriteAtlas* atlas = load.Result();
          if (!config) {
            if (atlas) AssetStore::Release(atlas);
            return;
          }
          config->FinishListedLoad(tag, info, generation, name, atlas);
        });
  }
}

void Config::FinishListedLoad(const std::string& tag, const std::shared_ptr<LoadAtlasInfo>& info, int generation,
                              const std::string& name, SpriteAtlas* atlas) {
  if (atlas) {
    // Kept even when a later ReLoad superseded this one, so that the next ReLoad gives it back.
    loadedAtlas.push_back(atlas);
    info->atlas = atlas;
  } else {
    engine::Log::Error("Config: atlas \"{}\" (\"{}\") did not load; it counts as done without its sprites", tag, name);
    // A newer ReLoad may have put its own request under the same tag, so the entry is erased only
    // if it is still this one. Once it is gone, a later request for the tag loads again.
    if (generation == reloadGeneration_) {
      auto it = requestLoadAtlas.find(tag);
      if (it != requestLoadAtlas.end() && it->second == info) requestLoadAtlas.erase(it);
    }
  }
  // The first callback is this entry's own registration and count; then those who joined.
  Answer(std::exchange(info->callbacks, {}), atlas);
}

void Config::CountListedDone() {
  loadcount = std::max(loadcount - 1, 0);
  if (loadcount > 0) return;
  // The callback is taken out before it runs, so it fires once and may itself start another
  // ReLoad.
  if (auto done = std::exchange(onLoadComp_, nullptr)) done();
}

// Replaces the whole entry, which also drops sprites cached from the previous atlas. Nothing is
// released here, so the caller must have dealt with an atlas already under the name.
void Config::Register(const std::string& name, SpriteAtlas* atlas) {
  AtlasData data;
  data.atlas = atlas;
  atlasData[name] = std::move(data);
}

// ---- Late requests of the engine.

void Config::OnAtlasRequest(const std::string& tag, std::function<void(SpriteAtlas*)> callback) {
  if (auto it = requestLoadAtlas.find(tag); it != requestLoadAtlas.end()) {
    if (SpriteAtlas* loaded = it->second->atlas.Get()) {
      if (callback) callback(loaded);
    } else {
      it->second->callbacks.push_back(std::move(callback));
    }
    return;
  }
  auto info = std::make_shared<LoadAtlasInfo>();
  info->callbacks.push_back(std::move(callback));
  requestLoadAtlas[tag] = info;
  engine::Ref<Config> self(this);
  AssetStore::LoadAsync<SpriteAtlas>(tag).Completed([self, tag, info](const engine::AsyncLoad<SpriteAtlas>& load) {
    Config* config = self.Get();
    SpriteAtlas* atlas = load.Result();
    if (!config) {
      if (atlas) AssetStore::Release(atlas);
      return;
    }
    if (atlas) {
      // From here the next ReLoad releases this atlas along with the listed ones.
      config->loadedAtlas.push_back(atlas);
      for (const AtlasInfo& entry : config->AtlasInfoList)
        if (entry.assetKey == tag) config->Register(entry.name, atlas);
      info->atlas = atlas;
    } else {
      engine::Log::Error("Config: atlas \"{}\" asked for late did not load", tag);
      // Forgotten, so that a later request tries again instead of waiting on a load that is over.
      auto it = config->requestLoadAtlas.find(tag);
      if (it != config->requestLoadAtlas.end() && it->second == info) config->requestLoadAtlas.erase(it);
    }
    Answer(std::exchange(info->callbacks, {}), atlas);
  });
}

// ---- Atlases of the current stage or seasonal theme.

std::string Config::StageAtlasKey(int stage) { return engine::CompositeFormatter::Format("Atlas_Stage_{0:000}", stage); }
std::string Config::StageIconAtlasKey(int stage) {
  return engine::CompositeFormatter::Format("Atlas_UI_Icon_Stage_{0:000}", stage);
}
std::string Config::SeasonalAtlasKey(int theme) {
  return engine::CompositeFormatter::Format("Atlas_Seasonal_{0:000}", theme);
}
// Pads to two digits where the seasonal atlas key uses three: theme 7 gives
// "Atlas_UI_Icon_Seasonal_07" beside "Atlas_Seasonal_007".
std::string Config::SeasonalIconAtlasKey(int theme) {
  return engine::CompositeFormatter::Format("Atlas_UI_Icon_Seasonal_{0:00}", theme);
}

void Config::LoadStageAtlas(int stage, std::function<void()> onLoad) {
  LoadCurrentAtlases(StageAtlasKey(stage), StageIconAtlasKey(stage), std::move(onLoad));
}

void Config::LoadSeasonalAtlas(int theme, std::function<void()> onLoad) {
  LoadCurrentAtlases(SeasonalAtlasKey(theme), SeasonalIconAtlasKey(theme), std::move(onLoad));
}

void Config::LoadCurrentAtlases(const std::string& stageKey, const std::string& iconKey,
                                std::function<void()> onLoad) {
  auto load = std::make_shared<StageLoad>();
  // Raising the number makes completions of an earlier stage or seasonal load release their atlas
  // instead of registering it.
  load->generation = ++stageLoadGeneration_;
  load->onLoad = std::move(onLoad);
  ClearCurStageAtlas();
  LoadCurrentAtlas(stageKey, "stage", load);
  ClearCurIconAtlas();
  LoadCurrentAtlas(iconKey, "icon_stage", load);
}

// The completion keeps name as a bare pointer, so pass a string literal or other text that
// outlives the load; key is copied.
void Config::LoadCurrentAtlas(const std::string& key, const char* name, const std::shared_ptr<StageLoad>& load) {
  engine::Ref<Config> self(this);
  AssetStore::LoadAsync<SpriteAtlas>(key).Completed([self, key, name, load](const engine::AsyncLoad<SpriteAtlas>& op) {
    SpriteAtlas* atlas = op.Result();
    Config* config = self.Get();
    if (!atlas) {
      engine::Log::Error("Config: atlas \"{}\" did not load; the mode goes on without its sprites", key);
    } else if (!config || load->generation != config->stageLoadGeneration_) {
      // A later stage load took over, or the asset is gone: this atlas is nobody's.
      AssetStore::Release(atlas);
    } else {
      // Releases whatever another load left under this name; overwriting the entry alone would
      // lose track of that atlas.
      config->ClearAtlas(name);
      config->Register(name, atlas);
    }
    // Failed and superseded loads count as well, so onLoad runs once both are over, even if the
    // Config no longer exists.
    if (--load->pending == 0)
      if (auto done = std::exchange(load->onLoad, nullptr)) done();
  });
}

void Config::ClearCurStageAtlas() { ClearAtlas("stage"); }
void Config::ClearCurIconAtlas() { ClearAtlas("icon_stage"); }

// For atlases held by atlasData alone. One that is also in loadedAtlas would be released a second
// time by ReLoad.
void Config::ClearAtlas(const char* name) {
  auto it = atlasData.find(name);
  if (it == atlasData.end()) return;
  if (SpriteAtlas* atlas = it->second.atlas.Get()) AssetStore::Release(atlas);
  atlasData.erase(it);
}

// ---- Sprites.

std::shared_ptr<engine::Sprite> Config::GetAtlasImg(const std::string& atlas, const std::string& key) {
  // Looks up by registered name, not asset key. Null means either that the atlas is not registered
  // or that it lacks the sprite.
  auto it = atlasData.find(atlas);
  return it == atlasData.end() ? nullptr : it->second.GetSprite(key);
}

// A missing registry, table or row each ends in null, so callers must be ready for no sprite.
std::shared_ptr<engine::Sprite> Config::GetCurrencyImg(int idx, bool /*isSeasonal*/) {
  Tables* tables = Tables::Instance();
  Currency* table = tables ? tables->GetTable<Currency>() : nullptr;
  CurrencyData* row = table ? table->GetData(idx) : nullptr;
  return row ? GetCommonImg(row->currency_image()) : nullptr;
}

}  // namespace Kestrune
