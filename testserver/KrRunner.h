#pragma once

#include <memory>
#include <variant>
#include <vector>

#include "engine/core/Object.h"
#include "engine/reactive/Subject.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"
#include "testserver/KrNotificationParams.h"
#include "testserver/KrObject.h"

namespace engine {
class Camera;
class GameObject;
class Scene;
}

namespace Kestrune {

class KrGameStats;
class KrResponseQueue;

// What one listener is pushed, a scene's description or the paused flag, with the listener's own
// subscription: the stream lives as long as the runner's subscription that feeds it.
struct KrNotificationStream {
  using Item = std::variant<bool, KrObject>;
  engine::Subject<Item> subject;
  engine::SubscriptionGroup listeners;
};

// The test server's one frame driver: each frame it runs one waiting command (and sends its reply), then lets
// the statistics sample. It lives in the persistent scene, so it serves across scene loads; one runner serves
// every connection. The members belong to the instance: a new engine starts with a new runner, and nothing of
// an earlier one remains.
class KrRunner : public engine::Behaviour {
  ENGINE_TYPE(KrRunner, engine::Behaviour)

 public:
  // The one live runner; null when there is none.
  static KrRunner* Instance() { return _KrRunner.Get(); }

  // Shared with the handler, which must not outlive them while it still has entries queued.
  const std::shared_ptr<KrResponseQueue>& responseQueue() const { return _responseQueue; }
  const std::shared_ptr<KrGameStats>& gameStats() const { return _gameStats; }

  // The live scene object with this instance id, in any loaded scene (the persistent one included), active
  // or not; throws NotFoundException "Object not found" when there is none.
  static engine::GameObject* GetSceneObject(int objectId);
  // The description of a scene object for drivers: its screen position on `camera`, or on the camera that sees
  // it when `camera` is null. A position that cannot be found (or is not a finite number in the int range)
  // reads x, y, z -1, mobileY the screen height plus 1 and idCamera -1.
  static KrObject SceneObjectToKrObject(const engine::GameObject* object, const engine::Camera* camera);
  // The root objects of the scene that holds the objects kept across scene loads.
  static std::vector<engine::GameObject*> GetPersistentSceneObjects();
  // The description drivers get of a scene: its name, type "EngineScene", enabled, every number 0.
  static KrObject SceneToKrObject(const engine::Scene* scene);

  // Feeds the stream with the engine's events of that kind (scenes loaded, scenes unloaded, the application
  // paused and resumed), in place of the kind's previous listener; another kind does nothing.
  void AddNotificationListener(KrNotificationType kind, std::shared_ptr<KrNotificationStream> stream);
  // Ends the kind's listener, if any.
  void RemoveNotificationListener(KrNotificationType kind);

  // No thermal status is available on this platform.
  static int GetThermalStatus() { return -1; }
  static float GetBatteryTemperature() { return 0; }

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::SubscriptionGroup* Holder(KrNotificationType kind);

  static inline engine::Ref<KrRunner> _KrRunner;
  std::shared_ptr<KrResponseQueue> _responseQueue;
  std::shared_ptr<KrGameStats> _gameStats;
  engine::SubscriptionGroup loadSceneDisposable;
  engine::SubscriptionGroup unloadSceneDisposable;
  engine::SubscriptionGroup applicaitonPausedDisposable;
};

}  // namespace Kestrune
