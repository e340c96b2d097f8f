/*
 * Builds a plain-text report on the objects of the running engine: counts, memory figures,
 * component statistics and the object tree. GenerateSceneReport first collects the live objects
 * into one flat list, which gives the totals, then walks the tree again from each root. That
 * second walk writes the hierarchy into a buffer of its own and fills the component statistics on
 * the way, so it has to run before the statistics are printed, although the tree comes last in the
 * text. Nothing is kept between calls.
 */
#include "testserver/SceneObjectAnalyzer.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "engine/Engine.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/platform/ProcessMemory.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace Kestrune {

namespace {

void Line(std::string& text, const std::string& line) {
  text += line;
  text += '\n';
}

void AddDepthFirst(const engine::GameObject* object, std::vector<const engine::GameObject*>& out) {
  // An object that is no longer alive is left out together with everything below it.
  if (!engine::IsAlive(object)) return;
  out.push_back(object);
  for (const engine::Transform* child : object->transform()->children()) AddDepthFirst(child->gameObject(), out);
}

bool IsRoot(const engine::GameObject* object) { return !object->transform()->parent(); }

}  // namespace

SceneObjectAnalyzer::ComponentInfo& SceneObjectAnalyzer::ComponentStats::Entry(const std::string& name) {
  // The map holds an index into infos, not a pointer, because the vector may move its elements as
  // it grows. A new name gets the current size, the slot push_back fills next. Sorting infos
  // breaks this link, so Entry must not be called after that.
  auto [it, added] = byName.try_emplace(name, infos.size());
  if (added) infos.push_back({name, 0, {}});
  return infos[it->second];
}

std::vector<const engine::GameObject*> SceneObjectAnalyzer::AllSceneObjects() {
  std::vector<const engine::GameObject*> objects;
  engine::Engine* engine = engine::Engine::Current();
  // Without a running engine the list is empty, and the report is still written, with zero counts.
  if (!engine) return objects;
  std::vector<engine::Scene*> scenes = engine->scenes().LoadedScenes();
  scenes.push_back(engine->scenes().PersistentScene());
  for (const engine::Scene* scene : scenes)
    for (const engine::GameObject* root : scene->GetRootGameObjects()) AddDepthFirst(root, objects);
  return objects;
}

std::string SceneObjectAnalyzer::GenerateSceneReport(SceneObjectAnalyzerOrderBy order) {
  using engine::CompositeFormatter;
  const std::vector<const engine::GameObject*> objects = AllSceneObjects();
  const auto total = static_cast<int64_t>(objects.size());
  const auto active = static_cast<int64_t>(
      std::count_if(objects.begin(), objects.end(), [](const engine::GameObject* o) { return o->activeInHierarchy(); }));
  const auto roots = static_cast<int64_t>(std::count_if(objects.begin(), objects.end(), IsRoot));

  std::string text;
  Line(text, "=== Scene Object Analysis Report ===");
  Line(text, "");
  Line(text, CompositeFormatter::Format("Total Objects: {0}", total));
  Line(text, "");
  Line(text, CompositeFormatter::Format("Active Objects: {0}", active));
  Line(text, CompositeFormatter::Format("Inactive Objects: {0}", total - active));
  Line(text, "");
  Line(text, CompositeFormatter::Format("Root Objects: {0}", roots));
  Line(text, CompositeFormatter::Format("Child Objects: {0}", total - roots));
  Line(text, "");

  const MemorySnapshot memory = CaptureMemorySnapshot();
  Line(text, "=== Memory Usage ===");
  Line(text, "");
  Line(text, "Total Reserved Memory: " + FormatMemorySize(memory.TotalReservedMemory));
  Line(text, "Total Allocated Memory: " + FormatMemorySize(memory.TotalAllocatedMemory));
  Line(text, "");
  Line(text, "Detailed Memory Usage:");
  // Copied into a vector so that the entries can be ordered by size, largest first; equal sizes
  // keep the order they had in the snapshot.
  std::vector<std::pair<std::string, int64_t>> detailed(memory.DetailedMemory.begin(), memory.DetailedMemory.end());
  std::stable_sort(detailed.begin(), detailed.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  for (const auto& [key, value] : detailed) Line(text, "  " + key + ": " + FormatMemorySize(value));
  Line(text, "");

  std::string hierarchy;
  ComponentStats stats;
  Line(hierarchy, "=== Detailed Object Hierarchy ===");
  Line(hierarchy, "");
  // Only roots start a walk, since ProcessSceneObject descends by itself; starting at every object
  // would print and count children repeatedly.
  for (const engine::GameObject* object : objects)
    if (IsRoot(object)) ProcessSceneObject(object, 0, hierarchy, stats);

  Line(text, "");
  Line(text, "=== Component Statistics ===");
  Line(text, "");
  std::vector<ComponentInfo>& infos = stats.infos;
  if (order == SceneObjectAnalyzerOrderBy::Name) {
    std::stable_sort(infos.begin(), infos.end(),
                     [](const ComponentInfo& a, const ComponentInfo& b) { return a.ComponentName < b.ComponentName; });
  } else {
    // Most frequent first. The sort is stable, so components with the same count stay in the order
    // the walk first met them.
    std::stable_sort(infos.begin(), infos.end(),
                     [](const ComponentInfo& a, const ComponentInfo& b) { return a.InstanceCount > b.InstanceCount; });
  }
  constexpr size_t kPathsShown = 5;
  for (const ComponentInfo& info : infos) {
    Line(text, "Component: " + info.ComponentName);
    Line(text, CompositeFormatter::Format("  Instances: {0}", info.InstanceCount));
    Line(text, "  Found in:");
    for (size_t i = 0; i < info.ObjectPaths.size() && i < kPathsShown; ++i) Line(text, "    - " + info.ObjectPaths[i]);
    // With 8 paths, 5 are listed and the last line counts the other 3; with exactly 5 there is no
    // such line.
    if (info.ObjectPaths.size() > kPathsShown)
      Line(text, CompositeFormatter::Format("    ... and {0} more instances", info.ObjectPaths.size() - kPathsShown));
    Line(text, "");
  }
  text += hierarchy;
  text += '\n';
  return text;
}

void SceneObjectAnalyzer::ProcessSceneObject(const engine::GameObject* object, int depth, std::string& buffer,
                                             ComponentStats& stats) {
  if (!engine::IsAlive(object)) return;
  // Two spaces per level, so depth 2 is indented by 4; a negative depth counts as 0.
  const std::string indent(static_cast<size_t>(2 * std::max(depth, 0)), ' ');
  Line(buffer, indent + "└─ " + object->name() + " [" + (object->activeInHierarchy() ? "Active" : "Inactive") + "]");
  for (const auto& component : object->components()) {
    // A component destroyed this frame is still listed until the frame's end.
    if (!engine::IsAlive(component.get())) continue;
    const std::string type = component->TypeName();
    Line(buffer, indent + "   ● " + type);
    // The reference points into the infos vector and is good only until the next call of Entry,
    // which may add an element and move the others.
    ComponentInfo& info = stats.Entry(type);
    ++info.InstanceCount;
    // One path per instance, so an object with two components of the same type appears twice and
    // the list is as long as InstanceCount.
    info.ObjectPaths.push_back(GetSceneObjectPath(object));
  }
  for (const engine::Transform* child : object->transform()->children())
    ProcessSceneObject(child->gameObject(), depth + 1, buffer, stats);
}

std::string SceneObjectAnalyzer::GetSceneObjectPath(const engine::GameObject* object) {
  std::string path = object->name();
  // Climbs from the parent to the root and puts each name in front: for Hand under Arm under Body
  // the path grows from "Hand" to "Arm/Hand" to "Body/Arm/Hand".
  for (const engine::Transform* t = object->transform()->parent(); t; t = t->parent())
    path = t->gameObject()->name() + "/" + path;
  return path;
}

SceneObjectAnalyzer::MemorySnapshot SceneObjectAnalyzer::CaptureMemorySnapshot() {
  const engine::ProcessMemory process = engine::ProcessMemory::Read();
  MemorySnapshot snapshot;
  snapshot.TotalReservedMemory = process.heapReserved;
  snapshot.TotalAllocatedMemory = process.heapAllocated;
  snapshot.DetailedMemory["Managed Heap"] = 0;
  snapshot.DetailedMemory["Managed Used"] = 0;
  return snapshot;
}

std::string SceneObjectAnalyzer::FormatMemorySize(int64_t bytes) {
  static constexpr const char* units[] = {"B", "KB", "MB", "GB"};
  double value = static_cast<double>(bytes);
  size_t unit = 0;
  // Up to 1023, negative values included, the number stays in bytes. 1536 is divided once and
  // becomes 1.5 KB; 1048576 is divided twice and becomes 1 MB.
  if (bytes > 1023) {
    value /= 1024;
    ++unit;
    // Stops at the last unit, so 1024 GB stays 1024 GB instead of running past the array.
    while (value >= 1024 && unit + 1 < std::size(units)) {
      value /= 1024;
      ++unit;
    }
  }
  return engine::CompositeFormatter::Format("{0:0.##} {1}", value, units[unit]);
}

}  // namespace Kestrune
