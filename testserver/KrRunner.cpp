#include "testserver/KrRunner.h"

#include <cmath>
#include <exception>
#include <optional>

#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/input/Screen.h"
#include "engine/platform/Application.h"
#include "engine/world/Camera.h"
#include "testserver/KrAutomationException.h"
#include "testserver/KrFindObjectViaRayCast.h"
#include "testserver/KrGameStats.h"
#include "testserver/KrResponseQueue.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(KrRunner);

void KrRunner::Awake() {
  if (KrRunner* first = _KrRunner.Get(); first && first != this) {
    // There is one runner; the first keeps serving.
    engine::DestroyImmediate(gameObject());
    return;
  }
  _KrRunner = this;
  engine::Engine::Current()->scenes().DontDestroyOnLoad(gameObject()->transform()->root()->gameObject());
  // Made here rather than at Start: the handler may start in the same frame, before this runner does, and
  // needs them to exist.
  _responseQueue = std::make_shared<KrResponseQueue>();
  _gameStats = std::make_shared<KrGameStats>();
}

void KrRunner::Update() {
  if (!_responseQueue) return;
  try {
    _responseQueue->Cycle();
  } catch (const std::exception& e) {
    // The command's own failures are already its reply; this is the sending failing. Later commands still run.
    engine::Log::Exception("KrRunner: a queued command failed outside its reply: {}", e.what());
  }
  _gameStats->Cycle();
}

engine::GameObject* KrRunner::GetSceneObject(int objectId) {
  engine::Engine* engine = engine::Engine::Current();
  engine::Object* found = engine ? engine->FindObjectByInstanceId(objectId) : nullptr;
  auto* object = dynamic_cast<engine::GameObject*>(found);
  if (!object || !object->IsAlive()) throw NotFoundException("Object not found");
  return object;
}

namespace {

// Halves to even, as drivers expect (std::nearbyint in the default rounding mode; std::round would take
// halves away from zero). Null when the value is no finite number in the int range.
std::optional<int> RoundToInt(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  const double rounded = std::nearbyint(value);
  if (rounded < -2147483648.0 || rounded > 2147483647.0) return std::nullopt;
  return static_cast<int>(rounded);
}

}  // namespace

KrObject KrRunner::SceneObjectToKrObject(const engine::GameObject* object, const engine::Camera* camera) {
  if (!engine::IsAlive(object)) throw PlatformNullReferenceError();
  const int height = engine::Screen::height();
  int x = -1, y = -1, z = -1, mobileY = height + 1, idCamera = -1;
  try {
    engine::Vector3 screen;
    int id = -1;
    if (camera) {
      screen = KrFindObjectViaRayCast::GetObjectScreenPosition(object, camera);
      id = camera->GetInstanceID();
    } else {
      id = KrFindObjectViaRayCast::FindCameraThatSeesObject(object, screen);
    }
    const auto rx = RoundToInt(screen.x), ry = RoundToInt(screen.y), rz = RoundToInt(screen.z);
    // mobileY from the unrounded y: 89.5 goes to the even 90.
    const auto rm = RoundToInt(static_cast<double>(height) - static_cast<double>(screen.y));
    if (rx && ry && rz && rm) {
      x = *rx;
      y = *ry;
      z = *rz;
      mobileY = *rm;
      idCamera = id;
    }
  } catch (const std::exception&) {
    // The position stays unknown; the rest of the description still holds.
  }
  const engine::Transform* transform = object->transform();
  const engine::Transform* parent = transform->parent();
  const engine::Vector3 world = transform->position();
  return KrObject(object->name(), object->GetInstanceID(), x, y, z, mobileY, "", object->activeSelf(), world.x,
                  world.y, world.z, idCamera, parent ? parent->GetInstanceID() : 0, transform->GetInstanceID());
}

void KrRunner::OnDestroy() {
  loadSceneDisposable.Clear();
  unloadSceneDisposable.Clear();
  applicaitonPausedDisposable.Clear();
}

KrObject KrRunner::SceneToKrObject(const engine::Scene* scene) {
  KrObject description;
  description.name = scene ? scene->name() : std::string();
  description.type = "EngineScene";
  description.enabled = true;
  return description;
}

namespace {

// A subscription that disconnects the handler from the signal when it ends; the signal must outlive it.
template <class... Args, class F>
engine::Subscription Listen(engine::Signal<Args...>& signal, F handler) {
  const int id = signal.Connect(std::move(handler));
  return engine::Subscription([&signal, id] { signal.Disconnect(id); });
}

}  // namespace

engine::SubscriptionGroup* KrRunner::Holder(KrNotificationType kind) {
  switch (kind) {
    case KrNotificationType::LoadScene: return &loadSceneDisposable;
    case KrNotificationType::UnloadScene: return &unloadSceneDisposable;
    case KrNotificationType::ApplicationPaused: return &applicaitonPausedDisposable;
  }
  return nullptr;
}

void KrRunner::AddNotificationListener(KrNotificationType kind, std::shared_ptr<KrNotificationStream> stream) {
  engine::SubscriptionGroup* holder = Holder(kind);
  engine::Engine* engine = engine::Engine::Current();
  if (!holder || !stream || !engine) return;
  holder->Clear();
  engine::SceneManager& scenes = engine->scenes();
  switch (kind) {
    case KrNotificationType::ApplicationPaused:
      holder->Add(Listen(engine::Application::PauseChanged(), [stream](bool paused) { stream->subject.OnNext(paused); }));
      break;
    case KrNotificationType::UnloadScene:
      holder->Add(Listen(scenes.sceneUnloaded,
                         [stream](engine::Scene* scene) { stream->subject.OnNext(SceneToKrObject(scene)); }));
      break;
    case KrNotificationType::LoadScene:
      holder->Add(Listen(scenes.sceneLoaded, [stream](engine::Scene* scene, engine::LoadSceneMode) {
        stream->subject.OnNext(SceneToKrObject(scene));
      }));
      break;
  }
}

void KrRunner::RemoveNotificationListener(KrNotificationType kind) {
  if (engine::SubscriptionGroup* holder = Holder(kind)) holder->Clear();
}

std::vector<engine::GameObject*> KrRunner::GetPersistentSceneObjects() {
  engine::Engine* engine = engine::Engine::Current();
  if (!engine) return {};
  return engine->scenes().PersistentScene()->GetRootGameObjects();
}

}  // namespace Kestrune
