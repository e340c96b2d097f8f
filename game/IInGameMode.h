#pragma once

namespace Kestrune {

// What a playable mode's scene offers the flow: load and unload the mode, and bound its camera vertically.
class IInGameMode {
 public:
  virtual ~IInGameMode() = default;
  virtual void Load() = 0;
  virtual void UnLoad() = 0;
  virtual void SetCameraBoundMinY(float value) = 0;
  virtual void SetCameraBoundMaxY(float value) = 0;
};

}  // namespace Kestrune
