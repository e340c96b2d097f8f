/*
 * Holds the construction, reading and writing of the record that describes one scene object.
 * ReadMembers fills an existing record through a reader, and ToJson turns a record into an ordered
 * JSON object. Both use the same fourteen key names, so a renamed or added member has to change in
 * both.
 */
#include "testserver/KrObject.h"

#include <utility>

#include "testserver/KrJsonReader.h"
#include "testserver/KrResultJson.h"

namespace Kestrune {

KrObject::KrObject(std::string name, int id, int x, int y, int z, int mobileY, std::string type, bool enabled,
                   float worldX, float worldY, float worldZ, int idCamera, int transformParentId, int transformId)
    : name(std::move(name)),
      id(id),
      x(x),
      y(y),
      z(z),
      mobileY(mobileY),
      type(std::move(type)),
      enabled(enabled),
      worldX(worldX),
      worldY(worldY),
      worldZ(worldZ),
      idCamera(idCamera),
      transformParentId(transformParentId),
      transformId(transformId) {}

void KrObject::ReadMembers(const KrJsonReader& reader) {
  reader.Member("name", name);
  reader.Member("id", id);
  reader.Member("x", x);
  reader.Member("y", y);
  reader.Member("z", z);
  reader.Member("mobileY", mobileY);
  reader.Member("type", type);
  reader.Member("enabled", enabled);
  reader.Member("worldX", worldX);
  reader.Member("worldY", worldY);
  reader.Member("worldZ", worldZ);
  reader.Member("idCamera", idCamera);
  reader.Member("transformParentId", transformParentId);
  reader.Member("transformId", transformId);
}

nlohmann::ordered_json KrObject::ToJson() const {
  // ordered_json keeps insertion order, so the sequence of these assignments is what puts the keys
  // in declaration order.
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  j["name"] = name;
  j["id"] = id;
  j["x"] = x;
  j["y"] = y;
  j["z"] = z;
  j["mobileY"] = mobileY;
  j["type"] = type;
  j["enabled"] = enabled;
  // A direct assignment would store the widened double, so the three floats go through
  // KrJsonFloat; the integers need no such step.
  j["worldX"] = KrJsonFloat(worldX);
  j["worldY"] = KrJsonFloat(worldY);
  j["worldZ"] = KrJsonFloat(worldZ);
  j["idCamera"] = idCamera;
  j["transformParentId"] = transformParentId;
  j["transformId"] = transformId;
  return j;
}

}  // namespace Kestrune
