#pragma once

#include "engine/assets/AssetStore.h"
#include "engine/assets/DataAsset.h"
#include "engine/base/Log.h"
#include "engine/routine/Routine.h"

namespace Kestrune {

// Implemented by data assets that build their lookups once they are loaded.
class ILoader {
 public:
  virtual ~ILoader() = default;
  virtual void Load() = 0;
};

// A data asset that exists once, loaded by the key equal to its short type name ("Config", "Tables", ...).
// T derives from SingletonDataAsset<T> and ILoader and declares ENGINE_TYPE(T, SingletonDataAsset<T>).
template <class T>
class SingletonDataAsset : public engine::DataAsset {
 public:
  using Super = engine::DataAsset;
  // The registry sees through the template: the base type is DataAsset.
  static constexpr const char* StaticTypeName() { return engine::DataAsset::StaticTypeName(); }

  static bool IsCreate() { return s_Instance.Get() != nullptr; }
  // The loaded asset, or null. Reading it never loads anything: run Create for that.
  static T* Instance() { return s_Instance.Get(); }

  // The loading routine: starts the load, checks at once whether it is done (so a cached asset costs no frame),
  // else waits frame by frame; then registers the asset and calls its Load. Running it again registers the
  // store's asset again and calls Load again. A load that produced nothing is reported and never given to Load.
  static engine::Routine Create() {
    auto load = engine::AssetStore::LoadAsync<T>(T::StaticTypeName());
    while (!load.IsDone()) co_await engine::WaitNextFrame();
    T* asset = load.Result();
    if (!asset) {
      engine::Log::Error("Data asset \"{}\" did not load: {}", T::StaticTypeName(), load.error());
      co_return;
    }
    s_Instance = asset;
    static_cast<ILoader*>(asset)->Load();
  }

  // The registered asset; tests may set it to an asset made in code.
  static inline engine::Ref<T> s_Instance;
};

}  // namespace Kestrune
