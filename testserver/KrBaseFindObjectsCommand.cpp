/*
 * Finds scene objects by walking a path of steps depth first, from the scene roots or from a given
 * object. FindObjects checks the path and gives it to a Walk, which calls itself for each further
 * step and each deeper level and appends to one shared result list. The camera functions run the
 * same search and pick a camera among the objects found. The static helpers at the end supply the
 * roots, the children and the visibility test.
 */
#include "testserver/KrBaseFindObjectsCommand.h"

#include <exception>
#include <string>

#include "engine/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/world/Camera.h"
#include "testserver/KrAutomationException.h"
#include "testserver/KrRunner.h"
#include "testserver/SelectorConditionController.h"

namespace Kestrune {

namespace {

// The objects one step looks at: the scene roots or an object's children, read in place (nothing changes the
// hierarchy while a walk runs).
struct Candidates {
  // One of the two pointers is set, and size and the index operator test roots first. Both point
  // into lists held elsewhere, which must stay unchanged while a step iterates.
  const std::vector<engine::GameObject*>* roots = nullptr;
  const std::vector<engine::Transform*>* children = nullptr;

  size_t size() const { return roots ? roots->size() : children->size(); }
  engine::GameObject* operator[](size_t i) const { return roots ? (*roots)[i] : (*children)[i]->gameObject(); }
};

// One walk: the path, and each condition read from its text once, when first needed (a malformed text still
// fails exactly where matching first reads it).
class Walk {
 public:
  // The path is kept by reference, so it must outlive the walk.
  Walk(const std::vector<BoundCondition>& path, bool singleObject, bool enabled)
      : path_(path), prepared_(path.size()), singleObject_(singleObject), enabled_(enabled) {}

  // Appends what the steps from index onward lead to, starting below current, or at the scene
  // roots when it is null. Example: for a last any-depth step matching "A" in a chain A > B > A,
  // the outer A is added first, then the search goes down through B and adds the inner one.
  void Find(engine::GameObject* current, size_t index, std::vector<engine::GameObject*>& out) {
    // A parent step moves up and goes on at once, checking nothing.
    while (index < path_.size() && path_[index].Type == BoundType::Parent) {
      // A parent step from a root object gives null, and a following child step then starts at the
      // scene roots again. A second parent step in a row has nothing to leave and throws; a path
      // that ends on null adds nothing.
      if (!current) throw InvalidPathException("Cannot select a parent of root object");
      const engine::Transform* parent = current->transform()->parent();
      current = parent ? parent->gameObject() : nullptr;
      ++index;
    }
    if (index == path_.size()) {
      if (current) out.push_back(current);
      return;
    }
    const BoundCondition& step = path_[index];
    const Candidates candidates = CandidatesOf(current);
    // Entries before start belong to other branches. The mark tells whether this call found
    // something and how far to cut back after a failure.
    const size_t start = out.size();

    if (step.Indexer) {
      // Only the match at this position goes on (a negative index counts from the end). A position outside
      // the matches, or a failure further down this branch, leaves this step without results.
      try {
        std::vector<engine::GameObject*> matched;
        // All siblings have to be tested before one is chosen, because a negative index needs the
        // full count. Positions are counted within this one candidate list, so an any-depth step
        // counts afresh below each object.
        for (size_t i = 0; i < candidates.size(); ++i)
          if (Matches(candidates[i], index)) matched.push_back(candidates[i]);
        // With 3 matches, index -1 gives 3 - 1 = 2, the last one; index -4 gives -1 and selects
        // nothing.
        const long long base = step.Indexer->Index < 0 ? static_cast<long long>(matched.size()) : 0;
        const long long at = base + step.Indexer->Index;
        if (at >= 0 && at < static_cast<long long>(matched.size()))
          Find(matched[static_cast<size_t>(at)], index + 1, out);
      } catch (const std::exception&) {
        out.resize(start);
      }
    } else {
      for (size_t i = 0; i < candidates.size(); ++i)
        if (Matches(candidates[i], index)) Find(candidates[i], index + 1, out);
    }

    if ((singleObject_ && out.size() > start) || step.Type == BoundType::DirectChildren) return;
    // Any depth: the same step again one level down, below every candidate, matched or not.
    for (size_t i = 0; i < candidates.size(); ++i) {
      // The index is passed on unchanged: the step has not been used up, only the level is lower.
      Find(candidates[i], index, out);
      if (singleObject_ && out.size() > start) break;
    }
  }

 private:
  Candidates CandidatesOf(const engine::GameObject* current) {
    if (current) return {nullptr, &current->transform()->children()};
    // The roots are gathered once per walk and kept, since the candidates returned here point into
    // this list and calls further up may still be iterating over it.
    if (!roots_) roots_ = KrFindObjectsSearch::getAllRootObjects();
    return {&*roots_, nullptr};
  }

  // Visibility comes first, so a hidden object never causes a condition to be read. All conditions
  // must hold, and a step with an empty list matches nothing.
  bool Matches(engine::GameObject* object, size_t index) {
    if (!KrFindObjectsSearch::checkValidVisibility(object, enabled_)) return false;
    const BoundCondition& step = path_[index];
    if (!step.Selectors) throw PlatformNullReferenceError();
    const std::vector<SelectorCondition>& conditions = *step.Selectors;
    if (conditions.empty()) return false;
    auto& prepared = prepared_[index];
    if (prepared.empty()) prepared.resize(conditions.size());
    for (size_t i = 0; i < conditions.size(); ++i) {
      // Reading stops at the first condition that fails, so a malformed second condition throws
      // only once some object has passed the first.
      if (!prepared[i]) prepared[i] = KrPreparedCondition::Read(conditions[i]);
      if (!prepared[i]->Match(object, enabled_)) return false;
    }
    return true;
  }

  const std::vector<BoundCondition>& path_;
  // Indexed by step, then by condition, in parallel with the path. An empty entry is one not read
  // yet.
  std::vector<std::vector<std::optional<KrPreparedCondition>>> prepared_;
  std::optional<std::vector<engine::GameObject*>> roots_;
  bool singleObject_;
  bool enabled_;
};

}  // namespace

std::vector<engine::Ref<engine::GameObject>> KrFindObjectsSearch::FindObjects(engine::GameObject* current,
                                                                              const Conditions& conditions,
                                                                              int index, bool singleObject,
                                                                              bool enabled) {
  if (!conditions) throw PlatformNullReferenceError();
  if (conditions->size() > MaxPathSteps) {
    throw InvalidPathException("The path has " + std::to_string(conditions->size()) + " steps; at most " +
                               std::to_string(MaxPathSteps) + " are searched.");
  }
  // An index equal to the size is allowed: no step is left, so the result is current itself, or
  // nothing when it is null.
  if (index < 0 || static_cast<size_t>(index) > conditions->size()) return {};
  std::vector<engine::GameObject*> found;
  Walk(*conditions, singleObject, enabled).Find(current, static_cast<size_t>(index), found);
  return {found.begin(), found.end()};
}

bool KrFindObjectsSearch::IsCameraSpecified(const Conditions& cameraConditions) {
  if (!cameraConditions) throw PlatformNullReferenceError();
  // The size is tested first, so front is reached only when there is an element.
  if (cameraConditions->size() != 1 || cameraConditions->front().Selector != "//") return false;
  const auto& selectors = cameraConditions->front().Selectors;
  if (!selectors) throw PlatformNullReferenceError();
  return selectors->size() == 1 && selectors->front().Selector == "*";
}

engine::Camera* KrFindObjectsSearch::GetCamera(const Conditions& cameraConditions) {
  const auto found = FindObjects(nullptr, cameraConditions, 0, false, true);
  // The outer loop runs over the cameras, so their order decides and not the search order. If the
  // path finds X then Y, but the camera on Y is listed first, that one is returned.
  for (engine::Camera* camera : engine::Camera::allCameras()) {
    const engine::GameObject* object = camera->gameObject();
    for (const auto& ref : found)
      if (ref.Get() == object) return camera;
  }
  throw CameraNotFoundException();
}

engine::Camera* KrFindObjectsSearch::SelectCamera(const Conditions& cameraConditions) {
  return IsCameraSpecified(cameraConditions) ? GetCamera(cameraConditions) : nullptr;
}

// Applies the same all-must-hold rule as the walk to a single object, but without its prepared
// conditions and without a visibility test of its own.
bool KrFindObjectsSearch::objectMatchesConditions(engine::GameObject* object, const BoundCondition& condition,
                                                  bool enabled) {
  if (!condition.Selectors) throw PlatformNullReferenceError();
  if (condition.Selectors->empty()) return false;
  for (const SelectorCondition& selector : *condition.Selectors)
    if (!SelectorConditionController::MatchCondition(selector, object, enabled)) return false;
  return true;
}

bool KrFindObjectsSearch::checkValidVisibility(const engine::GameObject* object, bool enabled) {
  return !enabled || object->activeInHierarchy();
}

std::vector<engine::GameObject*> KrFindObjectsSearch::getSceneObjectsToCheck(const engine::GameObject* object) {
  return object ? getAllChildren(object) : getAllRootObjects();
}

std::vector<engine::GameObject*> KrFindObjectsSearch::getAllChildren(const engine::GameObject* object) {
  std::vector<engine::GameObject*> children;
  const auto& transforms = object->transform()->children();
  children.reserve(transforms.size());
  for (const engine::Transform* child : transforms) children.push_back(child->gameObject());
  return children;
}

std::vector<engine::GameObject*> KrFindObjectsSearch::getAllRootObjects() {
  std::vector<engine::GameObject*> roots;
  engine::Engine* engine = engine::Engine::Current();
  // Without a running engine there are simply no roots, so a search finds nothing instead of
  // failing.
  if (!engine) return roots;
  for (const engine::Scene* scene : engine->scenes().LoadedScenes()) {
    const auto& sceneRoots = scene->GetRootGameObjects();
    roots.insert(roots.end(), sceneRoots.begin(), sceneRoots.end());
  }
  // Appended last, so objects in loaded scenes come before persistent ones in the search order.
  const auto persistent = KrRunner::GetPersistentSceneObjects();
  roots.insert(roots.end(), persistent.begin(), persistent.end());
  return roots;
}

}  // namespace Kestrune
