/*
 * Gives the field system the camera's two zoom values and four paddings under their member names.
 * A name here has to stay in step with the data that uses it.
 */
#include "core/util/CameraBoundData.h"

#include "engine/assets/Fields.h"

namespace Kestrune {

ENGINE_DEFINE_FIELDS(CameraBoundData) {
  fields.Add("camOrthographicSize", &CameraBoundData::camOrthographicSize)
      .Add("camMaxOrthographicSize", &CameraBoundData::camMaxOrthographicSize)
      .Add("cameraMinXPadding", &CameraBoundData::cameraMinXPadding)
      .Add("cameraMaxXPadding", &CameraBoundData::cameraMaxXPadding)
      .Add("cameraMinYPadding", &CameraBoundData::cameraMinYPadding)
      .Add("cameraMaxYPadding", &CameraBoundData::cameraMaxYPadding);
}

}  // namespace Kestrune
