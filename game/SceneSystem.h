#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/reactive/Subscription.h"
#include "game/GameType.h"

namespace engine {
class Scene;
}

namespace Kestrune {

class Seasonal_ThemeData;
class Tables;

// Loads the scene of a mode, with its music, in place of the current scene. Made by the game root with the
// other systems. Main thread only.
class SceneSystem {
 public:
  SceneSystem();
  ~SceneSystem();
  SceneSystem(const SceneSystem&) = delete;
  SceneSystem& operator=(const SceneSystem&) = delete;

  // The scene key of each game type.
  std::map<GameType, std::string> dicScenePath;

  // Plays the mode's music, then loads the mode's scene in place of the current one and runs `callback` once it
  // is loaded. A type without a scene key only plays the music.
  void ChangeScene(GameType type, std::function<void()> callback);

  // The loaded mode scene; null before the first load and once it was unloaded.
  engine::Scene* curLoadInstance() const;
  // The music of a mode: the theme's `bgm` (or "bgm" without a theme) in the seasonal mode; for any other type
  // the stage's `bgm` in Stage_Info, or "stage1_bgm" when the stage has none.
  static std::string BgmKey(GameType type, int stageIdx, const Tables& tables, const Seasonal_ThemeData* theme);

 private:
  void OnLoaded(engine::Scene* scene, const std::function<void()>& callback);
  void OnSceneUnloaded(engine::Scene* scene);

  int curLoadHandle_ = 0;
  // A mode scene has loaded this run: until then a scene that does not load is a fault of start-up.
  bool anyLoaded_ = false;
  int unloadedConnection_ = 0;
  // The pooled effects are cleared a moment after a load; a later load restarts that wait.
  engine::Subscription effectClear_;
};

}  // namespace Kestrune
