#pragma once

// The text report of the loaded scenes: object counts, memory, every object with its components, and per
// component type how many there are and where.

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class GameObject;
}

namespace Kestrune {

class SceneObjectAnalyzer {
 public:
  enum class SceneObjectAnalyzerOrderBy { Name = 0, InstanceCount = 1 };

  struct ComponentInfo {
    std::string ComponentName;
    int InstanceCount = 0;
    std::vector<std::string> ObjectPaths;  // one per instance: the path of the object carrying it
  };

  struct MemorySnapshot {
    int64_t TotalReservedMemory = 0;
    int64_t TotalAllocatedMemory = 0;
    std::map<std::string, int64_t> DetailedMemory;
  };

  // The statistics by component type name, kept in the order the types were first met (equal counts keep it
  // when the report orders by count).
  struct ComponentStats {
    std::vector<ComponentInfo> infos;
    std::unordered_map<std::string, size_t> byName;
    ComponentInfo& Entry(const std::string& name);
  };

  static std::string GenerateSceneReport(SceneObjectAnalyzerOrderBy order);
  // The object's line, a line per live component (counted in `stats`), then its children's, one level deeper.
  static void ProcessSceneObject(const engine::GameObject* object, int depth, std::string& buffer,
                                 ComponentStats& stats);
  // "root/child/grandchild".
  static std::string GetSceneObjectPath(const engine::GameObject* object);
  // The allocator's heap obtained and in use; there is no garbage-collected heap, so "Managed Heap" and
  // "Managed Used" read 0.
  static MemorySnapshot CaptureMemorySnapshot();
  // B, KB, MB or GB with at most two decimals: 1023 B, 1 KB, 5120 GB.
  static std::string FormatMemorySize(int64_t bytes);
  // Every live object of the loaded scenes, then of the persistent one: roots in sibling order, each depth
  // first (the engine's set of all objects has no order).
  static std::vector<const engine::GameObject*> AllSceneObjects();
};

}  // namespace Kestrune
