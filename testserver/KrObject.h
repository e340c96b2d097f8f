#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace Kestrune {

class KrJsonReader;

// How a scene object is described to drivers; later requests name the object by `id`.
struct KrObject {
  std::string name;
  int id = 0;
  int x = 0;
  int y = 0;
  int z = 0;
  int mobileY = 0;
  std::string type;
  bool enabled = false;
  float worldX = 0;
  float worldY = 0;
  float worldZ = 0;
  int idCamera = 0;
  int transformParentId = 0;
  int transformId = 0;

  KrObject() = default;
  KrObject(std::string name, int id, int x, int y, int z, int mobileY, std::string type, bool enabled,
           float worldX, float worldY, float worldZ, int idCamera, int transformParentId, int transformId);

  void ReadMembers(const KrJsonReader& reader);
  // The members in declaration order.
  nlohmann::ordered_json ToJson() const;

  bool operator==(const KrObject&) const = default;
};

}  // namespace Kestrune
