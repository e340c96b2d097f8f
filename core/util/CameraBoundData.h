#pragma once

#include "engine/assets/FieldsDecl.h"

namespace Kestrune {

// How far the camera may move and zoom over one world area; the area holds it in its template. The bounds are
// handed to the camera as min x, max x, min y, max y.
struct CameraBoundData {
  ENGINE_FIELDS(CameraBoundData)

 public:
  // The camera's zoom (orthographic size) for the area, and the largest zoom.
  float camOrthographicSize = 5;
  float camMaxOrthographicSize = 5;
  float cameraMinXPadding = -5;
  float cameraMaxXPadding = 5;
  float cameraMinYPadding = -10;
  float cameraMaxYPadding = 10;
};

}  // namespace Kestrune
